#include "VURuLeitor.h"

#include <string.h>

#include <algorithm>
#include <charconv>

#include <fstream>
#include <iterator>
#include <sstream>

#include "VURuCampoXmlAux.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace campoxml;
using enum TVURuTipoCampo;

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Position from 1 of the first occurrence, 0 when absent (the platform's Pos).
// memmem skips through markup faster than a search that stops at every "<".
inline std::size_t Pos1(std::string_view sub, std::string_view s) {
  if (sub.empty() || sub.size() > s.size()) return 0;
  const void* p = memmem(s.data(), s.size(), sub.data(), sub.size());
  return p ? std::size_t(static_cast<const char*>(p) - s.data()) + 1 : 0;
}

inline std::string_view Inicio(std::string_view s, std::size_t n) { return s.substr(0, n < s.size() ? n : s.size()); }

inline std::string_view Desde(std::string_view s, std::size_t offset) {
  return offset >= s.size() ? std::string_view() : s.substr(offset);
}

// The platform's copy-and-convert of a part of a date: characters from p
// (from 1), n of them; a part that is not a number raises EConvertError.
std::string Parte(std::string_view s, std::size_t p, std::size_t n) {
  return p - 1 < s.size() ? std::string(s.substr(p - 1, n)) : std::string();
}
int ParteInteira(std::string_view s, std::size_t p, std::size_t n) { return StrToInt(Parte(s, p, n)); }
int ParteInteiraPadrao(std::string_view s, std::size_t p, std::size_t n, int padrao) {
  return StrToIntDef(Parte(s, p, n), padrao);
}
TDateTime Data(int a, int m, int d) { return EncodeDate(a, m, d); }
TDateTime Hora(int h, int n, int s) { return EncodeTime(h, n, s, 0); }
// A date and a time of day as one value: before 30 December 1899 the day is
// negative and the time is taken away from it, as the platform encodes it (added,
// 0024-01-15 12:30 would read back as 16 January, 11:30).
TDateTime DataMaisHora(TDateTime d, TDateTime t) { return d >= 0 ? d + t : d - t; }

// The text routines have no UTF-16 reader (iconv would drop a lone surrogate
// with the byte after it); a lone surrogate here becomes U+FFFD.
void AcrescentarUtf16(std::string& out, std::string_view bytes, bool bigEndian) {
  auto unidade = [&](std::size_t i) -> char16_t {
    unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
  };
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t u = unidade(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      char32_t v = unidade(i + 2);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        AcrescentarUTF8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        i += 2;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    AcrescentarUTF8(out, u);
  }
}

}  // namespace

void TLeitor::Alterou(int nivel) { FVersao[std::size_t(nivel)] = ++FContador; }

void TLeitor::SetArquivo(std::string texto) {
  FArquivo = std::move(texto);
  Alterou(0);
  FOrigem[0] = FVersao[0];
}

const TIndiceEtiquetas* TLeitor::IndiceDoNivel(int nivel, std::size_t& base, std::string_view& texto) {
  const std::uint64_t versao = FVersao[0];
  if (versao == 0 || FOrigem[std::size_t(nivel)] != versao) return nullptr;
  if (FIndiceArquivoVersao != versao) {
    FIndiceArquivo.Indexar(FArquivo);
    FIndiceArquivoVersao = versao;
  }
  base = FInicio[std::size_t(nivel)];
  texto = FArquivo;
  return FIndiceArquivo.Valido() ? &FIndiceArquivo : nullptr;
}

const TIndiceEtiquetas* TLeitor::IndiceDoGrupo(std::size_t& base, std::string_view& texto) {
  if (FNivelDoGrupo > 0) return IndiceDoNivel(FNivelDoGrupo, base, texto);
  // A group set to the whole text (to read something from anywhere in it) is
  // answered by the text's own index.
  if (FGrupoIgualVersao != FVersaoGrupo || FGrupoIgualArquivo != FVersao[0]) {
    FGrupoIgualVersao = FVersaoGrupo;
    FGrupoIgualArquivo = FVersao[0];
    FGrupoIgual = FVersao[0] != 0 && !FGrupo.empty() && FGrupo == FArquivo;
  }
  if (FGrupoIgual) return IndiceDoNivel(0, base, texto);
  if (FIndiceGrupoVersao != FVersaoGrupo) {
    FIndiceGrupo.Indexar(FGrupo);
    FIndiceGrupoVersao = FVersaoGrupo;
  }
  base = 0;
  texto = FGrupo;
  return FIndiceGrupo.Valido() ? &FIndiceGrupo : nullptr;
}

void TLeitor::GrupoAlterado() {
  FGrupoMaiusculoOk = false;
  FVersaoGrupo = ++FContador;
}

void TLeitor::SetGrupo(std::string texto) {
  FGrupo = std::move(texto);
  FNivelDoGrupo = 0;
  GrupoAlterado();
}

const std::string& TLeitor::Nivel(int nivel) const {
  if (nivel < 0 || nivel > 10)
    throw Exception("Índice da lista fora dos limites (" + std::to_string(nivel) + ")");
  return nivel == 0 ? FArquivo : FNivel[std::size_t(nivel)];
}

std::string_view TLeitor::TextoNivel(int nivel) const { return Nivel(nivel); }

bool TLeitor::CarregarArquivo(std::istream& Stream) {
  SetArquivo(std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>()));
  return true;
}

bool TLeitor::CarregarArquivo(const std::string& CaminhoArquivo) {
  std::ifstream f(CaminhoArquivo, std::ios::binary);
  if (!f) throw EFOpenError("Não foi possível abrir o arquivo \"" + CaminhoArquivo + "\".");
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw EFOpenError("Não foi possível ler o arquivo \"" + CaminhoArquivo + "\".");
  std::string texto;
  std::string_view b(bytes);
  if (b.starts_with("\xEF\xBB\xBF")) {
    texto.assign(b.substr(3));
  } else if (b.starts_with("\xFF\xFE")) {
    AcrescentarUtf16(texto, b.substr(2), false);
  } else if (b.starts_with("\xFE\xFF")) {
    AcrescentarUtf16(texto, b.substr(2), true);
  } else if (TextoUTF8Valido(b)) {
    texto.swap(bytes);
  } else {
    // A file without a mark that is not UTF-8: the station's ANSI code page.
    texto = BytesAnsiParaTexto(bytes);
  }
  // The lines, whatever their ends, joined with CR LF.
  std::string r;
  r.reserve(texto.size() + texto.size() / 32);
  std::string_view t(texto);
  std::size_t i = 0;
  bool primeira = true;
  while (i < t.size()) {
    std::size_t j = t.find_first_of("\r\n", i);
    if (!primeira) r += "\r\n";
    primeira = false;
    if (j == npos) {
      r.append(t.substr(i));
      break;
    }
    r.append(t.substr(i, j - i));
    i = j + ((t[j] == '\r' && j + 1 < t.size() && t[j + 1] == '\n') ? 2 : 1);
  }
  SetArquivo(std::move(r));
  return true;
}

namespace {

// A name the tables answer for: one that holds none of the characters that end
// a name in a tag.
// (A loop: find_first_of calls memchr once per character of the name.)
inline bool NomeSimples(std::string_view nome) {
  for (char c : nome)
    if (c == '<' || c == '>' || c == ' ' || c == ':') return false;
  return !nome.empty();
}

// An amount as the platform reads it (TextoParaFloatPadrao, 0 when it is no
// number). A sign, digits and at most one "." or "," are read here, straight
// from the text, to the same value; anything else goes the platform's way.
double LerDecimal(std::string_view c) {
  char buf[64];
  if (!c.empty() && c.size() < sizeof buf) {
    std::size_t n = 0, i = 0;
    if (c[0] == '-' || c[0] == '+') {
      if (c[0] == '-') buf[n++] = '-';
      i = 1;
    }
    bool separador = false, digito = false, simples = true;
    for (; i < c.size() && simples; ++i) {
      const char ch = c[i];
      if (ch >= '0' && ch <= '9') {
        buf[n++] = ch;
        digito = true;
      } else if ((ch == '.' || ch == ',') && !separador) {
        buf[n++] = '.';
        separador = true;
      } else {
        simples = false;
      }
    }
    double v = 0;
    if (simples && digito) {
      const auto [p, ec] = std::from_chars(buf, buf + n, v);
      if (ec == std::errc() && p == buf + n) return v;
    }
  }
  return TextoParaFloatPadrao(std::string(c), 0);
}

inline bool SemSinais(std::string_view nome) {
  for (char c : nome)
    if (c == '<' || c == '>') return false;
  return true;
}

// The first padrao wholly inside [desde, ate) of texto, npos when none. dica is
// where the first occurrence could be at the earliest (letter case aside), npos
// when there is none at all.
inline std::size_t Achar(std::string_view texto, std::size_t desde, std::size_t ate, std::string_view padrao,
                         std::size_t dica) {
  if (dica == npos) return npos;
  const std::size_t de = desde > dica ? desde : dica;
  if (ate > texto.size()) ate = texto.size();
  if (padrao.empty() || de >= ate || ate - de < padrao.size()) return npos;
  // Mostly the tag stands where the index says it can first be.
  if (memcmp(texto.data() + de, padrao.data(), padrao.size()) == 0) return de;
  const void* p = memmem(texto.data() + de, ate - de, padrao.data(), padrao.size());
  return p ? std::size_t(static_cast<const char*>(p) - texto.data()) : npos;
}

}  // namespace

const std::string& TLeitor::rExtrai(int nivel, std::string_view TagInicio, std::string_view TagFim, int item) {
  return Extrair(nivel, 0, npos, TagInicio, TagFim, item, true);
}

const std::string& TLeitor::rExtraiTrecho(int nivel, std::size_t inicio, std::size_t tamanho,
                                          std::string_view TagInicio, std::string_view TagFim) {
  return Extrair(nivel, inicio, tamanho, TagInicio, TagFim, 1, false);
}

const std::string& TLeitor::Extrair(int nivel, std::size_t inicioTrecho, std::size_t tamanhoTrecho,
                                    std::string_view TagInicio, std::string_view TagFim, int item, bool comCursor) {
  if (nivel < 1 || nivel > 10)
    throw Exception("Índice da lista fora dos limites (" + std::to_string(nivel) + ")");
  std::string_view ini = TrimView(TagInicio);
  std::string_view fim = TrimView(TagFim);
  if (fim.empty()) fim = ini;

  const std::string_view acima = TextoNivel(nivel - 1);
  if (inicioTrecho > acima.size()) inicioTrecho = acima.size();
  const std::string_view fonte = acima.substr(inicioTrecho, tamanhoTrecho);
  FGrupo.clear();
  FNivelDoGrupo = 0;
  GrupoAlterado();

  // With plain names the index of tags tells where each tag can first be, and
  // that a group whose opening tag the source does not hold is absent.
  // (An opening tag with an attribute in it, as an item's, is searched for in
  // the text, its closing tag still through the index.)
  std::size_t base = 0;
  std::string_view indexado;
  const bool iniSimples = NomeSimples(ini), fimSimples = NomeSimples(fim);
  const TIndiceEtiquetas* indice = iniSimples || fimSimples ? IndiceDoNivel(nivel - 1, base, indexado) : nullptr;
  base += inicioTrecho;
  // Where in the source, from desde, the tag (the closing one with barra) can
  // first be.
  auto dica = [&](std::string_view chave, TIndiceEtiquetas::Seguinte seguinte, std::size_t desde,
                  bool barra = false) -> std::size_t {
    if (!indice || !(barra ? fimSimples : iniSimples)) return desde;
    const std::size_t p = indice->Primeira(indexado, chave, seguinte, base + desde, barra);
    return p == npos ? npos : p - base;
  };
  if (indice && iniSimples && dica(ini, TIndiceEtiquetas::Maior, 0) == npos &&
      dica(ini, TIndiceEtiquetas::Branco, 0) == npos && dica(ini, TIndiceEtiquetas::DoisPontos, 0) == npos)
    return FGrupo;
  auto acharFecha = [&](std::size_t desde, std::size_t ate, std::string_view padrao, TIndiceEtiquetas::Seguinte s) {
    return Achar(fonte, desde, ate, padrao, dica(fim, s, desde, true));
  };

  std::string fecha = "</";
  fecha.append(fim);
  fecha.push_back('>');
  std::string fechaNs = fecha;
  fechaNs.back() = ':';
  const std::size_t lc = fecha.size();
  const std::size_t n = fonte.size();

  // Earlier items are skipped past their closing tags; a cursor remembers how
  // far the last call got, so reading items 1..n in turn stays linear. (A part
  // of the text is read from its first item, and leaves the cursors alone.)
  std::size_t offset = 0;
  if (comCursor) {
    const std::uint64_t versao = FVersao[std::size_t(nivel - 1)];
    auto& cursores = FCursores[std::size_t(nivel)];
    Cursor* cur = nullptr;
    for (auto& c : cursores)
      if (c.versao == versao && c.tagFim == fim) cur = &c;
    int pulados = 0;
    const int pular = item - 1 > 0 ? item - 1 : 0;
    if (cur && cur->itensPulados <= pular) {
      offset = cur->posicao;
      pulados = cur->itensPulados;
    }
    for (; pulados < pular; ++pulados) {
      const std::size_t p = acharFecha(offset, n, fecha, TIndiceEtiquetas::Maior);
      // Cut after the closing tag; without one, the platform's copy from
      // position 0 + its length drops length - 1 characters.
      offset = p == npos ? offset + lc - 1 : p + lc;
      if (offset > n) offset = n;
    }
    if (!cur) {
      if (cursores.size() >= 4) cursores.erase(cursores.begin());
      cursores.push_back(Cursor{});
      cur = &cursores.back();
    }
    cur->versao = versao;
    cur->tagFim.assign(fim);
    cur->itensPulados = pulados;
    cur->posicao = offset;
  }

  // The item runs to its closing tag (with or without a namespace prefix); its
  // opening tag is searched for before it.
  std::size_t a = acharFecha(offset, n, fecha, TIndiceEtiquetas::Maior);
  if (a == npos) a = acharFecha(offset, n, fechaNs, TIndiceEtiquetas::DoisPontos);
  const std::size_t comprimento = (a == npos ? 0 : a - offset + 1) + fim.size() + 3;
  const std::size_t limite = offset + std::min(comprimento, n - offset);

  std::string abre = "<";
  abre.append(ini);
  const std::size_t fimNome = abre.size();
  abre.push_back('>');
  std::size_t o = Achar(fonte, offset, limite, abre, dica(ini, TIndiceEtiquetas::Maior, offset));
  if (o == npos) {
    abre[fimNome] = ' ';
    o = Achar(fonte, offset, limite, abre, dica(ini, TIndiceEtiquetas::Branco, offset));
  }
  if (o == npos) {
    abre[fimNome] = ':';
    o = Achar(fonte, offset, limite, abre, dica(ini, TIndiceEtiquetas::DoisPontos, offset));
  }
  if (o == npos) return FGrupo;

  std::size_t b = acharFecha(o, limite, fecha, TIndiceEtiquetas::Maior);
  if (b == npos) b = acharFecha(o, limite, fechaNs, TIndiceEtiquetas::DoisPontos);
  const std::size_t tamanho = (b == npos ? 0 : b - o + 1) + fim.size() + 2;
  std::string_view grupo = TrimRightView(fonte.substr(o, std::min(tamanho, limite - o)));

  std::string& destino = FNivel[std::size_t(nivel)];
  destino.assign(grupo);
  FNivelDoGrupo = nivel;
  Alterou(nivel);
  const bool noTexto = FOrigem[std::size_t(nivel - 1)] == FVersao[0] && FVersao[0] != 0;
  FOrigem[std::size_t(nivel)] = noTexto ? FVersao[0] : 0;
  FInicio[std::size_t(nivel)] = FInicio[std::size_t(nivel - 1)] + inicioTrecho + o;
  return destino;
}

const std::string& TLeitor::GrupoMaiusculo() {
  if (!FGrupoMaiusculoOk) {
    UpperCaseInto(FGrupoMaiusculo, Grupo());
    FGrupoMaiusculoOk = true;
  }
  return FGrupoMaiusculo;
}

TValorCampo TLeitor::rCampo(TVURuTipoCampo Tipo, std::string_view TAG, std::string_view TAGparada) {
  const std::string_view g(Grupo());
  const std::string_view nome = TrimView(TAG);
  std::string_view parada = TrimView(TAGparada);

  // Names are told apart with letter case aside. The index of tags answers
  // for a name without "<" or ">"; otherwise, or where the tag it points at
  // is not the one asked for, the group in upper case is searched.
  std::size_t base = 0;
  std::string_view indexado;
  const TIndiceEtiquetas* indice = SemSinais(nome) ? IndiceDoGrupo(base, indexado) : nullptr;
  // Position from 1 of the tag found by the index at p ("<" + "/" when barra
  // + chave + ">"), 0 when it stands outside the group, npos when it is not
  // that tag.
  auto conferir = [&](std::size_t p, std::string_view chave, bool barra) -> std::size_t {
    const std::size_t tam = chave.size() + (barra ? 1 : 0);
    if (p == npos || p < base || p + tam + 2 > base + g.size()) return 0;
    const std::size_t r = p - base;
    if (g[r] == '<' && g[r + tam + 1] == '>' && (!barra || g[r + 1] == '/') &&
        TIndiceEtiquetas::MesmoNome(g.substr(r + 1 + (barra ? 1 : 0), chave.size()), chave))
      return r + 1;
    return npos;
  };
  auto buscar = [&](std::string_view chave, bool barra) -> std::size_t {
    FBusca.assign(barra ? "</" : "<");
    const std::size_t n = FBusca.size();
    FBusca.append(chave);
    for (std::size_t i = n; i < FBusca.size(); ++i) FBusca[i] = UpCase(FBusca[i]);
    FBusca.push_back('>');
    return Pos1(FBusca, GrupoMaiusculo());
  };
  std::size_t f = npos, fim = npos;
  if (indice) {
    std::size_t abre, fecha;
    indice->PrimeirasAbreFecha(indexado, nome, base, abre, fecha);
    f = conferir(abre, nome, false);
    fim = conferir(fecha, nome, true);
  }
  if (f == npos) f = buscar(nome, false);
  if (fim == npos) fim = buscar(nome, true);

  std::size_t a;
  if (!parada.empty()) {
    std::size_t pa = npos;
    if (SemSinais(parada)) {
      if (!indice) indice = IndiceDoGrupo(base, indexado);
      if (indice) pa = conferir(indice->Primeira(indexado, parada, TIndiceEtiquetas::Maior, base), parada, false);
    }
    a = pa == npos ? buscar(parada, false) : pa;
    if (a == 0) a = f;
  } else {
    a = fim;
  }
  const std::size_t e = fim;
  // The name as the messages show it.
  auto T = [&] {
    std::string t;
    UpperCaseInto(t, nome);
    return t;
  };

  std::string_view conteudo;
  if (a >= f) {
    std::size_t inicio;  // from 1
    if (f > 0) {
      inicio = f + nome.size() + 2;
    } else {
      // The opening tag carries attributes: the content starts after the
      // last ">" before the limit.
      std::size_t ultimo = a == 0 ? npos : g.substr(0, a).rfind('>');
      inicio = (ultimo == npos ? 0 : ultimo + 1) + 1;
    }
    if (e > inicio) conteudo = TrimView(g.substr(inicio - 1, e - inicio));
  }
  if (FCamposSemQuebras && !conteudo.empty() && memchr(conteudo.data(), '\r', conteudo.size())) {
    FSemQuebras.clear();
    for (std::size_t i = 0; i < conteudo.size();) {
      const std::size_t j = conteudo.find("\r\n", i);
      FSemQuebras.append(conteudo.substr(i, j == npos ? npos : j - i));
      if (j == npos) break;
      i = j + 2;
    }
    conteudo = FSemQuebras;
  }

  switch (Tipo) {
    case tcStr: return TValorCampo(RestaurarTextoXml(conteudo));
    case tcEsp: return TValorCampo(conteudo);
    case tcInt: {
      if (conteudo.empty()) return TValorCampo(0);
      // A sign and digits, within 64 bits: anything else is refused, never read
      // as another number (dropping what is no digit turned "-5" into 5).
      std::int64_t v = 0;
      const char* fim = conteudo.data() + conteudo.size();
      const auto [p, ec] = std::from_chars(conteudo.data(), fim, v);
      if (ec != std::errc() || p != fim)
        throw Exception("Tag <" + T() + "> com conteúdo inválido. " + std::string(conteudo));
      return TValorCampo(v);
    }
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe8:
    case tcDe10: {
      return TValorCampo(LerDecimal(conteudo));
    }
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
      throw Exception("Tag <" + T() + "> com conteúdo inválido. " + std::string(conteudo));
    default: break;
  }

  // Dates and times; an empty content is the zero date.
  if (conteudo.empty()) return TValorCampo(0.0);
  const std::string_view c = conteudo;
  switch (Tipo) {
    case tcDat:
      return TValorCampo::DataHora(Data(ParteInteira(c, 1, 4), ParteInteira(c, 6, 2), ParteInteira(c, 9, 2)));
    case tcDatCFe:
      return TValorCampo::DataHora(Data(ParteInteira(c, 1, 4), ParteInteira(c, 5, 2), ParteInteira(c, 7, 2)));
    case tcDatVcto:
      return TValorCampo::DataHora(Data(ParteInteira(c, 7, 4), ParteInteira(c, 4, 2), ParteInteira(c, 1, 2)));
    case tcHor:
      return TValorCampo::DataHora(Hora(ParteInteira(c, 1, 2), ParteInteira(c, 4, 2), ParteInteira(c, 7, 2)));
    case tcHorCFe:
      return TValorCampo::DataHora(Hora(ParteInteira(c, 1, 2), ParteInteira(c, 3, 2), ParteInteira(c, 5, 2)));
    case tcDatHor: {
      // DD/MM/YYYY[T ]hh:nn:ss, DD/MM/YYYYhh:nn:ss or YYYY-MM-DDThh:nn:ss; a
      // time-zone offset after the seconds is ignored.
      TDateTime d;
      int h, n, s;
      if (c.find('/') != npos) {
        d = Data(ParteInteira(c, 7, 4), ParteInteira(c, 4, 2), ParteInteira(c, 1, 2));
        const bool sep = c.size() >= 11 && (c[10] == 'T' || c[10] == ' ');
        const std::size_t ph = sep ? 12 : 11;
        h = ParteInteira(c, ph, 2);
        n = ParteInteira(c, ph + 3, 2);
        s = ParteInteiraPadrao(c, ph + 6, 2, 0);
      } else {
        d = Data(ParteInteira(c, 1, 4), ParteInteira(c, 6, 2), ParteInteira(c, 9, 2));
        h = ParteInteira(c, 12, 2);
        n = ParteInteira(c, 15, 2);
        s = ParteInteiraPadrao(c, 18, 2, 0);
      }
      return TValorCampo(DataMaisHora(d, Hora(h, n, s)));
    }
    case tcDatHorCFe: {
      TDateTime d = Data(ParteInteira(c, 1, 4), ParteInteira(c, 5, 2), ParteInteira(c, 7, 2));
      return TValorCampo(DataMaisHora(d, Hora(ParteInteira(c, 9, 2), ParteInteira(c, 11, 2), ParteInteira(c, 13, 2))));
    }
    default: return TValorCampo(std::string(conteudo));
  }
}

std::string TLeitor::rCampoCNPJCPF(std::string_view TAGparada) {
  std::string r = rCampo(tcStr, "CNPJ", TAGparada).AsString();
  if (TrimView(r).empty()) r = rCampo(tcStr, "CPF", TAGparada).AsString();
  return r;
}

TValorCampo TLeitor::rAtributo(std::string_view Atributo, std::string_view Tag) {
  std::string_view atr = TrimView(Atributo);
  if (atr.empty()) return TValorCampo(std::string());
  std::string_view tag = TrimView(Tag);
  const std::string_view g(Grupo());

  std::string comIgual(atr);
  if (!atr.ends_with('=')) comIgual.push_back('=');
  std::string comBranco(atr);
  comBranco.push_back(' ');
  auto busca = [&](std::size_t desde) -> std::size_t {
    std::size_t p = g.find(comIgual, desde);
    if (p == npos && !atr.ends_with('=')) p = g.find(comBranco, desde);
    return p;
  };

  std::size_t p = busca(0);
  if (!tag.empty()) {
    std::size_t t = g.find(tag);
    // The attribute of that element: searched again from the element when
    // what was found comes before it.
    if (t != npos && (p == npos || p < t)) p = busca(t);
  }
  if (p == npos) return TValorCampo(std::string());

  std::string_view resto = TrimView(g.substr(p + atr.size()));
  std::size_t dupla = resto.find('"'), simples = resto.find('\'');
  char aspa = (simples != npos && (dupla == npos || simples < dupla)) ? '\'' : '"';
  std::size_t q1 = resto.find(aspa);
  std::size_t q2 = q1 == npos ? npos : resto.find(aspa, q1 + 1);
  if (q2 == npos) return TValorCampo(std::string());
  return TValorCampo(RestaurarTextoXml(TrimView(resto.substr(q1 + 1, q2 - q1 - 1))));
}

std::size_t TLeitor::AcharNoArquivo(std::string_view padrao, std::size_t desde, std::size_t ate) {
  const std::string_view t(FArquivo);
  if (ate > t.size()) ate = t.size();
  if (padrao.empty() || desde >= ate || ate - desde < padrao.size()) return npos;
  const bool barra = padrao.size() > 1 && padrao[1] == '/';
  const std::size_t i = barra ? 2 : 1;
  const std::size_t j = padrao.find_first_of(" >:", i);
  std::size_t base = 0;
  std::string_view indexado;
  const TIndiceEtiquetas* indice = nullptr;
  if (padrao[0] == '<' && j != npos && NomeSimples(padrao.substr(i, j - i))) indice = IndiceDoNivel(0, base, indexado);
  if (!indice) return Achar(t, desde, ate, padrao, desde);
  const std::string_view nome = padrao.substr(i, j - i);
  const auto seguinte = padrao[j] == '>' ? TIndiceEtiquetas::Maior
                        : padrao[j] == ' ' ? TIndiceEtiquetas::Branco
                                           : TIndiceEtiquetas::DoisPontos;
  // Every place the text holds padrao is one the index gives for its name
  // (letter case aside): the first of them that holds it as written.
  for (std::size_t p = indice->Primeira(indexado, nome, seguinte, desde, barra); p != npos && p + padrao.size() <= ate;
       p = indice->Primeira(indexado, nome, seguinte, p + 1, barra))
    if (memcmp(t.data() + p, padrao.data(), padrao.size()) == 0) return p;
  return npos;
}

int TLeitor::PosLast(std::string_view SubStr, std::string_view S) {
  if (SubStr.empty()) return 0;
  std::size_t p = S.rfind(SubStr);
  return p == npos ? 0 : int(p + 1);
}
