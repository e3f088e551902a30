#pragma once
// The query of a batch receipt (consReci + group tag: consReciNFe for the
// NF-e). Text only: the NF-e service layer sends it and reads the answer with
// TRetConsReciDFe.

#include <string>

#include "VURuGerador.h"

class TConsReciDFe : public TObject {
 public:
  // The layout version ("4.00"), the namespace attribute text (NAME_SPACE for
  // the NF-e) and the document family's tag ("NFe").
  TConsReciDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg);

  TGerador Gerador;
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string nRec;

  // Writes the request into Gerador.ArquivoFormatoXML; true when the alert
  // list is empty afterwards.
  bool GerarXML();
  // The digits of nRec + "-ped-rec.xml".
  std::string ObterNomeArquivo() const;

 private:
  std::string FVersao;
  std::string FNameSpace;
  std::string FtagGrupoMsg;
};
