/*
 * Stores the MD5 text without its label and resets the footer's per-coupon data, as the
 * constructor also does through Clear.
 */
#include "VURuECFRodape.h"

void TVURuECFRodape::SetMD5(const std::string& Value) {
  if (Value == fsMD5) return;
  const std::string maiusculo = UpperCase(Value);
  std::size_t inicio = 0;
  // Longer labels are tested first: "MD5:ab" would otherwise match "MD5" and keep its colon.
  if (maiusculo.starts_with("MD-5:"))
    inicio = 5;
  else if (maiusculo.starts_with("MD5:"))
    inicio = 4;
  else if (maiusculo.starts_with("MD5"))
    inicio = 3;
  // Cut from Value itself, so the letter case is kept.
  fsMD5 = Value.substr(inicio);
}

void TVURuECFRodape::Clear() {
  Dav.clear();
  DavFarm.clear();
  DavOs.clear();
  PreVenda.clear();
  NF.clear();
  Restaurante.Imprimir = false;
  Restaurante.CER = 0;
  Restaurante.COO = 0;
  Restaurante.ECF = 0;
  NotaLegalDF.ValorICMS = 0;
  NotaLegalDF.ValorISS = 0;
  Imposto.ValorAproximado = 0;
  Imposto.ValorAproximadoFederal = 0;
  Imposto.ValorAproximadoEstadual = 0;
  Imposto.ValorAproximadoMunicipal = 0;
  Imposto.Fonte.clear();
  Imposto.Chave.clear();
  Imposto.ModoCompacto = false;
}
