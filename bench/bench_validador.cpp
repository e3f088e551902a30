// Document checks on the hot paths (registers, sale screens, the XML writer):
// CPF, CNPJ and GTIN validation should run in time linear in the typed text and
// allocate nothing when the number is valid. Allocations are counted by a
// replaced global operator new and reported per call as "allocs/call".

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "VURuCodigosFiscais.h"
#include "VURuValidador.h"

namespace {
std::atomic<long long> gAlocacoes{0};
}

// The replacement pair itself: GCC cannot tell it is one and warns on the free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  gAlocacoes.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void Relatar(benchmark::State& state, long long antes) {
  state.counters["allocs/call"] = benchmark::Counter(
      static_cast<double>(gAlocacoes.load() - antes) / static_cast<double>(state.iterations()));
}

// The one-shot functions on typical input.
void BM_Valido(benchmark::State& state, bool (*F)(std::string_view), const char* doc) {
  std::string d = doc;
  long long antes = gAlocacoes.load();
  for (auto _ : state) benchmark::DoNotOptimize(F(d));
  Relatar(state, antes);
}
BENCHMARK_CAPTURE(BM_Valido, CPF, CPFValido, "35623012353");
BENCHMARK_CAPTURE(BM_Valido, CPF_pontuado, CPFValido, "356.230.123-53");
BENCHMARK_CAPTURE(BM_Valido, CNPJ, CNPJValido, "97974856000108");
BENCHMARK_CAPTURE(BM_Valido, CNPJ_pontuado, CNPJValido, "97.974.856/0001-08");
BENCHMARK_CAPTURE(BM_Valido, GTIN13, GTINValido, "7891410118859");
BENCHMARK_CAPTURE(BM_Valido, GTIN14, GTINValido, "28729130256915");
BENCHMARK_CAPTURE(BM_Valido, CNPJ_invalido, CNPJValido, "97974856000109");

void BM_InscricaoEstadual(benchmark::State& state) {
  long long antes = gAlocacoes.load();
  for (auto _ : state) benchmark::DoNotOptimize(InscEstadualValida("110.042.490.114", "SP"));
  Relatar(state, antes);
}
BENCHMARK(BM_InscricaoEstadual);

// Linear time: the same CPF with n ignored characters around it; the work is the
// normalisation pass, so time per call grows with n and nothing else.
void BM_CPFComprimento(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::string d = std::string(n / 2, '.') + "356.230.123-53" + std::string(n - n / 2, '-');
  TVURuValidador v;  // a kept validator, as a register screen holds one
  v.Documento(d);
  v.Validar();
  long long antes = gAlocacoes.load();
  for (auto _ : state) benchmark::DoNotOptimize(v.Validar());
  Relatar(state, antes);
  state.SetComplexityN(static_cast<std::int64_t>(n));
}
BENCHMARK(BM_CPFComprimento)->RangeMultiplier(4)->Range(16, 16384)->Complexity(benchmark::oN);

void BM_GTINComprimento(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::string d = std::string(n, ' ') + "7891410118859" + std::string(n, ' ');
  long long antes = gAlocacoes.load();
  for (auto _ : state) benchmark::DoNotOptimize(GTINValido(d));
  Relatar(state, antes);
  state.SetComplexityN(static_cast<std::int64_t>(n));
}
BENCHMARK(BM_GTINComprimento)->RangeMultiplier(4)->Range(16, 16384)->Complexity(benchmark::oN);

}  // namespace
