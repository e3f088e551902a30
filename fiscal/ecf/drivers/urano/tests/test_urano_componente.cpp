// An Urano sale as the program makes it: through the component, on the
// scripted printer, every command compared with the text the protocol gives,
// written out here field by field.

#include <gtest/gtest.h>

#include <chrono>

#include "ImpressoraUrano.h"
#include "EstradaECF.h"
#include "VURuECF.h"

namespace urano_teste::componente {

using Cmds = std::vector<std::string>;

std::string T(const std::string& s, std::size_t n) {
  return s.size() >= n ? s.substr(0, n) : s + std::string(n - s.size(), ' ');
}
std::string B(std::size_t n) { return std::string(n, ' '); }

class UranoComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    impressora.Registro(34, "18,00");
    impressora.Registro(35, "07,00");
    impressora.Registro(43, "DINHEIRO");
    impressora.Registro(44, "CARTAO");
    // The station's settings as the settings window writes them, applied by
    // the program's own routine: the port gets the model's line.
    estacao = std::make_unique<estrada_ecf::Estacao>(ecfUrano, pty.Caminho(), 1);
    AplicaConfiguracaoECF(ecf);
    static_cast<TVURuECFUrano*>(ecf.ECF())->PausaAntesRespostaMs = 20;
    ecf.SetOperador("ANA");
    impressora.Ligar(pty);
  }
  void TearDown() override { pty.Parar(); }

  static std::string Item(const std::string& cod, const std::string& desc, const std::string& qtd,
                          const std::string& preco, const std::string& aliq) {
    return "01" + T(cod, 13) + T(desc, 66) + qtd + preco + aliq + "UN" + "0" + "XXXXX";
  }

  PtyTeste pty;
  ImpressoraUrano impressora;
  std::unique_ptr<estrada_ecf::Estacao> estacao;
  TVURuECF ecf;
};

TEST_F(UranoComponente, VendaCancelamentoXZ) {
  ecf.Ativar();
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsRTS_CTS);
  ASSERT_FALSE(pty.PedidosInteiros().empty());
  EXPECT_EQ(pty.PedidosInteiros()[0], "\x1b" "f2497XXXXX");
  impressora.Limpar();

  estrada_ecf::Cupom(ecf);
  const std::string op = "ANA     ";
  EXPECT_EQ(impressora.Comandos(),
            (Cmds{
                "00XXXXX",
                Item("1", "CAFE", "0000002", "000000500", "00"),
                // Substitution, exempt and untaxed go to the totalizers 16, 17, 18.
                Item("2", "CERVEJA", "0000001", "000000800", "16"),
                "030" + T("Desconto Aplicado", 26) + "000000050" + "XXXXX",
                Item("3", "LEITE", "0000001", "000000300", "17"),
                Item("4", "GORJETA", "0000001", "000000200", "18"),
                "100" + B(10) + "0000000100" + "XXXXX",
                "0401" + B(17) + "00000001000" + "0" + "XXXXX",
                "0402" + B(17) + "00000001150" + "0" + "XXXXX",
                // The consumer in the printer's own field (a document that is
                // not 11 characters is type 1), then the PAF line and the
                // program's line.
                "34" + T("IDENTIFICACAO DO CONSUMIDOR", 42) + "1" + T(estrada_ecf::CPF, 18) + B(42) + B(42) + "XXXXX",
                "170" + T("MD-5:" + estrada_ecf::MD5 + "\n" + estrada_ecf::FECHO, 192) + "XXXXX",
                "050" + op + "XXXXX",
            }));

  impressora.Limpar();
  estrada_ecf::CancelamentoLeituraXReducaoZ(ecf);
  EXPECT_EQ(impressora.Comandos(), (Cmds{"081" + op + "XXXXX", "110XXXXX", "111XXXXX"}));
}

// A register answered with one byte too many is no reading: the family's
// message, never "000123               5".
TEST_F(UranoComponente, RegistroComByteAMaisNaoEhLeitura) {
  ecf.Ativar();
  impressora.Pedacos("2418", {{0, "!" + T("000123", 21) + "5"}});
  const std::string erro = ErroDe<EVURuECFErro>([&] { ecf.GetNumCupom(); });
  EXPECT_EQ(erro, "Erro. Resposta da Impressora Urano inválida\r\n (esperados 22 bytes, vieram 23)");
}

// The rate table's read fails once (a register refused): the operator is
// told which table, and the next sale reads it again and sells.
TEST_F(UranoComponente, TabelaQueFalhouEhLidaDeNovo) {
  ecf.Ativar();
  estrada_ecf::VendaAposTabelaQueFalhou(ecf, [&] { impressora.Erro("2435", '8'); }, [] {});
  EXPECT_EQ(impressora.Comandos().back(), "050ANA     XXXXX");
}

// A command is done only when the status "!" comes alone: garbage that
// begins with "!" is the family's message, within the time-out, not success.
TEST_F(UranoComponente, LixoComecadoPorExclamacaoNaoEhSucesso) {
  ecf.Ativar();
  impressora.Pedacos("00", {{0, "!lixo"}});
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.AbreCupom(); }),
            "Erro. Resposta da Impressora Urano inválida\r\n (esperados 1 bytes, vieram 5)");
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(2));
}

// The operations this printer has no command for do nothing and report no
// error through the component either: nothing is sent, the lines of a
// reading by reductions are left as they were.
TEST_F(UranoComponente, OperacoesSemComandoNadaFazem) {
  ecf.Ativar();
  impressora.Limpar();
  std::string forma = "PIX", comprovante = "TAXA";
  TStringList linhas;
  linhas.Add("antes");
  EXPECT_NO_THROW(ecf.ProgramaFormaPagamento(forma, true, ""));
  EXPECT_NO_THROW(ecf.ProgramaComprovanteNaoFiscal(comprovante, "", ""));
  EXPECT_NO_THROW(ecf.MudaHorarioVerao());
  EXPECT_NO_THROW(ecf.MudaHorarioVerao(true));
  EXPECT_NO_THROW(ecf.MudaArredondamento(true));
  EXPECT_NO_THROW(ecf.LeituraMemoriaFiscalSerial(1, 2, linhas, false));
  EXPECT_EQ(linhas.Count(), 1);
  // The report and the voucher open with their first line.
  EXPECT_NO_THROW(ecf.AbreRelatorioGerencial(0));
  EXPECT_NO_THROW(ecf.AbreNaoFiscal());
  EXPECT_EQ(impressora.Comandos(), Cmds{});
}

}  // namespace urano_teste::componente
