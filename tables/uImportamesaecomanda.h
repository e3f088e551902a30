#pragma once
// Moves an open sale from its table to a free tab, or from its tab to a free
// table: the sale keeps its id, number, lines, payments and status; only its
// type and its table or tab reference change.
//
// TRegrasImportamesaecomanda holds the checks and the write without widgets;
// TfrmImportamesaecomanda is the dialog.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TRegrasImportamesaecomanda {
 public:
  TRegrasImportamesaecomanda(QSqlDatabase conexao, int id_venda, const QString& tipo_venda);

  QSqlDatabase Conexao;
  int id_venda;
  QString tipo_venda;  // the sale's current type, "M" or "C"

  enum class TResultado { Movida, Vazio, NaoExiste, Ocupada };
  // "Confirma" with the typed destination number (the message is shown).
  TResultado Transfere(const QString& numero);
};

class TfrmImportamesaecomanda : public QDialog {
  Q_OBJECT

 public:
  TfrmImportamesaecomanda(QWidget* Sender, QSqlDatabase conexao, int id_venda, const QString& tipo_venda);

  TRegrasImportamesaecomanda Regras;

  QLabel* lbDestino;
  QLabel* imgDestino;
  QLineEdit* edNumero;
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  void btConfirmaClick();
  void btCancelarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
