// Identification, party and item codes of the NF-e/NFC-e, and the IBGE state codes.

#include "VURuConversao.h"

namespace {

struct UFIBGE {
  std::string_view Sigla;
  int Codigo;
};

// The 26 states and the Federal District with their IBGE codes.
constexpr UFIBGE kUFs[] = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
    {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
    {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
    {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
};

constexpr TVURuCodigoEnum<TVURuTipoAmbiente> kTipoAmbiente[] = {
    {"1", taProducao}, {"2", taHomologacao}};

constexpr TVURuCodigoEnum<TVURuTipoEmissao> kTipoEmissao[] = {
    {"1", teNormal}, {"2", teContingencia}, {"3", teSCAN}, {"4", teDPEC},   {"5", teFSDA},
    {"6", teSVCAN},  {"7", teSVCRS},        {"8", teSVCSP}, {"9", teOffLine}};

constexpr TVURuCodigoEnum<TVURuTipoImpressao> kTipoImpressao[] = {
    {"0", tiSemGeracao},   {"1", tiRetrato}, {"2", tiPaisagem},
    {"3", tiSimplificado}, {"4", tiNFCe},    {"5", tiMsgEletronica}};

constexpr TVURuCodigoEnum<TVURuProcessoEmissao> kProcessoEmissao[] = {
    {"0", peAplicativoContribuinte},
    {"1", peAvulsaFisco},
    {"2", peAvulsaContribuinte},
    {"3", peContribuinteAplicativoFisco}};

constexpr TVURuCodigoEnum<TVURuTipoNFe> kTipoNFe[] = {{"0", tnEntrada}, {"1", tnSaida}};

constexpr TVURuCodigoEnum<TVURuDestinoOperacao> kDestinoOperacao[] = {
    {"1", doInterna}, {"2", doInterestadual}, {"3", doExterior}};

constexpr TVURuCodigoEnum<TVURuConsumidorFinal> kConsumidorFinal[] = {
    {"0", cfNao}, {"1", cfConsumidorFinal}};

constexpr TVURuCodigoEnum<TVURuPresencaComprador> kPresencaComprador[] = {
    {"0", pcNao},
    {"1", pcPresencial},
    {"2", pcInternet},
    {"3", pcTeleatendimento},
    {"4", pcEntregaDomicilio},
    {"5", pcPresencialForaEstabelecimento},
    {"9", pcOutros}};

// The empty model is a code like any other: a refECF without mod.
constexpr TVURuCodigoEnum<TVURuECFModRef> kECFModRef[] = {
    {"", ECFModRefVazio}, {"2B", ECFModRef2B}, {"2C", ECFModRef2C}, {"2D", ECFModRef2D}};

constexpr TVURuCodigoEnum<TVURuindIEDest> kIndIEDest[] = {
    {"1", inContribuinte}, {"2", inIsento}, {"9", inNaoContribuinte}};

constexpr TVURuCodigoEnum<TVURuTipoViaTransp> kTipoViaTransp[] = {
    {"1", tvMaritima},       {"2", tvFluvial},         {"3", tvLacustre},
    {"4", tvAerea},          {"5", tvPostal},          {"6", tvFerroviaria},
    {"7", tvRodoviaria},     {"8", tvConduto},         {"9", tvMeiosProprios},
    {"10", tvEntradaSaidaFicta}, {"11", tvCourier},    {"12", tvEmMaos},
    {"13", tvPorReboque}};

constexpr TVURuCodigoEnum<TVURuTipoIntermedio> kTipoIntermedio[] = {
    {"1", tiContaPropria}, {"2", tiContaOrdem}, {"3", tiEncomenda}};

constexpr TVURuCodigoEnum<TVURuIndicadorProcesso> kIndicadorProcesso[] = {
    {"0", ipSEFAZ}, {"1", ipJusticaFederal}, {"2", ipJusticaEstadual}, {"3", ipSecexRFB},
    {"9", ipOutros}};

constexpr TVURuCodigoEnum<TVURuIndicadorProcesso> kIndicadorProcessoDescricao[] = {
    {"SEFAZ", ipSEFAZ},
    {"JUSTIÇA FEDERAL", ipJusticaFederal},
    {"JUSTIÇA ESTADUAL", ipJusticaEstadual},
    {"SECEX / RFB", ipSecexRFB},
    {"OUTROS", ipOutros}};

// An issuer without CRT is under the normal regime; the first entry also makes
// the normal regime what an unknown code reads as. The writer takes the last
// entry of a member, so it writes "3", never the empty code.
constexpr TVURuCodigoEnum<TVURuCRT> kCRT[] = {{"", crtRegimeNormal},
                                              {"1", crtSimplesNacional},
                                              {"2", crtSimplesExcessoReceita},
                                              {"3", crtRegimeNormal}};

// "0" first: an unknown indTot reads as "does not add to the total".
constexpr TVURuCodigoEnum<TVURuIndicadorTotal> kIndicadorTotal[] = {
    {"0", itNaoSomaTotalNFe}, {"1", itSomaTotalNFe}};

}  // namespace

int SiglaUFParaCodigoIBGE(std::string_view uf) {
  for (const auto& e : kUFs)
    if (e.Sigla == uf) return e.Codigo;
  return -1;
}

AnsiString CodigoIBGEParaSiglaUF(int codigo) {
  for (const auto& e : kUFs)
    if (e.Codigo == codigo) return AnsiString(e.Sigla);
  return AnsiString();
}

AnsiString TipoAmbienteParaCodigo(TVURuTipoAmbiente valor) { return ValorEnumParaCodigo(valor, kTipoAmbiente); }
TVURuTipoAmbiente CodigoParaTipoAmbiente(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kTipoAmbiente); }

AnsiString TipoEmissaoParaCodigo(TVURuTipoEmissao valor) { return ValorEnumParaCodigo(valor, kTipoEmissao); }
TVURuTipoEmissao CodigoParaTipoEmissao(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kTipoEmissao); }

AnsiString TipoImpressaoParaCodigo(TVURuTipoImpressao valor) { return ValorEnumParaCodigo(valor, kTipoImpressao); }
TVURuTipoImpressao CodigoParaTipoImpressao(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kTipoImpressao); }

AnsiString ProcessoEmissaoParaCodigo(TVURuProcessoEmissao valor) { return ValorEnumParaCodigo(valor, kProcessoEmissao); }
TVURuProcessoEmissao CodigoParaProcessoEmissao(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kProcessoEmissao); }

AnsiString TipoNFeParaCodigo(TVURuTipoNFe valor) { return ValorEnumParaCodigo(valor, kTipoNFe); }
TVURuTipoNFe CodigoParaTipoNFe(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kTipoNFe); }

AnsiString DestinoOperacaoParaCodigo(TVURuDestinoOperacao valor) { return ValorEnumParaCodigo(valor, kDestinoOperacao); }
TVURuDestinoOperacao CodigoParaDestinoOperacao(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kDestinoOperacao); }

AnsiString ConsumidorFinalParaCodigo(TVURuConsumidorFinal valor) { return ValorEnumParaCodigo(valor, kConsumidorFinal); }
TVURuConsumidorFinal CodigoParaConsumidorFinal(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kConsumidorFinal); }

AnsiString PresencaCompradorParaCodigo(TVURuPresencaComprador valor) { return ValorEnumParaCodigo(valor, kPresencaComprador); }
TVURuPresencaComprador CodigoParaPresencaComprador(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kPresencaComprador); }

AnsiString ECFModRefParaCodigo(TVURuECFModRef valor) { return ValorEnumParaCodigo(valor, kECFModRef); }
TVURuECFModRef CodigoParaECFModRef(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kECFModRef); }

AnsiString IndIEDestParaCodigo(TVURuindIEDest valor) { return ValorEnumParaCodigo(valor, kIndIEDest); }
TVURuindIEDest CodigoParaIndIEDest(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndIEDest); }

AnsiString TipoViaTranspParaCodigo(TVURuTipoViaTransp valor) { return ValorEnumParaCodigo(valor, kTipoViaTransp); }
TVURuTipoViaTransp CodigoParaTipoViaTransp(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kTipoViaTransp); }

AnsiString TipoIntermedioParaCodigo(TVURuTipoIntermedio valor) { return ValorEnumParaCodigo(valor, kTipoIntermedio); }
TVURuTipoIntermedio CodigoParaTipoIntermedio(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kTipoIntermedio); }

AnsiString IndicadorProcessoParaCodigo(TVURuIndicadorProcesso valor) { return ValorEnumParaCodigo(valor, kIndicadorProcesso); }
TVURuIndicadorProcesso CodigoParaIndicadorProcesso(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndicadorProcesso); }
AnsiString IndicadorProcessoParaDescricao(TVURuIndicadorProcesso valor) { return ValorEnumParaCodigo(valor, kIndicadorProcessoDescricao); }

AnsiString CRTParaCodigo(TVURuCRT valor) { return ValorEnumParaCodigo(valor, kCRT); }
TVURuCRT CodigoParaCRT(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kCRT); }

AnsiString IndicadorTotalParaCodigo(TVURuIndicadorTotal valor) { return ValorEnumParaCodigo(valor, kIndicadorTotal); }
TVURuIndicadorTotal CodigoParaIndicadorTotal(bool& ok, std::string_view codigo) { return CodigoParaValorEnum(ok, codigo, kIndicadorTotal); }
