// The SAT component's commands against the fake SAT library: what reaches the
// device, what is logged and archived, and how each reply is read.
#include <regex>
#include <sstream>

#include "VURuXmlTexto.h"
#include "sat_apoio.h"

namespace {

using namespace satteste;

// Fixture that gives the sale and cancellation archives a subfolder each in the test's temporary
// folder and starts the component before every test. The Salvar flags are left to the tests, which
// turn on the ones they need.
class Comandos : public SATTeste {
 protected:
  void SetUp() override {
    SATTeste::SetUp();
    sat.ConfigArquivos().SetPastaCFeVenda((pasta.raiz / "Vendas").string());
    sat.ConfigArquivos().SetPastaCFeCancelamento((pasta.raiz / "Canc").string());
    sat.Inicializar();
  }
};

// The sale goes in as a string and sat.CFe() is never filled here, so the key and XML found there
// afterwards can only come from the device's reply.
TEST_F(Comandos, ASaleAcceptedIsLoggedInOrderLoadedAndArchivedAsTheDevicesBytes) {
  sat.ConfigArquivos().SalvarEnvio = true;
  sat.ConfigArquivos().SalvarCFe = true;
  const std::string& assinada = Assinada().bytes;
  lib.Responder("EnviarDadosVenda", R6000("@SESSAO@", assinada));
  VURuCFe::TCFe venda;
  cfeteste::PreencherVenda(venda);
  const std::string dados = venda.GerarXML(true);

  const std::string r = sat.EnviarDadosVenda(dados);

  EXPECT_EQ(sat.Resposta().codigoDeRetorno, 6000);
  // The fake library puts the session it was sent where the script says @SESSAO@, so the text
  // returned carries 4242.
  EXPECT_EQ(r, R6000("4242", assinada, false));
  EXPECT_EQ(sat.CFe().infCFe.ID, kChave);
  // The model keeps the received bytes and not a regenerated XML, because the signature covers the
  // document as the device signed it.
  EXPECT_EQ(sat.CFe().XMLOriginal(), assinada);
  EXPECT_FALSE(sat.AguardandoResposta());

  const auto chamadas = lib.Chamadas();
  ASSERT_EQ(chamadas.size(), 1u);
  // The blanks around the sale are trimmed and a declaration guaranteed before it is sent. The
  // expected text goes through the same two functions.
  EXPECT_EQ(chamadas[0], "EnviarDadosVenda|4242|" + std::string(kCodigo) + "|" + GarantirXmlUTF8(Trim(dados)));

  // The first of the six lines is the command's own. The size is asserted because the checks below
  // index up to 5.
  const auto linhas = LinhasDesde("NumeroSessao: 4242 - Comando: EnviarDadosVenda( ");
  ASSERT_EQ(linhas.size(), 6u);
  const fs::path enviado = linhas[1].substr(std::string("  Gravando XML Venda enviado: ").size());
  EXPECT_TRUE(linhas[1].starts_with("  Gravando XML Venda enviado: ")) << linhas[1];
  // Before the reply there is no key to name the file by, so the name takes 14 digits and the
  // session padded to six: 4242 becomes 004242.
  EXPECT_TRUE(std::regex_match(enviado.filename().string(), std::regex("AD[0-9]{14}-004242-env\\.xml")))
      << enviado;
  EXPECT_EQ(enviado.parent_path(), pasta.raiz / "Enviado");
  EXPECT_EQ(cfeteste::LerArquivo(enviado), GarantirXmlUTF8(Trim(dados)));
  EXPECT_EQ(linhas[2], "  Inicio do Envio");
  // The seconds use a decimal comma and three places, as in 0,015.
  EXPECT_TRUE(std::regex_match(linhas[3], std::regex("  Tempo de Processamento: [0-9]+,[0-9]{3} segundos")))
      << linhas[3];
  EXPECT_EQ(linhas[4], "NumeroSessao: 4242 - Resposta:" + R6000("4242", assinada, false));
  // Once the reply is read, the archive is named by the key alone: AD, the key, .xml.
  const fs::path arquivo = pasta.raiz / "Vendas" / ("AD" + std::string(kChave) + ".xml");
  EXPECT_EQ(linhas[5], "  Gravando XML Venda recebido: " + arquivo.string());
  EXPECT_EQ(cfeteste::LerArquivo(arquivo), assinada);
  // Checks the signature on the archived file itself, so a change made while writing it would show
  // here. The checker's output is printed if it fails.
  const auto v = VerificarAssinatura(arquivo);
  EXPECT_EQ(v.status, 0) << v.saida;

  // The log file has the same lines, each after its time stamp.
  const std::string arqLog = cfeteste::LerArquivo(sat.ArqLOG);
  // A matching line is "22/10/21 15:30:45:123 -   Inicio do Envio": two blanks belong to the
  // message and one to the separator. Lines end in CR LF.
  EXPECT_TRUE(std::regex_search(arqLog, std::regex("[0-9]{2}/[0-9]{2}/[0-9]{2} [0-9:]{8}:[0-9]{3} - "
                                                   "  Inicio do Envio\r\n")));
}

TEST_F(Comandos, AReplyWithoutDeclarationGetsOneAndAnEventAnswersInTheDevicesPlace) {
  std::string semDeclaracao = Assinada().bytes;
  // Cuts everything before the root element, which leaves the document whole apart from its
  // declaration.
  semDeclaracao.erase(0, semDeclaracao.find("<CFe"));
  std::string recebido;
  // With this handler set, the library is not called and whatever it puts in ret is read as the
  // device's reply. The session is written out as 4242 because the fake library is not there to
  // replace the placeholder.
  sat.OnEnviarDadosVenda = [&](const std::string& d, std::string& ret) {
    recebido = d;
    ret = R6000("4242", semDeclaracao);
  };
  sat.EnviarDadosVenda("<CFe><infCFe/></CFe>");
  // Also shows that starting the component in SetUp sent nothing to the device.
  EXPECT_TRUE(lib.Chamadas().empty());
  EXPECT_EQ(recebido, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe/></CFe>");
  // The declaration is put in front and the rest stays byte for byte. In the test above the
  // document already had one and nothing was added.
  EXPECT_EQ(sat.CFe().XMLOriginal(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + semDeclaracao);
  EXPECT_EQ(sat.CFe().infCFe.ID, kChave);
}

// Without arguments, the cancellation takes the sale loaded in sat.CFe() as its source, so that
// sale must be loaded first.
TEST_F(Comandos, TheLastSaleIsCancelledFromItsKeyAndTheSignedCancellationArchived) {
  sat.ConfigArquivos().SalvarEnvio = true;
  sat.ConfigArquivos().SalvarCFeCanc = true;
  sat.CFe().SetAsXMLString(Assinada().bytes);
  VURuCFeCanc::TCFeCanc canc;
  // The cancellation has a key of its own, different from the sale's, so the file names below show
  // which of the two was used.
  canc.infCFe.ID = "35150811111111111111591234567890001234567892";
  canc.infCFe.chCanc = "CFe" + std::string(kChave);
  canc.ide.CNPJ = "16716114000172";
  canc.Emit.CNPJ = "11111111111111";
  const std::string cancelado = canc.GerarXML(false);
  // Split at the bars and counted from zero, this reply has the signed cancellation in field 6,
  // after two empty fields.
  lib.Responder("CancelarUltimaVenda",
                "@SESSAO@|07000|0000|Cupom cancelado com sucesso + conteúdo CF-e-SAT cancelado.|||" + B64(cancelado) +
                    "|20211022160000|CFe35150811111111111111591234567890001234567892|9.50||QR");

  sat.CancelarUltimaVenda();

  const auto chamadas = lib.Chamadas();
  ASSERT_EQ(chamadas.size(), 1u);
  // Only the start of the request is compared: the sale's key with its CFe prefix, then a
  // generated cancellation with its declaration.
  EXPECT_TRUE(chamadas[0].starts_with("CancelarUltimaVenda|4242|" + std::string(kCodigo) + "|CFe" + kChave +
                                      "|<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc>"))
      << chamadas[0];
  // The request is filed under the key of the sale being cancelled, while the received document
  // below is filed under the cancellation's own key.
  EXPECT_TRUE(fs::exists(pasta.raiz / "Enviado" / ("ADC" + std::string(kChave) + "-env.xml")));
  EXPECT_EQ(sat.Resposta().codigoDeRetorno, 7000);
  EXPECT_EQ(sat.CFeCanc().infCFe.ID, "35150811111111111111591234567890001234567892");
  const fs::path arquivo = pasta.raiz / "Canc" / "ADC35150811111111111111591234567890001234567892.xml";
  EXPECT_EQ(cfeteste::LerArquivo(arquivo), cancelado);
  EXPECT_EQ(Contar("  Gravando XML Cancelamento recebido: " + arquivo.string()), 1);
}

TEST_F(Comandos, TheStatusIsReadFromReplyOf27And28Fields) {
  for (bool comListaFinal : {false, true}) {
    SCOPED_TRACE(comListaFinal);
    lib.Responder("ConsultarStatusOperacional", R10000("@SESSAO@", comListaFinal));
    // A leftover value that the 27-field reply must clear. If the reader merely skipped the
    // missing last field, "antiga" would survive and look like the device's answer.
    sat.Status().LISTA_FINAL = "antiga";
    sat.ConsultarStatusOperacional();
    const TVURuSATStatus& s = sat.Status();
    EXPECT_EQ(sat.Resposta().RetornoLst().Count(), comListaFinal ? 28 : 27);
    EXPECT_EQ(s.NSERIE, "900004019");
    EXPECT_EQ(s.LAN_MAC, "00:11:22:33:44:55");
    EXPECT_EQ(s.STATUS_LAN, lanCONECTADO);
    EXPECT_EQ(s.NIVEL_BATERIA, batMEDIO);
    EXPECT_EQ(s.VER_LAYOUT, "00.08");
    EXPECT_EQ(s.LISTA_INICIAL, "000001");
    // The end of the list is the optional 28th field; without it the value becomes empty, not an
    // error.
    EXPECT_EQ(s.LISTA_FINAL, comListaFinal ? "000099" : "");
    EXPECT_DOUBLE_EQ(s.DH_ATUAL, EncodeDateTime(2021, 10, 22, 15, 30, 45, 0));
    EXPECT_DOUBLE_EQ(s.DH_CFe, EncodeDateTime(2021, 10, 22, 15, 0, 0, 0));
    EXPECT_DOUBLE_EQ(s.DH_ULTIMA, EncodeDateTime(2021, 10, 22, 14, 0, 0, 0));
    EXPECT_DOUBLE_EQ(s.CERT_VENCIMENTO, EncodeDate(2025, 1, 1));
    EXPECT_EQ(s.ESTADO_OPERACAO, opBLOQUEIO_SEFAZ);
    // The same reply also fills the component's network settings, not just the status.
    EXPECT_EQ(sat.Rede().tipoLan, lanIPFIX);
    EXPECT_EQ(sat.Rede().lanIP, "10.0.0.9");
    EXPECT_EQ(sat.Rede().lanDNS2, "8.8.4.4");
  }
}

TEST_F(Comandos, InitialisingWithoutALayoutVersionAsksTheDevice) {
  // SetUp has already started the component, so it is stopped here to make the next Inicializar
  // run in full.
  sat.DesInicializar();
  // Zero means no layout version is set. Inicializar then asks for the status and turns the
  // device's "00.08" into 0.08, which is why the reply has to be scripted first.
  sat.Config().infCFe_versaoDadosEnt = 0;
  lib.Responder("ConsultarStatusOperacional", R10000("@SESSAO@", true));
  sat.Inicializar();
  EXPECT_DOUBLE_EQ(sat.Config().infCFe_versaoDadosEnt, 0.08);
  EXPECT_THROW(
      {
        try {
          // 0.09 is above the 0.08 just learnt. The inner catch checks the text, with its decimal
          // comma, and rethrows so that EXPECT_THROW still sees the type.
          sat.VerificarVersaoSAT(0.09);
        } catch (const EVURuSATErro& e) {
          EXPECT_STREQ(e.what(), "VerificarVersaoSAT: SAT não suporta a versão [0,09]");
          throw;
        }
      },
      EVURuSATErro);
}

TEST_F(Comandos, TheDeviceLogGoesToAStreamAListAndAFile) {
  const std::string conteudo = "linha 1\r\nlinha 2\r\n";
  // The log is the Base64 text in field 5, counted from zero.
  lib.Responder("ExtrairLogs", "@SESSAO@|15000|Transferência completa|||" + B64(conteudo));
  // The old text has 34 characters and the log 18, so writing over it without emptying the stream
  // would leave 16 old characters at the end.
  std::stringstream s("o que havia antes e era mais longo");
  sat.ExtrairLogs(s);
  EXPECT_EQ(s.str(), conteudo);
  TStringList l;
  sat.ExtrairLogs(l);
  // The line break that ends the log adds no empty third line.
  EXPECT_EQ(l.Lines, (std::vector<std::string>{"linha 1", "linha 2"}));
  const fs::path arq = pasta.raiz / "sat-device.log";
  sat.ExtrairLogs(arq.string());
  EXPECT_EQ(cfeteste::LerArquivo(arq), conteudo);
  EXPECT_THROW(
      {
        try {
          // An empty name is refused before the device is asked, so the count below stays at the
          // three earlier extractions.
          sat.ExtrairLogs(std::string());
        } catch (const EVURuSATErro& e) {
          EXPECT_STREQ(e.what(), "Nome para Arquivo de Log não especificado");
          throw;
        }
      },
      EVURuSATErro);
  EXPECT_EQ(lib.Chamadas().size(), 3u);

  // A device error is a reply code, and leaves the stream alone.
  lib.Responder("ExtrairLogs", "@SESSAO@|15001|1218|Erro interno|||");
  std::stringstream intacto("antes");
  // No exception is expected here: the caller learns of the failure from the reply code.
  sat.ExtrairLogs(intacto);
  EXPECT_EQ(intacto.str(), "antes");
}

TEST_F(Comandos, TheEndToEndTestLoadsTheSignedTestDocument) {
  sat.ConfigArquivos().SalvarCFe = true;
  // This reply has one field fewer before the document than a sale's, so the document is in field
  // 5, not 6.
  lib.Responder("TesteFimAFim", "@SESSAO@|09000|Emitido com sucesso|||" + B64(Assinada().bytes) + "|20211022|x");
  sat.TesteFimAFim("  <CFe>teste</CFe>");
  // Sent as given: no trimming and no declaration.
  ASSERT_EQ(lib.Chamadas().size(), 1u);
  EXPECT_EQ(lib.Chamadas()[0], "TesteFimAFim|4242|" + std::string(kCodigo) + "|  <CFe>teste</CFe>");
  EXPECT_EQ(sat.CFe().infCFe.ID, kChave);
  // The -teste suffix keeps the test document apart from a real sale with the same key in the same
  // folder.
  EXPECT_EQ(cfeteste::LerArquivo(pasta.raiz / "Vendas" / ("AD" + std::string(kChave) + "-teste.xml")),
            Assinada().bytes);
}

// A reply whose code promises a field it does not carry is refused after the
// closing, naming the command and the field; nothing is half read.
TEST_F(Comandos, AShortReplyOfEachKindIsRefused) {
  struct Caso {
    const char* exporta;
    std::string resposta;
    std::function<void(TVURuSAT&)> comando;
    const char* mensagem;
  };
  // Cutting this reply at its last bar drops field 26 and leaves fields 0 to 25, hence "sem o
  // campo 26 (26 campos)".
  const std::string status27 = R10000("@SESSAO@", false);
  // Field numbers count from zero. "@SESSAO@|06000|0000|Emitido||" splits into six fields, 0 to 5,
  // the last two empty, so field 6 is the first one missing.
  const std::vector<Caso> casos = {
      {"EnviarDadosVenda", "@SESSAO@|06000|0000|Emitido||", [](TVURuSAT& s) { s.EnviarDadosVenda("<CFe/>"); },
       "EnviarDadosVenda: resposta do SAT incompleta, sem o campo 6 (6 campos)"},
      {"CancelarUltimaVenda", "@SESSAO@|07000|0000|Cancelado||",
       [](TVURuSAT& s) { s.CancelarUltimaVenda("CFe1", "<CFeCanc/>"); },
       "CancelarUltimaVenda: resposta do SAT incompleta, sem o campo 6 (6 campos)"},
      {"TesteFimAFim", "@SESSAO@|09000|Emitido||", [](TVURuSAT& s) { s.TesteFimAFim("<CFe/>"); },
       "TesteFimAFim: resposta do SAT incompleta, sem o campo 5 (5 campos)"},
      {"ConsultarStatusOperacional", status27.substr(0, status27.rfind('|')),
       [](TVURuSAT& s) { s.ConsultarStatusOperacional(); },
       "ConsultarStatusOperacional: resposta do SAT incompleta, sem o campo 26 (26 campos)"},
      {"ExtrairLogs", "@SESSAO@|15000|Transferência completa||",
       [](TVURuSAT& s) {
         std::stringstream st;
         s.ExtrairLogs(st);
       },
       "ExtrairLogs: resposta do SAT incompleta, sem o campo 5 (5 campos)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.exporta);
    lib.Responder(c.exporta, c.resposta);
    // Taken before each command, so that the comparison below shows the refused reply did not
    // replace or clear the document.
    const std::string cfeAntes = sat.CFe().XMLOriginal();
    try {
      c.comando(sat);
      ADD_FAILURE() << "aceitou";
    } catch (const EVURuSATErro& e) {
      EXPECT_STREQ(e.what(), c.mensagem);
    }
    // The wait must end even when the command throws, or the component would go on looking busy.
    EXPECT_FALSE(sat.AguardandoResposta());
    EXPECT_EQ(sat.CFe().XMLOriginal(), cfeAntes);
    // The cut status reply still has its earlier fields, yet none of them may be stored.
    EXPECT_EQ(sat.Status().NSERIE, "");
  }
}

}  // namespace

namespace {

using namespace satteste;

// A 6000 whose signed document is cut or unreadable is not a signed sale read:
// the component says so and leaves no document, neither half of the device's
// nor the sale it sent.
class RespostaCortada : public SATTeste {
 protected:
  // SalvarCFe is turned on so that finding no Vendas folder later proves the document was
  // rejected, not that saving was off.
  void SetUp() override {
    SATTeste::SetUp();
    sat.ConfigArquivos().SetPastaCFeVenda((pasta.raiz / "Vendas").string());
    sat.ConfigArquivos().SalvarCFe = true;
    sat.Inicializar();
  }
  // Removes six fields with their bars and returns what precedes the next bar: "a|b|c|d|e|f|g|h"
  // gives "g". The reply must have at least six bars.
  static std::string Campo6(const std::string& resposta) {
    std::string r = resposta;
    for (int i = 0; i < 6; ++i) r.erase(0, r.find('|') + 1);
    return r.substr(0, r.find('|'));
  }
  // Finds the field by its text, so that text must not be empty or occur earlier in the reply. The
  // long Base64 document used here meets both conditions.
  static std::string TrocarCampo6(const std::string& resposta, const std::string& campo) {
    std::string r = resposta;
    const std::string antigo = Campo6(resposta);
    r.replace(r.find(antigo), antigo.size(), campo);
    return r;
  }
};

TEST_F(RespostaCortada, NoCutOrUnreadableDocumentIsTakenAsTheSignedSale) {
  const std::string& assinada = Assinada().bytes;
  // Each case swaps field 6 of this reply and keeps the others, so the document alone decides the
  // result.
  const std::string inteira = R6000("@SESSAO@", assinada);
  const std::string b64 = Campo6(inteira);
  VURuCFe::TCFe propria;
  cfeteste::PreencherVenda(propria);
  const std::string semDeclaracao = assinada.substr(assinada.find("<CFe"));
  // The cases fail at different stages: Base64 that is cut or invalid, Base64 that decodes to cut
  // XML, complete XML without a signature or root element, and text that is not XML. An empty
  // field 6 differs from a missing one, which is refused with an exception.
  const struct {
    const char* nome;
    std::string campo;
  } casos[] = {
      {"Base64 cortado ao meio", b64.substr(0, b64.size() / 2)},
      {"Base64 cortado perto do fim", b64.substr(0, b64.size() - 7)},
      {"XML cortado antes de </CFe>", B64(assinada.substr(0, assinada.rfind("</CFe>")))},
      {"XML cortado antes da assinatura", B64(assinada.substr(0, assinada.find("<Signature")))},
      {"XML cortado dentro dos itens", B64(assinada.substr(0, assinada.find("<total")))},
      {"a própria venda, sem assinatura", B64(propria.GerarXML(true))},
      {"sem o elemento raiz CFe", B64("<?xml version=\"1.0\"?><infCFe Id=\"CFe" + std::string(kChave) + "\"/>")},
      {"não é XML", B64("Erro interno do equipamento")},
      {"Base64 inválido", "@@@não é base64@@@"},
      {"campo vazio", ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The program fills the model with its sale before sending it.
    cfeteste::PreencherVenda(sat.CFe());
    lib.Responder("EnviarDadosVenda", TrocarCampo6(inteira, caso.campo));
    // Keeps the count of the message below at one for each case.
    log.clear();

    // This overload sends the sale held in the model, the same object that receives the reply.
    sat.EnviarDadosVenda();

    // The code stays 6000 because the device did accept the sale. CFeIlegivel is what tells the
    // caller that its document could not be read.
    EXPECT_EQ(sat.Resposta().codigoDeRetorno, 6000);
    EXPECT_TRUE(sat.CFeIlegivel());
    // The model held a full sale just before, so empty fields here mean that it was cleared and
    // the unsigned sale cannot pass for the signed one.
    EXPECT_TRUE(sat.CFe().infCFe.ID.empty());
    EXPECT_EQ(sat.CFe().Det.Count(), 0);
    EXPECT_EQ(sat.CFe().Total.vCFe.raw, 0);
    EXPECT_TRUE(sat.CFe().XMLOriginal().empty());
    EXPECT_EQ(Contar("  CF-e assinado ilegível na resposta da sessão 4242"), 1);
    EXPECT_EQ(Contar("  Gravando XML Venda recebido: "), 0);
    EXPECT_FALSE(fs::exists(pasta.raiz / "Vendas"));
  }

  // Read again by its session, whole, it is the signed sale; a document without
  // declaration is still a whole one.
  lib.Responder("ConsultarNumeroSessao", TrocarCampo6(inteira, B64(semDeclaracao)));
  // A 6000 reply to a session query is handled like one to the sale itself: it clears the flag,
  // loads the document and archives it.
  sat.ConsultarNumeroSessao(4242);
  EXPECT_FALSE(sat.CFeIlegivel());
  EXPECT_EQ(sat.CFe().infCFe.ID, kChave);
  EXPECT_GT(sat.CFe().Det.Count(), 0);
  EXPECT_TRUE(fs::exists(pasta.raiz / "Vendas" / ("AD" + std::string(kChave) + ".xml")));
}

}  // namespace
