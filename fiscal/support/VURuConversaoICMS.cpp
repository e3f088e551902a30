// Codes of the ICMS group of an item: origin, CST, CSOSN, base determination and
// relief reason, with the group names and field ids the NF-e writer takes from
// the CST and CSOSN.

#include "VURuConversao.h"

namespace {

constexpr TVURuCodigoEnum<TVURuOrigemMercadoria> kOrigemMercadoria[] = {
    {"0", oeNacional},
    {"1", oeEstrangeiraImportacaoDireta},
    {"2", oeEstrangeiraAdquiridaBrasil},
    {"3", oeNacionalConteudoImportacaoSuperior40},
    {"4", oeNacionalProcessosBasicos},
    {"5", oeNacionalConteudoImportacaoInferiorIgual40},
    {"6", oeEstrangeiraImportacaoDiretaSemSimilar},
    {"7", oeEstrangeiraAdquiridaBrasilSemSimilar},
    {"8", oeNacionalConteudoImportacaoSuperior70}};

constexpr TVURuCodigoEnum<TVURuDeterminacaoBaseIcms> kDeterminacaoBaseIcms[] = {
    {"0", dbiMargemValorAgregado}, {"1", dbiPauta}, {"2", dbiPrecoTabelado},
    {"3", dbiValorOperacao},       {"", dbiNenhum}};

constexpr TVURuCodigoEnum<TVURuDeterminacaoBaseIcmsST> kDeterminacaoBaseIcmsST[] = {
    {"0", dbisPrecoTabelado},       {"1", dbisListaNegativa}, {"2", dbisListaPositiva},
    {"3", dbisListaNeutra},         {"4", dbisMargemValorAgregado}, {"5", dbisPauta},
    {"6", dbisValordaOperacao}};

constexpr TVURuCodigoEnum<TVURuMotivoDesoneracaoICMS> kMotivoDesoneracaoICMS[] = {
    {"1", mdiTaxi},
    {"2", mdiDeficienteFisico},
    {"3", mdiProdutorAgropecuario},
    {"4", mdiFrotistaLocadora},
    {"5", mdiDiplomaticoConsular},
    {"6", mdiAmazoniaLivreComercio},
    {"7", mdiSuframa},
    {"8", mdiVendaOrgaosPublicos},
    {"9", mdiOutros},
    {"10", mdiDeficienteCondutor},
    {"11", mdiDeficienteNaoCondutor},
    {"12", mdiOrgaoFomento},
    {"16", mdiOlimpiadaRio2016},
    {"90", mdiSolicitadoFisco}};

// The layout's CST has two digits; the partition (ICMSPart), the repass (ICMSST)
// and the other-state groups reuse a plain CST, so the writer folds them onto it.
// cstVazio stands first in both tables: an unknown code reads as "no CST".
constexpr TVURuCodigoEnum<TVURuCSTIcms> kCSTIcmsEscrita[] = {
    {"", cstVazio},         {"00", cst00},      {"10", cst10},       {"20", cst20},
    {"30", cst30},          {"40", cst40},      {"41", cst41},       {"45", cst45},
    {"50", cst50},          {"51", cst51},      {"60", cst60},       {"70", cst70},
    {"80", cst80},          {"81", cst81},      {"90", cst90},       {"90", cstICMSOutraUF},
    {"SN", cstICMSSN},      {"10", cstPart10},  {"90", cstPart90},   {"41", cstRep41},
    {"60", cstRep60}};

// Reading keeps the folded members apart by the tokens the document model uses
// for them, so every code stands once and a plain "90" reads as cst90.
constexpr TVURuCodigoEnum<TVURuCSTIcms> kCSTIcmsLeitura[] = {
    {"", cstVazio},         {"00", cst00},         {"10", cst10},      {"20", cst20},
    {"30", cst30},          {"40", cst40},         {"41", cst41},      {"45", cst45},
    {"50", cst50},          {"51", cst51},         {"60", cst60},      {"70", cst70},
    {"80", cst80},          {"81", cst81},         {"90", cst90},      {"91", cstICMSOutraUF},
    {"SN", cstICMSSN},      {"10part", cstPart10}, {"90part", cstPart90},
    {"41rep", cstRep41},    {"60rep", cstRep60}};

// Field-id suffix of the ICMS group each CST selects ("N" + suffix); the members
// left out (cst45, cstVazio, cstICMSOutraUF, cstICMSSN) select none.
constexpr TVURuCodigoEnum<TVURuCSTIcms> kCSTIcmsIdGrupo[] = {
    {"02", cst00},      {"03", cst10},      {"04", cst20},      {"05", cst30},
    {"06", cst40},      {"06", cst41},      {"06", cst50},      {"07", cst51},
    {"08", cst60},      {"09", cst70},      {"10", cst80},      {"11", cst81},
    {"12", cst90},      {"10a", cstPart10}, {"10a", cstPart90}, {"10b", cstRep41},
    {"10b", cstRep60}};

// csosnVazio is written "0" but only the empty code reads as it.
constexpr TVURuCodigoEnum<TVURuCSOSNIcms> kCSOSNIcmsEscrita[] = {
    {"0", csosnVazio},   {"101", csosn101}, {"102", csosn102}, {"103", csosn103},
    {"201", csosn201},   {"202", csosn202}, {"203", csosn203}, {"300", csosn300},
    {"400", csosn400},   {"500", csosn500}, {"900", csosn900}};

constexpr TVURuCodigoEnum<TVURuCSOSNIcms> kCSOSNIcmsLeitura[] = {
    {"", csosnVazio},    {"101", csosn101}, {"102", csosn102}, {"103", csosn103},
    {"201", csosn201},   {"202", csosn202}, {"203", csosn203}, {"300", csosn300},
    {"400", csosn400},   {"500", csosn500}, {"900", csosn900}};

// One entry per member in declaration order: the ICMSSN group of each CSOSN
// (103, 300 and 400 share the 102 group; 203 the 202 group) and its field id.
constexpr std::string_view kCSOSNIcmsGrupo[] = {
    "", "101", "102", "102", "201", "202", "202", "102", "102", "500", "900"};
constexpr std::string_view kCSOSNIcmsIdGrupo[] = {
    "", "10c", "10d", "10d", "10e", "10f", "10f", "10d", "10d", "10g", "10h"};
static_assert(std::size(kCSOSNIcmsGrupo) == csosn900 + 1);
static_assert(std::size(kCSOSNIcmsIdGrupo) == csosn900 + 1);

}  // namespace

AnsiString OrigemMercadoriaParaCodigo(TVURuOrigemMercadoria valor) { return ValorEnumParaCodigo(valor, kOrigemMercadoria); }
TVURuOrigemMercadoria CodigoParaOrigemMercadoria(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kOrigemMercadoria); }

AnsiString DeterminacaoBaseIcmsParaCodigo(TVURuDeterminacaoBaseIcms valor) { return ValorEnumParaCodigo(valor, kDeterminacaoBaseIcms); }
TVURuDeterminacaoBaseIcms CodigoParaDeterminacaoBaseIcms(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kDeterminacaoBaseIcms); }

AnsiString DeterminacaoBaseIcmsSTParaCodigo(TVURuDeterminacaoBaseIcmsST valor) { return ValorEnumParaCodigo(valor, kDeterminacaoBaseIcmsST); }
TVURuDeterminacaoBaseIcmsST CodigoParaDeterminacaoBaseIcmsST(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kDeterminacaoBaseIcmsST); }

AnsiString MotivoDesoneracaoICMSParaCodigo(TVURuMotivoDesoneracaoICMS valor) { return ValorEnumParaCodigo(valor, kMotivoDesoneracaoICMS); }
TVURuMotivoDesoneracaoICMS CodigoParaMotivoDesoneracaoICMS(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kMotivoDesoneracaoICMS); }

AnsiString CSTIcmsParaCodigo(TVURuCSTIcms valor) { return ValorEnumParaCodigo(valor, kCSTIcmsEscrita); }
TVURuCSTIcms CodigoParaCSTIcms(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kCSTIcmsLeitura); }
AnsiString CSTIcmsParaIdGrupo(TVURuCSTIcms valor) { return ValorEnumParaCodigo(valor, kCSTIcmsIdGrupo); }

AnsiString CSOSNIcmsParaCodigo(TVURuCSOSNIcms valor) { return ValorEnumParaCodigo(valor, kCSOSNIcmsEscrita); }
TVURuCSOSNIcms CodigoParaCSOSNIcms(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kCSOSNIcmsLeitura); }
AnsiString CSOSNIcmsParaGrupo(TVURuCSOSNIcms valor) { return ValorEnumParaCodigoPorIndice(valor, kCSOSNIcmsGrupo); }
AnsiString CSOSNIcmsParaIdGrupo(TVURuCSOSNIcms valor) { return ValorEnumParaCodigoPorIndice(valor, kCSOSNIcmsIdGrupo); }
