// Event codes and archive names, the event-code reader registry and the
// distribution values.

#include "conversao_casos.h"

TEST(ConversaoEventos, EveryEventTypeItsCodeAndName) {
  struct Linha {
    TVURuTpEvento membro;
    const char* codigo;
    const char* nome;
  };
  // Declaration order; several codes stand for more than one type.
  const Linha linhas[] = {
      {teNaoMapeado, "-99999", "NaoMapeado"},
      {teCCe, "110110", "CCe"},
      {teCancelamento, "110111", "Cancelamento"},
      {teManifDestConfirmacao, "210200", "ManifDestConfirmacao"},
      {teManifDestCiencia, "210210", "ManifDestCiencia"},
      {teManifDestDesconhecimento, "210220", "ManifDestDesconhecimento"},
      {teManifDestOperNaoRealizada, "210240", "ManifDestOperNaoRealizada"},
      {teEncerramento, "110112", "Encerramento"},
      {teEPEC, "110113", "EPEC"},
      {teInclusaoCondutor, "110114", "InclusaoCondutor"},
      {teMultiModal, "110160", "MultiModal"},
      {teRegistroPassagem, "310620", "RegistroPassagem"},
      {teRegistroPassagemBRId, "510620", "RegistroPassagemBRId"},
      {teEPECNFe, "110140", "EPECNFe"},
      {teRegistroCTe, "610600", "RegistroCTe"},
      {teRegistroPassagemNFeCancelado, "610501", "RegistroPassagemNFeCancelado"},
      {teRegistroPassagemNFeRFID, "610550", "RegistroPassagemNFeRFID"},
      {teCTeCancelado, "610601", "CTeCancelado"},
      {teMDFeCancelado, "610611", "MDFeCancelado"},
      {teVistoriaSuframa, "990900", "VistoriaSuframa"},
      {tePedProrrog1, "111500", "PedProrrog1"},
      {tePedProrrog2, "111501", "PedProrrog2"},
      {teCanPedProrrog1, "111502", "CanPedProrrog1"},
      {teCanPedProrrog2, "111503", "CanPedProrrog2"},
      {teEventoFiscoPP1, "411500", "EventoFiscoPP1"},
      {teEventoFiscoPP2, "411501", "EventoFiscoPP2"},
      {teEventoFiscoCPP1, "411502", "EventoFiscoCPP1"},
      {teEventoFiscoCPP2, "411503", "EventoFiscoCPP2"},
      {teRegistroPassagemNFe, "610500", "RegistroPassagemNFe"},
      {teConfInternalizacao, "990910", "ConfInternalizacao"},
      {teCTeAutorizado, "000000", "CTeAutorizado"},
      {teMDFeAutorizado, "610610", "MDFeAutorizado"},
      {tePrestDesacordo, "610110", "PrestDesacordo"},
      {teGTV, "110170", "GTV"},
      {teMDFeAutorizado2, "310610", "MDFeAutorizado2"},
      {teNaoEmbarque, "110115", "NaoEmbarque"},
      {teMDFeCancelado2, "310611", "MDFeCancelado2"},
      {teMDFeAutorizadoComCTe, "610614", "MDFeAutorizadoComCTe"},
      {teRegPasNfeProMDFe, "610510", "RegPasNfeProMDFe"},
      {teRegPasNfeProMDFeCte, "610514", "RegPasNfeProMDFeCte"},
      {teRegPasAutMDFeComCte, "610554", "RegPasAutMDFeComCte"},
      {teCancelamentoMDFeAutComCTe, "610615", "CancelamentoMDFeAutComCTe"},
      {teAverbacaoExportacao, "790700", "AverbacaoExportacao"},
      {teAutCteComplementar, "240130", "AutCteComplementar"},
      {teCancCteComplementar, "240131", "CancCteComplementar"},
      {teCTeSubstituicao, "240140", "CTeSubstituicao"},
      {teCTeAnulacao, "240150", "CTeAnulacao"},
      {teLiberacaoEPEC, "240160", "LiberacaoEPEC"},
      {teLiberacaoPrazoCanc, "240170", "LiberacaoPrazoCanc"},
      {teAutorizadoRedespacho, "440130", "AutorizadoRedespacho"},
      {teautorizadoRedespIntermed, "440140", "AutorizadoRedespIntermed"},
      {teAutorizadoSubcontratacao, "440150", "AutorizadoSubcontratacao"},
      {teautorizadoServMultimodal, "440160", "AutorizadoServMultimodal"},
      {teCancSubst, "110112", "CancelamentoPorSubstituicao"},
      {teAlteracaoPoltrona, "110116", "AlteracaoPoltrona"},
      {teComprEntrega, "110180", ""},
      {teCancComprEntrega, "110181", ""},
      {teInclusaoDFe, "110115", ""},
      {teAutorizadoSubstituicao, "240140", ""},
      {teAutorizadoAjuste, "240150", ""},
      {teLiberacaoPrazoCancelado, "240170", ""},
      {tePagamentoOperacao, "110116", ""},
      {teExcessoBagagem, "110117", "ExcessoBagagem"},
      {teEncerramentoFisco, "310112", "EncerramentoFisco"},
      {teComprEntregaNFe, "110130", "teComprEntregaNFe"},
      {teCancComprEntregaNFe, "110131", "CancComprEntregaNFe"},
      {teAtorInteressadoNFe, "110150", "AtorInteressadoNFe"},
      {teComprEntregaCTe, "610130", "teComprEntregaCTe"},
      {teCancComprEntregaCTe, "610131", "CancComprEntregaCTe"},
  };
  ASSERT_EQ(std::size(linhas), 69u);
  for (std::size_t i = 0; i < std::size(linhas); ++i) {
    const auto& l = linhas[i];
    EXPECT_EQ(static_cast<std::size_t>(l.membro), i) << l.codigo;
    EXPECT_EQ(TpEventoParaCodigo(l.membro), l.codigo) << i;
    EXPECT_EQ(TpEventoParaNome(l.membro), l.nome) << i;
  }
  // A value past the last member (a corrupt stored ordinal) has no code.
  EXPECT_EQ(TpEventoParaCodigo(static_cast<TVURuTpEvento>(69)), "");
}

namespace {
TVURuTpEvento LeitorSempreCCe(bool& ok, std::string_view) {
  ok = true;
  return teCCe;
}
TVURuTpEvento LeitorSempreGTV(bool& ok, std::string_view) {
  ok = true;
  return teGTV;
}
TVURuTpEvento LeitorRecusa(bool& ok, std::string_view) {
  ok = false;
  return teEPEC;
}
}  // namespace

TEST(ConversaoEventos, RegistryKeepsTheFirstReaderOfAKindWhateverTheCase) {
  bool ok = true;
  // A kind nobody registered.
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, "110110", "Registro1"), teNaoMapeado);
  EXPECT_FALSE(ok);

  RegistrarConversorTpEvento(LeitorSempreCCe, "Registro1");
  RegistrarConversorTpEvento(LeitorSempreGTV, "REGISTRO1");
  RegistrarConversorTpEvento(LeitorSempreGTV, "registro1");
  ok = false;
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, "x", "rEgIsTrO1"), teCCe);
  EXPECT_TRUE(ok);

  // The reader's own answer, ok included, is what the caller gets.
  RegistrarConversorTpEvento(LeitorRecusa, "Registro2");
  ok = true;
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, "110110", "Registro2"), teEPEC);
  EXPECT_FALSE(ok);

  // The name is matched whole: no trimming.
  ok = true;
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, "110110", "Registro1 "), teNaoMapeado);
  EXPECT_FALSE(ok);
}

TEST(ConversaoEventos, AnEmptyReaderDoesNotTakeTheKind) {
  RegistrarConversorTpEvento(nullptr, "Registro3");
  RegistrarConversorTpEvento(LeitorSempreGTV, "Registro3");
  bool ok = false;
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, "110170", "Registro3"), teGTV);
  EXPECT_TRUE(ok);
}

TEST(ConversaoEventos, DistributionPairs) {
  const CasoPar casos[] = {
      Par("TipoAutor", {"1", "2", "3", "5", "6", "9"}, taOutros, taEmpresaEmitente,
          TipoAutorParaCodigo, CodigoParaTipoAutor),
      Par("IndOperacao", {"1", "2", "3"}, ioRevogaCSC, ioConsultaCSC, IndOperacaoParaCodigo,
          CodigoParaIndOperacao),
  };
  for (const auto& c : casos) ConfereCasoPar(c);

  // Reader-only values.
  const std::pair<const char*, TSituacaoDFe> situacoes[] = {
      {"1", snAutorizado}, {"2", snDenegado}, {"3", snCancelado}, {"4", snEncerrado}};
  for (const auto& [codigo, valor] : situacoes) {
    bool ok = false;
    EXPECT_EQ(CodigoParaSituacaoDFe(ok, codigo), valor) << codigo;
    EXPECT_TRUE(ok);
  }
  const std::pair<const char*, TpcteModal> modais[] = {
      {"01", mdRodoviario},  {"02", mdAereo},      {"03", mdAquaviario},
      {"04", mdFerroviario}, {"05", mdDutoviario}, {"06", mdMultimodal}};
  for (const auto& [codigo, valor] : modais) {
    bool ok = false;
    EXPECT_EQ(CodigoParaModal(ok, codigo), valor) << codigo;
    EXPECT_TRUE(ok);
  }
  EXPECT_EQ(mdMultimodal, 5);
  EXPECT_EQ(snEncerrado, 3);
  bool ok = true;
  EXPECT_EQ(CodigoParaSituacaoDFe(ok, "5"), snAutorizado);
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_EQ(CodigoParaModal(ok, "1"), mdRodoviario);
  EXPECT_FALSE(ok);
}

TEST(ConversaoEventos, SchemaOfADistributedDocument) {
  const std::pair<const char*, TSchemaDFe> casos[] = {
      {"resNFe_v1.01.xsd", schresNFe},
      {"resEvento_v1.01.xsd", schresEvento},
      {"procNFe_v4.00.xsd", schprocNFe},
      {"procEventoNFe_v1.00.xsd", schprocEventoNFe},
      {"resCTe_v1.00.xsd", schresCTe},
      {"procCTe_v3.00.xsd", schprocCTe},
      {"procCTeOS_v3.00.xsd", schprocCTeOS},
      {"procEventoCTe_v3.00.xsd", schprocEventoCTe},
      {"resMDFe_v1.00.xsd", schresMDFe},
      {"procMDFe_v3.00.xsd", schprocMDFe},
      {"procEventoMDFe_v3.00.xsd", schprocEventoMDFe},
      {"resBPe_v1.00.xsd", schresBPe},
      {"procBPe_v1.00.xsd", schprocBPe},
      {"procEventoBPe_v1.00.xsd", schprocEventoBPe},
      {"procEventoNFe", schprocEventoNFe},  // no underscore: the whole text
      {"schresNFe", schresNFe},             // already prefixed
      {"RESNFE_v1.01.xsd", schresNFe},      // member names match without case
      {"schPROCNFE_x", schprocNFe},
  };
  for (const auto& [texto, valor] : casos) EXPECT_EQ(TextoParaSchemaDFe(texto), valor) << texto;

  // The message names the prefixed text; "SCH" is not the prefix, so it is added again.
  const std::pair<const char*, const char*> erros[] = {
      {"SCHresNFe_v1.01.xsd", "\"schSCHresNFe\" não é um valor TSchemaDFe válido."},
      {"resNFex_v1.xsd", "\"schresNFex\" não é um valor TSchemaDFe válido."},
      {"_resNFe", "\"sch\" não é um valor TSchemaDFe válido."},
      {"", "\"sch\" não é um valor TSchemaDFe válido."},
      {" resNFe", "\"sch resNFe\" não é um valor TSchemaDFe válido."},
  };
  for (const auto& [texto, mensagem] : erros) {
    try {
      TextoParaSchemaDFe(texto);
      ADD_FAILURE() << "no error for '" << texto << "'";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), mensagem);
    }
  }
}
