#pragma once
// The rules of the delivery sale editor ("Venda"), apart from any widget: a new
// order written at once as being typed, the customer with the delivery fee and
// tax number, the lines added by code, "quantity*code", scale label or scale
// weight (sizes, prices, happy hour, 70 % rule, promotions, fractional
// compositions), line deletion, the totals, and the order's state from opening
// to confirmation, cancellation or deletion.
//
// Lines are written as soon as they are added or removed; the order row when a
// new order starts, when the entry is confirmed and when it is deleted.
// Cancelling the edit of an existing order puts back the lines and extras it had
// when the edit began, in one transaction.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "uFuncoesPromocao.h"

struct TParteFracionada;
class TVURuBAL;
struct ItemVenda;

// The station settings and the user's price right, read when the editor is made.
struct TConfigDetalheVendaDelivery {
  bool bAlteraValorUnitarioItemUsuario = false;
  bool bAlteraValorUnitarioItem = false;
  bool bFracionadoMaiorValor = false;
  bool bNumeracaoVendaPorCaixa = false;
  bool bUtilizaBalanca = false;
  int iTimeOutBalanca = 0;
  int largura_cod_barras = 0;
  int largura_cod_barras_produto = 0;
  int cod_barras_digito_1 = 0;
  bool bExige70pc = false;
  bool bExige70pcFracionadoCatDiffComanda = false;
  bool bTaxapadraodelivery = false;
  bool bUtilizaSelecaoPrecos = false;
  bool bPermiteAlterarTaxa = false;  // "CKPERMITEALTERARTAXADELIVERY"
};
TConfigDetalheVendaDelivery LeConfigDetalheVendaDelivery(QSqlDatabase conexao, int id_usuario);

// The order row (qrVenda).
struct TPedidoDelivery {
  int ven_001 = 0;
  int nro_venda = 0;
  int id_cliente = 0;
  QDateTime data_cadastro;
  QString tipo_venda;
  int venda_orcamento = 0;
  double desconto = 0;
  double acrescimo = 0;  // the delivery fee
  double total_venda = 0;
  double desconto_percent = 0;
  int sit_001 = 0;
  int usu_001_1 = 0;
  QString status_desc;
  int id_caixa_abertura = 0;
  QString cpf_cliente;
  QString observacao;
  bool b_taxa_entrega = true;
  QString terminal_abertura;
  QDate data_agendamento;  // null: deliver at once
  QTime hora_agendamento;
  double total_itens = 0;
};

// The customer of the order (read only).
struct TClienteDelivery {
  QString nome, telefone1, telefone2, celular1, celular2, celular3, endereco, endereco_numero,
      endereco_complemento, bairro, cidade, cep, endereco_referencia, cli_004;
  int pontos_atuais = 0;
  int nro_vendas = 0;  // the customer's closed sales plus one: this one
  double taxa_delivery = 0;
};

// A listed line of the order.
struct TItemDelivery {
  int nro_item = 0;
  double qtdevenda = 0;
  double vlrvenda = 0;
  double acrescimo = 0;
  QString descricao_item;
  QString observacao;
  double desconto = 0;
  double valor_desconto = 0;
  double valor_total = 0;
  int ordem_item = 0;
  int id_material = 0;
  QString desc_tamanho;
  int item_fracionado = 0;
};

// What shows under a line: its note and its extras.
struct TDetalheItemDelivery {
  int nro_item = 0;
  QString descricao;
  double valor = 0;
};

// The product being added (qrBuscaItem).
struct TProdutoDelivery {
  int id_material = 0;
  QString descricao, descricao_old, descricao_p, descricao_m, descricao_g, descricao_gg, descricao_extra;
  QString unidade;
  QString tamanho_padrao;
  bool b_venda_tamanho = false;
  double valor_tam_p = 0, valor_tam_m = 0, valor_tam_g = 0, valor_tam_gg = 0, valor_tam_extra = 0;
  double valor_unit = 0;
  double valor_unit_ref = 0;
  QString cod_ref;
  double quantidade = 1;
  int cod_impressora = 0;
  bool b_peso_balanca = false;
  int id_categoria = 0;
  bool b_exige_alterar_preco_venda = false;
  double tara_balanca = 0;
  bool b_exige_70pc_valor_unit = false;
  TPreco70pc preco70pc;
  double valor_total() const;
};

enum class TEstadoPedidoDelivery { Fechado, Navegando, Editando };

// Which buttons the window enables.
struct TBotoesDelivery {
  bool novo = false, editar = false, excluir = false, confirmar = false, cancelar = false, inserir = false,
       agendar = false, vendas_anteriores = false, editar_cliente = false;
};

class TRegrasDeliveryDetalheVenda {
 public:
  TRegrasDeliveryDetalheVenda(QSqlDatabase conexao, int id_empresa, int id_usuario, int id_caixa,
                              TConfigDetalheVendaDelivery config, const QString& tipo_venda, bool visualizar);
  ~TRegrasDeliveryDetalheVenda();

  const TConfigDetalheVendaDelivery& config() const { return config_; }
  const QString& TipoVenda() const { return tipo_venda_; }
  bool Visualizar() const { return visualizar_; }
  TEstadoPedidoDelivery Estado() const { return estado_; }
  bool Editando() const { return estado_ == TEstadoPedidoDelivery::Editando; }

  TPedidoDelivery pedido;
  std::optional<TClienteDelivery> cliente;
  std::vector<TItemDelivery> itens;
  std::vector<TDetalheItemDelivery> detalhes;

  // The product look-up: `busca_aberta` once a code was looked up (also when
  // nothing was found), `produto` the product found.
  bool busca_aberta = false;
  std::optional<TProdutoDelivery> produto;
  bool quantidade_informada = false;  // the text gave the quantity
  bool valor_editavel = false;

  // The pickers and the minimum-stock warning; tests replace them.
  std::function<bool(int id_material, QString& tamanho)> SelecionaTamanho;
  std::function<bool(int id_material, double& valor)> SelecionaPreco;
  std::function<void(int id_material, double quantidade)> AvisaEstoqueMinimo;
  // The scale, set from the station's settings when "CKUTILIZABALANCA" is on.
  std::unique_ptr<TVURuBAL> Balanca;

  // Reads the order (and its customer, lines and details); false when there is
  // none (the window then has no order open).
  bool Abre(int id_venda);
  // Starts a new order: the row is written at once, being typed, with the
  // customer, its fee and tax number, both numbers, the user, the station's cash
  // register and computer.
  void NovoPedido(int id_cliente);
  // The order goes into edit; the lines and extras it has now are kept to be put
  // back by Cancelar.
  void Editar();
  // Reads the order row again (what the closing wrote), keeping the edit.
  void ReleRegistro();

  // A typed or picked customer: found, its fee and (when the order has none) its
  // tax number; not found, "Cliente não encontrado!" and no customer. 0 only
  // clears the customer.
  void DefineCliente(int id_cliente);
  // The customer read again after the register changed it.
  void ReleCliente();
  // "Não cobrar taxa de entrega (RETIRADA NO BALCÃO)" unticked / ticked.
  void DefineCobraTaxa(bool cobra);
  // A typed fee; empty or negative is 0.
  void DefineAcrescimo(double valor);
  void CalculaTotais();

  // Leaving the product code: true when a product is ready to insert.
  bool SaiCodigo(const QString& texto);
  // The typed quantity (the 70 % rule) and unit price of the product.
  void AlteraQuantidade(double quantidade);
  void AlteraValor(double valor);
  void FechaProduto();
  // The weight the scale answered (the scale's handler).
  void LePesoBalanca(double peso);

  enum class TRecusaInsercao { Nenhuma, SemBusca, SemProduto, Quantidade, Valor };
  // The insert button: writes the line (with its promotion), warns of the
  // minimum stock, reads the lines again. Refusals show their message.
  TRecusaInsercao Insere(const QString& observacao);
  // The parts of a confirmed fractional composition as lines of one composition,
  // each with its promotion, in one transaction.
  void InsereFracionado(const std::vector<TParteFracionada>& partes);
  // The grid's delete button, with its questions; true when lines were deleted.
  bool ExcluiLinha(int nro_item);
  // The ticked lines of the customer's earlier orders, copied into the order in
  // edit (uRegrasVendaAnterior.h); the lines and totals read again.
  void CopiaVendasAnteriores(const std::vector<ItemVenda>& itens, const std::vector<ItemVenda>& fracionados);

  enum class TRecusaConfirmacao { Nenhuma, SemItens, SemCliente };
  // The checks of "Confirmar" (the message shown).
  TRecusaConfirmacao VerificaConfirmacao();
  // Writes the order row as it stands.
  void GravaPedido();
  // The end of a confirmed entry: the new status, the row written, no edit.
  void ConcluiConfirmacao();
  // "Cancelar": an edited order gets its lines and extras back; a new one is
  // deleted with its lines. One transaction either way.
  void Cancelar();
  // "Excluir", with its questions; the order is deleted, or inactivated when the
  // database refuses and the user agrees. True when the order went.
  bool Excluir();
  // Closing the window without saving: the row's edits are dropped.
  void DescartaEdicao();

  TBotoesDelivery Botoes() const;

 private:
  void LeRegistro();
  void LeCliente();
  void LeItens();
  void RegraTaxa();
  bool AbreProduto(const QString& codigo);
  void LeBalanca();
  void ConfiguraBalanca();

  QSqlDatabase conexao_;
  int empresa_;
  int usuario_;
  int caixa_;
  TConfigDetalheVendaDelivery config_;
  QString tipo_venda_;
  bool visualizar_;
  TEstadoPedidoDelivery estado_ = TEstadoPedidoDelivery::Fechado;
  // The lines and extras when the edit began (JSON of the rows, every column).
  QString copia_itens_, copia_opcionais_;
  bool tem_copia_ = false;
};

// "quantity*code", a scale label or a plain code, as the code field reads it.
struct TTextoProdutoDelivery {
  bool valido = true;           // false: "Informações inválidas!"
  QString codigo;
  double quantidade = 1;
  bool quantidade_informada = false;
  bool etiqueta = false;        // a scale label
};
TTextoProdutoDelivery LeTextoProdutoDelivery(const QString& texto, int largura_cod_barras,
                                             int cod_barras_digito_1, int largura_cod_barras_produto);
