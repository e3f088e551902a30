// The compilation of a pattern for TPadraoRapido. The reading follows
// libxml2 2.9.14's regexp parser step by step (what is a literal, how a class
// reads a '-', what {n,0} means), since its reading, not the XSD grammar, is
// what a document is validated by. The automaton is Glushkov's (one position
// per character read, counted repetitions laid out as chains), made
// deterministic over classes of bytes by counting, in each state, the ways the
// automaton reaches each position: the largest total bounds libxml2's
// backtracking on the same pattern.
#include "VURuValidadorEsquemaPadrao.h"

#include <algorithm>
#include <bitset>
#include <climits>
#include <map>
#include <optional>
#include <string>

namespace validadoresquema {
namespace {

// Thrown on anything outside the subset read here: no matcher for the pattern.
struct TForaDoSubconjunto {};

[[noreturn]] void Recusar() { throw TForaDoSubconjunto{}; }

using TBytes = std::bitset<128>;

constexpr int kIlimitado = -1;
// Bounds on one pattern: positions of its automaton, states and table of its DFA.
constexpr std::size_t kPosicoesMaximas = 4096;
constexpr std::size_t kEstadosMaximos = 8192;
constexpr std::size_t kTabelaMaxima = 1u << 20;
// A count of ways past this is taken as unbounded.
constexpr std::uint64_t kManeirasMaximas = 1u << 16;
// libxml2's matcher stops saving choices past this many (MAX_PUSH); a value is
// matched here only while its search certainly stays below a quarter of it.
constexpr std::uint64_t kEscolhasDaLibXml2 = 10000000;
constexpr std::size_t kComprimentoAbsoluto = 1u << 16;

// The bytes libxml2 reads as characters (IS_CHAR): any other makes it fail
// with an error, so a value holding one is left to it.
bool CaractereLido(int c) { return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0x80); }

struct TNo {
  enum TTipo { Atomo, Sequencia, Alternativa, Grupo } tipo = Atomo;
  // An atom: the bytes it reads; '.' is told apart because libxml2 takes it as
  // overlapping everything.
  TBytes bytes;
  bool qualquer = false;
  // How many times, and whether by libxml2's counted transition ({n,m}) or by
  // loops of its own ('?', '*', '+').
  int minimo = 1, maximo = 1;
  bool contado = false;
  bool opcional = false;  // a group with '?'
  std::vector<TNo> filhos;
};

struct TFaixa {
  bool negada;
  int de, ate;
};

// libxml2's reading of a pattern (xmlFAParseRegExp and below), for the subset.
class TLeitura {
 public:
  explicit TLeitura(std::string_view Padrao) : s(Padrao) {
    for (const char c : s)
      if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) Recusar();
  }

  TNo Ler() {
    TNo raiz = Alternativas();
    if (Cur() != 0) Recusar();  // a ')' or a quantifier with nothing before it
    // The transitions of a negated class are compared with other classes by
    // its ranges one by one, which libxml2 gets wrong: with a negated class
    // the pattern may hold no other.
    if (negada && classes > 1) Recusar();
    return raiz;
  }

 private:
  std::string_view s;
  std::size_t p = 0;
  int profundidade = 0;
  bool neg = false;
  bool negada = false;
  int classes = 0;

  char Cur() const { return p < s.size() ? s[p] : '\0'; }
  char Nxt(std::size_t i) const { return p + i < s.size() ? s[p + i] : '\0'; }
  char Prev() const { return s[p - 1]; }

  TNo Alternativas() {
    TNo alt;
    alt.tipo = TNo::Alternativa;
    alt.filhos.push_back(Ramo());
    while (Cur() == '|') {
      ++p;
      alt.filhos.push_back(Ramo());
    }
    return alt;
  }

  TNo Ramo() {
    TNo seq;
    seq.tipo = TNo::Sequencia;
    while (std::optional<TNo> peca = Peca()) seq.filhos.push_back(std::move(*peca));
    return seq;
  }

  static bool Especial(char c) {
    return c == '.' || c == '\\' || c == '?' || c == '*' || c == '+' || c == '(' || c == ')' || c == '|' ||
           c == '[' || c == ']' || c == '\0';
  }

  static TNo Caractere(int c) {
    TNo a;
    if (c < 128) a.bytes.set(static_cast<std::size_t>(c));
    return a;
  }

  // A piece: an atom and its quantifier. None where the branch ends: at '|',
  // ')', the end, or a character that cannot start an atom ('?', '*', '+',
  // ']'), which the caller then refuses.
  std::optional<TNo> Peca() {
    const char c = Cur();
    TNo atomo;
    if (!Especial(c)) {
      // Every other character is itself, '{', '}', '^' and '$' included.
      atomo = Caractere(static_cast<unsigned char>(c));
      ++p;
    } else if (c == '(') {
      ++p;
      if (++profundidade >= 50) Recusar();
      atomo.tipo = TNo::Grupo;
      atomo.filhos.push_back(Alternativas());
      --profundidade;
      if (Cur() != ')') Recusar();
      ++p;
    } else if (c == '[' || c == '\\' || c == '.') {
      atomo = Classe();
    } else {
      return std::nullopt;
    }
    Quantificador(atomo);
    return atomo;
  }

  int Exato() {
    long n = 0;
    bool algum = false;
    while (Cur() >= '0' && Cur() <= '9') {
      n = n * 10 + (Cur() - '0');
      if (n > INT_MAX / 10) Recusar();
      algum = true;
      ++p;
    }
    if (!algum) Recusar();
    return static_cast<int>(n);
  }

  void Quantificador(TNo& atomo) {
    const char c = Cur();
    int minimo = 1, maximo = 1;
    bool contado = false;
    if (c == '?' || c == '*' || c == '+') {
      ++p;
      minimo = c == '+' ? 1 : 0;
      maximo = c == '?' ? 1 : kIlimitado;
    } else if (c == '{') {
      ++p;
      minimo = Exato();
      maximo = 0;
      if (Cur() == ',') {
        ++p;
        maximo = Cur() == '}' ? kIlimitado : Exato();
      }
      if (Cur() != '}') Recusar();
      ++p;
      // libxml2 reads a maximum of 0 as "the minimum": {3,0} is {3}.
      if (maximo == 0) maximo = minimo;
      if (maximo != kIlimitado && minimo > maximo) Recusar();
      contado = true;
    } else {
      return;
    }
    if (atomo.tipo == TNo::Grupo) {
      // A repeated group is matched by libxml2 with counters shared by every
      // round, which this matcher does not follow: only '?'.
      if (c != '?') Recusar();
      atomo.opcional = true;
      return;
    }
    atomo.minimo = minimo;
    atomo.maximo = maximo;
    atomo.contado = contado;
  }

  // '.', an escape, or '[' ... ']' (xmlFAParseCharClass).
  TNo Classe() {
    if (Cur() != '[') return Escape(nullptr);
    ++p;
    std::vector<TFaixa> faixas;
    Grupo(faixas);
    if (Cur() != ']') Recusar();
    ++p;
    ++classes;
    TNo a;
    // A byte is in the class as libxml2's xmlRegCheckCharacter decides: a
    // negated range that holds it excludes it, any other range that takes it
    // (holding it, or negated and not holding it) admits it.
    for (int c = 0; c < 128; ++c) {
      bool aceito = false, excluido = false;
      for (const TFaixa& f : faixas) {
        const bool dentro = c >= f.de && c <= f.ate;
        if (f.negada) {
          if (dentro) excluido = true;
          else aceito = true;
        } else if (dentro) {
          aceito = true;
        }
      }
      if (aceito && !excluido) a.bytes.set(static_cast<std::size_t>(c));
    }
    return a;
  }

  // A character class escape; into the class's ranges when in one.
  TNo Escape(std::vector<TFaixa>* faixas) {
    TNo a;
    if (Cur() == '.') {
      if (faixas) Recusar();
      ++p;
      a.qualquer = true;
      for (int c = 0; c < 128; ++c)
        if (CaractereLido(c) && c != '\n' && c != '\r') a.bytes.set(static_cast<std::size_t>(c));
      return a;
    }
    if (Cur() != '\\') Recusar();
    ++p;
    const char c = Cur();
    int v;
    switch (c) {
      case 'n': v = '\n'; break;
      case 'r': v = '\r'; break;
      case 't': v = '\t'; break;
      case '\\': case '|': case '.': case '?': case '*': case '+': case '(': case ')':
      case '{': case '}': case '-': case '[': case ']': case '^':
        v = c;
        break;
      default:
        // \p{..}, \P{..}, the multi-character escapes (\d, \s, \i, \c, \w and
        // their complements), or an error.
        Recusar();
    }
    ++p;
    if (faixas) faixas->push_back(TFaixa{neg, v, v});
    else a.bytes.set(static_cast<std::size_t>(v));
    return a;
  }

  // xmlFAParseCharGroup: '^' negates only the first run of ranges.
  void Grupo(std::vector<TFaixa>& faixas) {
    const bool antes = neg;
    if (Cur() == '^') {
      ++p;
      neg = !neg;
      negada = true;
      Positivo(faixas);
      neg = antes;
    }
    while (Cur() != ']') {
      if (Cur() == '-' && Nxt(1) == '[') Recusar();  // class subtraction
      Positivo(faixas);
    }
  }

  // xmlFAParsePosCharGroup: ranges and escapes up to ']', a '-' or the end.
  void Positivo(std::vector<TFaixa>& faixas) {
    do {
      if (Cur() == '\\') Escape(&faixas);
      else Faixa(faixas);
    } while (Cur() != ']' && Cur() != '-' && Cur() != '\0');
  }

  static int EscapeDeFaixa(char c) {
    switch (c) {
      case 'n': return '\n';
      case 'r': return '\r';
      case 't': return '\t';
      case '\\': case '|': case '.': case '-': case '^': case '?': case '*': case '+':
      case '{': case '}': case '(': case ')': case '[': case ']':
        return c;
      default:
        Recusar();
    }
  }

  // xmlFAParseCharRange, '-' rules included: a '-' that neither starts the
  // class nor ends it, and is not a range's, is dropped.
  void Faixa(std::vector<TFaixa>& faixas) {
    char c = Cur();
    if (c == '\0' || c == '[' || c == ']') Recusar();
    int de = static_cast<unsigned char>(c);
    if (de == '-' && Nxt(1) != ']' && Prev() != '[' && Prev() != '^') {
      ++p;
      return;
    }
    ++p;
    c = Cur();
    if (c != '-' || Nxt(1) == '[' || Nxt(1) == ']') {
      faixas.push_back(TFaixa{neg, de, de});
      return;
    }
    ++p;
    c = Cur();
    int ate;
    if (c == '\\') {
      ++p;
      ate = EscapeDeFaixa(Cur());
    } else if (c != '\0' && c != '[' && c != ']') {
      ate = static_cast<unsigned char>(c);
    } else {
      Recusar();
    }
    if (ate < de) Recusar();
    ++p;
    faixas.push_back(TFaixa{neg, de, ate});
  }
};

// Glushkov's construction: what can start, what can end, whether nothing
// matches, and the follow relation added as it goes.
struct TFragmento {
  bool vazio = true;
  std::vector<int> primeiros, ultimos;
};

class TGlushkov {
 public:
  // Per atom: one position per character read (counted repetitions laid out),
  // or, by unidade, one per atom as libxml2 has one transition per atom.
  explicit TGlushkov(bool Unidade) : unidade(Unidade) {}

  std::vector<TBytes> bytes;
  std::vector<bool> qualquer, contado;
  std::vector<std::vector<int>> seguintes;

  TFragmento Construir(const TNo& n) {
    switch (n.tipo) {
      case TNo::Atomo:
        return Atomo(n);
      case TNo::Sequencia: {
        TFragmento r;
        for (const TNo& f : n.filhos) {
          TFragmento x = Construir(f);
          for (int u : r.ultimos) Ligar(u, x.primeiros);
          if (r.vazio) Juntar(r.primeiros, x.primeiros);
          if (x.vazio) Juntar(r.ultimos, x.ultimos);
          else r.ultimos = x.ultimos;
          r.vazio = r.vazio && x.vazio;
        }
        return r;
      }
      case TNo::Alternativa: {
        TFragmento r;
        r.vazio = false;
        for (const TNo& f : n.filhos) {
          TFragmento x = Construir(f);
          Juntar(r.primeiros, x.primeiros);
          Juntar(r.ultimos, x.ultimos);
          r.vazio = r.vazio || x.vazio;
        }
        return r;
      }
      case TNo::Grupo: {
        TFragmento r = Construir(n.filhos.front());
        r.vazio = r.vazio || n.opcional;
        return r;
      }
    }
    return {};
  }

 private:
  bool unidade;

  int Nova(const TNo& n) {
    if (bytes.size() >= kPosicoesMaximas) Recusar();
    bytes.push_back(n.bytes);
    qualquer.push_back(n.qualquer);
    contado.push_back(n.contado);
    seguintes.emplace_back();
    return static_cast<int>(bytes.size() - 1);
  }

  static void Juntar(std::vector<int>& a, const std::vector<int>& b) {
    for (int x : b)
      if (std::find(a.begin(), a.end(), x) == a.end()) a.push_back(x);
  }
  void Ligar(int de, const std::vector<int>& para) { Juntar(seguintes[static_cast<std::size_t>(de)], para); }

  TFragmento Atomo(const TNo& n) {
    TFragmento r;
    r.vazio = n.minimo == 0;
    if (n.maximo == 0) return r;  // {0}: libxml2 drops the atom
    if (unidade || !n.contado) {
      // A loop of its own ('*', '+') is a transition back to the same state;
      // a counted one runs inside its single transition.
      const int q = Nova(n);
      if (n.maximo == kIlimitado && !n.contado) Ligar(q, {q});
      r.primeiros = r.ultimos = {q};
      return r;
    }
    const int k = n.maximo == kIlimitado ? std::max(n.minimo, 1) : n.maximo;
    int anterior = -1;
    for (int i = 1; i <= k; ++i) {
      const int q = Nova(n);
      if (anterior >= 0) Ligar(anterior, {q});
      else r.primeiros = {q};
      if (i >= n.minimo) r.ultimos.push_back(q);
      anterior = q;
    }
    if (n.maximo == kIlimitado) Ligar(anterior, {anterior});
    return r;
  }
};

// libxml2 tells its matcher to save a choice only on transitions it finds
// overlapping another of the same state; a counted one so marked is saved a
// second time at the place its run stopped, which restarts the state's other
// transitions from there. Patterns where that can happen are not taken.
void ContadosSemSobreposicao(const TNo& raiz) {
  TGlushkov g(true);
  const TFragmento f = g.Construir(raiz);
  std::vector<std::vector<int>> contextos = g.seguintes;
  contextos.push_back(f.primeiros);
  for (const std::vector<int>& c : contextos)
    for (int x : c) {
      if (!g.contado[static_cast<std::size_t>(x)]) continue;
      for (int y : c) {
        if (y == x) continue;
        const std::size_t i = static_cast<std::size_t>(x), j = static_cast<std::size_t>(y);
        if (g.qualquer[i] || g.qualquer[j] || (g.bytes[i] & g.bytes[j]).any()) Recusar();
      }
    }
}

}  // namespace

struct TConstrucaoDoPadrao {
  static std::unique_ptr<const TPadraoRapido> Construir(std::string_view padrao);
};

std::unique_ptr<const TPadraoRapido> TConstrucaoDoPadrao::Construir(std::string_view padrao) {
  TLeitura leitura(padrao);
  const TNo raiz = leitura.Ler();
  ContadosSemSobreposicao(raiz);

  TGlushkov g(false);
  const TFragmento f = g.Construir(raiz);
  // States of the automaton: 0 before anything is read, 1 + q after position q.
  const std::size_t n = g.bytes.size() + 1;
  std::vector<std::vector<int>> seguintes(n);
  std::vector<std::uint8_t> aceitacao(n, 0);
  for (int q : f.primeiros) seguintes[0].push_back(q + 1);
  aceitacao[0] = f.vazio;
  for (std::size_t q = 0; q + 1 < n; ++q)
    for (int x : g.seguintes[q]) seguintes[q + 1].push_back(x + 1);
  for (int q : f.ultimos) aceitacao[static_cast<std::size_t>(q) + 1] = 1;

  std::unique_ptr<TPadraoRapido> r(new TPadraoRapido());
  // Bytes alike for every position share one column of the table.
  std::map<std::vector<bool>, std::uint8_t> assinaturas;
  std::vector<int> representante;
  r->classe.fill(TPadraoRapido::kIncerta);
  for (int c = 0; c < 128; ++c) {
    if (!CaractereLido(c)) continue;
    std::vector<bool> a(g.bytes.size());
    for (std::size_t q = 0; q < g.bytes.size(); ++q) a[q] = g.bytes[q][static_cast<std::size_t>(c)];
    const auto [it, nova] = assinaturas.emplace(std::move(a), static_cast<std::uint8_t>(representante.size()));
    if (nova) representante.push_back(c);
    r->classe[static_cast<std::size_t>(c)] = it->second;
  }
  r->classes = static_cast<std::uint32_t>(representante.size());

  // The subset construction, each state holding the number of ways each
  // automaton state is reached (saturated: too many is refused).
  using TVetor = std::vector<std::pair<std::uint32_t, std::uint64_t>>;
  std::map<TVetor, std::uint32_t> ids;
  std::vector<TVetor> estados;
  const auto estado = [&](TVetor v) {
    if (const auto it = ids.find(v); it != ids.end()) return it->second;
    if (estados.size() >= kEstadosMaximos) Recusar();
    const auto id = static_cast<std::uint32_t>(estados.size());
    ids.emplace(v, id);
    estados.push_back(std::move(v));
    return id;
  };
  estado({});                        // kMorto
  estado({{0u, std::uint64_t{1}}});  // kInicial
  std::uint64_t maneiras = 1;
  std::vector<std::uint64_t> soma(n, 0);
  std::vector<std::uint32_t> tocados;
  for (std::size_t e = 0; e < estados.size(); ++e) {
    if ((e + 1) * r->classes > kTabelaMaxima) Recusar();
    std::uint8_t aceita = 0;
    for (const auto& [q, k] : estados[e]) aceita |= aceitacao[q];
    r->finais.push_back(aceita);
    for (std::uint32_t c = 0; c < r->classes; ++c) {
      const std::size_t b = static_cast<std::size_t>(representante[c]);
      for (const auto& [q, k] : estados[e])
        for (int x : seguintes[q]) {
          if (!g.bytes[static_cast<std::size_t>(x) - 1][b]) continue;
          if (soma[static_cast<std::size_t>(x)] == 0) tocados.push_back(static_cast<std::uint32_t>(x));
          soma[static_cast<std::size_t>(x)] += k;
        }
      std::sort(tocados.begin(), tocados.end());
      TVetor v;
      std::uint64_t total = 0;
      for (std::uint32_t x : tocados) {
        total += soma[x];
        v.emplace_back(x, soma[x]);
        soma[x] = 0;
      }
      tocados.clear();
      if (total > kManeirasMaximas) Recusar();
      maneiras = std::max(maneiras, total);
      r->transicoes.push_back(static_cast<std::uint16_t>(estado(std::move(v))));
    }
  }
  // libxml2's search on a value of length L saves at most three choices per way
  // of reading each of its L + 1 prefixes; kept to a quarter of its bound.
  r->comprimentoMaximo = std::min<std::size_t>(
      kComprimentoAbsoluto, static_cast<std::size_t>(kEscolhasDaLibXml2 / (4 * 4 * maneiras) - 1));
  return r;
}

std::unique_ptr<const TPadraoRapido> TPadraoRapido::Compilar(std::string_view Padrao) {
  try {
    return TConstrucaoDoPadrao::Construir(Padrao);
  } catch (const TForaDoSubconjunto&) {
    return nullptr;
  }
}

}  // namespace validadoresquema
