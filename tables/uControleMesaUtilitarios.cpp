/*
 * Runs a panel of large buttons that hand over to cash, receipt and device functions, and a test
 * window that takes one weight from the checkout scale. The panel configures one SAT component
 * when it is built and starts it only when the device is queried. The scale window is meant to be
 * made through Cria, which turns down settings that are not numbers before the constructor
 * converts them. Each test then activates the scale, reads, deactivates it and shows the weight,
 * the raw answer and a message worked out by TRegrasTesteBalanca.
 */
#include "uControleMesaUtilitarios.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "VURuBAL.h"
#include "VURuDevice.h"
#include "VURuSAT.h"
#include "VURuUtilTexto.h"
#include "uCaixaLancaMovimento.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uConsVendaSAT.h"
#include "uEmissorECF.h"
#include "uFormatoBR.h"
#include "uMenuServicos.h"
#include "uReimprimirCancelarCupom.h"
#include "untConstSAT.h"

// ---- rules

int TRegrasTesteBalanca::TimeoutLeitura(int timeout_config) { return timeout_config <= 1000 ? 2000 : timeout_config; }

// Weight and status share one number: above zero it is a weight, otherwise a code. The cast cuts
// toward zero, so -0.4 lands in case 0 and reads as a timeout, while -10.0 matches -10.
QString TRegrasTesteBalanca::MensagemLeitura(double peso) {
  if (peso > 0) return QStringLiteral("Leitura OK !");
  switch (int(peso)) {
    case -10:
      return QStringLiteral("Sobrepeso !");
    case -2:
      return QStringLiteral("Peso Negativo !");
    case -1:
      return QStringLiteral("Peso Instavel ! \nTente Nova Leitura");
    case 0:
      return QStringLiteral("TimeOut !\nColoque o produto sobre a Balança!");
    default:
      return {};
  }
}

// Makes control bytes visible that a label would not show. The loop variable is unsigned so that
// bytes above 127 keep a positive code: the bytes 65, 13 and 200 come out as "A #13#200".
QString TRegrasTesteBalanca::TextoLegivel(const std::string& resposta) {
  QString r;
  for (unsigned char c : resposta) {
    if (c >= 32 && c < 127)
      r += QChar(c) + QLatin1Char(' ');
    else
      r += QStringLiteral("#%1").arg(int(c));
  }
  return r;
}

// Tests only that each text converts to an integer, not its range, and reports the first that
// fails. " 8 " passes after trimming, while "8x" is refused and quoted in the message.
QString TRegrasTesteBalanca::RecusaConfiguracao(const QString& data_bits, const QString& baud) {
  for (const QString& t : {data_bits, baud}) {
    bool ok = false;
    t.trimmed().toInt(&ok);
    if (!ok) return QStringLiteral("'%1' não é um valor inteiro válido").arg(t);
  }
  return {};
}

// ---- scale test window

std::unique_ptr<TfrmControleMesaUtilitariosBalanca> TfrmControleMesaUtilitariosBalanca::Cria(QWidget* Sender) {
  // The test sits here because a constructor cannot decline to produce a window; the caller gets a
  // null pointer and has to check it before showing anything.
  const QString erro = TRegrasTesteBalanca::RecusaConfiguracao(
      LerConfigTexto(QStringLiteral("CBBALANCADATABITS"), QString()),
      LerConfigTexto(QStringLiteral("CBBALANCABAUD"), QString()));
  if (!erro.isEmpty()) {
    MostraErro(erro);
    return nullptr;
  }
  return std::make_unique<TfrmControleMesaUtilitariosBalanca>(Sender);
}

// Counts on Cria having tested the data bits and the speed: the toInt calls below take no ok flag,
// so a text that is not a number would quietly become 0.
TfrmControleMesaUtilitariosBalanca::TfrmControleMesaUtilitariosBalanca(QWidget* Sender) : TfrmModelo(Sender) {
  setObjectName(QStringLiteral("frmControleMesaUtilitariosBalanca"));
  setWindowTitle(QStringLiteral("Testar Balança"));
  Balanca = std::make_unique<TVURuBAL>();
  // The saved integers are cast straight to the component's enums, here and below, so renumbering
  // those enums would change the meaning of settings already stored.
  Balanca->SetModelo(TVURuBALModelo(LerConfigInteiro(QStringLiteral("CBBALANCAMODELO"), 0)));
  TVURuDevice* d = Balanca->GetDevice();
  d->SetHandShake(TVURuHandShake(LerConfigInteiro(QStringLiteral("CBBALANCAHANDSHAKING"), 0)));
  d->SetParity(TVURuSerialParity(LerConfigInteiro(QStringLiteral("CBBALANCAPARITY"), 0)));
  d->SetStop(TVURuSerialStop(LerConfigInteiro(QStringLiteral("CBBALANCASTOPBITS"), 0)));
  d->SetData(LerConfigTexto(QStringLiteral("CBBALANCADATABITS"), QString()).trimmed().toInt());
  d->SetBaud(LerConfigTexto(QStringLiteral("CBBALANCABAUD"), QString()).trimmed().toInt());
  Balanca->SetPorta(LerConfigTexto(QStringLiteral("CBBALANCAPORTASERIAL"), QString()).toStdString());
  // The folder is created before the component is given a file inside it. The day is part of the
  // file name and is fixed when the window opens, not at each test.
  CriaPastaPrograma(QStringLiteral("Log\\Balanca"));
  Balanca->SetArqLOG(CaminhoPrograma(QStringLiteral("Log\\Balanca\\Balanca_%1.log")
                                         .arg(QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))))
                         .toStdString());
  // Kept as configured; btTestarClick passes it through TimeoutLeitura at each read, so a missing
  // setting, read as 0, waits 2000.
  timeout_config = LerConfigInteiro(QStringLiteral("EDBALANCATIMEOUT"), 0);

  auto* l = new QGridLayout(pnPrincipal);
  lbPeso = new QLabel(pnPrincipal);
  lbPeso->setObjectName(QStringLiteral("lbPeso"));
  lbResposta = new QLabel(pnPrincipal);
  lbResposta->setObjectName(QStringLiteral("lbResposta"));
  lbMensagem = new QLabel(pnPrincipal);
  lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
  l->addWidget(new QLabel(QStringLiteral("Peso Lido:"), pnPrincipal), 0, 0);
  l->addWidget(lbPeso, 0, 1);
  l->addWidget(new QLabel(QStringLiteral("Resposta"), pnPrincipal), 1, 0);
  l->addWidget(lbResposta, 1, 1);
  l->addWidget(new QLabel(QStringLiteral("Mensagem"), pnPrincipal), 2, 0);
  l->addWidget(lbMensagem, 2, 1);
  btSair = AdicionaBotao(QStringLiteral("btSair"), QStringLiteral("Sair"));
  btTestar = AdicionaBotao(QStringLiteral("btTestar"), QStringLiteral("Testar Leitura de Peso"));
  connect(btTestar, &QPushButton::clicked, this, Evento([this] { btTestarClick(); }));
  connect(btSair, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmControleMesaUtilitariosBalanca::~TfrmControleMesaUtilitariosBalanca() = default;

void TfrmControleMesaUtilitariosBalanca::btTestarClick() {
  // Disabled while the test runs so that a second click cannot start another one; both the normal
  // end and the catch enable it again.
  btTestar->setEnabled(false);
  try {
    if (Balanca->GetAtivo()) Balanca->Desativar();
    Balanca->Ativar();
    const double peso = Balanca->LePeso(TRegrasTesteBalanca::TimeoutLeitura(timeout_config));
    Balanca->Desativar();
    // A code shows as weight zero, but MensagemLeitura gets the number unclamped, since it needs
    // the code: -2 displays no weight together with "Peso Negativo !".
    lbPeso->setText(FormatoBR().FormataNumero(std::max(peso, 0.0), 3, false));
    lbResposta->setText(TRegrasTesteBalanca::TextoLegivel(Balanca->GetUltimaResposta()));
    lbMensagem->setText(TRegrasTesteBalanca::MensagemLeitura(peso));
  } catch (const std::exception& e) {
    // An exception from the read can leave the scale active, so it is released here before the
    // error box waits for the user.
    if (Balanca->GetAtivo()) Balanca->Desativar();
    btTestar->setEnabled(true);
    MostraErro(QStringLiteral("Erro ao executar o teste, verifique as configurações! Detalhes do erro:\n") +
                   QString::fromStdString(e.what()),
               kTituloAtencao);
    return;
  }
  btTestar->setEnabled(true);
}

// ---- panel

TfrmControleMesaUtilitarios::TfrmControleMesaUtilitarios(QWidget* Sender, TServicosMenu& servicos)
    : TfrmModelo(Sender), Servicos(servicos) {
  setObjectName(QStringLiteral("frmControleMesaUtilitarios"));
  setWindowTitle(QStringLiteral("Utilitários"));
  auto* grade = new QGridLayout(pnPrincipal);
  int n = 0;
  // Places the buttons three to a row in the order of the calls. n is the count made so far: the
  // fifth button has n = 4 and goes to row 4 / 3 = 1, column 4 % 3 = 1. A call inserted in the
  // middle shifts the buttons after it.
  auto botao = [&](const char* nome, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), pnPrincipal);
    b->setObjectName(QString::fromLatin1(nome));
    b->setMinimumSize(180, 70);
    grade->addWidget(b, n / 3, n % 3);
    ++n;
    return b;
  };
  btConsultarSat = botao("btConsultarSat", "Consultar aparelho sat");
  btSangria = botao("btSangria", "Sangria (Retirada de dinheiro)");
  btSuprimento = botao("btSuprimento", "Suprimento (Entrada no caixa)");
  btCancelarCupomFiscal = botao("btCancelarCupomFiscal", "Cancelar cupom fiscal (SAT)");
  btReimpressaoCupomFiscal = botao("btReimpressaoCupomFiscal", "Reimpressão cupom fiscal (SAT)");
  btBalanca = botao("btBalanca", "Balança de checkout");
  btGaveta = botao("btGaveta", "Gaveta dinheiro");
  btImpressoraFiscal = botao("btImpressoraFiscal", "Impressora fiscal (ECF)");
  btCancelarCupomNaoFiscal = botao("btCancelarCupomNaoFiscal", "Cancelar cupom não fiscal");
  btReimpressaoCupomNaoFiscal = botao("btReimpressaoCupomNaoFiscal", "Reimpressão cupom não fiscal");
  btSair = botao("btSair", "Sair");
  // A station without a scale or a drawer still shows the buttons, but disabled. Both settings
  // count as off when they are missing.
  btBalanca->setEnabled(LerConfigLogico(QStringLiteral("CKUTILIZABALANCA"), false));
  btGaveta->setEnabled(LerConfigLogico(QStringLiteral("CKUTILIZAGAVETA"), false));
  connect(btConsultarSat, &QPushButton::clicked, this, Evento([this] { btConsultarSatClick(); }));
  connect(btSangria, &QPushButton::clicked, this, Evento([this] { btSangriaClick(); }));
  connect(btSuprimento, &QPushButton::clicked, this, Evento([this] { btSuprimentoClick(); }));
  // Both open the fiscal sales console, which reprints and cancels.
  connect(btCancelarCupomFiscal, &QPushButton::clicked, this, Evento([this] { btCancelarCupomFiscalClick(); }));
  connect(btReimpressaoCupomFiscal, &QPushButton::clicked, this, Evento([this] { btCancelarCupomFiscalClick(); }));
  connect(btBalanca, &QPushButton::clicked, this, Evento([this] { btBalancaClick(); }));
  connect(btGaveta, &QPushButton::clicked, this, Evento([this] { btGavetaClick(); }));
  connect(btImpressoraFiscal, &QPushButton::clicked, this, Evento([this] { AbreMenuFiscalECF(this); }));
  connect(btCancelarCupomNaoFiscal, &QPushButton::clicked, this, Evento([this] { btCancelarCupomNaoFiscalClick(); }));
  connect(btReimpressaoCupomNaoFiscal, &QPushButton::clicked, this,
          Evento([this] { btReimpressaoCupomNaoFiscalClick(); }));
  connect(btSair, &QPushButton::clicked, this, &QDialog::reject);

  // The query always goes through the library, also where the station's kind is
  // the MF-e integrator.
  using namespace ConfiguracaoSAT;
  VURuSAT1 = std::make_unique<TVURuSAT>();
  TVURuSAT& s = *VURuSAT1;
  s.SetModelo(satDinamico_stdcall);
  s.SetNomeDLL(CaminhoDLL.toStdString());
  s.Config().SetEhUTF8(true);
  s.ArqLOG = (PastaLogVuru + QStringLiteral("LogVuru_") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) +
              QStringLiteral(".log"))
                 .toStdString();
  s.Config().infCFe_versaoDadosEnt = VersaoDadosEnt;
  s.Config().ide_CNPJ = CNPJSoftwareHouse.toStdString();
  s.Rede() = Rede;
  // The callbacks capture nothing and read the settings when the component asks, so a value
  // changed after the panel opened is the one used.
  s.OnGetcodigoDeAtivacao = [](AnsiString& c) { c = TextoParaBytesAnsi(CodigoAtivacao.toStdString()); };
  s.OnGetsignAC = [](AnsiString& c) { c = TextoParaBytesAnsi(AssinaturaAC.toStdString()); };
}

TfrmControleMesaUtilitarios::~TfrmControleMesaUtilitarios() = default;

void TfrmControleMesaUtilitarios::btConsultarSatClick() {
  TVURuSAT& s = *VURuSAT1;
  // Runs on the first click too, when the constructor has configured the component but not yet
  // initialised it. Later clicks thereby start again from a stopped component.
  s.DesInicializar();
  s.Inicializar();
  s.InicializaCFe();
  s.CFe().IdentarXML = true;
  s.CFe().TamanhoIdentacao = 3;
  s.ConsultarSAT();
  MostraInformacao(QString::fromStdString(s.Resposta().mensagemRetorno));
}

void TfrmControleMesaUtilitarios::btSangriaClick() {
  // Cria may return nothing, in which case no window is shown. The letter is all that separates a
  // withdrawal, "S", from the entry below, "E".
  if (auto frm = TfrmCaixaLancaMovimento::Cria(Servicos, this, QStringLiteral("S"))) ExecutaModal(*frm);
}

void TfrmControleMesaUtilitarios::btSuprimentoClick() {
  if (auto frm = TfrmCaixaLancaMovimento::Cria(Servicos, this, QStringLiteral("E"))) ExecutaModal(*frm);
}

void TfrmControleMesaUtilitarios::btCancelarCupomFiscalClick() {
  TfrmConsVendaSAT f(this, &Servicos);
  ExecutaModal(f);
}

void TfrmControleMesaUtilitarios::btBalancaClick() {
  // The handler is public and can be called without the button, so it tests the setting's effect
  // again.
  if (!btBalanca->isEnabled()) return;
  if (auto frm = TfrmControleMesaUtilitariosBalanca::Cria(this)) ExecutaModal(*frm);
}

void TfrmControleMesaUtilitarios::btCancelarCupomNaoFiscalClick() {
  AbreReimpressaoCupom(this, &Servicos, QStringLiteral("C"));
}

void TfrmControleMesaUtilitarios::btReimpressaoCupomNaoFiscalClick() {
  AbreReimpressaoCupom(this, &Servicos, QStringLiteral("I"));
}

void TfrmControleMesaUtilitarios::btGavetaClick() {
  if (!btGaveta->isEnabled()) return;
  Servicos.AbrirGaveta(false);
}
