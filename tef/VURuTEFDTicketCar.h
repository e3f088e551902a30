#pragma once
// The TicketCar card manager (tcs.exe in C:\TCS). Requests and answers are
// field lines of the exchange-file format with the manager's own numbers: a
// card payment carries the sale item it pays (the host supplies it), an
// administrative request may carry the host's price list. The manager is
// started for each request; its status file says whether it refused (517) and
// its answer holds the receipt lines (514, 515), turned into the fields 134,
// 102 and 121 that the component handles for every manager.

#include <functional>
#include <string>

#include "VURuTEFDBanese.h"

class TVURuTEFDRespTicketCar : public TVURuTEFDRespBanese {
 public:
  void ConteudoToProperty() override;
  // No operator text of its own in 899-130: the base's internal fields only.
  void ProcessarTipoInterno(TVURuTEFLinha& ALinha) override { TVURuTEFDResp::ProcessarTipoInterno(ALinha); }
};

// The sale item a card payment pays, as the host supplies it.
struct TVURuTEFDadosVendaTicketCar {
  int NumGNF = 0, NumCOO = 0, NumCNF = 0, CodProduto = 0, IndProdServ = 0, IndISS = 0, PosTotalizador = 0;
  std::string CodTCS, DescricaoProduto;
  double QuantProduto = 0, VlrDesconto = 0, VlrUnitario = 0;
};

// The payment request's lines, 500-000 to 999-999, CR LF after each.
std::string RequisicaoPagamentoTicketCar(const TVURuTEFDadosVendaTicketCar& D, double Valor, int NumCaixa,
                                         int NumLoja, int SegundosDoDia);

// The manager's status (517-000 of a whole status file).
enum class TStatusTicketCar { Aprovado, Recusado, Ilegivel };
TStatusTicketCar StatusTicketCar(const std::string& Campo);
// The receipt lines of an answer, never more than 514-000 nor than are there.
TStringList ComprovanteTicketCar(TVURuTEFArquivo& Resposta);

class TVURuTEFDTicketCar : public TVURuTEFDClassProprio {
 public:
  explicit TVURuTEFDTicketCar(TComponent* AOwner);
  const char* NomeClasse() const override { return "TVURuTEFDTicketCar"; }

  // The manager's program is stored as given (not trimmed).
  const std::string& GPExeName() const override { return fGPExeName; }
  void SetGPExeName(const std::string& Value) override { fGPExeName = Value; }

  void AtivarGP() override;
  bool ADM() override;
  bool CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
           int Moeda = 0) override;
  // The manager needs neither a confirmation nor a non-confirmation.
  void CNF() override {}
  void CNF(const std::string&, const std::string&, const std::string&, const std::string& = "") override {}
  void NCN() override {}
  void NCN(const std::string&, const std::string&, const std::string&, double = 0, const std::string& = "") override {}

  int NumLoja = 0;
  int NumCaixa = 0;
  bool AtualizaPrecos = false;
  // The sale item of a card payment; every value starts zeroed. Without a
  // handler a card payment is refused: the manager would get an item of zeros.
  std::function<void(TVURuTEFDadosVendaTicketCar& Dados)> OnObtemDadosVenda;
  // The request lines of a price update (with AtualizaPrecos); without a handler
  // the update is refused.
  std::function<void(TStringList& ListaProdutos)> OnObtemListaProdutos;

 protected:
  std::string NomeCliente() const override { return "gerenciador TicketCar"; }

 private:
  bool ExecutarRequisicao(const std::string& Comando, const std::string& DocumentoVinculado, double Valor);
  bool EnviarRequisicao(const std::string& Comando, double Valor);

  std::string fGPExeName;
  TVURuTEFArquivo fArqSTSObj;   // the status file as read
  TVURuTEFArquivo fArqRespObj;  // the answer as read
};
