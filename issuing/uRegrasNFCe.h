#pragma once
// The rules the NFC-e operations on an issued note share, kept apart from the
// component and the database so they are checked on their own: where a sale's
// note is filed, how the failure of a contingency send is read, and what the
// authority's answer must say before a sale is marked sent or a range voided.

#include <QDateTime>
#include <QString>

// A sale's note: the folder (a "\" read as "/", a trailing "/" added when missing),
// the emission month "yyyyMM" and the access key + "-nfe.xml".
QString CaminhoXMLNFCe(const QString& pasta, const QDateTime& emissao, const QString& chave);

// The folder of a cancellation event: the month of the event's registration
// under the cancellation folder.
QString PastaEventoNFCe(const QString& pasta, const QDateTime& registro);

// The folder a note is printed from: the contingency folder while the note
// issued off line has not reached the authority, the sales folder otherwise.
QString PastaImpressaoNFCe(bool contingencia, bool contingencia_enviada, const QString& pasta_venda,
                           const QString& pasta_contingencia);

// What a failed contingency send means, read from the error's text.
struct TLeituraErroContingencia {
  enum TAcao {
    Mensagem,   // a known failure: the note stays for a later try, mensagem says why
    Consultar,  // a duplicate, or no text at all: ask the authority about the note
    Relancar,   // unknown: the error goes on to the caller
  };
  TAcao acao = Relancar;
  QString mensagem;
};
// A known failure keeps its reading and names the cause as it came (a
// transport error as CausaErroSefaz tells it).
TLeituraErroContingencia LeErroContingencia(const QString& texto);

// The text names the connection's error code (12002, 12007, 12029, 12157) as a
// number of its own, not as digits inside a longer one: the access key a
// message quotes may hold any of them.
bool CitaCodigoErro(const QString& texto, QLatin1String codigo);

// The cause of a failed call to the authority as an operator can read it. The
// transport's report ("Erro Interno: <code>", "Erro HTTP: <status>", "URL: ...",
// the connection's description, the answer's body) becomes "Falha na
// comunicação com a SEFAZ: <description> (código <code>, <URL>)" when nothing
// answered, or "A SEFAZ respondeu HTTP <status>: ..." with the answer's start;
// any other text (a rejection's code and text, a missing certificate) is
// returned as it came, trimmed.
QString CausaErroSefaz(const QString& texto);

// The proof that the authority holds the note as authorised: its own status is
// 100 (or 150, authorised late) and the protocol is for this key. A query that
// merely raised no error proves nothing (217: the authority does not know it).
bool NFCeAutorizadaPelaSefaz(int cStat, const QString& chave_protocolo, const QString& chave_nota);


// Status of a number range the authority voided.
inline constexpr int kStatusInutilizacaoHomologada = 102;

// A cancellation event the authority registered: 135, or 155 when it was
// homologated after the deadline (the note is cancelled all the same).
inline bool CancelamentoNFCeRegistrado(int cStat) { return cStat == 135 || cStat == 155; }
// The authority's answer to a cancellation it already holds for the note.
inline constexpr int kStatusEventoDuplicado = 573;
