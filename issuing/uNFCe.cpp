#include "uNFCe.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>
#include <exception>
#include <thread>

#include "VURuConversao.h"
#include "VURuNFeDANFCeESCPOS.h"
#include "VURuNFeDANFCeFortes.h"
#include "VURuPosPrinter.h"
#include "VURuUtilTexto.h"
#include "Funcao_DB.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uFuncoes.h"
#include "uPerfilImpressora.h"
#include "uSessao.h"
#include "uValidaNFCe.h"

namespace {

std::string Pasta(const char* relativo) {
  const QString p = CaminhoPrograma(QString::fromUtf8(relativo));
  return p.toStdString() + "/";
}

std::string Utf8(const QString& s) { return s.toStdString(); }

// The whole number inside a text setting, as the platform's conversion reads it.
int InteiroDoTexto(const QString& texto) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  if (!ok) throw EConvertError(("'" + texto + "' is not a valid integer value").toStdString());
  return v;
}

QString TextoOuPadrao(const TLeituraConfiguracao& cfg, const QString& chave, const QString& padrao) {
  const QString v = cfg.Texto(chave, QString());
  return TextoVazio(v) ? padrao : v;
}

QString TextoOuPadrao(const QString& chave, const QString& padrao) {
  return TextoOuPadrao(TLeituraConfiguracao(), chave, padrao);
}

// What the station shows while the authority is asked: modal, so nothing of
// the window below takes a click meanwhile, and never closed by the cashier.
class TfrmEnviandoNFCe final : public QDialog {
 public:
  explicit TfrmEnviandoNFCe(QWidget* dono) : QDialog(dono, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmEnviandoNFCe"));
    setModal(true);
    auto* l = new QVBoxLayout(this);
    auto* lb = new QLabel(QString::fromUtf8(kTextoEnviandoNFCe), this);
    lb->setObjectName(QStringLiteral("lbEnviandoNFCe"));
    QFont f = lb->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lb->setFont(f);
    l->addWidget(lb);
    l->setContentsMargins(24, 18, 24, 18);
  }

 protected:
  void reject() override {}
  void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// Drops the cashier's input while the request runs: a click or a key given to
// the waiting window is lost, never run once the answer came.
class TSemEntradaNFCe final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

void AguardaEnvioNFCe(const std::function<void()>& chamada) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  QWidget* janela = app ? QApplication::activeWindow() : nullptr;
  // No window to keep painted (a service, a test without one, a call off the
  // screens' thread): the call waits where it is.
  if (!janela || QThread::currentThread() != app->thread()) {
    chamada();
    return;
  }
  TfrmEnviandoNFCe aviso(janela);
  aviso.show();
  TSemEntradaNFCe semEntrada;
  app->installEventFilter(&semEntrada);
  QEventLoop laco;
  std::exception_ptr falha;
  // The request alone runs apart (no database, no widget); the screens' own
  // loop keeps painting until it ends.
  std::thread envio([&] {
    try {
      chamada();
    } catch (...) {
      falha = std::current_exception();
    }
    QMetaObject::invokeMethod(&laco, "quit", Qt::QueuedConnection);
  });
  laco.exec();
  envio.join();
  app->removeEventFilter(&semEntrada);
  aviso.hide();
  if (falha) std::rethrow_exception(falha);
}


QString UFEmpresa(int empresa) {
  // Without a database (a station being set up offline) there is no company.
  if (!ConexaoPrincipal().isOpen()) return {};
  TQuery q;
  if (!AbreSQL(q,
               "select est.est_003 from empresas em join cidades cid on cid.cid_001 = em.cid_001"
               " join estados est on est.est_001 = cid.est_001 where em.emp_001 = :emp_001",
               {empresa}))
    return {};
  return q.Fields(0).AsString().trimmed().toUpper();
}

QString UFNFCe() {
  const QString uf = LerConfigTexto("CBNFCEUF", QString()).trimmed();
  return uf.isEmpty() ? UFEmpresa(SessaoAtual.iEmp) : uf;
}

QString PastaSchemasNFCe() { return PastaSchemasConfigurada(LerConfigTexto("EDNFCEPATHSCHEMAS", QString())); }

QString PastaLogsNFCe() {
  return CaminhoPrograma(TextoOuPadrao("EDNFCEPATHLOGS", QString::fromUtf8(PastasNFCe::kLogs)).trimmed());
}

TNFCe::TNFCe() : TVURuNFe(nullptr) {
  // A schema folder that is not there would only show at the first sale, as a
  // validation error naming a folder nobody chose: say which setting is wrong.
  if (const QString problema = ProblemaPastaSchemas(PastaSchemasNFCe()); !problema.isEmpty())
    throw Exception(problema.toStdString());
  ForcaDiretorio(PastaLogsNFCe());
  path_venda = Pasta(PastasNFCe::kVenda);
  path_cancelamento = Pasta(PastasNFCe::kCancelamento);
  path_contingencia = Pasta(PastasNFCe::kContingencia);
  for (const char* p : {PastasNFCe::kVenda, PastasNFCe::kInutilizacao, PastasNFCe::kEvento,
                        PastasNFCe::kCancelamento, PastasNFCe::kContingencia})
    ForcaDiretorio(CaminhoPrograma(QString::fromUtf8(p)));

  danfce_ = std::make_unique<TVURuNFeDANFCeFortes>();
  SetDANFE(danfce_.get());
  LerConfiguracoes();
  OnAguardarEnvio = AguardaEnvioNFCe;
}

TNFCe::~TNFCe() {
  SetDANFE(nullptr);
  danfceBobina_.reset();
  posPrinter_.reset();
}

void TNFCe::LerConfiguracoes() {
  // Every key from one reading of the settings file.
  const TLeituraConfiguracao cfg;
  TConfiguracoesNFe& c = Configuracoes();
  // A station that never chose prints the receipt-roll DANFE and writes the 4.00
  // layout, the only one the authority still takes.
  danfce_->SetTipoDANFE(TVURuTipoImpressao(cfg.Inteiro("CBNFCETIPODANFE", tiNFCe)));
  danfce_->Impressora = Utf8(cfg.Texto("CAMIMPCAIXA", QString()));
  danfce_->MostraPreview = false;
  danfce_->Site = Utf8(SessaoAtual.sSiteDevSistema);
  danfce_->Sistema = Utf8(SessaoAtual.sInfoDevSistema1);
  // A station whose receipts go to a roll printer profile (the demo station's
  // file printer among them) prints the DANFC-e there too, so the customer gets
  // it from the printer that gives every other receipt.
  if (cfg.Inteiro("CXMODOIMPCAIXA", 0) == 1) {
    posPrinter_ = std::make_unique<TVURuPosPrinter>();
    AplicaPerfilImpressora(LePerfilImpressora(ArquivoPerfilImpressora(QStringLiteral("CAIXA"))), *posPrinter_);
    danfceBobina_ = std::make_unique<TVURuNFeDANFCeESCPOS>();
    danfceBobina_->SetPosPrinter(posPrinter_.get());
    danfceBobina_->Site = danfce_->Site;
    danfceBobina_->Sistema = danfce_->Sistema;
    SetDANFE(danfceBobina_.get());
  }

  c.Certificados().SetArquivoPFX(Utf8(cfg.Texto("EDNFCECAMINHOCERTIFICADO", QString())));
  // The settings file keeps the password protected; the reader gives it in clear,
  // and the certificate libraries take it in the ANSI code page.
  c.Certificados().SetSenha(TextoParaBytesAnsi(Utf8(cfg.Texto("EDNFCESENHACERTIFICADO", QString()))));
  c.Certificados().SetNumeroSerie(Utf8(cfg.Texto("EDNFCENUMSERIECERTIFICADO", QString())));
  // TLS 1.2 for a station that never chose: SSL 2, the old default, is refused
  // by every current TLS library, so a fresh station could not reach the authority.
  SSL().SSLType = TSSLType(cfg.Inteiro("CBSSLTYPE", LT_TLSv1_2));
  c.WebServices().SetSSLType(SSL().SSLType);
  c.Geral().ExibirErroSchema = cfg.Logico("CKNFCEEXIBIRERROSCHEMA", false);
  c.Geral().RetirarAcentos = cfg.Logico("CKNFCERETIRARACENTOS", false);
  c.Geral().SetFormatoAlerta(Utf8(cfg.Texto("EDNFCEFORMATOALERTA", QString())));
  c.Geral().SetFormaEmissao(teNormal);
  c.Geral().SetModeloDF(moNFCe);
  c.Geral().SetVersaoDF(TVURuVersaoDF(cfg.Inteiro("CBNFCEVERSAODF", ve400)));
  c.Geral().SetIdCSC(Utf8(cfg.Texto("EDNFCEIDTOKEN", QString())));
  c.Geral().SetCSC(Utf8(cfg.Texto("EDNFCETOKEN", QString())));
  c.Geral().Salvar = cfg.Logico("CKNFCESALVAR", false);
  c.Geral().SetSSLLib(TSSLLib(cfg.Inteiro("CBNFCETIPOEMISSAOSSLLIB", 1)));
  c.Geral().SetSSLCryptLib(TSSLCryptLib(cfg.Inteiro("CBNFCECRYPTLIB", 1)));
  c.Geral().SetSSLHttpLib(TSSLHttpLib(cfg.Inteiro("CBNFCEHTTPLIB", 3)));
  // A fresh station signs with libxml2: the xmlsec back end is not in this build,
  // and the settings window refuses to save it. A value stored before that check
  // is read as the same signature made by libxml2, so the counter still issues.
  TSSLXmlSignLib assinatura = TSSLXmlSignLib(cfg.Inteiro("CBNFCEXMLSIGNLIB", xsLibXml2));
  if (assinatura == xsXmlSec) assinatura = xsLibXml2;
  c.Geral().SetSSLXmlSignLib(assinatura);
  c.WebServices().SetUF(Utf8(UFNFCe()));
  iAmbiente = cfg.Inteiro("RGNFCETIPOAMB", 0);
  bool ok = false;
  const TVURuTipoAmbiente ambiente = CodigoParaTipoAmbiente(ok, std::to_string(iAmbiente + 1));
  if (ok) c.WebServices().SetAmbiente(ambiente);
  c.WebServices().Visualizar = cfg.Logico("CKNCFEVISUALIZAR", false);
  c.WebServices().Salvar = cfg.Logico("CKNCFESALVARSOAP", false);
  c.WebServices().AjustaAguardaConsultaRet = cfg.Logico("CKNCFEAJUSTARAUT", false);
  c.WebServices().AguardarConsultaRet =
      MilissegundosConfiguracao(cfg.Texto("EDNFCEAGUARDAR", QString()), QStringLiteral("1000"));
  c.WebServices().SetTentativas(InteiroDoTexto(TextoOuPadrao(cfg, "EDNFCETENTATIVAS", QStringLiteral("5"))));
  c.WebServices().SetIntervaloTentativas(
      MilissegundosConfiguracao(cfg.Texto("EDNFCEINTERVALO", QString()), QStringLiteral("1000")));
  // The settings page's "Timeout (segundos)" (20 when never set), as the
  // back office's NF-e reads it: an answer within it is never taken as lost.
  c.WebServices().SetTimeOut(
      int(MilissegundosConfiguracao(cfg.Texto("EDNFCETIMEOUT", QString()), QStringLiteral("20000"))));
  c.WebServices().SetProxyHost(Utf8(cfg.Texto("EDNFCEPROXYHOST", QString())));
  c.WebServices().SetProxyPort(Utf8(cfg.Texto("EDNFCEPROXYPORTA", QString())));
  c.WebServices().SetProxyUser(Utf8(cfg.Texto("EDNFCEPROXYUSER", QString())));
  c.WebServices().SetProxyPass(Utf8(cfg.Texto("EDNFCEPROXYSENHA", QString())));

  TArquivosConfNFe& a = c.Arquivos();
  a.Salvar = true;
  a.SetSepararPorMes(true);
  a.AdicionarLiteral = false;
  a.EmissaoPathNFe = true;
  a.SalvarEvento = true;
  a.SepararPorCNPJ = false;
  a.SepararPorModelo = false;
  a.SetPathSalvar(PastaLogsNFCe().toStdString() + "/");
  a.SetPathSchemas(PastaSchemasNFCe().toStdString() + "/");
  a.PathNFe = path_venda;
  a.PathInu = Pasta(PastasNFCe::kInutilizacao);
  a.PathEvento = Pasta(PastasNFCe::kEvento);

  justificativa_contingencia = Utf8(cfg.Texto("EDNFCEJUSTIFICATIVACONTINGENCIA", QString()));
  if (QString::fromStdString(justificativa_contingencia).size() < 15)
    justificativa_contingencia = kJustificativaContingenciaPadrao;
  numero_vias_impressao = cfg.Inteiro("edNFCeNumeroVias", 1);
  if (numero_vias_impressao <= 0) numero_vias_impressao = 1;
}
