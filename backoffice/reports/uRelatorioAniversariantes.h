#pragma once
// "Relatório de Aniversariantes": the company's customers born in the chosen
// month, by day of birth, with the date of their last sale. Query and template
// in uRegrasRelatoriosCliente.

#include <QDialog>

class QComboBox;
class QPushButton;

class TfrmRelatorioAniversariantes : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmRelatorioAniversariantes(QWidget* owner);

  QComboBox* cbMes;  // "Janeiro" 0 to "Dezembro" 11
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  void FormCreate();
  void btConfirmaClick();

 private:
  int emp_;
};
