#pragma once
// The A4 print of a number-range voiding: which numbers of which series and
// model the authority voided, when and under which protocol, every value as
// the authority's answer gives it.

#include <QString>

#include "Relatorio.h"

class TNFe;
class TVURuNFeDANFeRL;
class TinutNFe;

// The credit printed when the printer names no system and no user.
inline constexpr const char* kCreditoPadraoInutilizacao = "Quorvi - Documentos Fiscais Eletrônicos";

class TfrmNFeDAInutRLRetrato {
 public:
  TfrmNFeDAInutRLRetrato(TVURuNFeDANFeRL& ADANFe, TinutNFe& AInutNFe, TNFe* ANFe)
      : fpDANFe(ADANFe), fpInutNFe(AInutNFe), fpNFe(ANFe) {}
  // `APDF`: the frames drawn with the one-unit pen of the PDF output.
  TRelatorio Montar(bool APDF = false);
  // The credit line: the system, the user after it (or alone), else the default.
  QString Credito() const;

 private:
  TVURuNFeDANFeRL& fpDANFe;
  TinutNFe& fpInutNFe;
  TNFe* fpNFe;
};
