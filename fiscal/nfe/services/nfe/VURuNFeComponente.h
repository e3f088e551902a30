#pragma once
// TVURuNFe: the NF-e/NFC-e component. On the fiscal-document base it owns the
// NF-e configuration, the note collection, the event batch, the correction
// letters and the voiding request, and adds the batch and event rules, the
// schema naming, the NFC-e QR code and consumer-query address, the paper
// contingency key and the link to a DANFE printer.
//
// Sending, receipt polling and the protocol query go through the service set;
// an operation whose service is not built yet runs its own input checks and
// then reports the service as missing.
//
// Every error goes through GerarException. When the log handler treats one, a
// limit passes and the operation goes on; an operation that lacks its input
// (no note, no event, no note of an event's key) stops and returns false.

#include <memory>
#include <sstream>
#include <string>

#include "VURuDFe.h"
#include "VURuDFeUtil.h"
#include "VURuEnvEventoNFe.h"
#include "VURuInutNFe.h"
#include "VURuNFeConfiguracoes.h"

class TNFe;
class TNotasFiscais;
class TVURuDFeDANFeReport;
class TWebServices;

class EVURuNFeException : public EVURuDFeException {
 public:
  explicit EVURuNFeException(const std::string& Msg) : EVURuDFeException(Msg) {}
  static EVURuNFeException CreateDef(const std::string& Msg) { return EVURuNFeException(Msg, Literal{}); }

 private:
  EVURuNFeException(const std::string& Msg, Literal L) : EVURuDFeException(Msg, L) {}
};

class TCartaCorrecao {
 public:
  TEventoNFe CCe;
};

class TVURuNFe : public TVURuDFe {
 public:
  explicit TVURuNFe(TComponent* AOwner = nullptr);
  ~TVURuNFe() override;

  TConfiguracoesNFe& Configuracoes() const { return static_cast<TConfiguracoesNFe&>(TVURuDFe::Configuracoes()); }
  TVURuDFeDANFeReport* DANFE() const { return FDANFE; }
  void SetDANFE(TVURuDFeDANFeReport* Value);
  TNotasFiscais& NotasFiscais() const { return *FNotasFiscais; }
  TCartaCorrecao& CartaCorrecao() const { return *FCartaCorrecao; }
  TEventoNFe& EventoNFe() const { return *FEventoNFe; }
  TinutNFe& InutNFe() const { return *FInutNFe; }
  TWebServices& WebServices() const { return *FWebServices; }
  TStatusVURuNFe Status() const { return FStatus; }
  void SetStatus(TStatusVURuNFe stNewStatus);

  // ---- Sending and querying ----
  bool Enviar(const std::string& ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
  bool Enviar(int ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
  bool Consultar(const std::string& AChave = "", bool AExtrairEventos = false);
  bool EnviarEvento(int idLote);
  bool EnviarCartaCorrecao(int idLote);
  bool Cancelamento(const std::string& AJustificativa, int ALote = 0);
  bool Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int AAno, int ASerie,
                  int ANumInicial, int ANumFinal);
  bool AdministrarCSC(const std::string& ARaizCNPJ, TVURuIndOperacao AIndOP, int AIdCSC,
                      const std::string& ACodigoCSC);
  bool DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                       const std::string& ANSU, const std::string& AchNFe = "");
  bool DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU);
  bool DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& ANSU);
  bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AchNFe);

  // ---- Printing and e-mail ----
  void ImprimirEvento();
  void ImprimirEventoPDF();
  void ImprimirInutilizacao();
  void ImprimirInutilizacaoPDF();
  // The event batch's XML (generated when it has none yet) in ANSI bytes.
  bool GravarStream(std::stringstream& AStream);
  void EnviarEmail(const std::string& sPara, const std::string& sAssunto, const TStringList* sMensagem = nullptr,
                   const TStringList* sCC = nullptr, const TStringList* Anexos = nullptr,
                   std::istream* StreamNFe = nullptr, const std::string& NomeArq = "",
                   const TStringList* sReplyTo = nullptr) override;
  void EnviarEmailEvento(const std::string& sPara, const std::string& sAssunto, const TStringList* sMensagem = nullptr,
                         const TStringList* sCC = nullptr, const TStringList* Anexos = nullptr,
                         const TStringList* sReplyTo = nullptr);

  // ---- Answer codes and layouts ----
  static bool CstatConfirmada(int AValue);
  static bool CstatProcessado(int AValue);
  static bool CstatCancelada(int AValue);
  static bool EhAutorizacao(TVURuVersaoDF AVersao, TVURuModeloDF AModelo, int AUFCodigo);

  // ---- Schemas ----
  std::string NomeSchemaDoServico(const std::string& NomeServico) override;
  std::string GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico);
  std::string GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico);
  static TSchemaNFe IdentificaSchema(const std::string& AXML);
  std::string GetNomeModeloDFe() override;
  std::string GetNameSpaceURI() override;

  // ---- NFC-e QR code, consumer query and contingency key ----
  static TVURuVersaoQrCode AjustarVersaoQRCode(TVURuVersaoQrCode AVersaoQRCode, TVURuVersaoDF AVersaoXML);
  std::string GetURLConsultaNFCe(int CUF, TVURuTipoAmbiente TipoAmbiente, double Versao);
  // Raises when the configuration lacks the CSC or its identifier: a QR code
  // hashed without the taxpayer's code is refused by the consumer portal.
  std::string GetURLQRCode(int CUF, TVURuTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                           const std::string& Destinatario, TDateTime DataHoraEmissao, Currency ValorTotalNF,
                           Currency ValorTotalICMS, const std::string& DigestValue, double Versao);
  static std::string GerarChaveContingencia(const TNFe& FNFe);

 protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // An operation whose tax-authority service this build lacks: false after a
  // treated error.
  bool ServicoIndisponivel(const std::string& Operacao);

  TVURuDFeDANFeReport* FDANFE = nullptr;
  std::unique_ptr<TNotasFiscais> FNotasFiscais;
  std::unique_ptr<TCartaCorrecao> FCartaCorrecao;
  std::unique_ptr<TEventoNFe> FEventoNFe;
  std::unique_ptr<TinutNFe> FInutNFe;
  std::unique_ptr<TWebServices> FWebServices;
  TStatusVURuNFe FStatus = stIdle;
};
