#pragma once
// TVURuNFeDANFCeESCPOS: the NFC-e receipt (DANFC-e) on the roll printer that
// prints the station's other receipts, written as lines of the POS printer's tag
// text: issuer, items, totals, payments and change, the consultation address and
// the access key, consumer, number and protocol, the QR code, and the
// homologation and contingency texts where they apply. A printer of plain text
// writes the QR code's address as text.
//
// A receipt that fails halfway takes its lines back out of the Buffer, so no
// piece of it comes out with the next customer's.

#include <string>

#include "VURuNFeDANFCEClass.h"

class TNFe;
class TVURuPosPrinter;

class TVURuNFeDANFCeESCPOS : public TVURuNFeDANFCEClass {
 public:
  explicit TVURuNFeDANFCeESCPOS(TComponent* AOwner = nullptr);
  ~TVURuNFeDANFCeESCPOS() override;
  std::string ClassName() const override { return "TVURuNFeDANFCeESCPOS"; }

  // The printer is the caller's and must outlive the receipts it prints.
  TVURuPosPrinter* PosPrinter() const { return FPosPrinter; }
  void SetPosPrinter(TVURuPosPrinter* Value);

  // The note given, else the first of the linked component's.
  void ImprimirDANFE(TNFe* NFE = nullptr) override;
  void ImprimirDANFEResumido(TNFe* NFE = nullptr) override;
  void ImprimirDANFECancelado(TNFe* NFE = nullptr) override;
  void ImprimirEVENTO(TNFe* NFE = nullptr) override;

  // The receipt's tag text at the printer's widths, one line per element; the
  // printer's Buffer is left as it was.
  std::string GerarTexto(const TNFe& ANFe, bool Resumido, bool Cancelamento);

 private:
  const TNFe& NotaAImprimir(TNFe* NFE) const;
  void Imprimir(const TNFe& ANFe, bool Resumido, bool Cancelamento);
  TVURuPosPrinter* FPosPrinter = nullptr;
};
