// The emulated printer as the program drives it, through the component, on
// its file port and its state file: the sale with a consumer, the program's
// rate texts, an item and a subtotal discount, two payments and the PAF
// footer, then X, Z and the cancellation of the closed coupon, as printed.

#include <gtest/gtest.h>

#include "NaoFiscalTeste.h"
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

}  // namespace naofiscal_teste
