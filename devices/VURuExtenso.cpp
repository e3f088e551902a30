#include "VURuExtenso.h"

#include <cmath>
#include <cstdint>

#include "VURuUtilNumeros.h"

namespace {

const char* const kUnidades[] = {"", "Um", "Dois", "Três", "Quatro", "Cinco", "Seis", "Sete", "Oito", "Nove"};
const char* const kDezADezenove[] = {"Dez", "Onze", "Doze", "Treze", "Quatorze", "Quinze", "Dezesseis",
                                     "Dezessete", "Dezoito", "Dezenove"};
const char* const kDezenas[] = {"", "", "Vinte", "Trinta", "Quarenta", "Cinquenta", "Sessenta", "Setenta",
                                "Oitenta", "Noventa"};
const char* const kCentenas[] = {"", "Cento", "Duzentos", "Trezentos", "Quatrocentos", "Quinhentos",
                                 "Seiscentos", "Setecentos", "Oitocentos", "Novecentos"};
const char* const kEscalaSingular[] = {"Bilhão", "Milhão", "Mil"};
const char* const kEscalaPlural[] = {"Bilhões", "Milhões", "Mil"};

// A group of three digits: 101 "Cento e Um", 115 "Cento e Quinze", 100 "Cem".
std::string TresDigitos(int n) {
  const int c = n / 100, d = (n / 10) % 10;
  int u = n % 10;
  std::string s;
  if (c > 0) s = n == 100 ? "Cem" : kCentenas[c];
  if (d > 0) {
    if (!s.empty()) s += " e ";
    if (d == 1) {
      s += kDezADezenove[u];
      u = 0;
    } else {
      s += kDezenas[d];
    }
  }
  if (u > 0) {
    if (!s.empty()) s += " e ";
    s += kUnidades[u];
  }
  return s;
}

}  // namespace

void TVURuExtenso::SetZeroAEsquerda(bool Valor) {
  fZeroAEsquerda = Valor;
  fValor = 0;
}

void TVURuExtenso::SetFormato(TVURuExtensoFormato Valor) {
  fFormato = Valor;
  fValor = 0;
}

std::string TVURuExtenso::ValorToTexto(double AValor, TVURuExtensoFormato AFormato) {
  SetFormato(AFormato);
  SetValor(AValor);
  return fTexto;
}

void TVURuExtenso::SetValor(double AValor) {
  if (AValor == fValor) return;
  if (AValor > 999999999999.99) throw Exception("Valor acima do permitido");
  fValor = ArredondarMeioPar(AValor, -2);
  // Whole cents of the rounded value; a negative amount is written as its size.
  const std::int64_t centavosTotal = std::llabs(std::llround(fValor * 100));
  const std::int64_t inteiro = centavosTotal / 100;
  const int centavos = static_cast<int>(centavosTotal % 100);

  std::string t;
  if (inteiro > 0) {
    const int grupos[4] = {static_cast<int>(inteiro / 1000000000 % 1000), static_cast<int>(inteiro / 1000000 % 1000),
                           static_cast<int>(inteiro / 1000 % 1000), static_cast<int>(inteiro % 1000)};
    for (int k = 0; k < 4; ++k) {
      if (grupos[k] == 0) continue;
      if (!t.empty()) t += k == 3 ? " e " : ", ";
      t += TresDigitos(grupos[k]);
      if (k < 3) {
        t += ' ';
        t += grupos[k] == 1 ? kEscalaSingular[k] : kEscalaPlural[k];
      }
    }
    if (grupos[2] == 0 && grupos[3] == 0) t += " de";  // Um Milhão de Reais
  } else if (fZeroAEsquerda) {
    t = "Zero";
  }
  if (!t.empty()) {
    const std::string& moeda = inteiro == 1 ? StrMoeda : StrMoedas;
    t = fFormato == extPadrao ? t + " " + moeda : moeda + " " + t;
  }
  if (fFormato == extDolar) {
    if (!t.empty()) t += " com ";
    t += (centavos < 10 ? "0" : "") + std::to_string(centavos) + "/100";
  } else if (centavos > 0) {
    if (!t.empty()) t += " e ";
    t += TresDigitos(centavos) + " " + (centavos == 1 ? StrCentavo : StrCentavos);
  }
  // Cheques write "Hum Mil" so nothing can be put in front of the "Um".
  if (fFormato == extPadrao && inteiro >= 1000 && inteiro < 2000 && t.compare(0, 2, "Um") == 0) {
    t.replace(0, 2, "Hum");
  }
  fTexto = std::move(t);
}
