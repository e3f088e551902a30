#pragma once
// The in-memory NF-e or NFC-e (models 55 and 65, layouts 2.00 to 4.00): one
// object per group of the national layout and one owning list per repeatable
// group. The model does nothing by itself: the issuing and the outgoing-note
// screens fill it, the writer turns it into XML, the reader fills it from XML,
// the printouts and the purchase import read it. It validates, rounds and formats
// nothing, and computes neither the access key nor any total.
//
// A document is reused by clearing its lists and overwriting fields; its groups
// are never replaced. Assign copies a whole document, deeply.

#include <memory>

#include "VURuNFeCabecalho.h"
#include "VURuNFeProduto.h"
#include "VURuNFeTotais.h"
#include "VURuProcNFe.h"

class TSignature;

class TNFe {
 public:
  // Emitter and recipient start in Brazil (cPais 1058, xPais "BRASIL"); the
  // layout version is unset (it reads as 2).
  TNFe();
  ~TNFe();
  TNFe(const TNFe&) = delete;
  TNFe& operator=(const TNFe&) = delete;

  TInfNFe infNFe;
  TIde Ide;
  TEmit Emit;
  TAvulsa Avulsa;
  TDest Dest;
  TRetirada Retirada;
  TEntrega Entrega;
  TautXMLCollection autXML;
  TDetCollection Det;
  TTotal Total;
  TTransp Transp;
  TCobr Cobr;
  TpagCollection pag;
  TinfIntermed infIntermed;
  TInfAdic InfAdic;
  TExporta exporta;
  TCompra compra;
  TCana cana;
  TinfNFeSupl infNFeSupl;
  // The XML signature (digest, signature and certificate texts). Held apart so
  // that users of the model do not all compile the XML writer it carries.
  TSignature& signature() const { return *Fsignature; }
  TProcNFe procNFe;  // the authorisation protocol
  TinfRespTec infRespTec;

  void Assign(const TNFe& Source);

  // Fills the document from the XML text of a note (NFe or nfeProc) with the
  // XML reader; raises the reader's exceptions.
  void SetXMLString(const std::string& AValue);

 private:
  std::unique_ptr<TSignature> Fsignature;
};
