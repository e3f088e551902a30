// The SOAP call frame: preparation, envelope, saving, sending and the one
// error path of every tax-authority call.

#include "VURuDFeWebService.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "VURuDFeUtil.h"
#include "VURuFusoHorario.h"
#include "VURuGerador.h"
#include "VURuIntegrador.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {
std::mutex gTravaMostrar;
TVURuDFeMostrarMensagem gMostrar;

TVURuDFeMostrarMensagem MostrarMensagem() {
  std::lock_guard<std::mutex> t(gTravaMostrar);
  return gMostrar;
}

std::string Atributo(const std::string& Nome, const std::string& Valor) {
  return Nome + " xmlns=\"" + Valor + "\"";
}
}  // namespace

void DefinirMostrarMensagemWebService(TVURuDFeMostrarMensagem Mostrar) {
  std::lock_guard<std::mutex> t(gTravaMostrar);
  gMostrar = std::move(Mostrar);
}

TDFeWebService::TDFeWebService(TVURuDFe* AOwner) : FPDFeOwner(AOwner) {
  if (AOwner) FPConfiguracoes = &AOwner->Configuracoes();
  FPSoapEnvelopeAtributtes =
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"";
  // Not Clear(): a service's constructor is not yet running its override.
  TDFeWebService::Clear();
}

std::string TDFeWebService::NomeClasse() const {
  const char* bruto = typeid(*this).name();
  int st = 0;
  std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(bruto, nullptr, nullptr, &st), std::free);
  return st == 0 && nome ? std::string(nome.get()) : std::string(bruto);
}

bool TDFeWebService::TemIntegrador() const { return FPDFeOwner && FPDFeOwner->Integrador(); }

void TDFeWebService::Clear() {
  FPRequisicaoEnviada = false;
  FPDadosMsg.clear();
  FPRetornoWS.clear();
  FPRetWS.clear();
  FPMsg.clear();
  if (TemIntegrador()) FPDFeOwner->Integrador()->Clear();
}

void TDFeWebService::RegistrarLog(const std::string& Msg, bool Exibir) {
  if (Msg.empty() || !FPDFeOwner) return;
  bool tratado = false;
  FPDFeOwner->FazerLog(Msg, tratado);
  if (tratado || !Exibir || !FPConfiguracoes || !FPConfiguracoes->WebServices().Visualizar) return;
  if (TVURuDFeMostrarMensagem mostrar = MostrarMensagem()) mostrar(Msg);
}

void TDFeWebService::LevantarErro(const std::string& Msg, const std::exception* E) {
  FPDFeOwner->GerarException(Msg, E);
}

void TDFeWebService::PrepararServico() {
  Clear();
  DefinirURL();
  if (FPURL.empty()) LevantarErro("URL não definida para: " + NomeClasse());
  DefinirServicoEAction();
  if (FPServico.empty()) LevantarErro("Servico não definido para: " + NomeClasse());
  if (FPSoapAction.empty()) LevantarErro("SoapAction não definido para: " + NomeClasse());
  // "*": the service states that its call carries no SOAP action.
  if (FPSoapAction == "*") FPSoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction() {
  FPServico.clear();
  FPSoapAction.clear();
  throw EVURuDFeException("DefinirServicoEAction não implementado para: " + NomeClasse());
}

void TDFeWebService::DefinirURL() {
  throw EVURuDFeException("DefinirURL não implementado para: " + NomeClasse());
}

void TDFeWebService::DefinirDadosMsg() {
  FPDadosMsg.clear();
  throw EVURuDFeException("DefinirDadosMsg não implementado para: " + NomeClasse());
}

void TDFeWebService::PreencherParametrosIntegrador() {
  if (!TemIntegrador()) return;
  TVURuIntegrador& integ = *FPDFeOwner->Integrador();
  integ.Clear();
  integ.Parametros.SetValues("versaoDados", FPVersaoServico);
  integ.Parametros.SetValues("cUF", std::to_string(FPConfiguracoes->WebServices().UFCodigo()));
}

void TDFeWebService::MontarEnvelopeSoap() {
  const std::string& p = FPSoapVersion;
  std::string e;
  e.reserve(FPDadosMsg.size() + 512);
  e += "<" + p + ":Envelope " + FPSoapEnvelopeAtributtes + ">";
  if (!FPHeaderElement.empty()) {
    e += "<" + p + ":Header><" + Atributo(FPHeaderElement, FPServico) + ">";
    e += MontarCabecalhoSoap();
    e += "</" + FPHeaderElement + "></" + p + ":Header>";
  }
  e += "<" + p + ":Body><" + Atributo(FPBodyElement, FPServico) + ">";
  e += FPDadosMsg;
  e += "</" + FPBodyElement + "></" + p + ":Body></" + p + ":Envelope>";
  FPEnvelopeSoap = std::move(e);
}

void TDFeWebService::GravarEnvio() {
  if (FPArqEnv.empty()) return;
  const std::string prefixo = MontarPrefixoArquivo();
  if (FPConfiguracoes->Geral().Salvar)
    FPDFeOwner->Gravar(prefixo + "-" + FPArqEnv + ".xml", FPDadosMsg, "", XmlContemAssinatura(FPDadosMsg));
  if (FPConfiguracoes->WebServices().Salvar)
    FPDFeOwner->Gravar(prefixo + "-" + FPArqEnv + "-soap.xml", FPEnvelopeSoap, "",
                       XmlContemAssinatura(FPEnvelopeSoap));
}

void TDFeWebService::GravarResposta() {
  if (FPArqResp.empty()) return;
  const std::string prefixo = MontarPrefixoArquivo();
  if (FPConfiguracoes->Geral().Salvar) FPDFeOwner->Gravar(prefixo + "-" + FPArqResp + ".xml", FPRetWS, "", true);
  if (FPConfiguracoes->WebServices().Salvar)
    FPDFeOwner->Gravar(prefixo + "-" + FPArqResp + "-soap.xml", FPRetornoWS, "", true);
}

void TDFeWebService::EnviarPorIntegrador(const std::string& Envelope) {
  TVURuIntegrador& integ = *FPDFeOwner->Integrador();
  // The envelope is already UTF-8 bytes: its ANSI form is the same bytes.
  integ.Parametros.SetValues("dados", BytesParaBase64(Envelope));
  integ.Enviar(true);
  const TStringList& partes = integ.Respostas;
  if (partes.Count() < 3) throw EVURuDFeException("Resposta do Integrador inválida");
  if (partes.Count() < 7) throw EVURuDFeException(partes[2]);
  const std::string& resposta = partes[6];
  FPRetornoWS = EhBase64(resposta) ? std::string(Base64ParaBytes(resposta)) : resposta;
}

void TDFeWebService::TransmitirEnvelope() {
  FPRetWS.clear();
  FPRetornoWS.clear();
  const TCertificadosConf& certs = FPConfiguracoes->Certificados();
  if ((!certs.NumeroSerie().empty() || !certs.DadosPFX().empty() || !certs.ArquivoPFX().empty()) &&
      certs.VerificarValidade) {
    const TDateTime venc = FPDFeOwner->SSL().CertDataVenc();
    if (Now() > venc)
      throw EVURuDFeException("Data de Validade do Certificado já expirou: " + FormatDateTime("dd/mm/yyyy", venc));
  }
  std::string envelope = FPEnvelopeSoap;
  if ((FPMimeType.empty() || LowerCase(FPMimeType).find("xml") != std::string::npos) && !XmlContemAssinatura(envelope))
    envelope = GarantirXmlUTF8(envelope);

  for (;;) {
    bool repetir = false, tratado = false;
    int codigoHTTP = 0, codigoInterno = 0;
    FPRetWS.clear();
    FPRetornoWS.clear();
    try {
      if (FPDFeOwner->OnTransmit) {
        FPRequisicaoEnviada = true;
        FPDFeOwner->OnTransmit(envelope, FPURL, FPSoapAction, FPMimeType, FPRetornoWS, codigoHTTP, codigoInterno);
        if (codigoInterno != 0) throw EVURuDFeException("Erro ao Transmitir");
      } else if (TemIntegrador()) {
        FPRequisicaoEnviada = true;
        EnviarPorIntegrador(envelope);
      } else {
        TDFeSSL& ssl = FPDFeOwner->SSL();
        try {
          const auto chamada = [&] {
            FPRetornoWS = ssl.Enviar(envelope, FPURL, FPSoapAction, FPMimeType, FPAuthorizationHeader);
          };
          if (FPDFeOwner->OnAguardarEnvio)
            FPDFeOwner->OnAguardarEnvio(chamada);
          else
            chamada();
        } catch (...) {
          codigoHTTP = ssl.HTTPResultCode();
          codigoInterno = ssl.InternalErrorCode();
          // A try before this one may have gone.
          FPRequisicaoEnviada = FPRequisicaoEnviada || ssl.RequisicaoEnviada();
          throw;
        }
        FPRequisicaoEnviada = true;
        codigoHTTP = ssl.HTTPResultCode();
        codigoInterno = ssl.InternalErrorCode();
      }
      return;
    } catch (...) {
      if (!FPDFeOwner->OnTransmitError) throw;
      FPDFeOwner->OnTransmitError(codigoHTTP, codigoInterno, FPURL, envelope, FPSoapAction, repetir, tratado);
      if (repetir && PodeRepetirEnvio()) continue;
      if (repetir || !tratado) throw;
      return;
    }
  }
}

bool TDFeWebService::TratarResposta() {
  throw EVURuDFeException("TratarResposta não implementado para: " + NomeClasse());
}

void TDFeWebService::ExigirResposta() {
  if (!FPRetWS.empty()) return;
  std::string m = "Erro ao obter resposta do webservice.";
  if (!FPRetornoWS.empty()) m += "\r\n" + FPRetornoWS;
  throw EVURuDFeException(m);
}

std::string TDFeWebService::MontarPrefixoWsdl() { return FPDFeOwner->GetNameSpaceURI() + "/wsdl/"; }

void TDFeWebService::AssinarConteudo(const std::string& ConteudoXML, const std::string& docElement,
                                     const std::string& infElement, const std::string& MsgErro,
                                     const std::string& SignatureNode, const std::string& SelectionNamespaces,
                                     const std::string& IdSignature) {
  try {
    FPDadosMsg = FPDFeOwner->SSL().Assinar(ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces,
                                           IdSignature, "");
  } catch (const std::exception& e) {
    LevantarErro(MsgErro + (MsgErro.empty() ? "" : "\r\n") + e.what());
  }
}

std::string TDFeWebService::MontarCabecalhoSoap() { return MontarUFSoap() + GerarVersaoDadosSoap(); }

std::string TDFeWebService::GerarVersaoDadosSoap() {
  throw EVURuDFeException("GerarVersaoDadosSoap não implementado para: " + NomeClasse());
}

std::string TDFeWebService::MontarUFSoap() {
  return "<cUF>" + std::to_string(FPConfiguracoes->WebServices().UFCodigo()) + "</cUF>";
}

std::string TDFeWebService::MontarPrefixoArquivo() { return FormatDateTime("yyyymmddhhnnss", Now()); }

void TDFeWebService::AplicarOpcoesGerador(TGeradorOpcoes& Opcoes) {
  const TGeralConf& g = FPConfiguracoes->Geral();
  Opcoes.FormatoAlerta = g.GetFormatoAlerta();
  Opcoes.RetirarAcentos = g.RetirarAcentos;
  Opcoes.RetirarEspacos = g.RetirarEspacos;
  Opcoes.IdentarXML = g.IdentarXML;
  Opcoes.QuebraLinha = FPConfiguracoes->WebServices().QuebradeLinha;
  ObterTimeZoneConfGlobal()->Assign(&FPConfiguracoes->WebServices().TimeZoneConf());
}

bool TDFeWebService::Executar() {
  RegistrarLog("Inicio " + NomeClasse());
  PrepararServico();
  // A treated preparation error ends the call here.
  if (FPURL.empty() || FPServico.empty()) return false;
  bool resultado = false;
  struct Fim {
    TDFeWebService& s;
    ~Fim() { s.EncerrarServico(); }
  } fim{*this};
  DefinirDadosMsg();
  if (TemIntegrador()) PreencherParametrosIntegrador();
  MontarEnvelopeSoap();
  GravarEnvio();
  FPRequisicaoEnviada = false;
  bool transmitido = false;
  try {
    TransmitirEnvelope();
    transmitido = true;
    try {
      resultado = TratarResposta();
    } catch (...) {
      RegistrarLog(MontarMsgLog(), true);
      GravarResposta();
      throw;
    }
    RegistrarLog(MontarMsgLog(), true);
    GravarResposta();
  } catch (const Exception& e) {
    if (!transmitido) FalhaDeEnvio();
    LevantarErro(MontarMsgErro(e), &e);
    return false;
  }
  return resultado;
}
