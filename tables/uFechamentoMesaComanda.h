#pragma once
// The step before every pre-bill and closing of a table or tab: the open sale of
// a number is found, the people and couvert counts are confirmed and the service
// fee charged or not; the dialog gives the sale's id back to its caller.
//
// TRegrasFechamentoMesaComanda holds the rules without widgets; the dialog
// TfrmFechamentoMesaComanda forwards to it. ExecutaPreFechamento is the pre-bill
// of the map and the launch window: dialog, printout, status 21.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TServicosMenu;

struct TVendaFechamentoMesa {
  int ven_001 = 0;
  int id_mesa = 0;
  int nro_mesa = 0;
  QString descricao_mesa;
  double valor_venda = 0;
  int nro_pessoas = 0;
  int nro_couvert_m = 0;
  int nro_couvert_f = 0;
  QString cpf_cliente;
  bool tx_servico = true;
};

class TRegrasFechamentoMesaComanda {
 public:
  // `tipo_venda` 'M' searches tables, anything else tabs.
  TRegrasFechamentoMesaComanda(QSqlDatabase conexao, int id_empresa, const QString& tipo_venda);

  QSqlDatabase Conexao;
  int id_empresa = 0;
  bool mesa = true;
  std::optional<TVendaFechamentoMesa> Venda;  // the sale found, with the edits made
  int venda_retorno = 0;

  // The open or pre-billed sale of the number: false, after "Mesa/Venda não
  // encontrada!", when there is none (and then no sale is held).
  bool BuscaNumero(int numero);
  // Writes the people and couvert counts of the sale held (a count of people of 0
  // or less is written as 1).
  void Salva();
  // "Confirma": stores the fee choice, and when the sale has lines priced above
  // 0.01 saves the counts and gives the sale's id; otherwise 0 after the message.
  int Confirma(bool nao_cobrar_tx);
  // A couvert count typed: the refusal of a negative one, empty otherwise.
  static QString RecusaCouvert(int quantidade);
};

class TfrmFechamentoMesaComanda : public QDialog {
  Q_OBJECT

 public:
  TfrmFechamentoMesaComanda(QWidget* Sender, TServicosMenu& servicos, const QString& tipo_venda, int nro_mesa);
  ~TfrmFechamentoMesaComanda() override;

  TRegrasFechamentoMesaComanda Regras;
  int venda_retorno = 0;

  QLabel* lbTitulo;
  QRadioButton* rbMesa;
  QRadioButton* rbComanda;
  QLineEdit* edNumero;
  QSpinBox* edPessoas;
  QGroupBox* gbCouvert;
  QLineEdit* edCouvertM;
  QLineEdit* edCouvertF;
  QCheckBox* ckNaoCobrarTx;
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  void edNumeroExit();
  void edNumeroEnter();
  bool edCouvertExit(QLineEdit* campo);
  void btConfirmaClick();
  void btCancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void MostraVenda();
  void LeCampos();
  bool criando_ = true;
  QString numero_buscado_;
};

// The pre-bill of the table or tab number: a supervisor password when the type's
// setting asks for one ("CKEXIGIRSENHAPREFECHAMENTOMESA" /
// "CKEXIGIRSENHAPREFECHAMENTOCOMANDA"), the pre-bill dialog, the printout, and
// the sale pre-billed (status 21). True when the dialog gave a sale.
bool ExecutaPreFechamento(QWidget* owner, TServicosMenu& servicos, const QString& tipo_venda, int numero);
