#pragma once
// The rules of the counter sale screen, apart from its widgets: the station's
// settings, the sale being rung up, the pending product (code, "*" quantity,
// scale label, size, scale weight, happy hour and price table), the insertion of
// a line with its checks, fractions, the customer, hold, resume, cancellation,
// the hand-over to the closing and leaving the screen. The touch counter screen
// (uRegrasVendaBalcaoTouch.h) builds on it.
//
// The dialogs it opens are members a test may replace; by default they open the
// program's dialogs (through ExecutaModal, so a test may also script them).

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "uRegrasItemFracionado.h"
#include "uRegrasVenda.h"

class QWidget;
class TQuery;
class TServicosMenu;
class TVURuBAL;

// The station's settings of the counter screens.
struct TConfigVendaBalcao {
  bool bExigeSenhaCancelamentoItens = false;  // CKEXIGIRSENHACANCELAMENTOITENSBALCAO
  bool bAlterarValorUnitario = false;         // CKALTERARVALORUNITARIOBALCAO
  bool bPermiteDescontoItem = false;          // CKPERMITEDESCONTOITEMBALCAO
  bool bSolicitarCliente = false;             // CKSOLICITARCLIENTEVENDABALCAO
  bool bSelecaoPrecos = false;                // ckUtilizar_selecao_precos
  bool bFracionadoMaiorValor = false;         // CKFACIONADOMAIORVALORBALCAO
  bool bExigeSenhaCancelamentoVenda = false;  // CKEXIGIRSENHACANCELAMENTOVENDABALCAO
  bool bUtilizaGaveta = false;                // CKUTILIZAGAVETA
  bool bUtilizaBalanca = false;               // CKUTILIZABALANCA
  int iBalancaTimeout = 0;                    // EDBALANCATIMEOUT (ms)
  bool bExigeVendedor = false;                // CKEXIGEVENDEDORBALCAO
  int iLarguraCodigoBarras = 0;               // EDBALANCALARGURACODIGOBARRAS
  int iLarguraCodigoProduto = 0;              // EDBALANCALARGURACODIGOPRODUTO
  int iDigitoInicial = 0;                     // EDBALANCACODIGOBARRASDIGITOINICIAL
  bool bNaoImprimirCozinha = false;           // CKNAOIMPRIMIRCOZINHABALCAO
  // The touch screen's own.
  bool bModoTouch = false;                    // CKBALCAOMODOTOUCH
  bool bExibeCodProduto = false;              // CKEXIBECODPRODUTOBALCAOTOUCH
  bool bOcultaObsTeclado = false;             // ckOcultaObsTecladoBalcaoTouch
};
TConfigVendaBalcao LeConfigVendaBalcao();

// The pending product (the lookup qrBuscaItem).
struct TProdutoBalcao {
  int id_material = 0;
  QString descricao, descricao_old;
  QString descricao_p, descricao_m, descricao_g, descricao_gg, descricao_extra;
  QString tamanho_padrao;  // the line's size: the default one or the one picked
  bool b_venda_tamanho = false;
  double valor_tam_p = 0, valor_tam_m = 0, valor_tam_g = 0, valor_tam_gg = 0, valor_tam_extra = 0;
  QString uni_003;
  double valor_unit = 0;
  QString cod_ref;
  double quantidade = 1;
  int ultimo_item = 0;
  int cod_impressora = 0;
  bool b_peso_balanca = false;
  int id_categoria = 0;
  bool b_exige_alterar_preco_venda = false;
  double tara_balanca = 0;
  QString arquivo_img;
  double preco_produto = 0;  // mat_008

  // The name and price of a size code; nothing for a code without a size column.
  std::optional<std::pair<QString, double>> Tamanho(const QString& tamanho) const;
};

// The fields of the screen, for the focus the rules ask for.
enum class TCampoBalcao { Nenhum, Codigo, Quantidade, Preco, Observacao };

// What the action panel enables.
struct TAcoesVendaBalcao {
  bool abertura = false, fechar = false, cancelar_venda = false, inserir_item = false, cancelar_item = false,
       desconto = false, observacao = false, cliente = false, fracionado = false, opcionais = false;
  bool operator==(const TAcoesVendaBalcao&) const = default;
};

class TRegrasVendaBalcao {
 public:
  // Checks the user's access and the open register (a refusal shows its message
  // and aborts), loads the settings (or takes `config`), takes up the station's
  // unfinished counter sale and configures the scale.
  TRegrasVendaBalcao(QSqlDatabase conexao, TServicosMenu& servicos,
                     std::optional<TConfigVendaBalcao> config = std::nullopt);
  virtual ~TRegrasVendaBalcao();
  TRegrasVendaBalcao(const TRegrasVendaBalcao&) = delete;
  TRegrasVendaBalcao& operator=(const TRegrasVendaBalcao&) = delete;

  QSqlDatabase Conexao;
  TServicosMenu& Servicos;
  TRegrasVenda Dados;
  QString Terminal;  // the station's name
  TConfigVendaBalcao Config;
  bool bAlteraValorUnitarioItemUsuario = false;
  // The price may be typed (the settings and the user's right).
  bool PrecoEditavel() const;

  // The sale being rung up (the row "in edit") and its lines.
  std::optional<TVendaBalcao> Venda;
  std::vector<TLinhaVendaBalcao> Itens;
  bool Editando() const { return Venda.has_value(); }
  TAcoesVendaBalcao Acoes() const;

  // The pending line and the state of its fields.
  std::optional<TProdutoBalcao> Produto;
  bool b_flag_busca_valida = false;
  bool QuantidadeHabilitada = false;
  bool ValorUnitarioHabilitado = false;
  bool bPedirClienteItem1 = false;
  bool b_flag_venda_cancelada = false;

  std::unique_ptr<TVURuBAL> Balanca;  // when the station uses a scale

  // The owner of the dialogs.
  QWidget* Dono = nullptr;
  // The dialogs; false when not confirmed.
  std::function<bool(int& id_vendedor)> SelecionaVendedor;
  std::function<bool(int id_material, QString& tamanho)> SelecionaTamanho;
  std::function<bool(int id_material, double& valor)> SelecionaPreco;
  std::function<bool(int& id_cliente, QString& cpf, QString& nome)> SelecionaCliente;
  // The held-sales list: the chosen sale, 0 when none was confirmed.
  std::function<int()> SelecionaVendaEmEspera;
  // The closing of the sale: true when it was closed.
  std::function<bool(int id_venda)> FechaVenda;
  // The fractional item composer: the parts, nothing when cancelled.
  std::function<std::optional<std::vector<TParteFracionada>>()> ComporFracionado;

  // "Abertura": a new sale, or "Venda já encontra-se aberta!".
  bool AberturaVenda();
  // A new sale row (the salesperson first when required).
  bool NovoRegistro();
  // Takes the sale up for editing, with its lines.
  void AbreVenda(int id_venda);
  // Forgets the sale, its lines and the pending product.
  void FechaVendaAtual();
  // Re-reads the sale and its lines.
  void Atualiza();

  // Leaving the code field with `texto`: true when a product is pending;
  // `inserir_diretamente` when it is to be inserted without waiting; `foco` the
  // field to go to.
  bool ValidaInsercaoProduto(const QString& texto, bool& inserir_diretamente, TCampoBalcao& foco);
  // The scale's report of one reading.
  void LePesoBalanca(double peso);
  // Inserts the pending line with the note: false when refused (the message
  // shown) or nothing was pending; `foco` the field to go to.
  bool InsereItemPendente(const QString& observacao, TCampoBalcao& foco);
  void FechaBusca();
  void AtualizaTotalVenda();

  bool InsereFracionado();
  bool Cliente();
  // "Salvar Venda": holds the sale and opens a new one.
  bool SalvarVenda();
  // "Buscar Venda": takes up a held sale when the current one has no line.
  bool BuscarVenda();
  // F8: true when the sale was cancelled or removed.
  bool CancelarVenda();
  // F6: true when the closing closed the sale (a new one is opened).
  bool FecharVenda();
  // Whether the screen may close.
  bool PodeSair();
  // Note (1), discount (2), cancellation (3) and optionals (4) of the lines
  // through the item-actions dialog.
  bool AcaoItens(int modo);
  void AbreGaveta();

 protected:
  // Opens the lookup of the code; `ler` with the size picker and the scale
  // (the keyboard screen). False when nothing is pending afterwards.
  virtual bool AbreBusca(const QString& codigo, bool ler);
  // The starting quantity of a lookup.
  virtual double QuantidadeInicial() const { return 1; }
  // The field a pending product waits in.
  virtual TCampoBalcao FocoAposBusca() const;
  // The line's extras and their value.
  virtual void CompletaLinha(TNovaLinhaVenda& linha) const;
  // After an insertion: what the screen empties.
  virtual void AposInsercao();
  // The justification of a sale cancellation (empty: asked for).
  virtual QString JustificativaCancelamento() const { return {}; }
  virtual bool NovaVendaAposCancelamento() const { return false; }

  // The size picker and its size's name and price.
  void EscolheTamanho();
  // One reading of the scale into the pending quantity.
  void LeBalanca();
  // Happy hour, else the price table.
  void AplicaPrecos();
  void ConfiguraBalanca();
  void DefineDialogosPadrao();
  // Cancels (or removes) the sale being rung up; no new sale is opened.
  bool CancelaVendaAtual();
  // The lookup row of `m` (the product table's alias), as both screens read it.
  static QString CamposBusca();
  TProdutoBalcao LeProduto(const TQuery& q) const;

  bool leituraBalanca_ = false;  // the scale gave the pending quantity
};

// The item-actions dialog of the table service (modes: 1 note, 2 discount,
// 3 cancellation, 4 optionals, 5 quantity) for the lines of a sale, installed by
// the unit that has it; without it the screens' line actions stay disabled.
using TAbreAcoesItensVenda = void (*)(QWidget* dono, int id_venda, int id_usuario, int modo);
void DefineJanelaAcoesItensVenda(TAbreAcoesItensVenda abre);
TAbreAcoesItensVenda JanelaAcoesItensVenda();

// The delivery desk, installed by the unit that has it; without it the counter
// screen's "Delivery" button stays disabled.
using TAbreDelivery = void (*)(QWidget* dono);
void DefineJanelaDelivery(TAbreDelivery abre);
TAbreDelivery JanelaDelivery();
