// The event-reception service (envEvento): batch copy, signing, schema checks,
// the pairing of results with their events, procEventoNFe and the look-up of
// events whose answer was lost.

#include "VURuNFeEnvEvento.h"

#include <algorithm>
#include <cstdio>

#include "VURuChaveAcesso.h"
#include "VURuDFeUtil.h"
#include "VURuIntegrador.h"
#include "VURuLeitor.h"
#include "VURuMensagensNFe.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {

// Needed when TratarResposta writes the Signature element again around the parts it took from the
// sent message.
constexpr const char* kNSAssinatura = "http://www.w3.org/2000/09/xmldsig#";

// Thrown by the message building when a treated error leaves nothing to send.
struct EnvioInterrompido {};

std::string LinhaEvento(const std::string& Rotulo, const std::string& Valor) { return Rotulo + ": " + Valor + " \r\n"; }

// The precision pads to at least two digits and cuts nothing: 1 gives "01", 12 gives "12" and 100
// gives "100".
std::string DoisDigitos(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%.2d", n);
  return b;
}

// One event's identity at the authority: a key holds one event of each type
// and sequence.
std::string Identidade(const TInfEvento& Ev) {
  // This text is the entry kept in FIncertos, so the same event must give the same text when it is
  // inserted and when it is erased. The key is reduced to digits so that a prefix or punctuation
  // makes no difference, and the bars keep neighbouring numbers from running together.
  return FiltrarDigitos(Ev.chNFe) + "|" + Ev.TipoEvento() + "|" + std::to_string(Ev.nSeqEvento);
}

// Results are matched by key, type and sequence and not by position, so the order in which the
// answer lists them does not matter.
bool MesmoEvento(const TRetInfEvento& R, const TInfEvento& Ev) {
  return R.chNFe == Ev.chNFe && R.tpEvento == Ev.tpEvento && R.nSeqEvento == Ev.nSeqEvento;
}

// Copies into the batch's event the detail fields of its type and gives the
// schema of that detail; schErro for a type the service does not know.
TSchemaNFe CopiarDetalhe(const TInfEvento& De, TInfEvento& Para) {
  // De is the caller's event and Para its copy in the outgoing batch. A detail field not copied
  // here is missing from the message, so a new field in a layout needs a line in its case.
  const TDetEvento& o = De.detEvento;
  TDetEvento& d = Para.detEvento;
  switch (De.tpEvento) {
    case teCCe:
      d.xCorrecao = o.xCorrecao;
      d.SetxCondUso(o.xCondUso());
      return schEnvCCe;
    case teCancelamento:
      d.nProt = o.nProt;
      d.xJust = o.xJust;
      return schcancNFe;
    // These three manifestations bring no detail fields of their own here; only the refusal of the
    // operation below takes a justification.
    case teManifDestConfirmacao: return schManifDestConfirmacao;
    case teManifDestCiencia: return schManifDestCiencia;
    case teManifDestDesconhecimento: return schManifDestDesconhecimento;
    case teManifDestOperNaoRealizada:
      d.xJust = o.xJust;
      return schManifDestOperNaoRealizada;
    case teEPECNFe:
      d.cOrgaoAutor = o.cOrgaoAutor;
      d.tpAutor = o.tpAutor;
      d.verAplic = o.verAplic;
      d.dhEmi = o.dhEmi;
      d.tpNF = o.tpNF;
      d.IE = o.IE;
      d.dest = o.dest;
      d.vNF = o.vNF;
      d.vICMS = o.vICMS;
      d.vST = o.vST;
      return schEnvEPEC;
    case tePedProrrog1:
    case tePedProrrog2:
      d.nProt = o.nProt;
      d.itemPedido = o.itemPedido;
      // Both requests copy the same fields and differ only in the schema their detail is checked
      // against.
      return De.tpEvento == tePedProrrog1 ? schPedProrrog1 : schPedProrrog2;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
      d.idPedidoCancelado = o.idPedidoCancelado;
      d.nProt = o.nProt;
      return De.tpEvento == teCanPedProrrog1 ? schCanPedProrrog1 : schCanPedProrrog2;
    case teCancSubst:
      d.cOrgaoAutor = o.cOrgaoAutor;
      d.tpAutor = o.tpAutor;
      d.verAplic = o.verAplic;
      d.nProt = o.nProt;
      d.xJust = o.xJust;
      d.chNFeRef = o.chNFeRef;
      return schCancSubst;
    case teComprEntregaNFe:
      d.cOrgaoAutor = o.cOrgaoAutor;
      d.tpAutor = o.tpAutor;
      d.verAplic = o.verAplic;
      d.dhEntrega = o.dhEntrega;
      d.nDoc = o.nDoc;
      d.xNome = o.xNome;
      d.latGPS = o.latGPS;
      d.longGPS = o.longGPS;
      d.hashComprovante = o.hashComprovante;
      d.dhHashComprovante = o.dhHashComprovante;
      return schCompEntrega;
    case teCancComprEntregaNFe:
      d.cOrgaoAutor = o.cOrgaoAutor;
      d.tpAutor = o.tpAutor;
      d.verAplic = o.verAplic;
      d.nProtEvento = o.nProtEvento;
      return schCancCompEntrega;
    case teAtorInteressadoNFe:
      d.cOrgaoAutor = o.cOrgaoAutor;
      d.tpAutor = o.tpAutor;
      d.verAplic = o.verAplic;
      d.autXML = o.autXML;
      d.tpAutorizacao = o.tpAutorizacao;
      d.SetxCondUso(o.xCondUso());
      return schAtorInteressadoNFe;
    default:
      return schErro;
  }
}

// Cuts the events out of an envEvento's content: each up to and including its
// "</evento>".
std::vector<std::string> CortarEventos(const std::string& Texto) {
  // Each piece starts where the one before ended, so "<evento>a</evento><evento>b</evento>" gives
  // two pieces. Text after the last closing tag is dropped.
  std::vector<std::string> r;
  const std::string fim = "</evento>";
  std::size_t i = 0, j;
  while ((j = Texto.find(fim, i)) != std::string::npos) {
    r.push_back(Texto.substr(i, j + fim.size() - i));
    i = j + fim.size();
  }
  return r;
}

// The content of the first element named Nome, its own tags left out.
std::string ConteudoDe(const std::string& Texto, const std::string& Nome) {
  // The opening tag is searched without its ">" so that attributes are accepted: "<detEvento
  // versao="1.00">x</detEvento>" gives "x".
  const std::size_t ini = Texto.find("<" + Nome);
  if (ini == std::string::npos) return std::string();
  const std::size_t abre = Texto.find('>', ini);
  // The last closing tag is taken, so the content runs to the outermost end when the name occurs
  // again inside.
  const std::size_t fim = Texto.rfind("</" + Nome + ">");
  // Without the order check, a closing tag found before the opening one would make the length
  // below wrap round to a huge unsigned number.
  if (abre == std::string::npos || fim == std::string::npos || fim < abre) return std::string();
  return Texto.substr(abre + 1, fim - abre - 1);
}

}  // namespace

// FEvento is a reference to the caller's batch, which must outlive this object: ids, results and
// documents are written back into it.
TNFeEnvEvento::TNFeEnvEvento(TVURuDFe* AOwner, TEventoNFe& AEvento) : TNFeWebService(AOwner), FEvento(AEvento) {
  TNFeEnvEvento::Clear();
}

TNFeEnvEvento::~TNFeEnvEvento() = default;

// FIncertos is deliberately absent from this reset: events whose answer was lost stay recorded
// across a Clear, so the next Executar still asks about them.
void TNFeEnvEvento::Clear() {
  TNFeWebService::Clear();
  FPStatus = stNFeEvento;
  FPLayout = LayNFeEvento;
  FPArqEnv = "ped-eve";
  FPArqResp = "eve";
  FcStat = 0;
  FxMotivo.clear();
  FCNPJ.clear();
  if (FPConfiguracoes) FTpAmb = FPConfiguracoes->WebServices().Ambiente();
  FEventoRetorno = std::make_unique<TRetEventoNFe>();
}

std::string TNFeEnvEvento::PathEventoPorCNPJ(const std::string& CNPJ, const std::string& IE) {
  // The folder follows the type of the first event of the batch; an empty batch uses teNaoMapeado
  // instead of reading an item that is not there.
  const TVURuTpEvento tipo = FEvento.Evento.Count() > 0 ? FEvento.Evento.Items(0)->InfEvento.tpEvento : teNaoMapeado;
  return FPConfiguracoesNFe->Arquivos().GetPathEvento(tipo, CNPJ, IE);
}

// ---- The call ----

bool TNFeEnvEvento::Executar() {
  // FSucesso and FResolvidos belong to one call, while FIncertos comes from earlier ones. The
  // uncertain events are settled before the base class builds anything, since DefinirDadosMsg
  // leaves out the ones found registered.
  FSucesso = false;
  FResolvidos.clear();
  if (!ResolverIncertos()) return false;
  const int n = FEvento.Evento.Count();
  // The test for n > 0 keeps an empty batch, where 0 equals 0, from being taken as wholly
  // registered.
  if (n > 0 && static_cast<int>(FResolvidos.size()) == n) {
    // Every event was already registered: nothing goes out again.
    FPMsg = "Evento(s) já registrado(s) na SEFAZ";
    ConferirSucesso();
    return FSucesso;
  }
  try {
    return TNFeWebService::Executar();
  } catch (const EnvioInterrompido&) {
    // Signing failed and the error was already treated, so the call ends as a plain failure with
    // FSucesso still false.
    return false;
  }
}

void TNFeEnvEvento::DefinirURL() {
  // The layout is set again on each call because an earlier batch may have left the national or
  // the EPEC one.
  FPLayout = LayNFeEvento;
  FPURL.clear();
  FPServico.clear();
  FPSoapAction.clear();
  FPVersaoServico.clear();
  FVersao = VersaoDFParaNumero(FPConfiguracoesNFe->Geral().VersaoDF());
  // An empty batch has no key to choose a service from, so the address and the service stay empty.
  if (FEvento.Evento.Count() == 0) return;
  // The first event speaks for the whole batch: its CNPJ, environment, type and key choose the one
  // address that all the events go to.
  const TInfEvento& ev = FEvento.Evento.Items(0)->InfEvento;
  FCNPJ = ev.CNPJ;
  FTpAmb = ev.tpAmb;
  FIE = ev.detEvento.IE;
  const std::string prefixo = ModeloDFParaPrefixo(ModeloDFPelaChave(ev.chNFe));
  std::string secao;
  // In the two SVC contingencies the virtual authority takes the place of the state; otherwise the
  // state comes from the first digits of the key, 35 being São Paulo.
  switch (FPConfiguracoesNFe->Geral().FormaEmissao()) {
    case teSVCAN: secao = "SVC-AN"; break;
    case teSVCRS: secao = "SVC-RS"; break;
    default: secao = CodigoIBGEParaSiglaUF(CodigoUFDaChave(ev.chNFe));
  }
  switch (ev.tpEvento) {
    // The events of the note's own authority.
    case teCCe: case teCancelamento: case tePedProrrog1: case tePedProrrog2:
    case teCanPedProrrog1: case teCanPedProrrog2: case teCancSubst:
      break;
    default:
      // São Paulo takes the EPEC of its consumer notes itself; every other
      // event goes to the national environment.
      if (ev.tpEvento == teEPECNFe && FPConfiguracoesNFe->WebServices().UFCodigo() == 35 &&
          FPConfiguracoesNFe->Geral().ModeloDF() == moNFCe) {
        FPLayout = LayNFCeEPEC;
      } else {
        FPLayout = LayNFeEventoAN;
        // This overrides the section chosen above, the contingency ones included.
        secao = "AN";
      }
  }
  FPDFeOwner->LerServicoDeParams(prefixo, secao, FTpAmb, LayOutParaServico(FPLayout), FVersao, FPURL, FPServico,
                                 FPSoapAction);
  FPVersaoServico = FloatParaTextoSeparador(FVersao, '.', "0.00");
}

void TNFeEnvEvento::DefinirServicoEAction() {
  const std::string p = MontarPrefixoWsdl();
  // Below 4.00 the names are fixed here. From 4.00 on, a service name that DefinirURL read from
  // the table is kept, together with its action, and the standard one is built only when the table
  // gave none.
  if (FPConfiguracoesNFe->Geral().VersaoDF() < ve400) {
    FPServico = p + "RecepcaoEvento";
    FPSoapAction = FPServico;
  } else if (FPServico.empty()) {
    FPServico = p + "NFeRecepcaoEvento4";
    FPSoapAction = FPServico + "/nfeRecepcaoEvento";
  }
}

void TNFeEnvEvento::PreencherParametrosIntegrador() {
  TNFeWebService::PreencherParametrosIntegrador();
  if (!TemIntegrador()) return;
  TVURuIntegrador& integ = *FPDFeOwner->Integrador();
  TNotasFiscais& notas = NFeOwner().NotasFiscais();
  if (FEvento.Evento.Count() > 0 && FEvento.Evento.Items(0)->InfEvento.tpEvento == teCancelamento &&
      notas.Count() > 0) {
    // The extra values come from the first loaded note and are sent only when the first event is a
    // cancellation.
    const TNFe& n = notas[0].NFe();
    integ.Parametros.SetValues("versaoDados", FloatParaTextoSeparador(n.infNFe.Versao(), '.', "0.00"));
    integ.Parametros.SetValues("NumeroNFCe", FiltrarDigitos(n.infNFe.ID));
    integ.Parametros.SetValues("DataHoraNFCeGerado", FormatDateTime("yyyymmddhhnnss", n.Ide.dEmi));
    // The raw total counts ten-thousandths, so 1234500 becomes 123.45 and goes out as "123.45".
    integ.Parametros.SetValues("ValorNFCe",
                               FloatParaTextoSeparador(static_cast<double>(n.Total.ICMSTot.vNF.raw) / 10000.0, '.',
                                                       "0.00"));
  }
  integ.SetNomeMetodo("RecepcaoEvento", FPConfiguracoesNFe->WebServices().Ambiente() == taHomologacao);
}

// A separate batch is built from the caller's events, generated, cut apart, signed event by event,
// put together again and checked twice against schemas. Of the caller's events only the results,
// the stored XML and, at the end, the ids change.
void TNFeEnvEvento::DefinirDadosMsg() {
  TEventoNFe lote;
  lote.idLote = FEvento.idLote;
  FSchemaLote = schErro;
  FEnviados.clear();
  for (int i = 0; i < FEvento.Evento.Count(); ++i) {
    // Events found registered by ResolverIncertos keep their result and do not go out again.
    if (FResolvidos.count(i)) continue;
    TInfEventoCollectionItem& item = *FEvento.Evento.Items(i);
    const TInfEvento& c = item.InfEvento;
    TInfEvento& e = lote.Evento.New()->InfEvento;
    // The copies take the environment DefinirURL read from the first event, since the whole batch
    // goes to a single address.
    e.tpAmb = FTpAmb;
    e.CNPJ = c.CNPJ;
    e.SetcOrgao(c.cOrgao());
    e.chNFe = c.chNFe;
    e.dhEvento = c.dhEvento;
    e.tpEvento = c.tpEvento;
    e.nSeqEvento = c.nSeqEvento;
    e.versaoEvento = c.versaoEvento;
    const TSchemaNFe s = CopiarDetalhe(c, e);
    // The batch has one detail schema, that of the last known type, and every detail is checked
    // against it. With no known type it stays schErro and the message is refused below.
    if (s != schErro) FSchemaLote = s;
    // A result of an earlier call never stands for this one.
    item.RetInfEvento = TRetInfEvento();
    item.XML.clear();
    // This maps batch positions to the caller's indexes: with event 0 of three already resolved it
    // holds 1 and 2, so batch position 0 is the caller's event 1.
    FEnviados.push_back(i);
  }
  lote.Versao = FPVersaoServico;
  AplicarOpcoesGerador(lote.Gerador.Opcoes());
  // The interested-party declaration is fixed with its accents.
  if (FSchemaLote == schAtorInteressadoNFe) lote.Gerador.Opcoes().RetirarAcentos = false;
  // The ids copied back at the end of the method are taken from this batch after generation.
  lote.GerarXML();
  const std::string gerado = lote.Gerador.ArquivoFormatoXML();

  const std::size_t iniEventos = gerado.find("<evento ");
  const std::size_t fimLote = gerado.rfind("</envEvento>");
  // Everything before the first event, the opening envEvento tag included, is put aside and placed
  // again in front of the signed events.
  const std::string cabecalho = gerado.substr(0, iniEventos);
  const std::string eventos = iniEventos == std::string::npos || fimLote == std::string::npos || fimLote < iniEventos
                                  ? std::string()
                                  : gerado.substr(iniEventos, fimLote - iniEventos);

  std::string assinados;
  for (const std::string& ev : CortarEventos(eventos)) {
    // AssinarConteudo leaves the signed text in FPDadosMsg. Emptying it first is what lets the
    // test below tell a failure from the previous event's result.
    FPDadosMsg.clear();
    AssinarConteudo(ev, "evento", "infEvento", "Falha ao assinar o Envio de Evento ");
    // A treated signing failure leaves nothing that may be sent.
    if (FPDadosMsg.empty()) throw EnvioInterrompido{};
    assinados += FPDadosMsg;
  }
  // An XML declaration is only allowed at the very start of a document, so one that came with the
  // signed text is moved in front of the batch header.
  const std::size_t decl = assinados.find("?>");
  if (decl != std::string::npos)
    FPDadosMsg = assinados.substr(0, decl + 2) + cabecalho + assinados.substr(decl + 2) + "</envEvento>";
  else
    FPDadosMsg = cabecalho + assinados + "</envEvento>";

  // The message against the schema of its layout.
  std::string erro;
  bool ok = false;
  // An exception from the validator becomes an ordinary validation error, so both kinds of failure
  // end in the same message.
  try {
    ok = FPDFeOwner->SSL().Validar(FPDadosMsg, NFeOwner().GerarNomeArqSchema(FPLayout, FVersao), erro);
  } catch (const std::exception& e) {
    erro = e.what();
  }
  FPMsg = erro;
  // A message that passes its schema is still refused when no detail schema was found, because its
  // details could not be checked.
  if (!ok || FSchemaLote == schErro) {
    if (FSchemaLote == schErro && FPMsg.empty()) FPMsg = "Schema do Evento não foi definido";
    throw EVURuNFeException::CreateDef("Falha na validação da Mensagem do Evento: " + FPMsg);
  }

  // Each event's detail against the batch's detail schema.
  const std::string arqDetalhe = NFeOwner().GerarNomeArqSchemaEvento(FSchemaLote, FVersao);
  for (const std::string& ev : CortarEventos(eventos)) {
    // Cut out of the message, the detail no longer inherits the namespace of the elements around
    // it, so it is wrapped in a detEvento that declares it.
    const std::string detalhe = "<detEvento versao=\"" + FPVersaoServico + "\" xmlns=\"" + kNameSpaceNFe + "\">" +
                                ConteudoDe(ev, "detEvento") + "</detEvento>";
    erro.clear();
    ok = false;
    try {
      ok = FPDFeOwner->SSL().Validar(detalhe, arqDetalhe, erro);
    } catch (const std::exception& e) {
      erro = e.what();
    }
    if (!ok) {
      FPMsg = erro;
      throw EVURuNFeException::CreateDef("Falha na validação dos dados do Evento: " + FPMsg);
    }
  }
  // The validators may have left text in FPMsg even on success; it must not show up as the result
  // of the send.
  FPMsg.clear();

  // The ids go back only after both checks have passed. GravarProcEvento later takes the file name
  // from them.
  for (std::size_t k = 0; k < FEnviados.size(); ++k)
    FEvento.Evento.Items(FEnviados[k])->InfEvento.id = lote.Evento.Items(static_cast<int>(k))->InfEvento.id;
}

std::string TNFeEnvEvento::VersaoEvento() {
  // The layout version of the registered event, from the service table.
  try {
    // The look-up uses the configured state and LayNFeEvento even when the message itself went out
    // under another layout or section.
    const TGeralConfNFe& g = FPConfiguracoesNFe->Geral();
    const double v = FPDFeOwner->LerVersaoDeParams(
        ModeloDFParaPrefixo(g.ModeloDF()), CodigoIBGEParaSiglaUF(FPConfiguracoesNFe->WebServices().UFCodigo()),
        FTpAmb, LayOutParaServico(LayNFeEvento), VersaoDFParaNumero(g.VersaoDF()));
    return FloatParaTextoSeparador(v, '.', "0.00");
  } catch (const std::exception&) {
    // A station's table without the state's event service: the version the
    // message went in.
    return FPVersaoServico;
  }
}

bool TNFeEnvEvento::TratarResposta() {
  FEvento.idLote = idLote;
  FPRetWS = ExtrairConteudoPrimeiraTag({"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"},
                                       FPRetornoWS);
  ExigirResposta();
  // The answer is UTF-8 already, and the reader restores its entities.
  FEventoRetorno->Leitor.SetArquivo(FPRetWS);
  FEventoRetorno->LerXml();
  FcStat = FEventoRetorno->cStat;
  FxMotivo = FEventoRetorno->xMotivo;
  FPMsg = FxMotivo;
  FTpAmb = FEventoRetorno->tpAmb;
  // Only status 128 leads to the pairing. With another status the sent events keep the empty
  // results set by DefinirDadosMsg, and those in FIncertos stay there.
  if (FcStat != 128) return false;

  const std::string v = VersaoEvento();
  TLeitor enviado, resposta;
  // The document is put together from the text that was sent and the text that came back, not
  // generated again from the fields: a changed character inside infEvento would no longer match
  // its signature.
  enviado.SetArquivo(FPDadosMsg);
  resposta.SetArquivo(FPRetWS);
  TRetInfEventoCollection& resultados = FEventoRetorno->retEvento;
  for (std::size_t k = 0; k < FEnviados.size(); ++k) {
    TInfEventoCollectionItem& item = *FEvento.Evento.Items(FEnviados[k]);
    const TInfEvento& ev = item.InfEvento;
    int j = 0;
    while (j < resultados.Count() && !MesmoEvento(resultados.Items(j)->RetInfEvento, ev)) ++j;
    if (j == resultados.Count()) continue;  // no result: nothing known of it
    TRetInfEvento& r = resultados.Items(j)->RetInfEvento;
    // The authority answered for it: its fate is known.
    FIncertos.erase(Identidade(ev));
    item.RetInfEvento.tpAmb = r.tpAmb;
    item.RetInfEvento.nProt = r.nProt;
    item.RetInfEvento.dhRegEvento = r.dhRegEvento;
    item.RetInfEvento.cStat = r.cStat;
    item.RetInfEvento.xMotivo = r.xMotivo;
    // A refused event keeps its status and reason for ConferirSucesso, but gets no document.
    if (!EventoRegistrado(r.cStat)) {
      item.RetInfEvento.XML.clear();
      r.XML.clear();
      continue;
    }
    // The reader counts occurrences from 1, while k and j count from 0.
    const int pos = static_cast<int>(k) + 1;
    // This level 1 extraction selects the event, and the level 2 ones that follow read inside it,
    // so the order of the calls matters.
    enviado.rExtrai(1, "evento", "", pos);
    const std::string inf = enviado.rExtrai(2, "infEvento");
    const std::string si = enviado.rExtrai(2, "SignedInfo");
    const std::string sv = enviado.rExtrai(2, "SignatureValue");
    const std::string ki = enviado.rExtrai(2, "KeyInfo");
    resposta.rExtrai(1, "retEvento", "", j + 1);
    const std::string infRet = resposta.rExtrai(2, "infEvento");
    const std::string doc = "<procEventoNFe versao=\"" + v + "\" xmlns=\"" + kNameSpaceNFe + "\"><evento versao=\"" +
                            v + "\">" + inf + "<Signature xmlns=\"" + kNSAssinatura + "\">" + si + sv + ki +
                            "</Signature></evento><retEvento versao=\"" + v + "\">" + infRet +
                            "</retEvento></procEventoNFe>";
    GravarProcEvento(item, doc);
    r.NomeArquivo = item.RetInfEvento.NomeArquivo;
    r.XML = doc;
  }
  // The verdict covers the caller's whole list, including the events resolved before the send.
  ConferirSucesso();
  return FSucesso;
}

void TNFeEnvEvento::GravarProcEvento(TInfEventoCollectionItem& Item, const std::string& Documento) {
  // The document is kept in memory before the saving option is looked at, so it is available even
  // when nothing is written to disk.
  Item.RetInfEvento.XML = Documento;
  if (!FPConfiguracoesNFe->Arquivos().Salvar) return;
  // The id must be set by now: "ID", the event code, the key and the sequence give a name of 52
  // digits.
  const std::string nome = FiltrarDigitos(Item.InfEvento.id) + "-procEventoNFe.xml";
  const std::string pasta = CaminhoComBarra(PathEventoPorCNPJ(Item.InfEvento.CNPJ, Item.InfEvento.detEvento.IE));
  FPDFeOwner->Gravar(nome, Documento, pasta, true);
  // The file name is set only after Gravar has returned, so it does not point to a file whose
  // writing threw an exception.
  Item.RetInfEvento.NomeArquivo = pasta + nome;
}

void TNFeEnvEvento::ConferirSucesso() {
  std::string recusados;
  for (int i = 0; i < FEvento.Evento.Count(); ++i) {
    const TInfEventoCollectionItem& item = *FEvento.Evento.Items(i);
    const TRetInfEvento& r = item.RetInfEvento;
    // The status copied into each event is the only thing judged, so an event that got no answer
    // is listed with the refused ones.
    if (EventoRegistrado(r.cStat)) continue;
    recusados += item.InfEvento.TipoEvento() + " " + FiltrarDigitos(item.InfEvento.chNFe) + " " +
                 std::to_string(item.InfEvento.nSeqEvento) + "->" + std::to_string(r.cStat) + "-" + r.xMotivo +
                 "\r\n";
  }
  // An empty batch is not a success, although nothing in it was refused.
  FSucesso = FEvento.Evento.Count() > 0 && recusados.empty();
  if (!recusados.empty()) FPMsg = "Evento(s) não registrado(s):\r\n" + recusados;
}

std::string TNFeEnvEvento::MontarMsgLog() {
  const TRetEventoNFe& r = *FEventoRetorno;
  std::string m = LinhaEvento("Versão Layout", r.versao) + LinhaEvento("Ambiente", TipoAmbienteParaCodigo(r.tpAmb)) +
                  LinhaEvento("Versão Aplicativo", r.verAplic) + LinhaEvento("Status Código", std::to_string(r.cStat)) +
                  LinhaEvento("Status Descrição", r.xMotivo);
  // The log shows the registration time of the first result only, blank when the authority gave
  // none.
  if (r.retEvento.Count() > 0) {
    const TDateTime d = r.retEvento.Items(0)->RetInfEvento.dhRegEvento;
    m += LinhaEvento("Recebimento", d == 0 ? std::string() : FormatDateTime("dd/mm/yyyy hh:nn:ss", d));
  }
  return m;
}

// ---- Events whose answer was lost ----

void TNFeEnvEvento::FalhaDeEnvio() {
  // From here on these events may or may not be registered. An identity leaves the set only when
  // the authority answers for it or a query settles it.
  for (int i : FEnviados) FIncertos.insert(Identidade(FEvento.Evento.Items(i)->InfEvento));
}

// The pointers returned lead into the data of Consulta, so they must be used before the next
// query. An event listed there with a status that is not a registration counts as not found.
const TRetInfEvento* TNFeEnvEvento::RegistroNaConsulta(const TInfEvento& Ev,
                                                       const TRetEventoNFeCollectionItem** Item) const {
  const std::string chave = FiltrarDigitos(Ev.chNFe);
  for (const TRetEventoNFeCollectionItem* item : Consulta->procEventoNFe())
    for (const TRetInfEventoCollectionItem* r : item->RetEventoNFe.retEvento) {
      const TRetInfEvento& ri = r->RetInfEvento;
      if (FiltrarDigitos(ri.chNFe) == chave && ri.tpEvento == Ev.tpEvento && ri.nSeqEvento == Ev.nSeqEvento &&
          EventoRegistrado(ri.cStat)) {
        if (Item) *Item = item;
        return &ri;
      }
    }
  return nullptr;
}

bool TNFeEnvEvento::ConsultarChave(const std::string& Chave) {
  Consulta->SetNFeChave(Chave);
  Consulta->ExtrairEventos = false;
  const TStatusVURuNFe antes = NFeOwner().Status();
  // The query may change the component's status; the destructor puts the old one back on every way
  // out, an exception included.
  struct Volta {
    TVURuNFe& n;
    TStatusVURuNFe s;
    ~Volta() { n.SetStatus(s); }
  } volta{NFeOwner(), antes};
  // The query lists every event of the note; a note the authority does not
  // know (217) has none.
  return Consulta->Executar() || Consulta->cStat() == 217;
}

// False means that a query failed and nothing may be sent. True means the call may go on, with the
// events found registered listed in FResolvidos.
bool TNFeEnvEvento::ResolverIncertos() {
  if (FIncertos.empty() || !Consulta) return true;
  std::vector<std::string> chaves;
  for (int i = 0; i < FEvento.Evento.Count(); ++i) {
    const TInfEvento& ev = FEvento.Evento.Items(i)->InfEvento;
    if (!FIncertos.count(Identidade(ev))) continue;
    const std::string chave = FiltrarDigitos(ev.chNFe);
    // Keys are gathered without repetition, so several uncertain events of one note cost a single
    // query.
    if (std::find(chaves.begin(), chaves.end(), chave) == chaves.end()) chaves.push_back(chave);
  }
  for (const std::string& chave : chaves) {
    if (!ConsultarChave(chave)) {
      LevantarErro("Evento(s) enviado(s) sem resposta não puderam ser consultados: " + Consulta->Msg());
      // Reached when LevantarErro returns instead of throwing. The identities are still in
      // FIncertos, so the next call asks again.
      return false;
    }
    const std::string v = VersaoEvento();
    for (int i = 0; i < FEvento.Evento.Count(); ++i) {
      TInfEventoCollectionItem& item = *FEvento.Evento.Items(i);
      TInfEvento& ev = item.InfEvento;
      // The key is compared first so that only events of the note just queried leave FIncertos;
      // the others wait for their own query.
      if (FiltrarDigitos(ev.chNFe) != chave || !FIncertos.erase(Identidade(ev))) continue;
      const TRetEventoNFeCollectionItem* reg = nullptr;
      const TRetInfEvento* r = RegistroNaConsulta(ev, &reg);
      if (!r) continue;  // the authority does not have it: it may go
      item.RetInfEvento = TRetInfEvento();
      item.RetInfEvento.tpAmb = r->tpAmb;
      item.RetInfEvento.nProt = r->nProt;
      item.RetInfEvento.dhRegEvento = r->dhRegEvento;
      item.RetInfEvento.cStat = r->cStat;
      item.RetInfEvento.xMotivo = r->xMotivo;
      // The id is built here because DefinirDadosMsg, which normally supplies it, skips resolved
      // events: "ID", the type code, 44 digits and a sequence such as "01". GravarProcEvento needs
      // it for the file name.
      ev.id = "ID" + ev.TipoEvento() + chave + DoisDigitos(ev.nSeqEvento);
      // The registration as the authority keeps it, in a document of its own.
      GravarProcEvento(item, "<procEventoNFe versao=\"" + v + "\" xmlns=\"" + kNameSpaceNFe + "\">" +
                                 ConteudoDe(reg->RetEventoNFe.XML, "procEventoNFe") + "</procEventoNFe>");
      // Marking the index keeps the event out of the new batch and lets Executar see when nothing
      // is left to send.
      FResolvidos.insert(i);
    }
  }
  return true;
}

// True needs proof: every note was queried and none of the sent events was found. A failed query
// or an exception gives false, because an unknown fate must not lead to a second send.
bool TNFeEnvEvento::NenhumRegistrado() {
  try {
    std::vector<std::string> chaves;
    for (int i : FEnviados) {
      const std::string chave = FiltrarDigitos(FEvento.Evento.Items(i)->InfEvento.chNFe);
      if (std::find(chaves.begin(), chaves.end(), chave) == chaves.end()) chaves.push_back(chave);
    }
    for (const std::string& chave : chaves) {
      if (!ConsultarChave(chave)) return false;
      for (int i : FEnviados) {
        const TInfEvento& ev = FEvento.Evento.Items(i)->InfEvento;
        if (FiltrarDigitos(ev.chNFe) == chave && RegistroNaConsulta(ev)) return false;
      }
    }
  } catch (const std::exception&) {
    return false;
  }
  // The events are forgotten as uncertain only after all the notes were checked; an earlier return
  // leaves every one of them recorded.
  for (int i : FEnviados) FIncertos.erase(Identidade(FEvento.Evento.Items(i)->InfEvento));
  return true;
}

bool TNFeEnvEvento::PodeRepetirEnvio() {
  // The failed pass may have reached the authority: repeat only when it
  // holds none of the batch's events.
  FalhaDeEnvio();
  // The events were recorded as uncertain just before, so a refusal here, or the lack of a query
  // object, still leaves them for the next Executar to settle.
  return Consulta && NenhumRegistrado();
}
