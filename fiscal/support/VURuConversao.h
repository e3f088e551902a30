#pragma once
// The coded vocabulary of the fiscal layouts (NF-e/NFC-e 4.00, the SAT's CF-e,
// document events and the tax authority's distribution service): one enumeration
// per coded field and the routines that turn a member into the code the layout
// writes, and a code read from a document back into a member.
//
// The members' order is a stored format: settings and the components keep the
// ordinals, and the event codes are indexed by them. Never reorder or insert.
//
// Every pair sits on the three generic look-ups below, over constant tables of
// code/member entries:
//  - reading compares the whole code ignoring ASCII letter case, without trimming
//    or padding ("1" is not "01", " 1" is not "1"); every entry is visited and the
//    last one that matches wins; on a miss `ok` is false and the result is the
//    first entry's member (not always ordinal 0);
//  - writing visits every entry and the last one naming the member gives the
//    code; a member that no entry names is written as the empty text.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "VURuTypes.h"

// ---------------------------------------------------------------------------
// Generic look-ups
// ---------------------------------------------------------------------------

// One entry of a conversion table: a code (or a printed text) and its member.
template <typename E>
struct TVURuCodigoEnum {
  std::string_view Codigo;
  E Valor;
};

// Codes compare with SameText: only A to Z fold, every other byte compares as
// itself, so the result never depends on the station's locale.
template <typename E>
constexpr E CodigoParaValorEnum(bool& ok, std::string_view codigo,
                                std::span<const TVURuCodigoEnum<E>> tabela) {
  const TVURuCodigoEnum<E>* achado = nullptr;
  for (const auto& entrada : tabela)
    if (SameText(entrada.Codigo, codigo)) achado = &entrada;
  ok = achado != nullptr;
  if (achado) return achado->Valor;
  return tabela.empty() ? E{} : tabela.front().Valor;
}

template <typename E, std::size_t N>
constexpr E CodigoParaValorEnum(bool& ok, std::string_view codigo,
                                const TVURuCodigoEnum<E> (&tabela)[N]) {
  return CodigoParaValorEnum(ok, codigo, std::span<const TVURuCodigoEnum<E>>(tabela));
}

// The code as a view into the table; the routines below copy it into their result.
template <typename E>
constexpr std::string_view ValorEnumParaCodigoView(E valor,
                                                   std::span<const TVURuCodigoEnum<E>> tabela) {
  std::string_view codigo;
  for (const auto& entrada : tabela)
    if (entrada.Valor == valor) codigo = entrada.Codigo;
  return codigo;
}

template <typename E>
AnsiString ValorEnumParaCodigo(E valor, std::span<const TVURuCodigoEnum<E>> tabela) {
  return AnsiString(ValorEnumParaCodigoView(valor, tabela));
}

template <typename E, std::size_t N>
AnsiString ValorEnumParaCodigo(E valor, const TVURuCodigoEnum<E> (&tabela)[N]) {
  return ValorEnumParaCodigo(valor, std::span<const TVURuCodigoEnum<E>>(tabela));
}

// The same two look-ups over parallel lists (entry i of the codes belongs to entry
// i of the values), for units that keep their tables that way. Only the common
// length is visited, so lists of different lengths never read past an end.
template <typename E>
constexpr E CodigoParaValorEnum(bool& ok, std::string_view codigo,
                                std::span<const std::string_view> codigos,
                                std::span<const E> valores) {
  const std::size_t n = codigos.size() < valores.size() ? codigos.size() : valores.size();
  const E* achado = nullptr;
  for (std::size_t i = 0; i < n; ++i)
    if (SameText(codigos[i], codigo)) achado = &valores[i];
  ok = achado != nullptr;
  if (achado) return *achado;
  return valores.empty() ? E{} : valores.front();
}

template <typename E>
AnsiString ValorEnumParaCodigo(E valor, std::span<const std::string_view> codigos,
                               std::span<const E> valores) {
  const std::size_t n = codigos.size() < valores.size() ? codigos.size() : valores.size();
  std::string_view codigo;
  for (std::size_t i = 0; i < n; ++i)
    if (valores[i] == valor) codigo = codigos[i];
  return AnsiString(codigo);
}

// The code at the position of the member's ordinal, for lists with exactly one
// entry per member in declaration order. An ordinal outside the list (a value
// cast from a corrupt setting) gives the empty text instead of reading past it.
template <typename E>
AnsiString ValorEnumParaCodigoPorIndice(E valor, std::span<const std::string_view> codigos) {
  const auto i = static_cast<std::size_t>(valor);
  return i < codigos.size() ? AnsiString(codigos[i]) : AnsiString();
}

// ---------------------------------------------------------------------------
// Enumerations without conversion routines
// ---------------------------------------------------------------------------

enum TDetFormato : std::uint8_t { tdetInteger, tdetMascara };

enum TVURuTipoCampo : std::uint8_t {
  tcStr, tcInt, tcDat, tcDatHor, tcEsp, tcDe2, tcDe3, tcDe4, tcDe6, tcDe8, tcDe10, tcHor,
  tcDatCFe, tcHorCFe, tcDatVcto, tcDatHorCFe, tcBoolStr, tcStrOrig, tcNumStr
};

enum TVURuFormatoGravacao : std::uint8_t { fgXML, fgTXT };

enum TVURuTagAssinatura : std::uint8_t {
  taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada
};

enum TVURuPercentualTributos : std::uint8_t { ptValorProdutos, ptValorNF, ptPersonalizado };

enum TPosRecibo : std::uint8_t { prCabecalho, prRodape, prEsquerda };

enum TPosReciboLayout : std::uint8_t { prlPadrao, prlBarra };

enum TVURuImprimeDescAcrescItem : std::uint8_t { idaiSempre, idaiNunca, idaiComValor };

enum TVURuindISSRet : std::uint8_t { iirSim, iirNao };

enum TImprimirUnidQtdeValor : std::uint8_t {
  iuComercial, iuTributavel, iuComercialETributavel
};

enum TForcarGeracaoTag : std::uint8_t {
  fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre
};

// ---------------------------------------------------------------------------
// Identification, party and item codes
// ---------------------------------------------------------------------------

enum TVURuTipoAmbiente : std::uint8_t { taProducao, taHomologacao };

enum TVURuTipoEmissao : std::uint8_t {
  teNormal, teContingencia, teSCAN, teDPEC, teFSDA, teSVCAN, teSVCRS, teSVCSP, teOffLine
};

enum TVURuTipoImpressao : std::uint8_t {
  tiSemGeracao, tiRetrato, tiPaisagem, tiSimplificado, tiNFCe, tiMsgEletronica
};

enum TVURuProcessoEmissao : std::uint8_t {
  peAplicativoContribuinte, peAvulsaFisco, peAvulsaContribuinte, peContribuinteAplicativoFisco
};

enum TVURuTipoNFe : std::uint8_t { tnEntrada, tnSaida };

enum TVURuDestinoOperacao : std::uint8_t { doInterna, doInterestadual, doExterior };

enum TVURuConsumidorFinal : std::uint8_t { cfNao, cfConsumidorFinal };

enum TVURuPresencaComprador : std::uint8_t {
  pcNao, pcPresencial, pcInternet, pcTeleatendimento, pcEntregaDomicilio,
  pcPresencialForaEstabelecimento, pcOutros
};

enum TVURuECFModRef : std::uint8_t { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };

enum TVURuindIEDest : std::uint8_t { inContribuinte, inIsento, inNaoContribuinte };

enum TVURuTipoViaTransp : std::uint8_t {
  tvMaritima, tvFluvial, tvLacustre, tvAerea, tvPostal, tvFerroviaria, tvRodoviaria,
  tvConduto, tvMeiosProprios, tvEntradaSaidaFicta, tvCourier, tvEmMaos, tvPorReboque
};

enum TVURuTipoIntermedio : std::uint8_t { tiContaPropria, tiContaOrdem, tiEncomenda };

enum TVURuIndicadorProcesso : std::uint8_t {
  ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros
};

enum TVURuCRT : std::uint8_t { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };

enum TVURuIndicadorTotal : std::uint8_t { itSomaTotalNFe, itNaoSomaTotalNFe };

// IBGE code of a state abbreviation (exact letter case), or -1.
int SiglaUFParaCodigoIBGE(std::string_view uf);
// Abbreviation of an IBGE state code, or the empty text.
AnsiString CodigoIBGEParaSiglaUF(int codigo);

AnsiString TipoAmbienteParaCodigo(TVURuTipoAmbiente valor);
TVURuTipoAmbiente CodigoParaTipoAmbiente(bool& ok, std::string_view codigo);
AnsiString TipoEmissaoParaCodigo(TVURuTipoEmissao valor);
TVURuTipoEmissao CodigoParaTipoEmissao(bool& ok, std::string_view codigo);
AnsiString TipoImpressaoParaCodigo(TVURuTipoImpressao valor);
TVURuTipoImpressao CodigoParaTipoImpressao(bool& ok, std::string_view codigo);
AnsiString ProcessoEmissaoParaCodigo(TVURuProcessoEmissao valor);
TVURuProcessoEmissao CodigoParaProcessoEmissao(bool& ok, std::string_view codigo);
AnsiString TipoNFeParaCodigo(TVURuTipoNFe valor);
TVURuTipoNFe CodigoParaTipoNFe(bool& ok, std::string_view codigo);
AnsiString DestinoOperacaoParaCodigo(TVURuDestinoOperacao valor);
TVURuDestinoOperacao CodigoParaDestinoOperacao(bool& ok, std::string_view codigo);
AnsiString ConsumidorFinalParaCodigo(TVURuConsumidorFinal valor);
TVURuConsumidorFinal CodigoParaConsumidorFinal(bool& ok, std::string_view codigo);
AnsiString PresencaCompradorParaCodigo(TVURuPresencaComprador valor);
TVURuPresencaComprador CodigoParaPresencaComprador(bool& ok, std::string_view codigo);
AnsiString ECFModRefParaCodigo(TVURuECFModRef valor);
TVURuECFModRef CodigoParaECFModRef(bool& ok, std::string_view codigo);
AnsiString IndIEDestParaCodigo(TVURuindIEDest valor);
TVURuindIEDest CodigoParaIndIEDest(bool& ok, std::string_view codigo);
AnsiString TipoViaTranspParaCodigo(TVURuTipoViaTransp valor);
TVURuTipoViaTransp CodigoParaTipoViaTransp(bool& ok, std::string_view codigo);
AnsiString TipoIntermedioParaCodigo(TVURuTipoIntermedio valor);
TVURuTipoIntermedio CodigoParaTipoIntermedio(bool& ok, std::string_view codigo);
AnsiString IndicadorProcessoParaCodigo(TVURuIndicadorProcesso valor);
TVURuIndicadorProcesso CodigoParaIndicadorProcesso(bool& ok, std::string_view codigo);
AnsiString IndicadorProcessoParaDescricao(TVURuIndicadorProcesso valor);
AnsiString CRTParaCodigo(TVURuCRT valor);
TVURuCRT CodigoParaCRT(bool& ok, std::string_view codigo);
AnsiString IndicadorTotalParaCodigo(TVURuIndicadorTotal valor);
TVURuIndicadorTotal CodigoParaIndicadorTotal(bool& ok, std::string_view codigo);

// ---------------------------------------------------------------------------
// ICMS codes
// ---------------------------------------------------------------------------

enum TVURuOrigemMercadoria : std::uint8_t {
  oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil,
  oeNacionalConteudoImportacaoSuperior40, oeNacionalProcessosBasicos,
  oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
  oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70
};

enum TVURuDeterminacaoBaseIcms : std::uint8_t {
  dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum
};

enum TVURuDeterminacaoBaseIcmsST : std::uint8_t {
  dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra,
  dbisMargemValorAgregado, dbisPauta, dbisValordaOperacao
};

enum TVURuMotivoDesoneracaoICMS : std::uint8_t {
  mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora,
  mdiDiplomaticoConsular, mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos,
  mdiOutros, mdiDeficienteCondutor, mdiDeficienteNaoCondutor, mdiOrgaoFomento,
  mdiOlimpiadaRio2016, mdiSolicitadoFisco
};

enum TVURuCSTIcms : std::uint8_t {
  cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80, cst81,
  cst90, cstPart10, cstPart90, cstRep41, cstVazio, cstICMSOutraUF, cstICMSSN, cstRep60
};

enum TVURuCSOSNIcms : std::uint8_t {
  csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300,
  csosn400, csosn500, csosn900
};

AnsiString OrigemMercadoriaParaCodigo(TVURuOrigemMercadoria valor);
TVURuOrigemMercadoria CodigoParaOrigemMercadoria(bool& ok, std::string_view codigo);
AnsiString DeterminacaoBaseIcmsParaCodigo(TVURuDeterminacaoBaseIcms valor);
TVURuDeterminacaoBaseIcms CodigoParaDeterminacaoBaseIcms(bool& ok, std::string_view codigo);
AnsiString DeterminacaoBaseIcmsSTParaCodigo(TVURuDeterminacaoBaseIcmsST valor);
TVURuDeterminacaoBaseIcmsST CodigoParaDeterminacaoBaseIcmsST(bool& ok, std::string_view codigo);
AnsiString MotivoDesoneracaoICMSParaCodigo(TVURuMotivoDesoneracaoICMS valor);
TVURuMotivoDesoneracaoICMS CodigoParaMotivoDesoneracaoICMS(bool& ok, std::string_view codigo);
AnsiString CSTIcmsParaCodigo(TVURuCSTIcms valor);
TVURuCSTIcms CodigoParaCSTIcms(bool& ok, std::string_view codigo);
// Suffix of the field id of the ICMS group a CST selects (the writer puts "N" before it).
AnsiString CSTIcmsParaIdGrupo(TVURuCSTIcms valor);
AnsiString CSOSNIcmsParaCodigo(TVURuCSOSNIcms valor);
TVURuCSOSNIcms CodigoParaCSOSNIcms(bool& ok, std::string_view codigo);
// Suffix appended to "ICMSSN" to name the item's group (as "ICMSSN102").
AnsiString CSOSNIcmsParaGrupo(TVURuCSOSNIcms valor);
// Suffix of that group's field id (the writer puts "N" before it).
AnsiString CSOSNIcmsParaIdGrupo(TVURuCSOSNIcms valor);

// ---------------------------------------------------------------------------
// IPI, PIS, COFINS, ISSQN and CF-e regime codes
// ---------------------------------------------------------------------------

enum TVURuCstIpi : std::uint8_t {
  ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54,
  ipi55
};

enum TVURuCstPis : std::uint8_t {
  pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09,
  pis49, pis50, pis51, pis52, pis53, pis54, pis55, pis56,
  pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67,
  pis70, pis71, pis72, pis73, pis74, pis75, pis98, pis99
};

enum TVURuCstCofins : std::uint8_t {
  cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09,
  cof49, cof50, cof51, cof52, cof53, cof54, cof55, cof56,
  cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67,
  cof70, cof71, cof72, cof73, cof74, cof75, cof98, cof99
};

enum TIndSomaPISST : std::uint8_t { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };

enum TIndSomaCOFINSST : std::uint8_t { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };

enum TVURuISSQNcSitTrib : std::uint8_t {
  ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA,
  ISSQNcSitTribISENTA
};

enum TVURuindISS : std::uint8_t {
  iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade,
  iiExigSuspDecisaoJudicial, iiExigSuspProcessoAdm
};

enum TVURuindIncentivo : std::uint8_t { iiSim, iiNao };

enum TVURuindRatISSQN : std::uint8_t { irSim, irNao };

enum TVURuindRegra : std::uint8_t { irArredondamento, irTruncamento };

enum TVURuRegTrib : std::uint8_t { RTSimplesNacional, RTRegimeNormal };

enum TVURuRegTribISSQN : std::uint8_t {
  RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa,
  RTISSMEI, RTISSMEEPP, RTISSNenhum
};

AnsiString CstIpiParaCodigo(TVURuCstIpi valor);
TVURuCstIpi CodigoParaCstIpi(bool& ok, std::string_view codigo);
AnsiString CstPisParaCodigo(TVURuCstPis valor);
TVURuCstPis CodigoParaCstPis(bool& ok, std::string_view codigo);
AnsiString CstCofinsParaCodigo(TVURuCstCofins valor);
TVURuCstCofins CodigoParaCstCofins(bool& ok, std::string_view codigo);
AnsiString IndSomaPISSTParaCodigo(TIndSomaPISST valor);
TIndSomaPISST CodigoParaIndSomaPISST(bool& ok, std::string_view codigo);
AnsiString IndSomaCOFINSSTParaCodigo(TIndSomaCOFINSST valor);
TIndSomaCOFINSST CodigoParaIndSomaCOFINSST(bool& ok, std::string_view codigo);
AnsiString ISSQNcSitTribParaCodigo(TVURuISSQNcSitTrib valor);
TVURuISSQNcSitTrib CodigoParaISSQNcSitTrib(bool& ok, std::string_view codigo);
AnsiString IndISSParaCodigo(TVURuindISS valor);
TVURuindISS CodigoParaIndISS(bool& ok, std::string_view codigo);
AnsiString IndIncentivoParaCodigo(TVURuindIncentivo valor);
TVURuindIncentivo CodigoParaIndIncentivo(bool& ok, std::string_view codigo);
AnsiString IndRatISSQNParaCodigo(TVURuindRatISSQN valor);
TVURuindRatISSQN CodigoParaIndRatISSQN(bool& ok, std::string_view codigo);
AnsiString IndRegraParaCodigo(TVURuindRegra valor);
TVURuindRegra CodigoParaIndRegra(bool& ok, std::string_view codigo);
AnsiString RegTribParaCodigo(TVURuRegTrib valor);
TVURuRegTrib CodigoParaRegTrib(bool& ok, std::string_view codigo);
AnsiString RegTribISSQNParaCodigo(TVURuRegTribISSQN valor);
TVURuRegTribISSQN CodigoParaRegTribISSQN(bool& ok, std::string_view codigo);

// ---------------------------------------------------------------------------
// Payment and card codes
// ---------------------------------------------------------------------------

enum TVURuIndicadorPagamento : std::uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };

enum TtpIntegra : std::uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };

enum TVURuFormaPagamento : std::uint8_t {
  fpDinheiro, fpCheque, fpCartaoCredito, fpCartaoDebito, fpCreditoLoja, fpValeAlimentacao,
  fpValeRefeicao, fpValePresente, fpValeCombustivel, fpDuplicataMercantil, fpBoletoBancario,
  fpDepositoBancario, fpPagamentoInstantaneo, fpTransfBancario, fpProgramaFidelidade,
  fpSemPagamento, fpRegimeEspecial, fpOutro
};

enum TVURuBandeiraCartao : std::uint8_t {
  bcVisa, bcMasterCard, bcAmericanExpress, bcSorocred, bcDinersClub, bcElo, bcHipercard,
  bcAura, bcCabal, bcAlelo, bcBanesCard, bcCalCard, bcCredz, bcDiscover, bcGoodCard,
  bcGreenCard, bcHiper, bcJcB, bcMais, bcMaxVan, bcPolicard, bcRedeCompras, bcSodexo,
  bcValeCard, bcVerocheque, bcVR, bcTicket, bcOutros
};

enum TVURuCodigoMP : std::uint8_t {
  mpDinheiro, mpCheque, mpCartaodeCredito, mpCartaodeDebito, mpCreditoLoja,
  mpValeAlimentacao, mpValeRefeicao, mpValePresente, mpValeCombustivel, mpOutros
};

AnsiString IndicadorPagamentoParaCodigo(TVURuIndicadorPagamento valor);
TVURuIndicadorPagamento CodigoParaIndicadorPagamento(bool& ok, std::string_view codigo);
AnsiString TpIntegraParaCodigo(TtpIntegra valor);
TtpIntegra CodigoParaTpIntegra(bool& ok, std::string_view codigo);
AnsiString FormaPagamentoParaCodigo(TVURuFormaPagamento valor);
TVURuFormaPagamento CodigoParaFormaPagamento(bool& ok, std::string_view codigo);
// `descricao` is the payment's own xPag: printed, unchanged, for fpOutro only.
AnsiString FormaPagamentoParaDescricao(TVURuFormaPagamento valor, std::string_view descricao);
AnsiString BandeiraCartaoParaCodigo(TVURuBandeiraCartao valor);
TVURuBandeiraCartao CodigoParaBandeiraCartao(bool& ok, std::string_view codigo);
AnsiString BandeiraCartaoParaDescricao(TVURuBandeiraCartao valor);
AnsiString CodigoMPParaCodigo(TVURuCodigoMP valor);
TVURuCodigoMP CodigoParaCodigoMP(bool& ok, std::string_view codigo);
AnsiString CodigoMPParaDescricao(TVURuCodigoMP valor);

// ---------------------------------------------------------------------------
// Event codes, event-code readers and distribution values
// ---------------------------------------------------------------------------

enum TVURuTpEvento : std::uint8_t {
  teNaoMapeado, teCCe, teCancelamento, teManifDestConfirmacao, teManifDestCiencia,
  teManifDestDesconhecimento, teManifDestOperNaoRealizada, teEncerramento, teEPEC,
  teInclusaoCondutor, teMultiModal, teRegistroPassagem, teRegistroPassagemBRId, teEPECNFe,
  teRegistroCTe, teRegistroPassagemNFeCancelado, teRegistroPassagemNFeRFID, teCTeCancelado,
  teMDFeCancelado, teVistoriaSuframa, tePedProrrog1, tePedProrrog2, teCanPedProrrog1,
  teCanPedProrrog2, teEventoFiscoPP1, teEventoFiscoPP2, teEventoFiscoCPP1, teEventoFiscoCPP2,
  teRegistroPassagemNFe, teConfInternalizacao, teCTeAutorizado, teMDFeAutorizado,
  tePrestDesacordo, teGTV, teMDFeAutorizado2, teNaoEmbarque, teMDFeCancelado2,
  teMDFeAutorizadoComCTe, teRegPasNfeProMDFe, teRegPasNfeProMDFeCte, teRegPasAutMDFeComCte,
  teCancelamentoMDFeAutComCTe, teAverbacaoExportacao, teAutCteComplementar,
  teCancCteComplementar, teCTeSubstituicao, teCTeAnulacao, teLiberacaoEPEC,
  teLiberacaoPrazoCanc, teAutorizadoRedespacho, teautorizadoRedespIntermed,
  teAutorizadoSubcontratacao, teautorizadoServMultimodal, teCancSubst, teAlteracaoPoltrona,
  teComprEntrega, teCancComprEntrega, teInclusaoDFe, teAutorizadoSubstituicao,
  teAutorizadoAjuste, teLiberacaoPrazoCancelado, tePagamentoOperacao, teExcessoBagagem,
  teEncerramentoFisco, teComprEntregaNFe, teCancComprEntregaNFe, teAtorInteressadoNFe,
  teComprEntregaCTe, teCancComprEntregaCTe
};

enum TVURuTipoAutor : std::uint8_t {
  taEmpresaEmitente, taEmpresaDestinataria, taEmpresa, taFisco, taRFB, taOutros
};

enum TVURuIndOperacao : std::uint8_t { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };

enum TSituacaoDFe : std::uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };

enum TpcteModal : std::uint8_t {
  mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal
};

enum TSchemaDFe : std::uint8_t {
  schresNFe, schresEvento, schprocNFe, schprocEventoNFe, schresCTe, schprocCTe, schprocCTeOS,
  schprocEventoCTe, schresMDFe, schprocMDFe, schprocEventoMDFe, schresBPe, schprocBPe,
  schprocEventoBPe
};

// Only the direction member -> code belongs to this unit: one event code means
// different event types in different document kinds, so each kind registers its
// own reader.
AnsiString TpEventoParaCodigo(TVURuTpEvento valor);
// Name of the event's archive folder, empty for the seven members without one.
AnsiString TpEventoParaNome(TVURuTpEvento valor);

// The event-code reader of one document kind.
using TStrToTpEvento = TVURuTpEvento (*)(bool& ok, std::string_view s);

struct TStrToTpEventoDFe {
  TStrToTpEvento StrToTpEventoMethod = nullptr;
  AnsiString NomeDFe;  // upper case (letters a to z)
};

// Registers the reader of a document kind. The name is compared without letter
// case; the reader registered first for a name stays. Called during the
// single-threaded start-up; afterwards the list is only read, from any thread.
void RegistrarConversorTpEvento(TStrToTpEvento conversor, std::string_view nomeDFe);
// Reads an event code with the reader of the named kind; teNaoMapeado with `ok`
// false when no reader is registered for it.
TVURuTpEvento CodigoParaTpEventoDoDFe(bool& ok, std::string_view codigo,
                                      std::string_view nomeDFe);

AnsiString TipoAutorParaCodigo(TVURuTipoAutor valor);
TVURuTipoAutor CodigoParaTipoAutor(bool& ok, std::string_view codigo);
AnsiString IndOperacaoParaCodigo(TVURuIndOperacao valor);
TVURuIndOperacao CodigoParaIndOperacao(bool& ok, std::string_view codigo);
TSituacaoDFe CodigoParaSituacaoDFe(bool& ok, std::string_view codigo);
TpcteModal CodigoParaModal(bool& ok, std::string_view codigo);

// The schema of a document of a distribution reply from its `schema` attribute
// (as "resNFe_v1.01.xsd"); raises Exception for a schema that names no member.
TSchemaDFe TextoParaSchemaDFe(std::string_view schema);
