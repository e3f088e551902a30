// A Sweda sale as the program makes it: through the component, on the
// scripted printer (a thermal ST1000), every command compared with the text
// the protocol gives, written out here field by field.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "ImpressoraSweda.h"
#include "EstradaECF.h"
#include "VURuECF.h"

namespace sweda_teste::componente {

using Cmds = std::vector<std::string>;

std::string T(const std::string& s, std::size_t n) {
  return s.size() >= n ? s.substr(0, n) : s + std::string(n - s.size(), ' ');
}

class SwedaComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    // The station's settings as the settings window writes them, applied by
    // the program's own routine: the port gets the model's line.
    estacao = std::make_unique<estrada_ecf::Estacao>(ecfSweda, pty.Caminho(), 2);
    AplicaConfiguracaoECF(ecf);
    // Rates T01 18,00, T02 7,00 and S03 5,00 (7-byte records from 49 of
    // "293"); the payment forms of this family from 36 of "295".
    imp.Roteiro("293", {Registro('T', '3', {{49, "T011800T020700S030500"}})});
    imp.Roteiro("294", {Registro('T', '4', {})});
    imp.Roteiro("295", {Registro('T', '5', {{36, "SDINHEIRO       SCARTAO         "}})});
    for (const char* c : {"296", "29Q", "29R"}) imp.Roteiro(c, {Registro('T', c[2], {})});
    imp.Ligar(pty);
  }
  void TearDown() override { pty.Parar(); }

  // What was printed: the table reads ("29" and a letter) left out.
  Cmds Impressos() {
    Cmds r;
    for (const auto& c : imp.Operacoes())
      if (!(c.size() == 3 && c.rfind("29", 0) == 0)) r.push_back(c);
    return r;
  }

  static std::string Item(const std::string& cod, const std::string& desc, const std::string& qtd,
                          const std::string& preco, const std::string& total, const std::string& aliq) {
    return "01" + T(cod, 13) + qtd + preco + total + "~" + T(desc + " UN", 23) + aliq;
  }

  PtyTeste pty;
  ImpressoraSweda imp{'G', "0.3"};
  std::unique_ptr<estrada_ecf::Estacao> estacao;
  TVURuECF ecf;
};

TEST_F(SwedaComponente, VendaCancelamentoXZ) {
  ecf.Ativar();
  // The model's line: DTR/DSR.
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsDTR_DSR);
  ASSERT_FALSE(pty.PedidosInteiros().empty());
  EXPECT_EQ(pty.PedidosInteiros()[0], "\x1B.271}");
  imp.Limpar();

  estrada_ecf::Cupom(ecf);
  std::string rodape;
  for (const std::string& linha : {"MD-5:" + estrada_ecf::MD5, estrada_ecf::FECHO,
                                   "CPF/CNPJ consumidor: " + estrada_ecf::CPF, "Nome: " + estrada_ecf::NOME})
    rodape += "0" + T(linha, 40);
  EXPECT_EQ(Impressos(),
            (Cmds{
                "17" + T(estrada_ecf::CPF, 20),
                Item("1", "CAFE", "0002000", "000005000", "000000001000", "T01"),
                Item("2", "CERVEJA", "0001000", "000008000", "000000000800", "F  "),
                "020000000000000050",
                Item("3", "LEITE", "0001000", "000003000", "000000000300", "I  "),
                Item("4", "GORJETA", "0001000", "000002000", "000000000200", "N  "),
                "030000000000000100",
                "10",
                "1001000000001000",
                "1002000000001150",
                // The PAF line, the program's line and the consumer the opening
                // could not name.
                "12NN" + rodape,
            }));

  imp.Limpar();
  estrada_ecf::CancelamentoLeituraXReducaoZ(ecf);
  const Cmds feitos = Impressos();
  ASSERT_EQ(feitos.size(), 3u);
  EXPECT_EQ(feitos[0], "05");
  EXPECT_EQ(feitos[1], "13N");
  EXPECT_EQ(feitos[2].substr(0, 3), "14N");
}

// The rate table's read fails once (its first reply refused): the operator
// is told which table, and the next sale reads it again and sells.
TEST_F(SwedaComponente, TabelaQueFalhouEhLidaDeNovo) {
  ecf.Ativar();
  estrada_ecf::VendaAposTabelaQueFalhou(
      ecf, [&] { imp.Roteiro("293", {".-0001OCUPADO}", Registro('T', '3', {{49, "T011800T020700S030500"}})}); },
      [] {});
  EXPECT_EQ(Impressos().back().rfind("12NN", 0), 0u);
}

// Only ".+" says the opening was done: anything else ends in the family's
// message, within the time-out.
TEST_F(SwedaComponente, AberturaSoComPontoMais) {
  ecf.Ativar();
  for (const std::string resposta : {"XYZ}", ".-P000xx0001}"}) {
    imp.Roteiro("17", {resposta});
    const std::string erro = ErroDe<EVURuECFErro>([&] { ecf.AbreCupom(); });
    EXPECT_EQ(erro, "Erro. Resposta da Impressora Sweda ST1000 (ST) inválida\r\n (" + resposta + ")");
  }
}

// A reading in parts whose printer says "more to come" for ever ends within
// its bound (ten seconds whatever the station's time-out is shorter): the
// transfer is closed on the printer ("41"), the operator told, no lines.
TEST_F(SwedaComponente, LeituraEmPartesSemFimTemLimite) {
  ecf.Ativar();
  imp.Roteiro("13|", {".+0001LINHA UM}"});
  imp.Roteiro("++", {".+0002MAIS UMA}"});
  imp.Limpar();
  TStringList linhas;
  const auto inicio = std::chrono::steady_clock::now();
  const std::string erro = ErroDe<EVURuECFTimeOut>([&] { ecf.LeituraXSerial(linhas); });
  const auto passou = std::chrono::steady_clock::now() - inicio;
  EXPECT_EQ(erro, "Impressora " + ecf.GetModeloStr() + " não terminou a leitura");
  EXPECT_GE(passou, std::chrono::seconds(10));
  EXPECT_LT(passou, std::chrono::seconds(13));
  const Cmds cmds = imp.Comandos();
  ASSERT_FALSE(cmds.empty());
  EXPECT_EQ(cmds.front(), "13|");
  EXPECT_EQ(cmds.back(), "41");
  EXPECT_EQ(linhas.Count(), 0);
}

// A cancellation the printer refuses while the coupon is in payment is told
// as the printer gave it: nothing is paid, nothing closed, the state read
// again; the coupon is still the printer's, and the next request cancels it.
TEST_F(SwedaComponente, CancelamentoRecusadoNaoPagaNemFecha) {
  ecf.Ativar();
  Documento pagamento;
  pagamento.Letra = 'P';
  pagamento.Subtotal = 2150;
  pagamento.Restante = 1150;
  imp.MudaDocumento(pagamento);
  imp.Roteiro("05", {".-0107CUPOM EM PAGAMENTO}", ".+0000}"});
  imp.Limpar();
  const std::string erro = ErroDe<EVURuECFErro>([&] { ecf.CancelaCupom(0); });
  EXPECT_NE(erro.find("CUPOM EM PAGAMENTO"), std::string::npos) << erro;
  EXPECT_EQ(imp.Operacoes(), (Cmds{"05"}));
  ASSERT_FALSE(imp.Comandos().empty());
  EXPECT_EQ(imp.Comandos().back(), "28");
  EXPECT_EQ(ecf.GetEstado(), estPagamento);

  imp.Limpar();
  ecf.CancelaCupom(0);
  EXPECT_EQ(imp.Operacoes(), (Cmds{"05"}));
  EXPECT_EQ(ecf.GetEstado(), estLivre);
}

// Rate and voucher totals are read by each entry's own number: the tables
// skip empty or foreign entries, the printer's total records do not.
TEST_F(SwedaComponente, TotaisPeloIndiceDeCadaEntrada) {
  // Entry 02 is no rate: the list is T01 and S03.
  imp.Roteiro("293", {Registro('T', '3', {{49, "T011800X021200S030500"}})});
  // Vouchers: slots 1 and 2 the fixed ones, then 01 RECEBIMENTO, an empty
  // 02, 03 PAGAMENTO.
  const std::string tabela = CompletarDireita("+SUPRIMENTO", 15) + CompletarDireita("-SANGRIA", 15) +
                             CompletarDireita("+RECEBIMENTO", 15) + std::string(15, ' ') +
                             CompletarDireita("-PAGAMENTO", 15);
  imp.Roteiro("297", {Registro('T', '7', {{8, tabela}})});
  for (const char* c : {"298", "299", "29A", "29B", "29C", "29D"}) imp.Roteiro(c, {Registro('T', c[2], {})});
  // Rate totals: 15-byte records from 94 of "273", then from 8 of "274".
  imp.Roteiro("273", {Registro('C', '3', {{94, "xxx000000001234"}})});
  imp.Roteiro("274", {Registro('C', '4', {{8, "xxx000000000500xxx000000000750"}})});
  imp.Roteiro("275", {Registro('C', '5', {})});
  // Voucher totals: 16-byte records (count, cents) from 88 of "277", then
  // from 8 of "278".
  imp.Roteiro("277", {Registro('C', '7', {{88, "0004000000001000" "0000000000000000"}})});
  imp.Roteiro("278", {Registro('C', '8', {{8, "0002000000000250"}})});
  for (const char* c : {"279", "27A", "27B", "27C", "27D", "27E"}) imp.Roteiro(c, {Registro('C', c[2], {})});
  ecf.Ativar();

  ecf.LerTotaisAliquota();
  TVURuECFAliquotas& aliquotas = ecf.Aliquotas();
  ASSERT_EQ(aliquotas.Count(), 2);
  EXPECT_EQ(aliquotas[0]->Indice, "T01");
  EXPECT_DOUBLE_EQ(aliquotas[0]->Total, 12.34);
  EXPECT_EQ(aliquotas[1]->Indice, "S03");
  EXPECT_DOUBLE_EQ(aliquotas[1]->Total, 7.5);

  ecf.LerTotaisComprovanteNaoFiscal();
  TVURuECFComprovantesNaoFiscais& comprovantes = ecf.ComprovantesNaoFiscais();
  ASSERT_EQ(comprovantes.Count(), 4);
  EXPECT_EQ(comprovantes[2]->Indice, "01");
  EXPECT_EQ(comprovantes[2]->Contador, 4);
  EXPECT_DOUBLE_EQ(comprovantes[2]->Total, 10);
  EXPECT_EQ(comprovantes[3]->Indice, "03");
  EXPECT_EQ(comprovantes[3]->Contador, 2);
  EXPECT_DOUBLE_EQ(comprovantes[3]->Total, 2.5);
}

}  // namespace sweda_teste::componente
