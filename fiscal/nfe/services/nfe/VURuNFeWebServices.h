#pragma once
// The NF-e services on the SOAP call frame, and their set on the component.
//
// TNFeWebService adds to the frame the service's layout and component status,
// the NF-e configuration, the header rule of layout 4.00 (no SOAP header), the
// service-table look-up, the model rule of the MF-e integrator (NF-e never
// goes through it) and the restoring at the end of a call of what it changed.
//
// TWebServices owns one object per operation; Envia sends a batch and polls
// its receipt when the authority answered "received". A batch whose send
// failed or timed out may have reached the authority: its notes are kept as
// "sent, fate unknown" and are asked for by key before any new send, so a note
// is never authorized twice.

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "VURuConsReciDFe.h"
#include "VURuDFeWebService.h"
#include "VURuNFeComponente.h"
#include "VURuRetConsReciDFe.h"
#include "VURuRetConsSitNFe.h"
#include "VURuRetEnvNFe.h"

class TNotasFiscais;
class NotaFiscal;
class TNFeStatusServico;
class TNFeInutilizacao;
class TNFeConsultaCadastro;
class TAdministrarCSCNFCe;
class TDistribuicaoDFe;
class TNFeEnvioWebService;
class TNFeEnvEvento;

class TNFeWebService : public TDFeWebService {
 public:
  explicit TNFeWebService(TVURuDFe* AOwner);
  void Clear() override;

  TStatusVURuNFe Status() const { return FPStatus; }
  TLayOut Layout() const { return FPLayout; }
  TVURuNFe& NFeOwner() const { return *static_cast<TVURuNFe*>(FPDFeOwner); }
  TVURuModeloDF ModeloDFPelaChave(const std::string& Chave) const;

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void PreencherParametrosIntegrador() override;
  void TransmitirEnvelope() override;
  void EncerrarServico() override;
  std::string GerarVersaoDadosSoap() override;

  // The table look-up for a model, state section and environment.
  void LerServico(TVURuModeloDF Modelo, int cUF, TVURuTipoAmbiente TpAmb, double Versao);

  TSSLType FOldSSLType = LT_all;
  std::string FOldHeaderElement;
  TStatusVURuNFe FPStatus = stIdle;
  TLayOut FPLayout = LayNfeStatusServico;
  TConfiguracoesNFe* FPConfiguracoesNFe = nullptr;
};

// Attaches an authority's protocol to a loaded note: protocol record, nfeProc
// and saving. Shared by the authorization, the polling and the query.
void AnexarProtocoloNaNota(TNFeWebService& Servico, NotaFiscal& Nota, const TProcNFe& Prot,
                           const std::string& XMLProt, const std::string& Versao);

class TNFeRecepcao : public TNFeWebService {
 public:
  TNFeRecepcao(TVURuDFe* AOwner, TNotasFiscais& ANotasFiscais);
  void Clear() override;

  std::string Lote() const { return Trim(FLote); }
  void SetLote(const std::string& Value) { FLote = Value; }
  bool Sincrono = false;
  bool Zipado = false;
  std::string Recibo() const { return Trim(FRecibo); }
  const std::string& versao() const { return Fversao; }
  TVURuTipoAmbiente TpAmb() const { return FTpAmb; }
  const std::string& verAplic() const { return FverAplic; }
  int cStat() const { return FcStat; }
  int cUF() const { return FcUF; }
  const std::string& xMotivo() const { return FxMotivo; }
  TDateTime dhRecbto() const { return FdhRecbto; }
  int TMed() const { return FTMed; }
  const std::string& Protocolo() const { return FProtocolo; }
  TRetConsSitNFe& NFeRetornoSincrono() const { return *FNFeRetornoSincrono; }
  TretEnvNFe& NFeRetorno() const { return *FNFeRetorno; }

  // Where the keys of notes of a failed send are kept (the set's list).
  std::set<std::string>* ChavesIncertas = nullptr;
  // Asks the authority for each key; true when every note of the batch is
  // known to be unsent (a repeat cannot make a second note).
  std::function<bool()> ConfirmarNaoRecebidas;

 protected:
  void PrepararServico() override;
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  void PreencherParametrosIntegrador() override;
  bool TratarResposta() override;
  std::string MontarMsgLog() override;
  std::string MontarPrefixoArquivo() override;
  void FalhaDeEnvio() override;
  bool PodeRepetirEnvio() override;

 private:
  TNotasFiscais& FNotasFiscais;
  TVURuVersaoDF FVersaoDF = ve400;
  std::string FLote, FRecibo, Fversao, FverAplic, FxMotivo, FProtocolo;
  TVURuTipoAmbiente FTpAmb = taProducao;
  int FcStat = 0, FcUF = 0, FTMed = 0;
  TDateTime FdhRecbto = 0;
  std::unique_ptr<TRetConsSitNFe> FNFeRetornoSincrono;
  std::unique_ptr<TretEnvNFe> FNFeRetorno;
};

// The wait between receipt queries; the tests give their own.
using TVURuEsperar = std::function<void(unsigned Milissegundos)>;

class TNFeRetRecepcao : public TNFeWebService {
 public:
  TNFeRetRecepcao(TVURuDFe* AOwner, TNotasFiscais& ANotasFiscais);
  void Clear() override;
  bool Executar() override;

  std::string Recibo() const { return Trim(FRecibo); }
  void SetRecibo(const std::string& Value) { FRecibo = Value; }
  std::string Protocolo, ChaveNFe;
  const std::string& versao() const { return Fversao; }
  TVURuTipoAmbiente TpAmb() const { return FTpAmb; }
  const std::string& verAplic() const { return FverAplic; }
  int cStat() const { return FcStat; }
  int cUF() const { return FcUF; }
  const std::string& xMotivo() const { return FxMotivo; }
  int cMsg() const { return FcMsg; }
  const std::string& xMsg() const { return FxMsg; }
  TRetConsReciDFe& NFeRetorno() const { return *FNFeRetorno; }
  TVURuEsperar Esperar;

 protected:
  void PrepararServico() override;
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string MontarMsgLog() override;
  std::string MontarPrefixoArquivo() override { return Recibo(); }
  void EncerrarServico() override;

 private:
  bool AnexarProtocolos();
  TNotasFiscais& FNotasFiscais;
  TVURuVersaoDF FVersaoDF = ve400;
  std::string FRecibo, Fversao, FverAplic, FxMotivo, FxMsg;
  TVURuTipoAmbiente FTpAmb = taProducao;
  int FcStat = 0, FcUF = 0, FcMsg = 0;
  std::unique_ptr<TRetConsReciDFe> FNFeRetorno;
};

class TNFeConsulta : public TNFeWebService {
 public:
  TNFeConsulta(TVURuDFe* AOwner, TNotasFiscais& ANotasFiscais);
  void Clear() override;

  const std::string& NFeChave() const { return FNFeChave; }
  void SetNFeChave(const std::string& Value);
  bool ExtrairEventos = false;
  const std::string& Protocolo() const { return FProtocolo; }
  TDateTime DhRecbto() const { return FDhRecbto; }
  const std::string& XMotivo() const { return FXMotivo; }
  const std::string& versao() const { return Fversao; }
  TVURuTipoAmbiente TpAmb() const { return FTpAmb; }
  const std::string& verAplic() const { return FverAplic; }
  int cStat() const { return FcStat; }
  int cUF() const { return FcUF; }
  const std::string& RetNFeDFe() const { return FRetNFeDFe; }
  TProcNFe& protNFe() const { return *FprotNFe; }
  TRetCancNFe& retCancNFe() const { return *FretCancNFe; }
  TRetEventoNFeCollection& procEventoNFe() const { return *FprocEventoNFe; }

 protected:
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string MontarMsgLog() override;
  std::string MontarUFSoap() override { return "<cUF>" + std::to_string(FcUF) + "</cUF>"; }
  std::string MontarPrefixoArquivo() override { return Trim(FNFeChave); }

 private:
  void GravarEventosExtraidos(std::string Eventos);
  TNotasFiscais& FNotasFiscais;
  std::string FNFeChave, FProtocolo, FXMotivo, Fversao, FverAplic, FRetNFeDFe;
  TDateTime FDhRecbto = 0;
  TVURuTipoAmbiente FTpAmb = taProducao;
  int FcStat = 0, FcUF = 0;
  std::unique_ptr<TProcNFe> FprotNFe;
  std::unique_ptr<TRetCancNFe> FretCancNFe;
  std::unique_ptr<TRetEventoNFeCollection> FprocEventoNFe;
};

class TWebServices {
 public:
  explicit TWebServices(TVURuNFe& AOwner);
  ~TWebServices();
  TWebServices(const TWebServices&) = delete;
  TWebServices& operator=(const TWebServices&) = delete;

  TVURuNFe& VURuNFe() const { return FVURuNFe; }
  TNFeRecepcao& Enviar() const { return *FEnviar; }
  TNFeRetRecepcao& Retorno() const { return *FRetorno; }
  TNFeConsulta& Consulta() const { return *FConsulta; }
  TNFeStatusServico& StatusServico() const { return *FStatusServico; }
  TNFeInutilizacao& Inutilizacao() const { return *FInutilizacao; }
  TNFeConsultaCadastro& ConsultaCadastro() const { return *FConsultaCadastro; }
  TAdministrarCSCNFCe& AdministrarCSCNFCe() const { return *FAdministrarCSCNFCe; }
  TDistribuicaoDFe& DistribuicaoDFe() const { return *FDistribuicaoDFe; }
  TNFeEnvioWebService& EnvioWebService() const { return *FEnvioWebService; }
  TNFeEnvEvento& EnvEvento() const { return *FEnvEvento; }

  bool Envia(int ALote, bool ASincrono = false, bool AZipado = false);
  bool Envia(const std::string& ALote, bool ASincrono = false, bool AZipado = false);
  // Voids a range of numbers. The CNPJ is checked before any call; false
  // when the voiding failed and the log handler treated the error.
  bool Inutiliza(const std::string& ACNPJ, const std::string& AJustificativa, int Ano, int Modelo, int Serie,
                 int NumeroInicial, int NumeroFinal);

  // Keys of notes whose send failed after it may have reached the authority.
  const std::set<std::string>& ChavesIncertas() const { return FChavesIncertas; }

 private:
  // Asks for each uncertain key of the loaded notes: a note found processed
  // takes its protocol and leaves the list. False when a query failed.
  bool ResolverIncertas();
  bool NotasNaoRecebidas();

  TVURuNFe& FVURuNFe;
  std::set<std::string> FChavesIncertas;
  std::unique_ptr<TNFeRecepcao> FEnviar;
  std::unique_ptr<TNFeRetRecepcao> FRetorno;
  std::unique_ptr<TNFeConsulta> FConsulta;
  std::unique_ptr<TNFeStatusServico> FStatusServico;
  std::unique_ptr<TNFeInutilizacao> FInutilizacao;
  std::unique_ptr<TNFeConsultaCadastro> FConsultaCadastro;
  std::unique_ptr<TAdministrarCSCNFCe> FAdministrarCSCNFCe;
  std::unique_ptr<TDistribuicaoDFe> FDistribuicaoDFe;
  std::unique_ptr<TNFeEnvioWebService> FEnvioWebService;
  std::unique_ptr<TNFeEnvEvento> FEnvEvento;
};
