// The SOAP call frame on a service of the tests' own: the envelope, the saved
// messages, the program's transport and its error handler, the certificate's
// expiry and the component's status.
#include <gtest/gtest.h>

#include <filesystem>

#include "IntegradorFalso.h"
#include "VURuIntegrador.h"
#include "VURuNFeWebServices.h"
#include "VURuUtilBytes.h"
#include "VURuXmlTexto.h"
#include "apoio_nfe.h"

using apoio_nfe::AC;
using apoio_nfe::MensagemDe;
namespace fs = std::filesystem;

namespace {

// Shared by FPServico and the expected envelope, where nfeDadosMsg and nfeCabecMsg both carry it
// as xmlns. The default acao spells the same text out again with "/op" behind it, so a change here
// does not reach that one.
constexpr const char* kServico = "http://www.portalfiscal.inf.br/nfe/wsdl/ServicoTeste";

// A service whose steps the test sets.
class TServicoTeste : public TNFeWebService {
 public:
  // A virtual call made while the base is being built stops at the base, so this override has to
  // be run from here. The string members are already initialised when the body starts, so arqEnv
  // can be copied.
  explicit TServicoTeste(TVURuNFe* AOwner) : TNFeWebService(AOwner) { TServicoTeste::Clear(); }
  // The base is cleared first, so that nothing it resets can undo the values set below. FPArqEnv
  // is taken from arqEnv here and nowhere else in this class, which is how a test's new arqEnv
  // takes effect.
  void Clear() override {
    TNFeWebService::Clear();
    FPStatus = stNFeStatusServico;
    FPArqEnv = arqEnv;
    FPArqResp = "tst";
  }
  // The URL names a closed port on this machine, so a send that bypasses OnTransmit fails without
  // leaving it. The accented text in dados makes the envelope comparison cover non-ASCII
  // characters too.
  std::string url = "https://127.0.0.1:1/ws", acao = "http://www.portalfiscal.inf.br/nfe/wsdl/ServicoTeste/op",
              dados = "<consTeste xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><x>ação</x></consTeste>",
              arqEnv = "ped-tst";

 protected:
  void DefinirURL() override {
    FPURL = url;
    // Any version but ve400 gives "3.10", the text that ends up in versaoDados of the header.
    FPVersaoServico = FPConfiguracoesNFe->Geral().VersaoDF() == ve400 ? "4.00" : "3.10";
  }
  void DefinirServicoEAction() override {
    FPServico = kServico;
    FPSoapAction = acao;
  }
  void DefinirDadosMsg() override { FPDadosMsg = dados; }
  // Needs an attached integrator, as Integrador() is dereferenced without a check. The base fills
  // in its parameters first, then the method name is set on the same object.
  void PreencherParametrosIntegrador() override {
    TNFeWebService::PreencherParametrosIntegrador();
    FPDFeOwner->Integrador()->SetNomeMetodo("NfeStatusServico12", false);
  }
  // Reduces the raw answer to the content of nfeResultMsg before ExigirResposta runs. FPMsg is set
  // last, so an answer that raises an error on the way never shows up as Msg.
  bool TratarResposta() override {
    FPRetWS = ExtrairConteudoPrimeiraTag({"nfeResultMsg"}, FPRetornoWS);
    ExigirResposta();
    FPMsg = FPRetWS;
    return true;
  }
  // A fixed prefix makes the file names predictable: "P" and arqEnv "ped-tst" give P-ped-tst.xml
  // for the message and P-ped-tst-soap.xml for its envelope.
  std::string MontarPrefixoArquivo() override { return "P"; }
};

// One call of OnTransmit. The fields follow the order of the handler's first four arguments,
// because the handler fills them by position.
struct Envio {
  std::string dados, url, acao, tipo;
};

// Runs the service without a network: OnTransmit records each send and answers from resposta and
// codigoInterno, which a test changes between calls. The member order matters: servico keeps a
// pointer to nfe, so nfe is built before it and destroyed after it, and the folder outlives both.
class ChamadaSoap : public ::testing::Test {
 protected:
  void SetUp() override {
    apoio_nfe::Configurar(nfe);
    nfe.Configuracoes().Arquivos().SetPathSalvar(pasta.Pasta() + "Docs");
    // Records every message, but marks as handled only those starting with "ERRO: ", and only
    // while tratarErros is on. A handled error makes Executar return false; otherwise the
    // exception reaches the test.
    nfe.OnGerarLog = [this](const std::string& m, bool& tratado) {
      log.push_back(m);
      tratado = tratarErros && m.rfind("ERRO: ", 0) == 0;
    };
    // The parameter resposta hides the member of the same name, hence this->resposta below. The
    // HTTP code is 200 in each call, so a failure can come only from codigoInterno or from the
    // text of the answer.
    nfe.OnTransmit = [this](const std::string& d, const std::string& u, const std::string& a, const std::string& t,
                            std::string& resposta, int& http, int& interno) {
      envios.push_back({d, u, a, t});
      resposta = this->resposta;
      http = 200;
      interno = codigoInterno;
    };
  }
  // A folder that was never created counts as empty instead of raising an error. Directory order
  // is unspecified, so the names are sorted to compare with the literal lists, which are written
  // in sorted order.
  std::vector<std::string> Docs() const {
    std::vector<std::string> r;
    if (fs::exists(pasta.Pasta() + "Docs"))
      for (auto& e : fs::directory_iterator(pasta.Pasta() + "Docs")) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }

  apoio_nfe::PastaPrograma pasta;
  TVURuNFe nfe;
  TServicoTeste servico{&nfe};
  std::vector<std::string> log;
  std::vector<Envio> envios;
  std::string resposta = "<soap:Envelope><soap:Body><nfeResultMsg>pronto</nfeResultMsg></soap:Body></soap:Envelope>";
  int codigoInterno = 0;
  bool tratarErros = false;
};

TEST_F(ChamadaSoap, EnvelopeSemCabecalhoEm400EComUFEVersaoEm310) {
  // The expected envelope is written out by hand and compared whole, so attribute order and
  // spacing count as well.
  const std::string abre =
      "<soap12:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">";
  const std::string corpo = std::string("<soap12:Body><nfeDadosMsg xmlns=\"") + kServico + "\">" + servico.dados +
                            "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
  struct {
    TVURuVersaoDF versao;
    std::string cabecalho;
  } casos[] = {
      {ve400, ""},
      {ve310, std::string("<soap12:Header><nfeCabecMsg xmlns=\"") + kServico +
                  "\"><cUF>35</cUF><versaoDados>3.10</versaoDados></nfeCabecMsg></soap12:Header>"},
  };
  for (const auto& c : casos) {
    // Emptied for each version, so that the single entry checked below belongs to this call.
    envios.clear();
    nfe.Configuracoes().Geral().SetVersaoDF(c.versao);
    ASSERT_TRUE(servico.Executar());
    EXPECT_EQ(servico.EnvelopeSoap(), abre + c.cabecalho + corpo);
    ASSERT_EQ(envios.size(), 1u);
    // An unsigned envelope goes behind the UTF-8 declaration.
    EXPECT_EQ(envios[0].dados, std::string(CDeclaracaoXmlUTF8) + abre + c.cabecalho + corpo);
    EXPECT_EQ(envios[0].url, servico.url);
    EXPECT_EQ(envios[0].acao, servico.acao);
    // The header element survives the call for the next one.
    EXPECT_EQ(servico.HeaderElement(), "nfeCabecMsg");
  }
}

TEST_F(ChamadaSoap, AcaoAsteriscoNaoLevaAcaoEAcentosDaRespostaVoltamIguais) {
  // An action of "*" stands for none: the transport must receive an empty string, not the
  // asterisk.
  servico.acao = "*";
  resposta = "<soap:Envelope><soap:Body><nfeResultMsg>Serviço em Operação ÇÃ</nfeResultMsg></soap:Body>"
             "</soap:Envelope>";
  ASSERT_TRUE(servico.Executar());
  ASSERT_EQ(envios.size(), 1u);
  EXPECT_EQ(envios[0].acao, "");
  EXPECT_EQ(servico.Msg(), "Serviço em Operação ÇÃ");
}

TEST_F(ChamadaSoap, ArquivosConformeAsOpcoesDeSalvar) {
  // Geral().Salvar governs the plain messages and WebServices().Salvar the -soap envelopes. An
  // empty arqEnv drops both request files, while the answer's files, named from FPArqResp, are
  // still written.
  struct {
    bool geral, ws;
    std::string arqEnv;
    std::vector<std::string> arquivos;
  } casos[] = {
      {true, true, "ped-tst", {"P-ped-tst-soap.xml", "P-ped-tst.xml", "P-tst-soap.xml", "P-tst.xml"}},
      {false, true, "ped-tst", {"P-ped-tst-soap.xml", "P-tst-soap.xml"}},
      {true, false, "ped-tst", {"P-ped-tst.xml", "P-tst.xml"}},
      {true, true, "", {"P-tst-soap.xml", "P-tst.xml"}},
      {false, false, "ped-tst", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.geral << c.ws << c.arqEnv);
    // Files left by the previous case would otherwise be listed with this one's; the last case,
    // which saves nothing, would then find the answer files of the case before.
    fs::remove_all(pasta.Pasta() + "Docs");
    nfe.Configuracoes().Geral().Salvar = c.geral;
    nfe.Configuracoes().WebServices().Salvar = c.ws;
    servico.arqEnv = c.arqEnv;
    ASSERT_TRUE(servico.Executar());
    EXPECT_EQ(Docs(), c.arquivos);
  }
}

TEST_F(ChamadaSoap, TransporteDoProgramaComErroInternoEAnswerVazia) {
  // A non-zero internal code alone makes the send fail, even though the handler reports HTTP 200.
  codigoInterno = 12;
  EXPECT_NE(MensagemDe([&] { servico.Executar(); }).find("Erro ao Transmitir"), std::string::npos);
  EXPECT_EQ(nfe.Status(), stIdle);
  // From here the log handler takes the error, so the same failure comes back as false and its
  // text is read from the log.
  tratarErros = true;
  EXPECT_FALSE(servico.Executar());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().rfind("ERRO: ", 0), 0u);
  // The transport succeeds again, so the next failure is due only to an answer without
  // nfeResultMsg. Its error must quote the raw answer.
  codigoInterno = 0;
  resposta = "<html>bad gateway</html>";
  EXPECT_FALSE(servico.Executar());
  EXPECT_NE(log.back().find("Erro ao obter resposta do webservice.\r\n<html>bad gateway</html>"), std::string::npos);
  EXPECT_EQ(nfe.Status(), stIdle);
}

TEST_F(ChamadaSoap, OnTransmitErrorRepeteEnquantoPedir) {
  int falhas = 3, perguntas = 0;
  nfe.OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string& r, int&, int& interno) {
    // With falhas at 3, the attempts see 3, 2 and 1 and fail with code 5; the fourth sees 0 and
    // succeeds. That makes three questions to OnTransmitError for four sends.
    interno = falhas-- > 0 ? 5 : 0;
    r = resposta;
  };
  nfe.OnTransmitError = [&](int, int interno, const std::string&, const std::string&, const std::string&,
                            bool& repetir, bool&) {
    EXPECT_EQ(interno, 5);
    ++perguntas;
    repetir = true;
  };
  EXPECT_TRUE(servico.Executar());
  EXPECT_EQ(perguntas, 3);
  EXPECT_EQ(servico.Msg(), "pronto");
}

TEST_F(ChamadaSoap, SemURLNadaEEnviadoNemGravado) {
  servico.url = "";
  // Saving is switched on so that an empty folder shows the call stopped before the envelope was
  // written, not that saving was off.
  nfe.Configuracoes().WebServices().Salvar = true;
  EXPECT_NE(MensagemDe([&] { servico.Executar(); }).find("URL não definida para: "), std::string::npos);
  EXPECT_TRUE(envios.empty());
  EXPECT_TRUE(Docs().empty());
}

TEST_F(ChamadaSoap, CertificadoVencidoSoComVerificarValidade) {
  // The validity period lies wholly in the past, so the outcome does not depend on the day the
  // test runs.
  const teste::CertificadoTeste& vencido =
      AC().Emitir({"vencido", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=RESTAURANTE EXEMPLO LTDA",
                   teste::SanCNPJ("12345678000195"), "", "20200101000000Z", "20210101000000Z"});
  nfe.Configuracoes().Certificados().SetDadosPFX(vencido.Pfx());
  EXPECT_NE(MensagemDe([&] { servico.Executar(); }).find("Data de Validade do Certificado já expirou: "),
            std::string::npos);
  EXPECT_TRUE(envios.empty());
  // The certificate stays the same and only the check is dropped. The one entry in envios is this
  // call's, since the refused one never reached the transport.
  nfe.Configuracoes().Certificados().VerificarValidade = false;
  EXPECT_TRUE(servico.Executar());
  EXPECT_EQ(envios.size(), 1u);
}


// NFC-e traffic goes through an attached MF-e integrator; NF-e never does.
TEST_F(ChamadaSoap, IntegradorLevaNFCeEDevolveASetimaParte) {
  integrador_teste::Pastas p;
  std::string retorno;
  // The answer is built when a request arrives, from retorno captured by reference, so each case
  // below only has to assign the variable. The request's number s is passed back in the answer.
  integrador_teste::IntegradorFalso falso(p, [&](std::int64_t s, const std::string&) {
    return integrador_teste::Resposta(s, "AP", "<Resposta><retorno>" + retorno + "</retorno></Resposta>");
  });
  falso.Iniciar();
  integrador_teste::Componente c(p);
  // The program's own transport is removed, so an answer can come only from the integrator.
  nfe.OnTransmit = nullptr;
  nfe.SetIntegrador(&c.integrador);
  tratarErros = true;
  const std::string soap = "<soap:Envelope><soap:Body><nfeResultMsg>Autorização concedida</nfeResultMsg>"
                           "</soap:Body></soap:Envelope>";
  // The answer is split at "|". Seven parts are a success and the seventh holds the SOAP answer,
  // in Base64 or as plain text. With four or six parts the third is the error text, so
  // "1|2|3|4|5|6" must log "3". Two parts are too few to hold even that.
  struct {
    std::string retorno;
    bool ok;
    std::string texto;  // Msg when ok, else in the error logged
  } casos[] = {
      {"1|2", false, "Resposta do Integrador inválida"},
      {"1|2|Falha na comunicação|4", false, "Falha na comunicação"},
      {"1|2|3|4|5|6", false, "3"},
      {"1|2|3|4|5|6|" + BytesParaBase64(soap), true, "Autorização concedida"},
      {"1|2|3|4|5|6|" + soap, true, "Autorização concedida"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.retorno);
    retorno = k.retorno;
    // Leaves only this case's messages, so log.back() cannot be an error from the case before.
    log.clear();
    EXPECT_EQ(servico.Executar(), k.ok);
    if (k.ok) EXPECT_EQ(servico.Msg(), k.texto);
    else EXPECT_NE(log.back().find(k.texto), std::string::npos) << log.back();
  }
  const auto pedidos = falso.Pedidos();
  ASSERT_EQ(pedidos.size(), std::size(casos));
  // The integrator gets the declaration and the envelope together as Base64. EnvelopeSoap() is the
  // last call's here, but it equals the first one's because neither the data nor the version
  // changed between cases.
  EXPECT_NE(pedidos[0].texto.find(BytesParaBase64(std::string(CDeclaracaoXmlUTF8) + servico.EnvelopeSoap())),
            std::string::npos);
  EXPECT_EQ(c.integrador.NomeComponente, "NFCE");

  // Model 55: the facade sends (here to a closed port), the integrator is
  // left out and attached again.
  nfe.Configuracoes().Geral().SetModeloDF(moNFe);
  EXPECT_FALSE(servico.Executar());
  EXPECT_EQ(falso.Pedidos().size(), std::size(casos));
  EXPECT_EQ(nfe.Integrador(), &c.integrador);
  EXPECT_EQ(nfe.Status(), stIdle);
  // c is local and is destroyed before the fixture's nfe, which would otherwise keep a pointer to
  // a dead integrator.
  nfe.SetIntegrador(nullptr);
  falso.Parar();
}

}  // namespace
