// A coupon of 999 items on the emulated fiscal printer, each item appended to
// the memory's journal and synced (the whole memory rewritten only when the
// journal passes its size): the rate of the last items against the first shows
// that an item costs the same however long the coupon. Counters: items per
// second over the first and the last 50 items, and the size of the memory file
// at the end.

#include <benchmark/benchmark.h>

#include "bench_iteracoes.h"
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "VURuECFVirtual.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

void BM_Cupom999Itens(benchmark::State& state) {
  const int kItens = TamanhoDoBench(999, 100), kAmostra = 50;
  double inicio = 0, fim = 0, bytes = 0;
  for (auto _ : state) {
    std::string modelo = (fs::temp_directory_path() / "quorvi-bench-ecfvirtual-XXXXXX").string();
    const std::string pasta = mkdtemp(modelo.data());
    quorvi::internal::DefinirPastaAplicacao(pasta);
    {
      TVURuECFVirtual virt;
      TVURuECFVirtualClass& d = virt.ECFVirtualClass();
      d.Ativar();
      d.ProgramaAliquota(18, 'T', "");
      d.GetEstado();
      d.AbreCupom();
      Relogio::time_point t0 = Relogio::now();
      for (int i = 1; i <= kItens; ++i) {
        if (i == kItens - kAmostra + 1) t0 = Relogio::now();
        d.VendeItem("789100010" + std::to_string(1000 + i), "PRODUTO " + std::to_string(i) + " PORCAO MEDIA", "07",
                    1.5, 12.9, 0, "UN", "", "", 0);
        if (i == kAmostra) inicio = kAmostra / std::chrono::duration<double>(Relogio::now() - t0).count();
      }
      fim = kAmostra / std::chrono::duration<double>(Relogio::now() - t0).count();
      bytes = static_cast<double>(fs::file_size(virt.GetNomeArqINI()));
    }
    quorvi::internal::DefinirPastaAplicacao("");
    fs::remove_all(pasta);
  }
  state.counters["itens_s_inicio"] = inicio;
  state.counters["itens_s_fim"] = fim;
  state.counters["bytes_arquivo"] = bytes;
}
BENCHMARK(BM_Cupom999Itens)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
