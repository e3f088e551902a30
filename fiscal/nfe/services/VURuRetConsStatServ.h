#pragma once
// The answer of the service-status query (retConsStatServ), read from the text
// the NF-e service layer puts into Leitor. No status code is interpreted here.

#include <string>

#include "VURuLeitor.h"

class TRetConsStatServ : public TObject {
 public:
  // The suffix of the element names of other document families (empty for the NF-e).
  explicit TRetConsStatServ(std::string AtagGrupoMsg = "");

  TLeitor Leitor;
  std::string versao;
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  TDateTime dhRecbto = 0;
  int tMed = 0;
  TDateTime dhRetorno = 0;
  std::string xObs;

  // Reads the text in Leitor. False, with every field as it was, when the text
  // has no answer group; false also when a value cannot be read (a malformed
  // date), the fields read before it then holding the new values.
  bool LerXml();

 private:
  std::string FtagGrupoMsg;
};
