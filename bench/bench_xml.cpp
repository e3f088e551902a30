// The fiscal XML writer and reader on a document of 1,000 items with ten fields
// each, beside libxml2 on the same elements: its text writer for writing and a
// parse of the same text (network and entities off) for reading.
//
//   build-*/bench/bench_xml
// Compare bytes_per_second of BM_TGerador with BM_LibXml2TextWriter, and of
// BM_TLeitor with BM_LibXml2Parse.

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlwriter.h>

#include <cstdio>
#include <string>

#include "VURuGerador.h"
#include "VURuLeitor.h"

using enum TVURuTipoCampo;

namespace {

// Also the divisor behind the items-per-second figures: each benchmark reports kItens * 10, so the
// 10 must follow the number of fields written or read per item.
constexpr int kItens = 1000;

// The texts are ready made, while the numbers stay numeric so that both writers pay for formatting
// them inside the timed loop.
struct Item {
  std::string cProd, xProd, NCM, uCom;
  int CFOP;
  double qCom, vUnCom, vProd, vDesc;
  std::string cEAN;
};

// Derives the values from i alone, so both writers get identical input in each run. Item 8 has
// qCom 1 + 1 = 2, vUnCom 3.25 + 8 = 11.25, vProd 22.5 and vDesc 3 * 0.1 = 0.3.
Item ItemDe(int i) {
  Item it;
  it.cProd = "P" + std::to_string(100000 + i);
  it.xProd = "Produto de teste numero " + std::to_string(i) + " com descricao media";
  it.NCM = "22030000";
  it.uCom = "UN";
  it.CFOP = 5102;
  it.qCom = 1 + i % 7;
  it.vUnCom = 3.25 + i % 13;
  it.vProd = it.qCom * it.vUnCom;
  it.vDesc = (i % 5) * 0.1;
  it.cEAN = "7891234567895";
  return it;
}

// Built on the first call and then shared unchanged by both writers.
const std::vector<Item>& Itens() {
  static const std::vector<Item> itens = [] {
    std::vector<Item> v;
    for (int i = 1; i <= kItens; ++i) v.push_back(ItemDe(i));
    return v;
  }();
  return itens;
}

// The document, its item list repeated 'vezes' times.
void Escrever(TGerador& g, int vezes = 1) {
  // The attributes travel inside the group name here, and a name with a leading slash closes a
  // group. The closing calls must mirror the opening ones in reverse order.
  g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
  g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe35250311222333000181550010000000011000000010\"");
  int n = 0;
  for (int k = 0; k < vezes; ++k)
  for (const Item& it : Itens()) {
    // Runs on across the repetitions, so nItem does not repeat: with vezes = 4 the second pass
    // starts at 1001 and the last item is 4000.
    ++n;
    std::string det = "det nItem=\"" + std::to_string(n) + "\"";
    g.wGrupo(det, "H01");
    g.wGrupo("prod", "I01");
    g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, it.cProd);
    g.wCampo(tcStr, "I03", "cEAN", 0, 14, 1, it.cEAN);
    g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, it.xProd);
    g.wCampo(tcStr, "I05", "NCM", 2, 8, 1, it.NCM);
    g.wCampo(tcInt, "I08", "CFOP", 4, 4, 1, it.CFOP);
    g.wCampo(tcStr, "I09", "uCom", 1, 6, 1, it.uCom);
    g.wCampo(tcDe4, "I10", "qCom", 1, 15, 1, it.qCom);
    g.wCampo(tcDe10, "I10a", "vUnCom", 1, 21, 1, it.vUnCom);
    g.wCampo(tcDe2, "I11", "vProd", 1, 15, 1, it.vProd);
    // The extra cent keeps the discount above zero where i % 5 is 0: item 5 writes 0.01. The
    // libxml2 writer adds the same cent, so the two outputs hold equal values.
    g.wCampo(tcDe2, "I17", "vDesc", 1, 15, 1, it.vDesc + 0.01);
    g.wGrupo("/prod");
    g.wGrupo("/det");
  }
  g.wGrupo("/infNFe");
  g.wGrupo("/NFe");
}

// Written once by TGerador and kept, so that both reading benchmarks work on the same text and
// neither times its creation.
const std::string& Documento() {
  static const std::string doc = [] {
    TGerador g;
    Escrever(g);
    return g.ArquivoFormatoXML();
  }();
  return doc;
}

void BM_TGerador(benchmark::State& state) {
  std::size_t bytes = 0;
  TGerador g;
  for (auto _ : state) {
    // The generator outlives the iteration, so its text and its alerts are emptied first.
    // Otherwise each pass would append to the last one, and the sizes added to bytes would count
    // earlier documents again.
    g.SetArquivoFormatoXML(std::string());
    g.ListaDeAlertas().clear();
    Escrever(g);
    bytes += g.ArquivoFormatoXML().size();
    benchmark::DoNotOptimize(g.ArquivoFormatoXML().data());
  }
  state.SetBytesProcessed(std::int64_t(bytes));
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kItens * 10);
}
BENCHMARK(BM_TGerador)->Unit(benchmark::kMicrosecond);

// The same document with the TXT form filled from a layout: filling a field
// looks its record up in an index, so this stays linear in the output too.
void BM_TGeradorComLayoutTXT(benchmark::State& state) {
  std::size_t bytes = 0;
  TGerador g;
  for (auto _ : state) {
    g.SetArquivoFormatoXML(std::string());
    g.SetArquivoFormatoTXT("");
    auto& l = g.LayoutArquivoTXT();
    // Without the Clear, the layout would gain three more records in each iteration.
    l.Clear();
    // \xC2\xA8 is the UTF-8 form of the diaeresis sign that closes each field name. The bar after
    // it also ends the hex escape, which would otherwise swallow a following hex digit. The <H01>
    // and <I01> marks match the group ids that Escrever passes.
    l.Add("<A01>   A|VERSAO\xC2\xA8|ID\xC2\xA8|");
    l.Add("<H01>   H|NITEM\xC2\xA8|INFADPROD\xC2\xA8|");
    l.Add("<I01>   I|CPROD\xC2\xA8|CEAN\xC2\xA8|XPROD\xC2\xA8|NCM\xC2\xA8|CFOP\xC2\xA8|UCOM\xC2\xA8|QCOM\xC2\xA8|"
          "VUNCOM\xC2\xA8|VPROD\xC2\xA8|VDESC\xC2\xA8|");
    Escrever(g, int(state.range(0)));
    // Called once the whole document is written and before the TXT form is read.
    g.gtAjustarRegistros("NFe1");
    std::string txt = g.ArquivoFormatoTXT();
    // Both forms count as output, so this rate is not comparable with that of BM_TGerador.
    bytes += g.ArquivoFormatoXML().size() + txt.size();
    benchmark::DoNotOptimize(txt.data());
  }
  state.SetBytesProcessed(std::int64_t(bytes));
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kItens * 10 * state.range(0));
}
// 1,000 and 4,000 items: the same rate per item at both sizes.
BENCHMARK(BM_TGeradorComLayoutTXT)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The same elements through libxml2's text writer, the numbers formatted as
// the layouts format them.
void BM_LibXml2TextWriter(benchmark::State& state) {
  std::size_t bytes = 0;
  // xmlChar is an unsigned char, so plain literals and c_str() need the cast.
  auto x = [](const char* s) { return reinterpret_cast<const xmlChar*>(s); };
  // One buffer serves all the numbers, because each value is written out before the next snprintf
  // overwrites it.
  char num[64];
  for (auto _ : state) {
    xmlBufferPtr buf = xmlBufferCreate();
    xmlTextWriterPtr w = xmlNewTextWriterMemory(buf, 0);
    xmlTextWriterStartElement(w, x("NFe"));
    xmlTextWriterWriteAttribute(w, x("xmlns"), x("http://www.portalfiscal.inf.br/nfe"));
    xmlTextWriterStartElement(w, x("infNFe"));
    xmlTextWriterWriteAttribute(w, x("versao"), x("4.00"));
    xmlTextWriterWriteAttribute(w, x("Id"), x("NFe35250311222333000181550010000000011000000010"));
    int n = 0;
    for (const Item& it : Itens()) {
      ++n;
      xmlTextWriterStartElement(w, x("det"));
      std::snprintf(num, sizeof num, "%d", n);
      xmlTextWriterWriteAttribute(w, x("nItem"), x(num));
      xmlTextWriterStartElement(w, x("prod"));
      xmlTextWriterWriteElement(w, x("cProd"), x(it.cProd.c_str()));
      xmlTextWriterWriteElement(w, x("cEAN"), x(it.cEAN.c_str()));
      xmlTextWriterWriteElement(w, x("xProd"), x(it.xProd.c_str()));
      xmlTextWriterWriteElement(w, x("NCM"), x(it.NCM.c_str()));
      std::snprintf(num, sizeof num, "%d", it.CFOP);
      xmlTextWriterWriteElement(w, x("CFOP"), x(num));
      xmlTextWriterWriteElement(w, x("uCom"), x(it.uCom.c_str()));
      // Four, ten and two decimals match tcDe4, tcDe10 and tcDe2 in Escrever. Item 8 gives 2.0000,
      // 11.2500000000, 22.50 and 0.31.
      std::snprintf(num, sizeof num, "%.4f", it.qCom);
      xmlTextWriterWriteElement(w, x("qCom"), x(num));
      std::snprintf(num, sizeof num, "%.10f", it.vUnCom);
      xmlTextWriterWriteElement(w, x("vUnCom"), x(num));
      std::snprintf(num, sizeof num, "%.2f", it.vProd);
      xmlTextWriterWriteElement(w, x("vProd"), x(num));
      std::snprintf(num, sizeof num, "%.2f", it.vDesc + 0.01);
      xmlTextWriterWriteElement(w, x("vDesc"), x(num));
      // Closes prod, and the next call closes det.
      xmlTextWriterEndElement(w);
      xmlTextWriterEndElement(w);
    }
    xmlTextWriterEndElement(w);
    xmlTextWriterEndElement(w);
    // The writer holds output back in a buffer of its own; without the flush, the length read next
    // could miss the end of the document.
    xmlTextWriterFlush(w);
    bytes += std::size_t(xmlBufferLength(buf));
    benchmark::DoNotOptimize(xmlBufferContent(buf));
    // The writer goes first because it still refers to buf.
    xmlFreeTextWriter(w);
    xmlBufferFree(buf);
  }
  state.SetBytesProcessed(std::int64_t(bytes));
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kItens * 10);
}
BENCHMARK(BM_LibXml2TextWriter)->Unit(benchmark::kMicrosecond);

// Every group and field of the document read back as a layout reader does.
void BM_TLeitor(benchmark::State& state) {
  const std::string& doc = Documento();
  TLeitor l;
  // Adds up the converted numbers so that the conversions have a use; the total itself means
  // nothing.
  double soma = 0;
  for (auto _ : state) {
    l.SetArquivo(doc);
    l.rExtrai(1, "infNFe");
    for (int i = 1; i <= kItens; ++i) {
      // Level 2 is taken within the infNFe of level 1, and prod at level 3 within this det, so the
      // order of the calls matters. The last argument picks the det by its position, counted from
      // 1.
      l.rExtrai(2, "det", "", i);
      soma += double(l.rAtributo("nItem", "det").AsInteger());
      l.rExtrai(3, "prod");
      benchmark::DoNotOptimize(l.rCampo(tcStr, "cProd"));
      benchmark::DoNotOptimize(l.rCampo(tcStr, "cEAN"));
      benchmark::DoNotOptimize(l.rCampo(tcStr, "xProd"));
      benchmark::DoNotOptimize(l.rCampo(tcStr, "NCM"));
      soma += double(l.rCampo(tcInt, "CFOP").AsInteger());
      benchmark::DoNotOptimize(l.rCampo(tcStr, "uCom"));
      soma += l.rCampo(tcDe4, "qCom").AsFloat();
      soma += l.rCampo(tcDe10, "vUnCom").AsFloat();
      soma += l.rCampo(tcDe2, "vProd").AsFloat();
      soma += l.rCampo(tcDe2, "vDesc").AsFloat();
    }
  }
  benchmark::DoNotOptimize(soma);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.size()));
  // Ten rCampo calls per item; the nItem attribute is read as well but not counted.
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kItens * 10);
}
BENCHMARK(BM_TLeitor)->Unit(benchmark::kMicrosecond);

// A libxml2 parse of the same text into a tree, nothing read from it.
void BM_LibXml2Parse(benchmark::State& state) {
  const std::string& doc = Documento();
  for (auto _ : state) {
    // "nfe.xml" is just a name for the document in messages, and no such file is opened. Entity
    // references are left unexpanded because XML_PARSE_NOENT is not passed.
    xmlDocPtr d = xmlReadMemory(doc.data(), int(doc.size()), "nfe.xml", "UTF-8", XML_PARSE_NONET);
    benchmark::DoNotOptimize(d);
    // Freed inside the loop, so the time covers tearing the tree down as well as building it.
    xmlFreeDoc(d);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.size()));
  state.SetItemsProcessed(std::int64_t(state.iterations()) * kItens * 10);
}
BENCHMARK(BM_LibXml2Parse)->Unit(benchmark::kMicrosecond);

}  // namespace
