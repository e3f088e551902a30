#pragma once
// The item transfer: chosen lines of an open table (or tab) sale move to another
// open sale of the same kind, with their prices, discounts, print flags, waiter,
// place and extras; the lines of one composition always move together. A transfer
// that would leave the source worth less than the advance payments it received is
// refused.
//
// The move is one transaction under the locks of both sales: it is refused when
// either sale stopped being open in the meantime, and a failure halfway leaves
// both sales as they were. Both totals are recomputed inside it.
//
// TRegrasTransferenciaItem holds the rules without widgets; TfrmTransferenciaitem
// is the dialog.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

struct TLinhaTransferencia {
  bool selecionado = false;
  int ite_001 = 0;
  int mat_001 = 0;
  QString descricao;  // mat_003
  double ite_002 = 0, ite_003 = 0, ite_005 = 0;
  int item_fracionado = 0;
};

struct TDestinoTransferencia {
  QString texto;
  int id_venda = 0;
};

class TRegrasTransferenciaItem {
 public:
  TRegrasTransferenciaItem(QSqlDatabase conexao, int id_venda);

  QSqlDatabase Conexao;
  int id_venda_origem = 0;
  int id_venda_destino = 0;
  QString tipo_venda;   // the source's ven_024
  QString nome_origem;  // mes_002, or "COMANDA " and the tab number
  std::vector<TLinhaTransferencia> Linhas;
  std::vector<TDestinoTransferencia> Destinos;
  int destino = -1;  // index into Destinos

  bool Mesa() const { return tipo_venda == QLatin1String("M"); }
  void CarregaLinhas();
  void CarregaDestinos();

  // How a transfer ended, before any message.
  enum class TResultado { Transferido, DestinoFechado, OrigemFechada, Antecipado };
  // The transfer of the ticked lines into `id_destino` (compositions completed),
  // in its own transaction. `antecipado` receives the source's advance payments.
  TResultado Transfere(int id_destino, double& antecipado);

  // "Confirmar": the checks, the question and the transfer; true when the dialog
  // closes confirmed (id_venda_destino set).
  bool Confirmar();
};

class TfrmTransferenciaitem : public QDialog {
  Q_OBJECT

 public:
  TfrmTransferenciaitem(QWidget* sender, QSqlDatabase conexao, int id_venda);

  TRegrasTransferenciaItem Regras;
  int Tag = 0;
  int id_venda_origem = 0;
  int id_venda_destino = 0;

  QTableWidget* grItens;
  QGroupBox* gbDestino;
  QLabel* lbDestino;
  QComboBox* cbDestino;
  QPushButton* btConfirmar;
  QPushButton* btCancelar;

  void btConfirmarClick();
  void btCancelarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void MostraItens();
  void MostraDestinos();
  bool mostrando_ = false;
};
