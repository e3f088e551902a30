// The record of notes in doubt as the disk may hold it after a crash, a full
// disk or a hand edit: read whole or refused, never read as fewer notes. A
// record that reads is kept whole by a change; one that is refused is left
// as it is by every operation.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "EntradasFuzz.h"
#include "VURuChaveAcesso.h"
#include "VURuNFeDuvidas.h"
#include "VURuTypes.h"

namespace {

void Exigir(bool Condicao) {
  if (!Condicao) std::abort();
}

std::string Conteudo(const std::string& Arquivo) {
  std::ifstream f(Arquivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A key with its check digit that the input does not need to hold.
const std::string& ChaveNova() {
  static const std::string c = [] {
    std::string k = "3524011234567800019565001000000123110000123";
    int dv = 0;
    CalcularDigitoChave(k, dv);
    return k + std::to_string(dv);
  }();
  return c;
}

void Duvidas(const std::uint8_t* d, std::size_t n) {
  static const std::string arquivo =
      (std::filesystem::temp_directory_path() / ("quorvi-fuzz-duvidas-" + std::to_string(::getpid()) + ".txt"))
          .string();
  const std::string bytes(reinterpret_cast<const char*>(d), n);
  std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << bytes;
  TNFeDuvidas r(arquivo);
  std::map<std::string, TNFeDuvidas::Registro> lido;
  try {
    lido = r.Ler();
  } catch (const EFOpenError&) {
    // Refused: nothing writes it again from what could be read of it.
    bool anotou = true, retirou = true;
    try {
      r.Anotar({ChaveNova()});
    } catch (const EFOpenError&) {
      anotou = false;
    }
    try {
      r.Retirar({ChaveNova()});
    } catch (const EFOpenError&) {
      retirou = false;
    }
    Exigir(!anotou && !retirou);
    Exigir(Conteudo(arquivo) == bytes);
    return;
  }
  // Read: every line that holds anything is one of the notes, as it was written.
  std::size_t linhas = 0;
  for (std::size_t inicio = 0; inicio < bytes.size();) {
    std::size_t fim = bytes.find('\n', inicio);
    if (fim == std::string::npos) fim = bytes.size();
    std::string_view l(bytes.data() + inicio, fim - inicio);
    inicio = fim + 1;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.empty()) continue;
    ++linhas;
    const std::size_t a = l.find(';'), b = l.find(';', a + 1);
    Exigir(b != std::string_view::npos && l.find(';', b + 1) == std::string_view::npos);
    const auto i = lido.find(std::string(l.substr(0, a)));
    Exigir(i != lido.end());
    Exigir(i->second.Recibo == l.substr(a + 1, b - a - 1) && i->second.Quando == l.substr(b + 1));
  }
  Exigir(linhas == lido.size());
  // A change keeps every other note, and reads back.
  const bool tinha = lido.count(ChaveNova()) > 0;
  r.Anotar({ChaveNova()});
  auto depois = r.Ler();
  Exigir(depois.count(ChaveNova()) == 1);
  depois.erase(ChaveNova());
  if (tinha) lido.erase(ChaveNova());
  Exigir(depois.size() == lido.size());
  for (const auto& [k, v] : lido) Exigir(depois.count(k) && depois[k].Recibo == v.Recibo && depois[k].Quando == v.Quando);
  r.Retirar({ChaveNova()});
  Exigir(r.Ler().size() == lido.size());
}

const TRegistroAlvosFuzz registro{{"duvidas", Duvidas}};

}  // namespace
