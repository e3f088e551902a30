// A whole coupon on the emulated printer (a file port): item lines from the
// mask, item discount, cancellation, a subtotal discount spread over the
// items, two payments with SOMA and TROCO, the memory after a restart, the
// closed coupon cancelled.

#include <gtest/gtest.h>

#include <filesystem>

#include "NaoFiscalTeste.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"

namespace naofiscal_teste {

namespace fs = std::filesystem;

class NaoFiscalCupom : public NaoFiscalPasta {
 protected:
  void SetUp() override {
    NaoFiscalPasta::SetUp();
    Reinicia();
  }
  void Reinicia() {
    Novo();
    lido = 0;  // the file port starts its file again
  }
  // What was printed since the last call.
  std::string Novidades() {
    const std::string tudo = Impresso();
    const std::string r = tudo.substr(lido);
    lido = tudo.size();
    return r;
  }
  void Vende(const std::string& Desc, const std::string& Aliq, double Qtd, double Unit, double Desconto = 0,
             const std::string& Tipo = "%") {
    d->VendeItem("789", Desc, Aliq, Qtd, Unit, Desconto, "UN", Tipo, "D", 0);
  }

  std::size_t lido = 0;
};

TEST_F(NaoFiscalCupom, CupomInteiroCancelamentoEReinicio) {
  Novidades();
  d->AbreCupom();
  EXPECT_EQ(d->GetEstado(), estVenda);
  EXPECT_NE(Novidades().find("COMPROVANTE  * NAO FISCAL *"), std::string::npos);

  Vende("PRODUTO COM DESCRICAO DE QUARENTA LETRAS", "01", 3, 1.999);
  // The line from the mask, cut at the printer's 48 columns.
  const std::string item = Novidades();
  EXPECT_EQ(item.substr(0, 50), "001 789           PRODUTO COM DESCRICAO DE QUARE\r\n") << item;
  const std::string junto = item.substr(0, 48) + item.substr(50);
  EXPECT_NE(junto.find("PRODUTO COM DESCRICAO DE QUARENTA L 3        UNx1,999       FF           6,00"),
            std::string::npos)
      << junto;

  Vende("ITEM B", "03", 1, 10);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { Vende("CARO", "03", 1, 100, 150, "$"); }), "DESCONTO maior do que 99,99%");
  d->CancelaItemVendido(2);
  EXPECT_NE(Novidades().find("CANCELADO ITEM: 002"), std::string::npos);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->CancelaItemVendido(2); }), "Item (002) já foi cancelado.");

  Vende("ITEM C", "03", 1, 33.33, 10);
  const std::string desconto = Novidades();
  EXPECT_NE(desconto.find("DESCONTO"), std::string::npos);
  EXPECT_NE(desconto.find("-10,00%"), std::string::npos) << desconto;
  EXPECT_NE(desconto.find("30,00"), std::string::npos) << desconto;
  Vende("ITEM D", "03", 1, 6.80);
  EXPECT_DOUBLE_EQ(d->GetSubtotal(), 42.80);

  d->SubtotalizaCupom(-0.50, "");
  EXPECT_DOUBLE_EQ(d->GetSubtotal(), 42.30);
  d->LerTotaisAliquota();
  EXPECT_DOUBLE_EQ(d->Aliquotas()[0]->Total + d->Aliquotas()[2]->Total, 42.30) << "desconto espalhado nos itens";

  d->EfetuaPagamento("01", 20, "", false, 0);
  EXPECT_EQ(Novidades().find("SOMA"), std::string::npos);
  d->EfetuaPagamento("01", 30, "", false, 0);
  const std::string pagto = Novidades();
  const auto soma = pagto.find("SOMA  R$"), troco = pagto.find("TROCO  R$");
  ASSERT_NE(soma, std::string::npos) << pagto;
  ASSERT_NE(troco, std::string::npos) << pagto;
  EXPECT_LT(soma, troco);
  EXPECT_NE(pagto.find("50,00"), std::string::npos);
  EXPECT_NE(pagto.find("7,70"), std::string::npos);
  EXPECT_EQ(pagto.substr(troco - 1, 1), "\x0E") << "troco em expandido";
  d->LerTotaisFormaPagamento();
  EXPECT_DOUBLE_EQ(d->FormasPagamento()[0]->Total, 42.30) << "o troco sai do dinheiro";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->EfetuaPagamento("01", 1, "", false, 0); }),
            "Total pago já foi atingido Cupom deve ser encerrado");

  d->FechaCupom("OBRIGADO\nVOLTE SEMPRE", 0);
  const std::string rodape = Novidades();
  EXPECT_NE(rodape.find("OBRIGADO\r\nVOLTE SEMPRE"), std::string::npos);
  EXPECT_NE(rodape.find("** N A O   E   C U P O M   F I S C A L **"), std::string::npos);
  EXPECT_EQ(d->GetEstado(), estLivre);
  const std::string coo = d->GetNumCupom();
  const double gt = d->GetGrandeTotal();
  EXPECT_DOUBLE_EQ(gt, 6.00 + 10 + 33.33 + 6.80);

  // A restart reads the same memory back.
  Reinicia();
  EXPECT_EQ(d->GetNumCupom(), coo);
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), gt);
  EXPECT_DOUBLE_EQ(d->GetSubtotal(), 42.30);
  EXPECT_EQ(d->GetNumUltItem(), 4);
  EXPECT_EQ(d->GetEstado(), estLivre);

  Novidades();
  d->CancelaCupom(0);
  const std::string cancelado = Novidades();
  EXPECT_EQ(d->GetNumCupom(), InteiroComZeros(std::stoi(coo) + 1, 6)) << "o cancelamento tem COO próprio";
  EXPECT_NE(cancelado.find("COO:" + InteiroComZeros(std::stoi(coo) + 1, 6)), std::string::npos) << cancelado;
  EXPECT_NE(cancelado.find("COO do Cupom Cancelado:"), std::string::npos);
  EXPECT_NE(cancelado.find(coo), std::string::npos);
  EXPECT_NE(cancelado.find("*** CUPOM CANCELADO ***"), std::string::npos);
  d->LerTotaisFormaPagamento();
  EXPECT_NEAR(d->FormasPagamento()[0]->Total, 0, 0.001);
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), gt) << "o grande total não volta";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->CancelaCupom(0); }), "Último Documento não é Cupom");
}

TEST_F(NaoFiscalCupom, ValorDoItemArredondadoOuTruncado) {
  for (bool arredonda : {true, false}) {
    d->ArredondaItemMFD = arredonda;
    EXPECT_DOUBLE_EQ(d->ValorItem(1.999, 3), arredonda ? 6.00 : 5.99);
  }
}

}  // namespace naofiscal_teste
