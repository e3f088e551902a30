// The Mecaf tables on the scripted printer: rates with their service flags,
// the 32-entry totalizer table split into forms and vouchers, programming
// and the driver's reading of a rate text.

#include <gtest/gtest.h>

#include "MecafTeste.h"

namespace mecaf_teste::tabelas {

using MecafTabelas = MecafPty;

std::string Taxas(const std::map<int, std::string>& Entradas) {
  std::string r;
  for (int i = 0; i <= 15; ++i) {
    const auto it = Entradas.find(i);
    r += it == Entradas.end() ? "0000" : it->second;
  }
  return r;
}

TEST_F(MecafTabelas, SinaisDeServicoPorEntrada) {
  imp.dados["34M86"] =
      "00"
      "01"
      "80";  // S1: bit 0 = entry 08; S2: bit 7 = entry 07
  imp.dados["30"] = Taxas({{0, "1800"}, {7, "0500"}, {8, "0200"}, {9, "1200"}});
  imp.dados["34M07"] = "000000000001050";
  Ativar();
  d->CarregaAliquotas();
  ASSERT_EQ(d->Aliquotas().Count(), 4);
  const std::vector<std::pair<std::string, char>> esperado{{"T00", 'T'}, {"T07", 'S'}, {"T08", 'S'}, {"T09", 'T'}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(d->Aliquotas()[i]->Indice, esperado[static_cast<std::size_t>(i)].first);
    EXPECT_EQ(d->Aliquotas()[i]->GetTipo(), esperado[static_cast<std::size_t>(i)].second) << i;
  }
  EXPECT_DOUBLE_EQ(d->Aliquotas()[1]->Aliquota, 5);
  d->LerTotaisAliquota();
  EXPECT_DOUBLE_EQ(d->Aliquotas()[1]->Total, 10.5);
}

TEST_F(MecafTabelas, ProgramaAliquotaNaPrimeiraLivre) {
  imp.dados["30"] = Taxas({{1, "0700"}, {2, "1200"}});
  Ativar();
  d->ProgramaAliquota(18, 's', "");
  EXPECT_EQ(imp.Impressos(), (std::vector<std::string>{"46"
                                                       "03"
                                                       "1800"
                                                       "001"}));
  TVURuECFAliquota* a = d->AchaICMSIndice("T03");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetTipo(), 'S');

  // Entry 0 is never chosen, and a position of 0 counts as missing.
  std::map<int, std::string> cheias;
  for (int i = 1; i <= 15; ++i) cheias[i] = "0700";
  imp.dados["30"] = Taxas(cheias);
  imp.Limpar();
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaAliquota(12, 'T', "0"); }),
            "Não há espaço para programar novas Aliquotas");
  EXPECT_TRUE(imp.Impressos().empty());
}

TEST_F(MecafTabelas, FormasEComprovantesNaMesmaTabela) {
  imp.dados["34M50"] = std::string("DINHEIRO        ") + "000000000015000";
  imp.dados["34M53"] = std::string("CARTAO          ") + "000000000000100";
  imp.dados["34M66"] = std::string("SANGRIA         ") + "000000000000200";
  Ativar();
  d->CarregaFormasPagamento();
  ASSERT_EQ(d->FormasPagamento().Count(), 2);
  EXPECT_EQ(d->FormasPagamento()[1]->Indice, "03");
  EXPECT_DOUBLE_EQ(d->FormasPagamento()[0]->Total, 150);
  d->CarregaComprovantesNaoFiscais();
  ASSERT_EQ(d->ComprovantesNaoFiscais().Count(), 1);
  EXPECT_EQ(d->ComprovantesNaoFiscais()[0]->Indice, "16");
  EXPECT_EQ(d->ComprovantesNaoFiscais()[0]->Descricao, "SANGRIA");
}

TEST_F(MecafTabelas, PosicoesDeFormasEComprovantes) {
  imp.dados["34M50"] = std::string("DINHEIRO        ");
  imp.dados["34M66"] = std::string("SANGRIA         ");
  Ativar();
  const struct {
    bool forma;
    std::string posicao, comando;
  } casos[] = {
      {true, "", "2901"},  {true, "0", "2901"},   {true, "07", "2907"}, {true, "16", "2901"},
      {false, "", "2917"}, {false, "20", "2920"}, {false, "5", "2917"},
  };
  for (const auto& c : casos) {
    imp.Limpar();
    std::string descricao = "PIX";
    if (c.forma)
      d->ProgramaFormaPagamento(descricao, false, c.posicao);
    else
      d->ProgramaComprovanteNaoFiscal(descricao, "", c.posicao);
    EXPECT_EQ(descricao, "PIX" + std::string(13, ' '));
    EXPECT_EQ(imp.Impressos(), (std::vector<std::string>{c.comando + descricao})) << c.posicao;
  }
}

TEST_F(MecafTabelas, SemEspacoNaTabela) {
  for (int e = 0; e <= 31; ++e) imp.dados["34M" + std::to_string(50 + e)] = "ENTRADA " + std::to_string(e);
  Ativar();
  std::string descricao = "PIX";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaFormaPagamento(descricao, false, ""); }),
            "Não há espaço para programar novas Formas de Pagamento");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaComprovanteNaoFiscal(descricao, "", ""); }),
            "Não há espaço para programar novos Comprovantes não Fiscais");
}

TEST_F(MecafTabelas, TextoDaAliquota) {
  imp.dados["30"] = Taxas({{1, "1800"}});
  Ativar();
  const struct {
    std::string texto, resultado;
  } casos[] = {{"F", "F00"}, {"I1", "I00"}, {"N", "N00"}, {"T1", "T01"}, {"TT1", "T01"}, {"T01", "T01"}};
  for (const auto& c : casos) {
    std::string t = c.texto;
    d->AchaICMSAliquota(t);
    EXPECT_EQ(t, c.resultado) << c.texto;
  }
  for (std::string t : {"FS1", "IS1", "NS1"})
    EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->AchaICMSAliquota(t); }),
              "Alíquota " + t + " (ISSQN) não suportada pela Impressora Mecaf");
}

}  // namespace mecaf_teste::tabelas
