#pragma once
// TVURuSAT: the one object through which a CF-e is issued on a SAT device or an
// MF-e. Every command runs through one frame: a fresh session number, a busy
// flag, a log line, the driver (or an event answering in the device's place),
// the reply decoded, a check that the reply is of the session sent (with a
// re-query of the device when asked), and the command's own reading of the
// reply. A reply whose session is lost is a sale signed on the device and
// missing in the house, so that check is never skipped.
//
// Device errors are not exceptions: they come back as reply codes. Only wrong
// use, a busy component, missing files or libraries, a reply too short for what
// its code promises and exhausted session recovery raise EVURuSATErro.

#include <functional>
#include <iosfwd>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "VURuCFe.h"
#include "VURuCFeCanc.h"
#include "VURuDFeSSL.h"
#include "VURuRede.h"
#include "VURuSATClass.h"

class TVURuMail;
class TVURuIntegrador;
class TVURuSATExtratoClass;

enum TVURuSATModelo { satNenhum, satDinamico_cdecl, satDinamico_stdcall, mfe_Integrador_XML };

using TVURuSATGetChave = std::function<void(AnsiString& Chave)>;
using TVURuSATGetNumeroSessao = std::function<void(int& NumeroSessao)>;
using TVURuSATDados = std::function<void(const std::string& ADados, std::string& ARetorno)>;
using TVURuSATRetorno = std::function<void(std::string& ARetorno)>;
using TVURuSATMensagemSEFAZ = std::function<void(int ACod, const std::string& AMensagem)>;
using TVURuSATCalcPath = std::function<void(std::string& APath, const std::string& ACNPJ, TDateTime AData)>;
using TVURuSATNotify = std::function<void(TVURuSAT* Sender)>;
// The random source of session numbers: a number from 0 up to, not including, Limite.
using TVURuSATAleatorio = std::function<int(int Limite)>;

class TVURuSAT : public TVURuComponent {
 public:
  explicit TVURuSAT(TComponent* AOwner = nullptr);
  ~TVURuSAT() override;

  // ---- Settings ----
  TVURuSATModelo Modelo() const { return fsModelo; }
  void SetModelo(TVURuSATModelo Value);
  const std::string& NomeDLL() const { return fsNomeDLL; }
  void SetNomeDLL(const std::string& Value);
  std::string ArqLOG;
  bool ValidarNumeroSessaoResposta = false;
  int NumeroTentativasValidarSessao = 1;
  TVURuSATConfig& Config() { return *fsConfig; }
  TVURuSATConfigArquivos& ConfigArquivos() { return *fsConfigArquivos; }
  TRede& Rede() { return fsRede; }
  TVURuSATExtratoClass* Extrato() const { return fsExtrato; }
  void SetExtrato(TVURuSATExtratoClass* Value);
  TVURuMail* MAIL() const { return fsMAIL; }
  void SetMAIL(TVURuMail* Value);
  TVURuIntegrador* Integrador() const { return fsIntegrador; }
  void SetIntegrador(TVURuIntegrador* Value);

  // ---- Events ----
  TVURuSATGetChave OnGetcodigoDeAtivacao;
  TVURuSATGetChave OnGetsignAC;
  TVURuSATGetNumeroSessao OnGetNumeroSessao;
  TVURuSATNotify OnAguardandoRespostaChange;
  TVURuGravarLog OnGravarLog;
  TVURuSATDados OnEnviarDadosVenda;
  TVURuSATDados OnCancelarUltimaVenda;
  TVURuSATRetorno OnConsultaStatusOperacional;
  TVURuSATRetorno OnExtrairLogs;
  TVURuSATRetorno OnConsultarSAT;
  TVURuSATDados OnConsultarNumeroSessao;
  TVURuSATMensagemSEFAZ OnMensagemSEFAZ;
  TVURuSATCalcPath OnCalcPath;

  // ---- State ----
  bool Inicializado() const { return fsInicializado; }
  void SetInicializado(bool Value);
  TVURuSATClass* SAT() const { return fsSATClass.get(); }
  TDFeSSL& SSL() { return fsSSL; }
  std::string ModeloStr() const { return fsSATClass->ModeloStr(); }
  int numeroSessao() const { return fsnumeroSessao; }
  AnsiString codigoDeAtivacao() const;
  AnsiString signAC() const;
  const std::string& RespostaComando() const { return fsRespostaComando; }
  bool AguardandoResposta() const { return fsAguardandoResposta; }
  VURuCFe::TCFe& CFe() { return fsCFe; }
  VURuCFeCanc::TCFeCanc& CFeCanc() { return fsCFeCanc; }
  TVURuSATStatus& Status() { return fsStatus; }
  TVURuSATResposta& Resposta() { return fsResposta; }
  // True when the last 6000 reply read carried a signed CF-e that was cut or not
  // XML: the device signed, CFe is empty, and the document is to be read again
  // from the device by its session (ConsultarNumeroSessao).
  bool CFeIlegivel() const { return fsCFeIlegivel; }
  std::string PrefixoCFe = "CFe";
  // Replaces the clock-seeded generator (tests); an empty one restores it.
  void SetAleatorio(TVURuSATAleatorio Value) { fsAleatorio = std::move(Value); }

  // ---- Lifecycle and documents ----
  void Inicializar();
  void DesInicializar();
  std::string GetNomeModeloCFe() const { return PrefixoCFe; }
  int GerarnumeroSessao();
  void InicializaCFe(VURuCFe::TCFe* ACFe = nullptr);
  void CFe2CFeCanc();
  bool ValidarDadosVenda(const AnsiString& dadosVenda, std::string& msgErro);
  double VerificarVersaoSAT(double VersaoLayout = 0);
  void ImprimirExtrato();
  void ImprimirExtratoResumido();
  void ImprimirExtratoCancelamento();
  std::string CalcCFeNomeArq(const std::string& Pasta, const std::string& NomeArquivo = "",
                             const std::string& Sufixo = "", const std::string& Extensao = ".xml");
  std::string CalcCFeCancNomeArq(const std::string& Pasta, const std::string& NomeArquivo = "",
                                 const std::string& Sufixo = "", const std::string& Extensao = ".xml");
  void EnviarEmail(const std::string& sPara, const std::string& sAssunto, const std::string& NomeArq,
                   const TStringList* sMensagem = nullptr, const TStringList* sCC = nullptr,
                   const TStringList* Anexos = nullptr, std::istream* StreamCFe = nullptr);
  void EnviarEmail(const std::string& sPara, const std::string& sAssunto, const TStringList* sMensagem = nullptr,
                   const TStringList* sCC = nullptr, const TStringList* Anexos = nullptr);

  // ---- Device commands: each returns the decoded reply ----
  std::string AssociarAssinatura(const AnsiString& CNPJvalue, const AnsiString& assinaturaCNPJs);
  std::string AtivarSAT(int subComando, const AnsiString& CNPJ, int cUF);
  std::string AtualizarSoftwareSAT();
  std::string BloquearSAT();
  std::string CancelarUltimaVenda();
  std::string CancelarUltimaVenda(const AnsiString& chave, const AnsiString& dadosCancelamento);
  std::string ComunicarCertificadoICPBRASIL(const AnsiString& certificado);
  std::string ConfigurarInterfaceDeRede(const AnsiString& dadosConfiguracao = "");
  std::string ConsultarNumeroSessao(int cNumeroDeSessao);
  std::string ConsultarSAT();
  std::string ConsultarStatusOperacional();
  std::string DesbloquearSAT();
  std::string EnviarDadosVenda();
  std::string EnviarDadosVenda(const AnsiString& dadosVenda);
  void ExtrairLogs(const std::string& NomeArquivo);
  void ExtrairLogs(TStringList& Lista);
  void ExtrairLogs(std::stringstream& Stream);
  std::string TesteFimAFim(const AnsiString& dadosVenda);
  std::string TrocarCodigoDeAtivacao(const AnsiString& codigoDeAtivacaoOuEmergencia, int opcao,
                                     const AnsiString& novoCodigo);

  // One log line: OnGravarLog first, then ArqLOG unless the handler took it.
  void DoLog(const std::string& AString);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TVURuSATMFe_integrador_XML;  // frames its payment exchanges as commands

  void IniciaComando();
  // Decodes the reply and checks its session; true when a re-query of the
  // device recovered another reply, whose processing that query already did.
  bool FinalizaComando(const std::string& Retorno);
  // The command's work between opening and closing: an exception still closes
  // the command (with an empty reply) and then goes on.
  template <class F>
  std::string Executar(F&& Trabalho);
  // Comando names the command in the refusal of a reply too short for its code.
  void DecodificaRetorno6000(const char* Comando);
  void DecodificaRetorno7000(const char* Comando);
  void DecodificaRetorno9000();
  void DecodificaRetorno10000();
  void ExigirCampo(const char* Comando, int Campo) const;
  void SetAguardandoResposta(bool Value);
  void GravarArquivo(const std::string& NomeArquivo, const std::string& Texto);

  TVURuSATModelo fsModelo = satNenhum;
  std::string fsNomeDLL;
  std::unique_ptr<TVURuSATConfig> fsConfig;
  std::unique_ptr<TVURuSATConfigArquivos> fsConfigArquivos;
  TDFeSSL fsSSL;
  TRede fsRede;
  VURuCFe::TCFe fsCFe;
  VURuCFeCanc::TCFeCanc fsCFeCanc;
  TVURuSATStatus fsStatus;
  TVURuSATResposta fsResposta;
  std::unique_ptr<TVURuSATClass> fsSATClass;
  TVURuSATExtratoClass* fsExtrato = nullptr;
  TVURuMail* fsMAIL = nullptr;
  TVURuIntegrador* fsIntegrador = nullptr;

  bool fsInicializado = false;
  bool fsAguardandoResposta = false;
  int fsnumeroSessao = 0;
  std::string fsRespostaComando;
  std::string fsComandoLog;
  int fsErrosSessaoCount = 0;
  int fsSessaoAVerificar = 0;
  bool fsRecuperado = false;  // the last closing ran a session recovery
  bool fsCFeIlegivel = false;
  TVURuSATAleatorio fsAleatorio;
  std::mt19937 fsGerador;
};
