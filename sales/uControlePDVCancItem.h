#pragma once
// "Cancelar Produto": cancels one line of the current PDV sale with a reason, or
// every line of its fractional composition when the line belongs to one. The
// lines keep their rows with status 2. Its rules live in TRegrasPDVCancItem.

#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

struct TLinhaCancItem {
  int nro_item = 0;        // ite_001
  int ordem_item = 0;      // the running number the PDV list shows
  QString descricao_item;
  int item_fracionado = 0; // 0: not part of a composition
  QString justificativa_cancelamento;
};

class TRegrasPDVCancItem {
 public:
  TRegrasPDVCancItem(QSqlDatabase conexao, int id_empresa, int id_venda, int id_usuario_acao);
  void Carrega();
  // The line of running number `ordem`, or null.
  TLinhaCancItem* Linha(int ordem);
  // Cancels the line (or its composition) with the trimmed reason under the
  // sale's lock; the number of lines cancelled. 0 when the sale is no longer
  // being typed or the line was cancelled meanwhile, with the text for the user
  // in `recusa`.
  int Cancela(const TLinhaCancItem& linha, const QString& justificativa, QString* recusa = nullptr);

  std::vector<TLinhaCancItem> linhas;

 private:
  QSqlDatabase conexao_;
  int empresa_;
  int venda_;
  int usuario_;
};

class TfrmControlePDVCancItem : public QDialog {
  Q_OBJECT

 public:
  TfrmControlePDVCancItem(QWidget* sender, int id_venda, int id_usuario);
  int Tag = 0;
  TRegrasPDVCancItem regras;

  QLineEdit* edItem;
  QLabel* lblItem;
  QLineEdit* dbeObs;
  QPushButton* btConfirma;
  QPushButton* btCancela;

  // Leaving "Item": the line found, or the warning; false when not found.
  bool edItemExit();
  void btConfirmaClick();
  void btCancelaClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TLinhaCancItem* atual_ = nullptr;
  bool bExigeJustificativa = false;
};
