#pragma once
// The request that voids a range of note numbers of one series that will never
// be used (inutNFe), with its identifier; it also reads back a request or a
// processed voiding from a text or a file. The NF-e service layer fills it,
// has it signed, sends it and reads the answer with TRetInutNFe.

#include <string>

#include "VURuGerador.h"
#include "VURuLeitor.h"
#include "VURuRetInutNFe.h"

class TinutNFe : public TObject {
 public:
  TLeitor Leitor;
  TGerador Gerador;
  TVURuTipoAmbiente tpAmb = taProducao;
  int cUF = 0;
  int ano = 0;        // four digits (2021) or two (21)
  std::string CNPJ;   // punctuation allowed: only the digits are used
  int modelo = 0;     // 55 or 65
  int serie = 0;
  int nNFIni = 0;
  int nNFFin = 0;
  std::string xJust;
  std::string ID;      // computed by GerarXML, or read back
  std::string Versao;  // layout version of the message ("4.00")
  TRetInutNFe RetInutNFe;  // filled by LerXMLFromString
  TSignature signature;    // written when its URI is set
  std::string XML;         // the text last read by LerXMLFromString

  // Computes ID and writes the request into Gerador.ArquivoFormatoXML; true
  // when the alert list is empty afterwards. A year above 2000 is left in
  // ano as its last two digits. Never raises: every problem is an alert and
  // the request is written whole.
  bool GerarXML();
  // The digits of ID + "-ped-inu.xml".
  std::string ObterNomeArquivo() const;
  bool LerXML(const std::string& CaminhoArquivo);
  // Reads a request or a processed voiding; the result is the answer
  // reading's (false when the text holds neither).
  bool LerXMLFromString(const std::string& AXML);
};
