#pragma once
// The touch item insertion window: a waiter composes one order for a table or
// tab with category, product and extras tiles, a quantity pad, a code field
// (with scale labels) and an observation typed on the on-screen keyboard; the
// fractional composer adds a composition's parts. The window writes nothing:
// its caller takes the order list and the extras list and writes the lines.
//
// The catalogue look-ups below are shared with the touch fractional composer.
// TRegrasVendaTouchInsercao holds the rules without widgets.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "uFuncoesPromocao.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QGridLayout;
class TRegrasItemFracionado;
class TTecladoTouch;
class TVURuBAL;

struct TCategoriaTouch {
  int id_categoria = 0;
  QString descricao;
  bool b_exibir_icone = false;
  QString arquivo_img;
  int nro_produtos = 0;
};

struct TProdutoTouch {
  int id_material = 0;
  QString descricao, descricao_old;
  QString tamanho_p, tamanho_m, tamanho_g, tamanho_gg, tamanho_extra;  // the bare size names
  QString unidade;
  double valor_unit = 0, valor_unit_old = 0;
  QString cod_ref;
  int cod_impressora = 0;
  QString tamanho_padrao;
  bool b_venda_tamanho = false;
  double valor_tam_p = 0, valor_tam_m = 0, valor_tam_g = 0, valor_tam_gg = 0, valor_tam_extra = 0;
  bool b_peso_balanca = false;
  int id_categoria = 0;
  bool b_exige_70pc_valor_unit = false;
  TPreco70pc preco70pc;
  QString arquivo_img;
  double tara_balanca = 0;

  // The size's name and price ("P", "M", "G", "GG", "E"); false for any other code.
  bool Tamanho(const QString& codigo, QString& nome, double& preco) const;
};

struct TOpcionalTouch {
  int id_opcional = 0;
  QString descricao;
  double valor = 0;
  int tipo = 0;
  bool flag_selecionado = false;
  QString descricao_valor() const;
};

// Active categories with active products, the largest first.
std::vector<TCategoriaTouch> CategoriasTouch(QSqlDatabase conexao, int empresa);
// Active products of a category (id_categoria > 0) or with a code like `cod_ref`.
std::vector<TProdutoTouch> ProdutosTouch(QSqlDatabase conexao, int empresa, int id_categoria, const QString& cod_ref);
// The active extras of a product, by type and name.
std::vector<TOpcionalTouch> OpcionaisTouch(QSqlDatabase conexao, int empresa, int id_material);

// One line of the order.
struct TItemInseridoTouch {
  int item = 0;
  int id_material = 0;
  QString descricao;
  double quantidade = 0, valor_unitario = 0, valor_acrescimo = 0, valor_total = 0, desconto = 0;
  QString cod_referencia, observacao;
  int cod_impressora = 0;
  bool b_venda_tamanho = false;
  QString tamanho, tamanho_descricao;
  int item_fracionado = 0;  // 0: none; the composition's number inside this order
  bool b_exige_70pc_valor_unit = false;
};

struct TOpcionalInseridoTouch {
  int item = 0;
  QString descricao;
  int id_opcional = 0;
  double valor = 0;
};

// The pickers and price rules the window asks; replaceable in tests.
struct TSeletoresTouch {
  // The size chosen for a product (false: cancelled).
  std::function<bool(int id_material, QString& tamanho)> Tamanho;
  // The price chosen among several (false: none chosen or refused).
  std::function<bool(int id_material, double& valor)> Preco;
  static TSeletoresTouch Padrao(QWidget* owner);
};

// The happy-hour price of the sale type, or else the station's price picker.
// False when the picker refused the product.
bool AplicaPrecoTouch(const QString& tipo_venda, bool bUtilizaSelecaoPrecos, const TSeletoresTouch& seletores,
                      int id_material, double& valor_unit);

class TRegrasVendaTouchInsercao {
 public:
  TRegrasVendaTouchInsercao(QSqlDatabase conexao, int id_garcom, int id_venda);
  ~TRegrasVendaTouchInsercao();

  QSqlDatabase Conexao;
  TSeletoresTouch Seletores;
  int id_garcom, id_venda;
  QString tipo_venda;  // "M" or "C", of the sale
  QString nome_garcom, nome_venda;
  int item_atual = 1;

  bool bFracionadoMaiorValor = false, bExige70pc = false, bEexige70pcFracionadoCatDiff = false;
  bool b_habilitar_quantidade = true, bUtilizaSelecaoPrecos = false, bTrabalharTipoOpcionais = false;
  int largura_cod_barras = 0, largura_cod_barras_produto = 0, cod_barras_digito_1 = 0;
  bool bUtilizaBalanca = false;
  int iTimeOutBalanca = 0;
  std::unique_ptr<TVURuBAL> Balanca;  // when the station uses a scale
  // The product shown was weighed: its quantity is the scale's, not typed.
  bool quantidade_balanca = false;
  bool QuantidadeHabilitada() const { return b_habilitar_quantidade && !quantidade_balanca; }

  std::vector<TCategoriaTouch> qrCategoria;
  std::vector<TProdutoTouch> qrBuscaItem;  // empty: no product list open
  std::optional<TProdutoTouch> Produto;    // the product shown
  double quantidade = 1;
  std::vector<TOpcionalTouch> cdsOpcional;
  int filtro_tipo = -1;  // -1 every type
  double total_opcionais = 0;
  QString observacao;

  std::vector<TItemInseridoTouch> cdsItensInseridos;
  std::vector<TOpcionalInseridoTouch> cdsOpcionaisInseridos;

  double valor_acrescimo() const { return quantidade * total_opcionais; }
  double valor_total() const;
  double valor_total_itens() const;

  void SelecionaCategoria(int id_categoria);
  // The product tap: extras, size, happy hour or price picker, and a weighed
  // product's reading of the scale. False when the step stopped (no size,
  // refused price, no weight).
  bool SelecionaProduto(int indice);
  // "Buscar": true when a product is shown (added at once for a scale label or
  // when the quantity is locked).
  bool Buscar(const QString& texto);
  void DefineQuantidade(double q);
  void Mais();
  void Menos();
  void ToggleOpcional(int indice);
  // "Adicionar Produto": true when a line was appended.
  bool AdicionarProduto();
  // Appends a composition's parts (the composer's rules and its selected extras).
  void InsereFracionado(const TRegrasItemFracionado& composicao, const std::vector<TOpcionalTouch>& extras);
  // The delete button of a line: asks, removes (a composition whole) with its extras.
  bool RemoveLinha(int indice);
  bool Confirma() const;

 private:
  void InsereItem(TItemInseridoTouch linha);
  void Aplica70pc();
};

// Widens the on-screen keyboard so that its keys take a finger.
void AjustaTecladoTouch(TTecladoTouch* teclado);

class TfrmVendaTouchInsercao : public QDialog {
  Q_OBJECT

 public:
  TfrmVendaTouchInsercao(QWidget* owner, int id_garcom, int id_venda);
  ~TfrmVendaTouchInsercao() override;

  TRegrasVendaTouchInsercao Regras;
  int Tag = 0;
  int id_garcom = 0;

  QLabel* lbGarcom;
  QLabel* lbVenda;
  std::vector<QPushButton*> btCategorias;
  QPushButton* btCategoriaAnterior;
  QPushButton* btCategoriaProxima;
  QLabel* lbProdutos;
  std::vector<QPushButton*> btProdutos;
  std::vector<QPushButton*> btOpcionais;
  std::vector<QPushButton*> btTiposOpcional;
  QLineEdit* edCodigo;
  QPushButton* btBuscar;
  QPushButton* btLimparCodigo;
  QLineEdit* edQuantidade;
  QPushButton* btMais;
  QPushButton* btMenos;
  QPushButton* btMeio;
  QPushButton* btTerco;
  QPushButton* btQuarto;
  std::vector<QPushButton*> btNumeros;  // 0-9 and ","
  QPushButton* btAdicionarProduto;
  QLabel* lbProduto;
  QLineEdit* edObservacao;
  TTecladoTouch* Teclado;
  QTableWidget* grItens;
  QLabel* lbTotalPedido;
  QPushButton* btConfirmar;
  QPushButton* btCancelar;
  QPushButton* btInserirFracionado;

  void CategoriaClick(int indice);
  void ProdutoClick(int indice);
  void OpcionalClick(int indice);
  void btBuscarClick();
  void btAdicionarProdutoClick();
  void btInserirFracionadoClick();
  void btConfirmarClick();
  void btCancelarClick();
  void RemoveClick(int linha);
  void NumeroClick(const QString& tecla);
  void AtualizaTela();

 private:
  int pagina_categoria_ = 0;
  bool eventFilter(QObject* o, QEvent* e) override;
};
