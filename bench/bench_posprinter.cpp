// Tag decoding and Epson rendering of receipts: a 60-line receipt with two
// barcodes and a QR code, and the same receipt made 2 to 32 times longer, to
// show the cost grows with the text and not faster. The translation handlers
// below map the tags to the dialect's commands the way the printer component
// does for these tags (fonts with their style state, alignment blocks padded to
// the columns, barcodes, QR, cut).

#include <benchmark/benchmark.h>

#include <string>

#include "VURuEscPosEpson.h"
#include "VURuPosPrinterTags.h"
#include "VURuUtilTexto.h"

namespace {

std::string Recibo(int Linhas) {
  std::string r = "</zera><ce><e>RESTAURANTE DO PORTO</e></ce>\n<ce>Rua das Flores, 123 - Centro</ce>\n"
                  "</linha_dupla>\n<n>CUPOM NAO FISCAL</n>\n</linha_simples>\n";
  for (int i = 1; i <= Linhas - 12; ++i) {
    r += "<c>" + std::to_string(i) + " X-Burguer especial com bacon</c>   2 x 18,90 <ad>37,80</ad>\n";
  }
  r += "</linha_simples>\n<n>TOTAL</n><ad><e>R$ 1.234,56</e></ad>\n"
       "<ean13>789123456789</ean13>\n<code128>PED-000123-MESA-12</code128>\n"
       "<qrcode>https://www.exemplo.com.br/nfce/qrcode?p=35240612345678000190650010000012341000012345|2|1|1|"
       "ABCDEF0123456789ABCDEF0123456789ABCDEF01</qrcode>\n"
       "<ce>Obrigado pela preferencia!</ce>\n</pular_linhas></corte_total>";
  return r;
}

struct Impressora {
  TVURuPosPrinterBase base;
  TVURuEscPosEpson epson{&base};
  TVURuTagProcessor p;

  int Colunas() const {
    if (base.FonteStatus.Contem(ftCondensado)) return static_cast<int>(48 / epson.RazaoColunaFonte.Condensada);
    if (base.FonteStatus.Contem(ftExpandido)) return static_cast<int>(48 / epson.RazaoColunaFonte.Expandida);
    return 48;
  }
  AnsiString Fonte(TVURuPosTipoFonte f, bool ligar) {
    AnsiString r = epson.ComandoFonte(f, ligar);
    base.FonteStatus.Definir(f, ligar);
    return r;
  }

  Impressora() {
    AdicionarTagsPosPrinter(p);
    p.OnTraduzirTag = [this](const AnsiString& t, AnsiString& r) {
      if (t == "<e>" || t == "</e>") r = Fonte(ftExpandido, t[1] != '/');
      else if (t == "<n>" || t == "</n>") r = Fonte(ftNegrito, t[1] != '/');
      else if (t == "<c>" || t == "</c>") r = Fonte(ftCondensado, t[1] != '/');
      else if (t == "</zera>") {
        r = epson.Cmd.Zera + epson.ComandoInicializa();
        base.FonteStatus = TVURuPosFonte{ftNormal};
      } else if (t == "</linha_simples>") r.assign(static_cast<std::size_t>(Colunas()), '-');
      else if (t == "</linha_dupla>") r.assign(static_cast<std::size_t>(Colunas()), '=');
      else if (t == "</pular_linhas>") r = epson.ComandoPuloLinhas(3);
      else if (t == "</corte_total>") r = epson.Cmd.CorteTotal;
    };
    p.OnTraduzirTagBloco = [this](const AnsiString& t, const AnsiString& c, AnsiString& r) {
      if (t == "<ce>") r = CentralizarAnsi(c, Colunas());
      else if (t == "<ad>") r = CompletarEsquerdaAnsi(c, Colunas());
      else if (t == "<qrcode>") r = epson.ComandoQrCode(c);
      else if (t == "<ean13>" || t == "<code128>") r = epson.ComandoCodBarras(t, c);
    };
  }
};

void BM_ReciboEpson(benchmark::State& state) {
  const int vezes = static_cast<int>(state.range(0));
  const std::string texto = Recibo(60 * vezes);
  Impressora imp;
  std::size_t bytes = 0;
  for (auto _ : state) {
    AnsiString saida = imp.p.DecodificarTagsFormatacao(texto);
    bytes = saida.size();
    benchmark::DoNotOptimize(saida.data());
  }
  state.SetComplexityN(static_cast<std::int64_t>(texto.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(texto.size()));
  state.counters["linhas"] = 60.0 * vezes;
  state.counters["bytes_saida"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReciboEpson)->RangeMultiplier(2)->Range(1, 32)->Complexity(benchmark::oN);

// Every block left open: the worst case for the search of closing tags.
void BM_BlocosSemFechamento(benchmark::State& state) {
  std::string texto;
  for (std::int64_t i = 0; i < state.range(0); ++i) texto += "<ce>item ";
  Impressora imp;
  for (auto _ : state) benchmark::DoNotOptimize(imp.p.DecodificarTagsFormatacao(texto).size());
  state.SetComplexityN(static_cast<std::int64_t>(texto.size()));
}
BENCHMARK(BM_BlocosSemFechamento)->RangeMultiplier(4)->Range(256, 16384)->Complexity(benchmark::oN);

}  // namespace
