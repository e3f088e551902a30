// The emulated printer as the program drives it, through the component, on
// its file port and its state file: the sale with a consumer, the program's
// rate texts, an item and a subtotal discount, two payments and the PAF
// footer, then X, Z and the cancellation of the closed coupon, as printed.

#include <gtest/gtest.h>

#include "NaoFiscalTeste.h"
#include "VURuIniMemoria.h"
#include "VURuECF.h"
#include "EstradaECF.h"

namespace naofiscal_teste {

using namespace estrada_ecf;

class NaoFiscalComponente : public NaoFiscalPasta {
 protected:
  std::string Novidades() {
    const std::string tudo = Impresso();
    const std::string r = tudo.substr(lido);
    lido = tudo.size();
    return r;
  }
  static void Contem(const std::string& Texto, const std::vector<std::string>& Linhas) {
    std::size_t p = 0;
    for (const std::string& l : Linhas) {
      const std::size_t q = Texto.find(l, p);
      EXPECT_NE(q, std::string::npos) << "falta, nesta ordem: \"" << l << "\"\n" << Texto;
      if (q != std::string::npos) p = q + l.size();
    }
  }
  TVURuECF ecf;
  std::size_t lido = 0;
};

TEST_F(NaoFiscalComponente, VendaLeiturasECancelamento) {
  janelas.respostas = {true};
  ecf.SetPorta(Impressora());
  ecf.SetModelo(ecfNaoFiscal);
  ecf.SetIntervaloAposComando(0);
  ecf.Ativar();
  ecf.ProgramaAliquota(18, 'T', "");
  std::string cartao = "CARTAO";
  ecf.ProgramaFormaPagamento(cartao, true, "");
  Novidades();

  Cupom(ecf);
  Contem(Novidades(), {
                          "CPF/CNPJ consumidor: " + CPF,
                          "Nome: " + NOME,
                          "COMPROVANTE  * NAO FISCAL *",
                          "001 1             CAFE",
                          "      2        UNx5,00      T18,00%       10,00",
                          "002 2             CERVEJA",
                          "      1        UNx8,00        FF           8,00",
                          "     DESCONTO     -6,25%      R$ -0,50      7,50",
                          "003 3             LEITE",
                          "      1        UNx3,00        II           3,00",
                          "004 4             GORJETA",
                          "      1        UNx2,00        NN           2,00",
                          "SUBTOTAL   R$                              22,50",
                          "Desconto   R$                              -1,00",
                          "TOTAL  R$          21,50",
                          "DINHEIRO                                   10,00",
                          "CARTAO                                     11,50",
                          "SOMA  R$                                   21,50",
                          "MD-5:" + MD5,
                          FECHO,
                          "** N A O   E   C U P O M   F I S C A L **",
                      });

  // The closed coupon, the printer's last document, cancelled.
  ecf.CancelaCupom();
  Contem(Novidades(), {"*** CUPOM CANCELADO ***", "COO do Cupom Cancelado:                   000001",
                       "Valor da Operacao  R$:                     21,50"});
  ecf.LeituraX();
  Contem(Novidades(), {"LEITURA X"});
  ecf.ReducaoZ(0);
  Contem(Novidades(), {"REDUCAO Z"});
  EXPECT_EQ(ecf.GetNumCDC(), "000000");
}

// The state file as the component finds it at activation: counters are
// digits only and amounts, in a file that says so, whole cents; a damaged
// value stops the activation with its key, never read as a signed, exponent
// or partly read number. A sound file's cents come back whole past 15
// significant digits.
TEST_F(NaoFiscalComponente, ArquivoDeEstadoSoComNumerosDoFormato) {
  ecf.SetPorta(Impressora());
  ecf.SetModelo(ecfNaoFiscal);
  ecf.SetIntervaloAposComando(0);
  const auto estado = [&](const std::vector<std::pair<std::string, std::string>>& Chaves) {
    std::string t = "[Variaveis]\r\nAviso_Legal=NAO\r\n";
    for (const auto& [k, v] : Chaves) t += k + "=" + v + "\r\n";
    EscreverArquivo(Ini(), t);
  };
  struct Caso {
    std::string chave, valor;
  };
  for (const Caso& k : {Caso{"NumCupom", "-3"}, Caso{"NumCupom", "+41"}, Caso{"NumCupom", "4e1"},
                        Caso{"GrandeTotal", "1e5"}, Caso{"GrandeTotal", "12,34"}, Caso{"GrandeTotal", "0x10"},
                        // Totals that only add up are never below zero.
                        Caso{"GrandeTotal", "-100"}, Caso{"VendaBruta", "-1"},
                        Caso{"CuponsCanceladosTotal", "-2150"}}) {
    SCOPED_TRACE(k.chave + "=" + k.valor);
    estado({{"Valores", "CENTAVOS"}, {k.chave, k.valor}});
    const std::string erro = ErroDe<EVURuECFErro>([&] { ecf.Ativar(); });
    EXPECT_NE(erro.find("[Variaveis] " + k.chave + "=" + k.valor), std::string::npos) << erro;
    EXPECT_FALSE(ecf.GetAtivo());
    if (ecf.GetAtivo()) ecf.Desativar();
  }

  // A sound file, as the emulation wrote it, with a grand total past 15
  // significant digits; the sale's items (23,00 before discounts) are added
  // to it in cents.
  std::filesystem::remove(Ini());
  janelas.respostas = {true};
  ecf.Ativar();
  ecf.ProgramaAliquota(18, 'T', "");
  std::string cartao = "CARTAO";
  ecf.ProgramaFormaPagamento(cartao, true, "");
  ecf.Desativar();
  {
    TMemIniFile ini(Ini());
    ini.WriteString("Variaveis", "Valores", "CENTAVOS");
    ini.WriteString("Variaveis", "GrandeTotal", "1234567890123456");
    ini.WriteString("Variaveis", "NumCupom", "41");
    ini.UpdateFile();
  }
  janelas.respostas = {true};
  ecf.Ativar();
  EXPECT_DOUBLE_EQ(ecf.GetGrandeTotal(), 12345678901234.56);
  EXPECT_EQ(ecf.GetNumCupom(), "000041");
  Cupom(ecf);
  ecf.Desativar();
  const TMemIniFile ini(Ini());
  EXPECT_EQ(ini.ReadString("Variaveis", "Valores", ""), "CENTAVOS");
  EXPECT_EQ(ini.ReadString("Variaveis", "GrandeTotal", ""), "1234567890125756");
  EXPECT_EQ(ini.ReadString("Variaveis", "NumCupom", ""), "42");
}

}  // namespace naofiscal_teste
