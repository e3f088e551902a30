// ICMS codes: origin, base determination, relief, CST and CSOSN with their groups.

#include "conversao_casos.h"

TEST(ConversaoICMS, EveryPairBothWays) {
  const CasoPar casos[] = {
      Par("OrigemMercadoria", {"0", "1", "2", "3", "4", "5", "6", "7", "8"},
          oeNacionalConteudoImportacaoSuperior70, oeNacional, OrigemMercadoriaParaCodigo,
          CodigoParaOrigemMercadoria),
      Par("DeterminacaoBaseIcms", {"0", "1", "2", "3", ""}, dbiNenhum, dbiMargemValorAgregado,
          DeterminacaoBaseIcmsParaCodigo, CodigoParaDeterminacaoBaseIcms),
      Par("DeterminacaoBaseIcmsST", {"0", "1", "2", "3", "4", "5", "6"}, dbisValordaOperacao,
          dbisPrecoTabelado, DeterminacaoBaseIcmsSTParaCodigo, CodigoParaDeterminacaoBaseIcmsST),
      Par("MotivoDesoneracaoICMS",
          {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "16", "90"},
          mdiSolicitadoFisco, mdiTaxi, MotivoDesoneracaoICMSParaCodigo,
          CodigoParaMotivoDesoneracaoICMS),
      // Written: partition, repass and other-state groups fold onto the plain CST.
      // Read: each has a token of its own; a miss is "no CST".
      ParAssimetrico<TVURuCSTIcms>(
          "CSTIcms",
          {"00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90",
           "10", "90", "41", "", "90", "SN", "60"},
          {{"00", cst00},        {"10", cst10},         {"20", cst20},     {"30", cst30},
           {"40", cst40},        {"41", cst41},         {"45", cst45},     {"50", cst50},
           {"51", cst51},        {"60", cst60},         {"70", cst70},     {"80", cst80},
           {"81", cst81},        {"90", cst90},         {"10part", cstPart10},
           {"90part", cstPart90}, {"41rep", cstRep41},  {"", cstVazio},    {"91", cstICMSOutraUF},
           {"SN", cstICMSSN},    {"60rep", cstRep60}},
          cstRep60, cstVazio, CSTIcmsParaCodigo, CodigoParaCSTIcms),
      // csosnVazio is written "0" but read only from the empty code.
      ParAssimetrico<TVURuCSOSNIcms>(
          "CSOSNIcms",
          {"0", "101", "102", "103", "201", "202", "203", "300", "400", "500", "900"},
          {{"", csosnVazio},   {"101", csosn101}, {"102", csosn102}, {"103", csosn103},
           {"201", csosn201},  {"202", csosn202}, {"203", csosn203}, {"300", csosn300},
           {"400", csosn400},  {"500", csosn500}, {"900", csosn900}},
          csosn900, csosnVazio, CSOSNIcmsParaCodigo, CodigoParaCSOSNIcms),
  };
  for (const auto& c : casos) ConfereCasoPar(c);
}

TEST(ConversaoICMS, FoldedCstComeBackAsThePlainOneAfterWriteAndRead) {
  const std::pair<TVURuCSTIcms, TVURuCSTIcms> casos[] = {
      {cstICMSOutraUF, cst90}, {cstPart90, cst90}, {cstPart10, cst10},
      {cstRep41, cst41},       {cstRep60, cst60},  {cstICMSSN, cstICMSSN},
      {cstVazio, cstVazio}};
  for (const auto& [escrito, lido] : casos) {
    bool ok = false;
    EXPECT_EQ(CodigoParaCSTIcms(ok, CSTIcmsParaCodigo(escrito)), lido) << int(escrito);
    EXPECT_TRUE(ok);
  }
  bool ok = true;
  EXPECT_EQ(CodigoParaCSOSNIcms(ok, CSOSNIcmsParaCodigo(csosnVazio)), csosnVazio);
  EXPECT_FALSE(ok);  // "0" is not a CSOSN the reader knows
}

TEST(ConversaoICMS, NamedMisses) {
  bool ok = true;
  EXPECT_EQ(CodigoParaCSTIcms(ok, "99"), cstVazio);
  EXPECT_FALSE(ok);
  EXPECT_EQ(CodigoParaMotivoDesoneracaoICMS(ok, "13"), mdiTaxi);
  EXPECT_FALSE(ok);
  EXPECT_EQ(CodigoParaDeterminacaoBaseIcms(ok, "4"), dbiMargemValorAgregado);
  EXPECT_FALSE(ok);
}

TEST(ConversaoICMS, GroupSuffixes) {
  // Field-id suffix per CST in declaration order.
  const char* idCst[] = {"02", "03", "04", "05", "06", "06", "", "06", "07", "08", "09",
                         "10", "11", "12", "10a", "10a", "10b", "", "", "", "10b"};
  static_assert(std::size(idCst) == cstRep60 + 1);
  for (int i = 0; i <= cstRep60; ++i)
    EXPECT_EQ(CSTIcmsParaIdGrupo(static_cast<TVURuCSTIcms>(i)), idCst[i]) << i;

  const char* grupoCsosn[] = {"", "101", "102", "102", "201", "202", "202", "102", "102",
                              "500", "900"};
  const char* idCsosn[] = {"", "10c", "10d", "10d", "10e", "10f", "10f", "10d", "10d",
                           "10g", "10h"};
  for (int i = 0; i <= csosn900; ++i) {
    EXPECT_EQ(CSOSNIcmsParaGrupo(static_cast<TVURuCSOSNIcms>(i)), grupoCsosn[i]) << i;
    EXPECT_EQ(CSOSNIcmsParaIdGrupo(static_cast<TVURuCSOSNIcms>(i)), idCsosn[i]) << i;
  }
}
