#pragma once
// A money amount in Portuguese words, as written on bank cheques
// ("Hum Mil ... Reais e ... Centavos").

#include <string>

#include "VURuBase.h"

enum TVURuExtensoFormato { extPadrao, extDolar };

class TVURuExtenso : public TVURuComponent {
 public:
  using TVURuComponent::TVURuComponent;

  std::string StrMoeda = "Real";
  std::string StrMoedas = "Reais";
  std::string StrCentavo = "Centavo";
  std::string StrCentavos = "Centavos";

  double Valor() const { return fValor; }
  // Computes Texto; above 999999999999.99 raises "Valor acima do permitido" and
  // keeps the previous value and text. The same value again changes nothing.
  void SetValor(double AValor);
  const std::string& Texto() const { return fTexto; }
  void SetTexto(const std::string&) {}  // the text only follows the value
  bool ZeroAEsquerda() const { return fZeroAEsquerda; }
  void SetZeroAEsquerda(bool Valor);  // also resets the stored value to 0
  TVURuExtensoFormato Formato() const { return fFormato; }
  void SetFormato(TVURuExtensoFormato Valor);  // also resets the stored value to 0

  std::string ValorToTexto(double AValor, TVURuExtensoFormato AFormato = extPadrao);

 private:
  double fValor = 0;
  std::string fTexto;
  bool fZeroAEsquerda = true;
  TVURuExtensoFormato fFormato = extPadrao;
};
