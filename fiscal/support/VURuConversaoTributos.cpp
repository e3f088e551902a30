// Situation codes of the IPI, PIS and COFINS groups, the PIS/COFINS ST total
// indicators, the ISSQN fields and the regime fields of the CF-e.

#include "VURuConversao.h"

namespace {

// The IPI members are not in numeric order; the table follows the members, so a
// miss still reads as ipi00.
constexpr TVURuCodigoEnum<TVURuCstIpi> kCstIpi[] = {
    {"00", ipi00}, {"49", ipi49}, {"50", ipi50}, {"99", ipi99}, {"01", ipi01},
    {"02", ipi02}, {"03", ipi03}, {"04", ipi04}, {"05", ipi05}, {"51", ipi51},
    {"52", ipi52}, {"53", ipi53}, {"54", ipi54}, {"55", ipi55}};

// Starts at "01", so "00", valid for the IPI, is not listed here and reads as pis01, the first
// entry. Keep pis01 at the head unless that fallback is meant to change.
constexpr TVURuCodigoEnum<TVURuCstPis> kCstPis[] = {
    {"01", pis01}, {"02", pis02}, {"03", pis03}, {"04", pis04}, {"05", pis05},
    {"06", pis06}, {"07", pis07}, {"08", pis08}, {"09", pis09}, {"49", pis49},
    {"50", pis50}, {"51", pis51}, {"52", pis52}, {"53", pis53}, {"54", pis54},
    {"55", pis55}, {"56", pis56}, {"60", pis60}, {"61", pis61}, {"62", pis62},
    {"63", pis63}, {"64", pis64}, {"65", pis65}, {"66", pis66}, {"67", pis67},
    {"70", pis70}, {"71", pis71}, {"72", pis72}, {"73", pis73}, {"74", pis74},
    {"75", pis75}, {"98", pis98}, {"99", pis99}};

// Lists the same 33 codes as kCstPis but for a separate enum type, so a situation code added to
// one tax usually has to be added by hand to the other.
constexpr TVURuCodigoEnum<TVURuCstCofins> kCstCofins[] = {
    {"01", cof01}, {"02", cof02}, {"03", cof03}, {"04", cof04}, {"05", cof05},
    {"06", cof06}, {"07", cof07}, {"08", cof08}, {"09", cof09}, {"49", cof49},
    {"50", cof50}, {"51", cof51}, {"52", cof52}, {"53", cof53}, {"54", cof54},
    {"55", cof55}, {"56", cof56}, {"60", cof60}, {"61", cof61}, {"62", cof62},
    {"63", cof63}, {"64", cof64}, {"65", cof65}, {"66", cof66}, {"67", cof67},
    {"70", cof70}, {"71", cof71}, {"72", cof72}, {"73", cof73}, {"74", cof74},
    {"75", cof75}, {"98", cof98}, {"99", cof99}};

// Three states, not two: ispNenhum says nothing was stated, while "0" states that the PIS ST is
// not part of the total. An unknown code falls to ispNenhum, the first entry.
constexpr TVURuCodigoEnum<TIndSomaPISST> kIndSomaPISST[] = {
    {"", ispNenhum}, {"0", ispPISSTNaoCompoe}, {"1", ispPISSTCompoe}};

// Mirrors kIndSomaPISST for the COFINS ST with its own enum, and has the same fallback to its
// "none" member.
constexpr TVURuCodigoEnum<TIndSomaCOFINSST> kIndSomaCOFINSST[] = {
    {"", iscNenhum}, {"0", iscCOFINSSTNaoCompoe}, {"1", iscCOFINSSTCompoe}};

// The codes are letters here. The empty state comes first, so an unknown letter reads as
// ISSQNcSitTribVazio and not as normal taxation.
constexpr TVURuCodigoEnum<TVURuISSQNcSitTrib> kISSQNcSitTrib[] = {
    {"", ISSQNcSitTribVazio},       {"N", ISSQNcSitTribNORMAL}, {"R", ISSQNcSitTribRETIDA},
    {"S", ISSQNcSitTribSUBSTITUTA}, {"I", ISSQNcSitTribISENTA}};

// Has no "not informed" member: an unlisted code such as "0" or "8" reads as iiExigivel, the first
// entry.
constexpr TVURuCodigoEnum<TVURuindISS> kIndISS[] = {
    {"1", iiExigivel},   {"2", iiNaoIncidencia},           {"3", iiIsencao},
    {"4", iiExportacao}, {"5", iiImunidade},               {"6", iiExigSuspDecisaoJudicial},
    {"7", iiExigSuspProcessoAdm}};

// "No" is "2" in this field, not "0". A "0" is not listed and so reads as iiSim, the first entry,
// with ok left to tell it from a real "1".
constexpr TVURuCodigoEnum<TVURuindIncentivo> kIndIncentivo[] = {{"1", iiSim}, {"2", iiNao}};

// Yes and no are letters here, unlike the digits of kIndIncentivo. An unlisted code reads as
// irSim.
constexpr TVURuCodigoEnum<TVURuindRatISSQN> kIndRatISSQN[] = {{"S", irSim}, {"N", irNao}};

// The "ir" prefix is shared with the members of kIndRatISSQN, but these choose between rounding
// and truncation. An unlisted code reads as irArredondamento.
constexpr TVURuCodigoEnum<TVURuindRegra> kIndRegra[] = {
    {"A", irArredondamento}, {"T", irTruncamento}};

// "0" reads as the normal regime, as does an unknown code (the first entry); the
// normal regime is always written "3" (the last entry of the member), never "0".
constexpr TVURuCodigoEnum<TVURuRegTrib> kRegTrib[] = {
    {"0", RTRegimeNormal}, {"1", RTSimplesNacional}, {"3", RTRegimeNormal}};

// "0" (no special regime) is the last member but the first entry, so an unknown
// code reads as no special regime.
constexpr TVURuCodigoEnum<TVURuRegTribISSQN> kRegTribISSQN[] = {
    {"0", RTISSNenhum},      {"1", RTISSMicroempresaMunicipal}, {"2", RTISSEstimativa},
    {"3", RTISSSociedadeProfissionais}, {"4", RTISSCooperativa}, {"5", RTISSMEI},
    {"6", RTISSMEEPP}};

}  // namespace

AnsiString CstIpiParaCodigo(TVURuCstIpi valor) { return ValorEnumParaCodigo(valor, kCstIpi); }
// A code outside the table, such as "06", comes back as ipi00, the same member a real "00" gives,
// so the result alone does not show that the code was known.
TVURuCstIpi CodigoParaCstIpi(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kCstIpi); }

AnsiString CstPisParaCodigo(TVURuCstPis valor) { return ValorEnumParaCodigo(valor, kCstPis); }
TVURuCstPis CodigoParaCstPis(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kCstPis); }

AnsiString CstCofinsParaCodigo(TVURuCstCofins valor) { return ValorEnumParaCodigo(valor, kCstCofins); }
TVURuCstCofins CodigoParaCstCofins(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kCstCofins); }

AnsiString IndSomaPISSTParaCodigo(TIndSomaPISST valor) { return ValorEnumParaCodigo(valor, kIndSomaPISST); }
TIndSomaPISST CodigoParaIndSomaPISST(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndSomaPISST); }

AnsiString IndSomaCOFINSSTParaCodigo(TIndSomaCOFINSST valor) { return ValorEnumParaCodigo(valor, kIndSomaCOFINSST); }
TIndSomaCOFINSST CodigoParaIndSomaCOFINSST(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndSomaCOFINSST); }

AnsiString ISSQNcSitTribParaCodigo(TVURuISSQNcSitTrib valor) { return ValorEnumParaCodigo(valor, kISSQNcSitTrib); }
// Writing the result back does not restore an unknown letter: "X" becomes ISSQNcSitTribVazio,
// which is written as that member's own code.
TVURuISSQNcSitTrib CodigoParaISSQNcSitTrib(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kISSQNcSitTrib); }

AnsiString IndISSParaCodigo(TVURuindISS valor) { return ValorEnumParaCodigo(valor, kIndISS); }
TVURuindISS CodigoParaIndISS(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndISS); }

AnsiString IndIncentivoParaCodigo(TVURuindIncentivo valor) { return ValorEnumParaCodigo(valor, kIndIncentivo); }
// Take the answer together with ok, since the fallback grants the incentive: "3" reads as iiSim
// just as "1" does.
TVURuindIncentivo CodigoParaIndIncentivo(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndIncentivo); }

AnsiString IndRatISSQNParaCodigo(TVURuindRatISSQN valor) { return ValorEnumParaCodigo(valor, kIndRatISSQN); }
TVURuindRatISSQN CodigoParaIndRatISSQN(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndRatISSQN); }

AnsiString IndRegraParaCodigo(TVURuindRegra valor) { return ValorEnumParaCodigo(valor, kIndRegra); }
TVURuindRegra CodigoParaIndRegra(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndRegra); }

AnsiString RegTribParaCodigo(TVURuRegTrib valor) { return ValorEnumParaCodigo(valor, kRegTrib); }
// Reading and writing back is not an identity: "0" becomes RTRegimeNormal and is then written "3".
// The unlisted "2" ends the same way, while "1" comes back unchanged.
TVURuRegTrib CodigoParaRegTrib(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kRegTrib); }

AnsiString RegTribISSQNParaCodigo(TVURuRegTribISSQN valor) { return ValorEnumParaCodigo(valor, kRegTribISSQN); }
// "5" gives RTISSMEI and is written back as "5"; an unlisted "7" gives RTISSNenhum and is written
// back as "0".
TVURuRegTribISSQN CodigoParaRegTribISSQN(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kRegTribISSQN); }
