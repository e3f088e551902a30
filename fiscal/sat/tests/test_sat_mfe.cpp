// The MF-e driver against the fake integrator of the integrator's own tests:
// each SAT command as one method call, the sale on one compacted line, the one
// session number, and the integrator given back as it was.
#include "IntegradorFalso.h"
#include "VURuIntegradorVFPe.h"
#include "VURuSATMFe_integrador.h"
#include "VURuXmlTexto.h"
#include "sat_apoio.h"

namespace {

using namespace satteste;
namespace it = integrador_teste;

// Fixture that joins the SAT component to an integrator whose counterpart is a fake. Requests are
// answered in the same thread, so a command runs from request to reply without real waiting.
class MFe : public ::testing::Test {
 protected:
  void SetUp() override {
    quorvi::internal::DefinirPastaAplicacao(pasta.raiz.string());
    relogio = new it::RelogioFalso;
    // The shared pointer owns the clock; the raw pointer is kept only to set its hook and must not
    // be deleted.
    c.integrador.SetRelogio(std::shared_ptr<TRelogioIntegrador>(relogio));
    // Each time the integrator sleeps while waiting for a reply, the fake serves the pending
    // requests, so the next look finds an answer.
    relogio->aoDormir = [this](std::int64_t) { falso.Atender(); };
    sat.OnGetcodigoDeAtivacao = [](AnsiString& k) { k = kCodigo; };
    sat.OnGetNumeroSessao = [](int& n) { n = 4242; };
    sat.OnGravarLog = [this](const std::string& l, bool&) { log.push_back(l); };
    // The integrator has to be set before the model, because SetModelo refuses this model without
    // one.
    sat.SetIntegrador(&c.integrador);
    sat.SetModelo(mfe_Integrador_XML);
    sat.Inicializar();
  }
  // The application folder is a global setting, so it is put back for the tests that follow.
  void TearDown() override { quorvi::internal::DefinirPastaAplicacao(""); }

  PastaTemp pasta;
  // Declared before the integrator and the fake because both are built from these folders.
  it::Pastas pastas;
  it::Componente c{pastas};
  it::RelogioFalso* relogio = nullptr;
  // Answers every request with a reply of its own session.
  it::IntegradorFalso falso{pastas, [](std::int64_t s, const std::string&) {
                              return it::Resposta(s, "AP",
                                                  "<Resposta><retorno>" + std::to_string(s) +
                                                      "|08000|SAT em operação|||</retorno></Resposta>");
                            }};
  TVURuSAT sat;
  std::vector<std::string> log;
};

TEST_F(MFe, EachCommandIsOneMethodWithItsParametersInOrder) {
  const std::string k = std::string("codigoDeAtivacao=") + kCodigo;
  struct Caso {
    std::function<void(TVURuSAT&)> comando;
    std::string metodo;
    std::vector<std::string> parametros;
  };
  // Several methods have names of their own, such as AtivarMFe for AtivarSAT. "CFe3515" is sent as
  // 3515, without its prefix, and XML goes compacted inside CDATA. TesteFimAFim again gets no
  // declaration.
  const std::vector<Caso> casos = {
      {[](TVURuSAT& s) { s.AssociarAssinatura("11.111.111/1111-11", "ASS"); }, "AssociarAssinatura",
       {k, "cnpjValue=11111111111111", "assinaturaCNPJs=ASS"}},
      {[](TVURuSAT& s) { s.AtivarSAT(1, "11111111111111", 35); }, "AtivarMFe",
       {"subComando=1", k, "CNPJ=11111111111111", "cUF=35"}},
      {[](TVURuSAT& s) { s.AtualizarSoftwareSAT(); }, "AtualizarSoftwareMFe", {k}},
      {[](TVURuSAT& s) { s.BloquearSAT(); }, "BloquearMFe", {k}},
      {[](TVURuSAT& s) { s.CancelarUltimaVenda("CFe3515", "<CFeCanc>\n  <a/>\n</CFeCanc>"); }, "CancelarUltimaVenda",
       {k, "chave=3515",
        "dadosCancelamento=<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><a/></CFeCanc>]]>"}},
      {[](TVURuSAT& s) { s.ComunicarCertificadoICPBRASIL("CERT"); }, "ComunicarCertificadoICPBRASIL",
       {k, "certificado=CERT"}},
      {[](TVURuSAT& s) { s.ConfigurarInterfaceDeRede("<config>\n <tipoInter>ETHE</tipoInter>\n</config>"); },
       "ConfigurarInterfaceDeRedeMFE", {k, "dadosConfiguracao=<![CDATA[<config><tipoInter>ETHE</tipoInter></config>|||]]>"}},
      {[](TVURuSAT& s) { s.ConsultarNumeroSessao(77); }, "ConsultarNumeroSessao", {k, "cNumeroDeSessao=77"}},
      {[](TVURuSAT& s) { s.ConsultarSAT(); }, "ConsultarMFe", {}},
      {[](TVURuSAT& s) { s.ConsultarStatusOperacional(); }, "ConsultarStatusOperacionalMFE", {k}},
      {[](TVURuSAT& s) { s.DesbloquearSAT(); }, "DesbloquearMFe", {k}},
      {[](TVURuSAT& s) { s.EnviarDadosVenda("<CFe/>"); }, "EnviarDadosVenda",
       {k, "dadosVenda=<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe/>]]>", "nrDocumento=4242"}},
      {[](TVURuSAT& s) {
         std::stringstream st;
         s.ExtrairLogs(st);
       },
       "ExtrairLogs", {k}},
      {[](TVURuSAT& s) { s.TesteFimAFim("<CFe/>"); }, "TesteFimAFim", {k, "dadosVenda=<![CDATA[<CFe/>]]>"}},
      {[](TVURuSAT& s) { s.TrocarCodigoDeAtivacao("", 1, "Novo@9"); }, "TrocarCodigoDeAtivacao",
       {k, "opcao=1", "novoCodigo=Novo@9", "confNovoCodigo=Novo@9"}},
      {[](TVURuSAT& s) { s.TrocarCodigoDeAtivacao("EMERG", 2, "Novo@9"); }, "TrocarCodigoDeAtivacao",
       {"codigoDeAtivacao=EMERG", "opcao=2", "novoCodigo=Novo@9", "confNovoCodigo=Novo@9"}},
  };
  for (const Caso& k2 : casos) {
    SCOPED_TRACE(k2.metodo);
    k2.comando(sat);
    EXPECT_EQ(c.integrador.NomeComponente, "MF-e");
    EXPECT_EQ(c.integrador.NomeMetodo, k2.metodo);
    // The session is the first parameter of every method, so it is added here and not repeated in
    // each case.
    std::vector<std::string> esperado{"numeroSessao=4242"};
    esperado.insert(esperado.end(), k2.parametros.begin(), k2.parametros.end());
    EXPECT_EQ(c.integrador.Parametros.Lines, esperado);
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 8000);
    EXPECT_EQ(sat.Resposta().mensagemRetorno, "SAT em operação");
    EXPECT_FALSE(sat.AguardandoResposta());
  }
  // The integrator's lines went to the SAT's log, not to the integrator's own.
  EXPECT_TRUE(c.log.empty());
  EXPECT_GT(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("Sessão: 4242, "); }),
            0);
}

TEST_F(MFe, AMultiLineSaleTravelsOnOneCompactedLineUnderTheSatSession) {
  VURuCFe::TCFe venda;
  cfeteste::PreencherVenda(venda);
  // Indented output gives the sale its line breaks, and the assertion below makes sure they are
  // there for the compaction to remove.
  venda.IdentarXML = true;
  const std::string dados = venda.GerarXML(true);
  ASSERT_NE(dados.find('\n'), std::string::npos);
  sat.EnviarDadosVenda(dados);

  const auto pedidos = falso.Pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  // The request carries the session of the SAT component, not a number made by the integrator.
  EXPECT_EQ(it::IntegradorFalso::Sessao(pedidos[0].texto), 4242);
  const std::string& pedido = pedidos[0].texto;
  const auto ini = pedido.find("<![CDATA[");
  const auto fim = pedido.find("]]>", ini);
  ASSERT_NE(ini, std::string::npos);
  // 9 is the length of "<![CDATA[", so this is the content between the markers.
  const std::string cdata = pedido.substr(ini + 9, fim - ini - 9);
  EXPECT_EQ(cdata.find('\n'), std::string::npos);
  EXPECT_EQ(cdata.find('\r'), std::string::npos);
  // No two blanks in a row and no blank between tags may remain, while the texts themselves must
  // survive.
  EXPECT_EQ(cdata.find("  "), std::string::npos);
  EXPECT_EQ(cdata.find("> <"), std::string::npos);
  EXPECT_EQ(cdata, CompactarXMLIntegrador(GarantirXmlUTF8(Trim(dados))));
  EXPECT_NE(cdata.find("Mesa 4 - obrigado"), std::string::npos);  // blanks inside a text made one
  EXPECT_NE(pedido.find("<Nome>nrDocumento</Nome><Valor>4242</Valor>"), std::string::npos) << pedido;
}

TEST_F(MFe, TheIntegratorGetsItsHandlersBackWhenTheModelChanges) {
  ASSERT_TRUE(c.integrador.OnGetNumeroSessao);  // taken over: the SAT's session
  // While this model is active, even a line logged by the integrator itself ends up in the SAT's
  // log.
  c.integrador.DoLog("durante");
  EXPECT_TRUE(c.log.empty());
  EXPECT_EQ(log.back(), "durante");
  sat.DesInicializar();
  sat.SetModelo(satDinamico_cdecl);
  c.integrador.DoLog("depois");
  // The comparison is with the whole list, so it also proves that "durante" never reached the
  // integrator's own log.
  EXPECT_EQ(c.log, std::vector<std::string>{"depois"});
  EXPECT_FALSE(c.integrador.OnGetNumeroSessao);  // it had none
}

TEST_F(MFe, APaymentExchangeIsFramedAsACommandAndItsXmlReplyLogsTheMismatch) {
  // The validator call is made on the concrete driver, since sat.SAT() returns a more general
  // type.
  auto* driver = dynamic_cast<TVURuSATMFe_integrador_XML*>(sat.SAT());
  ASSERT_NE(driver, nullptr);
  TVerificarStatusValidador v;
  v.ChaveAcessoValidador = "25CFE38D-3B92-46C0-91CA-CFF751A82D3D";
  auto r = driver->VerificarStatusValidador(v);
  ASSERT_NE(r, nullptr);
  // The driver writes the session into the request object it was given.
  EXPECT_EQ(v.Identificador, 4242);
  ASSERT_EQ(falso.Pedidos().size(), 1u);
  EXPECT_EQ(it::IntegradorFalso::Sessao(falso.Pedidos()[0].texto), 4242);
  // The raw XML is kept as the command's reply. It has no session in a first field, so the session
  // is read as 0, which gives the mismatch logged at the end. The exchange still succeeds.
  EXPECT_EQ(sat.RespostaComando(), r->XML());
  EXPECT_FALSE(sat.AguardandoResposta());
  const auto linhas = std::find(log.begin(), log.end(), "VerificarStatusValidador");
  ASSERT_NE(linhas, log.end());
  // The command's name and its session are logged as two consecutive lines.
  EXPECT_EQ(*(linhas + 1), "NumeroSessao: 4242");
  EXPECT_EQ(log.back(), "   ERRO: Sessao retornada pelo SAT [0], diferente da enviada [4242].");
}

TEST(MFeSemIntegrador, AFreedIntegratorIsNeverCalled) {
  TVURuSAT sat;
  try {
    // Without an integrator the model is refused at once; after SetIntegrador the same call goes
    // through.
    sat.SetModelo(mfe_Integrador_XML);
    ADD_FAILURE() << "aceitou";
  } catch (const EVURuSATErro& e) {
    EXPECT_STREQ(e.what(), "Componente VURuIntegrador não atribuido a VURuSAT");
  }
  auto* integrador = new TVURuIntegrador;
  sat.SetIntegrador(integrador);
  sat.SetModelo(mfe_Integrador_XML);
  // With a version set, Inicializar has no need to ask the device for it. No fake is answering in
  // this test.
  sat.Config().infCFe_versaoDadosEnt = 0.08;
  sat.Inicializar();
  // The integrator's destructor makes the SAT component drop its pointer, so the command below
  // fails with the error for a missing integrator.
  delete integrador;
  EXPECT_EQ(sat.Integrador(), nullptr);
  try {
    sat.ConsultarSAT();
    ADD_FAILURE() << "aceitou";
  } catch (const EVURuSATErro& e) {
    EXPECT_STREQ(e.what(), "Componente VURuIntegrador não atribuido a VURuSAT");
  }
  // The refused command must not leave the component waiting for a reply.
  EXPECT_FALSE(sat.AguardandoResposta());
  sat.DesInicializar();
  sat.SetModelo(satNenhum);  // the driver goes without touching the freed integrator
}

}  // namespace
