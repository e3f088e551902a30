// The processed-note builder: gathers the signed note and its protocol and joins
// them into nfeProc.

#include "VURuProcNFe.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "VURuCodigosFiscais.h"  // CodigoUFParaSigla
#include "VURuFusoHorario.h"     // OffsetUTCDaUF
#include "VURuGerador.h"
#include "VURuLeitor.h"
#include "VURuPlataforma.h"
#include "VURuXmlTexto.h"  // TextoEntreMarcas, CDeclaracaoXmlUTF8

namespace {

constexpr const char* kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

// The file's bytes as they are, or false when there is no such file.
bool LerArquivoProc(const std::string& caminho, std::string& texto) {
  std::error_code erro;
  if (caminho.empty() || !std::filesystem::is_regular_file(caminho, erro)) return false;
  std::ifstream f(caminho, std::ios::binary);
  if (!f) return false;
  texto.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// The content of the first <tag>...</tag> of the text, "" when absent.
std::string_view ConteudoProc(std::string_view texto, std::string_view tag) {
  const std::string abre = "<" + std::string(tag) + ">";
  const std::string fecha = "</" + std::string(tag) + ">";
  const std::size_t a = texto.find(abre);
  if (a == std::string_view::npos) return {};
  const std::size_t ini = a + abre.size();
  const std::size_t b = texto.find(fecha, ini);
  if (b == std::string_view::npos) return {};
  return texto.substr(ini, b - ini);
}

// An element copied from an answer: its content as the answer wrote it (already
// XML text), or an empty element when the answer has none.
void CopiarElementoProc(std::string& destino, std::string_view origem, std::string_view tag) {
  destino.append("<").append(tag).append(">");
  destino.append(ConteudoProc(origem, tag));
  destino.append("</").append(tag).append(">");
}

// Protocol fields come from an answer the reader already decoded; written back
// as element content, & and < must be encoded again or the archived note would
// not be XML.
void ElementoTextoProc(std::string& destino, std::string_view tag, std::string_view valor) {
  destino.append("<").append(tag).append(">");
  for (char c : valor) {
    switch (c) {
      case '&': destino.append("&amp;"); break;
      case '<': destino.append("&lt;"); break;
      case '>': destino.append("&gt;"); break;
      default: destino.push_back(c);
    }
  }
  destino.append("</").append(tag).append(">");
}

}  // namespace

TProcNFe::TProcNFe() : FGerador(std::make_unique<TGerador>()) {}

TProcNFe::~TProcNFe() = default;

void TProcNFe::Assign(const TProcNFe& Source) {
  if (&Source == this) return;
  PathNFe = Source.PathNFe;
  PathRetConsReciNFe = Source.PathRetConsReciNFe;
  PathRetConsSitNFe = Source.PathRetConsSitNFe;
  tpAmb = Source.tpAmb;
  verAplic = Source.verAplic;
  chNFe = Source.chNFe;
  dhRecbto = Source.dhRecbto;
  nProt = Source.nProt;
  digVal = Source.digVal;
  cStat = Source.cStat;
  xMotivo = Source.xMotivo;
  Versao = Source.Versao;
  cMsg = Source.cMsg;
  xMsg = Source.xMsg;
  XML_NFe = Source.XML_NFe;
  XML_prot = Source.XML_prot;
}

// The note from PathNFe, and the access key from its Id attribute.
void TProcNFe::CarregarNota() {
  XML_NFe.clear();
  if (!LerArquivoProc(PathNFe, XML_NFe))
    Gerador().wAlerta("XR04", "NFE", "NFE", "Arquivo não encontrado");
  chNFe = TextoEntreMarcas(XML_NFe, "Id=\"NFe", "\"");
  if (Trim(chNFe).empty())
    Gerador().wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", "Nenhum valor informado");
}

// The protNFe of this note in a saved batch-receipt answer.
void TProcNFe::ProtocoloDoRecibo() {
  std::string resposta;
  if (!LerArquivoProc(PathRetConsReciNFe, resposta)) {
    Gerador().wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", "Arquivo não encontrado");
    return;
  }
  auto& alertas = Gerador().ListaDeAlertas();
  const std::size_t alertasAntes = alertas.size();
  TLeitor leitor;
  leitor.SetArquivo(std::move(resposta));
  for (int i = 1;; ++i) {
    const std::string protocolo = leitor.rExtrai(1, "protNFe", "", i);
    if (protocolo.empty()) break;
    // Only this note's protocol may be joined to it: a number already in nProt
    // must not make another note's protocol the answer.
    if (leitor.rCampo(tcStr, "chNFe").AsString() == chNFe) {
      nProt = leitor.rCampo(tcStr, "nProt").AsString();
      if (!Trim(nProt).empty()) {
        XML_prot = protocolo;
        // The other notes of the batch were no problem of this one.
        alertas.resize(alertasAntes);
        return;
      }
    }
    Gerador().wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", "Nenhum valor informado");
  }
}

// A protocol composed from a saved situation answer: a cancelled note's comes
// from its infCanc, any other from its infProt.
void TProcNFe::ProtocoloDaSituacao() {
  std::string resposta;
  if (!LerArquivoProc(PathRetConsSitNFe, resposta)) {
    Gerador().wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", "Arquivo não encontrado");
    return;
  }
  const std::string situacao = Trim(ConteudoProc(resposta, "cStat"));
  const bool cancelada = situacao == "101" || situacao == "151" || situacao == "155";
  const std::string parte = cancelada
                                ? TextoEntreMarcas(resposta, "<infCanc", "</infCanc>", true)
                                : TextoEntreMarcas(resposta, "<infProt", "</infProt>", true);

  // The number is element text of the answer (entities already escaped); in the
  // attribute a quote would close the value and leave the archive no XML.
  std::string p = "<protNFe versao=\"" + Versao + "\"><infProt Id=\"ID";
  p.append(SubstituirSeExistir(std::string(ConteudoProc(parte, "nProt")), "\"", "&quot;")).append("\">");
  CopiarElementoProc(p, resposta, "tpAmb");
  CopiarElementoProc(p, resposta, "verAplic");
  CopiarElementoProc(p, resposta, "chNFe");
  CopiarElementoProc(p, parte, "dhRecbto");
  CopiarElementoProc(p, parte, "nProt");
  CopiarElementoProc(p, resposta, "digVal");
  CopiarElementoProc(p, resposta, "cStat");
  CopiarElementoProc(p, resposta, "xMotivo");
  CopiarElementoProc(p, resposta, "cMsg");
  CopiarElementoProc(p, resposta, "xMsg");
  p.append("</infProt></protNFe>");
  XML_prot = std::move(p);
}

// A protocol composed from the fields of this record.
void TProcNFe::ProtocoloDosCampos() {
  // The authoriser's state sets the time-zone offset. A virtual contingency
  // authoriser ("SVAN", "SVRS") belongs to no state: the note's state counts.
  std::string uf = verAplic.substr(0, 2);
  if (uf == "SV") uf = CodigoUFParaSigla(StrToIntDef(chNFe.substr(0, 2), 0));

  std::string dh = FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", dhRecbto);
  if (Versao >= "3.10") dh += OffsetUTCDaUF(uf, dhRecbto);  // as text, as the layouts number

  const std::string id = nProt.find("ID") != std::string::npos ? nProt : "ID" + nProt;
  std::string p = "<protNFe versao=\"" + Versao + "\"><infProt Id=\"" + EscaparTextoXml(id) + "\">";
  ElementoTextoProc(p, "tpAmb", TipoAmbienteParaCodigo(tpAmb));
  ElementoTextoProc(p, "verAplic", verAplic);
  ElementoTextoProc(p, "chNFe", chNFe);
  ElementoTextoProc(p, "dhRecbto", dh);
  ElementoTextoProc(p, "nProt", nProt);
  ElementoTextoProc(p, "digVal", digVal);
  ElementoTextoProc(p, "cStat", IntToStr(cStat));
  ElementoTextoProc(p, "xMotivo", xMotivo);
  ElementoTextoProc(p, "cMsg", IntToStr(cMsg));
  ElementoTextoProc(p, "xMsg", xMsg);
  p.append("</infProt></protNFe>");
  XML_prot = std::move(p);
}

bool TProcNFe::GerarXML() {
  TGerador& g = Gerador();
  g.ListaDeAlertas().clear();
  g.SetArquivoFormatoXML("");  // a failed build leaves no earlier document behind

  if (XML_NFe.empty() && XML_prot.empty()) {
    CarregarNota();
    const bool recibo = !PathRetConsReciNFe.empty();
    const bool situacao = !PathRetConsSitNFe.empty();
    XML_prot.clear();
    if (!recibo && !situacao) {
      if (chNFe.empty() && nProt.empty())
        g.wAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", "Arquivo não encontrado");
      else
        ProtocoloDosCampos();
    } else if (recibo && !situacao) {
      ProtocoloDoRecibo();
    } else if (situacao && !recibo) {
      ProtocoloDaSituacao();
    }
    // Both answers named: neither is taken.
  }

  if (!g.ListaDeAlertas().empty()) return false;

  // Without a note or a protocol there is nothing to join; saying so keeps a
  // caller from archiving an empty text as the authorised note.
  const std::string nota = TextoEntreMarcas(XML_NFe, "<NFe xmlns", "</NFe>", true);
  if (nota.empty())
    g.wAlerta("XR01", "NFE", "NF-e assinada", "Nenhum valor informado");
  if (XML_prot.empty())
    g.wAlerta("XR01", "protNFe", "Protocolo de autorização", "Nenhum valor informado");
  if (!g.ListaDeAlertas().empty()) return false;

  std::string xml = CDeclaracaoXmlUTF8;
  xml.append("<nfeProc versao=\"").append(Versao).append("\" xmlns=\"").append(kNamespaceNFe);
  xml.append("\">").append(nota).append(XML_prot).append("</nfeProc>");
  g.SetArquivoFormatoXML(std::move(xml));
  return true;
}
