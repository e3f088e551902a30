#pragma once
// The answer to a number-range voiding (retInutNFe), also read out of a
// processed voiding (procInutNFe: the signed request followed by the answer).

#include <string>

#include "VURuLeitor.h"

class TRetInutNFe : public TObject {
 public:
  TLeitor Leitor;
  std::string versao;
  std::string Id;  // the request's identifier, when the text holds the request
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  std::string xJust;  // the request's justification; a bare answer has none
  int cUF = 0;
  int ano = 0;
  std::string CNPJ;
  int Modelo = 0;
  int Serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  TDateTime dhRecbto = 0;
  std::string nProt;

  // Reads the text in Leitor; false when it holds neither an answer nor a
  // request, or a value cannot be read.
  bool LerXml();
};
