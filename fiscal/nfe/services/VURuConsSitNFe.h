#pragma once
// The request of the query of one note's situation by its access key
// (consSitNFe). Text only: the NF-e service layer sends it and reads the answer
// with TRetConsSitNFe.

#include <string>

#include "VURuGerador.h"

class TConsSitNFe : public TObject {
 public:
  TGerador Gerador;
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string chNFe;   // the 44-digit access key
  std::string Versao;  // layout version of the message ("4.00")

  // Writes the request into Gerador.ArquivoFormatoXML; true when the alert
  // list is empty afterwards. A key holding anything but digits is written
  // all the same and reported as "Conteúdo inválido".
  bool GerarXML();
  // The digits of chNFe + "-ped-sit.xml".
  std::string ObterNomeArquivo() const;
};
