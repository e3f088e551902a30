#pragma once
// The Banese card client ("CliBanese") in C:\bcard. A request is one fixed line
// ("SP0001TTTT" + operation), the answer's first line holds the return code in
// characters 19 and 20 and, from character 25, the operator's message or the
// receipt in slices of 40 characters. An approved answer is turned into the
// exchange-file fields of the other managers (134 the request's time, 102,
// 121 the receipt), so the component keeps, prints and recovers it like theirs.

#include <functional>
#include <string>
#include <vector>

#include "VURuTEFDClassProprio.h"

// The field mapping of the clients that answer in their own layout; TicketCar
// sends every value escaped and leaves 505, 506 and 899-130 to the base.
class TVURuTEFDRespBanese : public TVURuTEFDResp {
 public:
  bool TransacaoAprovada() const override { return true; }
  void ConteudoToProperty() override;
  void ProcessarTipoInterno(TVURuTEFLinha& ALinha) override;
  // The text in field Identificacao-000, its control and non-ASCII bytes escaped.
  void GravaInformacao(int Identificacao, const AnsiString& Informacao);

 protected:
  struct TMapeamento {
    bool ValoresEscapados = false;  // every value decoded from its escapes first
    bool Parcelamento = true;       // 505 instalments, 506 post-dated
  };
  void MapearCampos(const TMapeamento& M);
};

// The receipt pieces of an answer's first line: 40 characters from character
// 25, 65, 105, ... while the piece starts within the line (bytes of the client's
// code page).
std::vector<AnsiString> FatiarComprovanteBanese(const AnsiString& Linha);
// The payment request: "SP0001TTTTC" and the value in cents, 12 digits.
std::string RequisicaoPagamentoBanese(double Valor);

class TVURuTEFDBanese : public TVURuTEFDClassProprio {
 public:
  explicit TVURuTEFDBanese(TComponent* AOwner);
  const char* NomeClasse() const override { return "TVURuTEFDBanese"; }

  void AtivarGP() override;
  bool ADM() override;
  bool CRT(double Valor, const std::string& IndiceFPG_ECF, const std::string& DocumentoVinculado = "",
           int Moeda = 0) override;
  void NCN() override {}
  void NCN(const std::string&, const std::string&, const std::string&, double = 0, const std::string& = "") override {}
  void CNF() override { CNF("", "", ""); }
  void CNF(const std::string& Rede, const std::string& NSU, const std::string& Finalizacao,
           const std::string& DocumentoVinculado = "") override;

  const std::string& ArqRespBkp() const { return fArqRespBkp; }
  void SetArqRespBkp(const std::string& Value) { fArqRespBkp = CaminhoTrocaTEF(Value); }
  const std::string& ArqRespMovBkp() const { return fArqRespMovBkp; }
  void SetArqRespMovBkp(const std::string& Value) { fArqRespMovBkp = CaminhoTrocaTEF(Value); }

  // The host's choice in the administrative menu: 1 reprint of the last
  // receipt, 2 the "L" report, 3 the movement report. Without a handler ADM is
  // refused: there is no choice to make for the operator.
  std::function<void(int& ItemSelecionado)> OnObtemInformacao;

  // The client reads a request at its own pace: the pauses of the confirmation
  // give it time to take the file before the next step removes the answer.
  int PausaConfirmacao = 1000;  // milliseconds; the longer pauses are twice this

 protected:
  std::string NomeCliente() const override { return "CliBanese"; }

 private:
  bool ExecutarRequisicao(const std::string& Comando, const std::string& DocumentoVinculado, double Valor);
  // 0 payment, 2 and 3 the ADM reports. True when the client approved.
  bool EnviarRequisicao(int Modo, double Valor);
  void Pausa(int Vezes) const;

  std::string fArqRespBkp, fArqRespMovBkp;
};
