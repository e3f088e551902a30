// The distribution answer: the header, then each docZip unpacked and read by
// its kind.

#include "VURuRetDistDFeInt.h"

#include <cctype>
#include <sstream>

#include "VURuCompress.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

using VURuMensagens::TLeitura;

namespace {

// The authority's status of a processed note, as its summary would give it;
// other codes leave the situation as it was.
void SituacaoDoProtocolo(int cStat, TSituacaoDFe& situacao) {
  switch (cStat) {
    case 100: situacao = snAutorizado; break;
    case 101: situacao = snCancelado; break;
    case 110: situacao = snDenegado; break;
    case 132: situacao = snEncerrado; break;
    default: break;
  }
}

// The document a docZip holds. A gzip or zlib stream carries its own check: a
// document cut short or altered on the way fails it and is refused, instead of
// being read as the part that happened to inflate.
AnsiString DocumentoDescompactado(const std::string& base64, const std::string& nsu) {
  std::istringstream compactado(Base64ParaBytes(base64));
  const TipoCompressao tipo = DetectarTipoCompressao(compactado);
  std::stringstream documento;
  const bool integro = DescompactarStream(compactado, documento);
  if (!integro && (tipo == tcGZip || tipo == tcZLib))
    throw Exception("Documento do NSU " + nsu + " corrompido: a verificação da compactação falhou");
  return documento.str();
}

// The name of a document's root element: the first element after the XML
// declaration, processing instructions, comments and a document type, without
// a namespace prefix; empty when there is none.
std::string ElementoRaiz(const std::string& texto) {
  std::size_t p = 0;
  for (;;) {
    p = texto.find('<', p);
    if (p == std::string::npos || p + 1 >= texto.size()) return {};
    if (texto[p + 1] == '?' || texto[p + 1] == '!') {
      const std::size_t f = texto.compare(p, 4, "<!--") == 0 ? texto.find("-->", p) : texto.find('>', p);
      if (f == std::string::npos) return {};
      p = f + 1;
      continue;
    }
    break;
  }
  std::size_t f = p + 1;
  while (f < texto.size() && !std::isspace(static_cast<unsigned char>(texto[f])) && texto[f] != '>' &&
         texto[f] != '/')
    ++f;
  std::string nome = texto.substr(p + 1, f - p - 1);
  if (const std::size_t dois = nome.find(':'); dois != std::string::npos) nome.erase(0, dois + 1);
  return nome;
}

}  // namespace

TRetDistDFeInt::TRetDistDFeInt(std::string AtpDFe) : FtpDFe(std::move(AtpDFe)) {}

void TRetDistDFeInt::LerDocumento(TdocZipCollectionItem& doc, const std::string& texto) {
  TLeitor leitor;
  leitor.SetArquivo(texto);
  TLeitura r(leitor);
  const std::string chave = "ch" + FtpDFe;
  auto evento = [&](std::string_view tag) {
    bool ok = false;
    return CodigoParaTpEventoDoDFe(ok, r.Str(tag), FtpDFe);
  };
  const std::string resumo = "res" + FtpDFe;
  const std::string proc = LowerCase(FtpDFe) + "Proc";
  const std::string procOS = LowerCase(FtpDFe) + "OSProc";
  const std::string procEvento = "procEvento" + FtpDFe;

  // The kind is the one the docZip's schema names, and the document must be
  // that kind: its root element, never a name found anywhere in its text (a
  // note's free text may name any kind).
  std::string raiz;
  switch (doc.schema) {
    case schresNFe: case schresCTe: case schresMDFe: case schresBPe: raiz = resumo; break;
    case schresEvento: raiz = "resEvento"; break;
    case schprocCTeOS: raiz = procOS; break;
    case schprocNFe: case schprocCTe: case schprocMDFe: case schprocBPe: raiz = proc; break;
    case schprocEventoNFe: case schprocEventoCTe: case schprocEventoMDFe: case schprocEventoBPe:
      raiz = procEvento;
      break;
  }
  const std::string achada = ElementoRaiz(texto);
  if (achada != raiz)
    throw Exception("Documento do NSU " + doc.NSU + ": o esquema pede " + raiz + ", mas o documento é " +
                    (achada.empty() ? std::string("vazio") : achada));

  if (raiz == resumo) {
    r.Grupo(1, resumo);
    doc.XML = IncluirCabecalhoXml(leitor.Grupo());
    TresDFe& d = doc.resDFe;
    d.chDFe = r.Str(chave);
    d.CNPJCPF = r.CNPJCPF();
    d.xNome = r.Entidades("xNome");
    d.IE = r.Str("IE");
    d.dhEmi = r.DatHor("dhEmi");
    d.tpNF = r.Cod(CodigoParaTipoNFe, "tpNF");
    d.vNF = r.Dec("vNF");
    d.digVal = r.Str("digVal");
    d.dhRecbto = r.DatHor("dhRecbto");
    d.nProt = r.Str("nProt");
    d.cSitDFe = r.Cod(CodigoParaSituacaoDFe, "cSit" + FtpDFe);
  } else if (raiz == "resEvento") {
    r.Grupo(1, "resEvento");
    doc.XML = IncluirCabecalhoXml(leitor.Grupo());
    TresEvento& e = doc.resEvento;
    e.cOrgao = r.Int("cOrgao");
    e.CNPJCPF = r.CNPJCPF();
    e.chDFe = r.Str(chave);
    e.dhEvento = r.DatHor("dhEvento");
    e.tpEvento = evento("tpEvento");
    e.nSeqEvento = static_cast<std::int16_t>(r.Int("nSeqEvento"));
    e.xEvento = r.Entidades("xEvento");
    e.dhRecbto = r.DatHor("dhRecbto");
    e.nProt = r.Str("nProt");
  } else if (raiz == proc || raiz == procOS) {
    r.Grupo(1, raiz);
    doc.XML = IncluirCabecalhoXml(leitor.Grupo());
    TresDFe& d = doc.resDFe;
    const std::string inf = FtpDFe == "CTe" ? std::string("infCte") : "inf" + FtpDFe;
    if (r.Grupo(2, inf)) {
      const std::string marca = "Id=\"" + FtpDFe;
      const std::string& g = leitor.Grupo();
      const std::size_t p = g.find(marca);
      if (p != std::string::npos) d.chDFe = g.substr(p + marca.size(), 44);
      if (r.Grupo(3, "emit")) {
        d.CNPJCPF = r.CNPJCPF();
        d.xNome = r.Entidades("xNome");
        d.IE = r.Str("IE");
      }
      if (r.Grupo(3, "ide")) {
        d.dhEmi = r.DatHor("dhEmi");
        if (d.dhEmi == 0) d.dhEmi = r.Dat("dEmi");
        d.tpNF = r.Cod(CodigoParaTipoNFe, "tpNF");
      }
      if (r.Grupo(3, "total")) d.vNF = r.Dec("vNF");
      // A transport document has no note total: its service value stands in.
      if (d.vNF.raw == 0 && r.Grupo(3, "vPrest")) d.vNF = r.Dec("vTPrest");
    }
    if (r.Grupo(2, "infProt")) {
      d.digVal = r.Str("digVal");
      d.dhRecbto = r.DatHor("dhRecbto");
      d.nProt = r.Str("nProt");
      SituacaoDoProtocolo(r.Int("cStat"), d.cSitDFe);
    }
  } else {
    r.Grupo(1, procEvento);
    doc.XML = IncluirCabecalhoXml(leitor.Grupo());
    TprocEvento& e = doc.procEvento;
    // The event's infEvento comes first, its result's after it.
    if (r.Grupo(1, "infEvento")) {
      const std::string infEvento = leitor.Grupo();
      e.Id = r.Atr("Id", "infEvento");
      // The event's own elements come before its detail, which may name
      // other parties with their own documents.
      leitor.SetGrupo(infEvento.substr(0, infEvento.find("<detEvento")));
      e.cOrgao = r.Int("cOrgao");
      e.tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
      e.CNPJ = r.Str("CNPJ");
      e.chDFe = r.Str(chave);
      e.dhEvento = r.DatHor("dhEvento");
      e.tpEvento = evento("tpEvento");
      e.nSeqEvento = r.Int("nSeqEvento");
      e.verEvento = r.Str("verEvento");
      if (r.Grupo(2, "detEvento")) {
        TprocEvento_DetEvento& d = e.detEvento;
        d.versao = r.Atr("versao", "detEvento");
        d.nProt = r.Str("nProt");
        d.xJust = r.Entidades("xJust");
        d.xCorrecao = r.Entidades("xCorrecao");
        d.descEvento = r.Entidades("descEvento");
        d.tpAutor = r.Int("tpAutor");
        d.verAplic = r.Str("verAplic");
        if (r.Grupo(3, "CTe")) {
          d.CTe.chCTe = r.Str("chCTe");
          d.CTe.modal = r.Cod(CodigoParaModal, "modal");
          d.CTe.dhEmi = r.DatHor("dhEmi");
          d.CTe.nProt = r.Str("nProt");
          d.CTe.dhRecbto = r.DatHor("dhRecbto");
        }
        if (r.Grupo(3, "emit")) {
          d.Emit.CNPJ = r.Str("CNPJ");
          d.Emit.IE = r.Str("IE");
          d.Emit.xNome = r.Entidades("xNome");
        }
        for (int n = 1; r.Grupo(3, "itensAverbados", n); ++n) {
          TitensAverbadosCollectionItem& i = *d.itensAverbados.New();
          i.dhEmbarque = r.DatHor("dhEmbarque");
          i.dhAverbacao = r.DatHor("dhAverbacao");
          i.nDue = r.Str("nDue");
          i.nItem = r.Int("nItem");
          i.nItemDue = r.Int("nItemDue");
          i.qItem = r.Int("qItem");
          i.motAlteracao = r.Int("motAlteracao");
        }
      }
    }
    if (r.Grupo(1, "retEvento") || r.Grupo(1, "retEvento" + FtpDFe)) {
      if (r.Grupo(2, "infEvento")) {
        TprocEvento_RetInfEvento& ret = e.RetinfEvento;
        ret.Id = r.Atr("Id", "infEvento");
        ret.tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
        ret.verAplic = r.Str("verAplic");
        ret.cOrgao = r.Int("cOrgao");
        ret.cStat = r.Int("cStat");
        ret.xMotivo = r.Entidades("xMotivo");
        ret.chDFe = r.Str(chave);
        ret.tpEvento = evento("tpEvento");
        ret.xEvento = r.Entidades("xEvento");
        ret.nSeqEvento = r.Int("nSeqEvento");
        ret.CNPJDest = r.Str("CNPJDest");
        ret.emailDest = r.Str("emailDest");
        ret.cOrgaoAutor = r.Int("cOrgaoAutor");
        ret.dhRegEvento = r.DatHor("dhRegEvento");
        ret.nProt = r.Str("nProt");
      }
    }
  }
}

bool TRetDistDFeInt::LerXml() {
  docZip.Clear();
  TLeitura r(Leitor);
  try {
    XML = Leitor.Arquivo();
    Leitor.SetGrupo(Leitor.Arquivo());
    if (!r.Grupo(1, "retDistDFeInt")) return false;
    versao = r.Atr("versao", "retDistDFeInt");
    tpAmb = r.Cod(CodigoParaTipoAmbiente, "tpAmb");
    verAplic = r.Str("verAplic");
    cStat = r.Int("cStat");
    xMotivo = r.Str("xMotivo");
    dhResp = r.DatHor("dhResp");
    ultNSU = r.Str("ultNSU");
    maxNSU = r.Str("maxNSU");
    for (int n = 1; r.Grupo(2, "docZip", n); ++n) {
      // A document joins the list whole or not at all.
      TdocZipCollectionItem doc;
      doc.NSU = r.Atr("NSU");
      doc.schema = TextoParaSchemaDFe(r.Atr("schema"));
      const std::string& grupo = Leitor.Grupo();
      const std::size_t a = grupo.find('>');
      const std::size_t b = grupo.find("</docZip", a);
      doc.InfZip = grupo.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
      const AnsiString documento = DocumentoDescompactado(doc.InfZip, doc.NSU);
      LerDocumento(doc, VURuMensagens::TextoRecebido(documento));
      *docZip.New() = std::move(doc);
    }
    return true;
  } catch (const std::exception& e) {
    throw Exception(e.what());
  }
}

bool TRetDistDFeInt::LerXMLFromFile(const std::string& CaminhoArquivo) {
  Leitor.CarregarArquivo(CaminhoArquivo);
  return LerXml();
}
