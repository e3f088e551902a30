#include "uServicosFechamento.h"

#include <utility>

namespace {
TEmissorFiscal* emissorFiscal = nullptr;
TEscolhaDocumentoFiscal& EscolhaFiscalInstalada() {
  static TEscolhaDocumentoFiscal escolha;
  return escolha;
}
}  // namespace

QString TipoFiscal(TDocumentoFiscal documento) {
  switch (documento) {
    case TDocumentoFiscal::SAT: return QStringLiteral("SAT");
    case TDocumentoFiscal::NFCe: return QStringLiteral("NFCE");
    case TDocumentoFiscal::ECF: return QStringLiteral("ECF");
    case TDocumentoFiscal::Nenhum: break;
  }
  return {};
}

TDocumentoFiscal DocumentoFiscalDoTipo(const QString& tipofiscal) {
  for (TDocumentoFiscal d : {TDocumentoFiscal::SAT, TDocumentoFiscal::NFCe, TDocumentoFiscal::ECF})
    if (TipoFiscal(d) == tipofiscal) return d;
  return TDocumentoFiscal::Nenhum;
}

TEmissorFiscal* DefineEmissorFiscal(TEmissorFiscal* emissor) {
  return std::exchange(emissorFiscal, emissor);
}
TEmissorFiscal* EmissorFiscal() { return emissorFiscal; }

TEscolhaDocumentoFiscal DefineEscolhaDocumentoFiscal(TEscolhaDocumentoFiscal escolha) {
  return std::exchange(EscolhaFiscalInstalada(), std::move(escolha));
}
const TEscolhaDocumentoFiscal& EscolhaDocumentoFiscal() { return EscolhaFiscalInstalada(); }
