#pragma once
// What the closings need of fiscal issuing (NFC-e and CF-e through SAT or MF-e)
// and of the fiscal printer (ECF coupon): one small class of ours that those
// subsystems install. Without one, a closing that asks for a fiscal document is
// refused and nothing is written.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

enum class TDocumentoFiscal { Nenhum, SAT, NFCe, ECF };

// "SAT", "NFCE", "ECF" as venda.tipofiscal holds them; empty for Nenhum.
QString TipoFiscal(TDocumentoFiscal documento);

struct TResultadoFiscal {
  bool emitido = false;
  bool duplicidade = false;  // NFC-e refused as a duplicate
  int codigoRet = 0;         // SAT return code of a refusal
  QString mensagem;
  // The issued document, as the back end also wrote it into the sale row.
  int numero = 0;
  QString serie;
  QString chave;
  QDateTime emissao;
};

class TEmissorFiscal {
 public:
  virtual ~TEmissorFiscal() = default;
  // Issues the document of a sale whose closing rows are written (but not yet
  // committed) on `conexao`; the back end writes the document's kind, number,
  // key and emission time into the sale row on that connection. `textoTef` is
  // the receipt of the closing's card transactions (NFC-e). A communication
  // failure throws; a refusal returns emitido false with the message.
  virtual TResultadoFiscal Emite(TDocumentoFiscal documento, int id_venda, int id_empresa,
                                 const QString& textoTef, QSqlDatabase conexao) = 0;
};

// The issuer in use (nullptr when none); returns the previous one.
TEmissorFiscal* DefineEmissorFiscal(TEmissorFiscal* emissor);
TEmissorFiscal* EmissorFiscal();

// The fiscal-choice window of fiscal issuing ("Menu fiscal"): the document
// chosen, or nothing when it was closed without a choice. Until one is installed
// the closings go on with a non-fiscal receipt.
using TEscolhaDocumentoFiscal = std::function<std::optional<TDocumentoFiscal>(QWidget* dono)>;
// Installs it; returns the previous one.
TEscolhaDocumentoFiscal DefineEscolhaDocumentoFiscal(TEscolhaDocumentoFiscal escolha);
const TEscolhaDocumentoFiscal& EscolhaDocumentoFiscal();
