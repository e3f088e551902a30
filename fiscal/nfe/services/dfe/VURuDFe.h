#pragma once
// TVURuDFe: the base of the fiscal-document components. It owns the
// configuration, the security facade and the in-memory service table, links
// an e-mail component and an MF-e integrator, and gives its document component
// and the web-service frame the shared services: saving XML files, finding
// schema files, logging, the one error path and sending documents by e-mail.
//
// Errors go through GerarException: the log handler sees the text once with
// "ERRO: " in front and may take it over (Tratado); otherwise it is raised as
// EVURuDFeException. Callers that go on after a treated error do so in an
// explicit branch (see ErroTratado).

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "VURuBase.h"
#include "VURuConversao.h"
#include "VURuDFeConfiguracoes.h"
#include "VURuDFeSSL.h"
#include "VURuIniMemoria.h"

class TVURuMail;
class TVURuIntegrador;

using TVURuDFeOnTransmit =
    std::function<void(const std::string& Dados, const std::string& URL, const std::string& SoapAction,
                       const std::string& MimeType, std::string& Resposta, int& HTTPResultCode,
                       int& InternalErrorCode)>;
// Runs one call of the security facade (a request and its answer) for the
// web service that waits on it: the caller may run it on another thread and
// keep its own work going meanwhile, as long as it returns (or rethrows what
// the call threw) only once the call ended.
using TVURuDFeOnAguardarEnvio = std::function<void(const std::function<void()>& Chamada)>;
using TVURuDFeOnTransmitError =
    std::function<void(int HttpError, int InternalError, const std::string& URL, const std::string& DadosEnviados,
                       const std::string& SoapAction, bool& Retentar, bool& Tratado)>;

class TVURuDFe : public TVURuComponent {
 public:
  explicit TVURuDFe(TComponent* AOwner = nullptr);
  ~TVURuDFe() override;

  TVURuMail* MAIL() const { return FMAIL; }
  void SetMAIL(TVURuMail* Value);
  TVURuIntegrador* Integrador() const { return FIntegrador; }
  void SetIntegrador(TVURuIntegrador* Value);

  TVURuDFeOnTransmit OnTransmit;
  TVURuDFeOnTransmitError OnTransmitError;
  TVURuDFeOnAguardarEnvio OnAguardarEnvio;
  TNotifyEvent OnStatusChange;
  TVURuGravarLog OnGerarLog;
  const TDFeSSLAntesDeAssinar& OnAntesDeAssinar() const { return FSSL->AntesDeAssinar; }
  void SetOnAntesDeAssinar(TDFeSSLAntesDeAssinar Value) { FSSL->AntesDeAssinar = std::move(Value); }

  TDFeSSL& SSL() const { return *FSSL; }
  // The facade, or none while the component is being made.
  TDFeSSL* SSLSeCriado() const { return FSSL.get(); }
  TConfiguracoes& Configuracoes() const { return *FPConfiguracoes; }

  // ---- Service table ----
  virtual void CarregarParamsServicos(bool ApenasSeNaoLido = false);
  virtual double LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                   TVURuTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                   double VersaoBase);
  virtual std::string LerURLDeParams(const std::string& ModeloDFe, const std::string& UF,
                                     TVURuTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                     double VersaoBase);
  void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, TVURuTipoAmbiente TipoAmbiente,
                          const std::string& NomeServico, double& Versao, std::string& URL, std::string& Servico,
                          std::string& SoapAction);
  void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, TVURuTipoAmbiente TipoAmbiente,
                          const std::string& NomeServico, double& Versao, std::string& URL);
  void LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                               std::string& URL);
  void LerDeParams(const std::string& NomeSessao, const std::string& NomeServico, double& Versao,
                   std::string& URL) {
    LerServicoChaveDeParams(NomeSessao, NomeServico, Versao, URL);
  }
  const TMemIniFile& TabelaServicos() const { return *FListaDeParams; }

  // ---- Schemas ----
  virtual std::string NomeSchemaDoServico(const std::string& NomeServico);
  virtual std::string ExtrairVersaoSchema(const std::string& NomeArquivo);
  virtual std::string VersaoParaTexto(double Versao);
  virtual double TextoParaVersao(const std::string& Texto);
  // The schema file of NomeSchema for Versao, or the file of the highest
  // version not above it (Versao then becomes that version, 0 when none).
  virtual void LocalizarArquivoSchema(const std::string& NomeSchema, double& Versao, std::string& ArqSchema);

  virtual std::string GetNomeModeloDFe();
  virtual std::string GetNameSpaceURI();

  // ---- Files, log, errors, e-mail ----
  // Saves the XML, into aPath or PathSalvar when the name has no folder;
  // false only when the log handler took the error over.
  bool Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& aPath = "",
              bool ConteudoEhUTF8 = true);
  void FazerLog(const std::string& Msg, bool& Tratado);
  // Raises unless the log handler treats the error; returns when it did.
  void GerarException(const std::string& Msg, const std::exception* E = nullptr);
  // GerarException for a caller that goes on when the error was treated: true
  // then (the caller takes its failure branch); raises otherwise.
  bool ErroTratado(const std::string& Msg, const std::exception* E = nullptr) {
    GerarException(Msg, E);
    return true;
  }
  virtual void EnviarEmail(const std::string& sPara, const std::string& sAssunto, const TStringList* sMensagem = nullptr,
                           const TStringList* sCC = nullptr, const TStringList* Anexos = nullptr,
                           std::istream* StreamNFe = nullptr, const std::string& NomeArq = "",
                           const TStringList* sReplyTo = nullptr);

 protected:
  struct CriacaoAdiada {};
  // For the document components: their constructor runs Iniciar, so the
  // creators they override are the ones called.
  TVURuDFe(TComponent* AOwner, CriacaoAdiada);
  void Iniciar();
  virtual std::unique_ptr<TConfiguracoes> CriarConfiguracoes();
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Loaded by CarregarParamsServicos, and shared with every component that
  // loaded the same lines (the table is read, never written); whoever replaces
  // it otherwise calls EsquecerServicosLembrados, or a look-up may answer from
  // the old table.
  std::shared_ptr<const TMemIniFile> FListaDeParams;
  bool FParamsCarregados = false;
  void EsquecerServicosLembrados() { FServicosLembrados.clear(); }

 private:
  TVURuMail* FMAIL = nullptr;
  TVURuIntegrador* FIntegrador = nullptr;
  std::unique_ptr<TDFeSSL> FSSL;
  // The schema folder's files, as listed for the whole process (null until
  // the first look-up), and when this component last asked whether it changed.
  std::shared_ptr<const TStringList> FListaDeSchemas;
  std::string FPathSchemas;
  std::chrono::steady_clock::time_point FSchemasVistosEm;
  // Changes whenever FListaDeSchemas is emptied or replaced.
  std::uint64_t FGeracaoSchemas = 0;

  // The answers of the service look-ups that succeeded, by what was asked. An
  // answer capped by the schema files holds while the schema folder and its
  // list are the ones it was read from; every answer goes when the table is
  // loaded again. A failed look-up is never kept: it fails again in full.
  struct TServicoLembrado {
    std::string Modelo, UF, Servico;
    TVURuTipoAmbiente Ambiente;
    double VersaoPedida;
    double Versao;
    std::string URL, WSDL, SoapAction;
    std::string Schema;  // the schema that capped the version, "" when none
    std::uint64_t GeracaoSchemas;
  };
  std::vector<TServicoLembrado> FServicosLembrados;
  std::string FSeparadorVersao = "_v";
  std::unique_ptr<TConfiguracoes> FPConfiguracoes;
};
