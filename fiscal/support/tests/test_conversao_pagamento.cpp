// Payment and card codes and their printed texts.

#include "conversao_casos.h"

// Each list gives the codes in enumerator order, from value 0 up to the member named after it; the
// next member is what an unknown code yields. An empty code in a list is a real entry: for
// IndicadorPagamento "" stands for ipNenhum, while a code outside the list gives ipVista. A code
// put in the wrong place shifts the pairs after it.
TEST(ConversaoPagamento, EveryPairBothWays) {
  const CasoPar casos[] = {
      Par("IndicadorPagamento", {"0", "1", "2", ""}, ipNenhum, ipVista,
          IndicadorPagamentoParaCodigo, CodigoParaIndicadorPagamento),
      Par("TpIntegra", {"", "1", "2"}, tiPagNaoIntegrado, tiNaoInformado, TpIntegraParaCodigo,
          CodigoParaTpIntegra),
      Par("FormaPagamento",
          {"01", "02", "03", "04", "05", "10", "11", "12", "13", "14", "15", "16", "17", "18",
           "19", "90", "98", "99"},
          fpOutro, fpDinheiro, FormaPagamentoParaCodigo, CodigoParaFormaPagamento),
      Par("BandeiraCartao",
          {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14",
           "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "99"},
          bcOutros, bcVisa, BandeiraCartaoParaCodigo, CodigoParaBandeiraCartao),
      Par("CodigoMP", {"01", "02", "03", "04", "05", "10", "11", "12", "13", "99"}, mpOutros,
          mpDinheiro, CodigoMPParaCodigo, CodigoParaCodigoMP),
  };
  for (const auto& c : casos) ConfereCasoPar(c);
}

// Codes the NF-e knows but these tables lack, or near them.
TEST(ConversaoPagamento, UnmatchedCodes) {
  // The flag is set to true before each of the three reads, so a converter that leaves it
  // untouched on a miss fails the check.
  bool ok = true;
  // The list jumps from "19" to "90", so "20" is a miss and comes back as fpDinheiro, the same
  // value "01" gives; the flag is what tells the two apart.
  EXPECT_EQ(CodigoParaFormaPagamento(ok, "20"), fpDinheiro);
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_EQ(CodigoParaBandeiraCartao(ok, "28"), bcVisa);
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_EQ(CodigoParaCodigoMP(ok, "14"), mpDinheiro);  // a form of payment the CF-e lacks
  EXPECT_FALSE(ok);
}

TEST(ConversaoPagamento, PrintedTexts) {
  const char* formas[] = {"Dinheiro", "Cheque", "Cartão de Crédito", "Cartão de Débito",
                          "Crédito Loja", "Vale Alimentação", "Vale Refeição", "Vale Presente",
                          "Vale Combustível", "Duplicata Mercantil", "Boleto Bancário",
                          "Deposito Bancário", "Pagamento Instantâneo (PIX)",
                          "Transferência Bancária", "Programa Fidelidade", "Sem Pagamento",
                          "Regime Especial NFF", "Outro"};
  // Ties the array to the enumeration: 18 texts for values 0 to 17. A member added before fpOutro
  // without its text stops the build, where the loop would otherwise read past the array.
  static_assert(std::size(formas) == fpOutro + 1);
  // The empty own description matters at the last index: fpOutro prints a text it is given in
  // place of "Outro".
  for (int i = 0; i <= fpOutro; ++i)
    EXPECT_EQ(FormaPagamentoParaDescricao(static_cast<TVURuFormaPagamento>(i), ""), formas[i]);

  const char* bandeiras[] = {"Visa", "MasterCard", "AmericanExpress", "Sorocred", "Diners Club",
                             "Elo", "Hipercard", "Aura", "Cabal", "Alelo", "BanesCard",
                             "CalCard", "Credz", "Discover", "GoodCard", "GreenCard", "Hiper",
                             "JcB", "Mais", "MaxVan", "Policard", "RedeCompras", "Sodexo",
                             "ValeCard", "Verocheque", "VR", "Ticket", "Outros"};
  static_assert(std::size(bandeiras) == bcOutros + 1);
  for (int i = 0; i <= bcOutros; ++i)
    EXPECT_EQ(BandeiraCartaoParaDescricao(static_cast<TVURuBandeiraCartao>(i)), bandeiras[i]);

  // The first nine texts match those of the forms of payment; the tenth is "Outros" here and
  // "Outro" there.
  const char* meios[] = {"Dinheiro", "Cheque", "Cartão de Crédito", "Cartão de Débito",
                         "Crédito Loja", "Vale Alimentação", "Vale Refeição", "Vale Presente",
                         "Vale Combustível", "Outros"};
  static_assert(std::size(meios) == mpOutros + 1);
  for (int i = 0; i <= mpOutros; ++i)
    EXPECT_EQ(CodigoMPParaDescricao(static_cast<TVURuCodigoMP>(i)), meios[i]);
}

TEST(ConversaoPagamento, OwnDescriptionPrintsOnlyForOther) {
  EXPECT_EQ(FormaPagamentoParaDescricao(fpOutro, "Vale da Casa"), "Vale da Casa");
  EXPECT_EQ(FormaPagamentoParaDescricao(fpOutro, " "), " ");  // as given, not trimmed
  EXPECT_EQ(FormaPagamentoParaDescricao(fpOutro, ""), "Outro");
  EXPECT_EQ(FormaPagamentoParaDescricao(fpCheque, "Vale da Casa"), "Cheque");
}
