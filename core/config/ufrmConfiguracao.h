#pragma once
// The settings window of a station: every setting control is built from the key
// catalogue (uChavesConfiguracao.h) on its page and bound to its key; the
// company row and the keys written by name have controls of their own. The rules
// (loading, checks, writing) are TConfiguracaoRegras'; the window moves values
// between its controls and the rules and runs the device tests.

#include <QHash>
#include <functional>
#include <memory>

#include "uConfiguracaoRegras.h"
#include "uPadrao.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class TIdentificadorChamada;
class QCheckBox;
class QFrame;
class TServicosMenu;
class TVURuNFe;
class TTesteTefConfiguracao;
class TTesteECFConfiguracao;
class QDateEdit;
class QSpinBox;
class TVURuPosPrinter;

class TfrmConfiguracao;

// The SAT device buttons talk to the device through the fiscal layer, which is
// built over core: the program sets this at start and each new window hands
// itself over to have the buttons wired. Without it the buttons stay disabled.
using TLigaBotoesSAT = std::function<void(TfrmConfiguracao&)>;
void DefineBotoesSATConfiguracao(TLigaBotoesSAT liga);

class TfrmConfiguracao : public TfrmPadrao {
  Q_OBJECT

 public:
  // tab_visivel -1 shows every page, a page index that page alone. No password
  // is asked: Cria asks it.
  TfrmConfiguracao(QWidget* owner, int tab_visivel = -1);
  ~TfrmConfiguracao() override;
  // The window after a user holding "b_acesso_configuracao" confirmed his
  // password; nothing when refused.
  static std::unique_ptr<TfrmConfiguracao> Cria(TServicosMenu& servicos, QWidget* owner, int tab_visivel = -1);

  QTabWidget* pgConfiguracao;
  QWidget* Paginas[kPaginasConfiguracao];
  QPushButton* btConfirmar;
  QPushButton* btCancelar;
  QPushButton* btImportarIBPT;
  QProgressBar* pbIBPT;
  QLabel* lbIBPT;
  QPushButton* btVinculacaoMesaAmbiente;
  QPushButton* btTestarGaveta;
  QPushButton* btBalancaLerPeso;
  QPlainTextEdit* mmBalanca;
  QPushButton* btTesteIdChamada;
  QPlainTextEdit* mmIdChamada;
  // What CKUTILIZASAT, CKUTILIZANFE and CKUTILIZAECF show on their pages.
  QGroupBox* gbSAT = nullptr;
  QGroupBox* gbNFe = nullptr;
  QGroupBox* gbECF = nullptr;
  // The sub-page sets of "NFE / NFCe" and "ECF" (tab order of SubPaginasConfiguracao).
  QTabWidget* pcNFe = nullptr;
  QTabWidget* pcECF = nullptr;
  // The company page's look-ups and the CFOP look-up of "Dados NFe".
  QPushButton* btBuscaCep = nullptr;
  QPushButton* btBuscaCidade = nullptr;
  QPushButton* btBuscaCFOP = nullptr;
  // The logo of the fiscal documents ("Dados NFe"); its path is EDLOGOTIPO.
  QPushButton* btLogoTipo = nullptr;
  QLabel* imLogoTipo = nullptr;
  // The emission kind of the NF-e component, shown and never edited.
  QComboBox* cbNFCeFormaEmissao = nullptr;
  QPushButton* btCaminhoPgDump = nullptr;
  // Sub-page "Certificado": the picker beside the serial edit, the certificate's
  // data, the signing test.
  QPushButton* btSelecionarCertificado = nullptr;
  QPushButton* btCNPJ = nullptr;
  QPushButton* btDataValidade = nullptr;
  QPushButton* btNumSerie = nullptr;
  QPushButton* btSubjectName = nullptr;
  QPushButton* btSha256 = nullptr;
  // The file picker beside "Caminho" and the test of the file with its password.
  QPushButton* btCaminhoCertificado = nullptr;
  QPushButton* btTestarCertificado = nullptr;
  // The certificate file chosen by the picker, "" when cancelled. The program
  // asks with a file dialog; tests replace it.
  std::function<QString()> EscolheCertificado;
  // The window's own NF-e component: the certificate buttons and the library
  // lists work on it, never on the sale screens' one.
  std::unique_ptr<TVURuNFe> VURuNFe1;
  // Test print and ESC/POS profile of each production place (page "Impressão").
  QPushButton* btTestarImpressoraBalcao;
  QPushButton* btTestarImpressoraCozinha;
  QPushButton* btTestarImpressoraBar;
  QPushButton* btTestarImpressoraCaixa;
  QPushButton* btTestarImpressoraDelivery;
  QPushButton* btTestarImpressoraCozinha2;  // Salão
  QPushButton* btTestarImpressoraBar2;      // Ambiente
  QPushButton* btTestarImpressoraTermica;
  QPushButton* btConfigBalcao;
  QPushButton* btConfigCozinha;
  QPushButton* btConfigBAR;
  QPushButton* btConfigCaixa;
  QPushButton* btConfigDelivery;
  QPushButton* btConfigCozinha2;
  QPushButton* btConfigBar2;
  QPushButton* btConfigTermica;

  // Group "Controles Aparelho SAT" of the page "SAT / MFE".
  QGroupBox* gbControlesSAT = nullptr;
  QPushButton* btAtivarSAT = nullptr;
  QPushButton* btConsultarSAT = nullptr;
  QPushButton* btStatusOperacional = nullptr;
  QPushButton* btTesteFimAFim = nullptr;
  QPushButton* btAtualizarSWBasico = nullptr;
  QPushButton* btExtrairLog = nullptr;
  // The kind "Sistema utilizado" shows now, saved or not: 0 SAT, 1 MF-e.
  int SistemaSATMostrado() const;

  // The payment-client tests (page "TEF", group "Testes"): a status row (shape
  // and check box) per back end of kStatusTefConfiguracao, the buttons and the
  // test memo, and the operator's and customer's message panels.
  QGroupBox* gbTestesTEF = nullptr;
  QFrame* shTEF[6] = {};
  QCheckBox* ckTEF[6] = {};
  QPushButton* bInicializar = nullptr;
  QPushButton* bAtivarGP = nullptr;
  QPushButton* bADM = nullptr;
  QPlainTextEdit* mTEF = nullptr;
  QFrame* pMensagemTEF = nullptr;
  QFrame* pMensagemOperador = nullptr;
  QLabel* lMensagemOperador = nullptr;
  QFrame* pMensagemCliente = nullptr;
  QLabel* lMensagemCliente = nullptr;
  TTesteTefConfiguracao& TesteTef() { return *testeTef_; }
  void cbxGPChange();
  void bInicializarClick();
  void bAtivarGPClick();
  void bADMClick();
  void AtualizaStatusTEF();

  // The fiscal-printer tests (page "ECF"): the toggle, the response memo, the
  // last command and the state on "ECF"; the reduction Z data and the reduction
  // on "Redução Z"; the readings and files of the fiscal menu on "Menu Fiscal".
  QPushButton* btAtivarECF = nullptr;
  QPlainTextEdit* mmRespostaECF = nullptr;
  QLabel* lbComandoECF = nullptr;
  QLabel* lbEstadoECF = nullptr;
  QLabel* lbLinhaSerialECF = nullptr;
  QPushButton* btLerDadosRZ = nullptr;
  QPushButton* btLerDadosUltimaRZ = nullptr;
  QPushButton* btEfetuarReducaoZ = nullptr;
  QPlainTextEdit* mmDadosRZ = nullptr;
  QPushButton* btLX = nullptr;
  QPushButton* btLMFC = nullptr;
  QPushButton* btLMFS = nullptr;
  QPushButton* btArqMF = nullptr;
  QCheckBox* ckGerarArquivoECF = nullptr;
  QCheckBox* ckCotepeECF = nullptr;
  // The range: dates, or Z-reduction counters (CRZ), which the readings take.
  QTabWidget* pcIntervaloECF = nullptr;
  QDateEdit* edtDtInicialECF = nullptr;
  QDateEdit* edtDtFinalECF = nullptr;
  QSpinBox* edtCRZInicialECF = nullptr;
  QSpinBox* edtCRZFinalECF = nullptr;
  TTesteECFConfiguracao& TesteECF() { return *testeECF_; }
  // The save dialog of the fiscal-menu files: the chosen file, "" when
  // cancelled. The program asks with a file dialog; tests replace it.
  std::function<QString(const QString& extensao, const QString& filtro)> EscolheArquivoECF;
  void btAtivarECFClick();
  void AtivaECF();
  void DesativaECF();
  // Lets the page's test printer go (its port), when it is on.
  void LiberaTesteECF();
  void MostraRespostaECF();
  void btLerDadosRZClick(bool ultima);
  void btEfetuarReducaoZClick();
  void btLXClick();
  void btLMFCClick();
  void btLMFSClick();
  void btArqMFClick();

  // The main window's services (its receipt printer); taken from the main window
  // when there is one. Without them the drawer test uses a printer of its own.
  TServicosMenu* Servicos = nullptr;

  TConfiguracaoRegras Regras;

  // The control bound to a key (upper case) or company column; nullptr none.
  QWidget* Controle(const QString& chave) const { return controles_.value(chave, nullptr); }

  void FormShow();
  void RecuperaValoresXML();
  void SalvaValoresXML();
  void btConfirmarClick();
  void btCancelarClick();
  void btImportarIBPTClick();
  // Imports the table file `arquivo` (the file dialog's choice).
  void ImportaIBPT(const QString& arquivo);
  void btTesteIdChamadaClick();
  void ComPort1RxChar();
  void btBalancaLerPesoClick();
  void btTestarGavetaClick();
  // The scale's answer as the test shows it.
  void VURuBAL1LePeso(double peso, const QString& resposta, double ultimaLeitura);
  void AplicaRegrasHabilitacao();
  // Prints the test page of the place `local` (a place key such as "COZINHA") on
  // `impressora`, as the place's printing mode shown on the page says.
  void testaImpressora(const QString& impressora, const QString& local);
  // Opens the ESC/POS printer profile dialog of the place `local`.
  void AbreConfigImpressora(const QString& local);
  // The printer the drawer test drives: the main window's receipt printer, else
  // the window's own, made from the station's cash-register printer profile.
  TVURuPosPrinter& ImpressoraGaveta();

  // Company page look-ups through the search dialog; they change the row only
  // while it is open. The CFOP search is always available.
  void acBuscaCepExecute();
  void acBuscaCidadeExecute();
  void acBuscaCFOPExecute();
  // The changes of the postal code and of the city, as the look-ups make them.
  void AlteraCepEmpresa(const QString& cep);
  void AlteraCidadeEmpresa(const QString& cidade);
  // The logo button: the picture dialog, then CarregaLogoTipo with the choice
  // (a cancelled dialog changes nothing).
  void btLogoTipoClick();
  // Shows the picture `arquivo` and keeps its path in EDLOGOTIPO; a file that
  // does not exist or is no picture clears both.
  void CarregaLogoTipo(const QString& arquivo);
  // Shows the picture `arquivo`; false (and no picture) when it cannot be read.
  bool MostraLogoTipo(const QString& arquivo);

  // The picker over the store the component is configured for; on "Confirma"
  // the serial picked goes into the serial edit.
  void btSelecionarCertificadoClick();
  // The certificate of the serial shown: its CNPJ, expiry, serial, subject and
  // holder. Nothing without a serial.
  void btCNPJClick();
  void btDataValidadeClick();
  void btNumSerieClick();
  void btSubjectNameClick();
  // The SHA-256 of the text to sign, signed with the component's certificate
  // when "Assinar" is checked, in Base64.
  void btSha256Click();
  void btCaminhoCertificadoClick();
  // OpenSSL with a file in "Caminho": the certificate buttons read that file.
  bool CertificadoPorArquivo();
  void btTestarCertificadoClick();
  // The SSL library chosen becomes the component's, which sets the other three.
  void cbSSLLibChange();
  // The four library lists show the component's libraries; "SSLType" is for the
  // HTTP libraries that take it.
  void MostraBibliotecasSSL();
  void HabilitaBotoesCertificado();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* CriaControle(const TChaveConfiguracao& c);
  void CriaPaginaChaves(int pagina);
  // The box of the window's own controls of a page or sub-page, then the grid of
  // the setting controls bound there (`chave_grupo`, the page's switch, apart).
  void MontaGradeChaves(QVBoxLayout* layout, TPaginaChave local, const char* chave_grupo);
  QGridLayout* Extras(TPaginaChave local) const;
  void CriaControlesEmpresa();
  void CriaControlesNFe();
  void CriaControlesCertificado();
  void LigaControlesCertificado();
  // The component takes the libraries and the password the window loaded;
  // "SSLType" follows its HTTP library.
  void ConfiguraNFeCertificado();
  // The serial shown, trimmed, now the component's; empty when none is shown.
  std::string SerieCertificado();
  void LigaRegrasEmpresa();
  void CriaControlesExplicitos();
  void LeControle(const QString& chave, QWidget* w, bool empresa);
  void EscreveControle(const QString& chave, QWidget* w, bool empresa);
  void CriaBotoesImpressao();
  void CriaBotoesSAT();
  void LigaBotoesSAT();
  void CriaTestesTEF();
  void CriaTestesECF();
  // The serial line the printer will get, shown as the model and the serial keys change.
  void LigaLinhaSerialECF();
  // The page's buttons but the toggle: an active printer, then the action, its
  // failure told in a box and in the memo.
  void AcaoECF(const std::function<void()>& acao);
  void MostraMensagensTEF();
  int ModoImpressao(const QString& local) const;
  // A control with its caption beside it; `botao`, when given, after the control.
  static QWidget* Rotulado(const QString& caption, QWidget* controle, QWidget* botao = nullptr);
  // Puts `celula` in the next free cell of the two-column `grade`; a wide one on a
  // row of its own.
  static void AcrescentaCelula(QGridLayout* grade, QWidget* celula, bool larga = false);

  QHash<QString, QWidget*> controles_;
  QHash<QString, bool> empresa_;  // key -> bound to the company row
  QHash<int, QWidget*> extras_;   // page or sub-page -> box of its own controls
  std::unique_ptr<TIdentificadorChamada> idChamada_;
  std::unique_ptr<TVURuPosPrinter> impressoraGaveta_;
  std::unique_ptr<TTesteTefConfiguracao> testeTef_;
  // Freed where the printer component is known (ufrmConfiguracaoECF.cpp).
  struct TApagaTesteECF {
    void operator()(TTesteECFConfiguracao* t) const;
  };
  std::unique_ptr<TTesteECFConfiguracao, TApagaTesteECF> testeECF_;
  QTimer* tmIdChamada_;
  bool mostrada_ = false;
};
