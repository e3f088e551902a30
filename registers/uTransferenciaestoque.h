#pragma once
// The stock transfer between sectors: a list of products or of ingredients with
// quantities moves from one stock sector to another. Each item leaves the origin
// (an exit carrying the destination) and enters the destination (an entry)
// through MovimentaEstoque, and a receipt for the "CAIXA" printer is offered. A
// second tab lists the transfers of a day.
//
// The whole transfer is one transaction: an error halfway leaves every sector as
// it was. The item lists, the checks of "Inserir item", the write and the receipt
// are widget-free below.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "uFrmModelo.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTimeEdit;
class TConsultaSQL;

struct TSetorEstoque {
  int id_setor = 0;
  QString descricao;
};
// The company's active stock sectors, by id.
std::vector<TSetorEstoque> SetoresEstoqueAtivos(QSqlDatabase conexao, int empresa);

// A product ("M") or ingredient ("C") with its balance in one sector.
struct TItemEstoque {
  int id_material = 0;          // mat_001 or id_composicao
  QString descricao_material;
  QString codigo_material;      // mat_004 or codigo_ref
  double quantidade = 0;        // the sector balance
  double preco = 0;             // the cost
  int id_setor = 0;
  bool utiliza_combo = false;
  QString descricao_setor;
  QString tipo;                 // "M" or "C"
};
// The items with a balance row in the sector: non-combo products, or active
// ingredients.
std::vector<TItemEstoque> ItensSetorEstoque(QSqlDatabase conexao, int empresa, const QString& tipo, int setor);
// The items whose code equals `codigo` (trimmed), case ignored; all for an empty code.
std::vector<TItemEstoque> FiltraCodigoItem(const std::vector<TItemEstoque>& itens, const QString& codigo);

// The search-and-pick dialog over the items with a balance row in the sector:
// products (active, non-combo) show as their price the cost, or the sale price
// with `precoVenda`. The picked code, or "" when cancelled.
QString EscolheItemEstoque(QWidget* owner, const QString& tipo, int setor, bool precoVenda);

// The supervisor confirmation of the stock windows (right
// b_permite_transferencia_estoque); false when cancelled.
bool AutorizaMovimentoSetores(QWidget* owner, int& id_usuario);

// One row of the transfer list.
struct TLinhaTransferencia {
  QString codigo;
  QString descricao;
  int id_estoque_origem = 0;
  int id_estoque_destino = 0;
  QString estoque_origem;
  QString estoque_destino;
  double qtd_estoque_transferido = 0;
  double valor_total_produto = 0;
  int id_produto = 0;
  QString tipo_material;  // "M" or "C"
  bool utiliza_combo = false;
};

enum class CampoTransferencia { Tipo, Origem, Destino, Quantidade, Codigo };
struct TRecusaTransferencia {
  QString mensagem;
  CampoTransferencia campo;
  bool limpa = false;  // the code, quantity and description are cleared
};

// What "Inserir item" sees.
struct TInsercaoTransferencia {
  QString tipo;  // "M", "C"; empty: no kind chosen
  std::optional<TSetorEstoque> origem, destino;
  double quantidade = 0;
  QString codigo;
  std::vector<TItemEstoque> encontrados;  // the item list filtered by the code
};

// The checks of "Inserir item", in order; the first refusal wins.
std::optional<TRecusaTransferencia> VerificaItemTransferencia(const TInsercaoTransferencia& i,
                                                              const std::vector<TLinhaTransferencia>& lista);
// The row "Inserir item" appends once the checks passed.
TLinhaTransferencia LinhaTransferencia(const TInsercaoTransferencia& i);

// For every row, in order: the exit from the origin (carrying the destination)
// and the entry into the destination, at `data`, by `id_usuario`; all in one
// transaction. The origin balances are locked and checked again first: when one
// no longer covers what the list takes from it, nothing moves and the text for
// the user is returned.
QString GravaTransferencia(QSqlDatabase conexao, int empresa, int id_usuario,
                           const std::vector<TLinhaTransferencia>& linhas, const QDateTime& data);

// The receipt in tag text at `colunas` characters (0 leaves only the quantities).
QString ReciboTransferencia(const QString& origem, const QString& destino, const QString& responsavel,
                            const QDateTime& data, const std::vector<TLinhaTransferencia>& linhas, int colunas);

class TfrmTransferenciaestoque : public TfrmModelo {
  Q_OBJECT

 public:
  // Asks for the authorisation first; refused or cancelled: nullptr.
  static std::unique_ptr<TfrmTransferenciaestoque> Cria(QWidget* owner);
  TfrmTransferenciaestoque(QWidget* owner, int id_usuario);

  QTabWidget* pcTransferencia;
  QComboBox* cbsetororigem;
  QComboBox* cbsetordestino;
  QDateEdit* dtpData;
  QTimeEdit* dtTime;
  QGroupBox* rgTipoestoque;
  QRadioButton* rbProdutos;
  QRadioButton* rbIngredientes;
  QLineEdit* edCodProduto;
  QPushButton* btBuscaProduto;
  QLabel* lblDescricao;
  QDoubleSpinBox* edQuantidade;
  QPushButton* btInserir;
  QTableView* grProdutos;
  QStandardItemModel* cdsProdutos;
  QTableView* grTransferencia;
  QStandardItemModel* cdsTransferencia;
  QPushButton* btNovo;
  QPushButton* btConfirmar;
  QPushButton* btCancelarTransferencia;
  // history
  QComboBox* cbFiltroSetorOrigem;
  QDateEdit* dtpFiltrodata;
  QGroupBox* rgFiltroTipoEstoque;
  QRadioButton* rbFiltroProdutos;
  QRadioButton* rbFiltroIngredientes;
  QPushButton* btPesquisar;
  QTableView* grHistorico;
  QTableView* grHistoricoItens;
  TConsultaSQL* qrHistorico;
  TConsultaSQL* qrHistoricoItens;

  int id_usuario = 0;
  QString nome_usuario;
  int numero_colunas_impressora = 48;
  std::vector<TSetorEstoque> setores;
  std::vector<TItemEstoque> itens;       // of the kind and origin
  std::vector<TItemEstoque> encontrados; // filtered by the typed code
  std::vector<TLinhaTransferencia> transferencia;

  void btNovoClick();
  void btInserirClick();
  void btConfirmarClick();
  void btCancelarTransferenciaClick();
  void btExcluirItemClick(int linha);
  void btPesquisarClick();
  void btBuscaProdutoClick();
  void edCodProdutoChange();
  void CarregaItens();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void Ocioso();
  void MostraItens();
  void MostraTransferencia();
  void AbreItensHistorico();
  QString Tipo() const;
  std::optional<TSetorEstoque> Setor(const QComboBox* cb) const;
  int linhaOrigem_ = 0;   // the origin list's current row, shared with the history filter
  int linhaDestino_ = 0;
  bool historicoAberto_ = false;
  bool historicoConectado_ = false;
};
