// The component's shared services: saving XML files, the log and the one
// error path, the e-mail of a document through the linked e-mail component,
// and the links forgotten when the linked component goes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SMTPTeste.h"
#include "VURuIntegrador.h"
#include "VURuMail.h"
#include "VURuUtilBytes.h"
#include "VURuXmlTexto.h"
#include "apoio_dfe.h"

using apoio_dfe::LerArquivo;
using apoio_dfe::MensagemDe;
using apoio_dfe::TDFeTeste;

namespace {

// Each test drives one TDFeTeste and compares what a call raised, what it logged and what it left
// on disk. Failures reach the fixture's OnGerarLog handler, which stores the line in log and
// answers with the current value of tratar. That answer decides whether the call raises or
// returns, so a test sets tratar before it provokes the error. MensagemDe turns a raised exception
// into its text and gives "" when nothing was raised. The mail and link tests instead free one
// side of a link while the other is still alive, then look at the survivor.
const std::string kDecl = CDeclaracaoXmlUTF8;

// programa is declared before dfe, so the program folder is set up before the component is built
// and outlives it. The default documents folder expected below lies inside it.
class ComponenteDFe : public ::testing::Test {
 protected:
  apoio_dfe::PastaPrograma programa;
  TDFeTeste dfe;
  std::vector<std::string> log;
  bool tratar = false;
  void SetUp() override {
    // The handler reads tratar at each call, so a test can switch from untreated to treated errors
    // halfway through without installing a new handler.
    dfe.OnGerarLog = [this](const std::string& linha, bool& tratado) {
      log.push_back(linha);
      tratado = tratar;
    };
  }
};

TEST_F(ComponenteDFe, GravarWritesWhereTheNameSaysWithOneUTF8Declaration) {
  const std::string docs = programa.Pasta() + "Docs/";
  const std::string outra = programa.Pasta() + "Outra/Pasta";
  // An empty pasta stands for the documents folder; onde is the full path where the file must turn
  // up.
  struct Caso {
    const char* nome;
    std::string arquivo, conteudo, pasta;
    bool utf8;
    std::string onde, esperado;
  } casos[] = {
      {"nome sem pasta: a pasta dos documentos, criada", "a-nfe.xml", "<NFe>ação</NFe>", "", true,
       docs + "a-nfe.xml", kDecl + "<NFe>ação</NFe>"},
      {"nome sem pasta e a pasta pedida", "b-nfe.xml", "<NFe/>", outra, true, outra + "/b-nfe.xml",
       kDecl + "<NFe/>"},
      {"caminho completo vence a pasta pedida", programa.Pasta() + "Dir/c-nfe.xml", "<NFe/>", outra, true,
       programa.Pasta() + "Dir/c-nfe.xml", kDecl + "<NFe/>"},
      {"o marcador sai", "d.xml", "<a><-><->x<-><-></a>", "", true, docs + "d.xml", kDecl + "<a>x</a>"},
      {"já declarado em UTF-8 fica como está", "e.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", "", true,
       docs + "e.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>"},
      {"texto que não se diz UTF-8", "f.xml", "<a>ação</a>", "", false, docs + "f.xml", kDecl + "<a>ação</a>"},
      // A declaration of no encoding would be a second one behind ours.
      {"outra declaração é trocada", "g.xml", "<?xml version=\"1.0\"?>\n<a/>", "", true, docs + "g.xml",
       kDecl + "\n<a/>"},
      {"outra declaração, texto não UTF-8", "h.xml", "<?xml version=\"1.0\"?><a/>", "", false, docs + "h.xml",
       kDecl + "<a/>"},
  };
  // The cases show what survives the rewriting. In d.xml the two markers on each side of x vanish
  // and leave <a>x</a>. In g.xml only the old declaration is replaced, so the line break after it
  // stays between the new declaration and <a/>.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_TRUE(dfe.Gravar(c.arquivo, c.conteudo, c.pasta, c.utf8));
    EXPECT_EQ(LerArquivo(c.onde), c.esperado);
  }
  // A second save replaces the file.
  EXPECT_TRUE(dfe.Gravar("a-nfe.xml", "<NFe/>"));
  // The first case left a longer text in this file. A save that wrote over it without cutting it
  // short would leave the tail of the old note behind.
  EXPECT_EQ(LerArquivo(docs + "a-nfe.xml"), kDecl + "<NFe/>");
  EXPECT_TRUE(log.empty());
}

TEST_F(ComponenteDFe, ASaveThatFailsGoesThroughTheLogAndIsRaisedUnlessTreated) {
  // The path ends in a slash, so it names a folder and no file. The error is logged first and then
  // raised with the same text, only without the ERRO: prefix.
  EXPECT_EQ(MensagemDe([&] { dfe.Gravar(programa.Pasta() + "Docs/", "<a/>"); }),
            "Erro ao salvar.\r\nNome de arquivo não informado");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "ERRO: Erro ao salvar.\r\nNome de arquivo não informado");

  // A file where the folder should be: the system's reason follows.
  std::ofstream(programa.Pasta() + "Ocupado") << "x";
  tratar = true;
  // With the error treated, Gravar reports the failure by returning false and raises nothing.
  EXPECT_FALSE(dfe.Gravar(programa.Pasta() + "Ocupado/nota.xml", "<a/>"));
  ASSERT_EQ(log.size(), 2u);
  // rfind with position 0 is a prefix test. The reason after the prefix comes from the system and
  // varies, so the next check only asks that there is some.
  EXPECT_EQ(log[1].rfind("ERRO: Erro ao salvar.\r\n", 0), 0u);
  EXPECT_GT(log[1].size(), std::string("ERRO: Erro ao salvar.\r\n").size());
}

// A process killed while it saves a note leaves the former note or the new
// one, never an empty or half-written file.
TEST_F(ComponenteDFe, ASaveKilledHalfwayLeavesTheOldFileOrTheNew) {
  const std::string alvo = programa.Pasta() + "Docs/35240112345678000195650010000001231100001231-nfe.xml";
  // The two notes differ in letter and in length, so a cut or mixed file equals neither of them.
  const std::string a = "<NFe>" + std::string(300000, 'a') + "</NFe>";
  const std::string b = "<NFe>" + std::string(200000, 'b') + "</NFe>";
  // A complete file must exist before the first child starts; otherwise a kill during the very
  // first save could rightly leave nothing to read.
  ASSERT_TRUE(dfe.Gravar(alvo, a));
  for (int rodada = 0; rodada < 12; ++rodada) {
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      // The child never leaves this loop, so it cannot go on to run the rest of the test as a
      // second copy. It writes b first, then a, and keeps alternating until it is killed.
      for (int i = 0;; ++i) dfe.Gravar(alvo, i % 2 ? a : b);
    }
    // The wait grows from 1500 to 9200 microseconds over the twelve rounds, so the kills fall at
    // different moments of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(1500 + 700 * rodada));
    kill(filho, SIGKILL);
    // Waiting reaps the child and makes sure it is gone before the file is read; kill alone only
    // sends the signal.
    waitpid(filho, nullptr, 0);
    const std::string lido = LerArquivo(alvo);
    EXPECT_TRUE(lido == kDecl + a || lido == kDecl + b) << "round " << rodada << ": " << lido.size() << " bytes";
  }
}

TEST_F(ComponenteDFe, GerarExceptionJoinsTheCauseAndReturnsOnlyWhenTreated) {
  const Exception causa("Conexão recusada");
  EXPECT_EQ(MensagemDe([&] { dfe.GerarException("Falha no envio", &causa); }), "Falha no envio\r\nConexão recusada");
  // An empty message still gets the line break before the cause.
  EXPECT_EQ(MensagemDe([&] { dfe.GerarException("", &causa); }), "\r\nConexão recusada");
  EXPECT_EQ(log, (std::vector<std::string>{"ERRO: Falha no envio\r\nConexão recusada", "ERRO: \r\nConexão recusada"}));

  tratar = true;
  // When the handler treats the error, GerarException comes back to its caller, so code after such
  // a call does run.
  EXPECT_EQ(MensagemDe([&] { dfe.GerarException("Falha tratada"); }), "");
  EXPECT_TRUE(dfe.ErroTratado("Outra falha tratada"));
  EXPECT_EQ(log.back(), "ERRO: Outra falha tratada");

  // No handler: raised with the text.
  dfe.OnGerarLog = nullptr;
  // It starts as true so that the check below proves FazerLog itself clears it when no handler is
  // set. tratar is still true here, but nobody reads it any more.
  bool tratado = true;
  dfe.FazerLog("linha", tratado);
  EXPECT_FALSE(tratado);
  EXPECT_EQ(MensagemDe([&] { dfe.GerarException("Sem quem trate"); }), "Sem quem trate");
}

TEST_F(ComponenteDFe, EnviarEmailGoesThroughTheLinkedMailAndFailsOnceItIsFreed) {
  teste_smtp::Servidor s("starttls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  // The mail code must know the test server's certificate before the TLS session is opened, so
  // this comes ahead of the send.
  quorvi::internal::DefinirCertificadosMail(s.Certificado());
  // Held by pointer so that the test can free it below while dfe lives on.
  auto mail = std::make_unique<TVURuMail>();
  mail->SetHost(s.Host());
  mail->SetPort(std::to_string(s.Porta()));
  mail->SetUsername("caixa@restaurante.test");
  mail->SetPassword("segredo");
  mail->SetSetTLS(true);
  mail->From = "caixa@restaurante.test";
  mail->TimeOut = 10000;
  dfe.SetMAIL(mail.get());

  const std::string anexo = programa.Pasta() + "danfe.pdf";
  std::ofstream(anexo) << "%PDF-1.4 danfe";
  TStringList mensagem, cc, anexos, responder;
  mensagem.Add("<p>Segue a <b>nota</b> da sua compra.</p>");
  cc.Add("contador@escritorio.test");
  anexos.Add(anexo);
  responder.Add("fiscal@restaurante.test");
  std::istringstream xml("<nfeProc/>");
  dfe.EnviarEmail("cliente@casa.test", "Sua NF-e", &mensagem, &cc, &anexos, &xml, "3521-nfe.xml", &responder);

  const auto recebidas = s.Recebidas();
  ASSERT_EQ(recebidas.size(), 1u);
  // The copy address is an envelope recipient like the main one and follows it.
  EXPECT_EQ(recebidas[0].para, (std::vector<std::string>{"<cliente@casa.test>", "<contador@escritorio.test>"}));
  const std::string& dados = recebidas[0].dados;
  EXPECT_NE(dados.find("Subject: Sua NF-e"), std::string::npos);
  EXPECT_NE(dados.find("Reply-To: fiscal@restaurante.test"), std::string::npos);
  // The blank line right after the header ties the encoded XML to this very attachment; finding
  // the two apart would not prove that.
  EXPECT_NE(dados.find("Content-Disposition: attachment; filename=\"3521-nfe.xml\"\r\n\r\n" +
                       BytesParaBase64("<nfeProc/>")),
            std::string::npos);
  EXPECT_NE(dados.find("filename=\"danfe.pdf\""), std::string::npos);
  // The plain alternative: the text without its tags.
  EXPECT_NE(dados.find(BytesParaBase64("Segue a nota da sua compra.\r\n")), std::string::npos);
  quorvi::internal::DefinirCertificadosMail("");

  // Freeing the mail component clears the link in dfe. A later send is then refused with a message
  // instead of going through a dangling pointer.
  mail.reset();
  EXPECT_EQ(dfe.MAIL(), nullptr);
  EXPECT_EQ(MensagemDe([&] { dfe.EnviarEmail("cliente@casa.test", "Sua NF-e"); }),
            "Componente VURuMail não associado");
}

TEST_F(ComponenteDFe, LinksAreDroppedFromBothSides) {
  auto integrador = std::make_unique<TVURuIntegrador>();
  dfe.SetIntegrador(integrador.get());
  integrador.reset();
  EXPECT_EQ(dfe.Integrador(), nullptr);

  // The component goes first: the e-mail component must not call it later.
  TVURuMail mail;
  {
    TDFeTeste outro;
    outro.SetMAIL(&mail);
    // One e-mail component may serve two owners. When outro goes at the end of the block, only its
    // own link is dropped and the one from dfe stays.
    dfe.SetMAIL(&mail);
  }
  EXPECT_EQ(dfe.MAIL(), &mail);
  // Relinking to another drops the first link.
  TVURuMail segundo;
  dfe.SetMAIL(&segundo);
  dfe.SetMAIL(nullptr);
  EXPECT_EQ(dfe.MAIL(), nullptr);
}

}  // namespace
