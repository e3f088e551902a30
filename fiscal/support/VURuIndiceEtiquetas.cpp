#include "VURuIndiceEtiquetas.h"

#include <string.h>

#include <algorithm>

#include "VURuTypes.h"  // SameText

namespace {

constexpr std::uint32_t kBaseHash = 2166136261u;

// The hash of a name with letter case aside, built one character at a time
// while the tag is scanned. Folding with 0x20 makes the upper and lower case of
// a letter alike (and a few other characters too, which only costs a
// comparison); a rotation and an exclusive or per character keep the chain
// short, and Final mixes the bits the table looks at.
inline std::uint32_t Misturar(std::uint32_t h, char c) {
  return ((h << 5) | (h >> 27)) ^ (static_cast<unsigned char>(c) | 0x20u);
}

inline std::uint32_t Final(std::uint32_t h) {
  h *= 0x9E3779B1u;
  return h ^ (h >> 16);
}

// The few letters of a name against a copy of them: a loop inline is cheaper
// than a call to memcmp.
inline bool MesmasLetras(const char* copia, std::string_view nome) {
  for (std::size_t i = 0; i < nome.size(); ++i)
    if (copia[i] != nome[i]) return false;
  return true;
}

}  // namespace

std::uint32_t TIndiceEtiquetas::Registrar(std::uint32_t inicio, std::uint32_t tamanho, std::uint32_t hash) {
  const std::string_view nome = FTexto.substr(inicio, tamanho);
  std::size_t mascara = FNomes.size() - 1;
  std::size_t i = hash & mascara;
  for (; FNomes[i].geracao == FGeracao; i = (i + 1) & mascara) {
    const Nome& n = FNomes[i];
    if (n.hash == hash && n.tamanho == tamanho && MesmoNome(FTexto.substr(n.inicio, n.tamanho), nome)) return n.id;
  }
  const std::uint32_t id = std::uint32_t(FUsados);
  FNomes[i] = Nome{hash, FGeracao, inicio, tamanho, id};
  if (++FUsados * 2 > FNomes.size()) {
    std::vector<Nome> maior(FNomes.size() * 2);
    mascara = maior.size() - 1;
    for (const Nome& n : FNomes) {
      if (n.geracao != FGeracao) continue;
      std::size_t k = n.hash & mascara;
      while (maior[k].geracao == FGeracao) k = (k + 1) & mascara;
      maior[k] = n;
    }
    FNomes.swap(maior);
  }
  return id;
}

void TIndiceEtiquetas::Indexar(std::string_view texto) {
  // Positions are kept in 32 bits: a larger text is not indexed.
  FValido = texto.size() < 0xFFFFFFF0u;
  FTexto = FValido ? texto : std::string_view();
  if (FNomes.empty() || ++FGeracao == 0) {
    FNomes.assign(FNomes.empty() ? 256 : FNomes.size(), Nome{});
    FConsultas.fill(Consulta{});
    FGeracao = 1;
  }
  FUsados = 0;
  FBrutas.clear();

  const char* const d = FTexto.data();
  const std::size_t n = FTexto.size();
  const char* p = n ? static_cast<const char*>(memchr(d, '<', n)) : nullptr;
  while (p) {
    const std::size_t ini = std::size_t(p - d) + 1;
    std::size_t q = ini;
    std::size_t corte = npos;
    std::uint32_t h = kBaseHash, hCorte = 0;
    for (; q < n; ++q) {
      const char c = d[q];
      if (c == '>' || c == '<') break;
      if ((c == ' ' || c == ':') && corte == npos) {
        corte = q;
        hCorte = h;
      }
      h = Misturar(h, c);
    }
    const std::uint64_t pos = ini - 1;
    if (corte != npos) {
      const std::uint32_t id = Registrar(std::uint32_t(ini), std::uint32_t(corte - ini), Final(hCorte));
      FBrutas.push_back((std::uint64_t(id) * 3 + (d[corte] == ' ' ? Branco : DoisPontos)) << 32 | pos);
    }
    if (q >= n) break;
    if (d[q] == '>') {
      const std::uint32_t id = Registrar(std::uint32_t(ini), std::uint32_t(q - ini), Final(h));
      FBrutas.push_back((std::uint64_t(id) * 3 + Maior) << 32 | pos);
      ++q;
    }
    // The next "<": usually a few characters on, where a plain loop is cheaper
    // than a call.
    p = nullptr;
    for (std::size_t k = q, fim = std::min(n, q + 32); k < fim; ++k)
      if (d[k] == '<') {
        p = d + k;
        break;
      }
    if (!p && q + 32 < n) p = static_cast<const char*>(memchr(d + q + 32, '<', n - q - 32));
  }

  FTamanho = FTexto.size();
  FTexto = std::string_view();

  // Grouped by key, each group in the text's order (a counting sort).
  const std::size_t chaves = FUsados * 3;
  FInicioDe.assign(chaves + 1, 0);
  for (std::uint64_t b : FBrutas) ++FInicioDe[std::size_t(b >> 32) + 1];
  for (std::size_t k = 1; k <= chaves; ++k) FInicioDe[k] += FInicioDe[k - 1];
  FPosicoes.resize(FBrutas.size());
  std::vector<std::uint32_t>& proximo = FProximo;
  proximo.assign(FInicioDe.begin(), FInicioDe.end() - 1);
  for (std::uint64_t b : FBrutas) FPosicoes[proximo[std::size_t(b >> 32)]++] = std::uint32_t(b);
  FUltima.assign(FInicioDe.begin(), FInicioDe.end() - 1);
}

const TIndiceEtiquetas::Consulta& TIndiceEtiquetas::Consultar(std::string_view texto, std::string_view nome) const {
  Consulta* c = &FConsultaLonga;
  if (nome.size() <= sizeof(Consulta::copia)) {
    // Four places a name can stand in; a new one takes the first left from an
    // earlier text, or the first of them.
    const std::uintptr_t onde = reinterpret_cast<std::uintptr_t>(nome.data()) + nome.size();
    const std::size_t i = std::size_t((onde * 0x9E3779B97F4A7C15ull) >> 55) & ~std::size_t(3);
    c = &FConsultas[i];
    for (std::size_t k = i; k < i + 4; ++k) {
      Consulta& x = FConsultas[k];
      if (x.geracao != FGeracao) {
        if (c->geracao == FGeracao) c = &x;
        continue;
      }
      if (x.dados == nome.data() && x.tamanho == nome.size() && MesmasLetras(x.copia, nome)) return x;
    }
  }
  return Guardar(*c, texto, nome);
}

// Out of line, so the question answered from what is kept stays short.
[[gnu::noinline]] const TIndiceEtiquetas::Consulta& TIndiceEtiquetas::Guardar(
    Consulta& r, std::string_view texto, std::string_view nome) const {
  std::uint32_t h = kBaseHash, hb = Misturar(kBaseHash, '/');
  for (char ch : nome) {
    h = Misturar(h, ch);
    hb = Misturar(hb, ch);
  }
  r.dados = nome.data();
  r.tamanho = std::uint32_t(nome.size());
  r.geracao = FGeracao;
  r.abre = Id(texto, Final(h), false, nome);
  r.fecha = Id(texto, Final(hb), true, nome);
  if (&r != &FConsultaLonga) memcpy(r.copia, nome.data(), nome.size());
  return r;
}

std::size_t TIndiceEtiquetas::Primeira(std::string_view texto, std::string_view nome, Seguinte seguinte,
                                       std::size_t desde, bool barra) const {
  // Asked with another text: only a plain search from desde is safe.
  if (FNomes.empty() || texto.size() != FTamanho) return desde;
  const Consulta& c = Consultar(texto, nome);
  const std::uint32_t id = barra ? c.fecha : c.abre;
  if (id == kNenhum || desde >= texto.size()) return npos;
  return Posicao(std::size_t(id) * 3 + seguinte, desde);
}

void TIndiceEtiquetas::PrimeirasAbreFecha(std::string_view texto, std::string_view nome, std::size_t desde,
                                          std::size_t& abre, std::size_t& fecha) const {
  if (FNomes.empty() || texto.size() != FTamanho) {
    abre = fecha = desde;
    return;
  }
  const Consulta& c = Consultar(texto, nome);
  const bool fora = desde >= texto.size();
  abre = c.abre == kNenhum || fora ? npos : Posicao(std::size_t(c.abre) * 3 + Maior, desde);
  fecha = c.fecha == kNenhum || fora ? npos : Posicao(std::size_t(c.fecha) * 3 + Maior, desde);
}

std::uint32_t TIndiceEtiquetas::Id(std::string_view texto, std::uint32_t h, bool barra, std::string_view nome) const {
  const std::size_t tamanho = nome.size() + (barra ? 1 : 0);
  const std::size_t mascara = FNomes.size() - 1;
  for (std::size_t i = h & mascara; FNomes[i].geracao == FGeracao; i = (i + 1) & mascara) {
    const Nome& n = FNomes[i];
    if (n.hash != h || n.tamanho != tamanho) continue;
    const std::string_view escrito = texto.substr(n.inicio, n.tamanho);
    if (barra ? (escrito[0] != '/' || !MesmoNome(escrito.substr(1), nome)) : !MesmoNome(escrito, nome)) continue;
    return n.id;
  }
  return kNenhum;
}

std::size_t TIndiceEtiquetas::Posicao(std::size_t k, std::size_t desde) const {
  const auto a = FPosicoes.begin() + FInicioDe[k], b = FPosicoes.begin() + FInicioDe[k + 1];
  if (a == b) return npos;
  // The reader asks mostly forwards: from the answer last given for the
  // name, the search gallops on or looks back, instead of halving the whole
  // list each time.
  const std::uint32_t d = std::uint32_t(desde);
  const auto h = FPosicoes.begin() + FUltima[k];
  auto p = b;
  if (*h >= d) {
    p = (h == a || *(h - 1) < d) ? h : std::lower_bound(a, h, d);
  } else {
    auto lo = h;
    std::size_t passo = 1;
    for (;;) {
      if (std::size_t(b - lo) <= passo) {
        p = std::lower_bound(lo + 1, b, d);
        break;
      }
      const auto prox = lo + std::ptrdiff_t(passo);
      if (*prox >= d) {
        p = std::lower_bound(lo + 1, prox + 1, d);
        break;
      }
      lo = prox;
      passo *= 2;
    }
  }
  if (p == b) return npos;
  FUltima[k] = std::uint32_t(p - FPosicoes.begin());
  return std::size_t(*p);
}
