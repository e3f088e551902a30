#pragma once
// The request that administers the taxpayer's NFC-e security codes (the CSC the
// QR codes are built with) at the tax authority: query the active codes, ask for
// a new one or revoke one (admCscNFCe). The codes travel in memory only;
// nothing here stores or logs them.

#include <string>

#include "VURuGerador.h"

class TAdmCSCNFCe : public TObject {
 public:
  TGerador Gerador;
  std::string Versao;  // layout version of the message, set by the caller
  TVURuTipoAmbiente tpAmb = taProducao;
  TVURuIndOperacao indOP = ioConsultaCSC;
  std::string raizCNPJ;  // the first eight digits of the company's CNPJ
  int idCsc = 0;         // the code to revoke
  std::string codigoCsc;

  // Writes the request into Gerador.ArquivoFormatoXML (the alerts are kept);
  // true when the alert list is empty afterwards.
  bool GerarXML();
  // The current local date-time YYYYMMDDhhnnss + "-ped-csc.xml".
  std::string ObterNomeArquivo() const;
};
