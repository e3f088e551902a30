// Identification, party and item codes, and the IBGE state codes.

#include "conversao_casos.h"

TEST(ConversaoIdentificacao, StatesAndTheirIBGECodes) {
  const std::pair<const char*, int> ufs[] = {
      {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
      {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
      {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
      {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};
  for (const auto& [uf, codigo] : ufs) {
    EXPECT_EQ(SiglaUFParaCodigoIBGE(uf), codigo) << uf;
    EXPECT_EQ(CodigoIBGEParaSiglaUF(codigo), uf) << codigo;
  }
  // Exact letter case; no foreign "EX"; no trimming.
  for (const char* uf : {"sp", "Sp", "EX", "", " SP", "SP "})
    EXPECT_EQ(SiglaUFParaCodigoIBGE(uf), -1) << "'" << uf << "'";
  for (int codigo : {0, 90, 91, 99, -1, 10, 54})
    EXPECT_EQ(CodigoIBGEParaSiglaUF(codigo), "") << codigo;
}

TEST(ConversaoIdentificacao, EveryPairBothWays) {
  const CasoPar casos[] = {
      Par("TipoAmbiente", {"1", "2"}, taHomologacao, taProducao, TipoAmbienteParaCodigo,
          CodigoParaTipoAmbiente),
      Par("TipoEmissao", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, teOffLine, teNormal,
          TipoEmissaoParaCodigo, CodigoParaTipoEmissao),
      Par("TipoImpressao", {"0", "1", "2", "3", "4", "5"}, tiMsgEletronica, tiSemGeracao,
          TipoImpressaoParaCodigo, CodigoParaTipoImpressao),
      Par("ProcessoEmissao", {"0", "1", "2", "3"}, peContribuinteAplicativoFisco,
          peAplicativoContribuinte, ProcessoEmissaoParaCodigo, CodigoParaProcessoEmissao),
      Par("TipoNFe", {"0", "1"}, tnSaida, tnEntrada, TipoNFeParaCodigo, CodigoParaTipoNFe),
      Par("DestinoOperacao", {"1", "2", "3"}, doExterior, doInterna, DestinoOperacaoParaCodigo,
          CodigoParaDestinoOperacao),
      Par("ConsumidorFinal", {"0", "1"}, cfConsumidorFinal, cfNao, ConsumidorFinalParaCodigo,
          CodigoParaConsumidorFinal),
      Par("PresencaComprador", {"0", "1", "2", "3", "4", "5", "9"}, pcOutros, pcNao,
          PresencaCompradorParaCodigo, CodigoParaPresencaComprador),
      Par("ECFModRef", {"", "2B", "2C", "2D"}, ECFModRef2D, ECFModRefVazio, ECFModRefParaCodigo,
          CodigoParaECFModRef),
      Par("IndIEDest", {"1", "2", "9"}, inNaoContribuinte, inContribuinte, IndIEDestParaCodigo,
          CodigoParaIndIEDest),
      Par("TipoViaTransp",
          {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}, tvPorReboque,
          tvMaritima, TipoViaTranspParaCodigo, CodigoParaTipoViaTransp),
      Par("TipoIntermedio", {"1", "2", "3"}, tiEncomenda, tiContaPropria,
          TipoIntermedioParaCodigo, CodigoParaTipoIntermedio),
      Par("IndicadorProcesso", {"0", "1", "2", "3", "9"}, ipOutros, ipSEFAZ,
          IndicadorProcessoParaCodigo, CodigoParaIndicadorProcesso),
      // Table out of declaration order: the empty code also reads as the normal
      // regime, which is what a miss gives; it is never written.
      ParAssimetrico<TVURuCRT>("CRT", {"1", "2", "3"},
                               {{"", crtRegimeNormal},
                                {"1", crtSimplesNacional},
                                {"2", crtSimplesExcessoReceita},
                                {"3", crtRegimeNormal}},
                               crtRegimeNormal, crtRegimeNormal, CRTParaCodigo, CodigoParaCRT),
      Par("IndicadorTotal", {"1", "0"}, itNaoSomaTotalNFe, itNaoSomaTotalNFe,
          IndicadorTotalParaCodigo, CodigoParaIndicadorTotal),
  };
  for (const auto& c : casos) ConfereCasoPar(c);
}

// Codes near the tables that a numeric or lenient reading would accept.
TEST(ConversaoIdentificacao, NamedMisses) {
  bool ok = true;
  EXPECT_EQ(CodigoParaCRT(ok, "4"), crtRegimeNormal);
  EXPECT_FALSE(ok);
  EXPECT_EQ(CodigoParaIndicadorTotal(ok, "2"), itNaoSomaTotalNFe);
  EXPECT_FALSE(ok);
  EXPECT_EQ(CodigoParaTipoEmissao(ok, "0"), teNormal);
  EXPECT_FALSE(ok);
  EXPECT_EQ(CodigoParaPresencaComprador(ok, "6"), pcNao);
  EXPECT_FALSE(ok);
}

TEST(ConversaoIdentificacao, ProcessOriginTexts) {
  const char* textos[] = {"SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL", "SECEX / RFB",
                          "OUTROS"};
  for (int i = 0; i <= ipOutros; ++i)
    EXPECT_EQ(IndicadorProcessoParaDescricao(static_cast<TVURuIndicadorProcesso>(i)), textos[i]);
}
