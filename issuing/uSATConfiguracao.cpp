/*
 * Puts the SAT buttons of the configuration window to work on the SAT component. Each button's
 * handler first runs ConfiguraSAT, which sets the component up again from the stored settings and
 * the fields on screen, then calls the device and shows the outcome. The answers stay in the
 * component (Resposta, Status), so they are read right after the call that filled them. The object
 * is a child of the window and lives as long as it does.
 */
#include "uSATConfiguracao.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "Mensagens.h"
#include "VURuIntegrador.h"
#include "VURuPlataforma.h"
#include "VURuSAT.h"
#include "VURuUtilTexto.h"
#include "uCaminhos.h"
#include "uLogAparelhoSAT.h"
#include "ufrmConfiguracao.h"
#include "untConstSAT.h"

namespace {

// The customer of the test sale: a made-up CNPJ whose check digits are valid, so
// the device takes it.
constexpr const char* kCNPJTeste = "11222333000181";

// Reads the field as shown, saved or not. A missing control, or one that is not a line edit, gives
// an empty text, since qobject_cast returns null in both cases.
QString TextoControle(TfrmConfiguracao& frm, const char* chave) {
  auto* e = qobject_cast<QLineEdit*>(frm.Controle(QString::fromLatin1(chave)));
  return e ? e->text() : QString();
}

// These two convert through UTF-8, in line with the SetEhUTF8(true) of ConfiguraSAT; the
// activation code, the signature and the CNPJ for activation are turned into ANSI bytes
// separately.
std::string ParaStdSAT(const QString& s) { return s.toStdString(); }
QString ParaQtSAT(const std::string& s) { return QString::fromStdString(s); }

// The money values of the test sale, exact to the component's four decimals.
Currency ValorTesteSAT(std::int64_t centesimos) { return Currency::FromRaw(centesimos * (Currency::kScale / 100)); }

}  // namespace

TSATConfiguracao::TSATConfiguracao(TfrmConfiguracao& janela)
    : QObject(&janela), Janela(janela), VURuSAT1(std::make_unique<TVURuSAT>()) {
  setObjectName(QStringLiteral("SATConfiguracao"));
  // The callbacks read the settings when the component asks for them, not now, so they give what
  // the latest CarregaConfiguracaoSAT loaded.
  VURuSAT1->OnGetcodigoDeAtivacao = [](AnsiString& c) {
    c = TextoParaBytesAnsi(ParaStdSAT(ConfiguracaoSAT::CodigoAtivacao));
  };
  VURuSAT1->OnGetsignAC = [](AnsiString& c) { c = TextoParaBytesAnsi(ParaStdSAT(ConfiguracaoSAT::AssinaturaAC)); };
  struct Ligacao {
    QPushButton* botao;
    void (TSATConfiguracao::*acao)();
  };
  // The lambda copies the member pointer (`a = l.acao`), because `l` and the list are gone once
  // the loop ends, long before a click.
  for (const Ligacao& l : {Ligacao{janela.btAtivarSAT, &TSATConfiguracao::btAtivarSATClick},
                           Ligacao{janela.btConsultarSAT, &TSATConfiguracao::btConsultarSATClick},
                           Ligacao{janela.btStatusOperacional, &TSATConfiguracao::btStatusOperacionalClick},
                           Ligacao{janela.btTesteFimAFim, &TSATConfiguracao::TesteFimAFimSAT},
                           Ligacao{janela.btAtualizarSWBasico, &TSATConfiguracao::btAtualizarSWBasicoClick},
                           Ligacao{janela.btExtrairLog, &TSATConfiguracao::btExtrairLogClick}})
    connect(l.botao, &QPushButton::clicked, this, Evento([this, a = l.acao] { (this->*a)(); }));
}

// The component goes before the integrator it may point at.
TSATConfiguracao::~TSATConfiguracao() { VURuSAT1.reset(); }

// Starts from a blank component on each run, so that nothing of an earlier click stays: shut down
// and clear, then choose the model, the library, the issuer's data and the folders, and only then
// initialise. A new setting belongs before Inicializar.
void TSATConfiguracao::ConfiguraSAT() {
  using namespace ConfiguracaoSAT;
  CarregaConfiguracaoSAT();
  TVURuSAT& s = *VURuSAT1;
  // Shut down before the library name, the model and the settings are changed below, while nothing
  // is in use.
  s.DesInicializar();
  s.SetNomeDLL(std::string());
  s.Config().Clear();
  s.ConfigArquivos().Clear();
  s.CFe().Clear();

  // The kind shown counts even unsaved; the component takes the MF-e model only
  // with its integrator in place.
  if (Janela.SistemaSATMostrado() == 1) {
    // Created on the first MF-e use and kept for later clicks, while its folders and timeout are
    // set anew each time. The component receives a plain pointer, so the integrator has to outlive
    // it.
    if (!integrador_) integrador_ = std::make_unique<TVURuIntegrador>();
    integrador_->SetPastaInput(ParaStdSAT(PastaEntradaMFe));
    integrador_->SetPastaOutput(ParaStdSAT(PastaSaidaMFe));
    integrador_->SetTimeout(TimeoutMFe);
    s.SetIntegrador(integrador_.get());
    s.SetModelo(mfe_Integrador_XML);
  } else {
    s.SetModelo(satDinamico_stdcall);
  }
  s.SetNomeDLL(ParaStdSAT(CaminhoDLL));

  TVURuSATConfig& c = s.Config();
  c.ide_CNPJ = ParaStdSAT(CNPJSoftwareHouse);
  c.ide_numeroCaixa = 1;
  // The issuer's data come from the window's fields, so a change can be tried on the device before
  // it is saved.
  c.emit_CNPJ = ParaStdSAT(TextoControle(Janela, "emp_004"));
  c.emit_IE = ParaStdSAT(TextoControle(Janela, "emp_005"));
  c.emit_IM = ParaStdSAT(TextoControle(Janela, "emp_006"));
  auto* crt = qobject_cast<QComboBox*>(Janela.Controle(QStringLiteral("crt_codigo")));
  bool ok = false;
  const TVURuRegTrib regime =
      CodigoParaRegTrib(ok, ParaStdSAT(crt && crt->currentIndex() >= 0 ? crt->currentData().toString() : QString()));
  // A code that the conversion does not accept falls back to Simples Nacional; this also decides
  // which tax group TesteFimAFimSAT fills.
  c.emit_cRegTrib = ok ? regime : RTSimplesNacional;
  c.PaginaDeCodigo = 0;
  c.SetEhUTF8(true);
  c.infCFe_versaoDadosEnt = VersaoDadosEnt;

  TVURuSATConfigArquivos& a = s.ConfigArquivos();
  a.SalvarCFe = true;
  a.SalvarCFeCanc = true;
  a.SepararPorCNPJ = false;
  a.SetPastaCFeCancelamento(ParaStdSAT(PastaCFeCancelamento));
  // Sent files and sale files share one folder; cancellations have their own.
  a.SetPastaEnvio(ParaStdSAT(PastaCFeVenda));
  a.SetPastaCFeVenda(ParaStdSAT(PastaCFeVenda));
  a.SetSepararPorMes(true);

  s.Inicializar();
  // Starts the coupon from scratch, so the indentation is set after it and TesteFimAFimSAT fills a
  // blank coupon.
  s.InicializaCFe();
  s.CFe().IdentarXML = true;
  s.CFe().TamanhoIdentacao = 3;
}

// The CNPJ sent is the one on screen in emp_004, turned into ANSI bytes. The text shown is the
// call's own return value, not the message in Resposta().
void TSATConfiguracao::btAtivarSATClick() {
  ConfiguraSAT();
  const std::string r =
      VURuSAT1->AtivarSAT(1, TextoParaBytesAnsi(ParaStdSAT(TextoControle(Janela, "emp_004"))), 35);
  MostraInformacao(ParaQtSAT(r));
}

void TSATConfiguracao::btConsultarSATClick() {
  ConfiguraSAT();
  VURuSAT1->ConsultarSAT();
  MostraInformacao(ParaQtSAT(VURuSAT1->Resposta().mensagemRetorno));
}

void TSATConfiguracao::btAtualizarSWBasicoClick() {
  ConfiguraSAT();
  MostraInformacao(ParaQtSAT(VURuSAT1->AtualizarSoftwareSAT()));
}

// The log is written to logSAT.txt first, and the log window opens only when that call has come
// back; an exception there leaves it unopened.
void TSATConfiguracao::btExtrairLogClick() {
  ConfiguraSAT();
  VURuSAT1->ExtrairLogs(ParaStdSAT(CaminhoPrograma(QStringLiteral("logSAT.txt"))));
  TfrmLogAparelho frm(&Janela);
  ExecutaModal(frm);
}

void TSATConfiguracao::btStatusOperacionalClick() {
  ConfiguraSAT();
  VURuSAT1->ConsultarStatusOperacional();
  MostraInformacao(TextoStatusOperacional());
}

// Asks the device nothing: it formats what ConsultarStatusOperacional last left in Status(), so
// that call has to come first.
QString TSATConfiguracao::TextoStatusOperacional() const {
  const TVURuSATStatus& st = VURuSAT1->Status();
  // The labels are filled with dots to 15 characters before the colon, which lines the values up
  // in a fixed-width font; keep that width for a new line.
  const std::pair<const char*, std::string> linhas[] = {
      {"NSERIE.........: ", st.NSERIE},
      {"LAN_MAC........: ", st.LAN_MAC},
      {"STATUS_LAN.....: ", TVURuSATStatus::StatusLanToStr(st.STATUS_LAN)},
      {"NIVEL_BATERIA..: ", TVURuSATStatus::NivelBateriaToStr(st.NIVEL_BATERIA)},
      {"MT_TOTAL.......: ", st.MT_TOTAL},
      {"MT_USADA.......: ", st.MT_USADA},
      {"DH_ATUAL.......: ", DateTimeToStr(st.DH_ATUAL)},
      {"VER_SB.........: ", st.VER_SB},
      {"VER_LAYOUT.....: ", st.VER_LAYOUT},
      {"ULTIMO_CFe.....: ", st.ULTIMO_CFe},
      {"LISTA_INICIAL..: ", st.LISTA_INICIAL},
      {"LISTA_FINAL....: ", st.LISTA_FINAL},
      {"DH_CFe.........: ", DateTimeToStr(st.DH_CFe)},
      {"DH_ULTIMA......: ", DateTimeToStr(st.DH_ULTIMA)},
      {"CERT_EMISSAO...: ", DateToStr(st.CERT_EMISSAO)},
      {"CERT_VENCIMENTO: ", DateToStr(st.CERT_VENCIMENTO)},
      {"ESTADO_OPERACAO: ", TVURuSATStatus::EstadoOperacaoToStr(st.ESTADO_OPERACAO)},
  };
  QStringList r;
  for (const auto& [rotulo, valor] : linhas) r << QString::fromLatin1(rotulo) + ParaQtSAT(valor);
  return r.join(QLatin1Char('\n'));
}

// Fills a made-up sale of one item, turns it into XML and sends it through the device's end-to-end
// test. The amounts are typed in and not calculated, so a new price means changing the taxes by
// hand as well.
void TSATConfiguracao::TesteFimAFimSAT() {
  ConfiguraSAT();
  TVURuSAT& s = *VURuSAT1;
  VURuCFe::TCFe& c = s.CFe();
  c.ide.numeroCaixa = 1;
  c.Dest.CNPJCPF = kCNPJTeste;
  c.Dest.xNome = "EMPRESA TESTE";
  c.Entrega.xLgr = "logradouro";
  c.Entrega.nro = "112233";
  c.Entrega.xCpl = "complemento";
  c.Entrega.xBairro = "bairro";
  c.Entrega.xMun = "municipio";
  c.Entrega.UF = "RJ";

  auto* it = c.Det.New();
  it->nItem = 1;
  // Pads the item number to three digits: 1 becomes "001", and the product code "VURU001".
  const std::string n = QStringLiteral("%1").arg(it->nItem, 3, 10, QLatin1Char('0')).toStdString();
  VURuCFe::TProd& p = it->Prod;
  p.cProd = "VURU" + n;
  p.cEAN = "6291041500213";
  p.xProd = "DESCRICAO DO PRODUTO GIGANTE " + n;
  p.NCM = "99";
  p.CFOP = "5001";
  p.uCom = "UN";
  // The argument is in hundredths: 100 gives 1.00, held as 10000 at four decimals.
  p.qCom = ValorTesteSAT(100);
  p.vUnCom = 654.32;
  p.indRegra = irArredondamento;
  p.vDesc = Currency();
  p.vOutro = Currency();
  auto& imp = it->Imposto;
  imp.ICMS.orig = oeNacional;
  // Only the normal regime carries rates and amounts; the other branch sends just the tax codes.
  if (s.Config().emit_cRegTrib == RTRegimeNormal) {
    imp.ICMS.CST = cst00;
    // Given in per cent: 12.00 on 654.32 is 78.5184, rounded to the 78.52 of the next line.
    imp.ICMS.pICMS = ValorTesteSAT(1200);
    imp.ICMS.vICMS = ValorTesteSAT(7852);
    imp.PIS.CST = pis01;
    imp.PIS.vBC = ValorTesteSAT(65432);
    // Given as a fraction, unlike the ICMS rate: 0.06 x 654.32 is 39.2592, rounded to 39.26.
    imp.PIS.pPIS = ValorTesteSAT(6);
    imp.PIS.vPIS = ValorTesteSAT(3926);
    imp.COFINS.CST = cof01;
    imp.COFINS.vBC = ValorTesteSAT(65432);
    imp.COFINS.pCOFINS = ValorTesteSAT(4);
    imp.COFINS.vCOFINS = ValorTesteSAT(2917);
  } else {
    imp.ICMS.CSOSN = csosn102;
    imp.PIS.CST = pis49;
    imp.COFINS.CST = cof49;
  }
  it->infAdProd = "Informacoes adicionais";
  // 12 % of 1 x 654.32, exact in four decimals.
  imp.vItem12741 = Currency::FromRaw(65432 * (Currency::kScale / 100) * 12 / 100);

  c.Total.DescAcrEntr.vDescSubtot = Currency();
  c.Total.DescAcrEntr.vAcresSubtot = Currency();
  // The total equals the single item's value, 78.5184; a second item would have to be added in
  // here.
  c.Total.vCFeLei12741 = imp.vItem12741;
  auto* pg = c.Pagto.New();
  pg->cMP = mpDinheiro;
  // 2000.00 paid in cash against an item of 654.32, so the payment more than covers the sale.
  pg->vMP = ValorTesteSAT(200000);
  c.InfAdic.infCpl = "Teste Fim a Fim com SAT";

  // The XML is generated last, since it takes the coupon as it stands at this moment.
  s.TesteFimAFim(c.GerarXML(true));
  const TVURuSATResposta& r = s.Resposta();
  const QString msg = ParaQtSAT(r.mensagemRetorno);
  // 9000 is the return code taken as success; another code only puts "Erro:" before the device's
  // message.
  MostraInformacao(r.codigoDeRetorno != 9000 ? QStringLiteral("Erro:") + msg : msg);
}

// Hands over a function that makes the object for a given window. The bare `new` does not leak:
// the constructor passes the window to QObject as parent, and the parent deletes its children.
void InstalaBotoesSATConfiguracao() {
  DefineBotoesSATConfiguracao([](TfrmConfiguracao& frm) { new TSATConfiguracao(frm); });
}
