#pragma once
// The NF-e services on the SOAP call frame, and their set on the component.
//
// TNFeWebService adds to the frame the service's layout and component status,
// the NF-e configuration, the header rule of layout 4.00 (no SOAP header), the
// service-table look-up, the model rule of the MF-e integrator (NF-e never
// goes through it) and the restoring at the end of a call of what it changed.
//
// TWebServices owns one object per operation; Envia sends a batch and polls
// its receipt when the authority answered "received". Every note is written
// down as "in doubt" before it is sent (TNFeDuvidas: a file that outlives the
// process) and leaves that record only when the authority said what became of
// it. A note in doubt is settled by asking (its receipt, then its key) before
// anything is sent: only a processed protocol for its own key or the
// authority's "unknown" (217) settles it, so a note is never sent while the
// authority may hold it.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "VURuConsReciDFe.h"
#include "VURuDFeWebService.h"
#include "VURuNFeComponente.h"
#include "VURuNFeDuvidas.h"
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

// Why an authority's protocol is not the note's, "" when it is: the digest it
// states differs from the note's, or an authorisation (100, 150) states none,
// so it does not say which document it authorised. Every protocol matches when
// the configuration does not check digests.
std::string ProtocoloNaoConfere(const TConfiguracoesNFe& Conf, const NotaFiscal& Nota, int CStat,
                                const std::string& DigVal);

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

  // Asks the authority for each key; true when every note of the batch is
  // known to be unsent (a repeat cannot make a second note).
  std::function<bool()> ConfirmarNaoRecebidas;
  // The last answer carried a protocol that names no loaded note.
  bool ProtocoloDeOutroDocumento() const { return FProtocoloAlheio; }

 protected:
  void PrepararServico() override;
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  void PreencherParametrosIntegrador() override;
  bool TratarResposta() override;
  std::string MontarMsgLog() override;
  std::string MontarPrefixoArquivo() override;
  bool PodeRepetirEnvio() override;

 private:
  TNotasFiscais& FNotasFiscais;
  bool FProtocoloAlheio = false;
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
  // The last answer carried a protocol that names no loaded note.
  bool ProtocoloDeOutroDocumento() const { return FProtocoloAlheio; }
  // Drops the last answer without withdrawing what it attached: the
  // protocols that settled notes in doubt stay with them.
  void ManterProtocolosAnexados();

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
  bool FProtocoloAlheio = false;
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
  // The last Envia sent this note's batch for authorisation and that request
  // certainly never left the station: the authority cannot hold the note,
  // which is not in doubt.
  bool NaoSaiu(const std::string& Chave) const { return FNaoSaidas.count(Chave) > 0; }
  // Voids a range of numbers. The CNPJ is checked before any call; false
  // when the voiding failed and the log handler treated the error.
  bool Inutiliza(const std::string& ACNPJ, const std::string& AJustificativa, int Ano, int Modelo, int Serie,
                 int NumeroInicial, int NumeroFinal);

  // Keys of the notes in doubt (sent, fate not known yet), as the record holds them.
  std::set<std::string> ChavesIncertas() const { return FDuvidas.Chaves(); }
  TNFeDuvidas& Duvidas() { return FDuvidas; }

 private:
  enum class TDesfecho { Autorizada, Desconhecida, Incerta };
  // Settles the loaded notes in doubt by asking the authority; false (with
  // Motivo) when one is still in doubt, and then nothing may be sent.
  bool ResolverDuvidas(std::string& Motivo);
  TDesfecho ConsultarChave(NotaFiscal& Nota, std::string& Motivo);
  // After an answer: notes with a processed protocol of their own, or refused
  // for certain, leave the record; a duplicate answer for a key that was in
  // doubt before this call has the key queried.
  void AcertarDuvidas(const std::vector<NotaFiscal*>& Enviadas, bool Sincrono,
                      const std::set<std::string>& JaEmDuvida);
  bool NotasNaoRecebidas();
  bool TodasAutorizadas() const;
  // Takes settled keys off the record; a failed write is only logged.
  void Resolvidas(const std::vector<std::string>& Chaves);

  TVURuNFe& FVURuNFe;
  TNFeDuvidas FDuvidas;
  std::set<std::string> FNaoSaidas;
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
