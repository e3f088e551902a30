#pragma once
// The table transfer: the whole sale of a table moves to a free table. The sale
// keeps its number, lines, payments and status; only its table changes, so the
// old table shows free and the new one shows the sale.
//
// The move runs under the sale's lock and the destination table's lock: a
// destination that another station opened, reserved or left waiting for release
// in the meantime is refused, as is a sale that another station closed.
//
// TRegrasMesaTransferir holds the rules without widgets;
// TfrmControleMesaJuntarTransferir is the dialog.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TServicosMenu;

struct TMesaDestino {
  int id_mesa = 0;   // mes_001
  int nro_mesa = 0;  // mes_003
  QString texto;     // number, blank, mes_002
  double valor = 0;
  int status = 4;
  QString desc_status;
};

class TRegrasMesaTransferir {
 public:
  // Refuses ("Acesso negado para o usuário ...!" and the silent abort) when the
  // acting user (0: the logged-in one) lacks b_transferencia_mesa.
  TRegrasMesaTransferir(QSqlDatabase conexao, int id_venda, int nro_mesa, int modo_tela, int id_usuario);

  QSqlDatabase Conexao;
  int id_venda = 0;
  int nro_mesa = 0;
  int gModoTela = 1;
  int id_usuario_acao = 0;
  int id_mesa_destino = 0;
  int nro_mesa_destino = 0;

  // The origin panel.
  int origem_nro_mesa = 0;
  double origem_valor = 0;
  int origem_status = 4;
  QString origem_desc_status;

  std::vector<TMesaDestino> Destinos;
  int destino = -1;  // index into Destinos

  void CarregaOrigem();
  void CarregaDestinos();

  enum class TResultado { Transferida, DestinoOcupado, OrigemFechada };
  // The move of the sale to the table `id_mesa`, in its own transaction.
  TResultado Transfere(int id_mesa);
  // "Salvar": the checks, the question, the move and its messages; true when the
  // dialog closes confirmed.
  bool Salvar();
};

class TfrmControleMesaJuntarTransferir : public QDialog {
  Q_OBJECT

 public:
  TfrmControleMesaJuntarTransferir(QWidget* Sender, TServicosMenu& servicos, int id_venda, int nro_mesa,
                                   int modo_tela, int id_usuario_tranferencia);

  TRegrasMesaTransferir Regras;
  int Tag = 0;
  int id_mesa_destino = 0;

  QGroupBox* gbOrigem;
  QLabel* lbMesaOrigem;
  QLabel* lbValorOrigem;
  QLabel* lbStatusOrigem;
  QGroupBox* gbDestino;
  QComboBox* cbMesaDestino;
  QLabel* lbValorDestino;
  QLabel* lbStatusDestino;
  QPushButton* btSalvar;
  QPushButton* btCancelar;

  // On show: with no table to offer, the message and the dialog closes cancelled.
  void FormShow();
  void cbMesaDestinoChange();
  void btSalvarClick();
  void btCancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void MostraDestinos();
};
