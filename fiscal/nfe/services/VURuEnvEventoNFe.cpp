// The event batch: writer, file names and loaders.

#include "VURuEnvEventoNFe.h"

#include <cstdio>

#include "VURuChaveAcesso.h"
#include "VURuIniMemoria.h"
#include "VURuLeitor.h"
#include "VURuPlataforma.h"
#include "VURuRetEnvEventoNFe.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuCodigosFiscais.h"

using VURuMensagens::DataHoraComFuso;

namespace {

// Writes a batch of fiscal events as envEvento XML, names its file, and fills the batch again from
// XML or INI text. GerarXML goes through Evento and, for each event, has Autor write the author's
// document and DetalheDoTipo the fields of its type. Both append to the one shared Gerador, so the
// order of the calls is the order of the elements. Reading XML goes through a temporary
// TRetEventoNFe whose values are copied into one appended item, whereas reading INI empties the
// list first.
constexpr const char* kMsgInvalidoEvento = "Conteúdo inválido";

// Autor asks this so that a recipient's manifestation keeps its fourteen-digit document even when
// the key's series lies between 910 and 969.
bool ManifestacaoDestinatario(TVURuTpEvento t) {
  return t == teManifDestConfirmacao || t == teManifDestCiencia ||
         t == teManifDestDesconhecimento || t == teManifDestOperNaoRealizada;
}

// A CPF or a CNPJ by its number of digits, each with its check; other lengths
// write nothing.
void DocumentoEvento(TGerador& g, const std::string& doc, const char* idCNPJ, const char* idCPF) {
  // The length is taken from the text as given, so callers filter it to digits first:
  // "12.345.678/0001-95" has 18 characters and would match neither branch.
  if (doc.size() == 11) {
    g.wCampo(tcStr, idCPF, "CPF", 11, 11, 1, doc, "CPF");
    // The element is already written at this point. A failed check only adds an alert, which later
    // makes GerarXML return false.
    if (!CPFValido(doc)) g.wAlerta(idCPF, "CPF", "CPF", kMsgInvalidoEvento);
  } else if (doc.size() == 14) {
    g.wCampo(tcStr, idCNPJ, "CNPJ", 14, 14, 1, doc, "CNPJ(MF)");
    if (!CNPJValido(doc)) g.wAlerta(idCNPJ, "CNPJ", "CNPJ(MF)", kMsgInvalidoEvento);
  }
}

// The three elements that open the detail of the events an author other than
// the authority signs (EPEC, delivery receipt, interested party).
void AutorDoEvento(TGerador& g, const TDetEvento& d) {
  // cOrgaoAutor goes out as stored; unlike cOrgao(), it does not fall back on the key.
  g.wCampo(tcInt, "P20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor);
  g.wCampo(tcStr, "P21", "tpAutor", 1, 1, 1, TipoAutorParaCodigo(d.tpAutor));
  g.wCampo(tcStr, "P22", "verAplic", 1, 20, 1, d.verAplic);
}

void DestinatarioEPEC(TGerador& g, const TDestinatario& dest) {
  g.wCampo(tcStr, "P27", "UF", 2, 2, 1, dest.UF);
  // A filled foreign id wins over CNPJCPF whatever the state. With UF "EX" the foreign id is
  // chosen even when empty, and CNPJCPF is then ignored.
  if (!dest.idEstrangeiro.empty() || dest.UF == "EX")
    g.wCampo(tcStr, "P30", "idEstrangeiro", 5, 20, 1, dest.idEstrangeiro);
  else
    DocumentoEvento(g, FiltrarDigitos(dest.CNPJCPF), "P28", "P29");
}

std::string NumeroComDoisDigitos(int n) {
  char buf[16];
  // The precision sets a minimum of digits, not a maximum: 1 gives "01", 12 gives "12" and 100
  // gives "100". The event id counts on two digits here.
  std::snprintf(buf, sizeof buf, "%.2d", n);
  return buf;
}

}  // namespace

void TEventoNFe::Autor(const TInfEvento& ev) {
  std::string doc = FiltrarDigitos(ev.CNPJ);
  // An author left empty by the caller is taken to be the emitter named in the key, so a
  // recipient's manifestation needs CNPJ filled in to name the recipient.
  if (doc.empty()) doc = FiltrarDigitos(CNPJCPFEmitenteDaChave(ev.chNFe));
  // Series 910 to 969 belong to individual emitters: a document kept with
  // fourteen digits is their CPF behind three zeros. The recipient's
  // manifestations are signed by the recipient, a company.
  const int serie = SerieDaChave(ev.chNFe);
  // Cutting three characters from fourteen leaves eleven, and DocumentoEvento chooses CPF by that
  // length: "00011122233344" with series 920 goes out as CPF 11122233344. A document already given
  // with eleven digits skips the cut.
  if (doc.size() == 14 && serie >= 910 && serie <= 969 && !ManifestacaoDestinatario(ev.tpEvento))
    doc = doc.substr(3);
  DocumentoEvento(Gerador, doc, "HP10", "HP11");
}

// Runs while detEvento is open and descEvento has just been written, and adds what the type needs
// after it. Each case writes its elements in layout order, so moving a line changes the message. A
// new event type needs its case here as well as its row in the description table.
void TEventoNFe::DetalheDoTipo(const TInfEvento& ev) {
  TGerador& g = Gerador;
  const TDetEvento& d = ev.detEvento;
  switch (ev.tpEvento) {
    case teCCe:
      g.wCampo(tcStr, "HP20", "xCorrecao", 15, 1000, 1, d.xCorrecao);
      // This text cannot be empty, because the setter replaces an empty value with the fixed
      // conditions.
      g.wCampo(tcStr, "HP20a", "xCondUso", 1, 5000, 1, d.xCondUso());
      break;
    case teCancelamento:
      g.wCampo(tcStr, "HP20", "nProt", 15, 15, 1, d.nProt);
      g.wCampo(tcStr, "HP21", "xJust", 15, 255, 1, d.xJust);
      break;
    // Of the four manifestations only this one carries a justification; the other three reach the
    // default and write nothing more.
    case teManifDestOperNaoRealizada:
      g.wCampo(tcStr, "HP21", "xJust", 15, 255, 1, d.xJust);
      break;
    case teCancSubst:
      g.wCampo(tcInt, "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor);
      // Only the emitter cancels by substitution: the layout admits author 1 alone.
      g.wCampo(tcInt, "HP21", "tpAutor", 1, 1, 1, 1);
      g.wCampo(tcStr, "HP22", "verAplic", 1, 20, 1, d.verAplic);
      g.wCampo(tcStr, "HP23", "nProt", 15, 15, 1, d.nProt);
      g.wCampo(tcStr, "HP30", "xJust", 15, 255, 1, d.xJust);
      g.wCampo(tcStr, "HP31", "chNFeRef", 44, 44, 1, d.chNFeRef, "Chave do DFe");
      // The length limits of wCampo do not prove a key, so the referenced key gets its own check,
      // as the event's key does in GerarXML.
      if (!ChaveAcessoValida(d.chNFeRef))
        g.wAlerta("HP31", "chNFeRef", "", "Chave de NFe Refenciada inválida");
      break;
    case teEPECNFe: {
      AutorDoEvento(g, d);
      // Dates inside the detail are converted with the author's authority, while dhEvento uses
      // ev.cOrgao().
      g.wCampo(tcStr, "P23", "dhEmi", 1, 50, 1, DataHoraComFuso(d.dhEmi, d.cOrgaoAutor));
      g.wCampo(tcStr, "P24", "tpNF", 1, 1, 1, TipoNFeParaCodigo(d.tpNF));
      g.wCampo(tcStr, "P25", "IE", 2, 14, 1, d.IE);
      const std::string chave = FiltrarDigitos(ev.chNFe);
      // The model sits at offset 20 of the key, after state (2), year and month (4) and CNPJ (14).
      // The length test comes first because compare throws when the offset lies beyond the end of
      // a short key. A shorter key is treated like any model other than 55.
      if (chave.size() >= 22 && chave.compare(20, 2, "55") == 0) {
        // An NF-e always names its recipient, and the totals travel in its group.
        g.wGrupo("dest");
        DestinatarioEPEC(g, d.dest);
        // The state registration is the optional part of the recipient: an empty one writes no
        // element.
        if (!d.dest.IE.empty()) g.wCampo(tcStr, "P31", "IE", 2, 14, 1, d.dest.IE);
        g.wCampo(tcDe2, "P32", "vNF", 1, 15, 1, d.vNF, "Valor Total do DF-e");
        g.wCampo(tcDe2, "P33", "vICMS", 1, 15, 1, d.vICMS, "Valor do ICMS");
        g.wCampo(tcDe2, "P34", "vST", 1, 15, 1, d.vST, "Valor TOTAL Icms substituição Tributária");
        g.wGrupo("/dest");
      } else {
        // A consumer note names its buyer only when there is one.
        if (!d.dest.UF.empty() && (!d.dest.CNPJCPF.empty() || !d.dest.idEstrangeiro.empty())) {
          g.wGrupo("dest");
          DestinatarioEPEC(g, d.dest);
          g.wGrupo("/dest");
        }
        // In this branch the totals stand beside dest instead of inside it, and vST is not
        // written.
        g.wCampo(tcDe2, "P32", "vNF", 1, 15, 1, d.vNF, "Valor Total do DF-e");
        g.wCampo(tcDe2, "P33", "vICMS", 1, 15, 1, d.vICMS, "Valor do ICMS");
      }
      break;
    }
    case tePedProrrog1:
    case tePedProrrog2:
      g.wCampo(tcStr, "P19", "nProt", 15, 15, 1, d.nProt);
      for (const TitemPedidoCollectionItem* item : d.itemPedido) {
        // The item number is an attribute, so it is part of the opening text, while the closing
        // call names the element alone.
        g.wGrupo("itemPedido numItem=\"" + IntToStr(item->numItem) + "\"");
        g.wCampo(tcDe2, "P22", "qtdeItem", 1, 15, 1, item->qtdeItem, "***");
        g.wGrupo("/itemPedido");
      }
      break;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
      // The 54 characters match the event ids built in GerarXML: "ID" (2), type (6), key (44) and
      // sequence (2).
      g.wCampo(tcStr, "P19", "idPedidoCancelado", 54, 54, 1, d.idPedidoCancelado);
      g.wCampo(tcStr, "P20", "nProt", 15, 15, 1, d.nProt);
      break;
    case teComprEntregaNFe:
      AutorDoEvento(g, d);
      g.wCampo(tcStr, "P30", "dhEntrega", 25, 25, 1, DataHoraComFuso(d.dhEntrega, d.cOrgaoAutor),
               "Data de emissão");
      g.wCampo(tcStr, "P31", "nDoc", 2, 20, 1, d.nDoc);
      g.wCampo(tcStr, "P32", "xNome", 2, 60, 1, d.xNome);
      // The 0 before the value, where the neighbouring fields have 1, marks the position as
      // optional.
      g.wCampo(tcDe6, "P33", "latGPS", 1, 10, 0, d.latGPS);
      g.wCampo(tcDe6, "P34", "longGPS", 1, 11, 0, d.longGPS);
      g.wCampo(tcStr, "P35", "hashComprovante", 28, 28, 1, d.hashComprovante);
      g.wCampo(tcStr, "P36", "dhHashComprovante", 25, 25, 1,
               DataHoraComFuso(d.dhHashComprovante, d.cOrgaoAutor), "Data de emissão");
      break;
    case teCancComprEntregaNFe:
      AutorDoEvento(g, d);
      // The cancelled receipt is referred to by nProtEvento, not by the nProt that other
      // cancellations use.
      g.wCampo(tcStr, "P23", "nProtEvento", 15, 15, 1, d.nProtEvento);
      break;
    case teAtorInteressadoNFe:
      AutorDoEvento(g, d);
      // One autXML group is written for each party, all of them before tpAutorizacao.
      for (const VURuEventoNFe::TautXMLCollectionItem* parte : d.autXML) {
        g.wGrupo("autXML");
        g.wCampoCNPJCPF("P24", "P25", parte->CNPJCPF, true, true);
        g.wGrupo("/autXML");
      }
      g.wCampo(tcStr, "P26", "tpAutorizacao", 1, 1, 1, AutorizacaoParaCodigo(d.tpAutorizacao));
      // The layout fixes this declaration letter by letter, accents included:
      // it goes out as it stands, not through the accent removal of the values.
      if (d.tpAutorizacao == taPermite)
        g.wCampo(tcStr, "P27", "xCondUso", 1, 255, 1, kCondicaoUsoAtorInteressado, "", false);
      break;
    default:
      break;  // descEvento alone
  }
}

// Builds the whole batch in one pass, even when values are wrong. A false result means that alerts
// exist, not that the text is missing or cut short.
bool TEventoNFe::GerarXML() {
  TGerador& g = Gerador;
  // Starting from an empty text lets the same object be written again without a second root. The
  // alerts are not emptied with it, so those of an earlier run still make the result false.
  g.SetArquivoFormatoXML("");
  // Each evento repeats the namespace and version of envEvento, so an event taken out of the batch
  // keeps its namespace.
  const std::string atributos = std::string(NAME_SPACE) + " versao=\"" + Versao + "\"";
  g.wGrupo("envEvento " + atributos);
  g.wCampo(tcInt, "HP03", "idLote", 1, 15, 1, idLote, "Numero do Lote");
  for (TInfEventoCollectionItem* item : Evento) {
    TInfEvento& ev = item->InfEvento;
    // The id is rebuilt on each run from type, key digits and sequence: 2 + 6 + 44 + 2 = 54
    // characters. It must be set before infEvento is opened, since it is an attribute there, and
    // changing any of its parts after signing changes the id.
    ev.id = "ID" + ev.TipoEvento() + FiltrarDigitos(ev.chNFe) + NumeroComDoisDigitos(ev.nSeqEvento);
    g.wGrupo("evento " + atributos);
    g.wGrupo("infEvento Id=\"" + ev.id + "\"");
    // Catches a short key or a missing type code; an id longer than 54 does not raise this alert.
    if (ev.id.size() < 54) g.wAlerta("HP07", "ID", "", "ID de Evento inválido");
    g.wCampo(tcInt, "HP08", "cOrgao", 1, 2, 1, ev.cOrgao());
    g.wCampo(tcStr, "HP09", "tpAmb", 1, 1, 1, TipoAmbienteParaCodigo(ev.tpAmb), "Identificação do Ambiente");
    Autor(ev);
    g.wCampo(tcStr, "HP12", "chNFe", 44, 44, 1, ev.chNFe, "Chave do DFe");
    if (!ChaveAcessoValida(ev.chNFe)) g.wAlerta("HP12", "chNFe", "", "Chave de NFe inválida");
    g.wCampo(tcStr, "HP13", "dhEvento", 1, 50, 1, DataHoraComFuso(ev.dhEvento, ev.cOrgao()));
    g.wCampo(tcInt, "HP14", "tpEvento", 6, 6, 1, ev.TipoEvento());
    g.wCampo(tcInt, "HP15", "nSeqEvento", 1, 2, 1, ev.nSeqEvento);
    // verEvento and the detEvento attribute both take the batch's Versao; the versaoEvento of the
    // single event is not used in writing.
    g.wCampo(tcStr, "HP16", "verEvento", 1, 4, 1, Versao);
    g.wGrupo("detEvento versao=\"" + Versao + "\"");
    // The description is looked up from the type, so a detEvento.descEvento read from a file has
    // no effect here.
    g.wCampo(tcStr, "HP19", "descEvento", 4, 60, 1, ev.DescEvento());
    DetalheDoTipo(ev);
    g.wGrupo("/detEvento");
    g.wGrupo("/infEvento");
    // An empty URI means the event is unsigned and no Signature is written. Otherwise the
    // signature is rendered by its own generator, with the same indentation setting, and placed
    // after infEvento closes but still inside evento.
    if (!item->signature.URI.empty()) {
      item->signature.Gerador.Opcoes().IdentarXML = g.Opcoes().IdentarXML;
      item->signature.GerarXML();
      g.wTexto(item->signature.Gerador.ArquivoFormatoXML());
    }
    g.wGrupo("/evento");
  }
  g.wGrupo("/envEvento");
  return g.ListaDeAlertas().empty();
}

std::string TEventoNFe::ObterNomeArquivo(TVURuTpEvento tpEvento) const {
  const std::string lote = IntToStr(idLote);
  // The key of the first event names the file, whatever the others hold. The count is tested first
  // because an empty batch has no item 0; its key is then empty.
  const std::string chave = Evento.Count() > 0 ? Evento.GetItem(0)->InfEvento.chNFe : std::string();
  // Some names start with the batch number and others with the key: batch 7 of correction letters
  // gives "7-cce.xml", while an EPEC gives its key followed by "-ped-epec.xml".
  switch (tpEvento) {
    case teCCe: return lote + "-cce.xml";
    case teCancelamento:
    case teCancSubst: return lote + "-can-eve.xml";
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada: return lote + "-man-des.xml";
    case teEPECNFe: return chave + "-ped-epec.xml";
    case tePedProrrog1:
    case tePedProrrog2: return chave + "-ped-prorr.xml";
    case teCanPedProrrog1:
    case teCanPedProrrog2: return chave + "-can-prorr.xml";
    default: throw EventoException("Obter nome do arquivo de Evento não Implementado!");
  }
}

bool TEventoNFe::LerXML(const std::string& CaminhoArquivo) {
  TLeitor arquivo;
  arquivo.CarregarArquivo(CaminhoArquivo);
  // The file's text takes the same path as a text in memory, so the event is appended here too.
  return LerXMLFromString(arquivo.Arquivo());
}

bool TEventoNFe::LerXMLFromString(const std::string& AXML) {
  TRetEventoNFe lido;
  lido.Leitor.SetArquivo(VURuMensagens::TextoRecebido(AXML));
  const bool ok = lido.LerXml();

  // The item is appended whether or not the reading succeeded, so after a false result the batch
  // still holds one more event.
  TInfEventoCollectionItem* novo = Evento.New();
  // Keeps the text as the caller passed it, not the form that TextoRecebido returned.
  novo->XML = AXML;
  TInfEvento& ev = novo->InfEvento;
  const TInfEvento& de = lido.InfEvento;
  ev.id = de.id;
  // cOrgao() may have derived the value from the key. Storing it makes it fixed: a later change of
  // chNFe no longer changes the authority.
  ev.SetcOrgao(de.cOrgao());
  ev.tpAmb = de.tpAmb;
  ev.CNPJ = de.CNPJ;
  ev.chNFe = de.chNFe;
  ev.dhEvento = de.dhEvento;
  ev.tpEvento = de.tpEvento;
  ev.nSeqEvento = de.nSeqEvento;
  ev.versaoEvento = de.versaoEvento;

  TDetEvento& d = ev.detEvento;
  const TDetEvento& dd = de.detEvento;
  d.descEvento = dd.descEvento;
  d.xCorrecao = dd.xCorrecao;
  d.SetxCondUso(dd.xCondUso());
  d.nProt = dd.nProt;
  d.xJust = dd.xJust;
  d.chNFeRef = dd.chNFeRef;
  d.cOrgaoAutor = dd.cOrgaoAutor;
  d.tpAutor = dd.tpAutor;
  d.verAplic = dd.verAplic;
  d.dhEmi = dd.dhEmi;
  d.tpNF = dd.tpNF;
  d.IE = dd.IE;
  d.dest = dd.dest;
  d.vNF = dd.vNF;
  d.vICMS = dd.vICMS;
  d.vST = dd.vST;
  d.dhEntrega = dd.dhEntrega;
  d.nDoc = dd.nDoc;
  d.xNome = dd.xNome;
  d.latGPS = dd.latGPS;
  d.longGPS = dd.longGPS;
  d.hashComprovante = dd.hashComprovante;
  d.dhHashComprovante = dd.dhHashComprovante;
  d.nProtEvento = dd.nProtEvento;
  d.tpAutorizacao = dd.tpAutorizacao;
  // Every party of the event, in order: an event naming two parties is read
  // back with both.
  d.autXML = dd.autXML;

  // A filled URI is what makes GerarXML write the Signature, so these four values let a signed
  // event be written again with it.
  novo->signature.URI = lido.signature.URI;
  novo->signature.DigestValue = lido.signature.DigestValue;
  novo->signature.SignatureValue = lido.signature.SignatureValue;
  novo->signature.X509Certificate = lido.signature.X509Certificate;

  // Only the first answer is kept. Without one, RetInfEvento keeps its initial values.
  if (lido.retEvento.Count() > 0) novo->RetInfEvento = lido.retEvento.GetItem(0)->RetInfEvento;
  return ok;
}

bool TEventoNFe::LerFromIni(const std::string& AIniString, bool CCe) {
  TMemIniFile ini;
  CarregarIni(AIniString, ini);
  // Emptied only after the text has loaded, so an exception from CarregarIni leaves the earlier
  // events in place.
  Evento.Clear();
  // The EVENTO section wins, CCE is the fallback, and a value that is not a number gives 0.
  idLote = StrToIntDef(ini.ReadString("EVENTO", "idLote", ini.ReadString("CCE", "idLote", "0")), 0);
  auto numero = [](const std::string& texto) { return CurrencyDigitado(TextoParaFloatPadrao(texto, 0)); };
  // The ok flag goes no further than this helper, so the converter's own result for an unknown
  // code is what the event receives. The generic parameter is needed because the converters return
  // different enumerations.
  auto codigo = [](auto conversao, const std::string& texto) {
    bool ok = false;
    return conversao(ok, texto);
  };
  for (int n = 1;; ++n) {
    char secao[32];
    std::snprintf(secao, sizeof secao, "EVENTO%.3d", n);
    const std::string chave = ini.ReadString(secao, "chNFe", "FIM");
    // The first gap ends the loading: with EVENTO001, EVENTO002 and EVENTO004 only two events are
    // read.
    if (chave == "FIM" || chave.empty()) break;
    TInfEvento& ev = Evento.New()->InfEvento;
    TDetEvento& d = ev.detEvento;
    // A missing cOrgao stays 0, which makes cOrgao() take the state from the key.
    ev.SetcOrgao(ini.ReadInteger(secao, "cOrgao", 0));
    ev.CNPJ = ini.ReadString(secao, "CNPJ", "");
    ev.chNFe = chave;
    ev.dhEvento = TextoParaDataHora(ini.ReadString(secao, "dhEvento", ""));
    // With CCe set, the tpEvento of the section is not even read. The type must be known here
    // because it decides which fields are read below.
    ev.tpEvento = CCe ? teCCe : codigo(CodigoParaTpEvento, ini.ReadString(secao, "tpEvento", ""));
    ev.nSeqEvento = ini.ReadInteger(secao, "nSeqEvento", 1);
    ev.versaoEvento = ini.ReadString(secao, "versaoEvento", "1.00");

    if (ev.tpEvento == teEPECNFe) {
      d.cOrgaoAutor = ini.ReadInteger(secao, "cOrgaoAutor", 0);
      d.tpAutor = codigo(CodigoParaTipoAutor, ini.ReadString(secao, "tpAutor", "1"));
      d.verAplic = ini.ReadString(secao, "verAplic", "1.0");
      d.dhEmi = TextoParaDataHora(ini.ReadString(secao, "dhEmi", ""));
      d.tpNF = codigo(CodigoParaTipoNFe, ini.ReadString(secao, "tpNF", "1"));
      d.IE = ini.ReadString(secao, "IE", "");
      // DEST is one section for the whole text, so every EPEC event in it receives the same
      // recipient.
      d.dest.UF = ini.ReadString("DEST", "DestUF", "");
      d.dest.CNPJCPF = ini.ReadString("DEST", "DestCNPJCPF", "");
      d.dest.IE = ini.ReadString("DEST", "DestIE", "");
      d.vNF = numero(ini.ReadString(secao, "vNF", ""));
      d.vICMS = numero(ini.ReadString(secao, "vICMS", ""));
      d.vST = numero(ini.ReadString(secao, "vST", ""));
      // An EPEC uses none of the common fields below and goes straight on to the next section.
      continue;
    }
    d.xCorrecao = ini.ReadString(secao, "xCorrecao", "");
    d.SetxCondUso(ini.ReadString(secao, "xCondUso", ""));
    d.nProt = ini.ReadString(secao, "nProt", "");
    d.xJust = ini.ReadString(secao, "xJust", "");
    d.cOrgaoAutor = ini.ReadInteger(secao, "cOrgaoAutor", 0);
    d.verAplic = ini.ReadString(secao, "verAplic", "1.0");
    d.chNFeRef = ini.ReadString(secao, "chNFeRef", "");
    d.nProtEvento = ini.ReadString(secao, "nProtEvento", "");
    // For the other types read here tpAutor keeps its initial value, taEmpresaEmitente.
    if (ev.tpEvento == teComprEntregaNFe || ev.tpEvento == teCancComprEntregaNFe ||
        ev.tpEvento == teAtorInteressadoNFe)
      d.tpAutor = codigo(CodigoParaTipoAutor, ini.ReadString(secao, "tpAutor", "1"));
    if (ev.tpEvento == teComprEntregaNFe) {
      d.dhEntrega = TextoParaDataHora(ini.ReadString(secao, "dhEntrega", ""));
      d.nDoc = ini.ReadString(secao, "nDoc", "");
      d.xNome = ini.ReadString(secao, "xNome", "");
      d.latGPS = TextoParaFloatPadrao(ini.ReadString(secao, "latGPS", ""), 0);
      d.longGPS = TextoParaFloatPadrao(ini.ReadString(secao, "longGPS", ""), 0);
      d.hashComprovante = ini.ReadString(secao, "hashComprovante", "");
      d.dhHashComprovante = TextoParaDataHora(ini.ReadString(secao, "dhHashComprovante", ""));
    } else if (ev.tpEvento == teAtorInteressadoNFe) {
      d.tpAutorizacao = codigo(CodigoParaAutorizacao, ini.ReadString(secao, "tpAutorizacao", "0"));
      // The autXML01, autXML02, ... sections carry no event number, so each interested-party event
      // of the text gets the same parties. The first one without digits ends the list.
      for (int m = 1;; ++m) {
        char parte[32];
        std::snprintf(parte, sizeof parte, "autXML%.2d", m);
        const std::string doc = FiltrarDigitos(ini.ReadString(parte, "CNPJCPF", ""));
        if (doc.empty()) break;
        d.autXML.New()->CNPJCPF = doc;
      }
    }
  }
  return true;
}
