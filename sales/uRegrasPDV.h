#pragma once
// The rules of the PDV sale screen apart from any widget: reading a product
// entry (price labels, "quantity*code"), the product lookup, opening a sale,
// inserting a line with its checks and promotion, the line list and total,
// holding and resuming, taking over open tabs and tables, the hand-over to the
// closing and the cancellation. The screen forwards to it; tests drive it on a
// real database.
//
// The tabs and tables a PDV sale took over are kept in venda_pdv_importada, not
// only in the screen: a sale held on one station and resumed on another closes
// its tabs with it, and a tab cannot be taken into two PDV sales.

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TVURuBAL;
struct TVendaFechamentoPDV;

// The station settings the rules read (TRegrasPDV::LeConfig).
struct TConfigPDV {
  int largura_etiqueta = 0;   // EDBALANCALARGURACODIGOBARRAS
  int largura_codigo = 0;     // EDBALANCALARGURACODIGOPRODUTO
  int digito_inicial = 0;     // EDBALANCACODIGOBARRASDIGITOINICIAL
  bool altera_valor = false;  // CKALTERARVALORUNITARIOPDV
  bool altera_quantidade = false;  // CKALTERARQTDPDV
  bool permite_desconto = false;   // CKPERMITEDESCONTOITEMPDV
  bool exige_vendedor = false;     // CKEXIGEVENDEDORPDV
  bool senha_cancela_item = false;   // CKEXIGIRSENHACANCELAMENTOITENSPDV
  bool senha_cancela_venda = false;  // CKEXIGIRSENHACANCELAMENTOVENDAPDV
  bool utiliza_balanca = false;      // CKUTILIZABALANCA
  int balanca_timeout = 0;           // EDBALANCATIMEOUT (ms)
  bool altera_quantidade_balanca = false;  // CKPERMITEALTERARQUANTIDADEBALANCAPDV
};

// What a product entry asks for (ValidaInsercaoProduto before the lookup).
struct TEntradaPDV {
  bool valida = false;        // false: nothing to look up (empty, or `mensagem`)
  QString codigo;
  double quantidade = 1;
  bool inserir_diretamente = false;
  bool etiqueta = false;      // a price label: `quantidade` is what its amount buys
  double valor_etiqueta = 0;  // the label's amount
  QString mensagem;           // "Informações inválidas!"
};

// The product lookup's row.
struct TProdutoPDV {
  int id_material = 0;
  QString codigo;
  QString nome;
  QString unidade;            // uni_003
  double valor_unit = 0;
  int situacao = 0;
  int id_categoria = 0;
  bool peso_balanca = false;
  bool venda_tamanho = false;
  bool exige_alterar_preco = false;
  QString tamanho_padrao;
  double tara = 0;            // tara_balanca
};

// A line of the PDV list.
struct TLinhaPDV {
  int ordem_item = 0;
  int ite_001 = 0;
  QString descricao_item;
  double qtdevenda = 0;
  double vlrvenda = 0;
  double valor_total = 0;
};

// A held PDV sale of the held-sales list.
struct TVendaEsperaPDV {
  int id_venda = 0;
  int id_empresa = 0;
  QString terminal;
  double total = 0;
};

// A tab or table sale the PDV sale took over.
struct TVendaImportadaPDV {
  int comanda = 0;            // tab or table number
  int venda = 0;
};

class TRegrasPDV {
 public:
  TRegrasPDV(QSqlDatabase conexao, int id_empresa, int id_usuario, TConfigPDV config, QString terminal);
  ~TRegrasPDV();
  static TConfigPDV LeConfig();

  // The entry typed into the code field (step "ValidaInsercaoProduto").
  TEntradaPDV LeEntrada(const QString& texto) const;
  // The company's product of status 3 or 4 by code; `recusa` "Produto não
  // encontrado!" or, for status 3, the inactive product's warning.
  std::optional<TProdutoPDV> BuscaProduto(const QString& codigo, QString& recusa) const;
  // Entry and lookup together: the product with the entry's quantity and the
  // happy-hour price, or nothing with `recusa` (empty for an empty entry).
  std::optional<TProdutoPDV> ProdutoDaEntrada(const TEntradaPDV& e, QString& recusa) const;

  // The quantity of a product weighed at the scale: the station's scale read
  // once, less the product's tare; 0 when it gave no weight (the user was told
  // why); 1 on a station without a scale.
  double QuantidadeBalanca(const TProdutoPDV& p);
  bool UsaBalanca() const { return balanca_ != nullptr; }

  // The price of the size ("P", "M", "G", "GG", "E"); any other code keeps `preco`.
  double PrecoTamanho(int id_material, const QString& tamanho, double preco) const;
  // A right column of usuarios (b_acesso_venda_pdv, b_cancelamento_pdv, ...) for a user.
  bool UsuarioPode(int id_usuario, const QString& coluna) const;
  // The sale's customer (0: none).
  void DefineCliente(int id_cliente, const QString& cpf, const QString& nome);
  void ClienteAtual(int& id_cliente, QString& cpf, QString& nome) const;

  // Opens a new sale of type P (ven_029 = ven_001); the new id.
  int NovoRegistro(int id_cliente = 0, int id_vendedor = 0);
  // Inserts a line with the checks and the promotion of the sale type "P"; the
  // refusal text ("Quantidade inválida!", "Valor unitário inválido!") or empty.
  QString InsereVendaItem(int id_material, double qtde, double valor_unit, double valor_total,
                          const QString& tamanho, bool venda_tamanho, double valor_desconto);
  // The listed lines (active, priced above 0.01) and the total of the active lines.
  std::vector<TLinhaPDV> Linhas() const;
  double Total() const;
  bool TemItens() const;  // any vendaitem row, whatever its status

  // Hold: the sale becomes 21 and is closed here; its imported tabs stay linked.
  void Segura();
  // The held PDV sales of the company, every station's.
  std::vector<TVendaEsperaPDV> VendasEmEspera() const;
  // Resume a held sale: false with `recusa` when another station took it first.
  // The current sale, when empty, is deleted first.
  bool Retoma(int id_venda, QString& recusa);
  // Resume this station's unfinished sale (status 0), if any.
  bool RetomaPendente();

  // Takes the open tab ('C') or table ('M') sale of `numero` into the current
  // sale: all its lines or none. Empty on success, else the refusal.
  QString Importa(const QString& tipo, int numero);
  std::vector<TVendaImportadaPDV> Importadas() const;
  bool Importando() const { return !Importadas().empty(); }

  // What the closing needs, with the imported sales from the database; nothing,
  // with `recusa`, when an imported sale was closed elsewhere meanwhile.
  std::optional<TVendaFechamentoPDV> DadosFechamento(QString& recusa) const;
  // After a successful closing: the screen has no sale.
  void Fechada();

  // Cancels the sale: without lines the row is deleted; with lines it is
  // inactivated with its reversals for `id_usuario`. Its links to tabs go.
  bool CancelaVenda(int id_usuario);

  int id_venda() const { return id_venda_; }
  const TConfigPDV& config() const { return config_; }

 private:
  int Executa(const QString& sql, const QVariantList& valores) const;

  QSqlDatabase conexao_;
  int empresa_;
  int usuario_;
  TConfigPDV config_;
  QString terminal_;
  int id_venda_ = 0;
  std::unique_ptr<TVURuBAL> balanca_;  // when the station uses a scale
};

// The scaled geometry of one control: its stored place times the ratio of the
// window's current size to its size at creation, rounded half to even.
struct TPosicaoPDV {
  int left = 0, top = 0, width = 0, height = 0;
};
TPosicaoPDV EscalaPosicao(const TPosicaoPDV& guardada, int largura_criacao, int altura_criacao,
                          int largura_atual, int altura_atual);
