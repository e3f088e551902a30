// The CSC administration, the document distribution and the generic send.

#include "VURuNFeDistribuicao.h"

#include <cctype>

#include "VURuAdmCSCNFCe.h"
#include "VURuChaveAcesso.h"
#include "VURuConversao.h"
#include "VURuDFeUtil.h"
#include "VURuDistDFeInt.h"
#include "VURuLeitor.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {
std::string LinhaDist(const std::string& Texto) { return Texto + "\r\n"; }

// The unsigned char loop variable matters: std::isdigit is undefined for negative values, which
// accented bytes give where char is signed.
bool SoDigitosDist(const std::string& s, std::size_t Tamanho) {
  if (s.size() != Tamanho) return false;
  for (unsigned char c : s)
    if (!std::isdigit(c)) return false;
  return true;
}

// An event Id as the layout writes it: "ID", the event code, the key and the
// sequence, 52 digits in all.
bool IdEventoValido(const std::string& Id) { return Id.size() == 54 && Id.compare(0, 2, "ID") == 0 &&
                                                    SoDigitosDist(Id.substr(2), 52); }
}  // namespace

// ---- CSC administration ----

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TVURuDFe* AOwner) : TNFeWebService(AOwner) {
  // Clear also creates the answer object, so retAdmCSCNFCe() has something to dereference from
  // construction on.
  TAdministrarCSCNFCe::Clear();
}

// RaizCNPJ, indOP, idCsc and codigoCsc are left as the caller set them; only the service settings
// and the last answer are renewed.
void TAdministrarCSCNFCe::Clear() {
  TNFeWebService::Clear();
  FPStatus = stAdmCSCNFCe;
  FPLayout = LayAdministrarCSCNFCe;
  // No stems: the codes of the request and of the answer never reach a file.
  FPArqEnv.clear();
  FPArqResp.clear();
  // The old answer object is destroyed here, so a reference taken earlier from retAdmCSCNFCe() is
  // no longer valid.
  FretAdmCSCNFCe = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::DefinirServicoEAction() {
  FPServico = MontarPrefixoWsdl() + "CscNFCe";
  FPSoapAction = FPServico + "/admCscNFCe";
}

void TAdministrarCSCNFCe::DefinirDadosMsg() {
  TAdmCSCNFCe a;
  a.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
  a.raizCNPJ = RaizCNPJ;
  a.indOP = indOP;
  a.idCsc = idCsc;
  a.codigoCsc = codigoCsc;
  a.Versao = FPVersaoServico;
  // The generator options go in before GerarXML, which writes the text with them.
  AplicarOpcoesGerador(a.Gerador.Opcoes());
  a.GerarXML();
  FPDadosMsg = a.Gerador.ArquivoFormatoXML();
}

bool TAdministrarCSCNFCe::TratarResposta() {
  FPRetWS = ExtrairConteudoPrimeiraTag({"cscNFCeResult", "nfeResultMsg"}, FPRetornoWS);
  ExigirResposta();
  FretAdmCSCNFCe->Leitor.SetArquivo(FPRetWS);
  FretAdmCSCNFCe->LerXml();
  FPMsg = FretAdmCSCNFCe->xMotivo;
  const int c = FretAdmCSCNFCe->cStat;
  // Success is the closed range 150 to 153, so 149 and 154 both return false. FPMsg already holds
  // the authority's reason either way.
  return c >= 150 && c <= 153;
}

std::string TAdministrarCSCNFCe::MontarMsgLog() {
  const TRetAdmCSCNFCe& r = *FretAdmCSCNFCe;
  return LinhaDist("Versão Layout: " + r.versao + " ") + LinhaDist("Ambiente: " + TipoAmbienteParaCodigo(r.tpAmb) + " ") +
         LinhaDist("Status Código: " + std::to_string(r.cStat) + " ") + LinhaDist("Status Descrição: " + r.xMotivo + " ");
}

std::string TAdministrarCSCNFCe::MontarMsgErro(const std::exception&) {
  return "WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.";
}

// ---- Distribution ----

TDistribuicaoDFe::TDistribuicaoDFe(TVURuDFe* AOwner) : TNFeWebService(AOwner) { TDistribuicaoDFe::Clear(); }

// The search fields (cUFAutor, CNPJCPF, ultNSU, NSU, chNFe) survive a Clear. The file list and the
// answer are new objects, so references taken from ListaArqs() or retDistDFeInt() before it are
// dead.
void TDistribuicaoDFe::Clear() {
  TNFeWebService::Clear();
  FPStatus = stDistDFeInt;
  FPLayout = LayDistDFeInt;
  FPArqEnv = "con-dist-dfe";
  FPArqResp = "dist-dfe";
  FPBodyElement = "nfeDistDFeInteresse";
  FPHeaderElement.clear();
  FretDistDFeInt = std::make_unique<TRetDistDFeInt>("NFe");
  FListaArqs = std::make_unique<TStringList>();
  FNomeArq.clear();
}

void TDistribuicaoDFe::DefinirURL() {
  FPVersaoServico.clear();
  FPURL.clear();
  double versao = VersaoDFParaNumero(FPConfiguracoesNFe->Geral().VersaoDF());
  // The section is fixed to "AN" whatever the state in cUFAutor; only the model prefix depends on
  // the key being asked for.
  FPDFeOwner->LerServicoDeParams(ModeloDFParaPrefixo(ModeloDFPelaChave(chNFe)), "AN",
                                 FPConfiguracoesNFe->WebServices().Ambiente(), LayOutParaServico(LayDistDFeInt),
                                 versao, FPURL, FPServico, FPSoapAction);
  // The version is written with two decimals and a point whatever the locale: 1.0 becomes "1.00".
  FPVersaoServico = FloatParaTextoSeparador(versao, '.', "0.00");
}

void TDistribuicaoDFe::DefinirServicoEAction() {
  FPServico = MontarPrefixoWsdl() + "NFeDistribuicaoDFe";
  FPSoapAction = FPServico + "/nfeDistDFeInteresse";
}

void TDistribuicaoDFe::DefinirDadosMsg() {
  TDistDFeInt d(FPVersaoServico, std::string(NAME_SPACE), "nfeDadosMsg", "consChNFe", "chNFe", true);
  d.tpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
  d.cUFAutor = cUFAutor;
  d.CNPJCPF = CNPJCPF;
  // The NSUs and the key are trimmed so that blanks around a typed or pasted value do not get into
  // the XML.
  d.ultNSU = Trim(ultNSU);
  d.NSU = Trim(NSU);
  d.Chave = Trim(chNFe);
  AplicarOpcoesGerador(d.Gerador.Opcoes());
  d.GerarXML();
  FPDadosMsg = d.Gerador.ArquivoFormatoXML();
}

// There are three outcomes: false for an identification that cannot make a file name, true with a
// name, and true with an empty name for a kind that is not kept. TratarResposta reports the first
// and passes over the last in silence.
bool TDistribuicaoDFe::NomeDoDocumento(const TdocZipCollectionItem& Doc, std::string& Nome) {
  Nome.clear();
  switch (Doc.schema) {
    case schresNFe:
    case schprocNFe:
      if (!ChaveAcessoValida(Doc.resDFe.chDFe)) return false;
      // Summary and full note share the key, so the suffix keeps one from overwriting the other in
      // the same folder.
      Nome = Doc.resDFe.chDFe + (Doc.schema == schresNFe ? "-resNFe.xml" : "-nfe.xml");
      return true;
    case schresEvento: {
      if (!ChaveAcessoValida(Doc.resEvento.chDFe)) return false;
      const std::string seq = std::to_string(Doc.resEvento.nSeqEvento);
      // A 6-digit event code, the 44-digit key and a sequence padded to two digits make 52:
      // sequence 1 gives "01". A sequence of 100 would give 53 digits and is refused by the check
      // below.
      const std::string digitos = FiltrarDigitos(TpEventoParaCodigo(Doc.resEvento.tpEvento) + Doc.resEvento.chDFe +
                                                 (seq.size() < 2 ? "0" + seq : seq));
      if (!SoDigitosDist(digitos, 52)) return false;
      Nome = digitos + "-resEventoNFe.xml";
      return true;
    }
    case schprocEventoNFe:
      if (!IdEventoValido(Doc.procEvento.Id)) return false;
      // Dropping the "ID" leaves the 52 digits that IdEventoValido has just checked.
      Nome = Doc.procEvento.Id.substr(2) + "-procEventoNFe.xml";
      return true;
    default:
      return true;  // documents of other fiscal models are not kept
  }
}

std::string TDistribuicaoDFe::PathDocumentoDistribuido(const TdocZipCollectionItem& Doc) {
  TArquivosConfNFe& a = FPConfiguracoesNFe->Arquivos();
  // The folder's date is today unless EmissaoPathNFe asks for the document's own date.
  TDateTime data = Now();
  if (a.EmissaoPathNFe) {
    // A zero date means the part was not filled, so the first one present is taken: the note's
    // issue, the event summary, then the processed event.
    data = Doc.resDFe.dhEmi;
    if (data == 0) data = Doc.resEvento.dhEvento;
    if (data == 0) data = Doc.procEvento.dhEvento;
  }
  switch (Doc.schema) {
    case schresEvento:
      return a.GetPathDownloadEvento(Doc.resEvento.tpEvento, Doc.resDFe.xNome, Doc.resEvento.CNPJCPF, Doc.resDFe.IE,
                                     data);
    case schprocEventoNFe:
      return a.GetPathDownloadEvento(Doc.procEvento.tpEvento, Doc.resDFe.xNome, Doc.procEvento.CNPJ, Doc.resDFe.IE,
                                     data);
    case schresNFe:
    case schprocNFe:
      return a.GetPathDownload(Doc.resDFe.xNome, Doc.resDFe.CNPJCPF, Doc.resDFe.IE, data);
    default:
      // TratarResposta does not get here, because kinds without a folder have no file name either
      // and are skipped before.
      return std::string();
  }
}

bool TDistribuicaoDFe::TratarResposta() {
  FPRetWS = ExtrairConteudoPrimeiraTag({"nfeDistDFeInteresseResult", "nfeResultMsg"}, FPRetornoWS);
  ExigirResposta();
  FretDistDFeInt->Leitor.SetArquivo(FPRetWS);
  FretDistDFeInt->LerXml();

  TArquivosConfNFe& a = FPConfiguracoesNFe->Arquivos();
  std::string ignorados;
  // Each document is handled by itself, so one with a bad identification does not stop the saving
  // of those after it.
  for (const TdocZipCollectionItem* doc : FretDistDFeInt->docZip) {
    // Emptied on each turn, so after the loop NomeArq() holds the name of the last document, or
    // nothing if that one was skipped.
    FNomeArq.clear();
    if (doc->XML.empty()) continue;
    if (!NomeDoDocumento(*doc, FNomeArq)) {
      ignorados += "\r\nDocumento do NSU " + doc->NSU + " ignorado: identificação inválida para o nome do arquivo.";
      continue;
    }
    if (FNomeArq.empty()) continue;
    // The name is listed before the saving options are looked at, so ListaArqs() may name
    // documents that were not written to disk.
    FListaArqs->Add(FNomeArq);
    if (!a.Salvar) continue;
    const bool evento = doc->schema == schresEvento || doc->schema == schprocEventoNFe;
    // Events need both Salvar and SalvarEvento; notes need only Salvar.
    if (evento && !a.SalvarEvento) continue;
    FPDFeOwner->Gravar(FNomeArq, doc->XML, CaminhoComBarra(PathDocumentoDistribuido(*doc)), true);
  }
  // The ignored documents are added to the authority's reason, which is how the operator learns of
  // them.
  FPMsg = FretDistDFeInt->xMotivo + ignorados;
  // The status decides only the return value: documents saved in the loop stay saved when it is
  // neither 137 nor 138.
  return FretDistDFeInt->cStat == 137 || FretDistDFeInt->cStat == 138;
}

// A zero dhResp is shown as blank instead of being formatted as a date.
std::string TDistribuicaoDFe::MontarMsgLog() {
  const TRetDistDFeInt& r = *FretDistDFeInt;
  return LinhaDist("Versão Layout: " + r.versao + " ") + LinhaDist("Ambiente: " + TipoAmbienteParaCodigo(r.tpAmb) + " ") +
         LinhaDist("Versão Aplicativo: " + r.verAplic + " ") + LinhaDist("Status Código: " + std::to_string(r.cStat) + " ") +
         LinhaDist("Status Descrição: " + r.xMotivo + " ") +
         LinhaDist("Resposta: " + (r.dhResp == 0 ? std::string() : FormatarDataHoraBrasil(r.dhResp)) + " ") +
         LinhaDist("Último NSU: " + r.ultNSU + " ") + LinhaDist("Máximo NSU: " + r.maxNSU + " ");
}

std::string TDistribuicaoDFe::MontarMsgErro(const std::exception&) {
  return "WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.";
}

// ---- Generic send ----

TNFeEnvioWebService::TNFeEnvioWebService(TVURuDFe* AOwner) : TNFeWebService(AOwner) {
  TNFeEnvioWebService::Clear();
}

void TNFeEnvioWebService::Clear() {
  TNFeWebService::Clear();
  FPStatus = stEnvioWebService;
  FPArqEnv.clear();
  FPArqResp.clear();
  FVersao.clear();
}

// No service table is read here: the caller gives the whole address, as it gives the message and
// the action.
void TNFeEnvioWebService::DefinirURL() { FPURL = URLEnvio; }

// The action doubles as the service name, which is also what MontarMsgErro shows to the operator.
void TNFeEnvioWebService::DefinirServicoEAction() {
  FPSoapAction = SoapActionEnvio;
  FPServico = SoapActionEnvio;
}

void TNFeEnvioWebService::DefinirDadosMsg() {
  TLeitor l;
  l.SetArquivo(XMLEnvio);
  // The version is looked for in the message without its XML header, while FPDadosMsg below takes
  // the text exactly as the caller wrote it.
  l.SetGrupo(ExcluirCabecalhoXml(XMLEnvio));
  FVersao = l.rAtributo("versao").AsString();
  FPDadosMsg = XMLEnvio;
}

// FVersao is filled by DefinirDadosMsg, which has to run first; after a Clear the element would
// come out empty.
std::string TNFeEnvioWebService::GerarVersaoDadosSoap() { return "<versaoDados>" + FVersao + "</versaoDados>"; }

bool TNFeEnvioWebService::TratarResposta() {
  FPRetWS = ExtrairConteudoTag(FPRetornoWS, "soap:Body");
  ExigirResposta();
  // No status code is judged here. True means only that an answer came, and the caller has to read
  // its status from the returned text.
  return true;
}

std::string TNFeEnvioWebService::MontarMsgErro(const std::exception&) {
  return "WebService: " + FPServico + "\r\n- Inativo ou Inoperante tente novamente.";
}
