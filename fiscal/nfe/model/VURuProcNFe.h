#pragma once
// The authorisation protocol of a note, and the builder of the processed note
// (nfeProc: the signed NFe element followed by its protNFe), the form in which
// authorised notes are archived, printed and distributed.
//
// As the document's procNFe group it holds the protocol the web-service layer or
// the XML reader found. As a builder, GerarXML joins the note to a protocol given
// whole (XML_prot), taken from a saved batch-receipt or situation answer, or
// composed from the protocol fields. Problems are alerts of Gerador, never
// exceptions.

#include <memory>
#include <string>

#include "VURuConversao.h"  // TVURuTipoAmbiente

class TGerador;

class TProcNFe {
 public:
  TProcNFe();
  ~TProcNFe();
  TProcNFe(const TProcNFe&) = delete;
  TProcNFe& operator=(const TProcNFe&) = delete;

  // The builder's own writer: its alerts and, on success, the nfeProc text.
  TGerador& Gerador() const { return *FGerador; }

  std::string PathNFe;             // the signed note, read when XML_NFe and XML_prot are empty
  std::string PathRetConsReciNFe;  // a saved batch-receipt answer (retConsReciNFe)
  std::string PathRetConsSitNFe;   // a saved situation answer (retConsSitNFe)
  TVURuTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string chNFe;
  TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  std::string Versao;  // written in the versao attributes ("4.00")
  int cMsg = 0;
  std::string xMsg;
  std::string XML_NFe;   // the signed note
  std::string XML_prot;  // the protNFe element

  // Every property but Gerador.
  void Assign(const TProcNFe& Source);

  // Builds nfeProc into Gerador's XML text; true when no alert was raised. Then
  // XML_NFe and XML_prot hold what was joined.
  bool GerarXML();

 private:
  void CarregarNota();
  void ProtocoloDoRecibo();
  void ProtocoloDaSituacao();
  void ProtocoloDosCampos();

  std::unique_ptr<TGerador> FGerador;
};
