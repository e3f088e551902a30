#pragma once
// Advance payments ("Pagamento parcial") of an open table or tab: each one a
// venda_pag_antecipado row and an incoming item of the station's open cash
// register, marked as advance, so that the closing takes it as an advance line
// and links that very item; a void marks the row void and books the reverse item.
//
// A payment or a void is one transaction: the sale's row is locked (two stations
// paying the same table never pass its total together, and a sale closed in the
// meantime takes no more), the register must be open at that moment, and the row
// keeps the number of the cash item the insert gave back.
//
// TRegrasPagamentoAntecipado holds the rules without widgets; the list
// (TfrmControleMesaPagamentoAntecipado) and the entry dialog
// (TfrmControleMesaPagamentoAntecipadoNovo) forward to it.
#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TServicosMenu;
struct TPreFechamento;
struct TRelatorio;

struct TPagamentoAntecipado {
  int id_venda_pag_antecipado = 0;
  int id_formapgto = 0;
  QString for_002;
  double valor = 0;
  QDateTime data_hora;
  QString observacao;
  QString responsavel;  // usu_002 of id_usuario
};

struct TFormaPagamentoAntecipado {
  int for_001 = 0;
  QString for_002;
};

struct TResultadoPagamentoAntecipado {
  int id_venda_pag_antecipado = 0;
  int id_caixaitem = 0;
  QString recusa;  // the box to show when nothing was written
};

class TRegrasPagamentoAntecipado {
 public:
  // `id_usuario` is the acting user: the one who authorised the dialog.
  TRegrasPagamentoAntecipado(QSqlDatabase conexao, int id_empresa, int id_venda, int id_usuario);

  QSqlDatabase Conexao;
  int id_empresa = 0, id_venda = 0, id_usuario = 0;

  // The sale's name: the table's description, "COMANDA" and the tab's number,
  // "VENDA" for a sale of any other type.
  QString NomeVenda;
  QString tipo_venda;
  double ValorVenda = 0;       // ven_009
  double TotalAntecipado = 0;  // the active payments
  std::vector<TPagamentoAntecipado> Pagamentos;

  // Re-reads the sale and its active payments (ordered by key).
  void Carrega();
  // The highest amount a new payment may have: the sale's total less the active
  // payments.
  double ValorMaximo() const;
  // The company's active payment forms but store credit and refunds.
  std::vector<TFormaPagamentoAntecipado> FormasPagamento() const;

  // The amount typed: empty is 0, a negative one counts positive.
  static double ValorDigitado(const QString& texto);
  // The entry dialog's checks in its order; empty when the payment may be booked.
  static QString RecusaPagamento(double valor, double valor_maximo, int id_formapgto);

  // Books the payment in register `id_caixa`: the cash item and the row, together.
  // Refuses (nothing written) when the register is not open, the sale is no longer
  // open or the amount passes what is left of the sale's total at that moment.
  TResultadoPagamentoAntecipado Registra(int id_caixa, int id_formapgto, double valor, const QString& observacao);
  // Voids the active payment in register `id_caixa`: the reverse cash item and the
  // row's status and user, together. The refusal, or empty when voided.
  QString Exclui(int id_caixa, int id_venda_pag_antecipado);

 private:
  QString TravaVendaAberta();
  QString CaixaFechado(int id_caixa);
};

// RepPagAntecipado: the receipt of one advance payment on an 80 mm roll, the
// sale's header from the pre-bill (read without couvert), the payment form, the
// amount and the receipt credit text.
TRelatorio RelatorioPagAntecipado(const TPreFechamento& venda, const QString& sFormaPag, double valor,
                                  const QString& sSistema);

class TfrmControleMesaPagamentoAntecipadoNovo : public QDialog {
  Q_OBJECT

 public:
  TfrmControleMesaPagamentoAntecipadoNovo(QWidget* sender, TServicosMenu& servicos, int id_venda, int id_usuario,
                                          double valor_maximo, bool modo_touch);
  ~TfrmControleMesaPagamentoAntecipadoNovo() override;

  TRegrasPagamentoAntecipado Regras;
  double valor_maximo = 0;
  bool modo_touch = false;
  QString sImpressora;  // "CAMIMPCAIXA"
  std::vector<TFormaPagamentoAntecipado> Formas;
  int id_venda_pag_antecipado = 0;  // the payment booked, 0 when none

  QLabel* lbNomeVenda;
  QComboBox* cbFormaPagamento;
  QLineEdit* edValor;
  QLineEdit* edObservacao;
  QPushButton* btSalvar;
  QPushButton* btCancelar;
  QWidget* pnTeclado;  // the touch keypad, touch mode only

  void btSalvarClick();
  void btCancelarClick();
  void edValorExit();
  void TeclaClick(const QString& tecla);
  // The receipt of the payment just booked, on the "CAMIMPCAIXA" queue.
  TRelatorio ReciboPagamento() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TServicosMenu& servicos_;
  double valor_salvo_ = 0;
  QString forma_salva_;
};

class TfrmControleMesaPagamentoAntecipado : public QDialog {
  Q_OBJECT

 public:
  // Asks for a user with b_permite_pag_antecipado_mesa_comanda first: nothing when
  // refused. That user acts for every payment and void of the dialog.
  static std::unique_ptr<TfrmControleMesaPagamentoAntecipado> Cria(QWidget* Sender, TServicosMenu& servicos,
                                                                   int id_venda, bool modo_touch);
  TfrmControleMesaPagamentoAntecipado(QWidget* Sender, TServicosMenu& servicos, int id_venda, bool modo_touch,
                                      int id_usuario);
  ~TfrmControleMesaPagamentoAntecipado() override;

  TRegrasPagamentoAntecipado Regras;
  bool modo_touch = false;

  QLabel* lbNomeVenda;
  QLabel* lbValorVenda;
  QLabel* lbTotalAntecipado;
  QTableWidget* gdPagamentos;
  QPushButton* btNovo;
  QPushButton* btExcluir;
  QPushButton* btSair;

  void btNovoClick();
  void btExcluirClick();
  void Atualiza();

 private:
  TServicosMenu& servicos_;
};

// The dialog as the map and the launch window open it (modal over the owner).
void AbrePagamentoAntecipado(QWidget* owner, TServicosMenu& servicos, int id_venda, bool modo_touch);
