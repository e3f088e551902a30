#pragma once
// The PayGo Web back end. No exchange files: each operation of the contract is
// one transaction of the PayGo Web library driver, and the data the transaction
// returns become the response (information code = field, sequence 0), which the
// base then prints, confirms and backs up as for every back end. At the start
// the backups a previous run left are settled with the host, once each.
//
// What the response and its backup keep of a card: the number with its first six
// and last four digits only, no expiry date, no password.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "VURuTEFDClass.h"
#include "VURuTEFPayGoWebComum.h"

// The mapping of the library's information codes onto the response.
class TVURuTEFDRespPayGoWeb : public TVURuTEFDResp {
 public:
  TVURuTEFDRespPayGoWeb() { TipoGP = gpPayGoWeb; }
  void ConteudoToProperty() override;
};

// A result value of the library as the response may keep it (still escaped), or
// false when it must not be kept at all (expiry date, passwords). The card number
// keeps its first six and last four digits, from the clear number when given
// (NumeroClaro), else from what the driver kept of it.
bool DadoPGWebParaResposta(std::uint16_t iINFO, const std::string& Valor, const std::string& NumeroClaro,
                           std::string& Guardado);

using TVURuTEFDAvaliarTransacaoPendente =
    std::function<void(std::uint32_t& Status, const std::string& Mensagem, TVURuTEFDResp* Resp)>;

class TVURuTEFDPayGoWeb : public TVURuTEFDClass {
 public:
  explicit TVURuTEFDPayGoWeb(TComponent* AOwner);
  ~TVURuTEFDPayGoWeb() override;
  const char* NomeClasse() const override { return "TVURuTEFDPayGoWeb"; }
  std::string NomeCliente() const override { return "PayGo Web"; }

  // No exchange files: whatever a station sets for them, they stay empty.
  void SetArqReq(const std::string&) override {}
  void SetArqTemp(const std::string&) override {}
  void SetArqResp(const std::string&) override {}
  void SetArqSTS(const std::string&) override {}
  void SetGPExeName(const std::string&) override {}

  // ---- Overrides of the contract ----
  void Inicializar() override;
  void DesInicializar() override;
  void AtivarGP() override;
  void VerificaAtivo() override {}
  void LerRespostaRequisicao() override {}
  void FinalizarResposta(bool) override {}
  bool ProcessarRespostaPagamento(const std::string& IndiceFPG_ECF, double Valor) override;
  void VerificarTransacoesPendentesClass(bool aVerificarCupom) override;
  void ATV() override;
  bool ADM() override;
  bool CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
           int Moeda = 0) override;
  bool CDP(const std::string& EntidadeCliente, std::string& Resposta) override;
  bool CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
           const std::string& CMC7 = "", char TipoPessoa = ' ', const std::string& DocumentoPessoa = "",
           TDateTime DataCheque = 0, const std::string& Banco = "", const std::string& Agencia = "",
           const std::string& AgenciaDC = "", const std::string& Conta = "", const std::string& ContaDC = "",
           const std::string& Cheque = "", const std::string& ChequeDC = "",
           const std::string& Compensacao = "") override;
  bool PRE(double Valor, const std::string& DocumentoVinculado = "", int Moeda = 0) override;
  bool CNC() override;
  bool CNC(const std::string& Rede, const std::string& NSU, TDateTime DataHoraTransacao, double Valor,
           const std::string& CodigoAutorizacaoTransacao = "") override;
  void CNF() override;
  void CNF(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao,
           const std::string& DocumentoVinculado = "") override;
  void NCN() override;
  void NCN(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao, double Valor = 0,
           const std::string& DocumentoVinculado = "") override;
  void ExibirMensagemPinPad(const std::string& MsgPinPad) override;

  // ---- Properties (most are the driver's) ----
  TVURuTEFPGWebAPI& PGWebAPI() const { return *fPGWebAPI; }
  const std::string& CNPJEstabelecimento() const { return fPGWebAPI->CNPJEstabelecimento(); }
  void SetCNPJEstabelecimento(const std::string& V) { fPGWebAPI->SetCNPJEstabelecimento(V); }
  const std::string& PontoCaptura() const { return fPGWebAPI->PontoCaptura(); }
  void SetPontoCaptura(const std::string& V) { fPGWebAPI->SetPontoCaptura(V); }
  int PortaPinPad() const { return fPGWebAPI->PortaPinPad; }
  void SetPortaPinPad(int V) { fPGWebAPI->PortaPinPad = V; }
  bool SuportaViasDiferenciadas() const { return fPGWebAPI->SuportaViasDiferenciadas; }
  void SetSuportaViasDiferenciadas(bool V) { fPGWebAPI->SuportaViasDiferenciadas = V; }
  bool UtilizaSaldoTotalVoucher() const { return fPGWebAPI->UtilizaSaldoTotalVoucher; }
  void SetUtilizaSaldoTotalVoucher(bool V) { fPGWebAPI->UtilizaSaldoTotalVoucher = V; }
  bool ConfirmarTransacoesPendentes() const { return fPGWebAPI->ConfirmarTransacoesPendentesNoHost; }
  void SetConfirmarTransacoesPendentes(bool V) { fPGWebAPI->ConfirmarTransacoesPendentesNoHost = V; }
  bool PerguntarCartaoDigitadoAposCancelarLeitura() const {
    return fPGWebAPI->PerguntarCartaoDigitadoAposCancelarLeitura;
  }
  void SetPerguntarCartaoDigitadoAposCancelarLeitura(bool V) {
    fPGWebAPI->PerguntarCartaoDigitadoAposCancelarLeitura = V;
  }
  TVURuTEFPGWebAPIExibicaoQRCode ExibicaoQRCode() const { return fPGWebAPI->ExibicaoQRCode; }
  void SetExibicaoQRCode(TVURuTEFPGWebAPIExibicaoQRCode V) { fPGWebAPI->ExibicaoQRCode = V; }
  const std::string& PathDLL() const { return fPGWebAPI->PathLib(); }
  void SetPathDLL(const std::string& V) { fPGWebAPI->SetPathLib(V); }
  const std::string& DiretorioTrabalho() const { return fPGWebAPI->DiretorioTrabalho(); }
  void SetDiretorioTrabalho(const std::string& V) { fPGWebAPI->SetDiretorioTrabalho(V); }
  TVURuTEFPGWebAPIParametros& ParametrosAdicionais() { return fPGWebAPI->ParametrosAdicionais(); }

  // Operation codes of each operation; only their low 8 bits reach the library.
  std::uint16_t OperacaoATV = PWOPER_NULL;
  std::uint16_t OperacaoADM = PWOPER_ADMIN;
  std::uint16_t OperacaoCRT = PWOPER_SALE;
  std::uint16_t OperacaoCHQ = PWOPER_CHECKINQ;
  std::uint16_t OperacaoCNC = PWOPER_SALEVOID;
  std::uint16_t OperacaoPRE = PWOPER_PREPAID;

  // The driver's events of the same names.
  TVURuTEFPGWebAPIExibeMenu& OnExibeMenu() { return fPGWebAPI->OnExibeMenu; }
  TVURuTEFPGWebAPIObtemCampo& OnObtemCampo() { return fPGWebAPI->OnObtemCampo; }
  TVURuTEFPGWebAPIExibeMensagem& OnExibeMensagem() { return fPGWebAPI->OnExibeMensagem; }
  TVURuTEFPGWebAPIAguardaPinPad& OnAguardaPinPad() { return fPGWebAPI->OnAguardaPinPad; }
  // The decision on a pending transaction (at a transaction or at the start).
  TVURuTEFDAvaliarTransacaoPendente OnAvaliarTransacaoPendente;

  // Starts a transaction: the request and a cleared response named by the header.
  void FazerRequisicao(std::uint16_t Operacao, const std::string& AHeader, const TStringList* Extras = nullptr,
                       int Moeda = 0, const std::string& Documento = "", double Valor = 0);
  // Runs it; the library's data land in the response whatever the outcome.
  bool ExecutarRequisicao();

 private:
  void AvaliarTransacaoPendente(std::uint32_t& Status, const std::string& pszReqNum, const std::string& pszLocRef,
                                const std::string& pszExtRef, const std::string& pszVirtMerch,
                                const std::string& pszAuthSyst);
  void CarregarResposta();
  // The response of the transaction Rede/NSU/Finalizacao names: the current one,
  // else the matching pending payment, else the current one.
  const TVURuTEFDResp& RespostaDaTransacao(const std::string& Rede, const std::string& NSU,
                                           const std::string& Finalizacao);
  void Finalizar(std::uint32_t Status, const std::string& Rede, const std::string& NSU,
                 const std::string& Finalizacao);

  std::unique_ptr<TVURuTEFPGWebAPI> fPGWebAPI;
};

// The amount as the library takes it: cents, as text.
std::string CentavosPGWeb(double Valor);
// The ISO 4217 number of the component's currency (0 real, 1 dollar, 2 euro).
int MoedaISOPGWeb(int Moeda);
