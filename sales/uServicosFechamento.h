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
  QString protocolo;  // the tax authority's protocol (NFC-e), kept in the record
  // Issued, but the back end's own fiscal columns of the sale (the CF-e's taxes
  // per line, its payment kinds) could not be written: "emitido, não gravado".
  // The document stands and the closing finishes with it; the back end writes
  // those columns again from its archived copy, never by issuing again.
  bool gravado = true;
  // The issuer wrote the document's record (venda_documento_fiscal) with these
  // same values itself, committed with its fiscal columns: the closing has
  // nothing more to record.
  bool registrado = false;
  // Issued, but its receipt did not print (the print queue refused it, the
  // printer failed): the document stands, and the receipt is printed again
  // from the fiscal sales console.
  bool impresso = true;
  QString erroImpressao;
  // Issued, but the authority's processed note could not be filed.
  QString erroArquivo;
  // What the issuer tells of a document that stands beside the fields above:
  // issued off line (and why), issued but not written back in full. Shown by
  // the closings whatever the back end recorded.
  QString aviso;
};

// What the closing windows tell the cashier about a document that stands when
// it went off line or something after it failed (its receipt, its file, its
// fiscal columns); empty when nothing did.
QString AvisoDocumentoEmitido(const TResultadoFiscal& f);

// What the closing windows tell the cashier once a sale is closed: for a
// document issued, what AvisoDocumentoEmitido tells; for none, at a station
// that issues NFC-e (the counter's "Emite Fiscal" off, no document chosen),
// that the sale has no fiscal document, so no one takes it for issued.
QString AvisoEncerramento(bool documentoEmitido, const TResultadoFiscal& f);

// What the issuer knows of a document asked for earlier (a station died or lost
// the connection while it waited): issued, not issued, or not known yet.
enum class TSituacaoDocumento { Desconhecida, Emitido, NaoEmitido };

class TEmissorFiscal {
 public:
  virtual ~TEmissorFiscal() = default;
  // Issues the document of a sale that a closing has claimed: its closing rows
  // and cash items are committed, and no transaction is open while the tax
  // authority, SAT or printer is waited for, so no other station waits on this
  // one. The back end works on a connection of its own (the station's main one),
  // never inside the closing's transaction: the closing records the result at
  // once and writes number, series, key and emission time into the sale when it
  // finishes; what the back end writes besides (its own fiscal columns) it
  // writes in a transaction of its own. `textoTef` is the receipt of the card
  // lines kept (NFC-e). A communication failure throws (the document's fate is
  // then asked through Consulta); a refusal returns emitido false with the message.
  virtual TResultadoFiscal Emite(TDocumentoFiscal documento, int id_venda, int id_empresa,
                                 const QString& textoTef) = 0;
  // The fate of the document last asked for the sale, for a claim left by a
  // closing that never finished; `resultado` filled when it was issued. Until a
  // back end can ask, the fate is unknown and the claim stays.
  virtual TSituacaoDocumento Consulta(TDocumentoFiscal documento, int id_venda, int id_empresa,
                                      TResultadoFiscal& resultado) {
    (void)documento, (void)id_venda, (void)id_empresa, (void)resultado;
    return TSituacaoDocumento::Desconhecida;
  }
  // Writes again, from the back end's own archive, what it could not write into
  // the sales of documents it issued (TResultadoFiscal::gravado false); how
  // many sales were mended. Issues nothing.
  virtual int RegravaPendentes(int id_empresa) {
    (void)id_empresa;
    return 0;
  }
};

// The kind written in venda.tipofiscal back to the enum (Nenhum for others).
TDocumentoFiscal DocumentoFiscalDoTipo(const QString& tipofiscal);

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
