#pragma once
// The answer of the CSC administration (retAdmCscNFCe) with the codes it
// returns. The codes travel in memory only; nothing here stores or logs them.

#include <string>

#include "VURuLeitor.h"
#include "VURuMensagensNFe.h"

class TRetdadosCscCollectionItem {
 public:
  int idCsc = 0;
  std::string codigoCsc;
};
using TRetdadosCscCollection = TListaMensagem<TRetdadosCscCollectionItem>;

class TRetAdmCSCNFCe : public TObject {
 public:
  TLeitor Leitor;
  std::string versao;
  TVURuTipoAmbiente tpAmb = taProducao;
  TVURuIndOperacao indOP = ioConsultaCSC;
  int cStat = 0;
  std::string xMotivo;
  TRetdadosCscCollection dadosCsc;

  // Reads the text in Leitor; false when it has no retAdmCscNFCe or a value
  // cannot be read. A successful read leaves at least one entry (idCsc 0 and
  // no code when the answer names none); the list holds this answer's codes
  // only.
  bool LerXml();
};
