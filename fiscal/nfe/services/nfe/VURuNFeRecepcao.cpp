// Batch authorization (enviNFe) and receipt polling (consReciNFe).

#include <thread>

#include "VURuCompress.h"
#include "VURuConsReciDFe.h"
#include "VURuDFeUtil.h"
#include "VURuIntegrador.h"
#include "VURuMensagensNFe.h"
#include "VURuNFeWebServices.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {
// In bytes, 500 times 1024, and compared with the message as it will be sent.
constexpr std::size_t kMaximoDadosMsg = 512000;

std::string LinhaLog(const std::string& Rotulo, const std::string& Valor) { return Rotulo + ": " + Valor + " \r\n"; }

// A zero date means none was given and is logged as blank instead of as a real day.
std::string DataHora(TDateTime d) { return d == 0 ? std::string() : FormatarDataHoraBrasil(d); }

// The batch's layout version: the first note's, else the configured one.
TVURuVersaoDF VersaoDoLote(TNotasFiscais& Notas, TVURuVersaoDF Configurada) {
  // An empty batch has no note to ask, and a version number that cannot be converted is treated
  // the same way: both fall back to the configured layout.
  if (Notas.Count() == 0) return Configurada;
  bool ok = false;
  const TVURuVersaoDF v = NumeroParaVersaoDF(ok, Notas[0].NFe().infNFe.Versao());
  return ok ? v : Configurada;
}

// Model and state of the batch, and the environment check of its first note.
void ModeloEUF(TNotasFiscais& Notas, const TConfiguracoesNFe& Conf, TVURuModeloDF& Modelo, int& cUF) {
  // The configured model and state are the starting values. They stand for an empty batch, which
  // also skips the environment check, and the model stands when the first note's model code is not
  // recognised. The state is always taken from the first note when there is one.
  Modelo = Conf.Geral().ModeloDF();
  cUF = Conf.WebServices().UFCodigo();
  if (Notas.Count() == 0) return;
  const TNFe& n = Notas[0].NFe();
  bool ok = false;
  const TVURuModeloDF m = CodigoParaModeloDF(ok, std::to_string(n.Ide.modelo));
  if (ok) Modelo = m;
  cUF = n.Ide.cUF;
  // Throwing here stops the call before a service address is looked up, so a test note cannot go
  // to the production service or the reverse.
  if (n.Ide.tpAmb != Conf.WebServices().Ambiente())
    throw EVURuNFeException(
        "Ambiente do XML (tpAmb) é diferente do configurado no Componente (Configuracoes.WebServices.Ambiente)");
}

// A note already holding its processed document is not sent again.
bool JaProcessada(NotaFiscal& Nota) {
  // Both marks are required: the wrapper alone, without a protocol inside, does not count as
  // processed. DefinirDadosMsg uses this to leave such notes out of the batch.
  return Nota.XMLOriginal().find("<nfeProc") != std::string::npos &&
         Nota.XMLOriginal().find("<protNFe") != std::string::npos;
}
}  // namespace

// ---- TNFeRecepcao ----

TNFeRecepcao::TNFeRecepcao(TVURuDFe* AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais) {
  TNFeRecepcao::Clear();
}

// The base class is cleared first because the values after it replace the common ones with those
// of this service. The constructor relies on this method to create the two answer readers, which
// TratarResposta and MontarMsgLog use without testing them for null.
void TNFeRecepcao::Clear() {
  TNFeWebService::Clear();
  FPStatus = stNFeRecepcao;
  FPLayout = LayNfeRecepcao;
  FPArqEnv = "env-lot";
  FPArqResp = "rec";
  Fversao.clear();
  FverAplic.clear();
  FxMotivo.clear();
  FRecibo.clear();
  FProtocolo.clear();
  FTMed = FcStat = 0;
  FdhRecbto = 0;
  if (FPConfiguracoes) {
    FTpAmb = FPConfiguracoes->WebServices().Ambiente();
    FcUF = FPConfiguracoes->WebServices().UFCodigo();
  }
  FProtocoloAlheio = false;
  // New readers are made instead of emptying the old ones, so nothing of an earlier answer
  // survives; a reference taken from an old reader is no longer valid after this.
  FNFeRetornoSincrono = std::make_unique<TRetConsSitNFe>();
  FNFeRetorno = std::make_unique<TretEnvNFe>();
}

void TNFeRecepcao::PrepararServico() {
  // The batch version is settled before anything else because the header choice below, the
  // address, the service name and the message all depend on it. From layout 4.00 on, the SOAP
  // header element is left empty.
  FVersaoDF = VersaoDoLote(FNotasFiscais, FPConfiguracoesNFe->Geral().VersaoDF());
  TNFeWebService::PrepararServico();
  FPHeaderElement = FVersaoDF < ve400 ? FOldHeaderElement : std::string();
}

void TNFeRecepcao::DefinirURL() {
  TVURuModeloDF modelo;
  // This can throw when the first note's environment differs from the configured one. It also sets
  // FcUF to the note's state, which then selects the service.
  ModeloEUF(FNotasFiscais, *FPConfiguracoesNFe, modelo, FcUF);
  FTpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
  // The service version and address are emptied before LerServico so that values from an earlier
  // call cannot be taken for this one's. FPLayout must be decided before it too, and it later
  // selects the service name and whether indSinc is written.
  FPVersaoServico.clear();
  FPURL.clear();
  FPLayout = TVURuNFe::EhAutorizacao(FVersaoDF, modelo, FcUF) ? LayNfeAutorizacao : LayNfeRecepcao;
  LerServico(modelo, FcUF, FTpAmb, VersaoDFParaNumero(FVersaoDF));
}

void TNFeRecepcao::DefinirServicoEAction() {
  const std::string p = MontarPrefixoWsdl();
  // There are three generations of the service: the old reception, authorization before 4.00 and
  // authorization 4.00. Just the last keeps a service name that is already filled, together with
  // its action; the other two overwrite both.
  if (FPLayout != LayNfeAutorizacao) {
    FPServico = p + "NfeRecepcao2";
    FPSoapAction = FPServico;
  } else if (FVersaoDF < ve400) {
    FPServico = p + "NfeAutorizacao";
    FPSoapAction = FPServico;
  } else if (FPServico.empty()) {
    FPServico = p + "NFeAutorizacao4";
    FPSoapAction = FPServico + "/nfeAutorizacaoLote";
  }
  // The suffix goes on the finished action, so this must come after the choice above. An
  // authorization before 4.00 ends in "NfeAutorizacaoLoteZip" and one in 4.00 in
  // "nfeAutorizacaoLoteZIP"; the body element changes along with it.
  if (Zipado) {
    FPSoapAction += FVersaoDF < ve400 ? "LoteZip" : "ZIP";
    FPBodyElement = "nfeDadosMsgZip";
  } else {
    FPBodyElement = "nfeDadosMsg";
  }
}

void TNFeRecepcao::DefinirDadosMsg() {
  std::string indSinc;
  // The synchronous flag is written for the authorization layout, for a configured NFC-e model or
  // for versions above 3.00. In other cases the element is left out altogether, not sent as 0.
  if (FPLayout == LayNfeAutorizacao || FPConfiguracoesNFe->Geral().ModeloDF() == moNFCe || FVersaoDF > ve300)
    indSinc = std::string("<indSinc>") + (Sincrono ? "1" : "0") + "</indSinc>";
  std::string notas;
  for (int i = 0; i < FNotasFiscais.Count(); ++i) {
    if (JaProcessada(FNotasFiscais[i])) continue;
    // The note is cut out of its signed text rather than generated again, because a changed byte
    // in the signed part would break the signature. Anything outside the NFe element, such as an
    // XML declaration, is dropped, since it cannot stand inside the batch.
    notas += "<NFe" + TextoEntreMarcas(FNotasFiscais[i].XMLAssinado(), "<NFe", "</NFe>") + "</NFe>";
  }
  FPDadosMsg = "<enviNFe " + std::string(NAME_SPACE) + " versao=\"" + FPVersaoServico + "\"><idLote>" + Lote() +
               "</idLote>" + indSinc + notas + "</enviNFe>";
  // Compression comes before the size test, so for a zipped batch the limit applies to the Base64
  // text. An XML of 600000 bytes can therefore pass when zipped and is refused when not.
  if (Zipado) FPDadosMsg = BytesParaBase64(CompactarTextoGZip(FPDadosMsg));
  if (FPDadosMsg.size() > kMaximoDadosMsg)
    LevantarErro("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " +
                 std::to_string(FPDadosMsg.size() / 1024) + " Kbytes");
  // A receipt left from an earlier send would make MontarPrefixoArquivo name this send after it.
  FRecibo.clear();
}

void TNFeRecepcao::PreencherParametrosIntegrador() {
  TNFeWebService::PreencherParametrosIntegrador();
  // The parameters below come from the first note, so an empty batch has nothing to give, and
  // without an integrator nobody would read them.
  if (!TemIntegrador() || FNotasFiscais.Count() == 0) return;
  TVURuIntegrador& integ = *FPDFeOwner->Integrador();
  const TNFe& n = FNotasFiscais[0].NFe();
  integ.Parametros.SetValues("versaoDados", FloatParaTextoSeparador(n.infNFe.Versao(), '.', "0.00"));
  integ.Parametros.SetValues("NumeroNFCe", FiltrarDigitos(n.infNFe.ID));
  integ.Parametros.SetValues("DataHoraNFCeGerado", FormatDateTime("yyyymmddhhnnss", n.Ide.dEmi));
  // The raw total counts ten-thousandths, so 125000 becomes 12.5 and is written as "12.50".
  integ.Parametros.SetValues("ValorNFCe", FloatParaTextoSeparador(static_cast<double>(n.Total.ICMSTot.vNF.raw) / 10000.0, '.', "0.00"));
  integ.SetNomeMetodo("NfeAutorizacaoLote12", FPConfiguracoesNFe->WebServices().Ambiente() == taHomologacao);
}

// Besides returning the prefix, this changes the name of the answer file. An asynchronous send
// keeps the batch number and the name set by Clear; a synchronous one uses the receipt when it has
// one and the batch number otherwise.
std::string TNFeRecepcao::MontarPrefixoArquivo() {
  if (!Sincrono) return Lote();
  if (!Recibo().empty()) {
    FPArqResp = "pro-rec";
    return Recibo();
  }
  FPArqResp = "pro-lot";
  return Lote();
}

bool TNFeRecepcao::TratarResposta() {
  // The tag that wraps the answer differs by service generation and by compression, so the names
  // are offered together. ExigirResposta comes before parsing, as the readers need content to work
  // on.
  FPRetWS = ExtrairConteudoPrimeiraTag({"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult",
                                        "nfeAutorizacaoLoteZipResult", "nfeResultMsg", "nfeResultMsgZip",
                                        "nfeRecepcaoLote2Result"},
                                       FPRetornoWS);
  ExigirResposta();
  // The answer is UTF-8 already, and the reader restores its entities.
  if ((FPConfiguracoesNFe->Geral().ModeloDF() != moNFCe && FVersaoDF < ve310) || !Sincrono) {
    FNFeRetorno->Leitor.SetArquivo(FPRetWS);
    FNFeRetorno->LerXml();
    Fversao = FNFeRetorno->versao;
    FTpAmb = FNFeRetorno->tpAmb;
    FverAplic = FNFeRetorno->verAplic;
    FcStat = FNFeRetorno->cStat;
    FxMotivo = FNFeRetorno->xMotivo;
    FcUF = FNFeRetorno->cUF;
    FdhRecbto = FNFeRetorno->infRec.dhRecbto;
    FTMed = FNFeRetorno->infRec.tMed;
    FPMsg = FxMotivo;
    FRecibo = FNFeRetorno->infRec.nRec;
    return FcStat == 103;
  }

  std::string texto = FPRetWS;
  // The synchronous answer is read by the reader made for a single-note query, so its root element
  // is renamed to the one that reader expects. The search ignores case and replaces opening and
  // closing tags alike. Positions found in the lower-case copy are used on the original, which
  // requires LowerCase to keep the length of the text.
  const auto renomear = [&texto](const std::string& de) {
    std::string r;
    const std::string baixo = LowerCase(de), t = LowerCase(texto);
    std::size_t i = 0, j;
    while ((j = t.find(baixo, i)) != std::string::npos) {
      r += texto.substr(i, j - i) + "retConsSitNFe";
      i = j + de.size();
    }
    texto = r + texto.substr(i);
  };
  if (texto.find("retEnviNFe") != std::string::npos) renomear("retEnviNFe");
  else if (texto.find("retConsReciNFe") != std::string::npos) renomear("retConsReciNFe");
  TRetConsSitNFe& r = *FNFeRetornoSincrono;
  r.Leitor.SetArquivo(texto);
  r.LerXml();
  Fversao = r.versao;
  FTpAmb = r.tpAmb;
  FverAplic = r.verAplic;
  FcUF = r.cUF;
  FRecibo = r.nRec;
  // The note's own status and reason take precedence over the batch's. With a batch at 104 and a
  // protocol at 100, FcStat is 100; without a protocol status it stays 104.
  FcStat = r.protNFe.cStat > 0 ? r.protNFe.cStat : r.cStat;
  FxMotivo = !r.protNFe.xMotivo.empty() ? r.protNFe.xMotivo : r.xMotivo;
  FPMsg = FxMotivo;
  const std::string chave = FiltrarDigitos(r.protNFe.chNFe);
  // Keys are compared by digits, and the pointer stays null when no note of the batch has the key.
  // It is also null when the answer carries no key at all, which the test further down refuses.
  NotaFiscal* nota = nullptr;
  for (int i = 0; i < FNotasFiscais.Count() && !nota; ++i)
    if (FNotasFiscais[i].NumID() == chave) nota = &FNotasFiscais[i];
  // A protocol of a note that was not sent here settles none of ours.
  if (!chave.empty() && !nota) {
    FProtocoloAlheio = true;
    FPMsg = FxMotivo = "Protocolo de outro documento: chave " + chave +
                       (r.protNFe.xMotivo.empty() ? std::string() : " (" + r.protNFe.xMotivo + ")");
    return false;
  }
  // Three things must hold before a protocol is attached: the batch was processed (104), the
  // note's status is one that counts as processed, and the note belongs to this batch.
  if (r.cStat != 104 || !TVURuNFe::CstatProcessado(r.protNFe.cStat) || !nota) {
    // "Received" (103): the receipt is polled by the set.
    if (r.cStat == 103) FcStat = 103;
    return false;
  }
  FProtocolo = r.protNFe.nProt;
  // The comparison runs before the protocol is attached, so a note whose digest or status does not
  // agree with the answer is left without it. An empty text means agreement.
  const std::string naoConfere = ProtocoloNaoConfere(*FPConfiguracoesNFe, *nota, r.protNFe.cStat, r.protNFe.digVal);
  if (!naoConfere.empty()) {
    FPMsg = naoConfere;  // the reason told, not the authority's "authorised"
    throw EVURuNFeException(naoConfere);
  }
  TProcNFe prot;
  prot.Assign(r.protNFe);
  // Environment and application version come from the answer's own header, and are set after
  // Assign so that it does not overwrite them.
  prot.tpAmb = r.tpAmb;
  prot.verAplic = r.verAplic;
  AnexarProtocoloNaNota(*this, *nota, prot, r.XMLprotNFe, FPVersaoServico);
  return true;
}

bool TNFeRecepcao::PodeRepetirEnvio() {
  // The failed pass may have reached the authority: repeat only what it
  // does not know.
  if (!ConfirmarNaoRecebidas) return false;
  // The confirmation may run another service that changes the component's status, so the status is
  // saved and put back around it.
  const TStatusVURuNFe antes = NFeOwner().Status();
  const bool pode = ConfirmarNaoRecebidas();
  NFeOwner().SetStatus(antes);
  return pode;
}

std::string TNFeRecepcao::MontarMsgLog() {
  if (Sincrono) {
    // The synchronous log shows the status and reason of the note's protocol; the asynchronous one
    // below shows those of the batch, with its receipt.
    const TRetConsSitNFe& r = *FNFeRetornoSincrono;
    return LinhaLog("Versão Layout", r.versao) + LinhaLog("Ambiente", TipoAmbienteParaCodigo(r.tpAmb)) +
           LinhaLog("Versão Aplicativo", r.verAplic) + LinhaLog("Status Código", std::to_string(r.protNFe.cStat)) +
           LinhaLog("Status Descrição", r.protNFe.xMotivo) + LinhaLog("UF", CodigoIBGEParaSiglaUF(r.cUF)) +
           LinhaLog("dhRecbto", DataHora(r.dhRecbto)) + LinhaLog("chNFe", r.chNfe);
  }
  const TretEnvNFe& r = *FNFeRetorno;
  return LinhaLog("Versão Layout", r.versao) + LinhaLog("Ambiente", TipoAmbienteParaCodigo(r.tpAmb)) +
         LinhaLog("Versão Aplicativo", r.verAplic) + LinhaLog("Status Código", std::to_string(r.cStat)) +
         LinhaLog("Status Descrição", r.xMotivo) + LinhaLog("UF", CodigoIBGEParaSiglaUF(r.cUF)) +
         LinhaLog("Recibo", r.infRec.nRec) + LinhaLog("Recebimento", DataHora(r.infRec.dhRecbto)) +
         LinhaLog("Tempo Médio", std::to_string(r.infRec.tMed));
}

// ---- TNFeRetRecepcao ----

TNFeRetRecepcao::TNFeRetRecepcao(TVURuDFe* AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), FNotasFiscais(ANotasFiscais) {
  // Waiting goes through a replaceable callable, which by default blocks the calling thread for
  // the given milliseconds. Executar uses it both before the first query and between queries.
  Esperar = [](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  TNFeRetRecepcao::Clear();
}

// Clearing also touches the notes: those named in the answer still held lose the protocol data it
// gave them. Other notes of the batch keep theirs.
void TNFeRetRecepcao::Clear() {
  TNFeWebService::Clear();
  FPStatus = stNFeRetRecepcao;
  FPLayout = LayNfeRetRecepcao;
  FPArqEnv = "ped-rec";
  FPArqResp = "pro-rec";
  FverAplic.clear();
  FxMotivo.clear();
  Fversao.clear();
  FxMsg.clear();
  FcStat = FcMsg = 0;
  if (FPConfiguracoes) {
    FTpAmb = FPConfiguracoes->WebServices().Ambiente();
    FcUF = FPConfiguracoes->WebServices().UFCodigo();
  }
  // What the previous answer attached is withdrawn.
  if (FNFeRetorno) {
    // The pointer is null on the call from the constructor, hence the test around this loop. The
    // old answer has to be read before it is replaced at the end, since its keys tell which notes
    // to reset.
    for (const TProtDFeCollectionItem* p : FNFeRetorno->ProtDFe) {
      const std::string chave = FiltrarDigitos(p->chDFe);
      for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        if (FNotasFiscais[i].NumID() != chave) continue;
        TProcNFe& reg = FNotasFiscais[i].NFe().procNFe;
        reg.verAplic.clear();
        reg.chNFe.clear();
        reg.nProt.clear();
        reg.digVal.clear();
        reg.xMotivo.clear();
        reg.xMsg.clear();
        reg.dhRecbto = 0;
        reg.cStat = reg.cMsg = 0;
      }
    }
  }
  FProtocoloAlheio = false;
  FNFeRetorno = std::make_unique<TRetConsReciDFe>("NFe");
}

// Swapping the held answer for an empty one leaves a later Clear with no keys to look up, so
// protocols already attached to the notes survive it.
void TNFeRetRecepcao::ManterProtocolosAnexados() { FNFeRetorno = std::make_unique<TRetConsReciDFe>("NFe"); }

void TNFeRetRecepcao::PrepararServico() {
  // As with sending, the version is settled first, since the header choice and the later steps
  // depend on it.
  FVersaoDF = VersaoDoLote(FNotasFiscais, FPConfiguracoesNFe->Geral().VersaoDF());
  TNFeWebService::PrepararServico();
  FPHeaderElement = FVersaoDF < ve400 ? FOldHeaderElement : std::string();
}

void TNFeRetRecepcao::DefinirURL() {
  TVURuModeloDF modelo;
  ModeloEUF(FNotasFiscais, *FPConfiguracoesNFe, modelo, FcUF);
  FTpAmb = FPConfiguracoesNFe->WebServices().Ambiente();
  FPVersaoServico.clear();
  FPURL.clear();
  // The same test as for sending picks the matching query service, so a batch is polled on the
  // generation of service it was sent to.
  FPLayout = TVURuNFe::EhAutorizacao(FVersaoDF, modelo, FcUF) ? LayNfeRetAutorizacao : LayNfeRetRecepcao;
  LerServico(modelo, FcUF, FTpAmb, VersaoDFParaNumero(FVersaoDF));
}

void TNFeRetRecepcao::DefinirServicoEAction() {
  const std::string p = MontarPrefixoWsdl();
  if (FPLayout != LayNfeRetAutorizacao) {
    FPServico = p + "NfeRetRecepcao2";
    FPSoapAction = FPServico;
  } else if (FVersaoDF < ve400) {
    FPServico = p + "NfeRetAutorizacao";
    FPSoapAction = FPServico;
  } else if (FPServico.empty()) {
    // Reached when no service name is filled yet; a name already present is kept along with its
    // action.
    FPServico = p + "NFeRetAutorizacao4";
    FPSoapAction = FPServico + "/nfeRetAutorizacaoLote";
  }
}

void TNFeRetRecepcao::DefinirDadosMsg() {
  TConsReciDFe c(FPVersaoServico, std::string(NAME_SPACE), "NFe");
  c.tpAmb = FTpAmb;
  c.nRec = Recibo();
  // The generator options must be in place before GerarXML, which writes the text by them.
  // FPVersaoServico and FTpAmb come from DefinirURL, so that has to run earlier.
  AplicarOpcoesGerador(c.Gerador.Opcoes());
  c.GerarXML();
  FPDadosMsg = c.Gerador.ArquivoFormatoXML();
}

bool TNFeRetRecepcao::TratarResposta() {
  FPRetWS = ExtrairConteudoPrimeiraTag(
      {"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg", "nfeRetRecepcao2Result"},
      FPRetornoWS);
  ExigirResposta();
  FNFeRetorno->Leitor.SetArquivo(FPRetWS);
  FNFeRetorno->LerXML();
  Fversao = FNFeRetorno->versao;
  FTpAmb = FNFeRetorno->tpAmb;
  FverAplic = FNFeRetorno->verAplic;
  FcStat = FNFeRetorno->cStat;
  FxMotivo = FNFeRetorno->xMotivo;
  FcUF = FNFeRetorno->cUF;
  FcMsg = FNFeRetorno->cMsg;
  FxMsg = FNFeRetorno->xMsg;
  FPMsg = FxMotivo;
  // True here means "still processing" (105) and asks for another query; it is not success.
  // Executar's loop depends on this meaning.
  return FcStat == 105;
}

void TNFeRetRecepcao::EncerrarServico() {
  // The status stays on polling for the whole loop.
  FPDFeOwner->SSL().SSLType = FOldSSLType;
  FPHeaderElement = FOldHeaderElement;
}

bool TNFeRetRecepcao::Executar() {
  NFeOwner().SetStatus(stNFeRetRecepcao);
  // The destructor returns the component to idle on every way out, including the exceptions that a
  // query or AnexarProtocolos may throw.
  struct Fim {
    TVURuNFe& n;
    ~Fim() { n.SetStatus(stIdle); }
  } fim{NFeOwner()};
  const TWebServicesConf& ws = FPConfiguracoesNFe->WebServices();
  if (ws.AguardarConsultaRet > 0) Esperar(ws.AguardarConsultaRet);
  // The pause is at least one second, even if the configuration asks for less. The first query is
  // not counted as a retry, so 5 configured attempts allow up to 6 queries.
  const unsigned intervalo = std::max<unsigned>(1000, ws.IntervaloTentativas());
  int vezes = 0;
  bool denovo = TNFeWebService::Executar();
  while (denovo && ws.Tentativas() > vezes) {
    ++vezes;
    Esperar(intervalo);
    denovo = TNFeWebService::Executar();
  }
  // Anything other than a processed batch (104) ends here, including one still at 105 after the
  // last retry. No protocol is attached in that case.
  if (FNFeRetorno->cStat != 104) return false;
  return AnexarProtocolos();
}

bool TNFeRetRecepcao::AnexarProtocolos() {
  TProtDFeCollection& prots = FNFeRetorno->ProtDFe;
  if (prots.Count() > 0) FPMsg = FxMotivo = prots.Items(0)->xMotivo;
  // Just the first unknown key is kept for the message. The loop goes on, so protocols of our own
  // notes are still attached before the method returns false.
  std::string alheia;
  for (const TProtDFeCollectionItem* p : prots) {
    const std::string chave = FiltrarDigitos(p->chDFe);
    bool achou = false;
    for (int i = 0; i < FNotasFiscais.Count() && !achou; ++i) achou = FNotasFiscais[i].NumID() == chave;
    if (!achou && alheia.empty())
      alheia = chave + (p->xMotivo.empty() ? std::string() : " (" + p->xMotivo + ")");
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
      NotaFiscal& nota = FNotasFiscais[i];
      if (nota.NumID() != chave) continue;
      // A disagreement throws at once: protocols attached earlier in the loop stay on their notes
      // and the remaining ones are not looked at.
      const std::string naoConfere = ProtocoloNaoConfere(*FPConfiguracoesNFe, nota, p->cStat, p->digVal);
      if (!naoConfere.empty()) {
        FPMsg = naoConfere;
        throw EVURuNFeException(naoConfere);
      }
      TProcNFe prot;
      prot.tpAmb = p->tpAmb;
      prot.verAplic = p->verAplic;
      prot.chNFe = p->chDFe;
      prot.dhRecbto = p->dhRecbto;
      prot.nProt = p->nProt;
      prot.digVal = p->digVal;
      prot.cStat = p->cStat;
      prot.xMotivo = p->xMotivo;
      prot.cMsg = p->cMSg;
      prot.xMsg = p->xMsg;
      AnexarProtocoloNaNota(*this, nota, prot, p->XMLprotDFe, FPVersaoServico);
      // A protocol settles one note, so the search stops at the first one with its key.
      break;
    }
  }
  // Success is every note of the batch answered with a processed protocol.
  bool todas = true;
  for (int i = 0; i < FNotasFiscais.Count(); ++i)
    if (!FNotasFiscais[i].Confirmada()) todas = false;
  if (!todas) {
    std::string m = "Nota(s) não confirmadas:\r\n";
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
      NotaFiscal& n = FNotasFiscais[i];
      if (n.Confirmada()) continue;
      // One line for each pending note, such as "12->204-reason": number, status and message.
      m += std::to_string(n.NFe().Ide.nNF) + "->" + std::to_string(n.cStat()) + "-" + n.Msg() + "\r\n";
    }
    FPMsg = m;
  }
  if (prots.Count() > 0) {
    // The summary fields describe the first protocol of the answer, even when the batch holds
    // several notes.
    ChaveNFe = prots.Items(0)->chDFe;
    Protocolo = prots.Items(0)->nProt;
    FcStat = prots.Items(0)->cStat;
  }
  // This comes last on purpose: a foreign protocol overrides the list of pending notes in the
  // message and makes the result false even when the whole batch is confirmed.
  if (!alheia.empty()) {
    FProtocoloAlheio = true;
    FPMsg = FxMotivo = "Protocolo de outro documento: chave " + alheia;
    return false;
  }
  return todas;
}

std::string TNFeRetRecepcao::MontarMsgLog() {
  const TRetConsReciDFe& r = *FNFeRetorno;
  return LinhaLog("Versão Layout", r.versao) + LinhaLog("Ambiente", TipoAmbienteParaCodigo(r.tpAmb)) +
         LinhaLog("Versão Aplicativo", r.verAplic) + LinhaLog("Recibo", r.nRec) +
         LinhaLog("Status Código", std::to_string(r.cStat)) + LinhaLog("Status Descrição", r.xMotivo) +
         LinhaLog("UF", CodigoIBGEParaSiglaUF(r.cUF)) + LinhaLog("cMsg", std::to_string(r.cMsg)) +
         LinhaLog("xMsg", r.xMsg);
}
