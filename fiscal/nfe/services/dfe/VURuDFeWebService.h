#pragma once
// TDFeWebService: the one order of every tax-authority SOAP call. A service
// fills in the steps (address and action, message, answer); the frame wraps the
// message in a SOAP 1.2 envelope, saves the request, sends it (the program's
// OnTransmit, the MF-e integrator or the security facade), reads the answer,
// saves it, and turns every failure into one logged error.
//
// One object per service kind, reused for each call; what a call leaves in Msg,
// RetWS and RetornoWS stays readable until the next call.

#include <functional>
#include <string>

#include "VURuDFe.h"

class TGeradorOpcoes;

// How RegistrarLog shows a line when WebServices.Visualizar is on; the program
// installs its message box. Without one the line is only logged.
using TVURuDFeMostrarMensagem = std::function<void(const std::string& Msg)>;
void DefinirMostrarMensagemWebService(TVURuDFeMostrarMensagem Mostrar);

class TDFeWebService {
 public:
  explicit TDFeWebService(TVURuDFe* AOwner);
  virtual ~TDFeWebService() = default;
  TDFeWebService(const TDFeWebService&) = delete;
  TDFeWebService& operator=(const TDFeWebService&) = delete;

  virtual void Clear();
  // One call; the result of TratarResposta, false after a treated error.
  virtual bool Executar();

  const std::string& SoapVersion() const { return FPSoapVersion; }
  const std::string& SoapEnvelopeAtributtes() const { return FPSoapEnvelopeAtributtes; }
  const std::string& HeaderElement() const { return FPHeaderElement; }
  void SetHeaderElement(const std::string& Value) { FPHeaderElement = Value; }
  const std::string& BodyElement() const { return FPBodyElement; }
  const std::string& CabMsg() const { return FPCabMsg; }
  const std::string& DadosMsg() const { return FPDadosMsg; }
  const std::string& EnvelopeSoap() const { return FPEnvelopeSoap; }
  const std::string& RetornoWS() const { return FPRetornoWS; }
  const std::string& RetWS() const { return FPRetWS; }
  const std::string& Msg() const { return FPMsg; }
  const std::string& URL() const { return FPURL; }
  const std::string& VersaoServico() const { return FPVersaoServico; }
  const std::string& ArqEnv() const { return FPArqEnv; }
  const std::string& ArqResp() const { return FPArqResp; }
  const std::string& Servico() const { return FPServico; }
  const std::string& SoapAction() const { return FPSoapAction; }
  const std::string& MimeType() const { return FPMimeType; }
  const std::string& AuthorizationHeader() const { return FPAuthorizationHeader; }
  TVURuDFe* DFeOwner() const { return FPDFeOwner; }
  // After a call: false only when its request certainly never left the
  // station (built but not sent, or every try refused before it was written),
  // so the authority cannot hold it; true whenever it may have reached it.
  bool RequisicaoEnviada() const { return FPRequisicaoEnviada; }

  virtual void RegistrarLog(const std::string& Msg, bool Exibir = false);
  virtual void LevantarErro(const std::string& Msg, const std::exception* E = nullptr);

 protected:
  virtual void PrepararServico();
  virtual void DefinirServicoEAction();
  virtual void DefinirURL();
  virtual void DefinirDadosMsg();
  virtual void PreencherParametrosIntegrador();
  virtual void MontarEnvelopeSoap();
  virtual void GravarEnvio();
  virtual void TransmitirEnvelope();
  virtual bool TratarResposta();
  virtual void GravarResposta();
  virtual void EncerrarServico() {}
  virtual void ExigirResposta();
  virtual std::string MontarPrefixoWsdl();
  virtual void AssinarConteudo(const std::string& ConteudoXML, const std::string& docElement,
                               const std::string& infElement, const std::string& MsgErro,
                               const std::string& SignatureNode = "", const std::string& SelectionNamespaces = "",
                               const std::string& IdSignature = "");
  virtual std::string MontarMsgLog() { return std::string(); }
  virtual std::string MontarMsgErro(const std::exception& E) { (void)E; return std::string(); }
  virtual std::string MontarCabecalhoSoap();
  virtual std::string GerarVersaoDadosSoap();
  virtual std::string MontarUFSoap();
  virtual std::string MontarPrefixoArquivo();

  // A send that failed or timed out may still have reached the authority:
  // FalhaDeEnvio runs then, and PodeRepetirEnvio before an OnTransmitError
  // repeat (false keeps the failure). Services whose call must not be made
  // twice override them.
  virtual void FalhaDeEnvio() {}
  virtual bool PodeRepetirEnvio() { return true; }

  bool TemIntegrador() const;
  void AplicarOpcoesGerador(TGeradorOpcoes& Opcoes);
  std::string NomeClasse() const;

  std::string FPSoapVersion = "soap12";
  std::string FPSoapEnvelopeAtributtes;
  std::string FPHeaderElement = "nfeCabecMsg";
  std::string FPBodyElement = "nfeDadosMsg";
  std::string FPCabMsg, FPDadosMsg, FPEnvelopeSoap, FPRetornoWS, FPRetWS, FPMsg, FPURL, FPVersaoServico;
  TConfiguracoes* FPConfiguracoes = nullptr;
  TVURuDFe* FPDFeOwner = nullptr;
  std::string FPArqEnv, FPArqResp, FPServico, FPSoapAction, FPMimeType, FPAuthorizationHeader;
  bool FPRequisicaoEnviada = false;

 private:
  void EnviarPorIntegrador(const std::string& Envelope);
};
