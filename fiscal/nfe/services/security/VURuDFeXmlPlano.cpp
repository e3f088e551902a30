#include "VURuDFeXmlPlano.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "VURuDFeXmlArvore.h"

namespace xmlplano {
namespace {

constexpr std::string_view kNamespaceXmlDSig = "http://www.w3.org/2000/09/xmldsig#";
// Deeper documents hit the parser's own limit; the tree answers them.
constexpr int kProfundidadeMaxima = 200;
constexpr std::size_t kAtributosMaximos = 16;

bool InicioDeNome(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool CaractereDeNome(unsigned char c) {
  return InicioDeNome(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Bytes of text and of attribute values that need a closer look; everything
// else is copied as it stands.
enum : std::uint8_t { kComum = 0, kMenor, kE, kAspas, kRecusa, kMultibyte };

constexpr std::array<std::uint8_t, 256> TabelaDeTexto(bool Valor) {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = kRecusa;
  // A tab stays in text; in a value the parser turns it into a blank.
  if (!Valor) t['\t'] = kComum;
  t[0x7F] = kRecusa;
  for (int c = 0x80; c < 0x100; ++c) t[c] = kMultibyte;
  t['<'] = kMenor;
  t['&'] = kE;
  // The saver writes a bare ">" back as "&gt;" in both.
  t['>'] = kRecusa;
  if (Valor) t['"'] = kAspas;
  return t;
}
constexpr auto kTabelaTexto = TabelaDeTexto(false);
constexpr auto kTabelaValor = TabelaDeTexto(true);

// One UTF-8 character of a valid XML character from p; its length, 0 if not.
std::size_t CaractereUTF8(std::string_view t, std::size_t p) {
  const auto b = [&](std::size_t i) { return p + i < t.size() ? static_cast<unsigned char>(t[p + i]) : 0u; };
  const unsigned c = b(0);
  const auto cont = [&](std::size_t i) { return (b(i) & 0xC0) == 0x80; };
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    const unsigned c1 = b(1);
    if (!cont(1) || !cont(2)) return 0;
    if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
    if (c == 0xED && c1 >= 0xA0) return 0;  // surrogates
    if (c == 0xEF && c1 == 0xBF && (b(2) == 0xBE || b(2) == 0xBF)) return 0;  // U+FFFE, U+FFFF
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const unsigned c1 = b(1);
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

struct Elemento {
  std::string_view nome;
  std::string_view ns;  // the default namespace in scope
  std::size_t inicio = 0, fimAbertura = 0, fim = 0;
  int pai = -1, ultimoFilho = -1, anterior = -1, proximo = -1;
  int ultimoDescendente = 0;
  bool declaraNs = false;
  // An empty-element tag: read, but only ever cut out (the saver would write
  // a start and an end tag).
  bool vazio = false;
  // The start tag is its canonical form as it stands (attributes in order, no
  // declaration repeating the parent's).
  bool aberturaCanonica = true;
};

struct Atributo {
  std::string_view nome, valor;
};

class Documento {
 public:
  // The document (an optional declaration, the root, nothing after) or, with
  // SoElemento, one element in a parent whose default namespace is NsPai.
  bool Ler(std::string_view Texto, bool SoElemento = false, std::string_view NsPai = {});

  int Achar(std::string_view Nome, int De = 0, int Excluido = -1) const;
  void Canonizar(int Apice, int Excluido, std::string& s) const;
  const Elemento& operator[](int i) const { return e[static_cast<std::size_t>(i)]; }
  // Empty-element tags outside the subtree of Excluido.
  int Vazios(int Excluido) const {
    int n = vazios;
    if (Excluido >= 0)
      for (int i = Excluido; i <= e[static_cast<std::size_t>(Excluido)].ultimoDescendente; ++i)
        n -= e[static_cast<std::size_t>(i)].vazio ? 1 : 0;
    return n;
  }
  std::size_t TamanhoFechamento(int i) const { return e[static_cast<std::size_t>(i)].nome.size() + 3; }
  // The element list given back when an unusual document grew it past what a
  // note needs.
  void Devolver() {
    if (e.capacity() * sizeof(Elemento) > (std::size_t{256} << 10)) std::vector<Elemento>().swap(e);
  }

 private:
  bool LerTexto(std::size_t& p);
  bool LerValor(std::size_t& p);
  bool Abertura(std::size_t& p, int Pai, std::string_view NsPai);
  void EscreverAbertura(const Elemento& x, std::string_view NsSaida, bool ComNs, std::string& s) const;

  std::string_view t;
  std::vector<Elemento> e;
  int vazios = 0;
};

bool Documento::LerTexto(std::size_t& p) {
  for (;;) {
    while (p < t.size() && kTabelaTexto[static_cast<unsigned char>(t[p])] == kComum) ++p;
    if (p >= t.size()) return false;
    switch (kTabelaTexto[static_cast<unsigned char>(t[p])]) {
      case kMenor: return true;
      case kE: {
        // The saver writes these three back as they were; "&quot;" and
        // "&apos;" come out as the bare character.
        const std::string_view r = t.substr(p);
        const std::size_t n = r.starts_with("&amp;") ? 5 : (r.starts_with("&lt;") || r.starts_with("&gt;")) ? 4 : 0;
        if (!n) return false;
        p += n;
        break;
      }
      case kMultibyte: {
        const std::size_t n = CaractereUTF8(t, p);
        if (!n) return false;
        p += n;
        break;
      }
      default: return false;
    }
  }
}

bool Documento::LerValor(std::size_t& p) {
  for (;;) {
    while (p < t.size() && kTabelaValor[static_cast<unsigned char>(t[p])] == kComum) ++p;
    if (p >= t.size()) return false;
    switch (kTabelaValor[static_cast<unsigned char>(t[p])]) {
      case kAspas: return true;
      case kE: {
        // What both the canonical form and the saver write as it was.
        const std::string_view r = t.substr(p);
        const std::size_t n = r.starts_with("&amp;") ? 5 : r.starts_with("&lt;") ? 4 : r.starts_with("&quot;") ? 6 : 0;
        if (!n) return false;
        p += n;
        break;
      }
      case kMultibyte: {
        const std::size_t n = CaractereUTF8(t, p);
        if (!n) return false;
        p += n;
        break;
      }
      default: return false;
    }
  }
}

// The start tag at p ("<" there), its element appended.
bool Documento::Abertura(std::size_t& p, int Pai, std::string_view NsPai) {
  Elemento x;
  x.inicio = p++;
  const std::size_t ini = p;
  if (p >= t.size() || !InicioDeNome(static_cast<unsigned char>(t[p]))) return false;
  while (p < t.size() && CaractereDeNome(static_cast<unsigned char>(t[p]))) ++p;
  x.nome = t.substr(ini, p - ini);
  x.ns = NsPai;
  // Left uninitialised: filling sixteen empty views cost more than reading
  // most tags (only the first n are ever read).
  struct Nome {
    const char* p;
    std::size_t n;
    std::string_view Texto() const { return {p, n}; }
  };
  Nome nomes[kAtributosMaximos];
  std::size_t n = 0;
  bool ordenados = true;
  while (p < t.size() && t[p] == ' ') {
    const std::size_t a = ++p;
    if (p >= t.size() || !InicioDeNome(static_cast<unsigned char>(t[p]))) return false;
    while (p < t.size() && CaractereDeNome(static_cast<unsigned char>(t[p]))) ++p;
    const std::string_view nome = t.substr(a, p - a);
    if (p + 1 >= t.size() || t[p] != '=' || t[p + 1] != '"') return false;
    p += 2;
    const std::size_t v = p;
    if (!LerValor(p)) return false;
    const std::string_view valor = t.substr(v, p - v);
    ++p;
    if (nome == "xmlns") {
      // The saver writes declarations before attributes: first, or refused.
      if (x.declaraNs || n) return false;
      if (!xmlarvore::UriAbsolutaSimples(valor)) return false;
      x.declaraNs = true;
      x.ns = valor;
      if (valor == NsPai && Pai >= 0) x.aberturaCanonica = false;
      continue;
    }
    if (n == kAtributosMaximos) return false;
    for (std::size_t i = 0; i < n; ++i)
      if (nomes[i].Texto() == nome) return false;
    if (n && !(nomes[n - 1].Texto() < nome)) ordenados = false;
    nomes[n++] = {nome.data(), nome.size()};
  }
  if (p + 1 < t.size() && t[p] == '/' && t[p + 1] == '>') {
    x.vazio = true;
    ++p;
  }
  if (p >= t.size() || t[p] != '>') return false;
  x.fimAbertura = ++p;
  if (!ordenados) x.aberturaCanonica = false;
  x.pai = Pai;
  e.push_back(x);
  return true;
}

bool Documento::Ler(std::string_view Texto, bool SoElemento, std::string_view NsPai) {
  t = Texto;
  e.clear();
  vazios = 0;
  std::size_t p = 0;
  if (!SoElemento && t.starts_with("<?")) {
    // The declaration of version 1.0, UTF-8 or no encoding at all.
    constexpr std::string_view versao = "<?xml version=\"1.0\"";
    if (!t.starts_with(versao)) return false;
    p = versao.size();
    constexpr std::string_view enc = " encoding=\"";
    if (t.substr(p).starts_with(enc)) {
      p += enc.size();
      const std::string_view nome = t.substr(p, 6);
      if (nome.size() < 6 || nome[5] != '"' || !(nome[0] == 'u' || nome[0] == 'U') ||
          !(nome[1] == 't' || nome[1] == 'T') || !(nome[2] == 'f' || nome[2] == 'F') || nome.substr(3, 2) != "-8")
        return false;
      p += 6;
    }
    if (!t.substr(p).starts_with("?>")) return false;
    p += 2;
  }
  if (t.size() > (std::size_t{4} << 20)) return false;
  e.reserve(t.size() / 24);
  std::vector<int> pilha;
  pilha.reserve(32);
  if (p >= t.size() || t[p] != '<' || !Abertura(p, -1, NsPai) || e[0].vazio) return false;
  pilha.push_back(0);
  while (!pilha.empty()) {
    if (p >= t.size() || (t[p] != '<' && !LerTexto(p))) return false;
    // p is at "<" here.
    if (p + 1 >= t.size()) return false;
    const int topo = pilha.back();
    if (t[p + 1] == '/') {
      const std::string_view nome = e[static_cast<std::size_t>(topo)].nome;
      if (t.compare(p + 2, nome.size(), nome) != 0 || p + 2 + nome.size() >= t.size() || t[p + 2 + nome.size()] != '>')
        return false;
      p += nome.size() + 3;
      Elemento& x = e[static_cast<std::size_t>(topo)];
      x.fim = p;
      x.ultimoDescendente = static_cast<int>(e.size()) - 1;
      pilha.pop_back();
      continue;
    }
    if (pilha.size() >= kProfundidadeMaxima) return false;
    const std::string_view ns = e[static_cast<std::size_t>(topo)].ns;
    if (!Abertura(p, topo, ns)) return false;
    const int novo = static_cast<int>(e.size()) - 1;
    Elemento& pai = e[static_cast<std::size_t>(topo)];
    if (pai.ultimoFilho >= 0) {
      e[static_cast<std::size_t>(pai.ultimoFilho)].proximo = novo;
      e[static_cast<std::size_t>(novo)].anterior = pai.ultimoFilho;
    }
    pai.ultimoFilho = novo;
    Elemento& x = e[static_cast<std::size_t>(novo)];
    if (x.vazio) {
      x.fim = x.fimAbertura;
      x.ultimoDescendente = novo;
      ++vazios;
    } else {
      pilha.push_back(novo);
    }
  }
  return p == t.size();
}

// The first element named Nome from De on in document order, the subtree of
// Excluido left out; -1 when none.
int Documento::Achar(std::string_view Nome, int De, int Excluido) const {
  for (int i = De; i < static_cast<int>(e.size()); ++i) {
    if (i == Excluido) {
      i = e[static_cast<std::size_t>(i)].ultimoDescendente;
      continue;
    }
    if (e[static_cast<std::size_t>(i)].nome == Nome) return i;
  }
  return -1;
}

// The start tag in canonical form: the declaration (when ComNs) and the
// attributes by name.
void Documento::EscreverAbertura(const Elemento& x, std::string_view NsSaida, bool ComNs, std::string& s) const {
  s += '<';
  s += x.nome;
  if (ComNs && !NsSaida.empty()) {
    s += " xmlns=\"";
    s += NsSaida;
    s += '"';
  }
  std::array<Atributo, kAtributosMaximos> lista;
  std::size_t n = 0;
  for (std::size_t p = x.inicio + 1 + x.nome.size(); p + 1 < x.fimAbertura;) {
    const std::size_t a = ++p;
    p = t.find('=', p);
    const std::string_view nome = t.substr(a, p - a);
    const std::size_t v = p + 2;
    p = t.find('"', v);
    if (nome != "xmlns") lista[n++] = {nome, t.substr(v, p - v)};
    ++p;
  }
  std::sort(lista.begin(), lista.begin() + static_cast<std::ptrdiff_t>(n),
            [](const Atributo& a, const Atributo& b) { return a.nome < b.nome; });
  for (std::size_t i = 0; i < n; ++i) {
    s += ' ';
    s += lista[i].nome;
    s += "=\"";
    s += lista[i].valor;
    s += '"';
  }
  s += '>';
}

// Canonical XML 1.0 of Apice: every namespace in scope on it, each descendant's
// declaration only where it changes the scope, attributes by name; text and
// values stand as they are (the plain shape escapes as the canonical form does).
void Documento::Canonizar(int Apice, int Excluido, std::string& s) const {
  const Elemento& a = e[static_cast<std::size_t>(Apice)];
  s.reserve(s.size() + (a.fim - a.inicio) + 64);
  EscreverAbertura(a, a.ns, true, s);
  std::size_t cursor = a.fimAbertura;
  for (int i = Apice + 1; i <= a.ultimoDescendente; ++i) {
    const Elemento& x = e[static_cast<std::size_t>(i)];
    if (i == Excluido) {
      s.append(t, cursor, x.inicio - cursor);
      cursor = x.fim;
      i = x.ultimoDescendente;
      continue;
    }
    if (x.aberturaCanonica) continue;
    s.append(t, cursor, x.inicio - cursor);
    EscreverAbertura(x, x.ns, x.declaraNs && x.ns != e[static_cast<std::size_t>(x.pai)].ns, s);
    cursor = x.fimAbertura;
  }
  s.append(t, cursor, a.fim - cursor);
}

bool Base64(std::string_view v) {
  for (const char c : v)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
          c == '='))
      return false;
  return true;
}

// The template as the saver writes it: each empty-element tag as a start and
// an end tag.
std::string ExpandirVazios(std::string_view Modelo) {
  std::string r;
  r.reserve(Modelo.size() + 256);
  std::size_t ini = 0;
  for (std::size_t p; (p = Modelo.find("/>", ini)) != std::string_view::npos; ini = p + 2) {
    const std::size_t abre = Modelo.rfind('<', p);
    std::size_t fimNome = abre + 1;
    while (fimNome < p && CaractereDeNome(static_cast<unsigned char>(Modelo[fimNome]))) ++fimNome;
    std::size_t fimTag = p;
    // One blank before "/>" is the template's; the saver writes none.
    if (fimTag > fimNome && Modelo[fimTag - 1] == ' ') --fimTag;
    r.append(Modelo, ini, fimTag - ini);
    r += "></";
    r.append(Modelo, abre + 1, fimNome - abre - 1);
    r += '>';
  }
  r.append(Modelo, ini, std::string_view::npos);
  return r;
}

// The found element's content (empty in the template) replaced by Valor.
void Preencher(std::string& Texto, const Elemento& x, std::string_view Valor) {
  Texto.insert(x.fimAbertura, Valor);
}

}  // namespace

bool TextoPlano(std::string_view Texto) {
  Documento d;
  return d.Ler(Texto) && !d.Vazios(-1);
}

namespace {
// The element lists of a signing, kept by the thread from one note to the
// next: a note's few hundred elements are written into memory the last note
// used rather than into memory no cache holds.
struct TDocumentos {
  Documento d, s;
  bool emUso = false;
};
thread_local TDocumentos documentosDaThread;

class TDocumentosEmUso {
 public:
  TDocumentosEmUso() : docs_(documentosDaThread.emUso ? proprios_ : documentosDaThread) { docs_.emUso = true; }
  ~TDocumentosEmUso() {
    docs_.emUso = false;
    docs_.d.Devolver();
    docs_.s.Devolver();
  }
  TDocumentosEmUso(const TDocumentosEmUso&) = delete;
  TDocumentosEmUso& operator=(const TDocumentosEmUso&) = delete;
  Documento& d() { return docs_.d; }
  Documento& s() { return docs_.s; }

 private:
  TDocumentos proprios_;
  TDocumentos& docs_;
};
}  // namespace

bool AssinarTexto(std::string_view Texto, bool ComDeclaracao, std::string_view Uri, std::string_view DocElement,
                  std::string_view InfElement, std::string_view Modelo, const TAssinante& Assinante,
                  std::string& Saida) {
  if (Uri.empty() || InfElement.empty()) return false;
  TDocumentosEmUso docs;
  Documento& d = docs.d();
  if (!d.Ler(Texto)) return false;
  const int inf = d.Achar(InfElement);
  if (inf < 0) return false;

  // The old signature, where the tree looks for it: among the children of the
  // signed element's parent after it, else among its following siblings, else
  // the root's last child.
  const auto assinatura = [&](int i) { return d[i].nome == "Signature" && d[i].ns == kNamespaceXmlDSig; };
  int antiga = -1;
  if (d[inf].pai >= 0)
    for (int i = d[d[inf].pai].ultimoFilho; i >= 0 && i != inf && antiga < 0; i = d[i].anterior)
      if (assinatura(i)) antiga = i;
  for (int i = d[inf].proximo; i >= 0 && antiga < 0; i = d[i].proximo)
    if (assinatura(i)) antiga = i;
  if (antiga < 0 && d[0].ultimoFilho >= 0 && assinatura(d[0].ultimoFilho)) antiga = d[0].ultimoFilho;
  // A signed element inside the old signature goes with it (the tree then
  // reports it missing).
  if (antiga >= 0 && inf > antiga && inf <= d[antiga].ultimoDescendente) return false;

  if (d.Vazios(antiga)) return false;
  const int doc = DocElement.empty() ? 0 : d.Achar(DocElement, 0, antiga);
  if (doc < 0 || d[doc].ns == kNamespaceXmlDSig) return false;

  std::string dados;
  d.Canonizar(inf, antiga, dados);

  // The signature as the saver writes it, with its digest, and the canonical
  // form of its SignedInfo in the document element's scope.
  std::string sig = ExpandirVazios(Modelo);
  if (!sig.starts_with("<Signature xmlns=\"")) return false;
  Documento& s = docs.s();
  if (!s.Ler(sig, true, d[doc].ns)) return false;
  const int digestValue = s.Achar("DigestValue");
  if (digestValue < 0 || s[digestValue].fim - s[digestValue].fimAbertura != s.TamanhoFechamento(digestValue))
    return false;
  const std::string resumo = Assinante.resumo(dados);
  if (!Base64(resumo)) return false;
  Preencher(sig, s[digestValue], resumo);
  if (!s.Ler(sig, true, d[doc].ns)) return false;
  const int signedInfo = s.Achar("SignedInfo");
  const int signatureValue = s.Achar("SignatureValue");
  const int certificado = s.Achar("X509Certificate");
  if (signedInfo < 0 || signatureValue < 0 || certificado < 0 || signatureValue > certificado) return false;
  for (const int i : {signatureValue, certificado})
    if (s[i].fim - s[i].fimAbertura != s.TamanhoFechamento(i)) return false;
  std::string info;
  s.Canonizar(signedInfo, -1, info);
  const std::string valor = Assinante.assinatura(info);
  const std::string cert = Assinante.certificado();
  if (!Base64(valor) || !Base64(cert)) return false;
  // The later one first, so the earlier position still holds.
  const std::size_t posCertificado = s[certificado].fimAbertura, posValor = s[signatureValue].fimAbertura;
  sig.insert(posCertificado, cert);
  sig.insert(posValor, valor);

  // The document: the root with the old signature out and the new one before
  // the document element's end tag.
  const std::size_t fimRaiz = d[0].fim, insercao = d[doc].fim - d.TamanhoFechamento(doc);
  std::size_t corteIni = fimRaiz, corteFim = fimRaiz;
  if (antiga >= 0) {
    corteIni = d[antiga].inicio;
    corteFim = d[antiga].fim;
  }
  Saida.clear();
  Saida.reserve((ComDeclaracao ? 40 : 0) + fimRaiz + sig.size());
  if (ComDeclaracao) Saida += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const std::size_t raiz = d[0].inicio;
  if (corteIni < insercao) {
    Saida.append(Texto, raiz, corteIni - raiz);
    Saida.append(Texto, corteFim, insercao - corteFim);
    Saida += sig;
    Saida.append(Texto, insercao, fimRaiz - insercao);
  } else {
    Saida.append(Texto, raiz, insercao - raiz);
    Saida += sig;
    Saida.append(Texto, insercao, corteIni - insercao);
    Saida.append(Texto, corteFim, fimRaiz - corteFim);
  }
  return true;
}

}  // namespace xmlplano
