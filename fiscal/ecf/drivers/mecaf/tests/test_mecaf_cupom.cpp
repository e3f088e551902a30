// The Mecaf printing operations on the scripted printer: the coupon on
// older and newer firmware, the one linked payment per coupon, the
// cancellation of an empty coupon, X, Z, report lines and the cheque.

#include <gtest/gtest.h>

#include <atomic>

#include "MecafTeste.h"

namespace mecaf_teste::cupom {

using Cmds = std::vector<std::string>;
using MecafCupom = MecafPty;

std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string T(const std::string& s, int n) {
  return s.size() >= static_cast<std::size_t>(n) ? s.substr(0, n) : s + B(n - static_cast<int>(s.size()));
}

TEST_F(MecafCupom, CupomInteiroFirmwareAntigo) {
  imp.dados["34M53"] = T("DINHEIRO", 16) + "000000000000000";
  imp.dados["34M96"] = "000000000001000";
  imp.dados["34M97"] = "000000000000000";
  std::atomic<int> timeOutFecha{0};
  imp.Roteiro([&](const std::string& c) -> std::optional<std::string> {
    if (c.rfind("08S", 0) == 0) timeOutFecha = dono.device.GetTimeOut();
    return std::nullopt;
  });
  Ativar();
  d->Consumidor().AtribuiConsumidor("12345678901", "", "");
  d->AbreCupom();
  EXPECT_TRUE(d->Consumidor().GetEnviado());
  d->VendeItem("1", "ARROZ", "T01", 2.5, 1.255, 0, "UN", "%", "D", -1);
  d->VendeItem("2", "FEIJÃO", "T02", 1, 1.50, 10, "KG", "%", "D", -1);
  d->DescricaoGrande = true;
  const std::string longa(50, 'L');
  d->VendeItem("3", longa, "T01", 1, 2, 0.5, "UN", "$", "D", -1);
  d->SubtotalizaCupom(-1.5, "");
  d->SubtotalizaCupom(2.0, "");
  d->SubtotalizaCupom(0, "");
  d->EfetuaPagamento("01", 5, std::string(41, 'a'), false, 0);
  imp.dados["34M97"] = "000000000000200";  // paid 12.00 of 10.00: the change in cash
  d->EfetuaPagamento("02", 7, std::string(42, 'b'), false, 0);
  d->FechaCupom("", 0);
  const Cmds esperado{
      "10" + T("12345678901", 28),
      "11H0002500"
      "00000001255"
      "T01"
      "%0000"
      "UN" +
          T("1", 13) + "0" + T("ARROZ", 20),
      "11G0001000"
      "00000000150"
      "T02"
      "%1000"
      "KG" +
          T("2", 13) + "0" + T("FEIJAO", 20),
      "11G0001000"
      "00000000200"
      "T01"
      "&000000000000050"
      "UN" +
          T("3", 13) + "2" + T(longa, 76),
      "06&000000000000150",
      "06@&000000000000200",
      "06&000000000000000",
      "0701000000000000500"
      "2" +
          std::string(40, 'a'),
      "0702000000000000700"
      "4" +
          T(std::string(42, 'b'), 80),
      "0703000000000000000",
      "08S041" + B(40) + "\n",
  };
  EXPECT_EQ(imp.Impressos(), esperado);
  EXPECT_GE(timeOutFecha.load(), 8);
}

TEST_F(MecafCupom, CupomFirmwareNovo) {
  imp.dados["34M47"] = "0201000";
  Ativar();
  d->Consumidor().AtribuiConsumidor("12345678901", "", "");
  d->AbreCupom();
  EXPECT_FALSE(d->Consumidor().GetEnviado());
  d->VendeItem("1", "ARROZ", "T01", 2.5, 1.234, 0, "UN", "%", "D", -1);
  d->EfetuaPagamento("01", 5, "OBSERVACAO", false, 0);
  EXPECT_EQ(imp.Impressos(), (Cmds{"10",
                                   "11-002500"
                                   "00000000123"
                                   "T01"
                                   "%0000"
                                   "UN" +
                                       T("1", 13) + "0" + T("ARROZ", 20),
                                   "0701000000000000500"}));
}

TEST_F(MecafCupom, RecusasDoItem) {
  Ativar();
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "X", "T01", 10000, 1, 0, "UN", "%", "D", -1); }),
            "Quantidade deve ser inferior a 9999.");
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "X", "T01", 1, 1, 1, "UN", "%", "A", -1); }),
            "ECF Mecaf não permite Acréscimo por Item");
  EXPECT_TRUE(imp.Impressos().empty());
}

TEST_F(MecafCupom, UmPagamentoVinculadoPorCupom) {
  Ativar();
  d->EfetuaPagamento("01", 5, "", true, 0);
  imp.Limpar();
  const std::string erro = ErroDe<EVURuECFErro>([&] { d->EfetuaPagamento("02", 5, "", true, 0); });
  EXPECT_EQ(erro.rfind("Já existe Forma de Pagamento com \ncomprovante NAO fiscal vinculado pendente.", 0), 0u) << erro;
  EXPECT_TRUE(imp.Comandos().empty());
  d->SubtotalizaCupom(0, "");
  EXPECT_NO_THROW(d->EfetuaPagamento("02", 5, "", true, 0));
}

// Code 51 (nothing sold yet) is mended by selling a cent and cancelling
// again; code 151 is another refusal that only happens to hold "51".
TEST_F(MecafCupom, CancelamentoDeCupomVazio) {
  Ativar();
  int vez = 0;
  imp.Roteiro([&](const std::string& c) -> std::optional<std::string> {
    if (c == "14" && vez++ == 0) return Recusa("51");
    return std::nullopt;
  });
  d->CancelaCupom(0);
  EXPECT_EQ(imp.Impressos(), (Cmds{"14",
                                   "11G0001000"
                                   "00000000001"
                                   "NN"
                                   "%0000" +
                                       B(2) + T("00000", 13) + "0" + T("CUPOM SERA CANCELADO", 20),
                                   "14"}));

  imp.Limpar();
  imp.Roteiro([&](const std::string& c) -> std::optional<std::string> {
    if (c == "14") return Recusa("151");
    return std::nullopt;
  });
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->CancelaCupom(0); }),
            "Erro retornado pela Impressora: Mecaf\n\nErro retornado pelo ECF: 15");
  EXPECT_EQ(imp.Impressos(), (Cmds{"14"}));
}

TEST_F(MecafCupom, LeiturasRelatorioEGaveta) {
  Ativar();
  d->LeituraX();
  d->ReducaoZ(0);
  d->AbreRelatorioGerencial(0);
  d->LinhaRelatorioGerencial("Relatório ação", 0);
  imp.dados["34M84"] = "01";
  d->FechaRelatorio();
  d->AbreGaveta();
  d->LeituraMemoriaFiscal(3, 5, false);
  d->LeituraMemoriaFiscal(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 17), false);
  d->AbreCupomVinculado("120", "01", "", 5);
  d->CancelaItemVendido(3);
  d->CancelaNaoFiscal();
  d->CancelaImpressaoCheque();
  d->MudaHorarioVerao();  // the status says standard time: daylight saving starts
  EXPECT_EQ(imp.Impressos(), (Cmds{"150", "160", "151", "260" + T("Relatorio acao", 40), "21", "240\x14P", "1800030005",
                                   "17011226171226", "20", "12003", "25", "04", "27+"}));
}

TEST_F(MecafCupom, ChequeEmBytes) {
  Ativar();
  d->ImprimeCheque("001", 123.45, "FULANO", "SAO PAULO", EncodeDate(2026, 12, 17), "OBSERVAÇÃO");
  EXPECT_EQ(imp.Impressos(),
            (Cmds{"011", "02" + std::string("\x24\x4B\x48\x0A\x24\x0A\x24\x24\x28\x24\x24\x4B") + "000000000012345" +
                             T("FULANO", 80) + T("SAO PAULO", 20) + "1" + "171226" + "OBSERVACAO"}));
}

TEST_F(MecafCupom, NaoFiscalComObservacaoESubtotalSemDesconto) {
  Ativar();
  d->AbreNaoFiscal("", "", "");
  d->RegistraItemNaoFiscal("16", 12.5, "SUPRIMENTO");
  d->SubtotalizaNaoFiscal(0, "");
  d->FechaNaoFiscal("", 0);
  EXPECT_EQ(imp.Impressos(), (Cmds{"22", "2316000000000001250&000000000000000", "260" + T("SUPRIMENTO", 40), "21"}));
  EXPECT_THROW(d->SubtotalizaNaoFiscal(-1, ""), EVURuECFCMDInvalido);
}

}  // namespace mecaf_teste::cupom
