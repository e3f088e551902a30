// The message the e-mail component builds, as a real mail reader sees it: sent
// through the test SMTP server and read back with Python's e-mail parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "ApoioMail.h"

namespace {

using apoio_mail::Forma;
using apoio_mail::LerMime;
using apoio_mail::Parte;

// Tests fill `mail`, send it to one server shared by the whole suite, and collect the raw messages
// in `enviadas`. Parsing is kept apart from sending, so a table of cases can send everything first
// and start the Python parser once.
class MensagemMail : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    servidor = std::make_unique<teste_smtp::Servidor>("starttls", "127.0.0.1", 0, "caixa@restaurante.test",
                                                      "segredo");
  }
  static void TearDownTestSuite() { servidor.reset(); }
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder,
    // which TearDown deletes with everything in it.
    pasta = std::filesystem::temp_directory_path() / ("quorvi-mail-" + std::to_string(getpid()));
    std::filesystem::create_directories(pasta);
    // `mail` is a member and so new for each test, while the server is not; the connection
    // settings have to be made again every time.
    apoio_mail::Configurar(mail, *servidor);
  }
  void TearDown() override {
    quorvi::internal::DefinirCertificadosMail("");
    std::filesystem::remove_all(pasta);
  }
  std::string Arquivo(const std::string& nome, const std::string& conteudo) {
    const auto p = pasta / nome;
    // Binary mode keeps line breaks and other bytes as given. The temporary stream is closed at
    // the end of this statement, so the file is complete before its path is returned.
    std::ofstream(p, std::ios::binary) << conteudo;
    return p.string();
  }
  // Sends; the message the server received goes into `enviadas`.
  void Enviar() {
    // The server still holds the messages of earlier tests, so the new one is recognised by the
    // count growing by exactly one.
    const std::size_t antes = servidor->Recebidas().size();
    mail.Send(false);
    const auto r = servidor->Recebidas();
    // A failed ASSERT leaves only this function, not the calling test. That is why the table tests
    // compare the number of parsed messages before they index them.
    ASSERT_EQ(r.size(), antes + 1);
    enviadas.push_back(r.back().dados);
  }
  // The parser's view of what was sent (one parser run for all), each without
  // defects unless it is an empty multipart.
  std::vector<nlohmann::json> Lidas() {
    auto r = apoio_mail::LerMimes(enviadas);
    for (const auto& j : r) {
      // Forma adds the children in parentheses, so the bare name matches only a multipart without
      // parts. A mixed message that has parts is still held to having no defects.
      if (Forma(j["tree"]) != "multipart/mixed") {
        EXPECT_TRUE(j["defects"].empty()) << j["defects"].dump();
      }
    }
    return r;
  }
  nlohmann::json EnviarELer() {
    Enviar();
    return apoio_mail::LerMime(enviadas.back());
  }

  std::vector<std::string> enviadas;
  static std::unique_ptr<teste_smtp::Servidor> servidor;
  std::filesystem::path pasta;
  TVURuMail mail;
};
std::unique_ptr<teste_smtp::Servidor> MensagemMail::servidor;

TEST_F(MensagemMail, TheTreeFollowsIsHTMLTheAlternativeBodyAndTheAttachments) {
  // The length is given because the bytes include two zeros: built from the literal alone, the
  // string would end before "logo". The count is 1 + 3 + 2 + 2 + 2 + 4 = 14.
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0logo", 14);
  // A line holding only a dot ends the data in SMTP, so this content would arrive cut short if it
  // were sent unprotected.
  const std::string pdf = "%PDF-1.4\r\n.\r\nfim";  // a line with a lone dot inside
  struct Caso {
    const char* nome;
    bool html;
    const char* corpo;     // Body (HTML)
    const char* alternativo;  // AltBody
    bool anexos;
    // The expected tree, children in order. Attachments go beside the HTML inside
    // multipart/related when there is also a plain text to choose from; in the other rows they
    // follow the text directly under multipart/mixed.
    const char* forma;
  } casos[] = {
      {"plain text", false, "", "Segue a nota.", false, "multipart/mixed(text/plain)"},
      // With IsHTML off the HTML body is not sent: plain text goes in AltBody.
      {"Body without IsHTML", false, "<p>Segue</p>", "", false, "multipart/mixed"},
      {"HTML with alternative", true, "<p>Logo: <img src=\"cid:logo.png\"></p>", "Segue a nota.", true,
       "multipart/alternative(text/plain,multipart/related(text/html,image/png,application/pdf))"},
      {"HTML alone", true, "<p>Segue</p>", "", true, "multipart/mixed(text/html,image/png,application/pdf)"},
      {"plain text with attachments", false, "", "Segue a nota.", true,
       "multipart/mixed(text/plain,image/png,application/pdf)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    mail.AddAddress("gerente@casa.test");
    mail.Subject = c.nome;
    mail.IsHTML = c.html;
    // An empty text is not added at all, so the row really tests a body without lines and not one
    // with an empty line.
    if (*c.corpo) mail.Body().Add(c.corpo);
    if (*c.alternativo) mail.AltBody().Add(c.alternativo);
    if (c.anexos) {
      mail.AddAttachment(Arquivo("logo.png", png), "logo.png", adInline);
      std::istringstream s(pdf);
      s.get();  // a stream read from is rewound before it is copied
      // The stream is gone at the end of this block, before Enviar runs, so the attachment has to
      // hold its own copy of the bytes.
      mail.AddAttachment(&s, "Nota 123.pdf", adAttachment);
    }
    Enviar();
    // The send consumed the message.
    EXPECT_EQ(mail.Attachments().Count(), 0);
    EXPECT_EQ(mail.Body().Count(), 0);
    EXPECT_TRUE(mail.Subject.empty());
  }
  // A message with no part at all (only a Body, which is not sent) is an
  // empty multipart: the parser reads it, marking it defective.
  const auto lidas = Lidas();
  ASSERT_EQ(lidas.size(), std::size(casos));
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const Caso& c = casos[i];
    SCOPED_TRACE(c.nome);
    const auto& j = lidas[i];
    EXPECT_EQ(j["headers"]["subject"][0], c.nome);
    EXPECT_EQ(Forma(j["tree"]), c.forma);
    if (const auto* t = Parte(j["tree"], "text/plain")) {
      // Each line added to a body is sent with its line break, so "Segue a nota." reads back with
      // CRLF at the end.
      EXPECT_EQ((*t)["text"], std::string(c.alternativo) + "\r\n");
      EXPECT_EQ((*t)["charset"], "utf-8");
      EXPECT_EQ((*t)["disposition"], "inline");
      EXPECT_EQ((*t)["description"], "Message text");
    }
    if (const auto* h = Parte(j["tree"], "text/html")) {
      EXPECT_EQ((*h)["text"], std::string(c.corpo) + "\r\n");
      EXPECT_EQ((*h)["description"], "HTML text");
    }
    if (c.anexos) {
      const auto& logo = *Parte(j["tree"], "image/png");
      // Compared as hex, since the content is not valid text and would not survive as a JSON
      // string.
      EXPECT_EQ(logo["hex"], apoio_mail::Hexa(png));
      EXPECT_EQ(logo["filename"], "logo.png");
      EXPECT_EQ(logo["disposition"], "inline");
      // Only an HTML body that refers to it gives the attachment a content id.
      EXPECT_EQ(logo["cid"], c.html && std::string(c.corpo).find("cid:logo.png") != std::string::npos
                                 ? nlohmann::json("<logo.png>")
                                 : nlohmann::json());
      const auto& nota = *Parte(j["tree"], "application/pdf");
      EXPECT_EQ(nota["hex"], apoio_mail::Hexa(pdf));
      EXPECT_EQ(nota["filename"], "Nota 123.pdf");
      EXPECT_EQ(nota["description"], "Nota 123.pdf");
      EXPECT_EQ(nota["disposition"], "attachment");
      EXPECT_TRUE(nota["cid"].is_null());
    }
  }
}

TEST_F(MensagemMail, HeadersAndTextsComeOutAsSetInTheDeclaredCharset) {
  // The texts are written in UTF-8 and must read back the same from all three charsets. Every
  // character used below exists in each of them; a euro sign, for example, would not fit
  // ISO-8859-1.
  struct Caso {
    TMimeChar declarado;
    const char* charset;
  } casos[] = {{UTF_8, "utf-8"}, {ISO_8859_1, "iso-8859-1"}, {CP1252, "windows-1252"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.charset);
    mail.AddAddress("gerente@casa.test");
    mail.DefaultCharset = c.declarado;
    mail.FromName = "Restaurante São João";
    mail.AddAddress("socio@casa.test", "José Sócio");
    mail.AddCC("contador@escritorio.test", "Escritório");
    mail.AddReplyTo("fiscal@casa.test", "Setor Fiscal");
    mail.AddReplyTo("dono@casa.test");
    mail.Subject = "Nota fiscal eletrônica nº 123";
    mail.AltBody().Add("Olá, segue a NFC-e de R$ 12,50 (ação de graças).");
    mail.Priority = MP_high;
    Enviar();
  }
  const auto lidas = Lidas();
  ASSERT_EQ(lidas.size(), std::size(casos));
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const Caso& c = casos[i];
    SCOPED_TRACE(c.charset);
    const auto& j = lidas[i];
    const auto& h = j["headers"];
    EXPECT_EQ(h["from"][0], "Restaurante São João <caixa@restaurante.test>");
    // Entries with and without a name share one To header, in the order they were added.
    EXPECT_EQ(h["to"][0], "gerente@casa.test, José Sócio <socio@casa.test>");
    EXPECT_EQ(h["cc"][0], "Escritório <contador@escritorio.test>");
    EXPECT_EQ(h["reply-to"][0], "Setor Fiscal <fiscal@casa.test>, dono@casa.test");
    EXPECT_EQ(h["subject"][0], "Nota fiscal eletrônica nº 123");
    EXPECT_EQ(h["x-priority"][0], "1");
    EXPECT_EQ(h["x-mailer"][0], "VURuMail");
    const auto& t = *Parte(j["tree"], "text/plain");
    EXPECT_EQ(t["charset"], c.charset);
    EXPECT_EQ(t["text"], "Olá, segue a NFC-e de R$ 12,50 (ação de graças).\r\n");
  }
}

TEST_F(MensagemMail, ReceiptRequestsComeFirstAndOnceHowEverOftenTheMessageIsBuilt) {
  mail.ReadingConfirmation = true;
  mail.DeliveryConfirmation = true;
  // A header of the caller's own, there to show that the receipt requests are put in front of it
  // and do not replace it.
  mail.MIMEMess().Cabecalho.Extras.Add("X-Pedido: 42");
  // Built twice on purpose: were the receipt headers simply added on each build, the second would
  // leave them doubled.
  mail.BuildMimeMess();
  mail.BuildMimeMess();
  std::ostringstream s;
  ASSERT_TRUE(mail.SaveToStream(s));
  const auto j = LerMime(s.str());
  const auto& h = j["headers"];
  // The parser returns a list of values per header, so comparing with a one-element array also
  // proves that there is no second copy.
  EXPECT_EQ(h["return-receipt-to"], nlohmann::json({"\"Restaurante\" <caixa@restaurante.test>"}));
  EXPECT_EQ(h["disposition-notification-to"], nlohmann::json({"\"Restaurante\" <caixa@restaurante.test>"}));
  EXPECT_EQ(h["x-pedido"], nlohmann::json({"42"}));
  const std::string texto = s.str();
  // The parsed headers are a JSON object, which does not keep the order of the message, so the
  // order is checked in the raw text.
  EXPECT_LT(texto.find("Return-Receipt-To:"), texto.find("Disposition-Notification-To:"));
  EXPECT_LT(texto.find("Disposition-Notification-To:"), texto.find("X-Pedido:"));
}

TEST_F(MensagemMail, ALineBreakInAHeaderTextAddsNoHeader) {
  mail.AddAddress("gerente@casa.test");
  // If the break were sent as it is, the rest would be read as a header of its own and add a
  // recipient line. The sender's name below tries the same with a lone line feed.
  mail.Subject = "Pedido 12\r\nBcc: intruso@fora.test";
  mail.FromName = "Casa\nX-Falso: 1";
  mail.AltBody().Add("corpo");
  const auto j = EnviarELer();
  EXPECT_FALSE(j["headers"].contains("bcc"));
  EXPECT_FALSE(j["headers"].contains("x-falso"));
  // Carriage return and line feed each become a space, hence the two spaces after "12".
  EXPECT_EQ(j["headers"]["subject"][0], "Pedido 12  Bcc: intruso@fora.test");
}

TEST_F(MensagemMail, SaveToFileWritesTheMessageAndClearsIt) {
  mail.AddAddress("gerente@casa.test");
  mail.Subject = "Arquivo";
  mail.AltBody().Add("corpo");
  const std::string destino = (pasta / "mensagem.eml").string();
  mail.SaveToFile(destino);
  // Read in binary so that the comparison with the buffer further down is byte for byte.
  std::ifstream f(destino, std::ios::binary);
  std::stringstream lido;
  lido << f.rdbuf();
  const auto j = LerMime(lido.str());
  EXPECT_EQ(j["headers"]["subject"][0], "Arquivo");
  EXPECT_EQ(j["headers"]["to"][0], "gerente@casa.test");
  EXPECT_TRUE(mail.Subject.empty());
  EXPECT_EQ(mail.MIMEMess().Cabecalho.Para.Count(), 0);
  // The buffer keeps the last built message.
  std::ostringstream s;
  mail.SaveToStream(s);
  EXPECT_EQ(s.str(), lido.str());
}

// ---- Composing ----

TEST(ComposicaoMail, AddressTextsSplitAtTheFirstDelimiterFound) {
  struct Caso {
    const char* email;
    const char* nome;
    std::vector<std::string> entradas;
  } casos[] = {
      {"a@x.test;b@x.test", "", {"a@x.test", "b@x.test"}},
      {" a@x.test ", "", {"a@x.test"}},
      {"a@x.test,b@x.test", "", {"a@x.test", "b@x.test"}},
      {"a@x.test;b,c@x.test", "", {"a@x.test", "b,c@x.test"}},
      {"a@x.test|b@x.test", "", {"a@x.test", "b@x.test"}},
      {"a@x.test;b@x.test", "Sócios", {"\"Sócios\" <a@x.test;b@x.test>"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.email);
    TVURuMail m;
    m.AddAddress(c.email, c.nome);
    m.AddCC(c.email, c.nome);
    m.AddReplyTo(c.email, c.nome);
    EXPECT_EQ(m.MIMEMess().Cabecalho.Para.Lines, c.entradas);
    EXPECT_EQ(m.MIMEMess().Cabecalho.CC.Lines, c.entradas);
    EXPECT_EQ(m.ReplyTo().Lines, c.entradas);
  }
  TVURuMail m;
  // Added without a name, the blind copies follow the same splitting.
  m.AddBCC("a@x.test;b@x.test");
  EXPECT_EQ(m.BCC().Lines, (std::vector<std::string>{"a@x.test", "b@x.test"}));
}

TEST(ComposicaoMail, AttachmentRefusalsPassThroughOnMailExceptionAndChangeNothing) {
  TVURuMail m;
  try {
    m.AddAttachment("/nao/existe/nota.pdf");
    // FAIL returns from the test and throws nothing, so the catch below cannot hide a missing
    // exception.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Add Attachment: File not Exists.");
  }
  try {
    // The cast picks the overload that takes a stream; a bare nullptr has no type to choose it by.
    m.AddAttachment(static_cast<std::istream*>(nullptr), "x.xml", adAttachment);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Add Attachment: Access Violation.");
  }
  std::vector<std::string> vistas;
  m.OnMailException = [&](TVURuMail*, const std::exception& E, bool& ThrowIt) {
    vistas.push_back(E.what());
    ThrowIt = false;
  };
  EXPECT_THROW(m.AddAttachment("/nao/existe/nota.pdf"), EAbort);
  EXPECT_EQ(vistas, std::vector<std::string>{"Add Attachment: File not Exists."});
  // Holds for the three refused calls together, with and without a handler.
  EXPECT_EQ(m.Attachments().Count(), 0);
}

TEST(ComposicaoMail, AStreamWithoutDescriptionGetsATimedName) {
  TVURuMail m;
  std::istringstream s("<nfeProc/>");
  m.AddAttachment(&s);
  ASSERT_EQ(m.Attachments().Count(), 1);
  const TMailAttachment& a = *m.Attachments().Objects(0);
  // The rest of the name comes from the clock, so only its start and length can be checked: 5
  // characters for "file_" and 9 digits make 14.
  EXPECT_TRUE(a.Description.starts_with("file_")) << a.Description;
  EXPECT_EQ(a.Description.size(), 14u);  // "file_" + hhnnsszzz
  EXPECT_EQ(a.FileName, a.Description);
  EXPECT_EQ(a.Disposition, adInline);
  EXPECT_EQ(a.Stream.str(), "<nfeProc/>");
}

TEST(ComposicaoMail, AssignCopiesSettingsMessageAndAppendsAttachments) {
  TVURuMail origem;
  origem.SetHost("smtp.casa.test");
  origem.SetPort("587");
  origem.SetUsername("u");
  origem.SetPassword("p");
  origem.SetSetTLS(true);
  origem.DeliveryConfirmation = true;
  origem.TimeOut = 1234;
  origem.SetAttempts(5);
  origem.Subject = "Assunto";
  origem.Tag = 77;
  origem.AddAddress("a@x.test");
  origem.AddCC("b@x.test");
  origem.AddBCC("c@x.test");
  origem.AltBody().Add("texto");
  origem.MIMEMess().Cabecalho.Organizacao = "Casa";
  std::istringstream s("abc");
  origem.AddAttachment(&s, "a.txt", adAttachment);
  int chamadas = 0;
  origem.OnMailProcess = [&](TVURuMail*, TMailStatus) { ++chamadas; };

  TVURuMail copia;
  std::istringstream s2("xyz");
  // Already present before Assign, which must keep it: the source's attachment then lands at index
  // 1 behind it.
  copia.AddAttachment(&s2, "antes.txt", adInline);
  copia.Assign(&origem);
  EXPECT_EQ(copia.GetHost(), "smtp.casa.test");
  EXPECT_EQ(copia.GetPort(), "587");
  EXPECT_EQ(copia.GetPassword(), "p");
  EXPECT_TRUE(copia.GetSetTLS());
  EXPECT_TRUE(copia.DeliveryConfirmation);
  EXPECT_EQ(copia.TimeOut, 1234);
  EXPECT_EQ(copia.GetAttempts(), 5);
  EXPECT_EQ(copia.Tag, 77);
  EXPECT_EQ(copia.MIMEMess().Cabecalho.Para.Lines, std::vector<std::string>{"a@x.test"});
  EXPECT_EQ(copia.MIMEMess().Cabecalho.CC.Lines, std::vector<std::string>{"b@x.test"});
  EXPECT_EQ(copia.BCC().Lines, std::vector<std::string>{"c@x.test"});
  EXPECT_EQ(copia.MIMEMess().Cabecalho.Organizacao, "Casa");
  ASSERT_EQ(copia.Attachments().Count(), 2);
  EXPECT_EQ(copia.Attachments().Objects(1)->Stream.str(), "abc");
  EXPECT_EQ(copia.Attachments().Objects(1)->Disposition, adAttachment);
  // Called on the copy, yet it counts in the handler set on the source, so event handlers are
  // carried over as well.
  copia.MailProcess(pmsDone);
  EXPECT_EQ(chamadas, 1);
  // The copy's attachments are its own.
  origem.ClearAttachments();
  EXPECT_EQ(copia.Attachments().Objects(1)->Stream.str(), "abc");

  // Shares the component type but is no TVURuMail, so Assign has to refuse it by its actual class.
  TVURuComponent outro;
  try {
    copia.Assign(&outro);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Source must be TVURuMail");
  }
}

TEST(ComposicaoMail, AttemptsBelowOneStoreOne) {
  TVURuMail m;
  EXPECT_EQ(m.GetAttempts(), 3);
  // Zero and negative values are raised to one, so a send gets at least one try per step.
  m.SetAttempts(0);
  EXPECT_EQ(m.GetAttempts(), 1);
  m.SetAttempts(-4);
  EXPECT_EQ(m.GetAttempts(), 1);
}

}  // namespace
