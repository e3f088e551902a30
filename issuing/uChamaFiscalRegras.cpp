/*
 * Reads the station's settings once into plain flags, from which the window's choices, size and
 * keys are all worked out.
 */
#include "uChamaFiscalRegras.h"

#include "uConfiguracao.h"

TConfigChamaFiscal LeConfigChamaFiscal() {
  TConfigChamaFiscal c;
  c.bUtilizaSAT = LerConfigLogico(QStringLiteral("CKUTILIZASAT"), false);
  c.iTipoSisSAT = LerConfigInteiro(QStringLiteral("RGTIPOSISSAT"), 0);
  c.bUtilizaNFe = LerConfigLogico(QStringLiteral("CKUTILIZANFE"), false);
  c.bAtivarNFCe = LerConfigLogico(QStringLiteral("CKATIVARNFCE"), false);
  c.bUtilizaECF = LerConfigLogico(QStringLiteral("CKUTILIZAECF"), false);
  return c;
}

// SAT and MF-e share one setting and split on the type, so they are never offered together, and a
// type other than 0 or 1 offers neither. NFC-e needs both of its settings. Opcoes therefore runs
// from 1 to 4.
TRegrasChamaFiscal::TRegrasChamaFiscal(const TConfigChamaFiscal& config)
    : sat_(config.bUtilizaSAT && config.iTipoSisSAT == 0),
      nfce_(config.bUtilizaNFe && config.bAtivarNFCe),
      ecf_(config.bUtilizaECF),
      mfe_(config.bUtilizaSAT && config.iTipoSisSAT == 1) {}

int TRegrasChamaFiscal::Opcoes() const { return 1 + int(sat_) + int(nfce_) + int(mfe_) + int(ecf_); }

QSize TRegrasChamaFiscal::Tamanho() const {
  const int n = Opcoes();
  // Three choices give 658 by 620: two panels of 319 plus 20 across, two of 305 plus 10 down.
  return {(n < 2 ? LarguraPainel : 2 * LarguraPainel) + 20, (n < 3 ? AlturaPainel : 2 * AlturaPainel) + 10};
}

std::optional<QString> TRegrasChamaFiscal::EscolhaDaTecla(int tecla) const {
  // The keypad sends the same key codes as the main keyboard, with a modifier
  // the caller leaves out.
  switch (tecla) {
    case Qt::Key_2:
      return QStringLiteral("IMP");
    case Qt::Key_3:
      // A hidden choice leaves the switch and ends as nullopt, the same as an unknown key.
      if (sat_) return QStringLiteral("SAT");
      break;
    case Qt::Key_4:
      if (nfce_) return QStringLiteral("NFCE");
      break;
    case Qt::Key_5:
      if (ecf_) return QStringLiteral("ECF");
      break;
    case Qt::Key_6:
      if (mfe_) return QStringLiteral("MFE");
      break;
    default:
      break;
  }
  return std::nullopt;
}

std::optional<TDocumentoFiscal> TRegrasChamaFiscal::DocumentoDaForma(const QString& forma) {
  if (forma == QLatin1String("IMP")) return TDocumentoFiscal::Nenhum;
  if (forma == QLatin1String("SAT") || forma == QLatin1String("MFE")) return TDocumentoFiscal::SAT;
  if (forma == QLatin1String("NFCE")) return TDocumentoFiscal::NFCe;
  if (forma == QLatin1String("ECF")) return TDocumentoFiscal::ECF;
  return std::nullopt;
}
