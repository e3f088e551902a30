#include "uEnviaEmail.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <string>
#include <vector>

#include "Mensagens.h"
#include "VURuTypes.h"
#include "uFuncoes.h"
#include "uSessao.h"

namespace {

std::mutex& MutexCertificadosEmail() {
  static std::mutex m;
  return m;
}

std::string& CertificadosEmail() {
  static std::string arquivo;
  return arquivo;
}

// curl's global set-up is not thread-safe on every build; once for the process,
// and the TLS library stays loaded until the program ends.
void IniciaCurlEmail() {
  static std::once_flag uma;
  std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Adds the extra authorities to the store curl filled from the system's bundle.
CURLcode AcrescentaCertificadosEmail(CURL*, void* ctx, void* ud) {
  const auto* arquivo = static_cast<const std::string*>(ud);
  if (arquivo->empty()) return CURLE_OK;
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ctx));
  if (!store || X509_STORE_load_file(store, arquivo->c_str()) != 1) return CURLE_SSL_CACERT_BADFILE;
  return CURLE_OK;
}

// A header text as RFC 2047 wants it when it leaves ASCII.
std::string CodificaCabecalho(const QString& texto) {
  bool ascii = true;
  for (QChar c : texto)
    if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
  if (ascii) return texto.toStdString();
  return "=?UTF-8?B?" + texto.toUtf8().toBase64().toStdString() + "?=";
}

// Whether a failure happened before the server accepted the account: the
// connection, the TLS handshake or the login.
bool FalhaDeConexao(CURLcode c) {
  switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_AUTH_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_URL_MALFORMAT:
      return true;
    default:
      return false;
  }
}

struct RecursosCurl {
  CURL* curl = nullptr;
  curl_slist* destinatarios = nullptr;
  curl_slist* cabecalhos = nullptr;
  curl_mime* mime = nullptr;
  ~RecursosCurl() {
    if (mime) curl_mime_free(mime);
    if (cabecalhos) curl_slist_free_all(cabecalhos);
    if (destinatarios) curl_slist_free_all(destinatarios);
    if (curl) curl_easy_cleanup(curl);
  }
};

}  // namespace

TContaEmail ContaEmailSessao() {
  TContaEmail c;
  c.Host = SessaoAtual.MailHost;
  c.Porta = SessaoAtual.MailPort;
  c.Usuario = SessaoAtual.MailUsername;
  c.Senha = SessaoAtual.MailPassword;
  return c;
}

bool EnviaEmail(const QString& remetente, const QString& destinos, const QString& assunto,
                const QString& mensagem, const QStringList& anexos, bool mostra_mensagens) {
  return EnviaEmail(ContaEmailSessao(), remetente, destinos, assunto, mensagem, anexos, mostra_mensagens);
}

bool EnviaEmail(const TContaEmail& conta, const QString& remetente, const QString& destinos,
                const QString& assunto, const QString& mensagem, const QStringList& anexos,
                bool mostra_mensagens) {
  IniciaCurlEmail();
  // An address never carries a line break into the headers it is written in.
  QString limpos = destinos;
  limpos.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  const QStringList enderecos = SeparaTexto(limpos, QLatin1Char(','));
  std::string certificados;
  {
    std::lock_guard<std::mutex> g(MutexCertificadosEmail());
    certificados = CertificadosEmail();
  }

  // Building the message: a failure here is no SMTP failure and reaches the caller.
  RecursosCurl r;
  r.curl = curl_easy_init();
  if (!r.curl) throw Exception("Não foi possível preparar o envio de e-mail");
  CURL* c = r.curl;

  const std::string usuario = conta.Usuario.toStdString();
  for (const QString& e : enderecos) r.destinatarios = curl_slist_append(r.destinatarios, ("<" + e.toStdString() + ">").c_str());
  const std::string de = CodificaCabecalho(remetente) + " <" + usuario + ">";
  const std::string para = enderecos.join(QStringLiteral(", ")).toStdString();
  for (const std::string& h :
       {"Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString(), "From: " + de,
        "Reply-To: <" + usuario + ">", "To: " + para, "Subject: " + CodificaCabecalho(assunto)})
    r.cabecalhos = curl_slist_append(r.cabecalhos, h.c_str());

  r.mime = curl_mime_init(c);
  curl_mimepart* texto = curl_mime_addpart(r.mime);
  const QByteArray corpo = mensagem.toLatin1();
  curl_mime_data(texto, corpo.constData(), size_t(corpo.size()));
  curl_mime_type(texto, "text/plain; charset=iso-8859-1");
  curl_mime_encoder(texto, "quoted-printable");
  std::vector<std::string> caminhos;
  for (const QString& a : anexos) {
    if (!QFileInfo(a).isFile()) continue;  // missing attachments are skipped without notice
    curl_mimepart* p = curl_mime_addpart(r.mime);
    if (curl_mime_filedata(p, QFile::encodeName(a).constData()) != CURLE_OK)
      throw Exception("Anexo ilegível: " + a.toStdString());
    curl_mime_type(p, "application/octet-stream");
    curl_mime_encoder(p, "base64");
  }

  // 587 is the submission port: plain SMTP that must turn to TLS with STARTTLS.
  // Any other port is TLS from the first byte (465).
  const bool starttls = conta.Porta == 587;
  const std::string url = std::string(starttls ? "smtp://" : "smtps://") + conta.Host.toStdString() + ":" +
                          std::to_string(conta.Porta);
  const std::string senha = conta.Senha.toStdString();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  if (starttls) curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, AcrescentaCertificadosEmail);
  curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &certificados);
  curl_easy_setopt(c, CURLOPT_USERNAME, usuario.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, senha.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + usuario + ">").c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, r.destinatarios);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, r.cabecalhos);
  curl_easy_setopt(c, CURLOPT_MIMEPOST, r.mime);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // safe on worker threads
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 300L);
  char erro[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);

  const CURLcode res = curl_easy_perform(c);
  if (res == CURLE_OK) {
    if (mostra_mensagens) MostraInformacao(QStringLiteral("Mensagem enviada com sucesso!"));
    return true;
  }
  const QString detalhe = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(res));
  if (mostra_mensagens)
    MostraAviso((FalhaDeConexao(res) ? QStringLiteral("Erro na conexão ou autenticação: ")
                                     : QStringLiteral("Erro ao enviar a mensagem: ")) +
                detalhe);
  return false;
}

namespace quorvi::internal {
void DefineCertificadosEmail(const QString& arquivoPem) {
  std::lock_guard<std::mutex> g(MutexCertificadosEmail());
  CertificadosEmail() = QFile::encodeName(arquivoPem).toStdString();
}
}  // namespace quorvi::internal
