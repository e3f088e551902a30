#pragma once
// "Utilitários": the cash and device chores a waiter station reaches from the
// table map, each a large button; and "Testar Balança", the checkout scale's
// test window. TRegrasTesteBalanca holds the test's rules without widgets.
//
// The panel owns a SAT component of its own for the device query, set up from
// the SAT settings loaded at start and always on the manufacturer's library. The
// two fiscal-receipt buttons open the fiscal sales console, the non-fiscal
// receipt's cancel and reprint the reprint, cancellation and late-issue window
// in its two modes, and the fiscal printer's button its menu.
#include <QString>
#include <memory>

#include "uFrmModelo.h"

class QLabel;
class QPushButton;
class TServicosMenu;
class TVURuBAL;
class TVURuSAT;

class TRegrasTesteBalanca {
 public:
  // The read's timeout: the setting in milliseconds, 2000 when it is 1000 or less.
  static int TimeoutLeitura(int timeout_config);
  // "Mensagem" for the weight read: above 0 "Leitura OK !", otherwise the text of
  // the scale's code (-10, -2, -1, 0); empty for any other code.
  static QString MensagemLeitura(double peso);
  // The raw answer made readable: each printable character followed by a blank,
  // any other as "#" and its code.
  static QString TextoLegivel(const std::string& resposta);
  // The data bits and speed settings must hold numbers: the error text, or empty.
  static QString RecusaConfiguracao(const QString& data_bits, const QString& baud);
};

class TfrmControleMesaUtilitariosBalanca : public TfrmModelo {
  Q_OBJECT

 public:
  // Nothing (after the error box) when the scale settings cannot be used.
  static std::unique_ptr<TfrmControleMesaUtilitariosBalanca> Cria(QWidget* Sender);
  explicit TfrmControleMesaUtilitariosBalanca(QWidget* Sender);
  ~TfrmControleMesaUtilitariosBalanca() override;

  std::unique_ptr<TVURuBAL> Balanca;
  int timeout_config = 0;
  QPushButton* btTestar;
  QPushButton* btSair;
  QLabel* lbPeso;
  QLabel* lbResposta;
  QLabel* lbMensagem;

  void btTestarClick();
};

class TfrmControleMesaUtilitarios : public TfrmModelo {
  Q_OBJECT

 public:
  TfrmControleMesaUtilitarios(QWidget* Sender, TServicosMenu& servicos);
  ~TfrmControleMesaUtilitarios() override;

  TServicosMenu& Servicos;
  std::unique_ptr<TVURuSAT> VURuSAT1;
  QPushButton* btConsultarSat;
  QPushButton* btSangria;
  QPushButton* btSuprimento;
  QPushButton* btCancelarCupomFiscal;
  QPushButton* btReimpressaoCupomFiscal;
  QPushButton* btBalanca;
  QPushButton* btGaveta;
  QPushButton* btImpressoraFiscal;
  QPushButton* btCancelarCupomNaoFiscal;
  QPushButton* btReimpressaoCupomNaoFiscal;
  QPushButton* btSair;

  // Restarts the component and shows the device's answer, whatever its code.
  void btConsultarSatClick();
  void btSangriaClick();
  void btSuprimentoClick();
  void btCancelarCupomFiscalClick();
  void btBalancaClick();
  void btGavetaClick();
  void btCancelarCupomNaoFiscalClick();
  void btReimpressaoCupomNaoFiscalClick();
};
