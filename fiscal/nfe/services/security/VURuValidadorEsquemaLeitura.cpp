// The check of a document by TValidadorEsquema: one strict pass over the text.
// Every rule here is at least as strict as libxml2's parser and validator; where
// a construct would need more care to read exactly as libxml2 does (entities,
// line-end and attribute normalisation, CDATA beside text, comments,
// encodings), the answer is "not sure".
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "VURuValidadorEsquemaDados.h"
#include "VURuValidadorEsquemaTexto.h"

namespace validadoresquema {
namespace {

using TDados = TValidadorEsquema::TDados;

// Comparisons with a literal written out in line: the library's substr and
// compare are calls, and they run for every tag and attribute.
template <std::size_t N>
inline bool ComecaCom(std::string_view s, const char (&lit)[N]) {
  return s.size() >= N - 1 && Iguais(s.data(), lit, N - 1);
}
template <std::size_t N>
inline bool IgualA(std::string_view s, const char (&lit)[N]) {
  return s.size() == N - 1 && Iguais(s.data(), lit, N - 1);
}
inline bool Mesmo(std::string_view a, std::string_view b) {
  return a.size() == b.size() && Iguais(a.data(), b.data(), a.size());
}

// Beyond these the text is left to libxml2: its parser has its own limits on
// depth and on the size of a text node.
constexpr std::size_t kTamanhoMaximo = 8u << 20;
constexpr std::size_t kProfundidadeMaxima = 64;
// Values longer than this are checked every time (a signature value changes
// from note to note anyway); the remembered ones of a thread are forgotten
// together once they pass the bound.
constexpr std::size_t kValorMemorizavel = 4096;
constexpr std::size_t kMemoriaMaxima = 2u << 20;

// The whole content of an element of element-only type, as accepted: the same
// bytes in the same place (the declaration, which gives the type and the
// unique keys over the children, the depth and the namespace bindings in
// scope) are accepted again without reading them. Only a content that gave no
// ID value is kept: IDs are unique across the whole document, the one thing a
// content's verdict takes from outside it.
struct TConteudoAceito {
  int elemento = -1;
  std::size_t profundidade = 0;
  std::vector<std::pair<std::string, int>> ligacoes;
  std::string texto;
};

// A content is found by its first bytes: shorter ones are cheap to read again.
constexpr std::size_t kPrefixoConteudo = 32;
// Contents sharing their first bytes (one product sold in several quantities)
// are kept up to this many, the oldest given up first.
constexpr std::size_t kConteudosPorPrefixo = 8;

// What each compiled schema already accepted, on this thread (a compiled
// schema is shared by threads and stays read-only): per simple type its values,
// then per complex type the sequences of child names its content model took,
// and whole contents (every verdict depends on nothing else, and they repeat
// from note to note: the issuer, the items of a menu, the certificate).
struct TMemoriaDoEsquema {
  std::vector<TConjunto> conjuntos;
  std::unordered_map<std::uint64_t, std::vector<TConteudoAceito>> conteudos;
};
struct TMemoria {
  std::unordered_map<std::uint64_t, TMemoriaDoEsquema> porEsquema;
  std::size_t bytes = 0;
};
thread_local TMemoria memoria;

struct TAtributoLido {
  std::string_view nome;
  std::string_view valor;
  bool prefixado = false;
};

struct TQuadro {
  const TElemento* decl = nullptr;
  const TTipoComplexo* complexo = nullptr;
  int tipoSimples = -1;  // of the value, for a simple type or simple content
  std::string_view nome;
  std::size_t ligacoes = 0;  // the namespace bindings before this element
  std::size_t filhos = 0;    // where its children start in the list of names
  std::size_t unicos = 0;    // where its unique values start
  bool texto = false;
  std::string_view valor;
  // Element-only content: where it starts and how many IDs the document had
  // then; taken whole from what this thread already accepted.
  bool lembravel = false, lembrado = false;
  std::size_t conteudo = 0, idsAntes = 0;
};

// The working lists of a check, kept by the thread from one document to the
// next so a note costs no allocations for them; one grown past a bound by an
// unusual document is given back when the check ends.
struct TRascunho {
  std::vector<std::pair<std::string_view, int>> ligacoes;  // prefix, namespace (-1: one no schema uses)
  std::vector<int> filhos;
  std::vector<std::pair<std::size_t, std::string>> unicos;
  std::vector<std::string> ids;
  std::vector<TAtributoLido> atributos;
  std::vector<std::string> decodificados;
  std::string valorDecodificado;
  bool emUso = false;
};
thread_local TRascunho rascunhoDaThread;

template <class T>
void Devolver(T& v) {
  constexpr std::size_t kGuardado = 64u << 10;
  v.clear();
  if (v.capacity() * sizeof(typename T::value_type) > kGuardado) T().swap(v);
}

// The open elements, in place: a frame is reused field by field (clearing one
// whole costs more than reading most tags).
class TPilha {
 public:
  bool empty() const { return n == 0; }
  std::size_t size() const { return n; }
  TQuadro& back() { return q[n - 1]; }
  void pop_back() { --n; }
  TQuadro& emplace_back() {
    TQuadro& f = q[n++];
    f.decl = nullptr;
    f.complexo = nullptr;
    f.tipoSimples = -1;
    f.texto = false;
    f.valor = {};
    f.lembravel = f.lembrado = false;
    return f;
  }

 private:
  std::array<TQuadro, kProfundidadeMaxima + 1> q;
  std::size_t n = 0;
};

class TLeitor {
 public:
  TLeitor(const TDados& Dados, std::string_view Texto, TMemoriaDoEsquema& Memoria, TRascunho& Rascunho)
      : d(Dados), t(Texto), memo(Memoria.conjuntos), conteudos(Memoria.conteudos), r(Rascunho), ligacoes(r.ligacoes), filhos(r.filhos), unicos(r.unicos),
        ids(r.ids), atributos(r.atributos), decodificados(r.decodificados), valorDecodificado(r.valorDecodificado) {
    Limpar();
    decodificados.reserve(16);  // views into it stay valid while a tag is read
  }
  ~TLeitor() { Limpar(); }

  bool Documento() {
    if (t.size() > kTamanhoMaximo) return false;
    if (t.substr(0, 5) == "<?xml" && !Declaracao()) return false;
    Espacos();
    if (p >= t.size() || t[p] != '<' || !Elemento()) return false;
    while (!pilha.empty()) {
      if (!Conteudo()) return false;
    }
    Espacos();
    if (p != t.size()) return false;
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
  }

 private:
  const TDados& d;
  std::string_view t;
  std::vector<TConjunto>& memo;
  std::unordered_map<std::uint64_t, std::vector<TConteudoAceito>>& conteudos;
  TRascunho& r;
  std::size_t p = 0;
  TPilha pilha;
  std::vector<std::pair<std::string_view, int>>& ligacoes;
  std::vector<int>& filhos;
  std::vector<std::pair<std::size_t, std::string>>& unicos;
  std::vector<std::string>& ids;
  std::vector<TAtributoLido>& atributos;
  std::vector<std::string>& decodificados;
  std::string& valorDecodificado;

  void Limpar() {
    Devolver(ligacoes);
    Devolver(filhos);
    Devolver(unicos);
    Devolver(ids);
    Devolver(atributos);
    Devolver(decodificados);
    Devolver(valorDecodificado);
  }

  // The text from p on (p never passes its end).
  std::string_view Resto() const { return std::string_view(t.data() + p, t.size() - p); }

  bool Espacos() {
    const std::size_t antes = p;
    while (p < t.size() && EhEspaco(t[p])) ++p;
    return p > antes;
  }

  bool Literal(std::string_view s) {
    if (t.size() - p < s.size() || !Iguais(t.data() + p, s.data(), s.size())) return false;
    p += s.size();
    return true;
  }

  // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, encoding and
  // standalone optional.
  bool Declaracao() {
    p = 5;
    std::string_view valor;
    const auto par = [&](std::string_view nome) {
      const std::size_t antes = p;
      if (!Espacos() || !Literal(nome)) {
        p = antes;
        return false;
      }
      Espacos();
      if (!Literal("=")) return false;
      Espacos();
      if (p >= t.size() || (t[p] != '"' && t[p] != '\'')) return false;
      const std::size_t fim = t.find(t[p], p + 1);
      if (fim == std::string_view::npos) return false;
      valor = t.substr(p + 1, fim - p - 1);
      p = fim + 1;
      return true;
    };
    if (!par("version") || valor != "1.0") return false;
    const std::size_t antesEnc = p;
    if (par("encoding")) {
      if (valor != "UTF-8" && valor != "utf-8") return false;
    } else if (p != antesEnc) {
      return false;
    }
    const std::size_t antesSa = p;
    if (par("standalone")) {
      if (valor != "yes" && valor != "no") return false;
    } else if (p != antesSa) {
      return false;
    }
    Espacos();
    return Literal("?>");
  }

  // A QName of ASCII letters, digits, '_', '-' and '.', with at most one colon
  // between two non-empty parts.
  bool NomeQualificado(std::string_view& nome, std::size_t* prefixo = nullptr) {
    const std::size_t inicio = p;
    if (p >= t.size() || !InicioDeNome(t[p])) return false;
    while (p < t.size() && LetraDeNome(t[p])) ++p;
    if (prefixo) *prefixo = 0;
    if (p < t.size() && t[p] == ':') {
      if (prefixo) *prefixo = p - inicio;
      ++p;
      if (p >= t.size() || !InicioDeNome(t[p])) return false;
      while (p < t.size() && LetraDeNome(t[p])) ++p;
    }
    nome = std::string_view(t.data() + inicio, p - inicio);
    return true;
  }

  // An attribute value: no '<', no literal tab or line break (the parser would
  // turn them into spaces), references decoded.
  bool ValorDeAtributo(std::string_view& valor) {
    if (p >= t.size() || (t[p] != '"' && t[p] != '\'')) return false;
    const char aspa = t[p++];
    const std::size_t inicio = p;
    bool referencia = false;
    while (p < t.size() && t[p] != aspa) {
      const char c = t[p];
      if (c == '<' || c == '\t' || c == '\n' || c == '\r') return false;
      if (c == '&') {
        referencia = true;
        ++p;
        continue;
      }
      if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80) {
        ++p;
        continue;
      }
      if (!CaractereXml(t, p)) return false;
    }
    if (p >= t.size()) return false;
    valor = std::string_view(t.data() + inicio, p - inicio);
    ++p;
    if (!referencia) return true;
    std::string s;
    for (std::size_t q = 0; q < valor.size();) {
      if (valor[q] == '&') {
        if (!Referencia(valor, q, s)) return false;
      } else {
        s += valor[q++];
      }
    }
    decodificados.push_back(std::move(s));
    valor = decodificados.back();
    return true;
  }

  int NamespaceDoPrefixo(std::string_view prefixo) const {
    for (auto it = ligacoes.rbegin(); it != ligacoes.rend(); ++it)
      if (it->first == prefixo) return it->second;
    return prefixo.empty() ? 0 : -2;  // -2: undeclared
  }

  int IndiceDoNamespace(std::string_view uri) const {
    for (std::size_t i = 0; i < d.namespaces.size(); ++i)
      if (d.namespaces[i] == uri) return static_cast<int>(i);
    return -1;
  }

  // A pattern matches when its own matcher says so, or else libxml2's regexp
  // does (the own matcher's "no" is not trusted: only its "matches" is exact).
  static bool Casa(const TPasso& passo, std::size_t i, std::string_view v, const xmlChar* x) {
    const TPadraoRapido* r = passo.rapidos[i];
    if (r && r->Avaliar(v) == TPadraoRapido::TVeredito::Casa) return true;
    return xmlRegexpExec(passo.padroes[i], x) == 1;
  }

  static bool AlgumPadrao(const TPasso& passo, std::string_view v, const xmlChar* x) {
    const std::size_t n = passo.padroes.size();
    const std::size_t primeiro = passo.ultimo.i.load(std::memory_order_relaxed) % n;
    if (Casa(passo, primeiro, v, x)) return true;
    for (std::size_t i = 0; i < n; ++i)
      if (i != primeiro && Casa(passo, i, v, x)) {
        passo.ultimo.i.store(static_cast<std::uint32_t>(i), std::memory_order_relaxed);
        return true;
      }
    return false;
  }

  bool ValorValido(int tipo, std::string_view v) {
    const TTipoSimples& s = d.simples[static_cast<std::size_t>(tipo)];
    TConjunto& aceitos = memo[static_cast<std::size_t>(tipo)];
    if (aceitos.Contem(v)) return true;
    if (!EspacoIntacto(v, s.espaco)) return false;
    const std::string valor(v);
    const auto* x = reinterpret_cast<const xmlChar*>(valor.c_str());
    if (xmlSchemaValidatePredefinedType(s.embutido, x, nullptr) != 0) return false;
    long comprimento = -1;
    for (const TPasso& passo : s.passos) {
      if (!passo.enumeracao.empty() &&
          std::find(passo.enumeracao.begin(), passo.enumeracao.end(), v) == passo.enumeracao.end())
        return false;
      if (!passo.padroes.empty() && !AlgumPadrao(passo, v, x)) return false;
      if (passo.comprimento >= 0 || passo.minimo >= 0 || passo.maximo >= 0) {
        if (comprimento < 0) comprimento = Comprimento(v, s.contagem);
        if ((passo.comprimento >= 0 && comprimento != passo.comprimento) ||
            (passo.minimo >= 0 && comprimento < passo.minimo) || (passo.maximo >= 0 && comprimento > passo.maximo))
          return false;
      }
    }
    if (v.size() <= kValorMemorizavel) {
      memoria.bytes += v.size() + 32;
      aceitos.Inserir(valor);
    }
    return true;
  }

  // A start tag at p ('<'), its attributes checked against the declaration the
  // name takes in its parent's content model (or among the global ones).
  bool Elemento() {
    if (pilha.size() >= kProfundidadeMaxima) return false;
    ++p;
    TQuadro* pai = pilha.empty() ? nullptr : &pilha.back();
    TQuadro& q = pilha.emplace_back();
    std::size_t dp = 0;
    if (!NomeQualificado(q.nome, &dp)) return false;
    atributos.clear();
    decodificados.clear();
    q.ligacoes = ligacoes.size();
    bool vazio = false;
    for (;;) {
      const bool espaco = Espacos();
      if (p >= t.size()) return false;
      if (t[p] == '>') {
        ++p;
        break;
      }
      if (t[p] == '/') {
        if (!Literal("/>")) return false;
        vazio = true;
        break;
      }
      TAtributoLido a;
      std::size_t prefixoAtributo = 0;
      if (!espaco || !NomeQualificado(a.nome, &prefixoAtributo)) return false;
      a.prefixado = prefixoAtributo > 0;
      Espacos();
      if (!Literal("=")) return false;
      Espacos();
      if (decodificados.size() == decodificados.capacity()) return false;
      if (!ValorDeAtributo(a.valor)) return false;
      for (const TAtributoLido& outro : atributos)
        if (Mesmo(outro.nome, a.nome)) return false;
      atributos.push_back(a);
    }
    // Namespace declarations first: they hold for the element's own name.
    for (const TAtributoLido& a : atributos) {
      if (IgualA(a.nome, "xmlns") || ComecaCom(a.nome, "xmlns:")) {
        const std::string_view prefixo = a.nome.size() > 5 ? a.nome.substr(6) : std::string_view();
        if (ComecaCom(prefixo, "xml") || (!prefixo.empty() && a.valor.empty())) return false;
        if (IgualA(a.valor, "http://www.w3.org/XML/1998/namespace") ||
            IgualA(a.valor, "http://www.w3.org/2000/xmlns/"))
          return false;
        ligacoes.emplace_back(prefixo, a.valor.empty() ? 0 : IndiceDoNamespace(a.valor));
      }
    }
    const std::string_view prefixo(q.nome.data(), dp);
    const std::string_view local = dp == 0 ? q.nome : std::string_view(q.nome.data() + dp + 1, q.nome.size() - dp - 1);
    if (ComecaCom(prefixo, "xml")) return false;
    const int ns = NamespaceDoPrefixo(prefixo);
    if (ns < 0) return false;

    if (local.size() > kNomeMaximo) return false;
    int elemento = -1, tipo = -1;
    bool complexo = false;
    if (!pai) {
      for (int g : d.globais) {
        const TElemento& e = d.elementos[static_cast<std::size_t>(g)];
        if (e.ns == ns && Mesmo(e.local, local)) {
          elemento = g;
          complexo = e.complexo;
          tipo = e.tipo;
        }
      }
    } else {
      if (!pai->complexo || pai->complexo->conteudo != TTipoComplexo::Elementos) return false;
      const std::vector<TFilho>& tabela = pai->complexo->filhos;
      std::uint64_t chave;
      if (std::endian::native == std::endian::little &&
          static_cast<std::size_t>(local.data() - t.data()) + 8 <= t.size()) {
        // Eight bytes of the text at once, those past the seventh or past the
        // name masked off.
        std::uint64_t w;
        std::memcpy(&w, local.data(), 8);
        const std::size_t k = std::min<std::size_t>(local.size(), 7);
        chave = (w & ((std::uint64_t{1} << (8 * k)) - 1)) | (static_cast<std::uint64_t>(local.size()) << 56);
      } else {
        chave = ChaveDoNome(local);
      }
      const std::vector<TTipoComplexo::TEntrada>& dispersao = pai->complexo->dispersao;
      const std::size_t mascara = dispersao.size() - 1;
      const TTipoComplexo::TEntrada* achada = nullptr;
      for (std::size_t i = PosicaoDaChave(chave, pai->complexo->bitsDispersao); dispersao[i].chave != 0;
           i = (i + 1) & mascara) {
        const TTipoComplexo::TEntrada& e = dispersao[i];
        if (e.chave != chave || e.ns != ns) continue;
        // The key holds the length and the first seven bytes: the rest of a
        // longer name is compared in the table.
        if (local.size() >= 8 &&
            !Iguais(tabela[static_cast<std::size_t>(e.nome)].local.data() + 7, local.data() + 7, local.size() - 7))
          continue;
        achada = &e;
        break;
      }
      if (!achada || achada->elemento < 0) return false;
      filhos.push_back(achada->nome);
      elemento = achada->elemento;
      complexo = achada->complexo;
      tipo = achada->tipo;
    }
    if (elemento < 0 || tipo < 0) return false;
    q.decl = &d.elementos[static_cast<std::size_t>(elemento)];
    if (complexo) {
      q.complexo = &d.complexos[static_cast<std::size_t>(tipo)];
      if (q.complexo->conteudo == TTipoComplexo::Simples) q.tipoSimples = q.complexo->tipoSimples;
    } else {
      q.tipoSimples = tipo;
    }
    if (!Atributos(q, pai)) return false;
    q.filhos = filhos.size();
    q.unicos = unicos.size();
    if (vazio) return Fim();
    if (q.complexo && q.complexo->conteudo == TTipoComplexo::Elementos) {
      q.lembravel = true;
      q.conteudo = p;
      q.idsAntes = ids.size();
      PularConteudoAceito(q);
    }
    return true;
  }

  // ---- Contents already accepted ----

  std::uint64_t ChaveDoConteudo(int elemento, const char* inicio) const {
    return HashDoTexto(std::string_view(inicio, kPrefixoConteudo)) ^
           (static_cast<std::uint64_t>(elemento) << 8 | pilha.size()) * 0x9E3779B97F4A7C15ull;
  }

  int ElementoDoQuadro(const TQuadro& q) const { return static_cast<int>(q.decl - d.elementos.data()); }

  bool MesmasLigacoes(const std::vector<std::pair<std::string, int>>& l) const {
    if (l.size() != ligacoes.size()) return false;
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i].second != ligacoes[i].second || !Mesmo(l[i].first, ligacoes[i].first)) return false;
    return true;
  }

  // The element's content, when it is one already accepted here and the
  // element's end tag follows it, is passed over whole.
  void PularConteudoAceito(TQuadro& q) {
    if (t.size() - p < kPrefixoConteudo) return;
    const int elemento = ElementoDoQuadro(q);
    const auto it = conteudos.find(ChaveDoConteudo(elemento, t.data() + p));
    if (it == conteudos.end()) return;
    for (const TConteudoAceito& c : it->second) {
      const std::size_t n = c.texto.size();
      if (c.elemento != elemento || c.profundidade != pilha.size() || t.size() - p < n + 2 || t[p + n] != '<' ||
          t[p + n + 1] != '/' || std::memcmp(t.data() + p, c.texto.data(), n) != 0 || !MesmasLigacoes(c.ligacoes))
        continue;
      p += n;
      q.lembrado = true;
      return;
    }
  }

  void LembrarConteudo(const TQuadro& q, std::size_t fim) {
    const std::size_t n = fim - q.conteudo;
    if (n < kPrefixoConteudo || n > kValorMemorizavel || ids.size() != q.idsAntes) return;
    const int elemento = ElementoDoQuadro(q);
    std::vector<TConteudoAceito>& lista = conteudos[ChaveDoConteudo(elemento, t.data() + q.conteudo)];
    if (lista.size() >= kConteudosPorPrefixo) lista.erase(lista.begin());
    TConteudoAceito c;
    c.elemento = elemento;
    c.profundidade = pilha.size();
    for (const auto& [prefixo, ns] : ligacoes) c.ligacoes.emplace_back(std::string(prefixo), ns);
    c.texto.assign(t.data() + q.conteudo, n);
    memoria.bytes += n + 96;
    lista.push_back(std::move(c));
  }

  bool Atributos(const TQuadro& q, const TQuadro* pai) {
    int obrigatorios = 0;
    for (const TAtributoLido& a : atributos) {
      if (IgualA(a.nome, "xmlns") || ComecaCom(a.nome, "xmlns:")) continue;
      // Qualified attributes (xsi:type, xml:lang...) are not read here.
      if (!q.complexo || a.prefixado) return false;
      const TAtributo* decl = nullptr;
      for (const TAtributo& x : q.complexo->atributos)
        if (Mesmo(x.nome, a.nome)) decl = &x;
      if (!decl || !ValorValido(decl->tipo, a.valor)) return false;
      if (decl->fixo && !Mesmo(*decl->fixo, a.valor)) return false;
      const TTipoSimples& tipo = d.simples[static_cast<std::size_t>(decl->tipo)];
      if (tipo.id) ids.emplace_back(a.valor);
      obrigatorios += decl->obrigatorio ? 1 : 0;
      if (pai) {
        for (std::size_t u = 0; u < pai->decl->unicos.size(); ++u) {
          if (!Mesmo(pai->decl->unicos[u], a.nome)) continue;
          // Equal texts are equal values only for the string types.
          if (!tipo.texto) return false;
          unicos.emplace_back(u, std::string(a.valor));
        }
      }
    }
    return obrigatorios == (q.complexo ? q.complexo->obrigatorios : 0);
  }

  // Text at p up to the next tag, then that tag.
  bool Conteudo() {
    TQuadro& q = pilha.back();
    const std::size_t inicio = p;
    bool referencia = false, soEspacos = true;
    while (p < t.size() && t[p] != '<') {
      // Plain printable ASCII, the bulk of a note, in a tight loop.
      if (kClasse[static_cast<unsigned char>(t[p])] == kComum) {
        soEspacos = false;
        do ++p;
        while (p < t.size() && kClasse[static_cast<unsigned char>(t[p])] == kComum);
        continue;
      }
      const char c = t[p];
      if (c == '&') {
        referencia = true;
        soEspacos = false;
        ++p;
        continue;
      }
      if (c == ']' && ComecaCom(Resto(), "]]>")) return false;
      if (!EhEspaco(c)) soEspacos = false;
      if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80) {
        ++p;
        continue;
      }
      if (!CaractereXml(t, p)) return false;
    }
    if (p >= t.size()) return false;
    if (p > inicio) {
      if (q.texto) return false;  // text after a child: no simple value here
      q.texto = true;
      const std::string_view texto(t.data() + inicio, p - inicio);
      if (q.tipoSimples >= 0) {
        // A literal CR would reach the value as LF.
        if (texto.find('\r') != std::string_view::npos) return false;
        q.valor = texto;
        if (referencia) {
          valorDecodificado.clear();
          for (std::size_t r = 0; r < texto.size();) {
            if (texto[r] == '&') {
              if (!Referencia(texto, r, valorDecodificado)) return false;
            } else {
              valorDecodificado += texto[r++];
            }
          }
          q.valor = valorDecodificado;
        }
      } else if (!soEspacos || !q.complexo || q.complexo->conteudo != TTipoComplexo::Elementos) {
        return false;
      } else {
        q.texto = false;  // blanks between child elements are not content
      }
    }
    const char seguinte = p + 1 < t.size() ? t[p + 1] : '\0';
    if (seguinte == '/') return Fechamento();
    // The NFC-e's QR code is written as one CDATA section: read when it is the
    // whole of a simple value (the value is its text, as libxml2's validator
    // takes it).
    if (seguinte == '!' && ComecaCom(Resto(), "<![CDATA[") && q.tipoSimples >= 0 && !q.texto) {
      const std::size_t fim = t.find("]]>", p + 9);
      if (fim == std::string_view::npos) return false;
      const std::string_view secao = t.substr(p + 9, fim - p - 9);
      for (std::size_t r = 0; r < secao.size();)
        if (secao[r] == '\r' || !CaractereXml(secao, r)) return false;
      q.texto = true;
      q.valor = secao;
      p = fim + 3;
      return ComecaCom(Resto(), "</") && Fechamento();
    }
    if (seguinte == '!' || seguinte == '?') return false;
    if (q.tipoSimples >= 0) return false;  // a child element in a simple value
    return Elemento();
  }

  bool Fechamento() {
    const std::size_t fimDoConteudo = p;
    p += 2;
    // The end tag repeats the start tag's name exactly, and no name goes on
    // past it.
    const std::string_view nome = pilha.back().nome;
    if (t.size() - p < nome.size() || !Iguais(t.data() + p, nome.data(), nome.size())) return false;
    p += nome.size();
    if (p < t.size() && (LetraDeNome(t[p]) || t[p] == ':')) return false;
    Espacos();
    if (!Literal(">")) return false;
    return Fim(fimDoConteudo);
  }

  // The end of the element on top (its content ends at fimDoConteudo): its
  // content model, its value, the uniqueness of its children's keys.
  bool Fim(std::size_t fimDoConteudo = 0) {
    const TQuadro& q = pilha.back();
    if (q.tipoSimples >= 0) {
      if (!ValorValido(q.tipoSimples, q.valor)) return false;
      if (d.simples[static_cast<std::size_t>(q.tipoSimples)].id) ids.emplace_back(q.valor);
    } else if (q.complexo->conteudo == TTipoComplexo::Elementos && !q.lembrado) {
      const std::string_view nomes(reinterpret_cast<const char*>(filhos.data() + q.filhos),
                                   (filhos.size() - q.filhos) * sizeof(int));
      TConjunto& aceitas =
          memo[d.simples.size() + static_cast<std::size_t>(q.complexo - d.complexos.data())];
      if (!aceitas.Contem(nomes)) {
        if (!Casa(*q.complexo->particula, q.filhos)) return false;
        if (nomes.size() <= kValorMemorizavel) {
          memoria.bytes += nomes.size() + 32;
          aceitas.Inserir(nomes);
        }
      }
    } else if (q.complexo->conteudo != TTipoComplexo::Elementos && (q.texto || filhos.size() != q.filhos)) {
      return false;
    }
    if (unicos.size() > q.unicos) {
      std::sort(unicos.begin() + static_cast<std::ptrdiff_t>(q.unicos), unicos.end());
      if (std::adjacent_find(unicos.begin() + static_cast<std::ptrdiff_t>(q.unicos), unicos.end()) != unicos.end())
        return false;
      unicos.resize(q.unicos);
    }
    if (q.lembravel && !q.lembrado) LembrarConteudo(q, fimDoConteudo);
    filhos.resize(q.filhos);
    ligacoes.resize(q.ligacoes);
    pilha.pop_back();
    return true;
  }

  // ---- Content models ----
  // A greedy match of the children's names: each particle takes as many as it
  // can, a choice the first alternative that takes any. A success is always a
  // derivation of the names by the model; a failure may not be (the greedy
  // choice was wrong), and is only "not sure".

  bool Casa(const TParticula& raiz, std::size_t inicio) {
    std::size_t pos = inicio;
    return Repetir(raiz, pos) && pos == filhos.size();
  }

  bool Uma(const TParticula& x, std::size_t& pos) {
    switch (x.tipo) {
      case TParticula::Elemento:
        if (pos < filhos.size() && filhos[pos] == x.nome) {
          ++pos;
          return true;
        }
        return false;
      case TParticula::Sequencia: {
        std::size_t q = pos;
        for (const TParticula& f : x.filhos) {
          // An optional particle the next child cannot start matches nothing:
          // the long optional runs of the layouts are passed over here.
          if (f.minimo == 0 && !PodeComecar(f, q)) continue;
          if (!Repetir(f, q)) return false;
        }
        pos = q;
        return true;
      }
      case TParticula::Escolha: {
        bool vazia = false;
        for (const TParticula& f : x.filhos) {
          std::size_t q = pos;
          if (!Repetir(f, q)) continue;
          if (q > pos) {
            pos = q;
            return true;
          }
          vazia = true;
        }
        return vazia;
      }
    }
    return false;
  }

  bool PodeComecar(const TParticula& x, std::size_t pos) const {
    return !x.filtro || (pos < filhos.size() && ((x.primeiros >> filhos[pos]) & 1));
  }

  bool Repetir(const TParticula& x, std::size_t& pos) {
    int n = 0;
    std::size_t q = pos;
    while (x.maximo < 0 || n < x.maximo) {
      if (!PodeComecar(x, q)) {
        // The next child cannot start it: it matches nothing, or fails (a
        // repetition of what matches nothing covers every required one).
        if (x.vazia) n = std::max(n + 1, x.minimo);
        break;
      }
      std::size_t r = q;
      if (!Uma(x, r)) break;
      ++n;
      if (r == q) {
        // Matched nothing: the iterations still required match nothing too.
        n = std::max(n, x.minimo);
        break;
      }
      q = r;
    }
    if (n < x.minimo) return false;
    pos = q;
    return true;
  }
};

}  // namespace
}  // namespace validadoresquema

bool TValidadorEsquema::ValidoComCerteza(std::string_view Texto) const {
  if (validadoresquema::memoria.bytes > validadoresquema::kMemoriaMaxima) {
    validadoresquema::memoria.porEsquema.clear();
    validadoresquema::memoria.bytes = 0;
  }
  validadoresquema::TMemoriaDoEsquema& doEsquema = validadoresquema::memoria.porEsquema[FDados->id];
  std::vector<validadoresquema::TConjunto>& memo = doEsquema.conjuntos;
  const std::size_t tabelas = FDados->simples.size() + FDados->complexos.size();
  if (memo.size() < tabelas) {
    // A schema read again after its file changed starts tables of its own:
    // their room counts toward the bound too.
    validadoresquema::memoria.bytes += (tabelas - memo.size()) * sizeof(validadoresquema::TConjunto);
    memo.resize(tabelas);
  }
  // A check never starts another on its thread; should one ever, it takes
  // lists of its own.
  validadoresquema::TRascunho proprio;
  validadoresquema::TRascunho& rascunho =
      validadoresquema::rascunhoDaThread.emUso ? proprio : validadoresquema::rascunhoDaThread;
  rascunho.emUso = true;
  struct Soltar {
    validadoresquema::TRascunho& r;
    ~Soltar() { r.emUso = false; }
  } soltar{rascunho};
  validadoresquema::TLeitor leitor(*FDados, Texto, doEsquema, rascunho);
  return leitor.Documento();
}
