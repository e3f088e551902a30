/*
 * Prepares the NF-e component for the operations and writes their results back. The constructor
 * fixes the options that stay the same, joins the printer to the component and loads the company's
 * CNPJ and state. ConfigurarComponente loads the rest from the stored settings and has to run
 * before a web-service call or a print, since the folders, certificate and TLS type are set there.
 * Results return through GravarUltimoNSU, for the company's position in the distribution, and
 * GravarEvento, for one row of dfe. All queries go through db_, chosen at construction.
 */
#include "uDmNotasDestinadas.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include "Funcao_DB.h"
#include "VURuConversao.h"
#include "VURuDFeSSL.h"
#include "VURuUtilTexto.h"
#include "uCaminhos.h"
#include "uConexaoPrincipal.h"
#include "uConfiguracao.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uNotasDestinadasApoio.h"
#include "uSessao.h"
#include "uTempoConfiguracao.h"

// Null until whoever creates the module sets it; the constructor does not.
Tdmnotasdestinadas* Tdmnotasdestinadas::dmnotasdestinadas = nullptr;

bool EventoManifestacaoRegistrado(int cstat) { return cstat == 135 || cstat == 136 || cstat == 573; }

// The values are those of situacao_conf, the same the list uses as targets: 1 confirmed, 2
// acknowledged, 3 unknown, 4 not performed. The last has no case of its own, so any type outside
// the first three comes out as 4.
int SituacaoConfDoEvento(TVURuTpEvento tipo) {
  switch (tipo) {
    case teManifDestConfirmacao: return 1;
    case teManifDestCiencia: return 2;
    case teManifDestDesconhecimento: return 3;
    default: return 4;
  }
}

bool ChaveValida(const QString& chave) {
  static const QRegularExpression k44(QStringLiteral("^[0-9]{44}$"));
  return k44.match(chave).hasMatch();
}

namespace notas_destinadas {

QDateTime DataHora(TDateTime v) {
  // Zero stands for no date and becomes a null QDateTime, which GravarEvento stores as null
  // instead of a day in 1899.
  if (v == 0) return {};
  static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
  // A TDateTime counts days, with the time as a fraction: 0.5 is 43200000 ms. Rounding is needed
  // because most times of day are not exact in a double, and cutting the fraction could lose a
  // millisecond.
  return base.addMSecs(qRound64(v * 86400000.0));
}

std::string Texto(const QString& s) { return s.toStdString(); }
QString Texto(const std::string& s) { return QString::fromStdString(s); }

QString SoDigitos(const QString& s) { return Texto(FiltrarDigitos(Texto(s))); }

}  // namespace notas_destinadas

using namespace notas_destinadas;

// An invalid connection means the main one and a negative company the session's; 0 is taken as a
// company given by the caller. The company is fixed here, so a later change in the session does
// not reach this module.
Tdmnotasdestinadas::Tdmnotasdestinadas(QSqlDatabase conexao, int id_empresa)
    : db_(conexao.isValid() ? conexao : ConexaoPrincipal()),
      empresa_(id_empresa >= 0 ? id_empresa : SessaoAtual.iEmp) {
  // What the operations never change: the walk keeps its files by month and
  // by emission date, events saved too, and a cancelled note's XML kept up to
  // date.
  TConfiguracoesNFe& c = VURuNFe.Configuracoes();
  c.Geral().ValidarDigest = false;
  c.Geral().AtualizarXMLCancelado = true;
  c.Arquivos().AdicionarLiteral = true;
  c.Arquivos().SetSepararPorMes(true);
  c.Arquivos().EmissaoPathNFe = true;
  c.Arquivos().SalvarEvento = true;
  c.WebServices().SetTimeOut(60000);
  c.WebServices().QuebradeLinha = "|";
  VURuNFeDANFeRL1.CasasDecimais().SetqCom(2);
  VURuNFeDANFeRL1.CasasDecimais().SetvUnCom(2);
  VURuNFeDANFeRL1.CasasDecimais().MaskqCom = ",0.00";
  VURuNFeDANFeRL1.CasasDecimais().MaskvUnCom = ",0.00";
  VURuNFeDANFeRL1.AlterarEscalaPadrao = true;
  VURuNFeDANFeRL1.ExpandeLogoMarcaConfig().Esticar = true;
  // The component keeps a pointer to a member of this object; the destructor takes it back.
  VURuNFe.SetDANFE(&VURuNFeDANFeRL1);
  DataModuleCreate();
}

Tdmnotasdestinadas::~Tdmnotasdestinadas() {
  // Members are destroyed in reverse order of declaration, so the printer goes before the
  // component. Without this line the component would, for that moment, point to a destroyed
  // printer.
  VURuNFe.SetDANFE(nullptr);
  // Cleared only when it points here: destroying a second module must not unset the one in use.
  if (dmnotasdestinadas == this) dmnotasdestinadas = nullptr;
}

void Tdmnotasdestinadas::DataModuleCreate() { CarregaEmpresa(); }

void Tdmnotasdestinadas::CarregaEmpresa() {
  // A company without city or state still has its CNPJ; its state is then
  // unknown (-1), which the authority refuses with its own message.
  TQuery q(db_);
  AbreSQL(q,
          QStringLiteral("select e.emp_004, es.est_003 from empresas e"
                         " left join cidades c on e.cid_001 = c.cid_001"
                         " left join estados es on c.est_001 = es.est_001"
                         " where e.emp_001 = :emp_001"),
          {empresa_});
  // With no row for the company, CNPJ and state are empty and FCUF is -1; nothing is thrown. The
  // left joins in the query keep the company's row, and so its CNPJ, when only the city or the
  // state is missing.
  FCnpj = q.Eof() ? QString() : q.FieldByName(QStringLiteral("emp_004")).AsString();
  FUF = q.Eof() ? QString() : q.FieldByName(QStringLiteral("est_003")).AsString();
  FCUF = FUF.isEmpty() ? -1 : SiglaUFParaCodigoIBGE(Texto(FUF));
}

// Ends in a slash, as callers append names directly, and only builds the path; PastaImportacao is
// the one that also creates the folder.
QString Tdmnotasdestinadas::PastaBase() const { return CaminhoPrograma(QStringLiteral("ImportacaoNfe")) + u'/'; }

QString Tdmnotasdestinadas::PastaImportacao() {
  const QString p = PastaBase();
  ForcaDiretorio(p);
  return p;
}

// Folders come first, then certificate, TLS, general options and web service. It can throw at the
// number of attempts, and then the interval and the proxy keep their former values while
// everything before is already set.
void Tdmnotasdestinadas::ConfigurarComponente() {
  const QString base = PastaImportacao();
  ForcaDiretorio(base + QStringLiteral("download"));
  // Creates the subfolder before handing its path to the component, with the final slash the other
  // paths have.
  const auto pasta = [&](const char* nome) {
    const QString p = base + QString::fromLatin1(nome) + u'/';
    ForcaDiretorio(p);
    return Texto(p);
  };
  TConfiguracoesNFe& c = VURuNFe.Configuracoes();
  TArquivosConfNFe& a = c.Arquivos();
  // The schemas are read from the program's own folder. Unlike the working folders it is not
  // created here, so it has to come with the installation.
  a.SetPathSchemas(Texto(CaminhoPrograma(QStringLiteral("NFe\\Schemas")) + u'/'));
  a.PathNFe = pasta("nfe");
  a.PathEvento = pasta("eventos");
  a.PathInu = pasta("inutilizacao");
  a.SetPathSalvar(pasta("salvar"));
  a.DownloadDFe().PathDownload = pasta("download");
  VURuNFeDANFeRL1.SetPathPDF(pasta("pdf"));

  c.Certificados().SetArquivoPFX(Texto(LerConfigTexto(QStringLiteral("EDNFCECAMINHOCERTIFICADO"), QString())));
  // The settings reader gives the protected password in clear to this call
  // only; the certificate libraries take it in the ANSI code page.
  c.Certificados().SetSenha(
      TextoParaBytesAnsi(Texto(LerConfigTexto(QStringLiteral("EDNFCESENHACERTIFICADO"), QString()))));
  c.Certificados().SetNumeroSerie(Texto(LerConfigTexto(QStringLiteral("EDNFCENUMSERIECERTIFICADO"), QString())));
  // TLS 1.2 for a station that never chose, as the counter's NFC-e does: the
  // old default (SSL 2) is refused by every current TLS library.
  VURuNFe.SSL().SSLType = TSSLType(LerConfigInteiro(QStringLiteral("CBSSLTYPE"), LT_TLSv1_2));
  // The same type goes to the web-service settings, so that both places agree on the protocol.
  c.WebServices().SetSSLType(VURuNFe.SSL().SSLType);
  c.Geral().ExibirErroSchema = LerConfigLogico(QStringLiteral("CKNFCEEXIBIRERROSCHEMA"), false);
  c.Geral().RetirarAcentos = LerConfigLogico(QStringLiteral("CKNFCERETIRARACENTOS"), false);
  c.Geral().SetFormatoAlerta(Texto(LerConfigTexto(QStringLiteral("EDNFCEFORMATOALERTA"), QString())));
  // Normal emission and the NF-e model are fixed here and not read: the settings around them are
  // the ones kept for the NFC-e, while the documents handled here are NF-e.
  c.Geral().SetFormaEmissao(teNormal);
  c.Geral().SetModeloDF(moNFe);
  // The stored number is cast straight to the enum, here and for the libraries below, so it must
  // follow the enum's order. Reordering either side would change the meaning of settings already
  // saved.
  c.Geral().SetVersaoDF(TVURuVersaoDF(LerConfigInteiro(QStringLiteral("CBNFCEVERSAODF"), 0)));
  c.Geral().Salvar = LerConfigLogico(QStringLiteral("CKNFCESALVAR"), false);
  c.Geral().SetSSLLib(TSSLLib(LerConfigInteiro(QStringLiteral("CBNFCETIPOEMISSAOSSLLIB"), 1)));
  c.Geral().SetSSLCryptLib(TSSLCryptLib(LerConfigInteiro(QStringLiteral("CBNFCECRYPTLIB"), 1)));
  c.Geral().SetSSLHttpLib(TSSLHttpLib(LerConfigInteiro(QStringLiteral("CBNFCEHTTPLIB"), 3)));
  // The xmlsec back end is not in this build (the settings window refuses
  // it); a value stored before signs the same way through libxml2.
  TSSLXmlSignLib assinatura = TSSLXmlSignLib(LerConfigInteiro(QStringLiteral("CBNFCEXMLSIGNLIB"), 1));
  if (assinatura == xsXmlSec) assinatura = xsLibXml2;
  c.Geral().SetSSLXmlSignLib(assinatura);
  bool ok = false;
  // The setting counts from 0 and the environment code from 1: a stored 0 is looked up as "1", a
  // stored 1 as "2". For a code the conversion does not know, ok is false and the component keeps
  // the environment it had.
  const TVURuTipoAmbiente ambiente = CodigoParaTipoAmbiente(
      ok, std::to_string(LerConfigInteiro(QStringLiteral("RGNFCETIPOAMB"), 0) + 1));
  if (ok) c.WebServices().SetAmbiente(ambiente);
  c.WebServices().SetUF(Texto(LerConfigTexto(QStringLiteral("CBNFCEUF"), QString())));
  c.WebServices().Visualizar = false;
  c.WebServices().Salvar = LerConfigLogico(QStringLiteral("CKNCFESALVARSOAP"), false);
  c.WebServices().AjustaAguardaConsultaRet = LerConfigLogico(QStringLiteral("CKNCFEAJUSTARAUT"), false);
  c.WebServices().AguardarConsultaRet = MilissegundosConfiguracao(
      LerConfigTexto(QStringLiteral("EDNFCEAGUARDAR"), QString()), QStringLiteral("1000"));
  {
    QString t = LerConfigTexto(QStringLiteral("EDNFCETENTATIVAS"), QString());
    // The reader's default is an empty text, so a setting never saved and one saved blank both end
    // up as 5.
    if (TextoVazio(t)) t = QStringLiteral("5");
    const int n = t.trimmed().toInt(&ok);
    // " 3 " is trimmed and accepted, while "abc" or "2,5" stops the operation here instead of
    // running with a number nobody chose.
    if (!ok) throw EConvertError(("'" + t + "' is not a valid integer value").toStdString());
    c.WebServices().SetTentativas(n);
  }
  c.WebServices().SetIntervaloTentativas(MilissegundosConfiguracao(
      LerConfigTexto(QStringLiteral("EDNFCEINTERVALO"), QString()), QStringLiteral("1000")));
  c.WebServices().SetProxyHost(Texto(LerConfigTexto(QStringLiteral("EDNFCEPROXYHOST"), QString())));
  c.WebServices().SetProxyPort(Texto(LerConfigTexto(QStringLiteral("EDNFCEPROXYPORTA"), QString())));
  c.WebServices().SetProxyUser(Texto(LerConfigTexto(QStringLiteral("EDNFCEPROXYUSER"), QString())));
  c.WebServices().SetProxyPass(Texto(LerConfigTexto(QStringLiteral("EDNFCEPROXYSENHA"), QString())));
}

// Writes one line per status text, in UTF-8. A file that cannot be opened or written in full
// raises an exception with its name and the system's reason.
void Tdmnotasdestinadas::SalvarLog(const QStringList& PStStatus) {
  const QString pasta = CaminhoPrograma(QStringLiteral("Log\\DFe"));
  ForcaDiretorio(pasta);
  // Date and time of the station's formats reduced to their digits
  // (14122026_214005 for 14/12/2026 21:40:05).
  const QDateTime agora = QDateTime::currentDateTime();
  static const QRegularExpression naoDigito(QStringLiteral("[^0-9]"));
  // Date and time both come from the single clock reading above, so midnight cannot fall between
  // the two parts of the name.
  QString data = FormatoBR().FormataData(agora.date());
  QString hora = agora.time().toString(QStringLiteral("HH:mm:ss"));
  data.remove(naoDigito);
  hora.remove(naoDigito);
  const QString nome = pasta + u'/' + data + u'_' + hora + QStringLiteral(".txt");
  QFile f(nome);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    throw Exception(("Não foi possível gravar o arquivo " + nome + ": " + f.errorString()).toStdString());
  QTextStream s(&f);
  s.setEncoding(QStringConverter::Utf8);
  for (const QString& l : PStStatus) s << l << '\n';
  // The stream buffers its text. Without the flush a full disk would show only when the stream is
  // destroyed, after the error check below.
  s.flush();
  if (f.error() != QFileDevice::NoError)
    throw Exception(("Não foi possível gravar o arquivo " + nome + ": " + f.errorString()).toStdString());
  // Set only after a complete write, so after a failure it still names the last log that was
  // saved.
  FArquivoLog = nome;
}

// Empty both for a company without a row and for one that has no NSU yet; the caller cannot tell
// the two apart.
QString Tdmnotasdestinadas::LerUltimoNSU() {
  QString nsu;
  TQuery q(db_);
  AbreSQL(q, QStringLiteral("select ultimonsu from empresas where emp_001 = :emp_001"), {empresa_});
  if (!q.Eof()) nsu = q.Fields(0).AsString();
  return nsu;
}

void Tdmnotasdestinadas::GravarUltimoNSU(const QString& nsu) {
  const QString n = nsu.trimmed();
  static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,15}$"));
  // An empty text, or one with anything but 1 to 15 digits, is ignored without an error and the
  // stored NSU stays.
  if (!digitos.match(n).hasMatch()) return;
  // Compared as numbers in the statement itself, so a station that saved a
  // higher NSU meanwhile keeps it; a stored text that is no NSU is replaced.
  TQuery q(db_);
  // As text "9" would count as higher than "10"; as numbers 10 replaces 9. An equal NSU changes
  // nothing, and neither does a company id without a row.
  DefineSQL(q, QStringLiteral("update empresas set ultimonsu = :nsu where emp_001 = :emp_001"
                              " and (ultimonsu is null or ultimonsu !~ '^[0-9]{1,15}$'"
                              " or ultimonsu::numeric < cast(:nsu as numeric))"));
  q.ParamByName(QStringLiteral("nsu")).Value = n;
  q.ParamByName(QStringLiteral("emp_001")).Value = empresa_;
  q.ExecSQL();
}

void Tdmnotasdestinadas::GravarEvento(int id_dfe, TVURuTpEvento tipo, int nseq, const QString& xml,
                                      const QString& protocolo, const QDateTime& dhregevento,
                                      const QString& xmotivo, int cstat) {
  TQuery q(db_);
  // The code picks one of two statements. Both use cstat, xmotivo and id_dfe, bound once after the
  // branches; the other parameters exist only in the first and have to be bound inside it.
  if (EventoManifestacaoRegistrado(cstat)) {
    // A repeated event (573) comes without protocol or XML: the row keeps
    // those of the registration it already has.
    DefineSQL(q, QStringLiteral("update dfe set cstat = :cstat, xmotivo = :xmotivo, dhregevento = :dhregevento,"
                                " nprotevento = coalesce(nullif(:nprotevento, ''), nprotevento),"
                                " xmlevento = coalesce(nullif(:xmlevento, ''), xmlevento),"
                                " situacao_conf = :situacao_conf, nseqevento = :nseqevento"
                                " where id_dfe = :id_dfe"));
    q.ParamByName(QStringLiteral("dhregevento")).Value = dhregevento.isValid() ? QVariant(dhregevento) : QVariant();
    // An empty text becomes null in nullif, and coalesce then keeps the column's old value: a 573
    // after a 135 leaves the stored protocol in place. The XML below works the same way.
    q.ParamByName(QStringLiteral("nprotevento")).Value = protocolo.left(50);
    q.ParamByName(QStringLiteral("xmlevento")).Value = xml;
    // Taken from the type of event sent, not from the answer, so a 573 also brings a row up to
    // date whose status was never recorded here.
    q.ParamByName(QStringLiteral("situacao_conf")).Value = SituacaoConfDoEvento(tipo);
    q.ParamByName(QStringLiteral("nseqevento")).Value = nseq;
  } else {
    // A refused event proves nothing: the row keeps the manifestation it has
    // (and the protocol that proves it), and shows why this one failed.
    DefineSQL(q, QStringLiteral("update dfe set cstat = :cstat, xmotivo = :xmotivo where id_dfe = :id_dfe"));
  }
  q.ParamByName(QStringLiteral("cstat")).Value = cstat;
  q.ParamByName(QStringLiteral("xmotivo")).Value = xmotivo.left(255);
  q.ParamByName(QStringLiteral("id_dfe")).Value = id_dfe;
  q.ExecSQL();
}
