#pragma once
// The people of an open table or tab sale: the people count, the male and female
// couvert counts, the customer (picked by code or search, or registered on the
// spot) and the customer's CPF. A CPF typed by the user is never overwritten by
// the customer's.
//
// TRegrasControleMesaPessoas holds the rules without widgets; the dialog
// TfrmControleMesaPessoas forwards to it.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

struct TPessoasVenda {
  int nro_pessoas = 0;
  int nro_couvert_m = 0;
  int nro_couvert_f = 0;
  QString cpf_cliente;
  int cli_001 = 0;
  QString nome_cliente;
};

class TRegrasControleMesaPessoas {
 public:
  TRegrasControleMesaPessoas(QSqlDatabase conexao, int id_empresa, int id_venda);

  QSqlDatabase Conexao;
  int id_empresa = 0, id_venda = 0;
  TPessoasVenda Dados;
  // Whether a customer code that is not found is reported (off while the dialog
  // is being created).
  bool aviso = false;

  // Reads the sale's row; false when there is none.
  bool Carrega();
  // The customer code typed: blank clears the customer; a customer found gives
  // its name and, when none was typed, its CPF; one not found is cleared (with
  // "Cliente não encontrada(o)!" while warnings are on).
  void AlteraCliente(const QString& codigo);
  // "Salvar": false, with the message and the count set to 99, when more than 99
  // people were given; otherwise the row is written.
  bool Salva();
};

class TfrmControleMesaPessoas : public QDialog {
  Q_OBJECT

 public:
  TfrmControleMesaPessoas(QWidget* Sender, int id_venda, int id_empresa);
  ~TfrmControleMesaPessoas() override;

  TRegrasControleMesaPessoas Regras;

  QSpinBox* edPessoas;
  QLineEdit* edCPF;
  QLineEdit* edCliente;
  QPushButton* btBuscaCliente;
  QLabel* lbNomeCliente;
  QSpinBox* edCouvertM;
  QSpinBox* edCouvertF;
  QPushButton* btSalvar;
  QPushButton* btCancelar;
  QPushButton* btCadastraCliente;

  void edClienteExit();
  void btBuscaClienteClick();
  void btCadastraClienteClick();
  void btSalvarClick();
  void btCancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void MostraDados();
  void LeCampos();
};

// The dialog as the map and the launch window open it (modal over the owner).
void AbreControleMesaPessoas(QWidget* owner, int id_venda);
