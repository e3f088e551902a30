#pragma once
// ImprimirNFCe: prints a sale's NFC-e from its file, or exports it to a PDF
// file of the caller's name, on a component of its own set up from the
// station settings.

#include <QString>
#include <memory>

#include "uNFCe.h"

class ImprimirNFCe {
 public:
  // The receipt is shown before it prints.
  ImprimirNFCe();

  TNFCe& FVURuNFe() const { return *nfe_; }

  // True (code 1) when the receipt was printed or the PDF written to
  // caminho_pdf under that very name. Failures come back as code -1 and the
  // message, never raised.
  bool Imprimir(const QString& caminho, int& codigo, const QString& caminho_pdf, bool pdf, QString& mensagem);

 private:
  std::unique_ptr<TNFCe> nfe_;
};
