#pragma once
// The answer to a batch of notes sent for authorisation (retEnviNFe) when the
// authority answers with a receipt to be queried later. A synchronous answer,
// which carries the protocols itself, is read with TRetConsSitNFe instead.

#include <string>

#include "VURuLeitor.h"

// The receipt of a batch.
class TInfREC {
 public:
  std::string nRec;
  TDateTime dhRecbto = 0;
  int tMed = 0;
};

class TretEnvNFe : public TObject {
 public:
  TLeitor Leitor;
  std::string versao;
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  TInfREC infRec;

  // Reads the text in Leitor; false when it has no retEnviNFe or a value
  // cannot be read.
  bool LerXml();
};
