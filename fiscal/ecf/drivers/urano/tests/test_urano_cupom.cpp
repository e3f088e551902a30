// The Urano receipt, reports, fiscal memory and tables on the scripted printer.

#include <gtest/gtest.h>

#include "ImpressoraUrano.h"

namespace urano_teste {

class UranoCupom : public UranoNaPorta {};

TEST_F(UranoCupom, CupomInteiro) {
  d->Operador = "CAIXA1";
  d->Consumidor().AtribuiConsumidor("12345678909", "", "");
  d->AbreCupom();
  d->VendeItem("7891", "PRODUTO", "T01", 2, 5.00, 10, "UN", "%", "D", 0);
  d->VendeItem("7892", "GRANEL", "T02", 1.5, 2.345, 1.00, "KG", "$", "D", 0);
  d->SubtotalizaCupom(0, "");
  d->SubtotalizaCupom(-2.50, "");
  d->EfetuaPagamento("01", 20, "obs", false, 0);
  EXPECT_EQ(d->GetTotalPago(), 20);
  d->FechaCupom("OBRIGADO", 0);
  const std::string x = "XXXXX";
  EXPECT_EQ(impressora.Comandos(),
            (std::vector<std::string>{
                "00XXXXX",
                "01" + CompletarDireita("7891", 13) + CompletarDireita("PRODUTO", 66) + "0000002" + "000000500" + "T01" +
                    "UN" + "0" + x,
                "030" + CompletarDireita("Desconto Aplicado", 26) + "00000000100" + x,
                "01" + CompletarDireita("7892", 13) + CompletarDireita("GRANEL", 66) + "001,500" + "000002345" + "T02" +
                    "KG" + "2" + x,
                "030" + CompletarDireita("Desconto Aplicado", 26) + "000000100" + x,
                "100" + std::string(10, ' ') + "0000000250" + x,
                "04" + std::string("01") + CompletarDireita("obs", 17) + "00000002000" + "0" + x,
                "34" + CompletarDireita("IDENTIFICACAO DO CONSUMIDOR", 42) + "0" + CompletarDireita("12345678909", 18) +
                    std::string(84, ' ') + x,
                "170" + CompletarDireita("OBRIGADO", 192) + x,
                "050" + CompletarDireita("CAIXA1", 8) + x}));
  EXPECT_EQ(d->GetTotalPago(), 0);
  // A 14-character document is of type "1".
  impressora.Limpar();
  d->Consumidor().AtribuiConsumidor("12345678000190", "", "");
  d->FechaCupom("", 0);
  EXPECT_EQ(impressora.Comandos().front().substr(44, 1), "1");
}

TEST_F(UranoCupom, RecusasDoItemEDaAbertura) {
  EXPECT_THROW(d->VendeItem("1", "X", "T01", 1000.5, 1, 0, "UN", "$", "D", 0), EVURuECFCMDInvalido);
  EXPECT_THROW(d->VendeItem("1", "X", "T01", 10000, 1, 0, "UN", "$", "D", 0), EVURuECFCMDInvalido);
  EXPECT_THROW(d->VendeItem("1", "X", "T01", 1, 1, 1, "UN", "$", "A", 0), EVURuECFCMDInvalido);
  EXPECT_TRUE(impressora.Comandos().empty());
  // The header already printed: the receipt is open, the sale goes on.
  impressora.Erro("00", 'I');
  EXPECT_NO_THROW(d->AbreCupom());
  impressora.Erro("00", '4');
  EXPECT_THROW(d->AbreCupom(), EVURuECFSemResposta);
}

TEST_F(UranoCupom, CancelaCupomPeloEstado) {
  d->Operador = "OP";
  const std::string op = CompletarDireita("OP", 8) + "XXXXX";
  impressora.Estado('v');
  d->CancelaCupom(0);
  impressora.Estado('w');
  d->CancelaCupom(0);
  // In a report: no cancel command, only the report's close.
  impressora.Estado('}');
  d->CancelaCupom(0);
  EXPECT_EQ(impressora.Comandos(), (std::vector<std::string>{"081" + op, "07" + op, "12" + op}));
}

TEST_F(UranoCupom, LeiturasERelatorios) {
  d->LeituraX();
  d->ReducaoZ(0);
  std::string texto;
  for (int i = 1; i <= 25; ++i) texto += "L" + std::to_string(i) + "\n";
  d->AbreRelatorioGerencial(0);
  d->LinhaRelatorioGerencial(texto, 0);
  const auto c = impressora.Comandos();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0], "110XXXXX");
  EXPECT_EQ(c[1], "111XXXXX");
  for (int i = 2; i < 5; ++i) {
    EXPECT_EQ(c[i].substr(0, 2), "06");
    EXPECT_EQ(c[i].size(), 2u + 480u + 5u);
  }
  EXPECT_EQ(c[4].substr(2 + 5 * 48, 480 - 5 * 48), std::string(480 - 5 * 48, '\0'));
  EXPECT_EQ(Mensagem([&] { d->AbreCupomVinculado("", "07", "", 0); }), "Forma de Pagamento: 07 não foi cadastrada.");
}

// The serial reading by dates arrives in pieces: it is returned whole, never
// its first bytes alone; a reading cut short by the time-out is an error.
TEST_F(UranoCupom, MemoriaFiscalSerialInteira) {
  d->SilencioFimLeituraMs = 400;
  impressora.Pedacos("16", {{0, "!LINHA 1\r\n"}, {150, "LINHA 2\r\n"}, {150, "LINHA 3\r\n"}});
  TStringList linhas;
  d->LeituraMemoriaFiscalSerial(EncodeDate(2026, 1, 1), EncodeDate(2026, 1, 2), linhas, false);
  ASSERT_EQ(linhas.Count(), 3);
  EXPECT_EQ(linhas[2], "LINHA 3");
  EXPECT_EQ(impressora.Comandos().back(), "16010126020126" + std::string(8, '0') + "XXXXX");
  // The printer goes on sending past the time-out: no part is returned.
  d->SilencioFimLeituraMs = 5000;
  linhas.Clear();
  linhas.Add("antes");
  EXPECT_THROW(d->LeituraMemoriaFiscalSerial(EncodeDate(2026, 1, 1), EncodeDate(2026, 1, 2), linhas, false),
               EVURuECFTimeOut);
  EXPECT_EQ(linhas.Count(), 0);
}

// The voucher is an item, a receipt payment and the receipt's closing; a
// failed payment tells its own error, whatever the cancel attempt does.
TEST_F(UranoCupom, NaoFiscalCompleto) {
  d->NaoFiscalCompleto("01", 5, "00", "", 0);
  EXPECT_EQ(impressora.Comandos(),
            (std::vector<std::string>{"4101" + std::string(20, ' ') + "000000500XXXXX",
                                      "0400" + std::string(17, ' ') + "00000000500" + "0XXXXX",
                                      "050" + std::string(8, ' ') + "XXXXX"}));
  impressora.Erro("04", '6');
  EXPECT_EQ(Mensagem([&] { d->NaoFiscalCompleto("01", 5, "00", "", 0); }),
            "Erro retornado pela Impressora: Urano\n\nNão houve pagamento");
}

// Operations the printer has no command for do nothing and report no error.
TEST_F(UranoCupom, OperacoesSemComandoNadaFazem) {
  std::string desc = "PIX";
  TStringList linhas;
  linhas.Add("antes");
  EXPECT_NO_THROW(d->ProgramaFormaPagamento(desc, true, ""));
  EXPECT_NO_THROW(d->ProgramaComprovanteNaoFiscal(desc, "", ""));
  EXPECT_NO_THROW(d->MudaHorarioVerao());
  EXPECT_NO_THROW(d->MudaHorarioVerao(true));
  EXPECT_NO_THROW(d->MudaArredondamento(true));
  EXPECT_NO_THROW(d->LeituraMemoriaFiscalSerial(1, 2, linhas, false));
  EXPECT_EQ(linhas.Count(), 1);
  // The report and the voucher open with their first line: silent.
  EXPECT_NO_THROW(d->AbreRelatorioGerencial(0));
  EXPECT_NO_THROW(d->AbreNaoFiscal("", "", ""));
  EXPECT_TRUE(impressora.Comandos().empty());
}

TEST_F(UranoCupom, Tabelas) {
  impressora.Registro(34, "18,00");
  impressora.Registro(35, "0,00");
  impressora.Registro(36, "");
  impressora.Registro(37, "05,00");
  impressora.Registro(38, "7,00");
  impressora.Registro(39, "12,00");
  impressora.Registro(40, "25,00");
  for (int r = 6; r <= 10; ++r) impressora.Registro(r, std::to_string(r) + ".00");
  d->LerTotaisAliquota();
  TVURuECFAliquotas& a = *d->ListaAliquotas();
  ASSERT_EQ(a.Count(), 5);
  std::vector<std::string> indices;
  for (int i = 0; i < a.Count(); ++i) indices.push_back(a[i]->Indice);
  EXPECT_EQ(indices, (std::vector<std::string>{"00", "03", "04", "05", "06"}));
  EXPECT_EQ(a[1]->Aliquota, 5.0);
  EXPECT_EQ(a[0]->Total, 6.0);
  EXPECT_EQ(a[4]->Total, 10.0);

  impressora.Registro(42, "DINHEIRO");
  impressora.Registro(45, "CARTAO");
  impressora.Registro(52, "15.00");
  impressora.Registro(53, "2.50");
  d->LerTotaisFormaPagamento();
  TVURuECFFormasPagamento& f = *d->ListaFormasPagamento();
  ASSERT_EQ(f.Count(), 2);
  EXPECT_EQ(std::vector<std::string>({f[0]->Indice, f[1]->Indice, f[1]->Descricao}),
            std::vector<std::string>({"00", "03", "CARTAO"}));
  EXPECT_EQ(f[1]->Total, 2.5);

  impressora.Registro(63, "SANGRIA");
  d->CarregaComprovantesNaoFiscais();
  ASSERT_EQ(d->ListaComprovantesNaoFiscais()->Count(), 1);
  EXPECT_EQ((*d->ListaComprovantesNaoFiscais())[0]->Indice, "01");

  // T4 is looked up as T04, which the base resolves to that rate's index.
  struct Caso {
    std::string texto, resolvido;
  };
  for (const Caso& c : {Caso{"F", "16"}, Caso{"I", "17"}, Caso{"N", "18"}, Caso{"T4", "04"}}) {
    std::string t = c.texto;
    d->AchaICMSAliquota(t);
    EXPECT_EQ(t, c.resolvido) << c.texto;
  }
  std::string issqn = "FS1";
  EXPECT_THROW(d->AchaICMSAliquota(issqn), EVURuECFCMDInvalido);
}

}  // namespace urano_teste
