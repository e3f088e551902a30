// One note of the collection: presets, XML generation, signing with the NFC-e
// QR code, schema and signature checks, loading, file names, saving, printing
// and e-mail.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "VURuDFeDANFeReport.h"
#include "VURuDFeUtil.h"
#include "VURuFusoHorario.h"
#include "VURuGerador.h"
#include "VURuLeitor.h"
#include "VURuNFeComponente.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {

const std::string kCRLF = "\r\n";

// Both separators count. 0 also means that the name has no folder, which
// CalcularNomeArquivoCompleto relies on: "/tmp/a.xml" gives 5, "a.xml" gives 0.
std::size_t PosicaoNome(const std::string& NomeArquivo) {
  const std::size_t p = NomeArquivo.find_last_of("/\\");
  return p == std::string::npos ? 0 : p + 1;
}

// The text of the first <Tag>...</Tag> of Texto, "" when absent.
std::string TextoDoElemento(std::string_view Texto, const std::string& Tag) {
  // The opening tag is matched whole, so an element written with attributes is not found. A
  // missing closing tag also gives "".
  const std::string abre = "<" + Tag + ">", fecha = "</" + Tag + ">";
  const std::size_t i = Texto.find(abre);
  if (i == std::string_view::npos) return std::string();
  const std::size_t ini = i + abre.size(), fim = Texto.find(fecha, ini);
  return fim == std::string_view::npos ? std::string() : std::string(Texto.substr(ini, fim - ini));
}

// Returns the value as written, "#" included: Reference URI="#NFe35" gives "#NFe35". URI has to be
// the first attribute and in double quotes.
std::string AtributoURI(std::string_view Texto) {
  constexpr std::string_view chave = "Reference URI=\"";
  const std::size_t i = Texto.find(chave);
  if (i == std::string_view::npos) return std::string();
  const std::size_t ini = i + chave.size(), fim = Texto.find('"', ini);
  return fim == std::string_view::npos ? std::string() : std::string(Texto.substr(ini, fim - ini));
}

// A file that cannot be opened counts as not processed. The marks are searched without their ">",
// so attributes after the element name do not matter.
bool ArquivoDeNotaProcessada(const std::string& Nome) {
  std::ifstream f(Nome, std::ios::binary);
  if (!f) return false;
  const std::string t((std::istreambuf_iterator<char>(f)), {});
  return t.find("<nfeProc") != std::string::npos || t.find("<procNFe") != std::string::npos;
}

}  // namespace

// The writer is built over *FNFe and keeps working on that object, so FNFe has to exist first and
// must not be swapped for another one later. The presets below come from the configuration as it
// stands when the note is created.
NotaFiscal::NotaFiscal(TVURuNFe& AVURuNFe)
    : FVURuNFe(AVURuNFe),
      FNFe(std::make_unique<TNFe>()),
      FNFeW(std::make_unique<TNFeW>(*FNFe)) {
  const TConfiguracoesNFe& conf = Configuracoes();
  TNFe& n = *FNFe;
  n.Ide.modelo = conf.Geral().ModeloDF() == moNFCe ? 65 : 55;
  n.infNFe.SetVersao(VersaoDFParaNumero(conf.Geral().VersaoDF()));
  n.Ide.tpNF = tnSaida;
  n.Ide.indPag = ipVista;
  n.Ide.verProc = "VURuNFe";
  n.Ide.tpAmb = conf.WebServices().Ambiente();
  n.Ide.tpEmis = conf.Geral().FormaEmissao();
  if (FVURuNFe.DANFE()) n.Ide.tpImp = FVURuNFe.DANFE()->TipoDANFE;
  n.Emit.EnderEmit.xPais = "BRASIL";
  n.Emit.EnderEmit.cPais = 1058;
  n.Emit.EnderEmit.nro = "SEM NUMERO";
  n.Dest.EnderDest.xPais = "BRASIL";
  n.Dest.EnderDest.cPais = 1058;
}

NotaFiscal::~NotaFiscal() = default;

TConfiguracoesNFe& NotaFiscal::Configuracoes() const { return FVURuNFe.Configuracoes(); }

void NotaFiscal::Assign(const NotaFiscal& Source) {
  if (&Source == this) return;
  // Copies the content into the existing object instead of replacing the pointer, because this
  // note's writer and reader were made over *FNFe.
  FNFe->Assign(*Source.FNFe);
  FXMLAssinado = Source.FXMLAssinado;
  FXMLOriginal = Source.FXMLOriginal;
  FAlertas = Source.FAlertas;
  FErroValidacao = Source.FErroValidacao;
  FErroValidacaoCompleto = Source.FErroValidacaoCompleto;
  FErroRegrasdeNegocios = Source.FErroRegrasdeNegocios;
  FNomeArq = Source.FNomeArq;
}

// Keeps the two texts in step: a text with a signature becomes the signed text too, and one
// without it empties FXMLAssinado. That emptiness is what makes XMLAssinado sign again, so a newly
// generated note never keeps the signature of its earlier text.
void NotaFiscal::SetXMLOriginal(const std::string& Value) {
  // In the text's own room: a note written again and again copies it once.
  AtribuirXmlUTF8(FXMLOriginal, Value);
  if (XmlContemAssinatura(FXMLOriginal))
    FXMLAssinado = FXMLOriginal;
  else
    FXMLAssinado.clear();
}

// Not a plain getter: with no signed text it runs the whole of Assinar, which regenerates the XML,
// may save a file and may throw.
const std::string& NotaFiscal::XMLAssinado() {
  if (FXMLAssinado.empty()) Assinar();
  return FXMLAssinado;
}

bool NotaFiscal::Confirmada() const { return TVURuNFe::CstatConfirmada(FNFe->procNFe.cStat); }
bool NotaFiscal::Processada() const { return TVURuNFe::CstatProcessado(FNFe->procNFe.cStat); }
bool NotaFiscal::Cancelada() const { return TVURuNFe::CstatCancelada(FNFe->procNFe.cStat); }
int NotaFiscal::cStat() const { return FNFe->procNFe.cStat; }
const std::string& NotaFiscal::Msg() const { return FNFe->procNFe.xMotivo; }
// Keeps the digits only, so an ID "NFe3512" gives "3512". File names and the QR code use this
// form.
std::string NotaFiscal::NumID() const { return FiltrarDigitos(FNFe->infNFe.ID); }

// ---- Generation ----

void NotaFiscal::CopiarOpcoesEscritor(bool ComFusoECSRT) {
  // Copied again before each generation, so a changed setting takes effect on the next one. The
  // flag chooses the output: true writes XML only and also sets the time zone and CSRT data, false
  // writes the TXT alongside and leaves those as they were.
  TConfiguracoesNFe& conf = Configuracoes();
  const TGeralConfNFe& geral = conf.Geral();
  TGeradorOpcoes& g = FNFeW->Gerador().Opcoes();
  g.FormatoAlerta = geral.GetFormatoAlerta();
  g.RetirarAcentos = geral.RetirarAcentos;
  g.RetirarEspacos = geral.RetirarEspacos;
  g.IdentarXML = geral.IdentarXML;
  VURuNFeW::TGeradorOpcoes& w = FNFeW->Opcoes();
  w.CamposFatObrigatorios = geral.CamposFatObrigatorios;
  w.ForcarGerarTagRejeicao938 = geral.ForcarGerarTagRejeicao938;
  w.NormatizarMunicipios = conf.Arquivos().NormatizarMunicipios;
  w.PathArquivoMunicipios = conf.Arquivos().PathArquivoMunicipios;
  w.GerarTXTSimultaneamente = !ComFusoECSRT;
  if (ComFusoECSRT) {
    // This changes the global time zone object, not one belonging to the note, so the last note
    // generated decides its content.
    ObterTimeZoneConfGlobal()->Assign(&conf.WebServices().TimeZoneConf());
    FNFeW->IdCSRT = conf.RespTec().IdCSRT;
    FNFeW->CSRT = conf.RespTec().CSRT;
  }
}

std::string NotaFiscal::GerarXML() {
  // Remembered because the ID may differ after the writer has run, and the file name is derived
  // from it.
  const std::string idAnterior = FNFe->infNFe.ID;
  CopiarOpcoesEscritor(true);
  FNFeW->GerarXml();
  TomarXMLDoEscritor();
  // Only a changed ID renames the file, and its folder is kept: with digits 3512, "/notas/x.xml"
  // becomes "/notas/3512-nfe.xml". A name without a folder moves to the configured one.
  if (!FNomeArq.empty() && FNFe->infNFe.ID != idAnterior)
    FNomeArq = CalcularNomeArquivoCompleto("", FNomeArq.substr(0, PosicaoNome(FNomeArq)));
  return FXMLOriginal;
}

// Going through SetXMLOriginal lets the text itself decide whether the note counts as signed,
// which matters for the second pass in Assinar. The alerts of the previous generation are
// replaced, not added to.
void NotaFiscal::TomarXMLDoEscritor() {
  SetXMLOriginal(FNFeW->Gerador().ArquivoFormatoXML());
  TStringList alertas;
  for (const std::string& a : FNFeW->Gerador().ListaDeAlertas()) alertas.Add(a);
  FAlertas = alertas.Text();
}

// Uses the same writer as the XML but takes only its TXT and alerts; FXMLOriginal and FXMLAssinado
// stay as they were.
std::string NotaFiscal::GerarTXT() {
  CopiarOpcoesEscritor(false);
  FNFeW->GerarXml();
  FNFeW->Opcoes().GerarTXTSimultaneamente = false;
  TStringList alertas;
  for (const std::string& a : FNFeW->Gerador().ListaDeAlertas()) alertas.Add(a);
  FAlertas = alertas.Text();
  return FNFeW->Gerador().ArquivoFormatoTXT();
}

// ---- Signing ----

void NotaFiscal::Assinar() {
  TDFeSSL& ssl = FVURuNFe.SSL();
  TNFe& n = *FNFe;
  // With an AntesDeAssinar handler set, neither the certificate loading nor the check of the
  // issuer's CNPJ against it is done here.
  if (!ssl.AntesDeAssinar) {
    ssl.CarregarCertificadoSeNecessario();
    ssl.ValidarCNPJCertificado(n.Emit.CNPJCPF);
  }
  // A signature the model holds (read or preset) is not this text's: the writer
  // leaves it out and the signer makes the real one.
  n.signature().Clear();
  // The QR code depends on the digest of the text about to be signed, so values from an earlier
  // signing must not enter this first pass.
  n.infNFeSupl.qrCode.clear();
  n.infNFeSupl.urlChave.clear();
  GerarXML();
  // GerarXML leaves the text declared UTF-8 (SetXMLOriginal): signed as it is.
  FXMLAssinado = ssl.Assinar(FXMLOriginal, "NFe", "infNFe");
  FXMLOriginal = FXMLAssinado;

  const std::string_view assinado(FXMLAssinado);
  // Without a signature, find gives npos, and substr would throw on it; the min turns that into an
  // empty view, and the fields below become "". The view points into FXMLAssinado, so the values
  // are copied out before TomarXMLDoEscritor rewrites that text.
  const std::string_view grupoAssinatura = assinado.substr(std::min(assinado.find("<Signature"), assinado.size()));
  TSignature& s = n.signature();
  s.URI = AtributoURI(grupoAssinatura);
  s.DigestValue = TextoDoElemento(grupoAssinatura, "DigestValue");
  s.SignatureValue = TextoDoElemento(grupoAssinatura, "SignatureValue");
  s.X509Certificate = TextoDoElemento(grupoAssinatura, "X509Certificate");

  // Only model 65 carries the supplement. It can be built only now, since GetURLQRCode takes the
  // DigestValue just read from the signature.
  if (n.Ide.modelo == 65) {
    // A foreign identification takes precedence over the CNPJ or CPF; with neither filled in, the
    // recipient goes as "".
    const std::string dest = !Trim(n.Dest.idEstrangeiro).empty() ? Trim(n.Dest.idEstrangeiro) : Trim(n.Dest.CNPJCPF);
    n.infNFeSupl.qrCode = FVURuNFe.GetURLQRCode(n.Ide.cUF, n.Ide.tpAmb, NumID(), dest, n.Ide.dEmi,
                                                n.Total.ICMSTot.vNF, n.Total.ICMSTot.vICMS, s.DigestValue,
                                                n.infNFe.Versao());
    if (n.infNFe.Versao() >= 4) n.infNFeSupl.urlChave = FVURuNFe.GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb,
                                                                                     n.infNFe.Versao());
    // The same infNFe again, now followed by infNFeSupl and the signature; its
    // text is the one just written and signed, so only what follows is written.
    CopiarOpcoesEscritor(true);
    // The signature refers to infNFe alone, so adding the supplement after it leaves the digest
    // valid. Regenerating infNFe with any difference would break it.
    FNFeW->GerarXmlAposInfNFe();
    TomarXMLDoEscritor();
  }
  // Saved last, so that the file of a model 65 note already holds the QR code.
  SalvarAssinada();
}

void NotaFiscal::SalvarAssinada() {
  const TConfiguracoesNFe& conf = Configuracoes();
  if (!conf.Arquivos().Salvar || conf.Arquivos().SalvarApenasNFeProcessadas) return;
  // A processed note's file (authorisation protocol and all) is never replaced
  // by a bare signed note: that one goes under its default name.
  const bool proprio = !FNomeArq.empty() && !ArquivoDeNotaProcessada(FNomeArq);
  FVURuNFe.Gravar(proprio ? FNomeArq : CalcularNomeArquivoCompleto(), FXMLAssinado, "", true);
}

// ---- Checks ----

std::string NotaFiscal::GrupoNFe() const {
  const std::string& xml = FXMLAssinado.empty() ? FXMLOriginal : FXMLAssinado;
  return ExtrairGrupoComNamespace(xml, "NFe", kNameSpaceNFe);
}

// The result may refer to Copia or to the note's own text, so the caller must keep both alive and
// unchanged while using it.
const std::string& NotaFiscal::GrupoNFe(std::string& Copia) const {
  const std::string& xml = FXMLAssinado.empty() ? FXMLOriginal : FXMLAssinado;
  return GrupoComNamespace(xml, "NFe", kNameSpaceNFe, Copia);
}

// Returns quietly when the note fits the schema and throws otherwise. The signed text is checked
// when there is one.
void NotaFiscal::Validar() {
  TNFe& n = *FNFe;
  bool ok = false;
  const TVURuVersaoDF versao = NumeroParaVersaoDF(ok, n.infNFe.Versao());
  const TVURuModeloDF modelo = CodigoParaModeloDF(ok, std::to_string(n.Ide.modelo));
  const TLayOut layout = TVURuNFe::EhAutorizacao(versao, modelo, n.Ide.cUF) ? LayNfeAutorizacao : LayNfeRecepcao;
  std::string copia;
  const std::string& grupo = GrupoNFe(copia);
  std::string erro;
  bool valido = false;
  if (grupo.empty())
    erro = "NFe não encontrada no XML";
  else
    valido = FVURuNFe.SSL().Validar(grupo, FVURuNFe.GerarNomeArqSchema(layout, n.infNFe.Versao()), erro);
  if (valido) return;
  // Both messages are stored whatever the setting; ExibirErroSchema only chooses which one the
  // exception carries. The short one has the note number and the alerts of the last generation,
  // the full one adds the schema error.
  FErroValidacao = "Falha na validação dos dados da nota: " + std::to_string(n.Ide.nNF) + kCRLF + FAlertas;
  FErroValidacaoCompleto = FErroValidacao + kCRLF + erro;
  throw EVURuNFeException::CreateDef(Configuracoes().Geral().ExibirErroSchema ? FErroValidacaoCompleto
                                                                               : FErroValidacao);
}

// Unlike Validar, a failure is reported by false with the reason in FErroValidacao, not by an
// exception.
bool NotaFiscal::VerificarAssinatura() {
  const std::string grupo = GrupoNFe();
  std::string erro;
  if (grupo.empty()) {
    FErroValidacao = "NFe não encontrada no XML";
    return false;
  }
  const bool ok = FVURuNFe.SSL().VerificarAssinatura(grupo, erro, "infNFe");
  if (!ok)
    FErroValidacao = "Falha na validação da assinatura da nota: " + std::to_string(FNFe->Ide.nNF) + kCRLF + erro;
  return ok;
}

// ---- Loading ----

bool NotaFiscal::LerXML(const std::string& AXML) {
  // The text is kept with its namespace, which GrupoNFe looks for later; only the reader's copy
  // below loses it. A signed text loaded here is also what XMLAssinado returns, without signing
  // again.
  SetXMLOriginal(AXML);
  // The reader decodes each field's entities itself: decoding the whole text
  // first would turn a name's "&lt;" into markup and "&amp;lt;" into "<".
  std::string texto = AXML;
  const std::string ns = std::string(" xmlns=\"") + kNameSpaceNFe + "\"";
  // Removes each occurrence, as the signature or an outer element may repeat the declaration. Only
  // this exact spelling, with the leading space and double quotes, is matched.
  for (std::size_t p; (p = texto.find(ns)) != std::string::npos;) texto.erase(p, ns.size());
  // The reader, with its tables of tags, is made for the first note read: a
  // note that is only written never needs one.
  if (!FNFeR) FNFeR = std::make_unique<TNFeR>(*FNFe);
  FNFeR->Leitor().SetArquivo(std::move(texto));
  FNFeR->LerXml();
  return true;
}

// ---- Files ----

std::string NotaFiscal::CalcularNomeArquivoCompleto(const std::string& NomeArquivo, const std::string& PathArquivo) {
  std::string nome = NomeArquivo;
  if (nome.empty()) {
    const std::string id = NumID();
    if (id.empty()) throw EVURuNFeException("ID Inválido. Impossível Salvar XML");
    nome = id + "-nfe.xml";
  }
  // A name that already has a folder is returned as it is, and PathArquivo is then ignored.
  if (PosicaoNome(nome) > 0) return nome;
  std::string pasta = Trim(PathArquivo);
  if (pasta.empty()) {
    TConfiguracoesNFe& conf = Configuracoes();
    // The configured folder may depend on a date: the issue date with EmissaoPathNFe on, otherwise
    // the moment of saving.
    const TDateTime data = conf.Arquivos().EmissaoPathNFe ? FNFe->Ide.dEmi : Now();
    pasta = conf.Arquivos().GetPathNFe(data, FNFe->Emit.CNPJCPF, FNFe->Emit.IE, FNFe->Ide.modelo);
  }
  return CaminhoComBarra(pasta) + nome;
}

bool NotaFiscal::GravarXML(const std::string& NomeArquivo, const std::string& PathArquivo) {
  // Generation comes before the name, because the default name needs the ID and GerarXML may
  // itself change FNomeArq.
  if (FXMLOriginal.empty()) GerarXML();
  FNomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
  return FVURuNFe.Gravar(FNomeArq, FXMLOriginal, "", true);
}

bool NotaFiscal::GravarTXT(const std::string& NomeArquivo, const std::string& PathArquivo) {
  // The name is worked out before the text is generated, so without a given name the ID must
  // already be filled in. FNomeArq keeps the name before the switch to ".txt".
  FNomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
  std::string nome = FNomeArq;
  const std::size_t ponto = nome.find_last_of('.');
  // A dot counts as an extension only after the last separator: "/a.b/nota" becomes
  // "/a.b/nota.txt", not "/a.txt".
  if (ponto != std::string::npos && ponto >= PosicaoNome(nome)) nome.erase(ponto);
  // Written as it is: the XML saver would put an XML declaration in front.
  GravarArquivoInteiro(nome + ".txt", TextoParaBytesAnsi(GerarTXT()), true);
  return true;
}

bool NotaFiscal::GravarStream(std::stringstream& AStream) {
  if (FXMLOriginal.empty()) GerarXML();
  AStream.str(FXMLOriginal);
  // str replaces the content but not the state flags; a stream read to its end before would
  // otherwise still refuse to be read.
  AStream.clear();
  return true;
}

// ---- Printing and e-mail ----

void NotaFiscal::Imprimir() {
  if (!FVURuNFe.DANFE())
    throw EVURuNFeException("Componente DA" + FVURuNFe.GetNomeModeloDFe() + " não associado.");
  FVURuNFe.DANFE()->ImprimirDANFE(FNFe.get());
}

void NotaFiscal::ImprimirPDF() {
  if (!FVURuNFe.DANFE())
    throw EVURuNFeException("Componente DA" + FVURuNFe.GetNomeModeloDFe() + " não associado.");
  FVURuNFe.DANFE()->ImprimirDANFEPDF(FNFe.get());
}

void NotaFiscal::EnviarEmail(const std::string& sPara, const std::string& sAssunto, const TStringList* sMensagem,
                             bool EnviaPDF, const TStringList* sCC, const TStringList* Anexos,
                             const TStringList* sReplyTo) {
  if (!FVURuNFe.MAIL()) throw EVURuNFeException("Componente VURuMail não associado");
  TStringList anexos;
  // Works on a copy, so the PDF added below does not show up in the caller's list.
  if (Anexos) anexos = *Anexos;
  std::stringstream xml;
  GravarStream(xml);
  // Without a DANFE component the message goes out without the PDF instead of failing as
  // ImprimirPDF does. The PDF has to be printed before ArquivoPDF is asked for its name.
  if (EnviaPDF && FVURuNFe.DANFE()) {
    FVURuNFe.DANFE()->ImprimirDANFEPDF(FNFe.get());
    anexos.Add(FVURuNFe.DANFE()->ArquivoPDF());
  }
  FVURuNFe.EnviarEmail(sPara, sAssunto, sMensagem, sCC, &anexos, &xml, NumID() + "-nfe.xml", sReplyTo);
}
