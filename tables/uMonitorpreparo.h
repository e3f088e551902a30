#pragma once
// The production monitor: a full-screen board for the kitchen and the bar with
// one card per sale line in production (production mode) or per line that is
// ready and waiting to be taken to the customer (delivery mode). The cook marks
// a card "Pronto", the runner "Entregue"; the board re-reads itself every ten
// seconds.
//
// TRegrasMonitorPreparo holds the board without widgets (the one query, the two
// marks, the late colours); TfrmMonitorpreparo is the window.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <vector>

class QComboBox;
class QLabel;
class QScrollArea;
class QTimer;
class QWidget;

inline constexpr int kMonitorProducao = 1;
inline constexpr int kMonitorEntrega = 2;

// One card of the board.
struct TCartaoPreparo {
  int id_venda = 0;
  int nro_item = 0;
  QString mesa_delivery;
  QString quantidade;
  QString produto;
  int numero_pedido = 0;
  QString opcionais;
  QString garcom;
  int minutos = 0;         // since the launch
  QString tempo;           // the same as "HH:MM"
  int tempo_producao = 0;  // the product's preparation time, minutes
};

// The card's quantity: a part of a composition as "1/2", "1/3" or "1/4" (empty
// for any other share), else the number with two decimals, three when it has a
// third.
QString QuantidadeCartaoPreparo(double quantidade, bool fracionado);

// How late a card is drawn (production mode): a card is late when its time is
// over the product's preparation time; a late card is green from 15 minutes,
// yellow from 30 and red from 45.
enum class TAtrasoPreparo { Normal, Verde, Amarelo, Vermelho };
TAtrasoPreparo AtrasoPreparo(int minutos, int tempo_producao);

class TRegrasMonitorPreparo {
 public:
  TRegrasMonitorPreparo(QSqlDatabase conexao, int tipo_exibicao);

  QSqlDatabase Conexao;
  int tipo_exibicao;  // kMonitorProducao or kMonitorEntrega
  int indiceLocal = 0;  // production place shown, 0 every place
  std::vector<TCartaoPreparo> Cartoes;

  // Reads the board in one statement.
  void Carrega();
  // "Pronto": out of production, waiting to be delivered.
  void Pronto(int id_venda, int nro_item);
  // "Entregue": delivered (also straight from production).
  void Entregue(int id_venda, int nro_item);
};

class TfrmMonitorpreparo : public QDialog {
  Q_OBJECT

 public:
  TfrmMonitorpreparo(QWidget* sender, QSqlDatabase conexao, int tipo_exibicao);
  ~TfrmMonitorpreparo() override;

  TRegrasMonitorPreparo Regras;

  QLabel* lbTitulo;
  QLabel* lbLegenda;
  QComboBox* cbLocal;
  QScrollArea* sbCartoes;
  QWidget* pnCartoes;
  QLabel* lbSemDados;
  QTimer* tmAtualiza;

  // Re-reads the board and rebuilds the cards; a tick that comes while one
  // runs is dropped.
  void Atualiza();
  void tmAtualizaTimer();
  void cbLocalChange();
  void btProntoClick(int id_venda, int nro_item);
  void btEntregueClick(int id_venda, int nro_item);
  // Closing stops the timer and keeps the chosen place for the next start.
  void done(int r) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void MontaCartoes();
  bool atualizando_ = false;
  int colunas_ = 0;
};

// The main window's "MONITOR DE PREPARO" (1) and "MONITOR DE ENTREGA" (2).
void AbreMonitorPreparo(QWidget* owner, QSqlDatabase conexao, int tipo_exibicao);
