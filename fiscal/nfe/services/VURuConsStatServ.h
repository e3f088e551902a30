#pragma once
// The request of the tax authority's service-status query (consStatServ). It
// only renders text: the NF-e service layer sets the values, takes the XML from
// the generator, sends it and reads the answer with TRetConsStatServ.

#include <string>

#include "VURuGerador.h"

class TConsStatServ : public TObject {
 public:
  // The layout version ("4.00"), the namespace attribute text (NAME_SPACE for
  // the NF-e), the suffix of the element names of other document families
  // (empty for the NF-e) and whether cUF is written (true for the NF-e).
  TConsStatServ(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg,
                bool AGerarcUF);

  TGerador Gerador;
  TVURuTipoAmbiente tpAmb = taProducao;
  int cUF = 0;

  // Writes the request into Gerador.ArquivoFormatoXML; true when the alert
  // list is empty afterwards.
  bool GerarXML();
  // The current local date-time YYYYMMDDhhnnss + "-ped-sta.xml".
  std::string ObterNomeArquivo() const;

 private:
  std::string FVersao;
  std::string FNameSpace;
  std::string FtagGrupoMsg;
  bool FGerarcUF;
};
