// IPI, PIS, COFINS, ISSQN and CF-e regime codes.

#include "conversao_casos.h"

namespace {
// PIS and COFINS share these 33 codes, so one edit here moves both checks; the order must follow
// both enumerations, ending at "99".
const std::vector<std::string> kCodigosPisCofins = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54",
    "55", "56", "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74",
    "75", "98", "99"};
}  // namespace

// The codes follow the enumerators, not the numbers: CstIpi has "99" fourth and ends with "55", so
// sorting the list would pair codes with the wrong members. ParAssimetrico takes the written codes
// apart from the read ones, since RegTrib reads three codes and writes two.
TEST(ConversaoTributos, EveryPairBothWays) {
  const CasoPar casos[] = {
      Par("CstIpi",
          {"00", "49", "50", "99", "01", "02", "03", "04", "05", "51", "52", "53", "54", "55"},
          ipi55, ipi00, CstIpiParaCodigo, CodigoParaCstIpi),
      Par("CstPis", kCodigosPisCofins, pis99, pis01, CstPisParaCodigo, CodigoParaCstPis),
      Par("CstCofins", kCodigosPisCofins, cof99, cof01, CstCofinsParaCodigo,
          CodigoParaCstCofins),
      Par("IndSomaPISST", {"", "0", "1"}, ispPISSTCompoe, ispNenhum, IndSomaPISSTParaCodigo,
          CodigoParaIndSomaPISST),
      Par("IndSomaCOFINSST", {"", "0", "1"}, iscCOFINSSTCompoe, iscNenhum,
          IndSomaCOFINSSTParaCodigo, CodigoParaIndSomaCOFINSST),
      Par("ISSQNcSitTrib", {"", "N", "R", "S", "I"}, ISSQNcSitTribISENTA, ISSQNcSitTribVazio,
          ISSQNcSitTribParaCodigo, CodigoParaISSQNcSitTrib),
      Par("IndISS", {"1", "2", "3", "4", "5", "6", "7"}, iiExigSuspProcessoAdm, iiExigivel,
          IndISSParaCodigo, CodigoParaIndISS),
      Par("IndIncentivo", {"1", "2"}, iiNao, iiSim, IndIncentivoParaCodigo,
          CodigoParaIndIncentivo),
      Par("IndRatISSQN", {"S", "N"}, irNao, irSim, IndRatISSQNParaCodigo, CodigoParaIndRatISSQN),
      Par("IndRegra", {"A", "T"}, irTruncamento, irArredondamento, IndRegraParaCodigo,
          CodigoParaIndRegra),
      // "0" also reads as the normal regime, which is what a miss gives; never written.
      ParAssimetrico<TVURuRegTrib>(
          "RegTrib", {"1", "3"},
          {{"0", RTRegimeNormal}, {"1", RTSimplesNacional}, {"3", RTRegimeNormal}},
          RTRegimeNormal, RTRegimeNormal, RegTribParaCodigo, CodigoParaRegTrib),
      // The last member is code "0" and is what a miss gives.
      Par("RegTribISSQN", {"1", "2", "3", "4", "5", "6", "0"}, RTISSNenhum, RTISSNenhum,
          RegTribISSQNParaCodigo, CodigoParaRegTribISSQN),
  };
  for (const auto& c : casos) ConfereCasoPar(c);
}

// Codes near the tables that a numeric or lenient reading would accept.
TEST(ConversaoTributos, NamedMisses) {
  bool ok = true;
  // Codes are matched as text: "0" equals "00" as a number, yet it is a miss, and the value
  // returned is the one "00" has.
  EXPECT_EQ(CodigoParaCstIpi(ok, "0"), ipi00);
  EXPECT_FALSE(ok);
  // "48" falls in the gap between "09" and "49".
  EXPECT_EQ(CodigoParaCstPis(ok, "48"), pis01);
  EXPECT_FALSE(ok);
  // "2" has no entry, and the value returned is also what "0" and "3" read as.
  EXPECT_EQ(CodigoParaRegTrib(ok, "2"), RTRegimeNormal);
  EXPECT_FALSE(ok);
  // One past "6"; the value is also what "0" reads as, so the flag alone shows the miss.
  EXPECT_EQ(CodigoParaRegTribISSQN(ok, "7"), RTISSNenhum);
  EXPECT_FALSE(ok);
}
