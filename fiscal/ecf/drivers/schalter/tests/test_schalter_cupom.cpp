// The Schalter printing operations on the scripted printer: the coupon on a
// newer (4) and an older (2.10) firmware, its cancellation in each state,
// X, Z with a pending linked voucher, report lines and the linked voucher's
// refusals.

#include <gtest/gtest.h>

#include <chrono>

#include "SchalterTeste.h"

namespace schalter_teste::cupom {

using Cmds = std::vector<std::string>;

std::string B(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string T(const std::string& s, int n) { return s + B(n - static_cast<int>(s.size())); }

class SchalterCupom : public SchalterPty {
 protected:
  void FormasEComprovantes() {
    imp.formas[0] = {{4, "S"}, {5, "N"}, {6, "DINHEIRO"}};
    imp.formas[1] = {{4, "S"}, {5, "S"}, {6, "CARTAO"}};
    imp.comprovantes[0] = {{4, "S"}, {5, "CARTAO"}, {30, "S"}, {31, "01"}, {34, "000004"}};
    imp.comprovantes[1] = {{4, "S"}, {5, "SANGRIA"}, {30, "N"}, {31, "00"}};
  }
};

TEST_F(SchalterCupom, CupomInteiroFirmware4) {
  Ativar();
  d->Consumidor().AtribuiConsumidor("12345678901", "", "");
  d->AbreCupom();
  EXPECT_TRUE(d->Consumidor().GetEnviado());
  d->VendeItem("123", "ARROZ", "01", 1.234567, 1.5, 0, "UN", "%", "D", -1);
  d->VendeItem("7", "FEIJAO", "02", 2, 1.999, 0, "KG", "%", "D", -1);
  d->VendeItem("9", "CAFE", "03", 2, 5.00, 10, "UN", "%", "D", -1);
  d->SubtotalizaCupom(-1.5, "");
  EXPECT_EQ(d->GetEstado(), estPagamento);
  d->EfetuaPagamento("01", 20.0, "OBS PAGTO", false, 0);
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 20.0);
  d->FechaCupom(std::string(100, 'O'), 0);
  const Cmds esperado{
      "\x01\x92",
      "\x05\x20\x20" + B(18) + "12345678901",
      "\xD0\x20\x20\x20\x20" + T("123", 13) + " " + T("ARROZ", 62) + "1,23457" + "x" + "UN" + B(9) + "2" + "000000150" +
          "01",
      "\xD0\x20\x20\x20\x20" + T("7", 13) + " " + T("FEIJAO", 62) + "0000002" + "x" + "KG" + B(9) + "3" + "000001999" +
          "02",
      "\xD0\x20\x20\x20\x20" + T("9", 13) + " " + T("CAFE", 62) + "0000002" + "x" + "UN" + B(9) + "2" + "000000500" +
          "03",
      std::string("\xD3\x03\x20\x00", 4) + B(65) + "000000100",
      "\xD1\x20",
      std::string("\xD9\x00\x00", 3) + T("Desconto:", 25) + "0000000150",
      std::string("\xD5\x00\x01\x00", 4) + B(10) + "01" + "0000002000",
      "n" + T("OBS PAGTO", 48),
      "n" + std::string(48, 'O'),
      "n" + std::string(48, 'O'),
      "n" + T(std::string(4, 'O'), 48),
      "\x06\x20\x20" + Op(),
      Pula(),
  };
  EXPECT_EQ(imp.Impressos(), esperado);
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 0);
}

TEST_F(SchalterCupom, DocumentoDoConsumidorPeloTamanho) {
  Ativar();
  const struct {
    std::string documento, comando;
  } casos[] = {
      {"12345678901", "\x05\x20\x20" + B(18) + "12345678901"},
      {"12345678000190", "\x05\x20\x20" + T("12345678000190", 18) + B(11)},
  };
  for (const auto& c : casos) {
    imp.Limpar();
    d->Consumidor().AtribuiConsumidor(c.documento, "FULANO", "");
    d->AbreCupom();
    EXPECT_EQ(imp.Impressos(), (Cmds{"\x01\x92", c.comando})) << c.documento;
    EXPECT_FALSE(d->Consumidor().GetEnviado()) << "com nome, o consumidor vai no rodapé";
  }
  imp.Limpar();
  d->Consumidor().Zera();
  d->AbreCupom();
  EXPECT_EQ(imp.Impressos(), (Cmds{"\x01\x92"}));
}

TEST_F(SchalterCupom, CupomInteiroFirmware210) {
  imp.versao = "2,10";
  Ativar();
  d->Consumidor().AtribuiConsumidor("12345678901", "", "");
  d->AbreCupom();
  d->VendeItem("123", "ARROZ", "01", 2, 1.5, 0, "UN", "%", "D", -1);
  d->SubtotalizaCupom(0, "");
  d->EfetuaPagamento("01", 3.0, "OBSERVACAO LONGA", false, 0);
  d->FechaCupom("", 0);
  const Cmds esperado{
      "\x01\x92",
      "n" + T("Item  Codigo      Descricao", 48),
      "n" + T("                    Qtd            Preco", 48),
      "\xD6" + T("123", 10) + T("ARROZ", 48) + "     2,00" + "      1,50" + "0000000300" + "01",
      "\xD1\x20",
      std::string("\xD5\x00\x00\x00", 4) + B(12) + "0000000300",
      "\x06\x20\x20" + Op(),
      Pula(),
  };
  EXPECT_EQ(imp.Impressos(), esperado);
}

TEST_F(SchalterCupom, RecusasDoItem) {
  Ativar();
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "X", "01", 100000, 1, 0, "UN", "%", "D", -1); }),
            "Quantidade deve ser inferior a 99999.");
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "X", "01", 1, 1, 1, "UN", "%", "A", -1); }),
            "ECF Schalter não permite Acréscimo por Item");
  EXPECT_TRUE(imp.Impressos().empty());
}

TEST_F(SchalterCupom, CancelamentoEmCadaEstado) {
  FormasEComprovantes();
  Ativar();
  d->CarregaFormasPagamento();

  imp.Limpar();
  imp.estado = 'A';
  d->CancelaCupom(0);
  EXPECT_EQ(imp.Impressos(), (Cmds{"\x07\x20\x20" + Op() + B(4), Pula()}));

  // In payment, with 4.00 of 10.00 paid: the rest in cash, then the closing
  // and the cancellation of the coupon just closed.
  imp.estado = '{';
  d->SubtotalizaCupom(0, "");
  d->EfetuaPagamento("01", 4.0, "", false, 0);
  imp.Limpar();
  d->CancelaCupom(0);
  EXPECT_EQ(imp.Impressos(),
            (Cmds{std::string("\xD5\x00\x01\x00", 4) + B(10) + "00" + "0000000600", "n" + T("CUPOM SERA CANCELADO", 48),
                  "\x06\x20\x20" + Op(), "\xC7\x20\x20" + Op(), Pula()}));
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 0);

  imp.Limpar();
  imp.estado = 'L';
  d->CancelaCupom(0);
  EXPECT_EQ(imp.Impressos(), (Cmds{"\xC7\x20\x20" + Op(), Pula()}));
}

TEST_F(SchalterCupom, LeituraXERelatorioGerencial) {
  Ativar();
  d->LeituraX();
  d->AbreRelatorioGerencial(0);
  d->LinhaRelatorioGerencial("TOTAL DO DIA", 0);
  imp.estado = 'z';
  d->FechaRelatorio();
  EXPECT_EQ(imp.Impressos(),
            (Cmds{"\x14" + Op(), Pula(), "\x10" + Op(), "n" + T("TOTAL DO DIA", 48), "\x06\x20\x20" + Op(), Pula()}));
}

// A linked voucher left pending is printed with one line and its coupon
// cancelled after the reduction.
TEST_F(SchalterCupom, ReducaoZCancelaVinculadoPendente) {
  FormasEComprovantes();
  imp.pendentes[2] = {{4, "S"}, {5, "01"}, {8, "0,00"}, {29, "25,00"}, {50, "000120"}};
  Ativar();
  d->ReducaoZ(0);
  const Cmds esperado{
      "\x13" + Op(),
      Pula(),
      "\x01\x92",
      "\xDE"
      "000120"
      "00"
      "000002500",
      "n" + T("** CANCELANDO VINCULO PENDENTE **", 48),
  };
  const Cmds impressos = imp.Impressos();
  ASSERT_GE(impressos.size(), esperado.size());
  EXPECT_EQ(Cmds(impressos.begin(), impressos.begin() + static_cast<long>(esperado.size())), esperado);
  EXPECT_NE(std::find(impressos.begin(), impressos.end(), "\xC7\x20\x20" + Op()), impressos.end());
  int e7 = 0;
  for (const auto& c : imp.Comandos()) e7 += c[0] == '\xE7';
  EXPECT_EQ(e7, 30);
}

TEST_F(SchalterCupom, RecusasDoVinculado) {
  FormasEComprovantes();
  imp.formas[2] = {{4, "S"}, {5, "N"}, {6, "CHEQUE"}};
  Ativar();
  const struct {
    std::string forma, comprovante, erro;
  } casos[] = {
      {"09", "", "Forma de Pagamento: 09 não foi cadastrada."},
      {"01", "05", "Comprovante NÃO Fiscal: 05 não cadastrado."},
      {"02", "", "Não existe nenhum Comprovante NÃO Fiscal  associado a Forma de Pagamento: 02"},
      {"01", "01", "O Comprovante não Fiscal: SANGRIA não permite Cupom NÃO Fiscal Vinculado"},
  };
  for (const auto& c : casos) {
    imp.Limpar();
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->AbreCupomVinculado("120", c.forma, c.comprovante, 5); }), c.erro);
    EXPECT_TRUE(imp.Impressos().empty()) << c.erro;
  }
  imp.Limpar();
  d->AbreCupomVinculado("120", "01", "", 5);
  EXPECT_EQ(imp.Impressos(), (Cmds{"\x01\x92",
                                   "\xDE"
                                   "000120"
                                   "00"
                                   "000000500"}));
}

TEST_F(SchalterCupom, NaoFiscalESubtotalSemDesconto) {
  Ativar();
  d->AbreNaoFiscal("12345678901", "", "");
  d->RegistraItemNaoFiscal("03", 12.5, "SUPRIMENTO");
  d->SubtotalizaNaoFiscal(0, "");
  EXPECT_EQ(imp.Impressos(), (Cmds{"\x01\x92", "\xDD\x20", "\x05\x20\x20" + B(18) + "12345678901",
                                   "\xD6" + T("SUPRIMENTO", 78) + "000001250" + "03"}));
  // A discount the printer cannot take is refused, not dropped.
  EXPECT_THROW(d->SubtotalizaNaoFiscal(-1, ""), EVURuECFCMDInvalido);
  EXPECT_THROW(d->SubtotalizaNaoFiscal(2, ""), EVURuECFCMDInvalido);
}

// A consumer command the printer refuses while it keeps failing every
// reading: the wait for it ends within the time-out.
TEST_F(SchalterCupom, EsperaAposConsumidorRecusadoTemLimite) {
  Ativar();
  d->SetTimeOut(2);
  imp.Roteiro([](const std::string& c) -> std::optional<std::vector<PedacoPty>> {
    if (c[0] == '\x05' || c[0] == '\xE0') return std::vector<PedacoPty>{{0, "\x02"}};
    return std::nullopt;
  });
  d->Consumidor().AtribuiConsumidor("12345678901", "", "");
  const auto inicio = std::chrono::steady_clock::now();
  d->AbreCupom();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio);
  EXPECT_LT(ms.count(), 5000);
  EXPECT_EQ(d->GetTimeOut(), 2);
}

TEST_F(SchalterCupom, GavetaAvancoERelogio) {
  Ativar();
  d->AbreGaveta();
  d->PulaLinhas(0);
  d->PulaLinhas(3);
  d->CancelaItemVendido(2);
  d->LeituraMemoriaFiscal(3, 5, false);
  EXPECT_EQ(imp.Impressos(), (Cmds{"\xFA\x20\x20", Pula(),
                                   "\xEC\x31"
                                   "03",
                                   "\xD4"
                                   "0002" +
                                       B(30),
                                   "\x15\x02"
                                   "000000000000"
                                   "00030005"}));
}

}  // namespace schalter_teste::cupom
