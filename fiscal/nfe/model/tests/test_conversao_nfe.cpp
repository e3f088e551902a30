// The NF-e's own code pairs both ways, the service, schema and version
// functions, the DANFE texts and the NF-e's event-code reader.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "VURuConversaoNFe.h"

namespace {

// One pair: the code written for each ordinal, in declaration order, and the
// reader that must give each ordinal back from its code.
struct ParNFe {
  const char* nome;
  std::vector<std::string> codigos;
  std::function<std::string(int)> escreve;
  std::function<int(bool&, std::string_view)> le;
};

template <typename E>
ParNFe Par(const char* nome, std::vector<std::string> codigos, AnsiString (*escreve)(E),
           E (*le)(bool&, std::string_view)) {
  return {nome, std::move(codigos), [escreve](int i) { return escreve(static_cast<E>(i)); },
          [le](bool& ok, std::string_view s) { return static_cast<int>(le(ok, s)); }};
}

}  // namespace

TEST(ConversaoNFe, EveryPairBothWays) {
  const ParNFe pares[] = {
      Par("FinalidadeNFe", {"1", "2", "3", "4"}, FinalidadeNFeParaCodigo, CodigoParaFinalidadeNFe),
      Par("ModeloDF", {"55", "65"}, ModeloDFParaCodigo, CodigoParaModeloDF),
      Par("TipoOperacao", {"1", "2", "3", "0"}, TipoOperacaoParaCodigo, CodigoParaTipoOperacao),
      Par("CondicaoVeiculo", {"1", "2", "3"}, CondicaoVeiculoParaCodigo,
          CodigoParaCondicaoVeiculo),
      Par("TipoArma", {"0", "1"}, TipoArmaParaCodigo, CodigoParaTipoArma),
      Par("IndEscala", {"S", "N", ""}, IndEscalaParaCodigo, CodigoParaIndEscala),
      Par("ModalidadeFrete", {"0", "1", "2", "3", "4", "9"}, ModalidadeFreteParaCodigo,
          CodigoParaModalidadeFrete),
      Par("Autorizacao", {"0", "1"}, AutorizacaoParaCodigo, CodigoParaAutorizacao),
      Par("IndIntermed", {"", "0", "1"}, IndIntermedParaCodigo, CodigoParaIndIntermed),
  };
  for (const auto& p : pares) {
    const int n = static_cast<int>(p.codigos.size());
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(p.escreve(i), p.codigos[i]) << p.nome << " " << i;
      bool ok = false;
      EXPECT_EQ(p.le(ok, p.codigos[i]), i) << p.nome << " \"" << p.codigos[i] << "\"";
      EXPECT_TRUE(ok) << p.nome << " \"" << p.codigos[i] << "\"";
    }
    // Past the last member (a corrupt stored ordinal) nothing is written.
    EXPECT_EQ(p.escreve(n), "") << p.nome;
    // An unknown code reads as the table's first member, with ok false.
    bool ok = true;
    EXPECT_EQ(p.le(ok, "7x"), 0) << p.nome;
    EXPECT_FALSE(ok) << p.nome;
  }

  // The one-way pairs.
  const std::pair<TVURuVersaoDF, const char*> versoes[] = {
      {ve200, "2.00"}, {ve300, "3.00"}, {ve310, "3.10"}, {ve400, "4.00"}};
  for (const auto& [v, codigo] : versoes) EXPECT_EQ(VersaoDFParaCodigo(v), codigo);
  EXPECT_EQ(VersaoQrCodeParaCodigo(veqr000), "0");
  EXPECT_EQ(VersaoQrCodeParaCodigo(veqr100), "1");
  EXPECT_EQ(VersaoQrCodeParaCodigo(veqr200), "2");
}

TEST(ConversaoNFe, ReadingRulesOfThePairs) {
  bool ok = false;
  // Letter case is ignored; blanks are not trimmed.
  EXPECT_EQ(CodigoParaIndEscala(ok, "s"), ieRelevante);
  EXPECT_TRUE(ok);
  EXPECT_EQ(CodigoParaIndEscala(ok, ""), ieNenhum);
  EXPECT_TRUE(ok);
  EXPECT_EQ(CodigoParaIndEscala(ok, "X"), ieRelevante);
  EXPECT_FALSE(ok);
  EXPECT_EQ(CodigoParaModalidadeFrete(ok, " 9"), mfContaEmitente);
  EXPECT_FALSE(ok);
  EXPECT_EQ(CodigoParaIndIntermed(ok, ""), iiSemOperacao);
  EXPECT_TRUE(ok);
  EXPECT_EQ(CodigoParaFinalidadeNFe(ok, "5"), fnNormal);
  EXPECT_FALSE(ok);
  // The first member of the table, not ordinal 0: toOutros is "0" but last.
  EXPECT_EQ(CodigoParaTipoOperacao(ok, "5"), toVendaConcessionaria);
  EXPECT_FALSE(ok);
}

TEST(ConversaoNFe, ServicesAndSchemas) {
  const std::pair<TLayOut, const char*> servicos[] = {
      {LayNfeRecepcao, "NfeRecepcao"},
      {LayNfeRetRecepcao, "NfeRetRecepcao"},
      {LayNfeCancelamento, "NfeCancelamento"},
      {LayNfeInutilizacao, "NfeInutilizacao"},
      {LayNfeConsulta, "NfeConsultaProtocolo"},
      {LayNfeStatusServico, "NfeStatusServico"},
      {LayNfeCadastro, "NfeConsultaCadastro"},
      {LayNFeCCe, "RecepcaoEvento"},
      {LayNFeEvento, "RecepcaoEvento"},
      {LayNFeEventoAN, "RecepcaoEvento"},
      {LayNFeConsNFeDest, "NfeConsultaDest"},
      {LayNFeDownloadNFe, "NfeDownloadNF"},
      {LayNfeAutorizacao, "NfeAutorizacao"},
      {LayNfeRetAutorizacao, "NfeRetAutorizacao"},
      {LayAdministrarCSCNFCe, "AdministrarCSCNFCe"},
      {LayDistDFeInt, "NFeDistribuicaoDFe"},
      {LayNFCeEPEC, "EventoEPEC"},
  };
  for (const auto& [layout, servico] : servicos) {
    EXPECT_EQ(LayOutParaServico(layout), servico) << servico;
    bool ok = false;
    const TLayOut lido = ServicoParaLayOut(ok, servico);
    EXPECT_TRUE(ok) << servico;
    // The three event layouts share a name: the last one is read.
    EXPECT_EQ(lido, std::string(servico) == "RecepcaoEvento" ? LayNFeEventoAN : layout);
  }
  bool ok = false;
  EXPECT_EQ(ServicoParaLayOut(ok, "nferecepcao"), LayNfeRecepcao);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ServicoParaLayOut(ok, "NfeQualquer"), LayNfeRecepcao);
  EXPECT_FALSE(ok);

  const std::pair<TLayOut, TSchemaNFe> schemas[] = {
      {LayNfeRecepcao, schNfe},           {LayNfeRetRecepcao, schconsReciNFe},
      {LayNfeCancelamento, schcancNFe},   {LayNfeInutilizacao, schInutNFe},
      {LayNfeConsulta, schconsSitNFe},    {LayNfeStatusServico, schconsStatServ},
      {LayNfeCadastro, schconsCad},       {LayNFeCCe, schenvEvento},
      {LayNFeEvento, schenvEvento},       {LayNFeEventoAN, schenvEvento},
      {LayNFeConsNFeDest, schconsNFeDest}, {LayNFeDownloadNFe, schdownloadNFe},
      {LayNfeAutorizacao, schNfe},        {LayNfeRetAutorizacao, schretEnviNFe},
      {LayAdministrarCSCNFCe, schadmCscNFCe}, {LayDistDFeInt, schdistDFeInt},
      {LayNFCeEPEC, scheventoEPEC}};
  for (const auto& [layout, schema] : schemas) EXPECT_EQ(LayOutParaSchema(layout), schema) << int(layout);

  EXPECT_EQ(SchemaNFeParaNome(schconsStatServ), "consStatServ");
  EXPECT_EQ(SchemaNFeParaNome(schNfe), "Nfe");
  EXPECT_EQ(SchemaNFeParaNome(schErro), "Erro");
  EXPECT_EQ(SchemaNFeParaNome(schAtorInteressadoNFe), "AtorInteressadoNFe");
  EXPECT_EQ(SchemaNFeParaNome(schManifDestOperNaoRealizada), "ManifDestOperNaoRealizada");

  const std::pair<TSchemaNFe, const char*> eventos[] = {
      {schEnvCCe, "e110110"},
      {schcancNFe, "e110111"},
      {schCancSubst, "e110112"},
      {schEnvEPEC, "e110140"},
      {schPedProrrog1, "e111500"},
      {schPedProrrog2, "e111501"},
      {schCanPedProrrog1, "e111502"},
      {schCanPedProrrog2, "e111503"},
      {schManifDestConfirmacao, "e210200"},
      {schManifDestCiencia, "e210210"},
      {schManifDestDesconhecimento, "e210220"},
      {schManifDestOperNaoRealizada, "e210240"},
      {schCompEntrega, "e110130"},
      {schCancCompEntrega, "e110131"},
      {schAtorInteressadoNFe, "e110150"}};
  for (const auto& [schema, codigo] : eventos) EXPECT_EQ(SchemaNFeParaCodigoEvento(schema), codigo);
  EXPECT_EQ(SchemaNFeParaCodigoEvento(schNfe), "");
  EXPECT_EQ(SchemaNFeParaCodigoEvento(schenvEvento), "");

  EXPECT_EQ(ModeloDFParaPrefixo(moNFe), "NFe");
  EXPECT_EQ(ModeloDFParaPrefixo(moNFCe), "NFCe");
}

TEST(ConversaoNFe, VersionsAsNumbers) {
  EXPECT_EQ(VersaoDFParaNumero(ve200), 2);
  EXPECT_EQ(VersaoDFParaNumero(ve300), 3);
  EXPECT_EQ(VersaoDFParaNumero(ve310), 3.1);
  EXPECT_EQ(VersaoDFParaNumero(ve400), 4);
  const std::pair<double, TVURuVersaoDF> numeros[] = {
      {1, ve200},   {2.99, ve200}, {3, ve300},   {3.09, ve300}, {3.1, ve310},
      {3.99, ve310}, {4, ve400},   {4.5, ve400}, {-1, ve200}};
  for (const auto& [numero, versao] : numeros) {
    bool ok = false;
    EXPECT_EQ(NumeroParaVersaoDF(ok, numero), versao) << numero;
    EXPECT_TRUE(ok) << numero;
  }
  EXPECT_EQ(VersaoQrCodeParaNumero(veqr000), 0);
  EXPECT_EQ(VersaoQrCodeParaNumero(veqr100), 1);
  EXPECT_EQ(VersaoQrCodeParaNumero(veqr200), 2);
}

TEST(ConversaoNFe, DanfeTexts) {
  const std::pair<TVURuModalidadeFrete, std::pair<const char*, const char*>> fretes[] = {
      {mfContaEmitente, {"0 - EMITENTE", "0 - REMETENTE"}},
      {mfContaDestinatario, {"1 - DEST/REM", "1 - DESTINATARIO"}},
      {mfContaTerceiros, {"2 - TERCEIROS", "2 - TERCEIROS"}},
      {mfProprioRemetente, {"3 - PROP/REMT", "3 - PROP/REMT"}},
      {mfProprioDestinatario, {"4 - PROP/DEST", "4 - PROP/DEST"}},
      {mfSemFrete, {"9 - SEM FRETE", "9 - SEM FRETE"}}};
  for (const auto& [frete, textos] : fretes) {
    for (TVURuVersaoDF v : {ve200, ve300, ve310})
      EXPECT_EQ(ModalidadeFreteParaDescricao(frete, v), textos.first) << int(frete);
    EXPECT_EQ(ModalidadeFreteParaDescricao(frete, ve400), textos.second) << int(frete);
  }

  EXPECT_EQ(CondicaoVeiculoParaDescricao(cvAcabado), "1-ACABADO");
  EXPECT_EQ(CondicaoVeiculoParaDescricao(cvInacabado), "2-INACABADO");
  EXPECT_EQ(CondicaoVeiculoParaDescricao(cvSemiAcabado), "3-SEMI-ACABADO");
  EXPECT_EQ(TipoOperacaoParaDescricao(toVendaConcessionaria), "1-VENDA CONCESSIONÁRIA");
  EXPECT_EQ(TipoOperacaoParaDescricao(toFaturamentoDireto), "2-FAT. DIRETO CONS. FINAL");
  EXPECT_EQ(TipoOperacaoParaDescricao(toVendaDireta), "3-VENDA DIRETA");
  EXPECT_EQ(TipoOperacaoParaDescricao(toOutros), "0-OUTROS");
  EXPECT_EQ(TipoArmaParaDescricao(taUsoPermitido), "0-USO PERMITIDO");
  EXPECT_EQ(TipoArmaParaDescricao(taUsoRestrito), "1-USO RESTRITO");

  EXPECT_EQ(CondicaoVINParaDescricao("R"), "R-REMARCADO");
  EXPECT_EQ(CondicaoVINParaDescricao("N"), "N-NORMAL");
  EXPECT_EQ(CondicaoVINParaDescricao("n"), "NÃO DEFINIDA");  // exact comparison
  EXPECT_EQ(CondicaoVINParaDescricao(""), "NÃO DEFINIDA");

  // Known numbers, and the fallback of each numbered text.
  struct Numerado {
    std::function<std::string()> texto;
    const char* esperado;
  };
  const Numerado numerados[] = {
      {[] { return RestricaoVeiculoParaDescricao(0); }, "0-NÃO HÁ"},
      {[] { return RestricaoVeiculoParaDescricao(4); }, "4-PENHOR DE VEÍCULOS"},
      {[] { return RestricaoVeiculoParaDescricao(9); }, "9-OUTRAS"},
      {[] { return RestricaoVeiculoParaDescricao(5); }, "5NÃO DEFINIDO"},
      {[] { return EspecieVeiculoParaDescricao(5); }, "05-TRAÇÃO"},
      {[] { return EspecieVeiculoParaDescricao(8); }, "8NÃO DEFINIDA"},
      {[] { return TipoVeiculoParaDescricao(1); }, "01-BICICLETA"},
      {[] { return TipoVeiculoParaDescricao(16); }, "16-CARRO DE MÃO"},
      {[] { return TipoVeiculoParaDescricao(26); }, "26-MOTOR-CASA"},
      {[] { return TipoVeiculoParaDescricao(27); }, "27NÃO DEFINIDO"},
      {[] { return TipoVeiculoParaDescricao(0); }, "0NÃO DEFINIDO"},
      {[] { return CorDENATRANParaDescricao("07"); }, "07-GRENÁ"},
      {[] { return CorDENATRANParaDescricao("16"); }, "16-FANTASIA"},
      {[] { return CorDENATRANParaDescricao("AZ"); }, "AZNÃO DEFINIDA"},
      {[] { return CorDENATRANParaDescricao("17"); }, "17NÃO DEFINIDA"},
      {[] { return CombustivelVeiculoParaDescricao("2"); }, "02-GASOLINA"},
      {[] { return CombustivelVeiculoParaDescricao("10"); }, "10-DIESEL / GNC"},
      {[] { return CombustivelVeiculoParaDescricao("18"); }, "18-GASOLINA/ELÉTRICO"},
      {[] { return CombustivelVeiculoParaDescricao("x"); }, "xNÃO DEFINIDO"},
  };
  for (const auto& n : numerados) EXPECT_EQ(n.texto(), n.esperado);
}

TEST(ConversaoNFe, EventCodesOfTheNFe) {
  const std::pair<const char*, TVURuTpEvento> nfe[] = {
      {"-99999", teNaoMapeado},
      {"110110", teCCe},
      {"110111", teCancelamento},
      {"110112", teCancSubst},
      {"110140", teEPECNFe},
      {"111500", tePedProrrog1},
      {"111501", tePedProrrog2},
      {"111502", teCanPedProrrog1},
      {"111503", teCanPedProrrog2},
      {"210200", teManifDestConfirmacao},
      {"210210", teManifDestCiencia},
      {"210220", teManifDestDesconhecimento},
      {"210240", teManifDestOperNaoRealizada},
      {"610600", teRegistroCTe},
      {"610614", teMDFeAutorizadoComCTe},
      {"790700", teAverbacaoExportacao},
      {"990900", teVistoriaSuframa},
      {"990910", teConfInternalizacao},
      {"110180", teComprEntrega},
      {"610554", teRegPasAutMDFeComCte},
      {"610510", teRegPasNfeProMDFe},
      {"610615", teCancelamentoMDFeAutComCTe},
      {"610610", teMDFeAutorizado},
      {"110130", teComprEntregaNFe},
      {"110131", teCancComprEntregaNFe},
      {"110150", teAtorInteressadoNFe},
      {"610130", teComprEntregaCTe},
      {"610131", teCancComprEntregaCTe},
      {"610601", teCTeCancelado},
  };
  ASSERT_EQ(std::size(nfe), 29u);
  for (const auto& [codigo, membro] : nfe) {
    bool ok = false;
    EXPECT_EQ(CodigoParaTpEvento(ok, codigo), membro) << codigo;
    EXPECT_TRUE(ok) << codigo;
    // The same reading through the shared registry, by document name.
    ok = false;
    EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, codigo, "NFe"), membro) << codigo;
    EXPECT_TRUE(ok) << codigo;
  }
  bool ok = false;
  // The NF-e reads 110112 as the cancellation by substitution.
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, "110112", "nfe"), teCancSubst);
  EXPECT_TRUE(ok);
  for (const char* codigo : {"110113", "110111 ", "", "0", "610611"}) {
    ok = true;
    EXPECT_EQ(CodigoParaTpEvento(ok, codigo), teNaoMapeado) << codigo;
    EXPECT_FALSE(ok) << codigo;
  }
  // A later reader under the same name does not displace the NF-e's.
  RegistrarConversorTpEvento(
      [](bool& lido, std::string_view) {
        lido = true;
        return teGTV;
      },
      "NFE");
  EXPECT_EQ(CodigoParaTpEventoDoDFe(ok, "110110", "NFe"), teCCe);
}
