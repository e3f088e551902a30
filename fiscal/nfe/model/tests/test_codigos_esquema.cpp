// Every code the model's values write must be one the official 4.00 schema lets
// the element carry: the schema is the oracle, not a second copy of our tables.

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "VURuConversaoNFe.h"
#include "esquema_nfe.h"

namespace {

struct CasoEsquema {
  const char* nome;
  const char* arquivo;
  std::vector<std::string> caminho;  // element names down to the coded element
  int ultimo;                        // ordinal of the enumeration's last member
  std::function<std::string(int)> escreve;
  // Codes the model keeps for the layouts before 4.00 (or for its own use) that
  // the 4.00 element no longer carries.
  std::set<std::string> anteriores = {};
};

template <typename E>
std::function<std::string(int)> Escreve(AnsiString (*f)(E)) {
  return [f](int i) { return f(static_cast<E>(i)); };
}

constexpr const char* kLeiaute = "leiauteNFe_v4.00.xsd";

}  // namespace

TEST(CodigosEsquemaNFe, EveryCodeWrittenIsOneTheLayoutAccepts) {
  const CasoEsquema casos[] = {
      // The NF-e's own enumerations.
      {"finNFe", kLeiaute, {"ide", "finNFe"}, fnDevolucao, Escreve(FinalidadeNFeParaCodigo)},
      {"mod", kLeiaute, {"ide", "mod"}, moNFCe, Escreve(ModeloDFParaCodigo)},
      {"indIntermed", kLeiaute, {"ide", "indIntermed"}, iiOperacaoComIntermediador,
       Escreve(IndIntermedParaCodigo)},
      {"tpOp", kLeiaute, {"veicProd", "tpOp"}, toOutros, Escreve(TipoOperacaoParaCodigo)},
      {"condVeic", kLeiaute, {"veicProd", "condVeic"}, cvSemiAcabado,
       Escreve(CondicaoVeiculoParaCodigo)},
      {"tpArma", kLeiaute, {"arma", "tpArma"}, taUsoRestrito, Escreve(TipoArmaParaCodigo)},
      {"indEscala", kLeiaute, {"prod", "indEscala"}, ieNenhum, Escreve(IndEscalaParaCodigo)},
      {"modFrete", kLeiaute, {"transp", "modFrete"}, mfSemFrete,
       Escreve(ModalidadeFreteParaCodigo)},
      {"tpAutorizacao", "e110150_v1.00.xsd", {"tpAutorizacao"}, taPermite,
       Escreve(AutorizacaoParaCodigo)},
      // Shared enumerations the model's fields carry.
      {"tpNF", kLeiaute, {"ide", "tpNF"}, tnSaida, Escreve(TipoNFeParaCodigo)},
      {"idDest", kLeiaute, {"ide", "idDest"}, doExterior, Escreve(DestinoOperacaoParaCodigo)},
      {"tpImp", kLeiaute, {"ide", "tpImp"}, tiMsgEletronica, Escreve(TipoImpressaoParaCodigo)},
      {"tpEmis", kLeiaute, {"ide", "tpEmis"}, teOffLine, Escreve(TipoEmissaoParaCodigo),
       {"8"}},  // SVC-SP: an authoriser of other documents, never of the NF-e
      {"tpAmb", kLeiaute, {"ide", "tpAmb"}, taHomologacao, Escreve(TipoAmbienteParaCodigo)},
      {"indFinal", kLeiaute, {"ide", "indFinal"}, cfConsumidorFinal,
       Escreve(ConsumidorFinalParaCodigo)},
      {"indPres", kLeiaute, {"ide", "indPres"}, pcOutros, Escreve(PresencaCompradorParaCodigo)},
      {"procEmi", kLeiaute, {"ide", "procEmi"}, peContribuinteAplicativoFisco,
       Escreve(ProcessoEmissaoParaCodigo)},
      {"refECF/mod", kLeiaute, {"refECF", "mod"}, ECFModRef2D, Escreve(ECFModRefParaCodigo)},
      {"CRT", kLeiaute, {"emit", "CRT"}, crtRegimeNormal, Escreve(CRTParaCodigo)},
      {"indIEDest", kLeiaute, {"dest", "indIEDest"}, inNaoContribuinte,
       Escreve(IndIEDestParaCodigo)},
      {"indTot", kLeiaute, {"prod", "indTot"}, itNaoSomaTotalNFe,
       Escreve(IndicadorTotalParaCodigo)},
      {"tpViaTransp", kLeiaute, {"DI", "tpViaTransp"}, tvPorReboque,
       Escreve(TipoViaTranspParaCodigo)},
      {"tpIntermedio", kLeiaute, {"DI", "tpIntermedio"}, tiEncomenda,
       Escreve(TipoIntermedioParaCodigo)},
      {"orig", kLeiaute, {"ICMS", "orig"}, oeNacionalConteudoImportacaoSuperior70,
       Escreve(OrigemMercadoriaParaCodigo)},
      // 45, 80, 81 and SN are the CT-e's situations in the shared enumeration.
      {"ICMS/CST", kLeiaute, {"ICMS", "CST"}, cstRep60, Escreve(CSTIcmsParaCodigo),
       {"45", "80", "81", "SN"}},
      // csosnVazio: a note of the normal regime, which writes no CSOSN at all.
      {"CSOSN", kLeiaute, {"ICMS", "CSOSN"}, csosn900, Escreve(CSOSNIcmsParaCodigo), {"0"}},
      {"modBC", kLeiaute, {"ICMS", "modBC"}, dbiNenhum, Escreve(DeterminacaoBaseIcmsParaCodigo)},
      {"modBCST", kLeiaute, {"ICMS", "modBCST"}, dbisValordaOperacao,
       Escreve(DeterminacaoBaseIcmsSTParaCodigo)},
      // 2, relief for the physically disabled, left the layout with 4.00.
      {"motDesICMS", kLeiaute, {"ICMS", "motDesICMS"}, mdiSolicitadoFisco,
       Escreve(MotivoDesoneracaoICMSParaCodigo), {"2"}},
      {"IPI/CST", kLeiaute, {"tipo:TIpi", "CST"}, ipi55, Escreve(CstIpiParaCodigo)},
      {"PIS/CST", kLeiaute, {"PIS", "CST"}, pis99, Escreve(CstPisParaCodigo)},
      {"COFINS/CST", kLeiaute, {"COFINS", "CST"}, cof99, Escreve(CstCofinsParaCodigo)},
      {"indSomaPISST", kLeiaute, {"PISST", "indSomaPISST"}, ispPISSTCompoe,
       Escreve(IndSomaPISSTParaCodigo)},
      {"indSomaCOFINSST", kLeiaute, {"COFINSST", "indSomaCOFINSST"}, iscCOFINSSTCompoe,
       Escreve(IndSomaCOFINSSTParaCodigo)},
      {"indISS", kLeiaute, {"ISSQN", "indISS"}, iiExigSuspProcessoAdm, Escreve(IndISSParaCodigo)},
      {"indIncentivo", kLeiaute, {"ISSQN", "indIncentivo"}, iiNao,
       Escreve(IndIncentivoParaCodigo)},
      // RTISSNenhum: no special regime, the element is left out.
      {"cRegTrib", kLeiaute, {"ISSQNtot", "cRegTrib"}, RTISSNenhum,
       Escreve(RegTribISSQNParaCodigo), {"0"}},
      {"indProc", kLeiaute, {"procRef", "indProc"}, ipOutros,
       Escreve(IndicadorProcessoParaCodigo)},
      // 2, other, belonged to the identification's indicator before 4.00.
      {"indPag", kLeiaute, {"detPag", "indPag"}, ipNenhum, Escreve(IndicadorPagamentoParaCodigo),
       {"2"}},
      {"tPag", kLeiaute, {"detPag", "tPag"}, fpOutro, Escreve(FormaPagamentoParaCodigo)},
      {"tpIntegra", kLeiaute, {"card", "tpIntegra"}, tiPagNaoIntegrado,
       Escreve(TpIntegraParaCodigo)},
      {"tBand", kLeiaute, {"card", "tBand"}, bcOutros, Escreve(BandeiraCartaoParaCodigo)},
  };
  for (const auto& c : casos) {
    const auto aceitos = EnumeracaoDoEsquema(c.arquivo, c.caminho);
    // tPag is constrained by a pattern, not a list of codes.
    const auto padroes = aceitos.empty() ? PadroesDoEsquema(c.arquivo, c.caminho)
                                         : std::set<std::string>{};
    ASSERT_FALSE(aceitos.empty() && padroes.empty())
        << c.nome << ": the path reaches no coded element";
    for (int i = 0; i <= c.ultimo; ++i) {
      const std::string codigo = c.escreve(i);
      if (codigo.empty()) continue;  // nothing is written for this member
      if (c.anteriores.count(codigo)) continue;
      bool aceito = aceitos.count(codigo) > 0;
      for (const auto& p : padroes) aceito = aceito || std::regex_match(codigo, std::regex(p));
      EXPECT_TRUE(aceito) << c.nome << ": ordinal " << i << " writes \"" << codigo
                                         << "\", which the schema does not accept";
    }
  }
}
