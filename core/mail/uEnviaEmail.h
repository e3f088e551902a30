#pragma once
// Sending one plain-text e-mail with attachments through the establishment's SMTP
// account (libcurl). Port 587 speaks plain SMTP and upgrades with STARTTLS, which
// is required; every other port speaks TLS from the first byte. The server's
// certificate and name are always verified.
//
// The account travels as a value (TContaEmail), so a worker thread sends with the
// copy it took when it started and never reads the session record while a login
// may be writing it.

#include <QString>
#include <QStringList>

struct TContaEmail {
  QString Host;
  int Porta = 587;
  QString Usuario;  // also the sender's and the reply-to address
  QString Senha;    // in clear: the login read it through the protected settings
};

// A copy of the SMTP account of the session record (SessaoAtual).
TContaEmail ContaEmailSessao();

// Sends with the session's account; see the overload.
bool EnviaEmail(const QString& remetente, const QString& destinos, const QString& assunto,
                const QString& mensagem, const QStringList& anexos, bool mostra_mensagens);

// Sends `mensagem` to the addresses of `destinos` (split at ",", blanks and empty
// entries left out), sender name `remetente`, with every file of `anexos` that
// exists (missing ones are skipped). True when the server took the message. With
// `mostra_mensagens`, the outcome is shown: "Mensagem enviada com sucesso!", or a
// warning "Erro na conexão ou autenticação: ..." / "Erro ao enviar a mensagem: ...".
bool EnviaEmail(const TContaEmail& conta, const QString& remetente, const QString& destinos,
                const QString& assunto, const QString& mensagem, const QStringList& anexos,
                bool mostra_mensagens);

namespace quorvi::internal {
// A PEM file of certificate authorities trusted besides the system's (tests trust
// the certificate they made); empty: only the system's.
void DefineCertificadosEmail(const QString& arquivoPem);
}  // namespace quorvi::internal
