// The scale protocols: for each model, when a reply is complete and what it
// weighs. Positions are 1-based, as the makers' manuals count them; a slice
// that runs past the reply is cut short, one that starts before it starts at the
// first byte.

#include "VURuBALProtocolos.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"

namespace {

using SVBal = std::string_view;
constexpr char kBalSTX = 0x02;
constexpr char kBalETX = 0x03;
constexpr char kBalSOH = 0x01;
constexpr char kBalTAB = 0x09;
constexpr char kBalLF = 0x0A;
constexpr char kBalCR = 0x0D;
constexpr SVBal kBalINS = "INS";
constexpr SVBal kBalIN = "IN";

// Count characters from position Pos (1-based).
SVBal BalCopia(SVBal S, long Pos, long Count) {
  if (Pos < 1) Pos = 1;
  if (Count <= 0 || Pos > static_cast<long>(S.size())) return {};
  return S.substr(static_cast<std::size_t>(Pos - 1), static_cast<std::size_t>(Count));
}
SVBal BalResto(SVBal S, long Pos) { return BalCopia(S, Pos, static_cast<long>(S.size())); }

// 1-based position of the first occurrence at or after Desde; 0 when none.
long BalPos(SVBal S, SVBal Sub, long Desde = 1) {
  if (Desde < 1) Desde = 1;
  if (Desde > static_cast<long>(S.size()) + 1) return 0;
  std::size_t k = S.find(Sub, static_cast<std::size_t>(Desde - 1));
  return k == SVBal::npos ? 0 : static_cast<long>(k) + 1;
}
long BalPos(SVBal S, char C, long Desde = 1) { return BalPos(S, SVBal(&C, 1), Desde); }
long BalUltima(SVBal S, char C) {
  std::size_t k = S.rfind(C);
  return k == SVBal::npos ? 0 : static_cast<long>(k) + 1;
}

// Position without regard to ASCII case.
long BalPosSemCaixa(SVBal S, SVBal Sub) { return BalPos(UpperCase(S), UpperCase(Sub)); }

// The byte at a 1-based position, or -1 outside the reply.
int BalCar(SVBal S, long Pos) {
  if (Pos < 1 || Pos > static_cast<long>(S.size())) return -1;
  return static_cast<unsigned char>(S[static_cast<std::size_t>(Pos - 1)]);
}
int BalCarMinusculo(SVBal S, long Pos) {
  int c = BalCar(S, Pos);
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

std::string BalSeparadores(SVBal S, char Separador) {
  std::string r(S);
  for (char& c : r)
    if (c == '.' || c == ',') c = Separador;
  return r;
}

// The one reader of every protocol's weight: the field without the blanks
// around it is digits and at most one of the station's decimal separator
// (every protocol puts its separators into that form first, or reads the
// station's as it stands); no sign, exponent, "nan" or second separator: a
// scale that sends one is not sending a weight. Without the separator the
// digits are a count divided by Divisor (Divisor 0: the digits as they are);
// with it, a decimal number.
bool BalNumero(SVBal Campo, int Divisor, const TFormatSettings& F, double& V) {
  TNumeroDigitos n;
  if (!LerNumeroDigitos(TrimView(Campo), SVBal(&F.DecimalSeparator, 1), n)) return false;
  const bool separador = Campo.find(F.DecimalSeparator) != SVBal::npos;
  double escala = 1;
  for (int i = 0; i < n.Casas; ++i) escala *= 10;
  V = static_cast<double>(n.Digitos) / (separador ? escala : Divisor > 0 ? Divisor : 1);
  return true;
}

bool BalDecimal(SVBal S, const TFormatSettings& F, double& V) { return BalNumero(S, 0, F, V); }

// The status letter part: the first character of the trimmed field. An empty
// field gives the model's value for no weight; any other text that is neither
// a number nor one of the model's letters is an unreadable weight.
double BalLetra(SVBal Campo, SVBal Letras, double Padrao) {
  const SVBal t = TrimView(Campo);
  if (t.empty()) return Padrao;
  const char letra = t[0];
  if (Letras.find(letra) == SVBal::npos) return kPesoErro;
  switch (letra) {
    case 'I': return kPesoInstavel;
    case 'N': return kPesoNegativo;
    case 'S': return kPesoSobrecarga;
    default: return kPesoErro;
  }
}

double BalConverte(SVBal Campo, int Divisor, SVBal Letras, double Padrao, const TFormatSettings& F) {
  double v;
  return BalNumero(Campo, Divisor, F, v) ? v : BalLetra(Campo, Letras, Padrao);
}

// Decimal number after separator replacement; Padrao when the field is empty,
// an unreadable weight when it holds anything but a number.
double BalDecimalOu(SVBal Campo, double Padrao, const TFormatSettings& F) {
  if (TrimView(Campo).empty()) return Padrao;
  double v;
  return BalDecimal(BalSeparadores(Campo, F.DecimalSeparator), F, v) ? v : kPesoErro;
}

bool BalTemCRouLF(SVBal S) { return S.find(kBalCR) != SVBal::npos || S.find(kBalLF) != SVBal::npos; }

// The byte after the first STX (1 without one).
long BalDepoisSTX(SVBal S) { return BalPos(S, kBalSTX) + 1; }

// ---- Generic (and Marte): the field at PosIni, PosFim characters long ----

bool CompletaGenerica(SVBal R, const TVURuBALContexto& C) {
  if (C.PosIni > 0 && C.PosFim > 0) return static_cast<long>(R.size()) >= C.PosIni - 1L + C.PosFim;
  return !R.empty();
}
double InterpretaGenerica(SVBal R, TVURuBALContexto& C) {
  if (R.empty() || (C.PosIni == 0 && C.PosFim == 0)) return kPesoNenhum;
  C.Campo = Trim(BalCopia(R, C.PosIni, C.PosFim));
  return ConversaoPadraoBAL(C.Campo, 1000, kBalINS, kPesoNenhum, *C.Formato);
}

// ---- 1 Filizola: STX weight ETX (or CR) ----

bool CompletaFilizola(SVBal R, const TVURuBALContexto&) {
  SVBal resto = BalResto(R, BalDepoisSTX(R));
  return resto.find(kBalETX) != SVBal::npos || resto.find(kBalCR) != SVBal::npos;
}
double InterpretaFilizola(SVBal R, TVURuBALContexto& C) {
  SVBal resto = BalResto(R, BalDepoisSTX(R));
  std::size_t fim = resto.find(kBalETX);
  if (fim == SVBal::npos) fim = resto.find(kBalCR);
  const std::string campo = Trim(resto.substr(0, fim));
  if (campo.empty()) return kPesoNenhum;
  if (campo.size() <= 10) return ConversaoPadraoBAL(campo, 1000, kBalINS, kPesoNenhum, *C.Formato);
  double v;
  return BalDecimal(BalCopia(campo, 1, 6), *C.Formato, v) ? v / 1000 : kPesoErro;
}

// ---- 2 Toledo: protocols Eth, A, B and C, told apart by the frame after the last STX ----

bool CompletaToledo(SVBal R, const TVURuBALContexto&) {
  const long p = BalUltima(R, kBalSTX);
  if (BalCopia(R, p + 1, 2) == "02" && static_cast<long>(R.size()) < p + 60) return false;  // Eth
  return BalPos(R, kBalETX, p + 1) > 0 || BalPos(R, kBalCR, p + 1) > 0;
}
double InterpretaToledo(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoNenhum;
  const long p = BalUltima(R, kBalSTX);
  std::string campo;
  if (BalCopia(R, p + 1, 2) == "02" && BalCar(R, p + 60) == kBalETX) {
    C.Protocolo = "Protocolo Eth";
    const long e = BalPos(R, kBalETX, p + 1);
    C.CortouResposta = true;
    C.Resposta = AnsiString(BalCopia(R, p, e - std::max(p, 1L)));
    campo = Trim(BalCopia(R, p + 6, 6));
  } else if (BalCar(R, p + 21) == kBalCR) {
    C.Protocolo = "Protocolo A";
    // Bit 3 of the third status byte: the scale sends hundredths of a kilogram.
    if (BalCar(R, 9) >= 0 && (BalCar(R, 9) & 0x08)) C.Decimais = 100;
    campo = Trim(BalCopia(R, p + 2, 6));
  } else if (const long e = BalPos(R, kBalETX, p + 1); e > 0) {
    C.Protocolo = "Protocolo B";
    campo = Trim(BalCopia(R, p + 1, e - p - 1));
  } else {
    const long c = BalPos(R, kBalCR, p + 1);
    campo = Trim(c > 0 ? BalCopia(R, p + 1, c - p - 1) : BalResto(R, p + 1));
    for (std::size_t k = campo.find("kg"); k != std::string::npos; k = campo.find("kg")) campo.erase(k, 2);
    if (c > 0) C.Protocolo = "Protocolo C";
  }
  return ConversaoPadraoBAL(campo, C.Decimais, kBalINS, kPesoNenhum, *C.Formato);
}

// ---- 3 Toledo 2090: the second line, STX first or second, 16 or 17 bytes ----

bool CompletaToledo2090(SVBal R, const TVURuBALContexto&) {
  std::vector<std::string> linhas;
  DividirLinhas(R, linhas);
  if (linhas.size() < 2) return false;
  const bool terminada = linhas.size() > 2 || R.back() == kBalCR || R.back() == kBalLF;
  return linhas[1].size() >= 17 || (terminada && linhas[1].size() >= 16);
}
double InterpretaToledo2090(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoErro;
  std::vector<std::string> linhas;
  DividirLinhas(R, linhas);
  if (linhas.size() < 2) return kPesoErro;
  const SVBal linha = linhas[1];
  if (BalCar(linha, 1) != kBalSTX && BalCar(linha, 2) != kBalSTX) return kPesoErro;
  if (linha.size() != 16 && linha.size() != 17) return kPesoErro;
  const std::string campo = Trim(BalCopia(linha, 5, 7));
  if (campo.empty()) return kPesoErro;
  const double peso = ConversaoPadraoBAL(campo, linha.size() == 16 ? 1000 : 100, "", kPesoErro, *C.Formato);
  if (peso == kPesoErro) return kPesoErro;
  switch (BalCarMinusculo(linha, 3)) {
    case 'r': return -peso;
    case 's': return kPesoSobrecarga;
    default: return peso;
  }
}

// ---- 4 and 29 Toledo 2180 and Ti420 (one of the five readings): "`" then six characters ----

bool CompletaLinhaCR(SVBal R, const TVURuBALContexto&) { return R.find(kBalCR) != SVBal::npos; }
double InterpretaToledo2180(SVBal R, TVURuBALContexto& C) {
  const long k = BalPos(R, '`');
  if (R.empty() || k == 0) return kPesoNenhum;
  C.Campo = std::string(BalCopia(R, k + 1, 6));
  return BalDecimalOu(C.Campo, kPesoNenhum, *C.Formato);
}

// ---- 5 Urano: "PESO L: 1,250 kg" ----

bool CompletaUrano(SVBal R, const TVURuBALContexto&) {
  long a = BalPos(R, ':');
  if (a == 0) a = BalPos(R, "N0");
  return BalPos(R, 'g', a + 1) > 0 || BalTemCRouLF(R);
}
double InterpretaUrano(SVBal R, TVURuBALContexto& C) {
  long a = BalPos(R, ':');
  if (a == 0) a = BalPos(R, "N0");
  std::string texto(R);
  const long peso = BalPos(R, "PESO");
  if (peso > 0 && BalCar(R, peso - 2) == ' ')
    texto = "I";
  else if (BalCar(R, a + 1) == '-')
    texto = "N";
  if (texto.size() > 1) texto = std::string(BalCopia(texto, a + 2, BalPos(texto, 'g') - a - 3));
  texto = Trim(texto);
  if (texto.empty()) return kPesoNenhum;
  return ConversaoPadraoBAL(texto, 1000, kBalIN, kPesoNenhum, *C.Formato);
}

// ---- 6 LucasTec (one of the four readings): net "kg L", tare "kg T", gross "kg B" ----

double LucasTecValor(SVBal Texto, SVBal Rotulo, const TFormatSettings& F) {
  const long k = BalPosSemCaixa(Texto, Rotulo);
  if (k == 0) return 0;
  const std::string antes = Trim(BalCopia(Texto, 1, k - 1));
  const std::size_t b = antes.rfind(' ');
  if (b == std::string::npos) return 0;
  return ConversaoPadraoBAL(SVBal(antes).substr(b + 1), 1000, "", 0, F);
}
double InterpretaLucasTec(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoNenhum;
  const SVBal texto = BalResto(R, BalDepoisSTX(R));
  if (BalPos(texto, "kg B ") == 0) return kPesoNenhum;
  const double liquido = LucasTecValor(texto, "kg L", *C.Formato);
  const double tara = LucasTecValor(texto, "kg T", *C.Formato);
  const double bruto = LucasTecValor(texto, "kg B", *C.Formato);
  if (liquido == kPesoErro || tara == kPesoErro || bruto == kPesoErro) return kPesoErro;
  if (tara > bruto) return kPesoNegativo;
  return liquido > 0 ? liquido : bruto;
}

// ---- 7 Magna: TAB, a blank, the weight, "kg", CR ----

double InterpretaMagna(SVBal R, TVURuBALContexto& C) {
  const long c = BalUltima(R, kBalCR);
  const long t = BalUltima(R, kBalTAB);
  const SVBal texto = BalCopia(R, t, c - 1);
  const long b = BalPos(texto, ' ');
  long k = BalPos(texto, 'k');
  if (k == 0) k = static_cast<long>(texto.size()) + 1;
  const std::string campo = Trim(BalCopia(texto, b, k - std::max(b, 1L)));
  if (campo.empty()) return kPesoNenhum;
  double v;
  if (campo.size() > 10) return BalDecimal(BalCopia(campo, 1, 6), *C.Formato, v) ? v / 1000 : BalLetra(campo, "N", 0);
  return ConversaoPadraoBAL(campo, 1000, "N", kPesoNenhum, *C.Formato);
}

// ---- 8 Digitron and 27 Digitron_UL: hundredths in the first bytes ----

bool CompletaDigitron(SVBal R, const TVURuBALContexto&) { return R.find(kBalETX) != SVBal::npos || R.size() >= 10; }
double InterpretaDigitron(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoErro;
  SVBal texto = BalCopia(R, 1, 10);
  if (!texto.empty() && texto[0] == kBalSTX) texto.remove_prefix(1);
  texto = texto.substr(0, texto.find(kBalETX));
  if (texto.empty()) return kPesoErro;
  return ConversaoPadraoBAL(texto, 100, kBalINS, kPesoErro, *C.Formato);
}

bool CompletaDigitronUL(SVBal R, const TVURuBALContexto&) { return R.size() >= 8; }
double InterpretaDigitronUL(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoErro;
  SVBal texto = BalCopia(R, 1, 8);
  for (char prefixo : {'D', 'F', '@'})
    if (!texto.empty() && texto[0] == prefixo) texto.remove_prefix(1);
  if (texto.empty()) return kPesoErro;
  return ConversaoPadraoBAL(texto, 100, kBalINS, kPesoErro, *C.Formato);
}

// ---- 9 Magellan: a status frame over 20 bytes, or STX weight ETX/CR ----

bool CompletaETXouCR(SVBal R, const TVURuBALContexto&) {
  SVBal resto = BalResto(R, BalDepoisSTX(R));
  return resto.find(kBalETX) != SVBal::npos || resto.find(kBalCR) != SVBal::npos;
}
double InterpretaMagellan(SVBal R, TVURuBALContexto& C) {
  std::string campo;
  if (R.size() > 20) {
    if (BalCar(R, 9) & 0x08) C.Decimais = 100;  // hundredths, as Toledo's protocol A says
    campo = Trim(BalCopia(R, 3, 6));
  } else {
    const long s = BalPos(R, kBalSTX);
    long e = BalPos(R, kBalETX);
    if (e == 0) e = BalPos(R, kBalCR, s + 1);
    campo = Trim(e > 0 ? BalCopia(R, s + 1, e - s - 1) : BalResto(R, s + 1));
  }
  if (campo.empty()) return kPesoNenhum;
  // Only "." stands for the separator here: a "," stays as it came.
  std::replace(campo.begin(), campo.end(), '.', C.Formato->DecimalSeparator);
  return BalConverte(campo, C.Decimais, kBalINS, kPesoNenhum, *C.Formato);
}

// ---- 10 Urano POP: "PESO L:" and 16 characters, or the six before "kg" ----

bool CompletaUranoPOP(SVBal R, const TVURuBALContexto&) {
  const long f = BalPos(R, "PESO L:");
  if (f > 0) return static_cast<long>(R.size()) >= f + 15 || BalPos(R, 'g', f) > 0;
  return BalPos(R, "kg") > 0 || BalTemCRouLF(R);
}
double InterpretaUranoPOP(SVBal R, TVURuBALContexto& C) {
  std::string campo;
  if (const long f = BalPos(R, "PESO L:"); f > 0) {
    const SVBal texto = BalCopia(R, f, 16);
    if (texto.size() > 1) {
      const long a = BalPos(texto, ':');
      campo = std::string(BalCopia(texto, a + 2, BalPos(texto, 'g') - a - 3));
    }
  } else if (const long k = BalPos(R, "kg"); k > 0) {
    campo = std::string(BalCopia(R, k - 7, 6));
  }
  campo = Trim(campo);
  if (campo.empty()) return kPesoNenhum;
  return ConversaoPadraoBAL(campo, 1000, kBalIN, kPesoNenhum, *C.Formato);
}

// ---- 11 Lider: SOH, the weight, "E" (stable) or "I" (unstable), STX ----

long LiderFim(SVBal R) {
  const std::string u = UpperCase(R);
  std::size_t k = u.rfind(std::string("E") + kBalSTX);
  if (k == std::string::npos) k = u.rfind(std::string("I") + kBalSTX);
  return k == std::string::npos ? 0 : static_cast<long>(k) + 2;  // 1-based position of the STX
}
bool CompletaLider(SVBal R, const TVURuBALContexto&) { return LiderFim(R) > 0; }
double InterpretaLider(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoNenhum;
  const long fim = LiderFim(R);
  SVBal texto = fim > 0 ? BalCopia(R, 1, fim) : R;
  if (const long soh = BalUltima(texto, kBalSOH); soh > 0) texto = BalResto(texto, soh);
  if (!texto.empty() && texto.front() == kBalSOH) texto.remove_prefix(1);
  if (!texto.empty() && texto.back() == kBalSTX) texto.remove_suffix(1);
  std::string t = BalSeparadores(texto, C.Formato->DecimalSeparator);
  std::replace(t.begin(), t.end(), ' ', '0');
  if (t.empty()) return kPesoNenhum;
  const char ultimo = UpCase(t.back());
  t.pop_back();
  if (ultimo == 'I') return kPesoInstavel;
  if (ultimo != 'E') return kPesoNenhum;
  double v;
  return BalDecimal(t, *C.Formato, v) ? v : kPesoErro;
}

// ---- 12 Rinnert and 13 Muller: "+" and seven characters, an optional ETX ----

bool CompletaRinnert(SVBal R, const TVURuBALContexto&) {
  const long mais = BalPos(R, '+');
  if (mais > 0) return static_cast<long>(R.size()) >= mais + 7 || BalPos(R, kBalETX, mais) > 0;
  return R.find(kBalETX) != SVBal::npos || BalTemCRouLF(R);
}
std::string RinnertTexto(SVBal R) {
  const long mais = BalPos(R, '+');
  SVBal t = mais > 0 ? BalCopia(R, mais + 1, 7) : R;
  return std::string(t);
}
double RinnertConverte(SVBal Texto, const TVURuBALContexto& C) {
  if (Texto.empty()) return kPesoNenhum;
  return ConversaoPadraoBAL(Texto, 0, kBalINS, kPesoNenhum, *C.Formato);
}
double InterpretaRinnert(SVBal R, TVURuBALContexto& C) {
  std::string t = RinnertTexto(R);
  if (!t.empty() && t.back() == kBalETX) t.pop_back();
  return RinnertConverte(t, C);
}
double InterpretaMuller(SVBal R, TVURuBALContexto& C) {
  std::string t = RinnertTexto(R);
  if (!t.empty() && t.back() == kBalETX) {
    t.pop_back();
  } else {
    // A frame without ETX carries trailing bytes (unit, CR) after the weight:
    // they go, the decimal point stays, or "1.250" would weigh 1250 kg. Only
    // what follows the number goes: a digit after it ("1,5e2") means the field
    // is no number, and keeping the digits would make one up.
    const auto numero = [](char ch) { return (ch >= '0' && ch <= '9') || ch == '.' || ch == ',' || ch == ' '; };
    std::size_t fim = 0;
    while (fim < t.size() && numero(t[fim])) ++fim;
    if (std::any_of(t.begin() + static_cast<long>(fim), t.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      return kPesoErro;
    // No number at all: the text as it came, a status letter or unreadable.
    if (!TrimView(SVBal(t).substr(0, fim)).empty()) t.resize(fim);
  }
  return RinnertConverte(t, C);
}

// ---- 14 Saturno: digits with the high bit set, up to an "E" or "O" ----

bool CompletaSaturno(SVBal R, const TVURuBALContexto&) {
  const std::string u = UpperCase(R);
  return u.find('E') != std::string::npos || u.find('O') != std::string::npos || R.size() >= 9;
}
double InterpretaSaturno(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoNenhum;
  // The status letter that ends the digits is a capital: a small "e" between
  // digits is an exponent, and the text up to it no weight the scale sent.
  const std::size_t e = R.find('E'), o = R.find('O');
  const bool semLetra = e == std::string::npos && o == std::string::npos;
  std::string t(semLetra ? BalCopia(R, 1, 9) : R.substr(0, e != std::string::npos ? e : o));
  std::string r;
  for (char ch : t) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0xB0 && b <= 0xB9)
      r.push_back(static_cast<char>('0' + (b - 0xB0)));
    else if (!(semLetra && (ch == kBalCR || ch == kBalLF)))
      r.push_back(ch);
  }
  if (r.empty()) return kPesoNenhum;
  // The station's own format, the comma as it came.
  return BalConverte(r, 0, kBalINS, kPesoNenhum, *C.Formato);
}

// ---- 15 AFTS: seven characters from the second, digits sent last first ----

bool CompletaAFTS(SVBal R, const TVURuBALContexto&) { return R.size() >= 8; }
double InterpretaAFTS(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoNenhum;
  std::string campo = Trim(BalCopia(BalCopia(R, 1, 10), 2, 7));
  std::reverse(campo.begin(), campo.end());
  return ConversaoPadraoBAL(campo, 0, kBalINS, kPesoNenhum, *C.Formato);
}


// ---- 17 Libratek: "ST", "OL" or "US", the weight at PosIni ----

bool CompletaLinha(SVBal R, const TVURuBALContexto&) { return BalTemCRouLF(R); }
double InterpretaLibratek(SVBal R, TVURuBALContexto& C) {
  C.Campo = BalSeparadores(Trim(BalCopia(R, C.PosIni, C.PosFim)), C.Formato->DecimalSeparator);
  const SVBal status = R.substr(0, 2);
  if (status == "ST") {
    // The frame's sign byte leads the field: "+" a weight, "-" below zero.
    SVBal campo = C.Campo;
    if (!campo.empty() && campo[0] == '-') return kPesoNegativo;
    if (!campo.empty() && campo[0] == '+') campo.remove_prefix(1);
    double v;
    return BalDecimal(campo, *C.Formato, v) ? v : kPesoErro;
  }
  if (status == "OL") return BalCar(R, 7) == '-' ? kPesoNegativo : kPesoSobrecarga;
  if (status == "US") return kPesoInstavel;
  return kPesoNenhum;
}

// ---- 18 Micheletti and 19 Alfa: a fixed field in the first ten bytes ----

bool CompletaDez(SVBal R, const TVURuBALContexto&) { return R.size() >= 10 || BalTemCRouLF(R); }
double InterpretaMicheletti(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoNenhum;
  return BalDecimalOu(Trim(BalCopia(BalCopia(R, 1, 10), 4, 7)), kPesoNenhum, *C.Formato);
}
double InterpretaAlfa(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoNenhum;
  const SVBal campo = BalCopia(BalCopia(R, 1, 10), 5, 6);
  if (campo.empty()) return kPesoNenhum;
  double v;
  if (BalNumero(BalSeparadores(campo, C.Formato->DecimalSeparator), 100, *C.Formato, v)) return v;
  if (TrimView(campo).empty()) return kPesoNenhum;
  return BalLetra(R, kBalINS, kPesoNenhum);
}

// ---- 20 Toledo 9091, 8530 and 8540: STX, status, six digits of grams ----

bool CompletaToledo9091(SVBal R, const TVURuBALContexto&) {
  const std::size_t fim = BalCopia(R, 4, 1) == " " ? 10 : 9;  // the last byte of the weight
  return BalPos(R, kBalSTX) > 0 && (R.size() >= fim || R.find(kBalCR) != SVBal::npos);
}
double InterpretaToledo9091(SVBal R, TVURuBALContexto&) {
  if (R.empty() || BalPos(R, kBalSTX) == 0) return kPesoErro;
  const SVBal campo = BalCopia(R, 4, 1) == " " ? BalCopia(R, 5, 6) : BalCopia(R, 4, 6);
  // Read as an integer and returned as it came, without a divisor: "001250" is
  // 1250.
  std::int64_t valor;
  if (TrimView(campo).empty()) return kPesoNenhum;
  if (!LerInteiroDigitos(TrimView(campo), valor)) return kPesoErro;
  return static_cast<double>(valor);
}

// ---- 21 Weightech WT1000 and 23 WT3000_ABS: a fixed record after the first LF ----

SVBal WeightechRegistro(SVBal R, long Tamanho) { return BalCopia(R, BalPos(R, kBalLF) + 1, Tamanho); }
double WeightechPeso(SVBal R, long Tamanho, long PosCampo, const TFormatSettings& F) {
  const SVBal r = WeightechRegistro(R, Tamanho);
  if (static_cast<long>(r.size()) != Tamanho) return kPesoNenhum;
  if (r[0] == '1') return kPesoInstavel;
  return BalDecimalOu(BalCopia(r, PosCampo, 7), kPesoNenhum, F);
}
bool CompletaWT1000(SVBal R, const TVURuBALContexto&) { return WeightechRegistro(R, 25).size() == 25; }
double InterpretaWT1000(SVBal R, TVURuBALContexto& C) { return WeightechPeso(R, 25, 19, *C.Formato); }
bool CompletaWT3000(SVBal R, const TVURuBALContexto&) { return WeightechRegistro(R, 16).size() == 16; }
double InterpretaWT3000(SVBal R, TVURuBALContexto& C) { return WeightechPeso(R, 16, 8, *C.Formato); }

// ---- 22 Marel CG62XL: nine characters 14 bytes after the last STX ----

bool CompletaMarel(SVBal R, const TVURuBALContexto&) {
  const long s = BalUltima(R, kBalSTX);
  return static_cast<long>(R.size()) >= s + 22 || BalPos(R, kBalCR, s + 1) > 0 || BalPos(R, kBalETX, s + 1) > 0;
}
double InterpretaMarel(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoErro;
  const long s = BalUltima(R, kBalSTX);
  C.CortouResposta = true;
  C.Resposta = AnsiString(BalResto(R, s));
  // A field without a decimal separator is an integer returned without a
  // divisor; with one, a decimal number.
  return ConversaoPadraoBAL(Trim(BalCopia(R, s + 14, 9)), 1, kBalINS, kPesoErro, *C.Formato);
}

// ---- 24 Toledo 2090N: STX, status at the third byte, weight, a second field, ETX ----

bool CompletaSTXateETX(SVBal R, const TVURuBALContexto&) {
  const long s = BalPos(R, kBalSTX);
  return BalPos(R, kBalETX, s + 1) > 0 || BalPos(R, kBalCR, s + 1) > 0;
}
double InterpretaToledo2090N(SVBal R, TVURuBALContexto& C) {
  const long s = BalPos(R, kBalSTX);
  long e = BalPos(R, kBalETX, s + 1);
  if (e == 0) e = static_cast<long>(R.size()) + 1;
  C.CortouResposta = true;
  C.Resposta = AnsiString(BalCopia(R, s, e - std::max(s, 1L)));
  const std::string peso = Trim(BalCopia(R, s + 4, 6));
  const std::string segundo = Trim(BalCopia(R, s + 10, 6));
  if (peso.empty()) return kPesoNenhum;
  const char sep = C.Formato->DecimalSeparator;
  double w, v;
  if (!BalNumero(BalSeparadores(peso, sep), 1000, *C.Formato, w)) return kPesoErro;
  if (segundo.empty()) return kPesoNenhum;
  if (!BalDecimal(BalSeparadores(segundo, sep), *C.Formato, v)) return kPesoErro;
  const int status = BalCarMinusculo(R, 3);
  if (v <= 0) {
    if (status == 'x') return kPesoInstavel;
    if (status == 'r') return kPesoNegativo;
    if (status == 's') return kPesoSobrecarga;
    return w;
  }
  if (status == 'y') return kPesoInstavel;
  if (status == 's') return kPesoNenhum;
  return w;
}

// ---- 25 Toledo BCS21: STX "S+" weight CR; "S-" negative, "D+" / "D-" moving ----

bool CompletaBCS21(SVBal R, const TVURuBALContexto&) { return BalPos(R, kBalCR, BalUltima(R, kBalSTX) + 1) > 0; }
double InterpretaBCS21(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoNenhum;
  const long s = BalUltima(R, kBalSTX);
  const long c = BalPos(R, kBalCR, s + 1);
  const std::string t =
      BalSeparadores(Trim(c > 0 ? BalCopia(R, s + 1, c - s - 1) : BalResto(R, s + 1)), C.Formato->DecimalSeparator);
  const std::string status = UpperCase(t.substr(0, 2));
  if (status == "S+") {
    double v;
    return BalDecimal(BalCopia(t, 3, 8), *C.Formato, v) ? v : kPesoErro;
  }
  if (status == "S-") return kPesoNegativo;
  if (status == "D+" || status == "D-") return kPesoInstavel;
  return kPesoNenhum;
}

// ---- 26 Precision: [STX] status, six digits of grams, CR ----

bool CompletaPrecision(SVBal R, const TVURuBALContexto&) { return BalPos(R, kBalCR, BalPos(R, kBalSTX) + 1) > 0; }
double InterpretaPrecision(SVBal R, TVURuBALContexto& C) {
  const long s = BalPos(R, kBalSTX);
  long c = BalPos(R, kBalCR, s + 1);
  if (c == 0) c = static_cast<long>(R.size()) + 1;
  const long ini = std::max(s, 1L);
  const SVBal quadro = BalCopia(R, ini, c - ini);
  // The digits follow the status byte: the third byte of a frame that starts
  // with STX, the second of one without. (The scale sends by itself, so a read
  // often starts in the middle of a frame; counting from the reply's start
  // would then miss the digits.)
  std::string campo = Trim(BalCopia(quadro, s > 0 ? 3 : 2, 6));
  if (campo.empty()) return kPesoNenhum;
  // The status byte carries the sign (H, I, L, M, T: below zero), and every
  // such status gives the negative code below, never the weight.
  double w;
  if (!BalNumero(BalSeparadores(campo, C.Formato->DecimalSeparator), 1000, *C.Formato, w)) return kPesoErro;
  switch (BalCarMinusculo(quadro, 1)) {
    case 'g': case 'f': return kPesoNenhum;
    case 'a': case '@': return kPesoInstavel;
    case 'h': case 't': case 'm': case 'l': case 'i': return kPesoNegativo;
    default: return w;
  }
}

// ---- 28 Libratek WT3000IR: "ST", "OL" or "US" in a 19-byte record ----

bool CompletaWT3000IR(SVBal R, const TVURuBALContexto&) { return R.size() >= 19 || BalTemCRouLF(R); }
double InterpretaWT3000IR(SVBal R, TVURuBALContexto& C) {
  const std::string t = BalSeparadores(Trim(BalCopia(R, 1, 19)), C.Formato->DecimalSeparator);
  const SVBal status = R.substr(0, 2);
  if (status == "ST") {
    double v;
    return BalDecimal(BalCopia(t, 8, 8), *C.Formato, v) ? v : kPesoErro;
  }
  if (status == "OL") return BalCar(R, 7) == '-' ? kPesoNegativo : kPesoSobrecarga;
  if (status == "US") return kPesoInstavel;
  return kPesoErro;
}

// ---- 30 Weightech WT27R_ETH: status, unit at the fourth byte, sign at the ninth, six digits ----

bool CompletaWT27R(SVBal R, const TVURuBALContexto&) { return BalTemCRouLF(R) || Trim(R).size() >= 15; }
double InterpretaWT27R(SVBal R, TVURuBALContexto& C) {
  if (R.empty()) return kPesoNenhum;
  const std::string r = Trim(R);
  if (!r.empty() && r[0] == 'I') return kPesoInstavel;
  const std::string nove = r.size() >= 9 ? r.substr(0, 9) : std::string(9 - r.size(), ' ') + r;
  if (nove[8] == '-') return kPesoNegativo;
  const std::string campo = Trim(BalCopia(r, 10, 6));
  if (campo.size() != 6) return kPesoNenhum;
  if (campo == "999999") return kPesoSobrecarga;
  // A field with a point is kilograms; without one it counts grams unless the
  // unit says kilograms.
  const bool comSeparador = campo.find_first_of(".,") != std::string::npos;
  const int divisor = comSeparador || LowerCase(Trim(BalCopia(r, 4, 2))) == "kg" ? 1 : 1000;
  double v;
  return BalDecimal(BalSeparadores(campo, C.Formato->DecimalSeparator), *C.Formato, v) ? v / divisor : kPesoErro;
}

// ---- 31 Capital: "E", the weight, a check byte, CR ----

bool CompletaCapital(SVBal R, const TVURuBALContexto&) { return BalPos(R, kBalCR, BalUltima(R, 'E') + 1) > 0; }
double InterpretaCapital(SVBal R, TVURuBALContexto& C) {
  const long e = BalUltima(R, 'E');
  const long c = BalPos(R, kBalCR, e + 1);
  const std::string campo = Trim(c > 0 ? BalCopia(R, e + 1, c - e - 2) : BalResto(R, e + 1));
  if (campo.empty()) return kPesoNenhum;
  return BalDecimalOu(campo, kPesoNenhum, *C.Formato);
}

using PedBAL = TVURuBALPedido;
using PesBAL = TVURuBALPesagem;
using LeiBAL = TVURuBALLeitura;

// In the order of the enumeration: the ordinal is the index.
const TVURuBALProtocolo kProtocolos[kBALModelos] = {
    {balNenhum, "Generica", PedBAL::Enq, PesBAL::EsperaComPedido, LeiBAL::Pacote, CompletaGenerica, InterpretaGenerica},
    {balFilizola, "Filizola", PedBAL::Enq, PesBAL::EsperaComPedido, LeiBAL::Pacote, CompletaFilizola, InterpretaFilizola},
    {balToledo, "Toledo", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaToledo, InterpretaToledo},
    {balToledo2090, "Toledo 2090", PedBAL::EnqSemLimpar, PesBAL::Simples, LeiBAL::Pacote, CompletaToledo2090, InterpretaToledo2090},
    {balToledo2180, "Toledo 2180", PedBAL::Enq, PesBAL::Simples, LeiBAL::Linhas5, CompletaLinhaCR, InterpretaToledo2180},
    {balUrano, "Urano", PedBAL::Enq, PesBAL::EsperaComPedido, LeiBAL::Pacote, CompletaUrano, InterpretaUrano},
    {balLucasTec, "LucasTec", PedBAL::Enq, PesBAL::Simples, LeiBAL::Linhas4, CompletaLinhaCR, InterpretaLucasTec},
    {balMagna, "Magna", PedBAL::Magna, PesBAL::Simples, LeiBAL::Pacote, CompletaLinhaCR, InterpretaMagna},
    {balDigitron, "Digitron", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaDigitron, InterpretaDigitron},
    {balMagellan, "Magellan", PedBAL::Magellan, PesBAL::Simples, LeiBAL::Pacote, CompletaETXouCR, InterpretaMagellan},
    {balUranoPOP, "Urano", PedBAL::Enq, PesBAL::UranoPOP, LeiBAL::Pacote, CompletaUranoPOP, InterpretaUranoPOP},
    {balLider, "Lider", PedBAL::Enq, PesBAL::EsperaSemPedido, LeiBAL::Pacote, CompletaLider, InterpretaLider},
    {balRinnert, "Rinnert", PedBAL::Enq, PesBAL::EsperaComPedido, LeiBAL::Pacote, CompletaRinnert, InterpretaRinnert},
    {balMuller, "Muller", PedBAL::Enq, PesBAL::EsperaComPedido, LeiBAL::Pacote, CompletaRinnert, InterpretaMuller},
    {balSaturno, "Saturno", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaSaturno, InterpretaSaturno},
    {balAFTS, "AFTS", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaAFTS, InterpretaAFTS},
    {balGenerica, "Generica", PedBAL::Enq, PesBAL::EsperaComPedido, LeiBAL::Pacote, CompletaGenerica, InterpretaGenerica},
    {balLibratek, "Libratek", PedBAL::Enq, PesBAL::Libratek, LeiBAL::Libratek, CompletaLinha, InterpretaLibratek},
    {balMicheletti, "Micheletti", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaDez, InterpretaMicheletti},
    {balAlfa, "Alfa", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaDez, InterpretaAlfa},
    {balToledo9091_8530_8540, "Toledo 9091 8530 8540", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaToledo9091,
     InterpretaToledo9091},
    {balWeightechWT1000, "Weightech WT1000", PedBAL::Enq, PesBAL::EsperaComPedido, LeiBAL::Pacote, CompletaWT1000, InterpretaWT1000},
    {balMarelCG62XL, "Marel", PedBAL::Enq, PesBAL::EsperaComPedido, LeiBAL::Pacote, CompletaMarel, InterpretaMarel},
    {balWeightechWT3000_ABS, "Weightech WT3000_ABS", PedBAL::Enq, PesBAL::EsperaComPedido, LeiBAL::Pacote, CompletaWT3000,
     InterpretaWT3000},
    {balToledo2090N, "Toledo 2090N", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaSTXateETX, InterpretaToledo2090N},
    {balToledoBCS21, "Toledo BCS21", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaBCS21, InterpretaBCS21},
    {balPrecision, "Precision", PedBAL::Nenhum, PesBAL::Simples, LeiBAL::Pacote, CompletaPrecision, InterpretaPrecision},
    {balDigitron_UL, "Digitron_UL", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaDigitronUL, InterpretaDigitronUL},
    {balLibratekWT3000IR, "Libratek WT3000IR", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaWT3000IR, InterpretaWT3000IR},
    {balToledoTi420, "Toledo Ti420", PedBAL::Enq, PesBAL::Simples, LeiBAL::Linhas5, CompletaLinhaCR, InterpretaToledo2180},
    {balWeightechWT27R_ETH, "WeightechWT27R_ETH", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaWT27R, InterpretaWT27R},
    {balCapital, "Capital", PedBAL::Enq, PesBAL::Simples, LeiBAL::Pacote, CompletaCapital, InterpretaCapital},
    {balMarte, "Marte", PedBAL::Marte, PesBAL::Simples, LeiBAL::Pacote, CompletaGenerica, InterpretaGenerica},
};

}  // namespace

double ConversaoPadraoBAL(std::string_view Campo, int Divisor, std::string_view Letras, double Padrao,
                          const TFormatSettings& Formato) {
  return BalConverte(BalSeparadores(Campo, Formato.DecimalSeparator), Divisor, Letras, Padrao, Formato);
}

const TVURuBALProtocolo& ProtocoloBAL(int Modelo) {
  return Modelo >= 0 && Modelo < kBALModelos ? kProtocolos[Modelo] : kProtocolos[balGenerica];
}

double CombinarLeituras(const double* Leituras, int Quantidade) {
  if (Quantidade < 3) return kPesoInstavel;
  const double u = Leituras[Quantidade - 1];
  return Leituras[Quantidade - 2] == u && Leituras[Quantidade - 3] == u ? u : kPesoInstavel;
}
