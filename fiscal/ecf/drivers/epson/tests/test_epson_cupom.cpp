// The Epson fiscal coupon on the scripted printer, for the FBIII generation
// and the older one: the commands and parameters of a whole coupon, and the
// cancellation's recoveries.

#include <gtest/gtest.h>

#include "EpsonTeste.h"

namespace epson_teste::cupom {

using P = std::vector<std::string>;

class EpsonCupom : public EpsonPty {
 protected:
  // The commands after activation, each "CMD/EXT" with its parameters.
  void CupomInteiro() {
    d->Consumidor().AtribuiConsumidor("12345678909", "Fulano de Tal",
                                      std::string(40, 'R') + "Bairro Centro");
    d->AbreCupom();
    d->VendeItem("789-123", "CAFE", "T01", 2, 3.5, 10, "UN", "%", "D", 0);
    d->VendeItem("456", "PAO", "F", 1, 0.75, 0.5, "KG.", "$", "A", 0);
    d->SubtotalizaCupom(0, "");
    d->EfetuaPagamento("01", 5, "troco", false, 0);
    d->EfetuaPagamento("02", 2.03, "", false, 0);
    d->IdentificaPAF("Quorvi 1.0", "MD5ABC");
    std::string obs;
    for (int i = 1; i <= 10; ++i) obs += "LINHA " + std::to_string(i) + "\n";
    d->FechaCupom(obs, 0);
  }
  static P Observacao() {
    P p;
    for (int i = 1; i <= 8; ++i) p.push_back("LINHA " + std::to_string(i));
    return p;
  }
};

TEST_F(EpsonCupom, CupomInteiroFBIII) {
  Ativar();
  ASSERT_TRUE(d->IsFBIII());
  CupomInteiro();
  const std::vector<std::pair<std::string, P>> esperado{
      {"0A20/0001", {"12345678909", "Fulano de Tal", std::string(40, 'R'), "Bairro Centro"}},
      {"0A01/0000", {"", ""}},
      {"0A12/0000", {"789123", "CAFE", "2000", "UN", "350", "T01", "3", "2", "N", "N"}},
      {"0A07/0000", {"0", "1000"}},
      {"0A12/0000", {"456", "PAO", "1000", "KG", "75", "F", "3", "2", "N", "N"}},
      {"0A07/0011", {"0", "50"}},
      {"0A05/0000", {"01", "500", "troco", ""}},
      {"0A05/0000", {"02", "203", "", ""}},
      {"0A22/0000", Observacao()},
      {"0A23/0000", {"MD5ABC", "Quorvi 1.0"}},
      {"0A06/0001", {}},
  };
  EXPECT_EQ(Enviados(), esperado);
  EXPECT_TRUE(d->Consumidor().GetEnviado());
}

TEST_F(EpsonCupom, CupomInteiroGeracaoAnterior) {
  imp.Define("0402", {{"EP01", "MFD01", "", "TM-H6000"}});
  Ativar();
  ASSERT_FALSE(d->IsFBIII());
  d->ArredondaItemMFD = true;
  CupomInteiro();
  EXPECT_FALSE(d->ArredondaItemMFD);
  const auto enviados = Enviados();
  ASSERT_EQ(enviados.size(), 11u);
  EXPECT_EQ(enviados[2], (std::pair<std::string, P>{"0A02/0000", {"789123", "CAFE", "2000", "UN", "350", "T01"}}));
  // The older item discount has no item number: it is always the last item.
  EXPECT_EQ(enviados[3], (std::pair<std::string, P>{"0A04/0000", {"1000"}}));
  EXPECT_EQ(enviados[5], (std::pair<std::string, P>{"0A04/0005", {"50"}}));
}

TEST_F(EpsonCupom, SubtotalComDescontoOuAcrescimoENadaComZero) {
  Ativar();
  imp.Define("0A04/0006", {{"950"}});
  d->SubtotalizaCupom(0, "");
  EXPECT_TRUE(imp.Comandos().empty());
  d->SubtotalizaCupom(-0.5, "");
  d->SubtotalizaCupom(1.25, "");
  EXPECT_EQ(Enviados(), (std::vector<std::pair<std::string, P>>{{"0A04/0006", {"50"}}, {"0A04/0007", {"125"}}}));
}

// The printer asks for the credit and debit vouchers to be reversed first:
// they are, newest first, and the cancellation goes once more.
TEST_F(EpsonCupom, CancelamentoComCCDEstornaECancelaDeNovo) {
  Ativar();
  imp.Sequencia("0A18/0008", {Resp{{}, "0A15"}, Resp{{"0", "1500"}}});
  imp.Define("0908", {{"27"}});
  std::vector<std::string> coo(13, "");
  coo[0] = "10";
  coo[12] = "8";
  imp.Define("0907", {coo});
  imp.Define("0810", Resp{{""}, "0000", 0xC002});
  d->CancelaCupom(0);
  const std::vector<std::pair<std::string, P>> esperado{
      {"0A18/0008", {"1"}}, {"0908/0000", {}},          {"0907/0000", {}}, {"0E30/0001", {"", "", "", "10"}},
      {"0810/0000", {}},    {"0E06/0001", {}},          {"0E30/0001", {"", "", "", "9"}},
      {"0810/0000", {}},    {"0E06/0001", {}},          {"0A18/0008", {"1"}},
  };
  EXPECT_EQ(Enviados(), esperado);
  EXPECT_EQ(d->RespostasComando().FieldByName("ValorCancelado")->GetAsString(), "1500");
}

struct CasoCancelamento {
  const char* nome;
  int statusFiscal;      // the state when the cancellation is refused
  const char* retorno;   // what the printer keeps answering to it
  int cancelamentos;     // how many times it is sent
};

// A printer that keeps refusing ends in its refusal after one recovery: no
// endless reversing, and an open report closed does not hide it.
TEST_F(EpsonCupom, CancelamentoRecusadoDeNovoLevantaARecusa) {
  Ativar();
  const CasoCancelamento casos[] = {
      {"CCD pedido sempre", 0xC000, "0A15", 2},
      {"relatório aberto", 0xC002, "0101", 2},
      {"estado livre", 0xC000, "0101", 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    imp.Define("0A18/0008", Resp{{}, c.retorno});
    imp.Define("0908", {{"1"}});
    imp.Define("0810", Resp{{""}, "0000", c.statusFiscal});
    imp.Limpar();
    try {
      d->CancelaCupom(0);
      ADD_FAILURE() << "aceito";
    } catch (const EVURuECFEpsonRecusa& e) {
      EXPECT_EQ(e.Retorno, c.retorno);
    }
    EXPECT_EQ(imp.Contar("0A18/0008"), c.cancelamentos);
    EXPECT_EQ(imp.Contar("0E06/0001"), c.statusFiscal == 0xC002 ? 1 : 0);
  }
}

TEST_F(EpsonCupom, CancelarItemEDescontoDoItem) {
  Ativar();
  d->CancelaItemVendido(3);
  d->CancelaDescontoAcrescimoItem(2, "D");
  d->CancelaDescontoAcrescimoItem(2, "A");
  EXPECT_EQ(Enviados(), (std::vector<std::pair<std::string, P>>{
                            {"0A18/0004", {"3"}}, {"0A18/0000", {"2"}}, {"0A18/0001", {"2"}}}));
}

}  // namespace epson_teste::cupom
