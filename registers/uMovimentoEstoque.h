#pragma once
// The manual stock movement: one entry or exit of a product ("M") or an
// ingredient ("C") in one stock sector, with its supplier, cost and sale price,
// recorded by MovimentaEstoque (uFuncoesEstoque.h). Opened free (any product, any
// number of movements) or for one fixed item (it closes after the movement).
//
// The look-ups, the price fields and the checks of "Confirma" are widget-free
// below; the window gathers the values and shows the refusals.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "uFrmModelo.h"

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QAction;

struct TItemMovimento {
  int id = 0;
  QString descricao;
  int setor = 0;
  double venda = 0, custo = 0, margem = 0;
  bool combo = false;
};

// The item by its code: a product ("M", any kind but "C") by reference code,
// never a combo; an ingredient ("C") by its id (a code that is no number finds
// nothing).
std::optional<TItemMovimento> BuscaItemMovimento(QSqlDatabase conexao, int empresa, const QString& tipo,
                                                 const QString& codigo);

struct TPrecosMovimento {
  double custo = 0, venda = 0, margem = 0;
};
enum class CampoPrecoMovimento { Custo, Venda, Margem };
// The other price fields after one of them changed.
void RecalculaPrecosMovimento(TPrecosMovimento& p, CampoPrecoMovimento alterado);

struct TDadosMovimento {
  int idItem = 0;
  QString tipoItem;  // "M" or "C"
  bool saida = false;
  QString observacao;
  double quantidade = 0;
  bool movimentaComposicao = false;
  int idFornecedor = 0;
  double custo = 0, venda = 0;
  QDate data;
  bool combo = false;
  int idSetor = 0;
};
enum class CampoMovimento { Item, Quantidade, Setor };
struct TRecusaMovimento {
  QString mensagem;
  CampoMovimento campo;
};
std::optional<TRecusaMovimento> VerificaMovimento(const TDadosMovimento& d);
// The movement on the main connection for the session's company and user.
void GravaMovimento(const TDadosMovimento& d);

// The purchase NF-e import window, wired by the unit that has it; without it the
// window's button stays disabled.
using TAbreNFeEntrada = void (*)(QWidget* owner, int idUsuario);
void DefineJanelaNFeEntrada(TAbreNFeEntrada abre);

// The supplier picker, wired by the unit that has it (with its "Cadastra
// Fornecedor" button); without it the plain search dialog is used.
class TfrmBuscaRegistro;
using TCriaBuscaFornecedores = std::unique_ptr<TfrmBuscaRegistro> (*)(
    QWidget* Sender, const QString& sql, const QList<int>& campos, const QStringList& descricoes, int retorno,
    int filtro, const QString& where, int largura, int altura, bool touch, const QString& order_by);
void DefineBuscaFornecedores(TCriaBuscaFornecedores cria);

class TfrmMovimentoEstoque : public TfrmModelo {
  Q_OBJECT

 public:
  // Refused (nullptr) without the right b_alteracao_estoque, or when a fixed item
  // does not exist ("Item não encontrado!").
  static std::unique_ptr<TfrmMovimentoEstoque> Cria(QWidget* owner, const QString& tipo, int id_item);
  TfrmMovimentoEstoque(QWidget* owner, const QString& tipo, int id_item);

  QLineEdit* edFornecedor;
  QPushButton* btFornecedor;
  QLabel* lbFornecedor;
  QLineEdit* edCodProduto;
  QPushButton* btProduto;
  QAction* acPesquisarItem;
  QLabel* lbProduto;
  QLineEdit* edSetor;
  QPushButton* btSetor;
  QLabel* lbSetor;
  QDateEdit* dtpData;
  QDoubleSpinBox* edQuantidade;
  QRadioButton* rbSaida;
  QRadioButton* rbEntrada;
  QLineEdit* edValorCusto;
  QLineEdit* edValorVenda;
  QLineEdit* edMargem;
  QLineEdit* edObservacao;
  QCheckBox* ckAtualizaItensComposicao;
  QPushButton* btConfirma;
  QPushButton* btCancela;
  QPushButton* btnentradanota;

  int id_produto = 0;
  QString tipo_item_mov;
  bool movimento_unico = false;
  int id_setor = 0;
  int id_fornecedor = 0;
  bool utiliza_combo = false;
  bool calculando_valores = false;
  bool movimentou = false;  // a movement was written
  int Tag = 0;

  void edCodProdutoExit();
  void edFornecedorExit();
  void edSetorExit();
  void acPesquisarItemExecute();
  void btFornecedorClick();
  void btSetorClick();
  void btConfirmaClick();
  void btCancelaClick();
  void btnentradanotaClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void PrecoAlterado(CampoPrecoMovimento campo);
  void MostraPrecos(const TPrecosMovimento& p);
  TPrecosMovimento Precos() const;
};
