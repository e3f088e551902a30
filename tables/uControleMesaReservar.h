#pragma once
// Table reservation: books a free table for a customer (name, phone, date and
// time in the table's own row, status 19) or clears the booking. The opening of
// the table clears it as well.
//
// TRegrasControleMesaReservar holds the list and the writes without widgets;
// TfrmControleMesaReservar is the dialog.
#include <QDate>
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct TMesaReserva {
  int id_mesa = 0;   // mes_001
  int nro_mesa = 0;  // mes_003
  QString descricao; // mes_002
  int status = 4;
  QString desc_status;
  QString nome_reserva, telefone_reserva;
  QDate data_reserva;
  QTime hora_reserva;
};

class TRegrasControleMesaReservar {
 public:
  TRegrasControleMesaReservar(QSqlDatabase conexao, int numero_mesa);

  QSqlDatabase Conexao;
  int numero_mesa;  // the caller's current table
  // The company's free or reserved tables that no sale holds, by number.
  std::vector<TMesaReserva> Mesas;
  void Carrega();

  // The field a refused save focuses.
  enum class TCampo { Nenhum, Nome, Telefone, Hora, Data, Mesa };
  // Checks the booking in the dialog's order and writes it (status 19). A
  // table that a sale took meanwhile is refused and written nothing.
  TCampo Salva(const TMesaReserva& reserva);
  // Clears the booking (status 4) after the question; false when declined.
  bool Limpa(int id_mesa);
};

class TfrmControleMesaReservar : public QDialog {
  Q_OBJECT

 public:
  TfrmControleMesaReservar(QWidget* Sender, QSqlDatabase conexao, int numero_mesa);
  ~TfrmControleMesaReservar() override;

  TRegrasControleMesaReservar Regras;
  bool editando = false;

  QComboBox* cbMesa;
  QLabel* lbStatus;
  QLineEdit* edNomeReserva;
  QLineEdit* edData;
  QPushButton* btHoje;
  QLineEdit* edHorario;
  QLineEdit* edTelefone;
  QPushButton* btSalvar;
  QPushButton* btLimpar;
  QPushButton* btCancelar;

  void cbMesaChange();
  void CampoAlterado();
  void btSalvarClick();
  void btLimparClick();
  void btCancelarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void MostraMesa();
  void AtualizaBotoes();
  bool mostrando_ = false;
};

// The reservation dialog as the map and the launch window open it.
void AbreControleMesaReservar(QWidget* owner, QSqlDatabase conexao, int numero_mesa);
