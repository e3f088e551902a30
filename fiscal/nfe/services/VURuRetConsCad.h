#pragma once
// The answer of the registry query: its infCons group with one entry per
// registration found. No status code is interpreted here.

#include <string>

#include "VURuLeitor.h"
#include "VURuMensagensNFe.h"

// One registration (infCad).
class TInfCadCollectionItem {
 public:
  std::string IE;
  std::string CNPJ;  // trimmed, left-filled with zeros to 14 when not empty
  std::string CPF;   // trimmed, left-filled with zeros to 11 when not empty
  std::string UF;
  int cSit = 0;
  int indCredNFe = 0;
  int indCredCTe = 0;
  std::string xNome;
  std::string xFant;
  std::string xRegApur;
  int CNAE = 0;
  TDateTime dIniAtiv = 0;
  TDateTime dUltSit = 0;
  TDateTime dBaixa = 0;
  std::string IEUnica;
  std::string IEAtual;
  std::string xLgr;
  std::string nro;
  std::string xCpl;
  std::string xBairro;
  int cMun = 0;
  std::string xMun;
  int CEP = 0;
};
using TInfCadCollection = TListaMensagem<TInfCadCollectionItem>;

class TRetConsCad : public TObject {
 public:
  TLeitor Leitor;
  std::string versao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  std::string UF;
  std::string IE;
  // After a read: those of the last registration found, or the query's.
  std::string CNPJ;
  std::string CPF;
  TDateTime dhCons = 0;
  int cUF = 0;
  TInfCadCollection InfCad;
  // Replaces the registrations by copies of the given list's.
  void SetInfCad(const TInfCadCollection& Value) { InfCad = Value; }

  // Reads the text in Leitor; false when it has no infCons or a value cannot
  // be read. A successful read leaves at least one registration, empty when
  // none was found; the list holds this answer's registrations only.
  bool LerXML();
};
