#pragma once
// Opening and closing of the station's cash register.
//
// TRegrasCaixaAberturaFechamento holds what the window decides and writes, free of
// widgets: the refusals of an opening or a closing, the opening (the register row
// and its item 1 in one transaction, under the company's register lock, with the
// open-register check repeated inside the INSERT), the blind closing, the sales
// whose NFC-e still waits in contingency and the text printout.
// TfrmCaixaAberturaFechamento is the window over it.

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <functional>
#include <QString>
#include <QVariantMap>
#include <array>
#include <memory>

#include "uContingenciaFiscal.h"
#include "uDadosImpressaoCaixa.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TServicosMenu;

class TRegrasCaixaAberturaFechamento {
 public:
  TRegrasCaixaAberturaFechamento(QSqlDatabase conexao, TServicosMenu& servicos);

  // The shift for an hour: 6-11 morning (0), 12-18 afternoon (1), 19-5 night (2).
  static int PeriodoDaHora(int hora);

  // Refusal texts of the construction (after the session's register was
  // reloaded); empty when the mode may go on.
  QString RecusaAbertura(int id_usuario) const;
  QString RecusaFechamento(int id_usuario) const;

  // Opens a register for the company of the session on `terminal`; its id, or 0
  // when a register that the company's rule forbids a second of is open by now.
  int AbreCaixa(double valor, int periodo, int id_usuario, const QString& observacao, const QString& terminal) const;
  // Closes the register with the counted values; false when it is no longer open
  // (another station closed it), and nothing is written then. Also false, with
  // `recusa` set, while a sale closing whose items are in it is claimed
  // (RecusaEncerramentosPendentes), read under the register's lock.
  bool FechaCaixa(int id_caixa, const TValoresInformados& valores, int periodo, int id_usuario,
                  const QString& observacao = {}, QString* recusa = nullptr) const;
  // The refusal of a closing of the register while closings of sales paid into
  // it are claimed (their fiscal document being issued, or its fate not yet
  // known): each sale with the station that claimed it. Empty when none is.
  QString RecusaEncerramentosPendentes(int id_caixa) const;

  // The register's sales whose NFC-e was issued in contingency and not yet sent.
  QList<TVendaContingencia> VendasContingencia(int id_caixa) const;

  // The opener's and the closer's names of a register.
  void NomesUsuarios(int id_caixa, QString& abertura, QString& fechamento) const;

  // The printout for the receipt printer (42 columns, tag language).
  static QString TextoImpressao(const TDadosImpressaoCaixa& d);

  QSqlDatabase Conexao() const { return db_; }

 private:
  QSqlDatabase db_;
  TServicosMenu& servicos_;
};

// What runs once a register has been opened at this station: the sales
// subsystem settles there the closings a station that died left claimed (the
// cash floor cannot call into sales). Set at start; nothing runs without it.
void DefineAoAbrirCaixa(std::function<void(QSqlDatabase)> gancho);

// The payment-form totals of a register (only sale receipts, sales that ended
// cancelled left out), as the closing printout and the cash reports show them.
QList<TTotalFormaPagamento> TotaisFormaPagamento(QSqlDatabase conexao, int id_caixa, int id_empresa);

class TfrmCaixaAberturaFechamento : public QDialog {
  Q_OBJECT

 public:
  // The window for mode "A" (opening; case ignored) or any other (closing), or
  // nullptr when a check refused (its message was shown).
  static std::unique_ptr<TfrmCaixaAberturaFechamento> Cria(TServicosMenu& servicos, QWidget* owner,
                                                           const QString& tipomovimento);

  QString tmovimento;
  QString sCamImpCaixa;
  QString sEmailFechamentoCaixa;
  QString nome_usuario_caixa;
  bool bFechamentoCaixaEmail = false;
  int id_usuario_caixa = 0;
  int Tag = 0;

  QLabel* lbTipoMovimentoCaixa;
  QLineEdit* edData;
  QLineEdit* edUsuario;
  QDoubleSpinBox* edValorDinheiro;
  QDoubleSpinBox* edValorCartao;
  QDoubleSpinBox* edValorCheque;
  QDoubleSpinBox* edValorOutros;
  QComboBox* cbPeriodo;
  QLineEdit* edObservacao;
  std::array<QPushButton*, 10> btNumKey;  // btNumKey_0 ... btNumKey_9
  QPushButton* btNumKey_Virg;
  QPushButton* btNumKey_Del;
  QPushButton* btNumKey_Enter;
  QPushButton* btNumKey_Limpar;
  QPushButton* btConfirma;
  QPushButton* btCancela;
  QPushButton* btAbrirGaveta;
  QPushButton* btSaidaMovimento;
  QPushButton* btEntradaMovimento;

  void CarregaParametrosConfig();
  void CarregaValoresMovimento(bool carrega_dinheiro);
  void btConfirmaClick();
  void btCancelaClick();
  void btAbrirGavetaClick();
  void btEntradaMovimentoClick();
  void btSaidaMovimentoClick();

  // The PDF of the closing e-mail ("<program>/tmp/Caixa<dd-mm-yyyy>(cod-<id>).pdf").
  static QString ArquivoPDFFechamento(const QDate& abertura, int id_caixa);

 private:
  TfrmCaixaAberturaFechamento(TServicosMenu& servicos, QWidget* owner);
  bool Prepara(const QString& tipomovimento);
  void Imprime(int id_caixa, const QString& titulo);
  void EnviaEmailFechamento(int id_caixa);
  void Tecla(int tecla, const QString& texto);

  TServicosMenu& servicos_;
  TRegrasCaixaAberturaFechamento regras_;
};
