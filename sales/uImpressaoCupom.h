#pragma once
// "Impressão TEF": prints the card receipts of the closing just committed on the
// cash-desk printer ("CAMIMPCAIXA") as a text job, then closes itself a second
// later. The closings open it after a closing without a fiscal document in which
// a card was approved, when the operator wants the TEF receipt:
//
//   TFImpressaoCupom f(this);
//   f.quemChamou = QStringLiteral("transacaoCOmTef");
//   ExecutaModal(f);

#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QPushButton;
class QTextEdit;
class QTimer;

// The card receipts of a closing (its approved TEF transactions), one after the
// other; empty when none.
QString TextoCupomTEF(QSqlDatabase conexao, int id_empresa, int enc_001);

// Sends the lines as one text job to `impressora` (the spooler's queue); false,
// with `erro`, when the spooler refused it.
bool ImprimeTextoTEF(const QString& impressora, const QStringList& linhas, QString& erro);

// Whether a closing should offer the TEF receipt: no fiscal document and an
// approved card line; then "Deseja imprimir TEF?" and the window. For the
// closing windows after their commit.
void OfereceImpressaoTEF(QWidget* dono, bool documento_fiscal, bool cartao_aprovado);

class TFImpressaoCupom : public QDialog {
  Q_OBJECT

 public:
  explicit TFImpressaoCupom(QWidget* sender);
  QString quemChamou;
  bool imprimiu = false;

  QTextEdit* RichEdit1;
  QPushButton* btImprimir;
  QTimer* Timer1;

  void FormShow();
  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};
