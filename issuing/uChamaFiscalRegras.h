#pragma once
// The rules of the fiscal-choice window ("Menu fiscal"), apart from any widget:
// which documents the station offers, how large the window is for them, which
// key chooses which document and what each choice means to a closing.

#include <QSize>
#include <QString>
#include <optional>

#include "uServicosFechamento.h"

// The station settings that decide the choices offered; all read with default
// false or 0.
struct TConfigChamaFiscal {
  bool bUtilizaSAT = false;   // CKUTILIZASAT
  int iTipoSisSAT = 0;        // RGTIPOSISSAT: 0 SAT, 1 MF-e
  bool bUtilizaNFe = false;   // CKUTILIZANFE
  bool bAtivarNFCe = false;   // CKATIVARNFCE
  bool bUtilizaECF = false;   // CKUTILIZAECF
};
TConfigChamaFiscal LeConfigChamaFiscal();

class TRegrasChamaFiscal {
 public:
  // One choice's panel, and the picture inside it.
  static constexpr int LarguraPainel = 319;
  static constexpr int AlturaPainel = 305;
  static constexpr int LarguraImagem = 257;
  static constexpr int AlturaImagem = 209;

  explicit TRegrasChamaFiscal(const TConfigChamaFiscal& config);

  // The printer's receipt is always offered.
  bool MostraSAT() const { return sat_; }
  bool MostraNFCe() const { return nfce_; }
  bool MostraECF() const { return ecf_; }
  bool MostraMFE() const { return mfe_; }
  // How many choices are offered, the printer included.
  int Opcoes() const;
  // The window's size: one panel wide below two choices, two from two on; one
  // panel high below three choices, two from three on.
  QSize Tamanho() const;

  // The choice a key makes ("IMP", "SAT", "NFCE", "ECF", "MFE"): 2 to 6 of the
  // main keyboard or of the keypad, a key whose panel is hidden choosing nothing.
  std::optional<QString> EscolhaDaTecla(int tecla) const;

  // What a closing issues for a choice: SAT and MF-e both take the CF-e road
  // (the settings decide which device answers), the printer's receipt is no
  // fiscal document; nothing for an unknown choice.
  static std::optional<TDocumentoFiscal> DocumentoDaForma(const QString& forma);

 private:
  bool sat_, nfce_, ecf_, mfe_;
};
