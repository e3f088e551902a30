// The POS printer component printing a 60-line receipt (centred header, item
// lines with data fields made safe for tag text, bold total, QR code, drawer and
// cut) to a file port: code page, line ends, tag decoding and the send, per job.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "VURuPosPrinter.h"
#include "VURuPosTextoTag.h"

namespace {

std::string Cupom60Linhas() {
  std::string r;
  r += "<ce><e>Restaurante Bom Sabor</e></ce>\n";
  r += "<ce>Rua das Laranjeiras, 120 - São Paulo</ce>\n";
  r += "</linha_dupla>\n";
  for (int i = 1; i <= 50; ++i) {
    const std::string item = "Prato feito nº " + std::to_string(i) + " <sem cebola>";
    r += "<ae>" + TextoSeguroParaTags(item) + "</ae>\n";
  }
  r += "</linha_simples>\n";
  r += "<n>TOTAL</n><ad>R$ 1.234,50</ad>\n";
  r += "<ce>Cliente: " + TextoSeguroParaTags("José da Silva") + "</ce>\n";
  r += "<qrcode>https://www.exemplo.com.br/nfce?p=35201212345678000190650010000001231000001230</qrcode>\n";
  r += "<ce>Obrigado e volte sempre!</ce>\n";
  r += "</abre_gaveta></corte_total>";
  return r;
}

void BM_ImprimirCupomArquivo(benchmark::State& state) {
  const std::string arquivo =
      (std::filesystem::temp_directory_path() / "quorvi-bench-posprinter.txt").string();
  TVURuPosPrinter p;
  p.SetModelo(ppEscPosEpson);
  p.SetPorta(arquivo);
  p.ColunasFonteNormal = static_cast<int>(state.range(0));
  p.Ativar();
  const std::string cupom = Cupom60Linhas();
  int jobs = 0;
  for (auto _ : state) {
    p.Imprimir(cupom);
    if (++jobs % 1000 == 0) {
      // Activation empties the file, so it never grows without bound.
      state.PauseTiming();
      p.Desativar();
      p.Ativar();
      state.ResumeTiming();
    }
  }
  p.Desativar();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(cupom.size()));
  std::filesystem::remove(arquivo);
}
BENCHMARK(BM_ImprimirCupomArquivo)->Arg(42)->Arg(48)->Arg(64);

}  // namespace
