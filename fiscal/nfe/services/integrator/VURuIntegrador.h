#pragma once
// TVURuIntegrador: the exchange with the state's MF-e integrator, a program on
// the workstation reached only through two folders. A request (component,
// method, parameters) is written into the input folder as ".tmp" and renamed to
// ".xml", so the integrator never reads half a file; the answer of the same
// session is looked for in the output folder, read and deleted, answers of
// other sessions left alone. A request the integrator has not taken after 5
// seconds is offered again under a new name; after the wait (25 seconds at
// least) the exchange gives up.
//
// Time comes from an injectable clock, so the waits are tested without waiting.
// Log lines and the copies kept in PastaBackup never show the card data, the
// validator access key or the device codes in clear.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "VURuBase.h"
#include "VURuGerador.h"
#include "VURuLeitor.h"

class EComandoIntegradorException : public Exception {
 public:
  using Exception::Exception;
};

class EIntegradorException : public Exception {
 public:
  using Exception::Exception;
};

// The exchange's clock: the station's local time for names and logs, a
// monotonic count for the waits, and the sleep between looks.
class TRelogioIntegrador {
 public:
  virtual ~TRelogioIntegrador() = default;
  virtual TDateTime Agora();
  virtual std::int64_t Milissegundos();
  virtual void Dormir(int Milissegundos);
};

// ---- Request element writers (they write into a writer they do not own) ----

class TMetodo {
 public:
  explicit TMetodo(TGerador& AGerador) : FGerador(AGerador) {}
  bool AdicionarParametros = true;
  void GerarMetodo(std::int64_t Valor, const std::string& Componente, const std::string& Metodo);
  void FinalizarMetodo();

 private:
  TGerador& FGerador;
};

class TParametro {
 public:
  explicit TParametro(TGerador& AGerador) : FGerador(AGerador) {}
  void GerarParametro(const std::string& Nome, const TValorCampoRef& Valor, TVURuTipoCampo Tipo,
                      bool ParseTextoXML = true);

 private:
  TGerador& FGerador;
};

class TConstrutor {
 public:
  explicit TConstrutor(TGerador& AGerador) : FGerador(AGerador) {}
  void GerarConstructor(const std::string& Nome, const std::string& Valor);

 private:
  TGerador& FGerador;
};

// ---- Answers ----

class TIntegradorResposta {
 public:
  std::int64_t Identificador = 0;
  std::string Codigo;
  std::string Valor;
  void Clear();
  // Reads the Integrador group of an answer; missing groups leave the fields.
  void LerResposta(const std::string& XML);

 private:
  TLeitor FLeitor;
};

class TVURuIntegrador;

// The file exchange of one request.
class TComandoIntegrador {
 public:
  explicit TComandoIntegrador(TVURuIntegrador* AOwner);

  // Stored trimmed and ending in a folder separator; empty stays empty. The
  // folders are the station's: there is no usable default on this platform.
  const std::string& GetPastaInput() const { return FPastaInput; }
  void SetPastaInput(const std::string& Value);
  const std::string& GetPastaOutput() const { return FPastaOutput; }
  void SetPastaOutput(const std::string& Value);
  int Timeout = 30;  // seconds; a wait never lasts less than 25
  std::string PastaBackup;

  const std::string& Erro() const { return FErro; }
  bool ErroTimeout() const { return FErroTimeout; }
  const std::string& Resposta() const { return FResposta; }
  TIntegradorResposta& IntegradorResposta() { return FIntegradorResposta; }

  void SetRelogio(std::shared_ptr<TRelogioIntegrador> Relogio);
  TRelogioIntegrador& Relogio() const { return *FRelogio; }

  void Clear();
  // Writes the request, waits for the answer of the session and returns its
  // text: the whole answer when its code is "EE", else its retorno/Resposta.
  std::string EnviaComando(std::int64_t numeroSessao, const std::string& Nome, const std::string& Comando,
                           int TimeOutComando = 0);

  // The session number an answer file carries (its first Identificador's
  // Valor); -1 when the file cannot be read or carries none.
  std::int64_t SessaoDoArquivo(const std::string& Arquivo);

 private:
  std::string CriarArquivoComando(const std::string& Caminho, const std::string& Comando);
  std::string AguardaArqResposta(std::int64_t numeroSessao);
  std::string LerArquivoResposta(const std::string& Arquivo, bool Tentar);
  std::string ExtrairRetorno(const std::string& Resposta);
  void GuardarBackup(const std::string& Arquivo, const std::string& Texto);
  void DoLog(const std::string& Linha);
  [[noreturn]] void Falhar(const std::string& Mensagem);

  TVURuIntegrador* FOwner;
  TLeitor FLeitor;
  std::string FPastaInput;
  std::string FPastaOutput;
  std::string FErro;
  bool FErroTimeout = false;
  std::string FResposta;
  TIntegradorResposta FIntegradorResposta;
  std::shared_ptr<TRelogioIntegrador> FRelogio;
};

// ---- The component ----

class TEnviarPagamento;
class TStatusPagamento;
class TVerificarStatusValidador;
class TRespostaFiscal;
class TRespostaPagamento;
class TRespostaStatusPagamento;
class TRespostaVerificarStatusValidador;
class TRetornoRespostaFiscal;

using TVURuGetNumeroSessao = std::function<void(std::int64_t& NumeroSessao)>;

class TVURuIntegrador : public TVURuComponent {
 public:
  explicit TVURuIntegrador(TComponent* AOwner = nullptr);
  ~TVURuIntegrador() override;

  std::string ArqLOG;
  TVURuGravarLog OnGravarLog;
  TVURuGetNumeroSessao OnGetNumeroSessao;
  const std::string& GetPastaInput() const { return FComandoIntegrador.GetPastaInput(); }
  void SetPastaInput(const std::string& Value) { FComandoIntegrador.SetPastaInput(Value); }
  const std::string& GetPastaOutput() const { return FComandoIntegrador.GetPastaOutput(); }
  void SetPastaOutput(const std::string& Value) { FComandoIntegrador.SetPastaOutput(Value); }
  const std::string& GetPastaBackup() const { return FComandoIntegrador.PastaBackup; }
  void SetPastaBackup(const std::string& Value) { FComandoIntegrador.PastaBackup = Value; }
  int GetTimeout() const { return FComandoIntegrador.Timeout; }
  void SetTimeout(int Value) { FComandoIntegrador.Timeout = Value; }
  bool ErroTimeout() const { return FComandoIntegrador.ErroTimeout(); }
  TComandoIntegrador& ComandoIntegrador() { return FComandoIntegrador; }
  void SetRelogio(std::shared_ptr<TRelogioIntegrador> Relogio) { FComandoIntegrador.SetRelogio(std::move(Relogio)); }

  std::string NomeComponente;
  std::string NomeMetodo;
  TStringList Parametros;  // name=value lines, sent in this order
  TStringList Respostas;   // the last answer split at "|"
  std::int64_t NumeroSessao() const { return FNumeroSessao; }
  const std::string& UltimaResposta() const { return FComandoIntegrador.Resposta(); }
  const std::string& ErroResposta() const { return FComandoIntegrador.Erro(); }
  TGerador& Gerador() { return FGerador; }

  void Clear();
  void SetNomeMetodo(const std::string& ANomeMetodo, bool Homologacao);
  std::int64_t GerarNumeroSessao();
  std::string Enviar(bool AdicionarNumeroSessao);
  std::string ConsultarNumeroSessaoIntegrador(std::int64_t ANumeroSessao);
  // One log line: OnGravarLog first, then ArqLOG unless the handler took it.
  // The line is masked before either sees it.
  void DoLog(const std::string& AString);

  // VFP-e messages; the caller owns the answer.
  std::unique_ptr<TRespostaPagamento> EnviarPagamento(TEnviarPagamento& Pagamento);
  std::unique_ptr<TRespostaStatusPagamento> EnviarStatusPagamento(TStatusPagamento& StatusPagamento);
  std::unique_ptr<TRespostaVerificarStatusValidador> VerificarStatusValidador(
      TVerificarStatusValidador& AVerificarStatusValidador);
  std::unique_ptr<TRetornoRespostaFiscal> RespostaFiscal(TRespostaFiscal& ARespostaFiscal);

 private:
  void GerarXmlComando();
  [[noreturn]] void Falhar(const std::string& Mensagem);

  TGerador FGerador;
  TComandoIntegrador FComandoIntegrador;
  TMetodo FMetodo;
  TParametro FParametro;
  std::int64_t FNumeroSessao = 0;
};

// The text with the values of card data, the validator access key, the device
// codes and network pass phrases replaced by asterisks, wherever they stand:
// as elements of their own name, as Nome/Valor parameter pairs, or inside a
// network configuration (raw or entity-encoded).
std::string MascararDadosIntegrador(const std::string& Texto);
