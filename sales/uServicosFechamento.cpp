/*
 * Holds the process-wide hooks through which closings reach fiscal issuing, and words what the
 * cashier is told afterwards. The issuer and the choice window are kept in this file's own state,
 * replaced by the Define functions and read through the getters. Nothing here locks that state.
 */
#include "uServicosFechamento.h"

#include <QStringList>
#include <utility>

#include "uConfiguracao.h"

namespace {
// A borrowed pointer: it is never deleted here, so whoever installs an issuer must keep it alive
// until it is replaced.
TEmissorFiscal* emissorFiscal = nullptr;
// Built on first use, so installing from another file's static initialisation is possible.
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

// Collects independent notices, so one document may yield several, separated by a blank line.
QString AvisoDocumentoEmitido(const TResultadoFiscal& f) {
  if (!f.emitido) return {};
  QStringList partes;
  if (!f.aviso.trimmed().isEmpty()) partes << f.aviso.trimmed();
  if (!f.impresso)
    partes << QStringLiteral("O documento fiscal foi emitido, mas o comprovante não foi impresso") +
                  (f.erroImpressao.trimmed().isEmpty() ? QString() : QStringLiteral(": ") + f.erroImpressao.trimmed()) +
                  QStringLiteral(".\r\nReimprima-o em Consulta de vendas Fiscais.");
  if (!f.erroArquivo.isEmpty())
    partes << QStringLiteral("O documento fiscal foi emitido, mas o seu arquivo não foi gravado: ") + f.erroArquivo;
  // A back end without a notice of its own says in its message why its fiscal
  // columns were not written.
  if (!f.gravado && f.aviso.trimmed().isEmpty() && !f.mensagem.trimmed().isEmpty()) partes << f.mensagem;
  return partes.join(QStringLiteral("\r\n\r\n"));
}

QString AvisoEncerramento(bool documentoEmitido, const TResultadoFiscal& f) {
  // A document issued without trouble gives an empty text.
  if (documentoEmitido) return AvisoDocumentoEmitido(f);
  if (!LerConfigLogico(QStringLiteral("CKATIVARNFCE"), false)) return {};
  return QStringLiteral("Venda encerrada sem documento fiscal: nenhuma NFC-e foi emitida.");
}

TDocumentoFiscal DocumentoFiscalDoTipo(const QString& tipofiscal) {
  // The match is exact, case included: "NFCE" is found, "nfce" gives Nenhum.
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
