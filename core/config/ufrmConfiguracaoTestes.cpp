// The device tests of the settings window: test print and ESC/POS profile of each
// production place, the cash drawer, the scale and the caller-ID line. They use
// what the window shows, not what is saved (but the ESC/POS test print, which
// uses the place's saved profile), and write no setting.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "Mensagens.h"
#include "Relatorio.h"
#include "RelatorioSaida.h"
#include "VURuBAL.h"
#include "VURuDevice.h"
#include "VURuPosPrinter.h"
#include "uCaminhos.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uIdentificadorChamada.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"
#include "uPosPrinterTeste.h"
#include "uTesteImpressao.h"
#include "ufrmConfiguracao.h"

namespace {

// The production places of the page "Impressão": place key, caption, the keys of
// its printer list and printing mode, its test and profile buttons.
struct TLocalTesteImpressao {
  const char* Local;
  const char* Caption;
  const char* ChaveImpressora;
  const char* ChaveModo;
  QPushButton* TfrmConfiguracao::*Testar;
  const char* NomeTestar;
  QPushButton* TfrmConfiguracao::*Config;
  const char* NomeConfig;
};

const TLocalTesteImpressao kLocaisTesteImpressao[] = {
    {"BALCAO", "Balcão ", "CAMIMPBALCAO", "CXMODOIMPBALCAO", &TfrmConfiguracao::btTestarImpressoraBalcao,
     "btTestarImpressoraBalcao", &TfrmConfiguracao::btConfigBalcao, "btConfigBalcao"},
    {"COZINHA", "Cozinha", "CAMIMPCOZINHA", "CXMODOIMPCOZINHA", &TfrmConfiguracao::btTestarImpressoraCozinha,
     "btTestarImpressoraCozinha", &TfrmConfiguracao::btConfigCozinha, "btConfigCozinha"},
    {"BAR", "Bar", "CAMIMPBAR", "CXMODOIMPBAR", &TfrmConfiguracao::btTestarImpressoraBar, "btTestarImpressoraBar",
     &TfrmConfiguracao::btConfigBAR, "btConfigBAR"},
    {"CAIXA", "Caixa", "CAMIMPCAIXA", "CXMODOIMPCAIXA", &TfrmConfiguracao::btTestarImpressoraCaixa,
     "btTestarImpressoraCaixa", &TfrmConfiguracao::btConfigCaixa, "btConfigCaixa"},
    {"DELIVERY", "Delivery", "CAMIMPDELIVERY", "CXMODOIMPDELIVERY", &TfrmConfiguracao::btTestarImpressoraDelivery,
     "btTestarImpressoraDelivery", &TfrmConfiguracao::btConfigDelivery, "btConfigDelivery"},
    {"SALAO", "Salão", "CAMIMPSALAO", "CXMODOIMPSALAO", &TfrmConfiguracao::btTestarImpressoraCozinha2,
     "btTestarImpressoraCozinha2", &TfrmConfiguracao::btConfigCozinha2, "btConfigCozinha2"},
    {"AMBIENTE", "Ambiente", "CAMIMPAMBIENTE", "CXMODOIMPAMBIENTE", &TfrmConfiguracao::btTestarImpressoraBar2,
     "btTestarImpressoraBar2", &TfrmConfiguracao::btConfigBar2, "btConfigBar2"},
    {"TERMICA", "Etiqueta térmica", "CAMIMPARGOX", "CXMODOIMPTERMICA", &TfrmConfiguracao::btTestarImpressoraTermica,
     "btTestarImpressoraTermica", &TfrmConfiguracao::btConfigTermica, "btConfigTermica"},
};

// Gives the drawer's printer up however the test ended: the borrowed receipt
// printer of the main window must not stay holding the drawer's port.
struct TDesativaGavetaTeste {
  TVURuPosPrinter& impressora;
  ~TDesativaGavetaTeste() {
    try {
      if (impressora.GetAtivo()) impressora.Desativar();
    } catch (const std::exception&) {
      // The port is being given up anyway; the test's own error is the one shown.
    }
  }
};

}  // namespace

void TfrmConfiguracao::CriaBotoesImpressao() {
  QGridLayout* grade = Extras(pgImpressao);
  auto* caixa = new QGroupBox(QStringLiteral("Testes e configuração ESC/POS"));
  caixa->setObjectName("gbTestesImpressao");
  auto* botoes = new QGridLayout(caixa);
  int linha = 0;
  for (const auto& l : kLocaisTesteImpressao) {
    auto* rotulo = new QLabel(QString::fromUtf8(l.Caption));
    auto* testar = new QPushButton(QStringLiteral("Testar Impressão"));
    testar->setObjectName(l.NomeTestar);
    auto* config = new QPushButton(QStringLiteral("Configurar"));
    config->setObjectName(l.NomeConfig);
    this->*l.Testar = testar;
    this->*l.Config = config;
    botoes->addWidget(rotulo, linha, 0);
    botoes->addWidget(testar, linha, 1);
    botoes->addWidget(config, linha, 2);
    const QString local = QString::fromLatin1(l.Local);
    const QString chave = QString::fromLatin1(l.ChaveImpressora);
    connect(testar, &QPushButton::clicked, this, Evento([this, local, chave] {
              testaImpressora(qobject_cast<QComboBox*>(Controle(chave))->currentText(), local);
            }));
    connect(config, &QPushButton::clicked, this, Evento([this, local] { AbreConfigImpressora(local); }));
    // The label place is laid out hidden, like its printer list.
    if (QByteArray(l.Local) == "TERMICA")
      for (QWidget* w : {static_cast<QWidget*>(rotulo), static_cast<QWidget*>(testar), static_cast<QWidget*>(config)})
        w->setVisible(false);
    ++linha;
  }
  botoes->setColumnStretch(3, 1);
  grade->addWidget(caixa, grade->rowCount(), 0, 1, 2);
}

int TfrmConfiguracao::ModoImpressao(const QString& local) const {
  for (const auto& l : kLocaisTesteImpressao)
    if (local == QLatin1String(l.Local))
      if (auto* g = qobject_cast<QGroupBox*>(Controle(QString::fromLatin1(l.ChaveModo))))
        return std::max(0, g->findChild<QButtonGroup*>("grupo")->checkedId());
  return 0;
}

void TfrmConfiguracao::testaImpressora(const QString& impressora, const QString& local) {
  const QString chave = local.toUpper();
  if (ModoImpressao(chave) != 1) {
    // Graphic mode and the production monitor print the graphic page on the queue.
    ::ImprimeRelatorio(RelatorioTesteImpressao(impressora, chave));
    return;
  }
  // ESC/POS uses the place's saved profile; a missing or failing one has been
  // explained by the services and nothing is printed.
  if (!Servicos || !Servicos->ConfiguraImpressoraPOS(chave)) return;
  // The component converts the program's UTF-8 text to the profile's code page.
  Servicos->VURuPosPrinter1->Imprimir(TextoTesteImpressaoPOS(impressora, chave).toStdString(), false, true, true, 1);
}

void TfrmConfiguracao::AbreConfigImpressora(const QString& local) {
  const QString chave = local.toUpper();
  if (ModoImpressao(chave) != 1)
    MostraInformacao(QStringLiteral("As configurações a seguir somente tem efeito para a impressora no modo ESC/POS!"));
  if (auto dlg = TFrmPosPrinterConfig::Cria(this, chave)) ExecutaModal(*dlg);
}

void TfrmConfiguracao::btTesteIdChamadaClick() {
  tmIdChamada_->stop();
  auto texto = [this](const char* chave) {
    QWidget* w = Controle(chave);
    if (auto* l = qobject_cast<QComboBox*>(w)) return l->currentText();
    return qobject_cast<QLineEdit*>(w)->text();
  };
  TParametrosIdChamada p;
  p.Porta = texto("EDPORTAIDCHAMADA");
  p.Baud = texto("CBBAUDIDCHAMADA");
  p.DataBits = texto("CBDATABIDCHAMADA");
  p.StopBits = texto("CBSTOPIDCHAMADA");
  p.Paridade = texto("CBPARIDADEIDCHAMADA");
  p.Fluxo = texto("CBFLOWCONTROLIDCHAMADA");
  try {
    idChamada_->Abre(p);
    mmIdChamada->setPlainText(QStringLiteral("Configuração OK!\r\nAguardando chamada"));
    tmIdChamada_->start();
  } catch (const std::exception& e) {
    MostraAviso(QStringLiteral("Erro ao iniciar o identificador de chamada! Detalhes:%1%2")
                    .arg(QStringLiteral("\r\n"), QString::fromUtf8(e.what())));
    mmIdChamada->setPlainText(QStringLiteral("Erro de configuração"));
  }
}

void TfrmConfiguracao::ComPort1RxChar() {
  const QString recebido = idChamada_->Le();
  if (recebido.isEmpty()) return;
  const bool ignora = qobject_cast<QCheckBox*>(Controle("CKIGNORADDDIDCHAMADA"))->isChecked();
  mmIdChamada->setPlainText(QStringLiteral("Chamada identificada\r\n") + TIdentificadorChamada::Numero(recebido, ignora));
}

void TfrmConfiguracao::VURuBAL1LePeso(double peso, const QString& resposta, double ultimaLeitura) {
  QString texto = QStringLiteral("Peso: ") + FormatoBR().FormataNumero(peso, 3, false) + "\r\n" +
                  DescreveCaracteres(resposta) + "\r\n";
  if (peso > 0) {
    texto += QStringLiteral("Leitura OK !");
  } else {
    switch (static_cast<int>(ultimaLeitura)) {
      case -10: texto += QStringLiteral("Sobrepeso !"); break;
      case -2: texto += QStringLiteral("Peso Negativo !"); break;
      case -1: texto += QStringLiteral("Peso Instavel ! \r\nTente Nova Leitura"); break;
      case 0: texto += QStringLiteral("TimeOut !\r\nColoque o produto sobre a Balança!"); break;
      default: return;
    }
  }
  mmBalanca->setPlainText(texto);
}

void TfrmConfiguracao::btBalancaLerPesoClick() {
  btBalancaLerPeso->setEnabled(false);
  struct Habilita {
    QPushButton* b;
    ~Habilita() { b->setEnabled(true); }
  } habilita{btBalancaLerPeso};
  try {
    auto lista = [this](const char* chave) { return qobject_cast<QComboBox*>(Controle(chave)); };
    TVURuBAL balanca;
    balanca.SetModelo(static_cast<TVURuBALModelo>(std::max(0, lista("CBBALANCAMODELO")->currentIndex())));
    TVURuDevice& d = *balanca.GetDevice();
    d.SetHandShake(static_cast<TVURuHandShake>(std::max(0, lista("CBBALANCAHANDSHAKING")->currentIndex())));
    d.SetParity(static_cast<TVURuSerialParity>(std::max(0, lista("CBBALANCAPARITY")->currentIndex())));
    d.SetStop(static_cast<TVURuSerialStop>(std::max(0, lista("CBBALANCASTOPBITS")->currentIndex())));
    d.SetData(lista("CBBALANCADATABITS")->currentText().toInt());
    d.SetBaud(lista("CBBALANCABAUD")->currentText().toInt());
    balanca.SetPorta(lista("CBBALANCAPORTASERIAL")->currentText().toStdString());
    const QString pasta = CriaPastaPrograma(QStringLiteral("Log\\Balanca"));
    balanca.SetArqLOG(QStringLiteral("%1/Balanca_%2.log")
                          .arg(pasta, QDate::currentDate().toString(QStringLiteral("ddMMyyyy")))
                          .toStdString());
    balanca.SetOnLePeso([this, &balanca](double peso, const AnsiString& resposta) {
      VURuBAL1LePeso(peso, QString::fromLatin1(resposta.c_str()), balanca.GetUltimoPesoLido());
    });
    balanca.Ativar();
    const int tempo = qobject_cast<QSpinBox*>(Controle("EDBALANCATIMEOUT"))->value();
    balanca.LePeso(tempo > 0 ? tempo : 2000);
    balanca.Desativar();
  } catch (const std::exception& e) {
    Mensagens().Mostra(kTituloAtencao,
                       QStringLiteral("Erro ao executar o teste, verifique as configurações! Detalhes do erro:\r\n") +
                           QString::fromUtf8(e.what()),
                       IconeMensagem::Erro);
  }
}

TVURuPosPrinter& TfrmConfiguracao::ImpressoraGaveta() {
  if (Servicos) return *Servicos->VURuPosPrinter1;
  if (!impressoraGaveta_) {
    // As the main window's receipt printer starts, then what the cash register's
    // profile (the printer the drawer hangs on) says of code page, columns, log.
    impressoraGaveta_ = std::make_unique<TVURuPosPrinter>();
    impressoraGaveta_->SetModelo(ppEscPosEpson);
    impressoraGaveta_->CortaPapel = false;
    const QString perfil = ArquivoPerfilImpressora(QStringLiteral("CAIXA"));
    if (QFileInfo::exists(perfil))
      AplicaPerfilImpressora(LePerfilImpressora(perfil, TPerfilImpressora::Vazio()), *impressoraGaveta_);
  }
  return *impressoraGaveta_;
}

void TfrmConfiguracao::btTestarGavetaClick() {
  TVURuPosPrinter& impressora = ImpressoraGaveta();
  TDesativaGavetaTeste desativa{impressora};
  if (impressora.GetAtivo()) impressora.Desativar();
  // The model and the port as the page shows them; the errors are the printer's.
  impressora.SetModelo(static_cast<TVURuPosPrinterModelo>(
      std::max(0, qobject_cast<QComboBox*>(Controle("CBMODELOIMPGAVETA"))->currentIndex())));
  impressora.SetPorta(qobject_cast<QComboBox*>(Controle("CBPORTAIMPGAVETA"))->currentText().toStdString());
  impressora.Ativar();
  impressora.AbrirGaveta(1);
  impressora.Desativar();
}
