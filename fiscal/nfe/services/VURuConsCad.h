#pragma once
// The query of the state taxpayer registry by state registration, CNPJ or CPF
// (ConsCad). Text only: the NF-e service layer sets Versao ("2.00"), sends it
// and reads the answer with TRetConsCad.

#include <string>

#include "VURuGerador.h"

class TConsCad {
 public:
  TGerador Gerador;
  std::string UF;  // the state whose registry is asked
  // The taxpayer: the first of the three that is filled, in this order.
  std::string IE;
  std::string CNPJ;
  std::string CPF;
  std::string Versao;

  // Writes the request into Gerador.ArquivoFormatoXML; true when the alert
  // list is empty afterwards.
  bool GerarXML();
};
