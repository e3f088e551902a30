#pragma once
// The options of an NFC-e receipt printer (roll width, item modes, lateral QR
// code and logo, payment descriptions, change) and the one text rule only a
// receipt needs: the description of a payment line.

#include <set>
#include <string>

#include "VURuDFeDANFeReport.h"

struct TpagCollectionItem;
class TNFe;

enum TDescricaoPagamento { icaTipo, icaBandeira, icaAutorizacao };

class TVURuNFeDANFCEClass : public TVURuDFeDANFeReport {
 public:
  explicit TVURuNFeDANFCEClass(TComponent* AOwner = nullptr) : TVURuDFeDANFeReport(AOwner) {}
  std::string ClassName() const override { return "TVURuNFeDANFCEClass"; }

  int LarguraBobina = 302;  // px at 96 per inch: 80 mm
  bool ImprimeDescAcrescItem = true;
  bool ImprimeItens = true;
  bool ImprimeQRCodeLateral = false;
  bool ImprimeLogoLateral = false;
  int EspacoFinal = 38;  // px
  std::set<TDescricaoPagamento> DescricaoPagamentos{icaTipo, icaBandeira};
  Currency vTroco;         // printed when the note carries no change
  bool ViaConsumidor = false;

  // One line and two lines exclude each other; neither gives the default layout.
  bool ImprimeEmUmaLinha() const { return FImprimeEmUmaLinha; }
  bool ImprimeEmDuasLinhas() const { return FImprimeEmDuasLinhas; }
  void SetImprimeEmUmaLinha(bool Value);
  void SetImprimeEmDuasLinhas(bool Value);

  virtual std::string ManterDescricaoPagamentos(const TpagCollectionItem& aPagto);
  // The consumer portal's address for the key, and the QR code's text: the
  // note's own when it carries them, else built by the linked NF-e component.
  std::string URLConsultaNFCe(const TNFe& ANFe) const;
  std::string TextoQRCodeNFCe(const TNFe& ANFe) const;

 private:
  bool FImprimeEmUmaLinha = false;
  bool FImprimeEmDuasLinhas = false;
};
