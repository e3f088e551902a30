#include "VURuLeituraPacotes.h"

#include <chrono>

namespace {

using RelogioPacotes = std::chrono::steady_clock;

int MsAte(RelogioPacotes::time_point Limite) {
  const auto r = std::chrono::duration_cast<std::chrono::milliseconds>(Limite - RelogioPacotes::now()).count();
  return r < 0 ? 0 : static_cast<int>(r);
}

}  // namespace

AnsiString LerContagemDePacotes(AnsiString& Buffer, int NumBytes, int TimeOutMs, const TVURuLerPacote& Ler) {
  if (NumBytes < 1) return AnsiString();
  const std::size_t n = static_cast<std::size_t>(NumBytes);
  const auto limite = RelogioPacotes::now() + std::chrono::milliseconds(TimeOutMs);
  while (Buffer.size() < n) {
    const int resta = MsAte(limite);
    if (resta <= 0) break;
    Buffer += Ler(resta);
  }
  AnsiString r = Buffer.substr(0, n);
  Buffer.erase(0, r.size());
  return r;
}

AnsiString LerAteTerminadorDePacotes(AnsiString& Buffer, const AnsiString& Terminador, int TimeOutMs,
                                     const TVURuLerPacote& Ler) {
  if (Terminador.empty()) return AnsiString();
  const auto limite = RelogioPacotes::now() + std::chrono::milliseconds(TimeOutMs);
  std::size_t k;
  while ((k = Buffer.find(Terminador)) == AnsiString::npos) {
    const int resta = MsAte(limite);
    if (resta <= 0) return AnsiString();
    Buffer += Ler(resta);
  }
  AnsiString r = Buffer.substr(0, k);
  Buffer.erase(0, k + Terminador.size());
  return r;
}
