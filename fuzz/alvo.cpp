// One libFuzzer target: the entry function named by QUORVI_FUZZ_ALVO.
#include <cstdlib>

#include "EntradasFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Dados, std::size_t Tamanho) {
  static const TEntradaFuzz entrada = [] {
    const TEntradaFuzz e = EntradaFuzz(QUORVI_FUZZ_ALVO);
    if (!e) std::abort();
    return e;
  }();
  entrada(Dados, Tamanho);
  return 0;
}
