#pragma once
// The simplified DANFE: a narrow print of an NF-e on 90 x 280 mm paper. The
// key and the issuer on page 1; the general data, the recipient with the
// note's status and the item titles on every page; the items, totals,
// invoice, instalments and approximate taxes after them.

#include <QString>

#include "Relatorio.h"

class TNFe;
class TVURuNFeDANFeRL;

class TfrlDANFeRLSimplificado {
 public:
  TfrlDANFeRLSimplificado(TVURuNFeDANFeRL& ADANFe, TNFe& ANFe) : fpDANFe(ADANFe), fpNFe(ANFe) {}
  TRelatorio Montar();
  // The recipient band's status line; empty: hidden. Later rules override
  // earlier ones: homologation, then the protocol's status, then contingency.
  QString LinhaSituacao() const;
  // "Valor aprox. dos tributos: ..." with its share of the note's total.
  QString LinhaTributos() const;
  // Sets the protocol the key band prints.
  void ProtocoloNFE(const std::string& AProtocolo);

 private:
  TVURuNFeDANFeRL& fpDANFe;
  TNFe& fpNFe;
};
