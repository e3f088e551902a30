#include "VURuValorCampo.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "VURuCampoXmlAux.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuXmlTexto.h"

namespace campoxml {

bool LerReal(std::string_view s, double& v) {
  s = TrimView(s);
  if (s.empty() || s.size() > 300) return false;
  char buf[320];
  std::size_t n = 0;
  // The last separator is the decimal one; every earlier one is grouping.
  std::size_t ultimo = s.find_last_of(".,");
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '.' || c == ',') {
      if (i == ultimo) buf[n++] = '.';
      continue;
    }
    buf[n++] = c;
  }
  const char* p = buf;
  const char* fim = buf + n;
  if (p < fim && *p == '+') ++p;
  const char* q = (p < fim && *p == '-') ? p + 1 : p;
  if (q >= fim || !((*q >= '0' && *q <= '9') || *q == '.')) return false;
  auto r = std::from_chars(p, fim, v, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == fim && std::isfinite(v);
}

void AcrescentarRealGeral(std::string& out, double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  out.append(buf, r.ptr);
}

namespace {
// An integer r written with n decimals: r / 10^n.
void AcrescentarInteiroComCasas(std::string& out, bool negativo, std::uint64_t r, int n, char sep) {
  char dig[24];
  auto fim = std::to_chars(dig, dig + sizeof dig, r).ptr;
  int nd = int(fim - dig);
  if (negativo && r != 0) out.push_back('-');
  if (nd <= n) {
    out.push_back('0');
    if (n == 0) return;
    out.push_back(sep);
    out.append(std::size_t(n - nd), '0');
    out.append(dig, fim);
    return;
  }
  out.append(dig, std::size_t(nd - n));
  if (n == 0) return;
  out.push_back(sep);
  out.append(dig + (nd - n), fim);
}

const double kPot10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                         1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// Whether the library's number text of the mask "0.00..." can be written
// without it: its separators, mapped or dropped afterwards, must not be a
// digit or the minus sign, or the mapping would touch those too.
bool SeparadoresSimples() {
  auto simples = [](char c) { return c != '-' && (c < '0' || c > '9'); };
  return simples(FormatSettings.DecimalSeparator) && simples(FormatSettings.ThousandSeparator);
}

// The mask's rounding done on the digits themselves: the value's shortest
// round-trip digits, rounded half away from zero at the n-th decimal, written
// whole (no exponent, however large), "-" only when something non-zero is left.
void AcrescentarDecimaisDosDigitos(std::string& out, double v, int n, char sep) {
  char buf[40];
  const auto fimTexto = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific).ptr;
  // "d.ddde+xx": the digits, and the value = digits x 10^expo.
  char dig[24];
  int nd = 0;
  const char* p = buf;
  for (; p < fimTexto && *p != 'e'; ++p)
    if (*p != '.') dig[nd++] = *p;
  int ex = 0;
  {
    const char* q = p + 1;
    const bool negExp = q < fimTexto && *q == '-';
    if (q < fimTexto && (*q == '-' || *q == '+')) ++q;
    std::from_chars(q, fimTexto, ex);
    if (negExp) ex = -ex;
  }
  int expo = ex - (nd - 1);
  while (nd > 0 && dig[nd - 1] == '0') {
    --nd;
    ++expo;
  }
  if (nd > 0 && expo < -n) {
    const int cortar = -n - expo;  // digits that fall below the n-th decimal
    const int manter = nd - cortar;
    const bool sobe = (manter >= 0 ? dig[manter] : '0') >= '5';
    if (manter <= 0) {
      nd = sobe ? 1 : 0;
      dig[0] = '1';
    } else {
      nd = manter;
      if (sobe) {
        int k = nd - 1;
        while (k >= 0 && dig[k] == '9') dig[k--] = '0';
        if (k >= 0) {
          ++dig[k];
        } else {
          for (int i = nd; i > 0; --i) dig[i] = dig[i - 1];
          dig[0] = '1';
          ++nd;
        }
      }
    }
    expo = -n;
    while (nd > 0 && dig[nd - 1] == '0') {
      --nd;
      ++expo;
    }
  }
  if (nd == 0) {  // zero, or rounded to it: never signed
    out.push_back('0');
    if (n > 0) {
      out.push_back(sep);
      out.append(std::size_t(n), '0');
    }
    return;
  }
  if (v < 0) out.push_back('-');
  int casasEscritas = 0;  // decimals the digits themselves give
  if (expo >= 0) {
    out.append(dig, std::size_t(nd));
    out.append(std::size_t(expo), '0');
  } else {
    const int inteiros = nd + expo;
    if (inteiros > 0) out.append(dig, std::size_t(inteiros));
    else out.push_back('0');
    casasEscritas = -expo;
  }
  if (n == 0) return;
  out.push_back(sep);
  if (casasEscritas > 0) {
    const int inteiros = nd - casasEscritas;
    if (inteiros < 0) out.append(std::size_t(-inteiros), '0');
    const int desde = inteiros > 0 ? inteiros : 0;
    out.append(dig + desde, std::size_t(nd - desde));
  }
  out.append(std::size_t(n - casasEscritas), '0');
}
}  // namespace

void AcrescentarDecimais(std::string& out, double v, int n, char sep) {
  if (!std::isfinite(v)) v = 0;
  if (n < 0) n = 0;
  // Most amounts already sit on their last decimal: v x 10^n is within a hair
  // of an integer that has at most ten digits, so its fifteen significant
  // digits leave no doubt about the rounding and the integer is the answer.
  if (n <= 18) {
    double x = std::fabs(v) * kPot10[n];
    if (x < 1e10) {
      double r = std::nearbyint(x);
      if (std::fabs(x - r) < 1e-3) {
        AcrescentarInteiroComCasas(out, v < 0, std::uint64_t(r), n, sep);
        return;
      }
    }
  }
  // Anything else as the library's number text of the mask "0.00..." writes
  // it (rounded half away from zero on the value's shortest decimal form):
  // the same rounding on the digits, or that text itself under separators it
  // would have to map over digits or the sign.
  if (SeparadoresSimples()) AcrescentarDecimaisDosDigitos(out, v, n, sep);
  else out += FloatParaTextoSeparador(v, sep, MascaraFloat(n, false));
}

void AcrescentarDecimaisMoeda(std::string& out, std::int64_t raw, int n, char sep) {
  if (n < 0) n = 0;
  bool neg = raw < 0;
  std::uint64_t mag = neg ? std::uint64_t(0) - std::uint64_t(raw) : std::uint64_t(raw);
  std::uint64_t inteiro = mag / 10000, frac = mag % 10000;
  int casas = 4;
  if (n < 4) {
    std::uint64_t div = 1;
    for (int i = n; i < 4; ++i) div *= 10;
    frac = (frac + div / 2) / div;  // half away from zero on the magnitude
    casas = n;
    std::uint64_t lim = 1;
    for (int i = 0; i < n; ++i) lim *= 10;
    if (frac >= lim) {
      frac -= lim;
      ++inteiro;
    }
  }
  if (neg && (inteiro != 0 || frac != 0)) out.push_back('-');
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, inteiro);
  out.append(buf, r.ptr);
  if (n == 0) return;
  out.push_back(sep);
  char fb[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
  for (int i = casas - 1; i >= 0; --i) {
    fb[i] = char('0' + frac % 10);
    frac /= 10;
  }
  out.append(fb, std::size_t(casas));
  if (n > casas) out.append(std::size_t(n - casas), '0');
}

PartesDataHora DecodificarDataHora(TDateTime v) {
  PartesDataHora p;
  if (!std::isfinite(v) || std::fabs(v) > 3.0e6) v = 0;
  int ms;
  DecodeDateTime(v, p.ano, p.mes, p.dia, p.hora, p.minuto, p.segundo, ms);
  p.dias = static_cast<std::int64_t>(DateOf(v));
  return p;
}

bool TextoLimpoXmlIgual(std::string_view texto, bool retirarEspacos) {
  // Bytes that need the full cleaning: controls, non-ASCII and the markup.
  static constexpr auto kCuidado = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[std::size_t(c)] = true;
    for (int c = 0x7F; c < 0x100; ++c) t[std::size_t(c)] = true;
    for (unsigned char c : {'&', '<', '>', '"', '\''}) t[c] = true;
    return t;
  }();
  if (texto.empty() || texto.front() == ' ' || texto.back() == ' ') return false;
  char anterior = 0;
  for (const char c : texto) {
    if (kCuidado[static_cast<unsigned char>(c)] || (c == ' ' && anterior == ' ' && retirarEspacos)) return false;
    anterior = c;
  }
  return true;
}

void AcrescentarTextoLimpoXml(std::string& out, bool retirarEspacos, std::string_view texto,
                              bool retirarAcentos, bool trocarQuebras, std::string_view quebra) {
  // Most field values are plain ASCII with nothing to encode, fold or
  // collapse: those go out as they are.
  if (TextoLimpoXmlIgual(texto, retirarEspacos)) {
    out.append(texto);
    return;
  }
  // A control character would make the document unreadable: a blank instead,
  // before blanks are collapsed and trimmed, so that cleaning what was written
  // changes nothing (writing it twice gives the same bytes and digest).
  std::string bruto(texto);
  for (char& c : bruto) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 && u != 9 && u != 10 && u != 13) c = ' ';
  }
  out += LimparTextoParaXML(retirarEspacos, bruto, retirarAcentos, trocarQuebras, std::string(quebra));
}

std::string RestaurarTextoXml(std::string_view texto) {
  // Without entities or CDATA there is nothing to restore but the trimming.
  if (texto.find('&') == std::string_view::npos && texto.find("<![CDATA[") == std::string_view::npos)
    return std::string(TrimView(texto));
  return ::RestaurarTextoXml(std::string(texto));
}

}  // namespace campoxml

// ---------------------------------------------------------------------------

void TValorCampoRef::AcrescentarTexto(std::string& out) const {
  switch (FTipo) {
    case TTipoValorCampo::Vazio: break;
    case TTipoValorCampo::Texto: out.append(FTexto); break;
    case TTipoValorCampo::Inteiro: {
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, FInteiro);
      out.append(buf, r.ptr);
      break;
    }
    case TTipoValorCampo::Real: campoxml::AcrescentarRealGeral(out, FReal); break;
    case TTipoValorCampo::Moeda: {
      // An amount as text: its decimals without trailing zeros.
      campoxml::AcrescentarDecimaisMoeda(out, FInteiro, 4, '.');
      while (out.back() == '0') out.pop_back();
      if (out.back() == '.') out.pop_back();
      break;
    }
    case TTipoValorCampo::Logico: out.append(FInteiro ? "True" : "False"); break;
    case TTipoValorCampo::DataHora: {
      // The station's short format: DD/MM/YYYY, with the time when there is one.
      campoxml::PartesDataHora p = campoxml::DecodificarDataHora(FReal);
      char buf[40];
      int n;
      if (p.hora == 0 && p.minuto == 0 && p.segundo == 0)
        n = std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.dia, p.mes, p.ano);
      else
        n = std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", p.dia, p.mes, p.ano,
                          p.hora, p.minuto, p.segundo);
      out.append(buf, std::size_t(n));
      break;
    }
  }
}

bool TValorCampoRef::ComoInteiro(std::int64_t& v) const {
  switch (FTipo) {
    case TTipoValorCampo::Vazio: v = 0; return true;
    case TTipoValorCampo::Texto: return TryStrToInt64(FTexto, v);
    case TTipoValorCampo::Inteiro:
    case TTipoValorCampo::Logico: v = FInteiro; return true;
    case TTipoValorCampo::Moeda: {
      // Nearest integer, ties to even, as the platform converts a real.
      double d = double(FInteiro) / 10000.0;
      v = static_cast<std::int64_t>(std::nearbyint(d));
      return true;
    }
    case TTipoValorCampo::Real:
    case TTipoValorCampo::DataHora:
      if (!std::isfinite(FReal) || std::fabs(FReal) > 9.2e18) return false;
      v = static_cast<std::int64_t>(std::nearbyint(FReal));
      return true;
  }
  return false;
}

bool TValorCampoRef::ComoReal(double& v) const {
  switch (FTipo) {
    case TTipoValorCampo::Vazio: v = 0; return true;
    case TTipoValorCampo::Texto: return campoxml::LerReal(FTexto, v);
    case TTipoValorCampo::Inteiro:
    case TTipoValorCampo::Logico: v = double(FInteiro); return true;
    case TTipoValorCampo::Moeda: v = double(FInteiro) / 10000.0; return true;
    case TTipoValorCampo::Real:
    case TTipoValorCampo::DataHora: v = FReal; return std::isfinite(FReal);
  }
  return false;
}

bool TValorCampoRef::ComoLogico(bool& v) const {
  switch (FTipo) {
    case TTipoValorCampo::Texto: {
      std::string_view t = TrimView(FTexto);
      std::string u;
      UpperCaseInto(u, t);
      if (u == "TRUE") { v = true; return true; }
      if (u == "FALSE") { v = false; return true; }
      double d;
      if (campoxml::LerReal(t, d)) { v = d != 0; return true; }
      return false;
    }
    default: {
      double d;
      if (!ComoReal(d)) return false;
      v = d != 0;
      return true;
    }
  }
}

std::string TValorCampo::AsString() const {
  std::string s;
  TValorCampoRef(*this).AcrescentarTexto(s);
  return s;
}

std::int64_t TValorCampo::AsInteger() const {
  std::int64_t v = 0;
  return TValorCampoRef(*this).ComoInteiro(v) ? v : 0;
}

double TValorCampo::AsFloat() const {
  double v = 0;
  return TValorCampoRef(*this).ComoReal(v) ? v : 0;
}

bool TValorCampo::AsBoolean() const {
  bool v = false;
  return TValorCampoRef(*this).ComoLogico(v) ? v : false;
}
