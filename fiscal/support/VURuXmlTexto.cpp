#include "VURuXmlTexto.h"

#include <cstdint>
#include <iterator>
#include <utility>
#include <string_view>

#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

// Upper case that keeps every byte where it is, so a position found in the copy
// cuts the original: ASCII letters and the accented Latin-1 letters, whose UTF-8
// forms (C3 A0..BE) and upper-case forms (C3 80..9E) have the same length.
// Not AnsiUpperCase: that one may change lengths (dotless i, invalid bytes).
std::string MaiusculasMesmoTamanho(std::string_view s) {
  std::string r(s);
  for (std::size_t i = 0; i < r.size(); ++i) {
    const auto c = static_cast<unsigned char>(r[i]);
    if (c >= 'a' && c <= 'z') {
      r[i] = static_cast<char>(c - 32);
    } else if (c == 0xC3 && i + 1 < r.size()) {
      const auto d = static_cast<unsigned char>(r[i + 1]);
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) r[i + 1] = static_cast<char>(d - 0x20);  // not ÷
      ++i;
    }
  }
  return r;
}

// Named entities of the fiscal texts: the five of XML, then the accented letters
// that other programs write by name.
struct Entidade {
  std::string_view nome, caractere;  // the name without "&" and ";"
};
constexpr std::size_t kEntidadesXml = 5;
constexpr Entidade kEntidades[] = {
    {"amp", "&"},        {"lt", "<"},         {"gt", ">"},         {"quot", "\""},     {"apos", "'"},
    {"aacute", "á"},     {"Aacute", "Á"},     {"acirc", "â"},      {"Acirc", "Â"},      {"atilde", "ã"},
    {"Atilde", "Ã"},     {"agrave", "à"},     {"Agrave", "À"},     {"eacute", "é"},     {"Eacute", "É"},
    {"ecirc", "ê"},      {"Ecirc", "Ê"},      {"iacute", "í"},     {"Iacute", "Í"},     {"oacute", "ó"},
    {"Oacute", "Ó"},     {"otilde", "õ"},     {"Otilde", "Õ"},     {"ocirc", "ô"},      {"Ocirc", "Ô"},
    {"uacute", "ú"},     {"Uacute", "Ú"},     {"uuml", "ü"},       {"Uuml", "Ü"},       {"ccedil", "ç"},
    {"Ccedil", "Ç"},
};

// A character XML lets a reference name.
constexpr bool CaractereReferenciavel(char32_t c) {
  return c == 9 || c == 10 || c == 13 || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The code point of the digits of "&#...;" (decimal, or hexadecimal after "x").
bool LerReferencia(std::string_view d, char32_t& c) {
  unsigned base = 10;
  if (!d.empty() && (d[0] == 'x' || d[0] == 'X')) {
    base = 16;
    d.remove_prefix(1);
  }
  if (d.empty() || d.size() > 8) return false;
  std::uint32_t v = 0;
  for (char ch : d) {
    unsigned n;
    if (ch >= '0' && ch <= '9') n = unsigned(ch - '0');
    else if (base == 16 && ch >= 'a' && ch <= 'f') n = unsigned(ch - 'a' + 10);
    else if (base == 16 && ch >= 'A' && ch <= 'F') n = unsigned(ch - 'A' + 10);
    else return false;
    v = v * base + n;
    if (v > 0x10FFFF) return false;
  }
  c = char32_t(v);
  return CaractereReferenciavel(c);
}

// Every entity and character reference replaced by what it stands for, in one
// pass from left to right: what a reference gives is never read again, so
// "&amp;lt;" is the text "&lt;". What is no reference it knows (a lone "&", an
// unknown name, a reference to a character XML does not allow) stays as it is.
std::string DecodificarEntidades(std::string_view t, bool nomesAcentuados) {
  std::string r;
  r.reserve(t.size());
  const std::size_t nomes = nomesAcentuados ? std::size(kEntidades) : kEntidadesXml;
  std::size_t pos = 0;
  for (std::size_t k = t.find('&'); k != std::string_view::npos; k = t.find('&', pos)) {
    r.append(t.substr(pos, k - pos));
    pos = k + 1;
    // The longest names are "&#x10FFFF;" and the accented letters' 8 characters.
    const std::size_t pv = t.substr(k + 1, 11).find(';');
    if (pv == std::string_view::npos) {
      r.push_back('&');
      continue;
    }
    const std::string_view nome = t.substr(k + 1, pv);
    bool lido = false;
    if (!nome.empty() && nome[0] == '#') {
      char32_t c;
      if (LerReferencia(nome.substr(1), c)) {
        AcrescentarUTF8(r, c);
        lido = true;
      }
    } else {
      for (std::size_t e = 0; e < nomes && !lido; ++e) {
        if (kEntidades[e].nome != nome) continue;
        r.append(kEntidades[e].caractere);
        lido = true;
      }
    }
    if (lido) pos = k + 1 + pv + 1;
    else r.push_back('&');
  }
  r.append(t.substr(pos));
  return r;
}

std::string Codificar(std::string_view texto) {
  std::string r;
  r.reserve(texto.size() + texto.size() / 8);
  for (char c : texto) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#39;"; break;
      default: r += c;
    }
  }
  return r;
}

std::string ExtrairSemPrefixo(const std::string& xml, const std::string& xmlMaiusculo, const std::string& tag,
                              bool incluirTags) {
  const std::string tagMaiuscula = MaiusculasMesmoTamanho(tag);
  const std::size_t b = xmlMaiusculo.find("<" + tagMaiuscula);
  if (b == std::string::npos) return "";
  // The closing tag is looked for after the opening one and with its "<": a bare
  // "/" + tag also matches inside attribute values such as the namespace
  // ".../nfe" of every NF-e, which would cut the element short.
  if (incluirTags) {
    const std::size_t c = xmlMaiusculo.find("</" + tagMaiuscula, b + 1);
    if (c == std::string::npos) return "";
    const std::size_t fim = c + 2 + tag.size();  // the character after the name: its ">"
    return xml.substr(b, fim - b + 1);
  }
  const std::size_t gt = xmlMaiusculo.find('>', b);
  if (gt == std::string::npos) return "";
  const std::size_t inicio = gt + 1;
  const std::size_t e = xmlMaiusculo.find("</" + tagMaiuscula + ">", inicio);
  if (e == std::string::npos) return "";
  return xml.substr(inicio, e - inicio);
}

}  // namespace

// ---- Entities and values ----

std::string ConverterEntidades(const AnsiString& Texto, bool Decodificar, bool UTF8) {
  if (!Decodificar) return Codificar(BytesAnsiParaTexto(Texto));
  std::string r = DecodificarTexto(Texto, UTF8);
  if (r.find('&') == std::string::npos) return r;
  return DecodificarEntidades(r, true);
}

std::string SubstituirSeExistir(const std::string& Texto, const std::string& Antigo, const std::string& Novo) {
  std::string r = Texto;
  TrocarTodasOcorrencias(r, Antigo, Novo);
  return r;
}

std::string LimparTextoParaXML(bool RemoverEspacosDuplos, const std::string& Texto, bool RemoverAcentosTexto,
                               bool TrocarQuebras, const std::string& QuebraDeLinha) {
  std::string r = RemoverAcentosTexto ? RemoverAcentos(Texto) : Texto;
  r = ConverterEntidades(TextoParaBytesAnsi(r), false, false);
  // Line breaks go before blanks are collapsed: a break between blanks would
  // otherwise leave two of them, and the next cleaning would change the text.
  if (TrocarQuebras) r = TrocarQuebrasLinha(r, QuebraDeLinha);
  if (RemoverEspacosDuplos && r.find("  ") != std::string::npos) {
    // Repeating "every pair becomes one blank" until none is left makes every run
    // of blanks a single one.
    std::string u;
    u.reserve(r.size());
    for (char c : r)
      if (!(c == ' ' && !u.empty() && u.back() == ' ')) u += c;
    r.swap(u);
  }
  return Trim(r);
}

std::string RestaurarTextoXml(const std::string& Texto) {
  std::string r = Texto;
  if (const auto cdata = r.find("<![CDATA["); cdata != std::string::npos) {
    r.erase(cdata, 9);
    if (const auto fim = r.find("]]>"); fim != std::string::npos) r.erase(fim, 3);
    return Trim(r);
  }
  return Trim(DecodificarEntidades(r, false));
}

namespace {

// What a character outside the schemas' range becomes: its ASCII form, nothing
// (marks that only decorate the character before them) or a blank.
struct Troca {
  char32_t de, ate;
  std::string_view por;
};
constexpr Troca kTrocas[] = {
    {0x0300, 0x036F, ""},     // combining accents
    {0x2000, 0x200A, " "},    // typographic blanks
    {0x200B, 0x200D, ""},     // zero-width blank and joiners
    {0x2010, 0x2015, "-"},    // hyphens and dashes
    {0x2018, 0x201B, "'"},    // single quotes
    {0x201C, 0x201F, "\""},   // double quotes
    {0x2026, 0x2026, "..."},  // ellipsis
    {0x202F, 0x202F, " "},    {0x2032, 0x2032, "'"}, {0x2033, 0x2033, "\""}, {0x2035, 0x2035, "'"},
    {0x2036, 0x2036, "\""},   {0x205F, 0x205F, " "}, {0x2060, 0x2060, ""},     {0x2212, 0x2212, "-"},
    {0x3000, 0x3000, " "},    {0xFE58, 0xFE58, "-"}, {0xFE63, 0xFE63, "-"},   {0xFEFF, 0xFEFF, ""},
    {0xFF0D, 0xFF0D, "-"},
};

// Blocks of letters, digits and currency signs: a blank for one of these
// changes the text's meaning.
constexpr std::pair<char32_t, char32_t> kSignificativos[] = {
    {0x0100, 0x02AF},    // Latin extended, IPA
    {0x0370, 0x1FFF},    // Greek, Cyrillic and the other alphabets, Latin additional
    {0x20A0, 0x20CF},    // currency signs
    {0x2100, 0x218F},    // letter-like symbols, number forms
    {0x2460, 0x24FF},    // enclosed letters and digits
    {0x2C00, 0x2DFF},    {0x2E80, 0xD7FF},    // more alphabets, CJK, Hangul
    {0xF900, 0xFDFF},    {0xFE70, 0xFEFE},    {0xFF00, 0xFFEF},  // compatibility and full-width forms
    {0x10000, 0x1EFFF},  {0x20000, 0x10FFFF},
};

}  // namespace

bool AjustarTextoFaixaLeiaute(std::string& Texto) {
  // Plain printable ASCII and the Latin-1 letters are in range already.
  bool precisa = false;
  for (std::size_t i = 0; i < Texto.size() && !precisa; ++i) {
    const auto b = static_cast<unsigned char>(Texto[i]);
    if (b < 0x20) precisa = b != '\r' && b != '\n';
    else if (b >= 0x80) precisa = b != 0xC2 && b != 0xC3;
    else continue;
    if (!precisa && b >= 0x80) ++i;  // the continuation byte of U+0080..U+00FF
  }
  if (!precisa) return true;

  bool sentido = true;
  std::string r;
  r.reserve(Texto.size());
  for (std::size_t i = 0; i < Texto.size();) {
    const std::size_t ini = i;
    const char32_t c = LerUTF8(Texto, i);
    if (c == '\r' || c == '\n' || (c >= 0x20 && c <= 0xFF)) {
      r.append(Texto, ini, i - ini);
      continue;
    }
    const Troca* t = nullptr;
    for (const Troca& x : kTrocas)
      if (c >= x.de && c <= x.ate) t = &x;
    if (t) {
      r.append(t->por);
      continue;
    }
    for (const auto& [de, ate] : kSignificativos)
      if (c >= de && c <= ate) sentido = false;
    r.push_back(' ');
  }
  Texto.swap(r);
  return sentido;
}

// ---- Element content ----

std::string ExtrairConteudoTag(const std::string& XML, const std::string& Tag, bool IncluirTags, bool TentarPrefixo) {
  if (Tag.empty()) return "";
  const std::string maiusculo = MaiusculasMesmoTamanho(XML);
  std::string r = ExtrairSemPrefixo(XML, maiusculo, Tag, IncluirTags);
  if (!r.empty() || !TentarPrefixo) return r;
  // "<ns2:Tag>": the prefix is what stands between the nearest "<" and ":" + Tag.
  const std::size_t p = XML.find(":" + Tag);
  if (p == std::string::npos || p == 0) return "";
  const std::size_t lt = XML.rfind('<', p);
  if (lt == std::string::npos) return "";
  std::string prefixo = XML.substr(lt + 1, p - lt - 1);
  if (!prefixo.empty() && prefixo[0] == '/') prefixo.erase(0, 1);
  if (prefixo.empty()) return "";
  return ExtrairSemPrefixo(XML, maiusculo, prefixo + ":" + Tag, IncluirTags);
}

std::string ExtrairConteudoPrimeiraTag(const std::vector<std::string>& Tags, const std::string& XML,
                                       bool IncluirTags, bool TentarPrefixo) {
  for (const auto& tag : Tags) {
    std::string r = Trim(ExtrairConteudoTag(XML, tag, IncluirTags, TentarPrefixo));
    if (!r.empty()) return r;
  }
  return "";
}

std::string ConteudoTagSimples(const std::string& Texto, const std::string& Tag, bool IgnorarCaixa) {
  const std::string busca = IgnorarCaixa ? MaiusculasMesmoTamanho(Texto) : Texto;
  const std::string tag = IgnorarCaixa ? MaiusculasMesmoTamanho(Tag) : Tag;
  const std::string abre = "<" + tag + ">";
  const std::size_t a = busca.find(abre);
  if (a == std::string::npos) return "";
  const std::size_t inicio = a + abre.size();
  const std::size_t f = busca.find("</" + tag + ">", inicio);
  return f == std::string::npos ? Texto.substr(inicio) : Texto.substr(inicio, f - inicio);
}

std::string TextoEntreMarcas(const std::string& Texto, const std::string& MarcaInicio, const std::string& MarcaFim,
                             bool IncluirMarcas) {
  if (MarcaInicio.empty() || MarcaFim.empty()) return "";
  const std::size_t i = Texto.find(MarcaInicio);
  if (i == std::string::npos) return "";
  const std::size_t f = Texto.find(MarcaFim, i + MarcaInicio.size());
  if (f == std::string::npos) return "";
  if (IncluirMarcas) return Texto.substr(i, f + MarcaFim.size() - i);
  return Texto.substr(i + MarcaInicio.size(), f - i - MarcaInicio.size());
}

// ---- Declaration ----

bool XmlDeclaraUTF8(std::string_view Texto) {
  // Our own declaration, the one most texts begin with, answers at once.
  if (Texto.starts_with(CDeclaracaoXmlUTF8)) return true;
  // The first 50 characters, not bytes: a text may begin with accented letters.
  std::size_t pos = 0;
  for (int n = 0; n < 50 && pos < Texto.size(); ++n) LerUTF8(Texto, pos);
  const std::string inicio = LowerCase(std::string_view(Texto).substr(0, pos));
  const std::size_t enc = inicio.find("encoding");
  return enc != std::string::npos && inicio.find("utf-8", enc + 8) != std::string::npos;
}

std::string GarantirXmlUTF8(const std::string& Texto) {
  std::string r;
  AtribuirXmlUTF8(r, Texto);
  return r;
}

void AtribuirXmlUTF8(std::string& Destino, std::string_view Texto) {
  // Our texts are UTF-8 already (TextoParaBytesUTF8 leaves them as they are):
  // only the declaration may be missing.
  const bool declarado = XmlDeclaraUTF8(Texto);
  const bool proprio = Texto.data() >= Destino.data() && Texto.data() <= Destino.data() + Destino.size();
  if (proprio) {
    // Part of Destino: cut in place (assign copes with the overlap), then prefix.
    Destino.assign(Texto);
    if (!declarado) Destino.insert(0, CDeclaracaoXmlUTF8);
    return;
  }
  const std::string_view declaracao = declarado ? std::string_view() : std::string_view(CDeclaracaoXmlUTF8);
  Destino.clear();
  Destino.reserve(declaracao.size() + Texto.size());
  Destino.append(declaracao);
  Destino.append(Texto);
}

std::string XmlUTF8ParaTexto(const std::string& Texto) {
  if (!XmlDeclaraUTF8(Texto)) return Texto;
  return ExcluirCabecalhoXml(BytesUTF8ParaTexto(Texto));
}

std::string LerCabecalhoXml(const std::string& Texto) {
  const std::size_t i = Texto.find("<?");
  if (i == std::string::npos) return "";
  const std::size_t f = Texto.find("?>", i + 2);
  if (f == std::string::npos) return "";
  return Texto.substr(i, f + 2 - i);
}

std::string ExcluirCabecalhoXml(const std::string& Texto) {
  const std::size_t i = Texto.find("<?");
  if (i == std::string::npos) return Texto;
  const std::size_t f = Texto.find("?>", i + 2);
  if (f == std::string::npos) return Texto;
  return Texto.substr(0, i) + Texto.substr(f + 2);
}

std::string IncluirCabecalhoXml(const std::string& Texto, const std::string& Cabecalho) {
  const bool valido = Cabecalho.size() >= 2 && Cabecalho.compare(0, 2, "<?") == 0 &&
                      Cabecalho.compare(Cabecalho.size() - 2, 2, "?>") == 0;
  if (!valido || !LerCabecalhoXml(Texto).empty()) return Texto;
  return Cabecalho + Texto;
}

namespace {

// The length of the well-formed UTF-8 sequence at texto[i] of a character XML
// allows, 0 when there is none there.
std::size_t CaractereXmlValido(std::string_view texto, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(texto[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
  std::size_t n;
  char32_t cp;
  if (c >= 0xC2 && c <= 0xDF) { n = 2; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { n = 3; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { n = 4; cp = c & 0x07; }
  else return 0;
  if (i + n > texto.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  const bool curta = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (curta || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF) return 0;
  return n;
}

}  // namespace

void AcrescentarTextoXml(std::string& out, std::string_view texto) {
  // Printable ASCII but the markup goes out as it is, a run at a time (a
  // certificate, a QR code text).
  auto comum = [](char c) { return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"'; };
  for (std::size_t i = 0; i < texto.size();) {
    if (comum(texto[i])) {
      std::size_t f = i + 1;
      while (f < texto.size() && comum(texto[f])) ++f;
      out.append(texto.data() + i, f - i);
      i = f;
      continue;
    }
    const char c = texto[i];
    switch (c) {
      case '&': out += "&amp;"; ++i; continue;
      case '<': out += "&lt;"; ++i; continue;
      case '>': out += "&gt;"; ++i; continue;
      case '"': out += "&quot;"; ++i; continue;
      default: break;
    }
    // A byte XML cannot carry (a control character, broken UTF-8) becomes a
    // blank: the document stays XML.
    const std::size_t n = CaractereXmlValido(texto, i);
    if (n == 0) {
      out.push_back(' ');
      ++i;
    } else {
      out.append(texto.substr(i, n));
      i += n;
    }
  }
}

std::string EscaparTextoXml(std::string_view Texto) {
  std::string r;
  r.reserve(Texto.size());
  AcrescentarTextoXml(r, Texto);
  return r;
}

std::string SecaoCDATA(std::string_view Texto) {
  std::string r = "<![CDATA[";
  for (std::size_t i = 0; i < Texto.size();) {
    if (Texto.compare(i, 3, "]]>") == 0) {
      r += "]]]]><![CDATA[>";
      i += 3;
      continue;
    }
    const std::size_t n = CaractereXmlValido(Texto, i);
    if (n == 0) {
      r += ' ';
      ++i;
    } else {
      r.append(Texto.substr(i, n));
      i += n;
    }
  }
  r += "]]>";
  return r;
}
