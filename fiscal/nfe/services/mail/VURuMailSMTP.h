#pragma once
// The SMTP client of the e-mail component: one connection, driven one step at a
// time (login, MAIL FROM, each RCPT TO, DATA, QUIT), since the component retries
// every step on its own. TLS from the first byte or through STARTTLS, always with
// the server's certificate checked against the system's authorities and its name
// checked against the host we asked for. A client that asks for STARTTLS never
// logs in without it: a server that does not offer it is refused before the
// password would travel in clear.
//
// Every step returns true on the server's positive reply. On failure
// ResultString holds why: the server's reply as it came, or our own text when
// the failure happened here (connection, time-out, TLS, a server without
// STARTTLS or without a login method we speak).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TClienteSMTP {
 public:
  TClienteSMTP();
  ~TClienteSMTP();
  TClienteSMTP(const TClienteSMTP&) = delete;
  TClienteSMTP& operator=(const TClienteSMTP&) = delete;

  std::string TargetHost;
  std::string TargetPort = "25";
  std::string Username;
  std::string Password;
  bool FullSSL = false;  // TLS from the first byte (port 465)
  bool AutoTLS = false;  // STARTTLS, required: no login without it
  int Timeout = 60000;            // ms a command may wait for its reply
  int ConnectionTimeout = 60000;  // ms the connection (and TLS handshake) may take
  std::string SystemName;         // the EHLO name; empty: this host's name
  // NOTIFY parameter of every RCPT TO ("SUCCESS,FAILURE"); empty: none.
  std::string DSNNotify;

  // Connects (closing a connection left open), reads the greeting, says EHLO
  // (HELO when refused), upgrades with STARTTLS when asked and logs in when a
  // user name is set.
  bool Login();
  // QUIT and close; the connection is closed whatever the reply.
  bool Logout();
  // MAIL FROM, declaring Tamanho when the server announces SIZE.
  bool MailFrom(std::string_view Endereco, std::int64_t Tamanho);
  bool MailTo(std::string_view Endereco);
  // DATA and the message (CR LF lines), dot-stuffed, ended by "." alone.
  bool MailData(std::string_view Mensagem);
  void Desconectar();

  // The capability line the server announced (after the name, as written), ""
  // when it announced none of that name. Names compare without case.
  std::string FindCap(std::string_view Nome) const;
  const std::vector<std::string>& ESMTPcap() const { return fCapacidades; }
  bool Conectado() const;
  bool TLSAtivo() const;

  int ResultCode() const { return fCodigo; }
  const std::string& ResultString() const { return fResultado; }

  struct Conexao;

 private:
  bool Comando(const std::string& Linha, int Esperado, int Esperado2 = 0);
  bool LerResposta();
  bool Falha(std::string Motivo);
  bool Ehlo();
  bool IniciarTLS();
  bool Autenticar();

  std::unique_ptr<Conexao> fConexao;
  std::vector<std::string> fCapacidades;
  bool fESMTP = false;
  int fCodigo = 0;
  std::string fResultado;
};

namespace quorvi::internal {
// A PEM file of certificate authorities trusted besides the system's (tests trust
// the certificate they made); empty: only the system's.
void DefinirCertificadosMail(const std::string& ArquivoPem);
}  // namespace quorvi::internal
