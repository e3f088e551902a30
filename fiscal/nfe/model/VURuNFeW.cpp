// The frame of the NF-e XML: the access key, the root and infNFe, the order of
// the top-level groups, infNFeSupl, the signature and the nfeProc wrapper with
// the protocol.

#include "VURuNFeW.h"

#include <cmath>

#include "VURuChaveAcesso.h"
#include "VURuCodigosFiscais.h"
#include "VURuFusoHorario.h"
#include "VURuLayoutTXT.h"
#include "VURuNFeWEscrita.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {

constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

void ElementoProtocolo(std::string& out, std::string_view tag, std::string_view valor) {
  out.push_back('<');
  out.append(tag);
  out.push_back('>');
  // The protocol's texts come from the tax authority, not from us: a "&" or
  // "<" in a reason text must not break the archived document.
  AcrescentarTextoXml(out, valor);
  out += "</";
  out.append(tag);
  out.push_back('>');
}

}  // namespace

TNFeW::TNFeW(TNFe& AOwner) : FNFe(AOwner), FGerador(std::make_unique<TGerador>()) {
  FGerador->FIgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
  FGerador->Opcoes().QuebraLinha = ";";
}

TNFeW::~TNFeW() = default;

std::string TNFeW::ObterNomeArquivo() const { return FiltrarDigitos(FNFe.infNFe.ID) + "-nfe.xml"; }

bool TNFeW::GerarXml() {
  TNFe& n = FNFe;
  TGerador& g = *FGerador;
  g.ListaDeAlertas().clear();

  const std::string versaoStr = n.infNFe.VersaoStr();  // versao="4.00"
  FVersao = versaoStr.substr(8, 4);
  const int v = static_cast<int>(std::lround(n.infNFe.Versao() * 100));
  FUsar_tcDe4 = v >= 310;

  // The key, and the ide fields that must repeat it.
  const std::string& documento = TrimView(n.Avulsa.CNPJ).empty() ? n.Emit.CNPJCPF : n.Avulsa.CNPJ;
  const int tpEmis = StrToIntDef(TipoEmissaoParaCodigo(n.Ide.tpEmis), 1);
  FChaveNFe = MontarChaveAcesso(n.Ide.cUF, documento, n.Ide.serie, n.Ide.dEmi, n.Ide.nNF, tpEmis,
                                n.Ide.cNF, n.Ide.modelo);
  n.infNFe.ID = "NFe" + FChaveNFe;
  if (FChaveNFe.size() == 44) {
    n.Ide.cDV = FChaveNFe[43] - '0';
    n.Ide.cNF = StrToIntDef(FChaveNFe.substr(35, 8), 0);
  }

  g.LayoutArquivoTXT().Clear();
  if (FOpcoes.GerarTXTSimultaneamente) g.LayoutArquivoTXT().SetText(ObterLayoutTXT(FVersao));
  // Room for the whole note at once (about 1 KB an item, and the head, totals
  // and signature), so the text is not copied over as it grows.
  std::string saida;
  saida.reserve(4096 + 1024 * std::size_t(n.Det.Count()));
  g.SetArquivoFormatoXML(std::move(saida));
  g.SetArquivoFormatoTXT(std::string_view());

  const bool comProtocolo = !n.procNFe.nProt.empty();
  std::string raiz;
  if (comProtocolo) {
    raiz = "nfeProc " + versaoStr + " xmlns=\"";
    raiz.append(kNamespaceNFe);
    raiz += '"';
    g.wGrupo(raiz);
  }
  raiz = "NFe xmlns=\"";
  raiz.append(kNamespaceNFe);
  raiz += '"';
  g.wGrupo(raiz);
  g.wGrupo("infNFe " + versaoStr + " Id=\"" + n.infNFe.ID + "\"");

  TNFeWEscrita e(n, g, FOpcoes, FUsar_tcDe4, FChaveNFe, IdCSRT, CSRT);
  e.Ide();
  e.Emit();
  e.Avulsa();
  if (!n.Dest.CNPJCPF.empty() || !n.Dest.idEstrangeiro.empty() || n.Dest.EnderDest.UF == "EX" ||
      n.Ide.modelo != 65)
    e.Dest();
  e.Retirada();
  e.Entrega();
  e.AutXML();
  e.Det();
  e.Total();
  e.Transp();
  e.Cobr();
  if ((v >= 300 && n.Ide.modelo != 55) || v >= 400) e.Pag();
  if (v >= 400) e.InfIntermed();
  e.InfAdic();
  e.Exporta();
  e.Compra();
  e.Cana();
  if (v >= 400) e.InfRespTec();
  g.wGrupo("/infNFe");
  FAposInfNFeValido = !FOpcoes.GerarTXTSimultaneamente;
  if (FAposInfNFeValido) {
    if (!FAposInfNFe) FAposInfNFe = std::make_unique<TGeradorPontoXML>();
    g.MarcarPonto(*FAposInfNFe);
  }

  EscreverAposInfNFe(versaoStr, comProtocolo);
  g.gtAjustarRegistros(n.infNFe.ID);
  return g.ListaDeAlertas().empty();
}

bool TNFeW::GerarXmlAposInfNFe() {
  if (!FAposInfNFeValido || !FGerador->VoltarAoPonto(*FAposInfNFe)) return GerarXml();
  EscreverAposInfNFe(FNFe.infNFe.VersaoStr(), !FNFe.procNFe.nProt.empty());
  return FGerador->ListaDeAlertas().empty();
}

void TNFeW::EscreverAposInfNFe(const std::string& versaoStr, bool comProtocolo) {
  TNFe& n = FNFe;
  TGerador& g = *FGerador;
  const int v = static_cast<int>(std::lround(n.infNFe.Versao() * 100));

  if (!n.infNFeSupl.qrCode.empty()) {
    g.wGrupo("infNFeSupl");
    // Written as text already made XML, never raw: a note read back holds these
    // decoded, and pasted as they are a "&lt;" would become markup of the
    // document. The first QR form goes in a CDATA section, as the layout has it,
    // unless it holds markup, which the readers' text scan would take for the
    // document's own; then, like the second form, it is escaped text.
    const std::string& qr = n.infNFeSupl.qrCode;
    const bool cdata = qr.find("?p=") == std::string::npos && qr.find('<') == std::string::npos;
    g.wCampo(tcStr, "ZX02", "qrCode", 100, 600, 1, cdata ? SecaoCDATA(qr) : EscaparTextoXml(qr),
             "Texto com o QR-Code impresso no DANFE NFC-e", false);
    if (v >= 400)
      g.wCampo(tcStr, "ZX03", "urlChave", 21, 85, 1, EscaparTextoXml(n.infNFeSupl.urlChave),
               "Texto com a URL de consulta por chave de acesso a ser impressa no DANFE NFC-e", false);
    g.wGrupo("/infNFeSupl");
  }

  TSignature& s = n.signature();
  const bool assinada = !s.DigestValue.empty() && !s.SignatureValue.empty() && !s.X509Certificate.empty();
  const bool semAssinatura = s.DigestValue.empty() && s.SignatureValue.empty() && s.X509Certificate.empty();
  bool assinar = false;
  switch (FOpcoes.GerarTagAssinatura) {
    case taNunca: break;
    case taSempre: assinar = true; break;
    case taSomenteSeAssinada: assinar = assinada; break;
    case taSomenteParaNaoAssinada: assinar = semAssinatura; break;
  }
  if (assinar) {
    s.URI = "#NFe" + FiltrarDigitos(n.infNFe.ID);
    s.Gerador.Opcoes().IdentarXML = g.Opcoes().IdentarXML;
    s.GerarXML();
    g.wTexto(s.Gerador.ArquivoFormatoXML());
  }
  g.wGrupo("/NFe");

  if (comProtocolo) {
    const TProcNFe& p = n.procNFe;
    std::string prot;
    prot.reserve(512);
    prot += "<protNFe " + versaoStr + "><infProt>";
    ElementoProtocolo(prot, "tpAmb", TipoAmbienteParaCodigo(p.tpAmb));
    ElementoProtocolo(prot, "verAplic", p.verAplic);
    ElementoProtocolo(prot, "chNFe", p.chNFe);
    std::string recebido = FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", p.dhRecbto);
    if (v >= 310) recebido += OffsetUTCDaUF(CodigoUFParaSigla(n.Ide.cUF), p.dhRecbto);
    ElementoProtocolo(prot, "dhRecbto", recebido);
    ElementoProtocolo(prot, "nProt", p.nProt);
    ElementoProtocolo(prot, "digVal", p.digVal);
    ElementoProtocolo(prot, "cStat", std::to_string(p.cStat));
    ElementoProtocolo(prot, "xMotivo", p.xMotivo);
    if (p.cMsg > 0 || !p.xMsg.empty()) {
      ElementoProtocolo(prot, "cMsg", std::to_string(p.cMsg));
      ElementoProtocolo(prot, "xMsg", p.xMsg);
    }
    prot += "</infProt></protNFe>";
    g.wTexto(prot);
    g.wGrupo("/nfeProc");
  }

}

// ---------------------------------------------------------------------------
// Shared helpers of the group writers

TNFeWEscrita::TNFeWEscrita(TNFe& nfe, TGerador& g, const VURuNFeW::TGeradorOpcoes& opcoes,
                           bool usarDe4, const std::string& chave, int idCSRT,
                           const std::string& csrt)
    : V(static_cast<int>(std::lround(nfe.infNFe.Versao() * 100))),
      N(nfe),
      G(g),
      O(opcoes),
      FUsarDe4(usarDe4),
      FChave(chave),
      FIdCSRT(idCSRT),
      FCSRT(csrt) {}

std::string TNFeWEscrita::UFEmitente() const { return CodigoUFParaSigla(N.Ide.cUF); }

std::string TNFeWEscrita::DataHoraComFuso(TDateTime v) const {
  return DataHoraParaTextoISO(v) + OffsetUTCDaUF(UFEmitente(), v);
}

void TNFeWEscrita::AlertaMaximo(std::string_view id, std::string_view tag, int maximo,
                                std::string_view desc) {
  Alerta(id, tag, desc,
         "Número de ocorrências maior que o máximo permitido - Máximo " + std::to_string(maximo));
}
