// The NF-e writer on the document the counter issues most: an NFC-e of ten
// items under the simple national regime, paid in cash, with its QR code and
// signature. Beside it libxml2's text writer produces the same document from
// the same note (the numbers formatted as the layout formats them); the run
// checks first that both texts are equal.
//
//   build-release/bench/bench_nfe_w
// Compare items_per_second (documents per second) of BM_TNFeW_NFCe10Itens
// with BM_LibXml2TextWriter_NFCe10Itens.

#include <benchmark/benchmark.h>
#include <libxml/xmlwriter.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "VURuChaveAcesso.h"
#include "VURuCodigosFiscais.h"
#include "VURuFusoHorario.h"
#include "VURuGerador.h"
#include "VURuNFe.h"
#include "VURuNFeW.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace {

// Rounds to the nearest raw unit instead of cutting, so a double just below its decimal value
// doesn't lose a unit. With the four places Decimal divides out, 13.5 becomes raw 135000.
Currency Valor(double v) { return Currency::FromRaw(std::llround(v * Currency::kScale)); }

// Fills only what this kind of note needs and leaves the rest at the model's defaults.
// EscreverLibXml2 has its element list written out by hand, so a field added here that puts a new
// element in the document needs the matching call there, at the same place, or the equality check
// stops the benchmark.
void MontarNota(TNFe& n) {
  n.infNFe.SetVersao(4.0);
  TIde& i = n.Ide;
  i.cUF = 35;
  i.cNF = 12345678;
  i.natOp = "VENDA";
  i.modelo = 65;
  i.serie = 1;
  i.nNF = 123;
  i.dEmi = EncodeDateTime(2024, 1, 15, 12, 30, 0, 0);
  i.tpNF = tnSaida;
  i.cMunFG = 3550308;
  i.tpImp = tiNFCe;
  i.indFinal = cfConsumidorFinal;
  i.indPres = pcPresencial;
  i.verProc = "Quorvi 1.0";
  TEmit& e = n.Emit;
  e.CNPJCPF = "12345678000195";
  e.xNome = "RESTAURANTE EXEMPLO LTDA";
  e.xFant = "CANTINA EXEMPLO";
  e.EnderEmit.xLgr = "RUA DAS FLORES";
  e.EnderEmit.nro = "100";
  e.EnderEmit.xBairro = "CENTRO";
  e.EnderEmit.cMun = 3550308;
  e.EnderEmit.xMun = "SAO PAULO";
  e.EnderEmit.UF = "SP";
  // Held as a number, so the leading zero of 01001-000 is gone; the writer has to pad it back to
  // eight digits.
  e.EnderEmit.CEP = 1001000;
  e.IE = "111222333444";
  e.CRT = crtSimplesNacional;
  std::int64_t total = 0;
  for (int k = 1; k <= 10; ++k) {
    TDetCollectionItem& d = *n.Det.New();
    TProd& p = d.Prod;
    p.nItem = k;
    p.cProd = "P" + std::to_string(1000 + k);
    p.xProd = "PRATO DO DIA NUMERO " + std::to_string(k);
    p.NCM = "21069090";
    p.CFOP = "5102";
    p.uCom = "UN";
    // The quantity cycles through 2, 3 and 1. Item 1 is 2 × 13.50 = 27.00, item 2 is 3 × 14.50 =
    // 43.50, item 3 is 1 × 15.50 = 15.50.
    p.qCom = Valor(1 + k % 3);
    p.vUnCom = 12.5 + k;
    p.vProd = Valor((1 + k % 3) * (12.5 + k));
    p.uTrib = "UN";
    p.qTrib = p.qCom;
    p.vUnTrib = p.vUnCom;
    d.Imposto.ICMS.CSOSN = csosn102;
    d.Imposto.PIS.CST = pis07;
    d.Imposto.COFINS.CST = cof07;
    // Summed in raw integer units, so the total is exactly the sum of the item values already
    // rounded: 357.00 over the ten items.
    total += p.vProd.raw;
  }
  n.Total.ICMSTot.vProd = Currency::FromRaw(total);
  n.Total.ICMSTot.vNF = Currency::FromRaw(total);
  n.Transp.modFrete = mfSemFrete;
  TpagCollectionItem* pg = n.pag.New();
  pg->tPag = fpDinheiro;
  // Read back from the total, so this must stay after vNF is set; the cash paid then equals the
  // note and there is no change to report.
  pg->vPag = n.Total.ICMSTot.vNF;
  n.infNFeSupl.qrCode =
      "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx"
      "?p=35240112345678000195650010000001231123456780|2|1|1|0123456789ABCDEF0123456789ABCDEF01234567";
  n.infNFeSupl.urlChave = "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta";
  n.signature().DigestValue = "c2VtIGFzc2luYXR1cmEgcmVhbCE=";
  n.signature().SignatureValue = "YXNzaW5hdHVyYSBkZSB0ZXN0ZQ==";
  n.signature().X509Certificate = "Y2VydGlmaWNhZG8gZGUgdGVzdGU=";
}

// One note shared by both benchmarks, built on the first call and kept until the process ends. The
// initialiser of the static runs once, and it sets the time zone mode before any date is written.
// Both writers take the note by non-const reference, so a change made to it by one would be seen
// by the other.
TNFe& Nota() {
  static TNFe n;
  static const bool pronta = [] {
    ObterTimeZoneConfGlobal()->SetModoDeteccao(tzPCN);
    MontarNota(n);
    return true;
  }();
  (void)pronta;
  return n;
}

// ---- libxml2: the same document, from the same note ----

struct Escritor {
  // Borrowed: the struct has no destructor, and EscreverLibXml2 creates and frees the writer.
  xmlTextWriterPtr w;
  // Shared by the number methods. Reuse is fine because libxml2 has taken the text by the time the
  // write call returns.
  char num[64];
  static const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
  void Abrir(const char* tag) { xmlTextWriterStartElement(w, X(tag)); }
  // Closes the innermost open element, whatever its name, so each Abrir needs its own Fechar in
  // nesting order. Attributes have to be written right after Abrir, before any child or text.
  void Fechar() { xmlTextWriterEndElement(w); }
  void Atributo(const char* nome, const std::string& v) { xmlTextWriterWriteAttribute(w, X(nome), X(v.c_str())); }
  void Texto(const char* tag, const std::string& v) { xmlTextWriterWriteElement(w, X(tag), X(v.c_str())); }
  // zeros is a minimum width, not a limit: 1001000 with 8 gives 01001000, a longer number is
  // written whole, and 0 means no padding.
  void Inteiro(const char* tag, long long v, int zeros = 0) {
    std::snprintf(num, sizeof num, "%0*lld", zeros, v);
    xmlTextWriterWriteElement(w, X(tag), X(num));
  }
  // Any casas other than 2 writes four places. The sign is printed apart from the digits because
  // integer division would lose it below one unit: raw -5000 has a whole part of 0 and must still
  // read -0.5000. With two places, raw 275050 gives (275050 + 50) / 100 = 2751, written 27.51.
  void Decimal(const char* tag, Currency v, int casas) {
    // Four places held; two written rounded half away from zero.
    long long raw = v.raw;
    if (casas == 2) {
      long long c = (std::llabs(raw) + 50) / 100;
      std::snprintf(num, sizeof num, "%s%lld.%02lld", raw < 0 ? "-" : "", c / 100, c % 100);
    } else {
      std::snprintf(num, sizeof num, "%s%lld.%04lld", raw < 0 ? "-" : "", std::llabs(raw) / 10000,
                    std::llabs(raw) % 10000);
    }
    xmlTextWriterWriteElement(w, X(tag), X(num));
  }
  void Real(const char* tag, double v, int casas) {
    std::snprintf(num, sizeof num, "%.*f", casas, v);
    xmlTextWriterWriteElement(w, X(tag), X(num));
  }
  // Closed with no content, so libxml2 writes the short form, a single tag ending in a slash.
  void Vazio(const char* tag, const char* algoritmo) {
    Abrir(tag);
    xmlTextWriterWriteAttribute(w, X("Algorithm"), X(algoritmo));
    Fechar();
  }
};

std::string EscreverLibXml2(TNFe& n) {
  // The key and the fields it fixes, as the writer computes them.
  const std::string chave = MontarChaveAcesso(n.Ide.cUF, n.Emit.CNPJCPF, n.Ide.serie, n.Ide.dEmi, n.Ide.nNF, 1,
                                              n.Ide.cNF, n.Ide.modelo);
  const std::string uf = CodigoUFParaSigla(n.Ide.cUF);
  xmlBufferPtr buf = xmlBufferCreate();
  // No call starts a document, so no XML declaration is written and the text begins at the NFe
  // element.
  Escritor e{xmlNewTextWriterMemory(buf, 0), {}};
  e.Abrir("NFe");
  e.Atributo("xmlns", "http://www.portalfiscal.inf.br/nfe");
  e.Abrir("infNFe");
  e.Atributo("versao", "4.00");
  e.Atributo("Id", "NFe" + chave);
  const TIde& i = n.Ide;
  e.Abrir("ide");
  e.Inteiro("cUF", i.cUF, 2);
  // Cut from the key so that the two can't differ. In its 44 digits, positions 35 to 42 counted
  // from zero hold this code and position 43 the check digit, written below as cDV.
  e.Texto("cNF", chave.substr(35, 8));
  e.Texto("natOp", i.natOp);
  e.Inteiro("mod", i.modelo, 2);
  e.Inteiro("serie", i.serie);
  e.Inteiro("nNF", i.nNF);
  // The local time followed by the state's UTC offset on that date, which is why the state's
  // abbreviation is worked out beforehand.
  e.Texto("dhEmi", DataHoraParaTextoISO(i.dEmi) + OffsetUTCDaUF(uf, i.dEmi));
  e.Texto("tpNF", TipoNFeParaCodigo(i.tpNF));
  e.Texto("idDest", DestinoOperacaoParaCodigo(i.idDest));
  e.Inteiro("cMunFG", i.cMunFG, 7);
  e.Texto("tpImp", TipoImpressaoParaCodigo(i.tpImp));
  e.Texto("tpEmis", TipoEmissaoParaCodigo(i.tpEmis));
  e.Texto("cDV", chave.substr(43, 1));
  e.Texto("tpAmb", TipoAmbienteParaCodigo(i.tpAmb));
  e.Texto("finNFe", FinalidadeNFeParaCodigo(i.finNFe));
  e.Texto("indFinal", ConsumidorFinalParaCodigo(i.indFinal));
  e.Texto("indPres", PresencaCompradorParaCodigo(i.indPres));
  e.Texto("procEmi", ProcessoEmissaoParaCodigo(i.procEmi));
  e.Texto("verProc", i.verProc);
  e.Fechar();
  const TEmit& m = n.Emit;
  e.Abrir("emit");
  e.Texto("CNPJ", m.CNPJCPF);
  e.Texto("xNome", m.xNome);
  e.Texto("xFant", m.xFant);
  e.Abrir("enderEmit");
  e.Texto("xLgr", m.EnderEmit.xLgr);
  e.Texto("nro", m.EnderEmit.nro);
  e.Texto("xBairro", m.EnderEmit.xBairro);
  e.Inteiro("cMun", m.EnderEmit.cMun);
  e.Texto("xMun", m.EnderEmit.xMun);
  e.Texto("UF", m.EnderEmit.UF);
  e.Inteiro("CEP", m.EnderEmit.CEP, 8);
  e.Inteiro("cPais", 1058, 4);
  e.Texto("xPais", m.EnderEmit.xPais);
  e.Fechar();
  e.Texto("IE", m.IE);
  e.Texto("CRT", CRTParaCodigo(m.CRT));
  e.Fechar();
  for (const TDetCollectionItem* d : n.Det) {
    const TProd& p = d->Prod;
    e.Abrir("det");
    e.Atributo("nItem", std::to_string(p.nItem));
    e.Abrir("prod");
    e.Texto("cProd", p.cProd);
    // The note carries no barcode, and the layout wants this literal in its place rather than an
    // empty element.
    e.Texto("cEAN", "SEM GTIN");
    e.Texto("xProd", p.xProd);
    e.Texto("NCM", p.NCM);
    e.Texto("CFOP", p.CFOP);
    e.Texto("uCom", p.uCom);
    e.Decimal("qCom", p.qCom, 4);
    e.Real("vUnCom", p.vUnCom, 10);
    e.Decimal("vProd", p.vProd, 2);
    e.Texto("cEANTrib", "SEM GTIN");
    e.Texto("uTrib", p.uTrib);
    e.Decimal("qTrib", p.qTrib, 4);
    e.Real("vUnTrib", p.vUnTrib, 10);
    e.Texto("indTot", IndicadorTotalParaCodigo(p.IndTot));
    e.Fechar();
    e.Abrir("imposto");
    e.Abrir("ICMS");
    // The group name is fixed for CSOSN 102, as PISNT and COFINSNT below are for CST 07. Changing
    // those codes in MontarNota may call for another group here, with other fields.
    e.Abrir("ICMSSN102");
    e.Texto("orig", OrigemMercadoriaParaCodigo(d->Imposto.ICMS.orig));
    e.Texto("CSOSN", CSOSNIcmsParaCodigo(d->Imposto.ICMS.CSOSN));
    e.Fechar();
    e.Fechar();
    e.Abrir("PIS");
    e.Abrir("PISNT");
    e.Texto("CST", CstPisParaCodigo(d->Imposto.PIS.CST));
    e.Fechar();
    e.Fechar();
    e.Abrir("COFINS");
    e.Abrir("COFINSNT");
    e.Texto("CST", CstCofinsParaCodigo(d->Imposto.COFINS.CST));
    e.Fechar();
    e.Fechar();
    e.Fechar();
    e.Fechar();
  }
  const TICMSTot& t = n.Total.ICMSTot;
  e.Abrir("total");
  e.Abrir("ICMSTot");
  // In layout order, which is also the order written. Zero amounts are written too, as 0.00; only
  // vProd and vNF are filled by MontarNota.
  const std::pair<const char*, Currency> totais[] = {
      {"vBC", t.vBC},     {"vICMS", t.vICMS},     {"vICMSDeson", t.vICMSDeson}, {"vFCP", t.vFCP},
      {"vBCST", t.vBCST}, {"vST", t.vST},         {"vFCPST", t.vFCPST},         {"vFCPSTRet", t.vFCPSTRet},
      {"vProd", t.vProd}, {"vFrete", t.vFrete},   {"vSeg", t.vSeg},             {"vDesc", t.vDesc},
      {"vII", t.vII},     {"vIPI", t.vIPI},       {"vIPIDevol", t.vIPIDevol},   {"vPIS", t.vPIS},
      {"vCOFINS", t.vCOFINS}, {"vOutro", t.vOutro}, {"vNF", t.vNF}};
  for (const auto& [tag, v] : totais) e.Decimal(tag, v, 2);
  e.Fechar();
  e.Fechar();
  e.Abrir("transp");
  e.Texto("modFrete", ModalidadeFreteParaCodigo(n.Transp.modFrete));
  e.Fechar();
  e.Abrir("pag");
  for (const TpagCollectionItem* p : n.pag) {
    e.Abrir("detPag");
    e.Texto("tPag", FormaPagamentoParaCodigo(p->tPag));
    e.Decimal("vPag", p->vPag, 2);
    e.Fechar();
  }
  e.Fechar();
  e.Fechar();  // infNFe
  e.Abrir("infNFeSupl");
  e.Texto("qrCode", n.infNFeSupl.qrCode);
  e.Texto("urlChave", n.infNFeSupl.urlChave);
  e.Fechar();
  const TSignature& s = n.signature();
  e.Abrir("Signature");
  e.Atributo("xmlns", "http://www.w3.org/2000/09/xmldsig#");
  e.Abrir("SignedInfo");
  e.Vazio("CanonicalizationMethod", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
  e.Vazio("SignatureMethod", "http://www.w3.org/2000/09/xmldsig#rsa-sha1");
  e.Abrir("Reference");
  // Must equal the Id attribute of infNFe after the #, since this is how the signature names the
  // element it covers.
  e.Atributo("URI", "#NFe" + chave);
  e.Abrir("Transforms");
  e.Vazio("Transform", "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
  e.Vazio("Transform", "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
  e.Fechar();
  e.Vazio("DigestMethod", "http://www.w3.org/2000/09/xmldsig#sha1");
  e.Texto("DigestValue", s.DigestValue);
  e.Fechar();
  e.Fechar();
  e.Texto("SignatureValue", s.SignatureValue);
  e.Abrir("KeyInfo");
  e.Abrir("X509Data");
  e.Texto("X509Certificate", s.X509Certificate);
  e.Fechar();
  e.Fechar();
  e.Fechar();
  e.Fechar();  // NFe
  // Pushes out what the writer still holds before the buffer is read. The text is then copied into
  // r, because freeing the buffer ends the life of its content; the writer goes first as it still
  // points to the buffer.
  xmlTextWriterFlush(e.w);
  std::string r(reinterpret_cast<const char*>(xmlBufferContent(buf)), std::size_t(xmlBufferLength(buf)));
  xmlFreeTextWriter(e.w);
  xmlBufferFree(buf);
  return r;
}

// Used by the equality check only. The timed loop calls the same two methods itself, which spares
// it the string returned by value here.
std::string EscreverTNFeW(TNFeW& w) {
  w.GerarXml();
  return w.Gerador().ArquivoFormatoXML();
}

void BM_TNFeW_NFCe10Itens(benchmark::State& state) {
  TNFeW w(Nota());
  // Runs before the loop, so it isn't timed, and it leaves the writer used once: the loop measures
  // a writer that is kept from note to note, not its construction.
  if (EscreverTNFeW(w) != EscreverLibXml2(Nota())) {
    state.SkipWithError("the two writers do not produce the same document");
    return;
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    w.GerarXml();
    // The document's size is added each round to give bytes per second beside documents per
    // second.
    bytes += w.Gerador().ArquivoFormatoXML().size();
    benchmark::DoNotOptimize(w.Gerador().ArquivoFormatoXML().data());
  }
  state.SetBytesProcessed(std::int64_t(bytes));
  state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_TNFeW_NFCe10Itens)->Unit(benchmark::kMicrosecond);

void BM_LibXml2TextWriter_NFCe10Itens(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Each round creates and frees its own buffer and writer, works out the key again and copies
    // the text into a string, and all of that counts in the time.
    std::string xml = EscreverLibXml2(Nota());
    bytes += xml.size();
    benchmark::DoNotOptimize(xml.data());
  }
  state.SetBytesProcessed(std::int64_t(bytes));
  state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_LibXml2TextWriter_NFCe10Itens)->Unit(benchmark::kMicrosecond);

}  // namespace
