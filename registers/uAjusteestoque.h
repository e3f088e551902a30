#pragma once
// The stock adjustment: a list of products or ingredients, each with a quantity,
// an entry or an exit and a stock sector, saved as one stock movement per row
// through MovimentaEstoque. The whole list is one transaction: a row that fails
// leaves every balance as it was.
//
// The look-up of a typed code, the checks of "Inserir item" and the save are
// widget-free below; the item picker is the transfer window's.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "uFrmModelo.h"

class QAction;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;

struct TItemAjuste {
  int id = 0;        // mat_001 or id_composicao
  QString codigo;    // as stored
  QString descricao;
};
// The company's active item of that code: a non-combo product by mat_004 (as
// typed) or an ingredient by codigo_ref (trimmed).
std::optional<TItemAjuste> BuscaItemAjuste(QSqlDatabase conexao, int empresa, const QString& tipo,
                                           const QString& codigo);

struct TLinhaAjuste {
  QString codigo;
  QString descricao;
  double quantidade = 0;
  QString setor;
  int id_codigo = 0;
  int id_setor = 0;
  QString tipo_material;   // "M" or "C"
  QString tipo_movimento;  // "E" or "S"
};

enum class CampoAjuste { Codigo, Quantidade, Tipo, Movimento };
struct TRecusaAjuste {
  QString mensagem;
  CampoAjuste campo;
  bool limpa = false;  // the code, quantity and description are cleared
};

// What "Inserir item" sees.
struct TInsercaoAjuste {
  QString tipo;            // "M", "C"; empty: no kind chosen
  QString movimento;       // "E", "S"; empty: none chosen
  QString codigo;          // the code field
  int id_item = 0;         // the item found for it
  QString descricao;
  double quantidade = 0;
  int id_setor = 0;
  QString setor;
};

// The checks of "Inserir item", in order; the first refusal wins.
std::optional<TRecusaAjuste> VerificaItemAjuste(const TInsercaoAjuste& i, const std::vector<TLinhaAjuste>& lista);

// Every row in order, at midnight of `data`, by `id_usuario`; one transaction.
void GravaAjuste(QSqlDatabase conexao, int empresa, int id_usuario, const std::vector<TLinhaAjuste>& linhas,
                 const QDate& data);

class TfrmAjusteestoque : public TfrmModelo {
  Q_OBJECT

 public:
  // Asks for the authorisation first; refused or cancelled: nullptr.
  static std::unique_ptr<TfrmAjusteestoque> Cria(QWidget* owner);
  TfrmAjusteestoque(QWidget* owner, int id_usuario);

  QDateEdit* dtpData;
  QComboBox* cbsetororigem;
  QGroupBox* rgTipoestoque;
  QRadioButton* rbProdutos;
  QRadioButton* rbIngredientes;
  QGroupBox* rgTipomovimento;
  QRadioButton* rbEntrada;
  QRadioButton* rbSaida;
  QLineEdit* edCodProduto;
  QPushButton* btBuscaProduto;
  QLabel* lblDescricao;
  QDoubleSpinBox* edQuantidade;
  QPushButton* btInserir;
  QTableView* grAjuste;
  QStandardItemModel* cdsAjuste;
  QAction* acIncluir;
  QAction* acCancelar;
  QAction* acSalvar;
  QAction* acSair;
  QPushButton* btIncluir;
  QPushButton* btCancelar;
  QPushButton* btSalvar;
  QPushButton* btSair;

  int id_usuario = 0;
  int id_produto = 0;
  // The list between "NOVO (F2)" and a save or cancel.
  std::optional<std::vector<TLinhaAjuste>> ajuste;

  void acIncluirExecute();
  void acCancelarExecute();
  void acSalvarExecute();
  void acSairExecute();
  void btInserirClick();
  void btExcluirItemClick(int linha);
  void btBuscaProdutoClick();
  void edCodProdutoExit();
  void rgTipoestoqueClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Ocioso();
  void MostraAjuste();
  QString Tipo() const;
  QString Movimento() const;
  struct TSetorAjuste {
    int id;
    QString descricao;
  };
  std::vector<TSetorAjuste> setores_;
};
