// Padding, Windows-1252 conversion and CRC of the support library over buffers
// of growing size: the time per byte must stay flat (linear routines).
#include <benchmark/benchmark.h>

#include <string>

#include "VURuUtil.h"

namespace {

// Receipt-like text: Portuguese words with accents, digits and blanks.
std::string TextoAmostra(std::size_t bytes) {
  static const std::string pedaco = "Pão de queijo 2x R$ 7,50 ação café ";
  std::string s;
  // The loop below overshoots by less than one piece, so this reserve covers the longest the
  // string can get.
  s.reserve(bytes + pedaco.size());
  while (s.size() < bytes) s += pedaco;
  // Cut at a character boundary.
  std::size_t n = bytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  // s[n] is the first byte to be dropped: while it is a UTF-8 continuation byte, the cut lies
  // inside a character and moves back. With bytes = 2 it falls inside the "ã" of "Pão", so n
  // becomes 1 and "P" remains.
  s.resize(n);
  return s;
}

// The text takes about half the width, which leaves padding to add at each size. The rate counts
// the bytes of the width, not those of the input.
void BM_CompletarDireita(benchmark::State& st) {
  const std::string t = TextoAmostra(static_cast<std::size_t>(st.range(0)) / 2);
  const int n = static_cast<int>(st.range(0));
  for (auto _ : st) benchmark::DoNotOptimize(CompletarDireita(t, n, U' '));
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_CompletarDireita)->RangeMultiplier(4)->Range(64, 4096);

void BM_CompletarEsquerdaAnsi(benchmark::State& st) {
  const AnsiString t(static_cast<std::size_t>(st.range(0)) / 2, 'x');
  const int n = static_cast<int>(st.range(0));
  for (auto _ : st) benchmark::DoNotOptimize(CompletarEsquerdaAnsi(t, n, '0'));
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_CompletarEsquerdaAnsi)->RangeMultiplier(4)->Range(64, 4096);

void BM_DistribuirPreenchimento(benchmark::State& st) {
  std::string t = TextoAmostra(static_cast<std::size_t>(st.range(0)) / 2);
  for (std::size_t i = 10; i < t.size(); i += 40) t[i] = '|';
  const int n = static_cast<int>(st.range(0));
  for (auto _ : st) benchmark::DoNotOptimize(DistribuirPreenchimento(t, n, "|", U' ', true));
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_DistribuirPreenchimento)->RangeMultiplier(4)->Range(64, 4096);

void BM_TextoParaBytesAnsi(benchmark::State& st) {
  const std::string t = TextoAmostra(static_cast<std::size_t>(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(TextoParaBytesAnsi(t));
  // Uses t.size() because the sample can come out a byte shorter than the size asked for.
  st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(t.size()));
}
BENCHMARK(BM_TextoParaBytesAnsi)->RangeMultiplier(4)->Range(64, 4096);

void BM_BytesAnsiParaTexto(benchmark::State& st) {
  // Converted once, outside the timed loop. The rate counts ANSI bytes, fewer than the UTF-8 ones
  // because an accented letter shrinks from two bytes to one.
  const AnsiString a = TextoParaBytesAnsi(TextoAmostra(static_cast<std::size_t>(st.range(0))));
  for (auto _ : st) benchmark::DoNotOptimize(BytesAnsiParaTexto(a));
  st.SetBytesProcessed(st.iterations() * static_cast<std::int64_t>(a.size()));
}
BENCHMARK(BM_BytesAnsiParaTexto)->RangeMultiplier(4)->Range(64, 4096);

void BM_CRC16Texto(benchmark::State& st) {
  AnsiString a(static_cast<std::size_t>(st.range(0)), '\0');
  // 31 is odd, so the low byte goes through all 256 values before it repeats: 7 at i = 0, 255 at i
  // = 8, 30 at i = 9.
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>(i * 31 + 7);
  for (auto _ : st) benchmark::DoNotOptimize(CRC16Texto(a));
  st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_CRC16Texto)->RangeMultiplier(4)->Range(64, 4096);

}  // namespace
