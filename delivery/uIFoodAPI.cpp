/*
 * Builds the requests of the order API and sends them one at a time per call. Each operation fills
 * a TRequisicao with method, path, headers and body, and Envia runs it on a worker thread while
 * the calling thread goes on serving its events. GerarToken comes first, as its result goes into
 * the authorization header of the other requests. It throws when it gets no token, whereas the
 * order and event calls return the TRespostaIFood as it came, so their callers must check
 * Sucesso() or Status. The object keeps only its configuration, not the token.
 */
#include "uIFoodAPI.h"

#include <QCoreApplication>
#include <algorithm>
#include <QUrl>
#include <chrono>
#include <future>
#include <nlohmann/json.hpp>

#include "VURuHttp.h"
#include "uConfiguracao.h"
#include "uSegredos.h"
#include "uSocketPing.h"

namespace {

const char kAgenteIFood[] = "User-Agent: Mozilla/3.0 (compatible; Indy Library)";
const char kFormulario[] = "application/x-www-form-urlencoded";

// Only the value is encoded, so the name must be a plain literal. Without the encoding a password
// such as "a&b" would end its field at the "&"; it is sent as "a%26b".
std::string CampoFormulario(const char* nome, const QString& valor) {
  return std::string(nome) + "=" + QUrl::toPercentEncoding(valor).toStdString();
}

// The path segment of an order reference: percent-encoded, so a reference can
// never change the path it is written into.
std::string SegmentoReferencia(const QString& referencia) {
  return QUrl::toPercentEncoding(referencia).toStdString();
}

}  // namespace

TConfiguracaoIFood LerConfiguracaoIFood() {
  TConfiguracaoIFood c;
  c.Endereco = LerConfigTexto("IFOODENDERECO", "https://pos-api.ifood.com.br").trimmed();
  c.ArquivoCA = LerConfigTexto("IFOODARQUIVOCA", "").trimmed();
  const int segundos = LerConfigInteiro("IFOODTEMPOLIMITE", 30);
  // Zero or a negative setting falls back to 30 seconds; a setting of 45 gives 45000 milliseconds.
  c.TempoLimite = (segundos > 0 ? segundos : 30) * 1000;
  // Connecting may not take longer than the whole request: a limit of 5 seconds gives 5000 for
  // both, one of 30 seconds gives 10000 here.
  c.TempoConexao = std::min(10000, c.TempoLimite);
  return c;
}

TCredenciaisIFood LerCredenciaisIFood(int idEmpresa, QSqlDatabase conexao) {
  TQuery q(conexao);
  if (!AbreSQL(q,
               "select cliente_id_ifood, cliente_secret_ifood, username_ifood, password_ifood from empresas "
               "where emp_001 = :emp_001",
               {idEmpresa}))
    throw Exception("Empresa não encontrada!");
  TCredenciaisIFood c;
  c.ClienteId = q.FieldByName("cliente_id_ifood").AsString();
  // The secret and the password are stored protected and pass through DesprotegeSegredo; the
  // client id and the user name are taken as stored.
  c.ClienteSecret = DesprotegeSegredo(q.FieldByName("cliente_secret_ifood").AsString());
  c.Usuario = q.FieldByName("username_ifood").AsString();
  c.Senha = DesprotegeSegredo(q.FieldByName("password_ifood").AsString());
  return c;
}

QString TRespostaIFood::Descricao() const {
  if (!Respondeu) return Erro;
  QString texto = QStringLiteral("HTTP %1").arg(Status);
  // The cut counts bytes, not characters, so an accented letter split at byte 300 ends in a
  // replacement character. A status 401 with the body " denied " gives "HTTP 401 - denied", and a
  // blank body leaves just "HTTP 401".
  const QString corpo = QString::fromUtf8(Corpo.data(), qsizetype(std::min<std::size_t>(Corpo.size(), 300)));
  if (!corpo.trimmed().isEmpty()) texto += " - " + corpo.trimmed();
  return texto;
}

EIFood::EIFood(const QString& mensagem, TRespostaIFood resposta)
    : Exception(mensagem.toStdString()), resposta_(std::move(resposta)) {}

struct TIFoodAPI::TRequisicao {
  std::string Metodo;
  std::string Caminho;
  std::vector<std::string> Cabecalhos;
  std::string Corpo;
  std::string TipoConteudo = kFormulario;
};

TIFoodAPI::TIFoodAPI(TConfiguracaoIFood configuracao) : cfg_(std::move(configuracao)) {
  while (cfg_.Endereco.endsWith('/')) cfg_.Endereco.chop(1);
}

bool TIFoodAPI::Conectado() {
  const QUrl url(cfg_.Endereco);
  // A port written in the address wins; without one, http means 80 and any other scheme 443.
  const int porta = url.port(url.scheme() == "http" ? 80 : 443);
  if (url.host().isEmpty()) return false;
  return SocketPing(10000, url.host(), porta) == 0;
}

TRespostaIFood TIFoodAPI::Envia(const TRequisicao& r) {
  // Everything the worker needs is copied into it; the client object lives and
  // dies on the worker thread.
  const std::string url = cfg_.Endereco.toStdString() + r.Caminho;
  // These are copied to locals because naming cfg_ inside the lambda would capture the this
  // pointer and not the values. The request r is a reference, yet [=] copies the object it refers
  // to.
  const std::string ca = cfg_.ArquivoCA.toStdString();
  const int tempoConexao = cfg_.TempoConexao, tempoLimite = cfg_.TempoLimite;
  // The async policy is required: a deferred task would never report ready to the wait below, and
  // the loop would not end.
  auto tarefa = std::async(std::launch::async, [=] {
    THTTPSend http;
    http.CAFile = ca;
    http.ConnectTimeout = tempoConexao;
    http.Timeout = tempoLimite;
    http.MimeType = r.TipoConteudo;
    http.Headers.Add("Accept: application/json");
    http.Headers.Add(kAgenteIFood);
    for (const auto& c : r.Cabecalhos) http.Headers.Add(c);
    // Document carries the body both ways: the request's before HTTPMethod, the answer's after it,
    // so it is read only once the call has returned.
    http.Document = r.Corpo;
    TRespostaIFood resposta;
    resposta.Respondeu = http.HTTPMethod(r.Metodo, url);
    resposta.Status = http.ResultCode;
    resposta.Corpo = http.Document;
    if (!resposta.Respondeu) resposta.Erro = QString::fromStdString(http.LastErrorDesc);
    return resposta;
  });
  // Waits in slices of 15 milliseconds and serves pending events between them. User actions can
  // therefore run before this call returns, even one that starts another request. Without an
  // application object it only waits.
  while (tarefa.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready)
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Hands over the answer, or rethrows here an exception raised in the worker.
  return tarefa.get();
}

QString TIFoodAPI::GerarToken(const TCredenciaisIFood& c) {
  TRequisicao r;
  r.Metodo = "POST";
  r.Caminho = "/oauth/token";
  r.Corpo = CampoFormulario("client_id", c.ClienteId) + "&" + CampoFormulario("client_secret", c.ClienteSecret) +
            "&grant_type=password&" + CampoFormulario("username", c.Usuario) + "&" +
            CampoFormulario("password", c.Senha);
  TRespostaIFood resposta = Envia(r);
  if (!resposta.Sucesso()) throw EIFood(resposta.Descricao(), resposta);
  // With exceptions turned off, an unparsable body gives a discarded value, which is not an object
  // and so fails the check below like any other wrong answer.
  const auto j = nlohmann::json::parse(resposta.Corpo, nullptr, false);
  const auto membro = j.is_object() ? j.find("access_token") : j.end();
  // The object test comes first, so membro is dereferenced only when the member was found. An
  // access_token that is a number or an empty text is refused as well.
  if (!j.is_object() || membro == j.end() || !membro->is_string() || membro->get<std::string>().empty()) {
    // The body is not shown: it may hold other credentials of the account.
    resposta.Corpo.clear();
    // The status is kept, so Resposta().Sucesso() is true on this exception: the request itself
    // succeeded and only the token was lacking.
    throw EIFood(QStringLiteral("Resposta de autenticação sem access_token"), resposta);
  }
  return QString::fromStdString(membro->get<std::string>());
}

TRespostaIFood TIFoodAPI::ConsultarPedidos(const QString& token, TOrigemPolling origem) {
  TRequisicao r;
  r.Metodo = "GET";
  // The colon of "events:polling" is written already encoded, since Envia appends the path to the
  // address without encoding it.
  r.Caminho = "/v1.0/events%3Apolling";
  if (origem == TOrigemPolling::JanelaIFood) {
    r.Cabecalhos = {"cache-control: no-cache", "Content-Type: application/json",
                    "Authorization: bearer " + token.toStdString()};
  } else {
    r.Cabecalhos = {"Authorization:Bearer " + token.toStdString()};
  }
  return Envia(r);
}

TRespostaIFood TIFoodAPI::DetalhesPedido(const QString& token, const QString& referencia) {
  TRequisicao r;
  r.Metodo = "GET";
  r.Caminho = "/v1.0/orders/" + SegmentoReferencia(referencia);
  r.Cabecalhos = {"Authorization:Bearer " + token.toStdString()};
  return Envia(r);
}

// The status goes into the path unencoded, so it must be a fixed word, as in the four calls below.
// The request has no body.
TRespostaIFood TIFoodAPI::PostaStatus(const QString& token, const QString& referencia, const char* status) {
  TRequisicao r;
  r.Metodo = "POST";
  r.Caminho = "/v1.0/orders/" + SegmentoReferencia(referencia) + "/statuses/" + status;
  r.Cabecalhos = {"Authorization:Bearer " + token.toStdString()};
  return Envia(r);
}

TRespostaIFood TIFoodAPI::Integration(const QString& t, const QString& ref) { return PostaStatus(t, ref, "integration"); }
TRespostaIFood TIFoodAPI::Confirmation(const QString& t, const QString& ref) { return PostaStatus(t, ref, "confirmation"); }
TRespostaIFood TIFoodAPI::Dispatch(const QString& t, const QString& ref) { return PostaStatus(t, ref, "dispatch"); }
TRespostaIFood TIFoodAPI::Delivery(const QString& t, const QString& ref) { return PostaStatus(t, ref, "delivery"); }

// Does not go through PostaStatus because a rejection also carries a JSON body with the reason,
// and so its own content type.
TRespostaIFood TIFoodAPI::Rejection(const QString& token, const QString& referencia) {
  TRequisicao r;
  r.Metodo = "POST";
  r.Caminho = "/v1.0/orders/" + SegmentoReferencia(referencia) + "/statuses/rejection";
  r.Cabecalhos = {"Authorization:Bearer " + token.toStdString(), "Content-Encoding: utf-8"};
  r.TipoConteudo = "application/json";
  r.Corpo = nlohmann::json{{"details", "Não foi possível confirmar o pedido."}}.dump();
  return Envia(r);
}

std::string TIFoodAPI::CorpoAcknowledgment(const QStringList& ids) {
  // Starting from an array makes an empty list give "[]" and not "null". The ids are neither
  // sorted nor checked for repeats.
  auto lista = nlohmann::json::array();
  for (const QString& id : ids) lista.push_back({{"id", id.toStdString()}});
  return lista.dump();
}

TRespostaIFood TIFoodAPI::Acknowledgment(const QString& token, const QStringList& ids) {
  TRequisicao r;
  r.Metodo = "POST";
  r.Caminho = "/v1.0/events/acknowledgment";
  r.Cabecalhos = {"Authorization:Bearer " + token.toStdString(), "Content-Encoding: utf-8",
                  "Cache-Control: no-cache"};
  r.TipoConteudo = "application/json";
  r.Corpo = CorpoAcknowledgment(ids);
  return Envia(r);
}

// One asterisk per character: a token of five characters shows as "*****", and an empty one stays
// empty.
QString MascaraToken(const QString& token) { return QString(token.size(), QChar('*')); }
