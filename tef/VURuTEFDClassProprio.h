#pragma once
// What the back ends share whose card client has a layout of its own (Banese,
// TicketCar): their own request, status and answer files apart from the base's
// exchange (which stays on empty names), the waits for the client's files with
// no time limit, the registration of an approved payment, the ADM receipt on a
// managerial report, and the reprint of what a crash left behind.
//
// These clients settle a card at the approval (one is told to confirm it at
// once, the other needs no confirmation), and the automation has no request to
// undo one: a pending payment of theirs is confirmed from the start, and a
// cancellation is refused with the operator told to cancel it in the client.

#include <string>

#include "VURuTEFDClass.h"

class TVURuTEFDClassProprio : public TVURuTEFDClass {
 public:
  explicit TVURuTEFDClassProprio(TComponent* AOwner);

  const std::string& ArqReq() const override { return fArqReq; }
  void SetArqReq(const std::string& Value) override { fArqReq = CaminhoTrocaTEF(Value); }
  const std::string& ArqTemp() const override { return fArqTemp; }
  void SetArqTemp(const std::string& Value) override { fArqTemp = CaminhoTrocaTEF(Value); }
  const std::string& ArqResp() const override { return fArqResp; }
  void SetArqResp(const std::string& Value) override { fArqResp = CaminhoTrocaTEF(Value); }
  const std::string& ArqSTS() const override { return fArqSTS; }
  void SetArqSTS(const std::string& Value) override { fArqSTS = CaminhoTrocaTEF(Value); }

  void VerificaAtivo() override {}
  bool CHQ(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
           const std::string& CMC7 = "", char TipoPessoa = ' ', const std::string& DocumentoPessoa = "",
           TDateTime DataCheque = 0, const std::string& Banco = "", const std::string& Agencia = "",
           const std::string& AgenciaDC = "", const std::string& Conta = "", const std::string& ContaDC = "",
           const std::string& Cheque = "", const std::string& ChequeDC = "",
           const std::string& Compensacao = "") override;
  // Refused: the client undoes nothing for the automation. The operator is told
  // to cancel it in the client, and what records the payment stays.
  bool CNC() override;
  bool CNC(const std::string& Rede, const std::string& NSU, TDateTime DataHoraTransacao, double Valor,
           const std::string& CodigoAutorizacaoTransacao = "") override;
  bool ProcessarRespostaPagamento(const std::string& IndiceFPG_ECF, double Valor) override;
  // Every backup of these clients is a card they hold as paid: the operator is
  // told of each one, and each stays (for the reprint below, or the host's
  // records) instead of being counted as undone.
  void CancelarTransacoesPendentesClass() override;

  // Sends the confirmation of every backup of this back end and deletes it, then
  // asks for the last coupon to be printed again, naming the NSUs.
  void ConfirmarEReimprimirTransacoesPendentes();

 protected:
  // "Requisição anterior não concluida" while a request waits for its answer;
  // else the four exchange files deleted (EVURuTEFArquivo when one stays).
  void PrepararRequisicao();
  // Polls for the file every EsperaSleep, telling the host the seconds waited
  // (with the owner's name for the file), until it is there or the host
  // interrupts; then tells the host -1. No time limit: the client shows its own
  // screens to the operator meanwhile.
  void AguardarArquivo(const std::string& Arquivo, const std::string& NomeDono, bool& Interromper);
  // The request's lines written into ArqTemp, which then takes the name ArqReq.
  void EnviarLinhas(const std::string& Texto);
  // The bytes as the whole file (the names used as the base's are: as given).
  static void GravarArquivo(const std::string& Arquivo, const AnsiString& Bytes);
  // One copy of the lines on a managerial report, the printer freed before each
  // new attempt. ComMensagem: input blocked and "IMPRIMINDO..." shown for the
  // component's minimum display time.
  void ImprimirComprovante(const TStringList& Linhas, bool ComMensagem);
  // The record built from the client's answer: the response content made of the
  // three receipt fields and the internal ones.
  // Resposta, when given, is the client's whole answer, which the record keeps
  // but for its internal fields (899) and lines that are not fields: those are
  // the record's own, and the client's answer must not set the amount asked,
  // the document or the confirmation state.
  void MontarResposta(const std::string& Hora, const TStringList& Comprovante, const std::string& Comando,
                      const std::string& DocumentoVinculado, double Valor,
                      const TVURuTEFArquivo* Resposta = nullptr);

 private:
  std::string fArqReq, fArqTemp, fArqResp, fArqSTS;
};

// The request number's time: "HHNNSS" of now.
std::string HoraRequisicaoTEF();
