// Text search, cleaning, wrapping and splitting.
#include <algorithm>
#include <numeric>

#include "VURuUtilTexto.h"

namespace {

inline std::size_t Npos() { return std::string::npos; }

// 1-based character position of a byte offset of UTF-8 text.
int PosicaoCaractere(const std::string& s, std::size_t off) {
  int n = 0;
  for (std::size_t i = 0; i <= off && i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// ---- Searching and counting ----

int ContarOcorrencias(const std::string& Texto, const std::string& SubTexto) {
  if (SubTexto.empty()) return 0;
  int n = 0;
  for (std::size_t p = Texto.find(SubTexto); p != Npos(); p = Texto.find(SubTexto, p + 1)) ++n;
  return n;
}

int PosicaoAnsiDesde(const AnsiString& SubTexto, const AnsiString& Texto, int Inicio) {
  if (SubTexto.empty()) return 0;
  const std::size_t de = Inicio < 1 ? 0 : static_cast<std::size_t>(Inicio - 1);
  if (de >= Texto.size()) return 0;
  std::size_t p = Texto.find(SubTexto, de);
  return p == Npos() ? 0 : static_cast<int>(p + 1);
}

int PosicaoOcorrenciaN(const AnsiString& SubTexto, const AnsiString& Texto, int N) {
  if (SubTexto.empty()) return 0;
  std::size_t p = Texto.find(SubTexto);
  for (int k = 2; k <= N && p != Npos(); ++k) p = Texto.find(SubTexto, p + 1);
  return p == Npos() ? 0 : static_cast<int>(p + 1);
}

int PosicaoUltimaOcorrencia(const std::string& SubTexto, const std::string& Texto) {
  if (SubTexto.empty()) return 0;
  std::size_t p = Texto.rfind(SubTexto);
  return p == Npos() ? 0 : PosicaoCaractere(Texto, p);
}

void TrocarTodasOcorrencias(std::string& Texto, std::string_view De, std::string_view Para) {
  if (De.empty()) return;
  std::size_t p = Texto.find(De);
  if (p == Npos()) return;
  std::string r;
  r.reserve(Texto.size());
  std::size_t inicio = 0;
  for (; p != Npos(); p = Texto.find(De, inicio)) {
    r.append(Texto, inicio, p - inicio);
    r.append(Para);
    inicio = p + De.size();
  }
  r.append(Texto, inicio, Npos());
  Texto.swap(r);
}

std::string ValorOuPadrao(const std::string& Texto, const std::string& Padrao, bool Aparar) {
  const bool vazio = Aparar ? Trim(Texto).empty() : Texto.empty();
  return vazio ? Padrao : Texto;
}

// ---- Removing ----

std::string RemoverOcorrencias(const std::string& SubTexto, const std::string& Texto) {
  if (SubTexto.empty()) return Texto;
  std::string r;
  r.reserve(Texto.size());
  std::size_t p = 0;
  for (std::size_t q = Texto.find(SubTexto); q != Npos(); q = Texto.find(SubTexto, p)) {
    r.append(Texto, p, q - p);
    p = q + SubTexto.size();
  }
  r.append(Texto, p, Npos());
  return r;
}

std::string CompactarEspacos(const std::string& Texto) {
  std::string t = Trim(Texto);
  std::string r;
  r.reserve(t.size());
  for (char c : t)
    if (!(c == ' ' && !r.empty() && r.back() == ' ')) r.push_back(c);
  return r;
}

AnsiString RemoverTrechos(const AnsiString& Texto, const std::vector<AnsiString>& Trechos) {
  // Longest first, so a short piece never breaks a longer one that holds it;
  // pieces of equal length from the end of the list.
  std::vector<std::size_t> ordem(Trechos.size());
  std::iota(ordem.begin(), ordem.end(), 0);
  std::sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
    if (Trechos[a].size() != Trechos[b].size()) return Trechos[a].size() > Trechos[b].size();
    return a > b;
  });
  AnsiString r = Texto;
  for (std::size_t i : ordem) r = RemoverOcorrencias(Trechos[i], r);
  return r;
}

AnsiString LocalizarProximaTag(const AnsiString& Texto, int Inicio, int& PosTag) {
  PosTag = 0;
  const std::size_t de = Inicio < 1 ? 0 : static_cast<std::size_t>(Inicio - 1);
  std::size_t p = Texto.find('<', de);
  if (p == Npos()) return AnsiString();
  std::size_t g = Texto.find('>', p + 1);
  if (g == Npos()) return AnsiString();
  // The tag is the last "<" before the ">".
  std::size_t ultimo = Texto.rfind('<', g);
  if (ultimo != Npos() && ultimo > p) p = ultimo;
  PosTag = static_cast<int>(p + 1);
  return LowerCase(std::string_view(Texto).substr(p, g - p + 1));
}

// Works on the UTF-8 bytes directly: "<" and ">" are ASCII, so the result is the
// same as through the ANSI code page and characters it lacks survive.
std::string RemoverTags(const std::string& Texto) {
  std::string r;
  r.reserve(Texto.size());
  std::size_t cur = 0;
  for (;;) {
    std::size_t p = Texto.find('<', cur);
    if (p == Npos()) break;
    std::size_t g = Texto.find('>', p + 1);
    if (g == Npos()) break;
    std::size_t ultimo = Texto.rfind('<', g);
    if (ultimo > p) p = ultimo;
    r.append(Texto, cur, p - cur);
    cur = g + 1;
  }
  r.append(Texto, cur, Npos());
  return r;
}

void RemoverLinhasVazias(TStringList& Lista) {
  auto& v = Lista.Lines;
  v.erase(std::remove_if(v.begin(), v.end(), [](const std::string& l) { return Trim(l).empty(); }),
          v.end());
}

// ---- Wrapping ----

AnsiString AjustarTextoColunas(const AnsiString& Texto, int Colunas, int MaxLinhas, bool Preencher) {
  // A width below one would never consume the text.
  const int C = Colunas < 1 ? 1 : Colunas;
  AnsiString t;
  t.reserve(Texto.size());
  for (std::size_t i = 0; i < Texto.size(); ++i) {
    if (Texto[i] == '\r' && i + 1 < Texto.size() && Texto[i + 1] == '\n') continue;
    t.push_back(Texto[i]);
  }
  AnsiString res;
  res.reserve(t.size() + t.size() / static_cast<std::size_t>(C) + 2);
  int linhas = 0;
  std::size_t pos = 0;  // start of the remaining text
  const std::size_t n = t.size();
  while (pos < n && (MaxLinhas <= 0 || linhas < MaxLinhas)) {
    const std::size_t resta = n - pos;
    // e: 1-based position in the remaining text where the line stops.
    std::size_t e;
    std::size_t lf = t.find('\n', pos);
    if (lf != Npos()) {
      e = lf - pos + 1;
      if (e > static_cast<std::size_t>(C) + 1) e = static_cast<std::size_t>(C) + 1;
    } else {
      e = std::min(resta, static_cast<std::size_t>(C)) + 1;
    }
    auto em = [&](std::size_t k) { return k >= 1 && k <= resta ? t[pos + k - 1] : '\0'; };
    // No line may end with "<" or "</": the tag's start goes along with it.
    if (em(e - 1) == '<' || (e >= 3 && em(e - 2) == '<' && em(e - 1) == '/')) e += 2;
    std::size_t tam = std::min(e - 1, resta);
    bool consomeLF = em(e) == '\n';
    // Padding fills a short line; a line the tag rule lengthened keeps its
    // extra characters (cutting it back to the width would drop them).
    res.append(t, pos, tam);
    if (Preencher && tam < static_cast<std::size_t>(C)) res.append(static_cast<std::size_t>(C) - tam, ' ');
    res.push_back('\n');
    ++linhas;
    pos += tam + (consomeLF ? 1 : 0);
  }
  if (res.empty()) return Preencher ? std::string(static_cast<std::size_t>(C), ' ') + "\n" : "\n";
  return res;
}

std::string QuebrarTextoPalavras(const std::string& Texto, int Colunas, char32_t CaractereQuebra) {
  // The printers take the ANSI code page: wrap its bytes, one per character.
  AnsiString bruto = TextoParaBytesAnsi(Texto);
  std::string q;
  AcrescentarUTF8(q, CaractereQuebra);
  const AnsiString qa = TextoParaBytesAnsi(q);
  const char B = qa.empty() ? ' ' : qa[0];
  AnsiString a;
  a.reserve(bruto.size());
  for (std::size_t i = 0; i < bruto.size(); ++i) {
    if (bruto[i] == '\r' && i + 1 < bruto.size() && bruto[i + 1] == '\n') continue;
    a.push_back(bruto[i]);
  }
  const long L = static_cast<long>(a.size());
  auto ch = [&](long k) { return a[static_cast<std::size_t>(k - 1)]; };  // 1-based
  auto quebra = [&](char c) { return c == '\n' || c == B; };
  AnsiString res;
  if (Colunas <= 0) {
    res = a;
  } else {
    const long W = Colunas;
    res.reserve(a.size() + a.size() / static_cast<std::size_t>(W) + 2);
    long r = 1;
    while (r <= L) {
      if (r > 1 && ch(r - 1) != '\n') res.push_back('\n');
      long p = r + W - 1;
      if (p < L) {
        if (quebra(ch(p + 1)))
          ++p;  // the break character stays on this line
        else
          while (p > r && !quebra(ch(p))) --p;
      }
      if (p == r) p = r + W - 1;  // no break: hard cut at the width
      for (long k = r + 1; k < p && k <= L; ++k)
        if (ch(k) == '\n') { p = k; break; }
      const long fim = std::min(p, L);
      res.append(a, static_cast<std::size_t>(r - 1), static_cast<std::size_t>(fim - r + 1));
      r = p + 1;
      while (r <= L && quebra(ch(r))) {
        if (ch(r) == '\n') res.push_back('\n');
        ++r;
      }
    }
  }
  AnsiString crlf;
  crlf.reserve(res.size() + res.size() / 16);
  for (char c : res) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  return BytesAnsiParaTexto(crlf);
}

// ---- Splitting ----

char DetectarDelimitador(const std::string& Texto, const std::string& Candidatos) {
  const std::string& cands = Candidatos.empty() ? std::string(";,|") : Candidatos;
  for (char c : cands)
    if (Texto.find(c) != Npos()) return c;
  return ' ';
}

namespace {

// Splits at the delimiter, honouring quoted items (a doubled quote inside stands
// for one); PularBrancos drops the characters 1..32 that follow each delimiter.
int Dividir(const std::string& s, char D, char Q, bool PularBrancos, TStringList& lista) {
  int adicionados = 0;
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    std::string item;
    if (s[i] == Q) {
      ++i;
      while (i < n) {
        if (s[i] == Q) {
          if (i + 1 < n && s[i + 1] == Q) {
            item.push_back(Q);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item.push_back(s[i++]);
      }
    } else {
      std::size_t j = s.find(D, i);
      if (j == Npos()) j = n;
      item.assign(s, i, j - i);
      i = j;
    }
    lista.Add(item);
    ++adicionados;
    if (i < n && s[i] == D) {
      if (i + 1 == n) {
        lista.Add(std::string());
        ++adicionados;
      }
      ++i;
      if (PularBrancos)
        while (i < n && s[i] >= 1 && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    }
  }
  return adicionados;
}

}  // namespace

int AdicionarTextoDelimitado(const std::string& Texto, char Delimitador, TStringList& Lista, char Aspas) {
  if (Texto.empty()) return 0;
  return Dividir(Texto, Delimitador, Aspas, false, Lista);
}

std::vector<std::string> DividirTexto(char Delimitador, const std::string& Texto) {
  TStringList l;
  AdicionarTextoDelimitado(Texto, Delimitador, l, '"');
  return std::move(l.Lines);
}

void DividirTextoComAspas(const std::string& Texto, TStringList& Lista, char Aspas, char Delimitador) {
  Lista.Clear();
  Dividir(Texto, Delimitador, Aspas, true, Lista);
}
