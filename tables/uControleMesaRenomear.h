#pragma once
// The title of an open table or tab sale (usually the customer's name), shown
// after the number on the map's tile and printed on the pre-bill.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Writes the trimmed title of the company's sale; an empty one clears it.
void GravaTituloVenda(QSqlDatabase conexao, int id_venda, const QString& titulo);

class TfrmControleMesaRenomear : public QDialog {
  Q_OBJECT

 public:
  TfrmControleMesaRenomear(QWidget* Sender, QSqlDatabase conexao, int id_venda);

  QSqlDatabase Conexao;
  int id_venda;

  QLabel* lbMesa;
  QLabel* lbValor;
  QLabel* lbStatus;
  QLineEdit* edTitulo;
  QPushButton* btSalvar;
  QPushButton* btCancelar;

  void btSalvarClick();
  void btCancelarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
