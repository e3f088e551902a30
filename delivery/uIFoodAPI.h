#pragma once
// The exchange with the marketplace's order API for point-of-sale systems: HTTPS
// with JSON, through the support library's HTTP client (TLS peers verified, never
// turned off). One client object per call. Calls run on a worker thread while the
// user interface keeps serving its events, so a slow or silent server never
// freezes a window; callers guard their own actions against re-entry.
//
// Credentials and tokens never go into an error text or a log.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <string>

#include "Funcao_DB.h"

struct TConfiguracaoIFood {
  QString Endereco;          // base address; every path is relative to it
  QString ArquivoCA;         // PEM of further trusted CAs (empty: the system's only)
  int TempoConexao = 10000;  // milliseconds to connect
  int TempoLimite = 30000;   // milliseconds for a whole request
};

// From the station settings: "IFOODENDERECO" (default
// "https://pos-api.ifood.com.br"), "IFOODARQUIVOCA" and "IFOODTEMPOLIMITE"
// (seconds, default 30).
TConfiguracaoIFood LerConfiguracaoIFood();

struct TCredenciaisIFood {
  QString ClienteId, ClienteSecret, Usuario, Senha;
};

// The company's credentials (`empresas`); the client secret and the password are
// stored protected and come back in clear. Throws Exception when the company has
// no row or a secret cannot be read.
TCredenciaisIFood LerCredenciaisIFood(int idEmpresa, QSqlDatabase conexao = ConexaoPrincipal());

// What came back from one request.
struct TRespostaIFood {
  bool Respondeu = false;  // an HTTP answer came (whatever its status)
  int Status = 0;
  std::string Corpo;
  QString Erro;            // the transport's error when no answer came
  bool Sucesso() const { return Respondeu && Status >= 200 && Status < 300; }
  // The failure as text: the status and the start of the body, or the transport error.
  QString Descricao() const;
};

// A failed operation; Resposta tells what came back.
class EIFood : public Exception {
 public:
  EIFood(const QString& mensagem, TRespostaIFood resposta);
  const TRespostaIFood& Resposta() const { return resposta_; }

 private:
  TRespostaIFood resposta_;
};

inline constexpr int kStatusAceito = 202;

// Which window polls: the two send different header lines.
enum class TOrigemPolling { JanelaIFood, Monitor };

class TIFoodAPI {
 public:
  explicit TIFoodAPI(TConfiguracaoIFood configuracao);

  const TConfiguracaoIFood& Configuracao() const { return cfg_; }

  // The connectivity probe: a TCP connection to the endpoint's host and port
  // within 10 seconds.
  bool Conectado();

  // POST /oauth/token; the token is the `access_token` member of the answer.
  // Throws EIFood on an error status, no answer or an answer without the token.
  QString GerarToken(const TCredenciaisIFood& credenciais);

  TRespostaIFood ConsultarPedidos(const QString& token, TOrigemPolling origem);
  TRespostaIFood DetalhesPedido(const QString& token, const QString& referencia);
  TRespostaIFood Integration(const QString& token, const QString& referencia);
  TRespostaIFood Confirmation(const QString& token, const QString& referencia);
  TRespostaIFood Rejection(const QString& token, const QString& referencia);
  TRespostaIFood Dispatch(const QString& token, const QString& referencia);
  TRespostaIFood Delivery(const QString& token, const QString& referencia);
  TRespostaIFood Acknowledgment(const QString& token, const QStringList& idsEventos);

  // [{"id":"..."},...] of the events, in order; "[]" for none.
  static std::string CorpoAcknowledgment(const QStringList& idsEventos);

 private:
  struct TRequisicao;
  TRespostaIFood Envia(const TRequisicao& requisicao);
  TRespostaIFood PostaStatus(const QString& token, const QString& referencia, const char* status);

  TConfiguracaoIFood cfg_;
};

// The token as the window shows it: masked, never in clear.
QString MascaraToken(const QString& token);
