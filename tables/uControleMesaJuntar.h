#pragma once
// Joining tables and tabs: other open sales of the same kind merge into one main
// sale. Their active lines (with extras) are copied into the main sale under new
// line numbers and compositions, their advance payments and the payments' cash
// items are re-pointed to it, and the joined sales are deleted with all their
// lines.
//
// The join is one transaction under the locks of every sale it touches: a main
// sale or a chosen sale that another station closed in the meantime is refused,
// and a failure halfway leaves every sale as it was. The main sale's total is
// recomputed inside it.
//
// TRegrasJuntar holds the rules without widgets; TfrmControleMesaJuntar is the
// dialog.
#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

struct TVendaJuntar {
  bool selecionado = false;
  int id_venda = 0;
  QString nro_nome_mesa;
  int cod_venda = -1;
  QDateTime data_abertura;
  double valor = 0;
};

class TRegrasJuntar {
 public:
  // With no sale to join: "Não existem mesas (comandas) em aberto para juntar à "
  // and the name, then the silent abort.
  TRegrasJuntar(QSqlDatabase conexao, int id_venda, const QString& tipo_venda, const QString& descricao_mesa_comanda,
                double valor);

  QSqlDatabase Conexao;
  int id_venda = 0;
  QString tipo_venda;
  QString descricao_mesa_comanda;
  double valor = 0;
  std::vector<TVendaJuntar> Vendas;

  bool Mesa() const { return tipo_venda == QLatin1String("M"); }
  // Re-reads the candidates; ticks stay on the sales still listed.
  void CarregaVendas();

  enum class TResultado { Juntado, PrincipalFechada, VendaFechada };
  // Joins the sales `ids` (in this order) into the main sale, in one transaction.
  TResultado Junta(const std::vector<int>& ids);
  // "Confirma": the checks, the question and the join; true when the dialog
  // closes confirmed.
  bool Confirma();

 private:
  QString SemCandidatos() const;
};

class TfrmControleMesaJuntar : public QDialog {
  Q_OBJECT

 public:
  TfrmControleMesaJuntar(QWidget* Sender, QSqlDatabase conexao, int id_venda, const QString& tipo_venda,
                         const QString& descricao_mesa_comanda, double valor);

  TRegrasJuntar Regras;
  int Tag = 0;

  QGroupBox* gbPrincipal;
  QLabel* lbMesa;
  QLabel* lbNomePrincipal;
  QLabel* lbValorPrincipal;
  QGroupBox* gbJuntar;
  QTableWidget* grVendas;
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  void btConfirmaClick();
  void btCancelarClick();

 private:
  void MostraVendas();
  bool mostrando_ = false;
};
