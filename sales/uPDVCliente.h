#pragma once
// The sale's customer: a registered customer picked by code or search (or
// registered on the spot), or only a tax number and a name for the fiscal
// document. A tax number typed by the user is never overwritten by the
// customer's. Tag is 1 when confirmed; the caller copies id_cliente (0 = none),
// cpf and nome_cliente into the sale.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmPDVCliente : public QDialog {
  Q_OBJECT

 public:
  TfrmPDVCliente(QWidget* Sender, int idcliente, const QString& cpfcliente, const QString& nomecliente);

  int id_cliente = 0;
  QString cpf;
  QString nome_cliente;
  int Tag = 0;

  QLineEdit* edIDCliente;
  QPushButton* btBuscaCliente;
  QLineEdit* edCPF;
  QLineEdit* edNomeCliente;
  QLabel* lbEndereco;
  QLabel* lbNumero;
  QLabel* lbComplemento;
  QLabel* lbBairro;
  QLabel* lbCidade;
  QLabel* lbCEP;
  QLabel* lbReferencia;
  QPushButton* btConfirma;
  QPushButton* btCancelar;
  QPushButton* btCadastraCliente;

  // Step by step as the user leaves the fields.
  void edIDClienteExit();
  void edCPFExit();
  void btBuscaClienteClick();
  void btCadastraClienteClick();
  void btConfirmaClick();
  void btCancelarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void MostraCliente(bool achado, const QStringList& endereco);
  bool clienteLido_ = false;
};
