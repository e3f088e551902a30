#pragma once
// "Utilitário de envio de arquivos CFe": once a month the month's fiscal files
// go to the accountant. For the month and the document kind chosen it writes
// the reports of the issued and cancelled documents as PDF files, puts the
// month's XML files into ZIP archives and e-mails them, remembering the
// recipient. Progress is shown and the export can be stopped before the
// sending; a stop or a failure leaves no half-written file. Rules in
// uRegrasEnvioCFe.

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;

class TfrmEnvioCFe : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEnvioCFe(QWidget* owner);
  ~TfrmEnvioCFe() override;

  QComboBox* cbMes;
  QComboBox* cbAno;
  QComboBox* cbTipoFiscal;
  QLineEdit* edDestinatario;
  QLineEdit* edAssunto;
  QPlainTextEdit* meMensagem;
  QPushButton* btEnviar;
  QPushButton* btCancelar;

  // Told the step under way and how far it has come; false stops the export.
  // The window's own shows a progress dialog with a cancel button; tests
  // replace it.
  std::function<bool(const QString& etapa, int feito, int total)> MostraAndamento;

  void FormCreate();
  void cbMesChange();
  void btEnviarClick();

 private:
  bool AndamentoPadrao(const QString& etapa, int feito, int total);
  void Envia();
  std::unique_ptr<QProgressDialog> progresso_;
};
