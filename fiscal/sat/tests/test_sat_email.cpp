// The CF-e e-mailed through the e-mail component to testsupport's SMTP server.
#include "SMTPTeste.h"
#include "VURuMail.h"
#include "sat_apoio.h"

namespace {

using namespace satteste;

TEST(SATEmail, TheCurrentCFeGoesAttachedUnderItsArchiveName) {
  TVURuSAT sat;
  TStringList mensagem;
  mensagem.Add("<p>Obrigado pela <b>preferência</b></p>");
  try {
    // Without an e-mail component the call is refused before anything is sent.
    sat.EnviarEmail("cliente@restaurante.test", "Seu CF-e", &mensagem);
    ADD_FAILURE() << "aceitou";
  } catch (const EVURuSATErro& e) {
    EXPECT_STREQ(e.what(), "Componente VURuMail não associado");
  }

  // Port 0 lets the system pick a free port, so the client asks the server for it.
  teste_smtp::Servidor servidor("starttls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  TVURuMail mail;
  // Makes the client accept the test server's certificate. The setting lives outside the mail
  // object, so it is reset after sending.
  quorvi::internal::DefinirCertificadosMail(servidor.Certificado());
  mail.SetHost(servidor.Host());
  mail.SetPort(std::to_string(servidor.Porta()));
  mail.SetUsername("caixa@restaurante.test");
  mail.SetPassword("segredo");
  mail.SetSetTLS(true);
  mail.From = "caixa@restaurante.test";
  mail.TimeOut = 10000;
  sat.SetMAIL(&mail);
  sat.CFe().SetAsXMLString(Assinada().bytes);
  TStringList copias;
  copias.Add("gerente@restaurante.test");

  sat.EnviarEmail("cliente@restaurante.test", "Seu CF-e", &mensagem, &copias);
  quorvi::internal::DefinirCertificadosMail("");

  const auto recebidas = servidor.Recebidas();
  ASSERT_EQ(recebidas.size(), 1u);
  // The copy is a recipient of the same message, listed after the main address.
  EXPECT_EQ(recebidas[0].para,
            (std::vector<std::string>{"<cliente@restaurante.test>", "<gerente@restaurante.test>"}));
  const std::string& dados = recebidas[0].dados;
  EXPECT_NE(dados.find("AD" + std::string(kChave) + ".xml"), std::string::npos);
  EXPECT_NE(dados.find("Subject: Seu CF-e"), std::string::npos);
  // Sixty characters fit on the first line of the encoded attachment, so line breaks in the
  // message cannot split the text searched for.
  EXPECT_NE(dados.find(B64(Assinada().bytes).substr(0, 60)), std::string::npos);

  // A freed e-mail component is forgotten, not used.
  {
    TVURuMail temporario;
    sat.SetMAIL(&temporario);
  }
  // The component's destructor has run by now, and the SAT's pointer to it must have been cleared.
  EXPECT_EQ(sat.MAIL(), nullptr);
}

}  // namespace
