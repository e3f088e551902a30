#pragma once
// The operator's fiscal menu for the station's fiscal printer: the X reading,
// the Z reduction, the complete and simplified fiscal-memory readings by dates
// or by Z-reduction counters, and the TEF manager's administrative functions.
// The window has a printer component and a TEF component of its own (not the
// emitter's); the printer is active only while a button works and while the
// TEF component asks for it, so a drawer or a sale screen can use the port in
// between.

#include <QString>
#include <functional>
#include <memory>

#include "VURuECF.h"
#include "uEmissorECF.h"
#include "uFrmModelo.h"
#include "uGerenciaTefRegras.h"
#include "uTEF.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;

class TfrmPDVMenuFiscalECF : public TfrmModelo {
  Q_OBJECT

 public:
  explicit TfrmPDVMenuFiscalECF(QWidget* owner = nullptr);
  ~TfrmPDVMenuFiscalECF() override;

  QLabel* lbTitulo;
  QPushButton* btLeituraX;
  QPushButton* btLeituraMF;
  QPushButton* btReducaoZ;
  QPushButton* btLeituraMFS;
  QPushButton* btTransacoesADMTEF;
  QGroupBox* AdvGroupBox1;
  QRadioButton* rbIntervaloData;
  QDateEdit* edtDtInicial;
  QDateEdit* edtDtFinal;
  // The readings take these as Z-reduction counters (CRZ), and the window says so.
  QRadioButton* rbIntervaloCOO;
  QSpinBox* edtCOOInicial;
  QSpinBox* edtCOOFinal;
  QPushButton* btCancelar;

  std::unique_ptr<TVURuECF> VURuECF1;
  // The station's TEF component, configured from the settings as the emitter's
  // is (tests point it at the fake manager through DefinePreparaTEF).
  std::unique_ptr<TTEF> VURuTEFD1;
  TVURuTEFDTipo tipo_tef = gpTefDial;  // the manager of the administrative functions
  // The pause after a copy's box; tests count it instead of waiting.
  TRelogioDestaque Relogio = TRelogioDestaque::Padrao();

  void FormCreate();
  void btLeituraXClick();
  void btReducaoZClick();
  void btLeituraMFClick();
  void btLeituraMFSClick();
  void btTransacoesADMTEFClick();

  // The TEF component's printer and message events.
  void VURuTEFD1ComandaECF(TVURuTEFDOperacaoECF Operacao, TVURuTEFDResp* Resp, int& RetornoECF);
  void VURuTEFD1ComandaECFSubtotaliza(double DescAcre, int& RetornoECF);
  void VURuTEFD1ComandaECFAbreVinculado(const std::string& COO, const std::string& IndiceECF, double Valor,
                                        int& RetornoECF);
  void VURuTEFD1ComandaECFImprimeVia(TVURuTEFDTipoRelatorio TipoRelatorio, int Via,
                                     const TStringList& ImagemComprovante, int& RetornoECF);
  void VURuTEFD1InfoECF(TVURuTEFDInfoECF Operacao, std::string& RetornoECF);
  void VURuTEFD1ExibeMsg(TVURuTEFDOperacaoMensagem Operacao, const std::string& Mensagem,
                         TModalResult& AModalResult);

 private:
  // A printer button: activated, the action, a failure told in a box; the
  // printer deactivated whatever happened.
  void ExecutaNaImpressora(const std::function<void()>& acao);
  void LeituraMemoriaFiscal(bool Simplificada);
  void ProcessaMensagens();
};

// The window while it is shown; nothing otherwise.
extern TfrmPDVMenuFiscalECF* frmPDVMenuFiscalECF;

// Sees each window before its printer is configured (tests attach the emulated
// printer here, or put a printer of their own in VURuECF1); returns the previous.
using TPreparaMenuFiscalECF = std::function<void(TfrmPDVMenuFiscalECF&)>;
TPreparaMenuFiscalECF DefinePreparaMenuFiscalECF(TPreparaMenuFiscalECF prepara);

// AbreMenuFiscalECF (uEmissorECF.h) creates the window, shows it modally and
// frees it: the PDV and the table utilities open it so.
