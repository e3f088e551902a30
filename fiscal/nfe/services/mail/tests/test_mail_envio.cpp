// The SMTP exchange of the e-mail component against the test SMTP server:
// recipients, tries per step, TLS and its checks, delivery notifications, and
// the background send on a private copy.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "ApoioMail.h"

namespace {

using teste_smtp::Opcoes;
using teste_smtp::Servidor;

// The login the test servers are started with. The first test expects the same address in MAIL
// FROM as a literal, so a change here has to be made there too.
const char* const kUsuarioEnvio = "caixa@restaurante.test";

// The port is passed as 0, which by socket convention asks the system for a free one; the tests
// therefore hand the server object to Configurar and never name a port themselves.
std::unique_ptr<Servidor> NovoServidor(const std::string& modo, const Opcoes& o = {}) {
  return std::make_unique<Servidor>(modo, "127.0.0.1", 0, kUsuarioEnvio, "segredo", o);
}

// Sends and returns the failure's text ("" when the send went through).
std::string Falha(TVURuMail& m) {
  // An exception that does not derive from Exception is not turned into text: it leaves this
  // function and fails the test.
  try {
    m.Send(false);
    return "";
  } catch (const Exception& e) {
    return e.what();
  }
}

class EnvioMail : public ::testing::Test {
 protected:
  // The trusted certificates are set through a free function, not on the component, so the setting
  // outlives a test's TVURuMail. Clearing it keeps one test's trust from reaching the next.
  void TearDown() override { quorvi::internal::DefinirCertificadosMail(""); }
  // The smallest message the tests send. A foreground send clears the message whether it works or
  // fails, so a test that sends twice from one component calls this again in between.
  void Compor(TVURuMail& m) {
    m.AddAddress("gerente@casa.test", "Gerente");
    m.Subject = "Fechamento";
    m.AltBody().Add("corpo");
  }
};

TEST_F(EnvioMail, RecipientsOfToCcAndBccGetRcptAndReplyToAddressesNone) {
  auto s = NovoServidor("starttls");
  TVURuMail m;
  apoio_mail::Configurar(m, *s);
  m.AddAddress("gerente@casa.test;socio@casa.test");
  m.AddCC("contador@escritorio.test", "Contador");
  m.AddBCC("dono@casa.test");
  m.AddReplyTo("fiscal@casa.test");
  m.Subject = "Fechamento";
  m.AltBody().Add("corpo");
  // Steps are recorded in the order they are reported. Two To addresses still give one pmsSendTo,
  // so a status stands for a whole recipient list and not for a single RCPT.
  std::vector<TMailStatus> passos;
  m.OnMailProcess = [&](TVURuMail*, TMailStatus st) { passos.push_back(st); };
  int depois = 0;
  m.OnAfterMailProcess = [&](TObject*) { ++depois; };
  ASSERT_EQ(Falha(m), "");
  const auto r = s->Recebidas();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].tls);
  EXPECT_EQ(r[0].de, "<caixa@restaurante.test>");
  // The envelope takes To, then CC, then BCC, with the text given to AddAddress split into two
  // recipients. The reply address must not turn up here.
  EXPECT_EQ(r[0].para, (std::vector<std::string>{"<gerente@casa.test>", "<socio@casa.test>",
                                                 "<contador@escritorio.test>", "<dono@casa.test>"}));
  const auto j = apoio_mail::LerMime(r[0].dados);
  EXPECT_FALSE(j["headers"].contains("bcc"));  // a blind copy stays blind
  EXPECT_EQ(passos, (std::vector<TMailStatus>{pmsStartProcess, pmsConfigHeaders, pmsAddingMimeParts, pmsLoginSMTP,
                                              pmsStartSends, pmsSendTo, pmsSendCC, pmsSendBCC, pmsSendData,
                                              pmsLogoutSMTP, pmsDone}));
  EXPECT_EQ(depois, 1);
  EXPECT_EQ(m.MIMEMess().Cabecalho.Para.Count(), 0);
  EXPECT_EQ(m.BCC().Count(), 0);
}

TEST_F(EnvioMail, EachStepIsTriedAttemptsTimesAndFailsWithTheServersAnswersOnce) {
  struct Caso {
    // Written as step, optional "/address", how many times to refuse, and the answer. "mail:2:451
    // ..." refuses twice: with three tries the third gets through, with two tries both are used up
    // and the send fails. An asterisk refuses every try.
    const char* recusa;
    int tentativas;
    // The text holds the step's message, a line break and the server's answer, which appears once
    // even after three refused tries. The quit row fails after the data step has passed, so a
    // failure text alone does not say how far a send got.
    const char* falha;  // "" when the send goes through
  } casos[] = {
      {"auth:*:535 5.7.8 Senha recusada", 3, "SMTP Error: Unable to Login.\r\n535 5.7.8 Senha recusada"},
      {"greeting:*:554 5.3.2 Ocupado", 2, "SMTP Error: Unable to Login.\r\n554 5.3.2 Ocupado"},
      {"mail:2:451 4.3.0 Tente depois", 3, ""},
      {"mail:2:451 4.3.0 Tente depois", 2, "SMTP Error: Unable to send MailFrom.\r\n451 4.3.0 Tente depois"},
      {"rcpt/gerente@casa.test:*:550 5.1.1 Sem caixa", 3, "SMTP Error: Unable to send MailTo.\r\n550 5.1.1 Sem caixa"},
      {"rcpt/contador@escritorio.test:*:550 5.1.1 Sem caixa", 3,
       "SMTP Error: Unable to send CC list.\r\n550 5.1.1 Sem caixa"},
      {"rcpt/dono@casa.test:*:550 5.1.1 Sem caixa", 3, "SMTP Error: Unable to send BCC list.\r\n550 5.1.1 Sem caixa"},
      {"data:*:554 5.6.0 Recusado", 3, "SMTP Error: Unable to send Mail data.\r\n554 5.6.0 Recusado"},
      {"quit:*:500 5.5.1 Nao", 1, "SMTP Error: Unable to Logout.\r\n500 5.5.1 Nao"},
  };
  // One server, its refusals replaced for each case.
  auto s = NovoServidor("starttls");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.recusa);
    s->Recusar({c.recusa});
    // A new component for each case, so the attempts, the last error and the message of one row
    // cannot influence the next.
    TVURuMail m;
    apoio_mail::Configurar(m, *s);
    Compor(m);
    m.AddCC("contador@escritorio.test");
    m.AddBCC("dono@casa.test");
    m.SetAttempts(c.tentativas);
    std::vector<TMailStatus> passos;
    m.OnMailProcess = [&](TVURuMail*, TMailStatus st) { passos.push_back(st); };
    EXPECT_EQ(Falha(m), c.falha);
    // The stored error equals the thrown text, and is empty again after a send that went through.
    EXPECT_EQ(m.GetLastSmtpError(), c.falha);
    EXPECT_EQ(passos.back(), *c.falha ? pmsError : pmsDone);
    // Whatever happened, the message is gone.
    EXPECT_EQ(m.MIMEMess().Cabecalho.Para.Count(), 0);
    EXPECT_TRUE(m.Subject.empty());
  }
}

TEST_F(EnvioMail, ARefusedLoginIsTriedOncePerAttempt) {
  auto s = NovoServidor("starttls", Opcoes{.recusas = {"auth:*:535 5.7.8 Senha recusada"}});
  TVURuMail m;
  apoio_mail::Configurar(m, *s);
  Compor(m);
  EXPECT_NE(Falha(m), "");
  // With STARTTLS a client greets once in clear and again once encrypted. Counting only the clear
  // EHLO therefore gives one per connection.
  int auth = 0, ehloSemTls = 0;
  for (const auto& c : s->Comandos()) {
    if (c.linha.starts_with("AUTH")) ++auth;
    if (c.linha.starts_with("EHLO") && !c.tls) ++ehloSemTls;
  }
  // The test sets no number of attempts itself; three is what a new component starts with.
  EXPECT_EQ(auth, 3);
  EXPECT_EQ(ehloSemTls, 3);  // each try a new connection
  EXPECT_TRUE(s->Recebidas().empty());
}

TEST_F(EnvioMail, WithSetTLSAServerWithoutStartTlsNeverGetsThePassword) {
  auto s = NovoServidor("plain");
  TVURuMail m;
  apoio_mail::Configurar(m, *s);
  Compor(m);
  const std::string f = Falha(m);
  EXPECT_TRUE(f.starts_with("SMTP Error: Unable to Login.\r\n")) << f;
  // The failure has to name the missing command, so that the reader can tell it from a refused
  // password.
  EXPECT_NE(f.find("STARTTLS"), std::string::npos) << f;
  for (const auto& c : s->Comandos()) {
    EXPECT_FALSE(c.linha.starts_with("AUTH")) << c.linha;
    // The Base64 padding is left off the searched text. This finds a password encoded on its own,
    // as AUTH LOGIN sends it; AUTH PLAIN encodes user and password together and is caught by the
    // check above.
    EXPECT_EQ(c.linha.find("c2VncmVkbw"), std::string::npos) << c.linha;  // "segredo" in Base64
  }
  EXPECT_TRUE(s->Recebidas().empty());

  // Without SetTLS the same server takes the login and the message: the
  // station asked for a connection in clear.
  Compor(m);
  // Only the message had to be composed again after the failed send. Host and login are still
  // those from Configurar, which leaves the TLS switch as the one difference between the two
  // sends.
  m.SetSetTLS(false);
  EXPECT_EQ(Falha(m), "");
  ASSERT_EQ(s->Recebidas().size(), 1u);
  EXPECT_FALSE(s->Recebidas()[0].tls);
}

TEST_F(EnvioMail, TheServersCertificateAndNameAreChecked) {
  struct Caso {
    const char* nome;
    const char* modo;
    bool tlsDireto;
    bool confiar;
    const char* host;  // nullptr: the server's address
    bool envia;
  } casos[] = {
      {"STARTTLS", "starttls", false, true, nullptr, true},
      {"TLS from the first byte", "tls", true, true, nullptr, true},
      {"untrusted certificate", "tls", true, false, nullptr, false},
      {"untrusted certificate after STARTTLS", "starttls", false, false, nullptr, false},
      {"another name than the certificate's", "tls", true, true, "localhost", false},
  };
  auto starttls = NovoServidor("starttls");
  auto tls = NovoServidor("tls");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto& s = std::string(c.modo) == "tls" ? tls : starttls;
    // Both servers are shared by several rows and keep what earlier rows sent, so each row
    // compares against the counts taken before its own send.
    const std::size_t antes = s->Recebidas().size();
    const std::size_t comandosAntes = s->Comandos().size();
    TVURuMail m;
    apoio_mail::Configurar(m, *s, c.tlsDireto);
    // Has to come after Configurar: the trusted rows make no other call to gain their trust, so
    // this is what takes it away again.
    if (!c.confiar) quorvi::internal::DefinirCertificadosMail("");
    if (c.host) m.SetHost(c.host);
    Compor(m);
    m.SetAttempts(1);
    const std::string f = Falha(m);
    const auto recebidas = s->Recebidas();
    if (c.envia) {
      EXPECT_EQ(f, "");
      ASSERT_EQ(recebidas.size(), antes + 1);
      EXPECT_TRUE(recebidas.back().tls);
    } else {
      // Only the start of the text is compared; the detail that follows the refusal is left open.
      EXPECT_TRUE(f.starts_with("SMTP Error: Unable to Login.\r\ncertificado do servidor recusado")) << f;
      EXPECT_EQ(recebidas.size(), antes);
      const auto comandos = s->Comandos();
      // Starts at this row's first command, because rows that sent successfully have left their
      // own AUTH in the same server's log.
      for (std::size_t i = comandosAntes; i < comandos.size(); ++i)
        EXPECT_FALSE(comandos[i].linha.starts_with("AUTH")) << comandos[i].linha;
    }
  }
}

TEST_F(EnvioMail, DeliveryNotificationsNeedAServerThatAnnouncesThem) {
  {
    auto s = NovoServidor("starttls");
    TVURuMail m;
    apoio_mail::Configurar(m, *s);
    Compor(m);
    m.DeliveryConfirmation = true;
    // No server answer follows this text: the send stops over a missing capability, not over a
    // refused command.
    EXPECT_EQ(Falha(m), "SMTP Error: The SMTP Server does not support Delivery Status Notification");
    EXPECT_TRUE(s->Recebidas().empty());
  }
  auto s = NovoServidor("starttls", Opcoes{.dsn = true, .size = true, .recusas = {}});
  TVURuMail m;
  apoio_mail::Configurar(m, *s);
  Compor(m);
  m.AddCC("contador@escritorio.test");
  m.DeliveryConfirmation = true;
  ASSERT_EQ(Falha(m), "");
  const auto r = s->Recebidas();
  ASSERT_EQ(r.size(), 1u);
  for (const auto& p : r[0].parametrosPara) EXPECT_EQ(p, std::vector<std::string>{"NOTIFY=SUCCESS,FAILURE"});
  // MAIL FROM declares the size of the message built, where the server
  // announces SIZE.
  std::ostringstream construida;
  // The send cleared the message but not the buffer it was built in, so saving now yields the
  // bytes that were sent, and their count must match the declared SIZE.
  m.SaveToStream(construida);
  EXPECT_EQ(r[0].parametrosDe, std::vector<std::string>{"SIZE=" + std::to_string(construida.str().size())});
}

TEST_F(EnvioMail, WithoutHostTheSendFailsAndAHandlerCanEndItSilently) {
  TVURuMail m;
  Compor(m);
  EXPECT_EQ(Falha(m), "SMTP Error: Server not informed");
  EXPECT_EQ(m.GetLastSmtpError(), "SMTP Error: Server not informed");

  Compor(m);
  std::vector<std::string> vistas;
  // In a foreground send ThrowIt arrives true. Setting it to false does not make Send return
  // normally: EAbort replaces the original exception, so the caller still leaves through an
  // exception, only without the text.
  m.OnMailException = [&](TVURuMail*, const std::exception& E, bool& ThrowIt) {
    EXPECT_TRUE(ThrowIt);
    vistas.push_back(E.what());
    ThrowIt = false;
  };
  EXPECT_THROW(m.Send(false), EAbort);
  EXPECT_EQ(vistas, std::vector<std::string>{"SMTP Error: Server not informed"});
  EXPECT_TRUE(m.Subject.empty());
  EXPECT_EQ(m.MIMEMess().Cabecalho.Para.Count(), 0);
}

// ---- Background send ----

// A stand-in for the program's main thread: runs what the dispatcher hands it,
// one task at a time, on a thread of its own.
class LacoPrincipal {
 public:
  LacoPrincipal() {
    t_ = std::thread([this] {
      std::unique_lock<std::mutex> lk(m_);
      for (;;) {
        // The predicate is checked under the lock, so neither a task queued before the wait nor a
        // spurious wake-up goes wrong.
        cv_.wait(lk, [&] { return parar_ || !fila_.empty(); });
        // Stops only once the queue is empty: tasks still queued when parar_ is set are run first.
        if (fila_.empty()) return;
        auto f = std::move(fila_.front());
        fila_.pop_front();
        // The task runs without the lock. Otherwise a task that handed over another one would
        // block on this mutex, which is not recursive, and other threads could queue nothing
        // meanwhile.
        lk.unlock();
        f();
        lk.lock();
      }
    });
    // Set before the dispatcher is installed; no task can exist until then, so handlers never read
    // an id that is not yet filled in.
    id = t_.get_id();
    DefinirDespachanteMail([this](std::function<void()> f) {
      std::lock_guard<std::mutex> l(m_);
      fila_.push_back(std::move(f));
      cv_.notify_all();
    });
  }
  ~LacoPrincipal() {
    // The order matters. Running sends still need this loop for their events, so they are awaited
    // first; then the hooks go, as the dispatcher points to this object; only then is the loop
    // stopped and joined.
    quorvi::internal::AguardarEnviosMail();
    DefinirDespachanteMail(nullptr);
    DefinirFalhaEnvioMail(nullptr);
    {
      std::lock_guard<std::mutex> l(m_);
      parar_ = true;
      cv_.notify_all();
    }
    t_.join();
  }
  std::thread::id id;

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> fila_;
  bool parar_ = false;
  std::thread t_;
};

TEST_F(EnvioMail, ABackgroundSendWorksOnACopyAndRunsItsEventsOnTheMainThread) {
  auto s = NovoServidor("starttls", Opcoes{.dsn = true, .size = false, .recusas = {}});
  LacoPrincipal principal;
  TVURuMail m;
  apoio_mail::Configurar(m, *s);
  Compor(m);
  std::istringstream anexo("<nfeProc/>");
  m.AddAttachment(&anexo, "nota-nfe.xml", adAttachment);
  m.DeliveryConfirmation = true;
  // Values chosen to be recognisable, so that a copy that missed TimeOut or Tag shows up in the
  // handler.
  m.TimeOut = 4321;
  m.Tag = 9;
  std::atomic<bool> foraDoPrincipal{false}, copiaCerta{true};
  std::atomic<int> depois{0};
  std::vector<TMailStatus> passos;
  m.OnMailProcess = [&](TVURuMail* copia, TMailStatus st) {
    if (std::this_thread::get_id() != principal.id) foraDoPrincipal = true;
    if (copia == &m || copia->Tag != 9 || copia->TimeOut != 4321) copiaCerta = false;
    // Relies on the order of the enum: the SMTP client's own timeout is looked at from the login
    // step on, as it need not be set earlier.
    if (st >= pmsLoginSMTP && copia->SMTP().Timeout != 4321) copiaCerta = false;
    passos.push_back(st);
  };
  m.OnAfterMailProcess = [&](TObject*) {
    if (std::this_thread::get_id() != principal.id) foraDoPrincipal = true;
    ++depois;
  };
  m.Send(true);
  // Must stay ahead of the checks. The handlers write to locals declared after principal, which
  // are destroyed before its destructor does its own waiting.
  quorvi::internal::AguardarEnviosMail();
  EXPECT_FALSE(foraDoPrincipal);
  EXPECT_TRUE(copiaCerta);
  EXPECT_EQ(depois, 1);
  EXPECT_EQ(passos.back(), pmsDone);
  const auto r = s->Recebidas();
  ASSERT_EQ(r.size(), 1u);
  // The copy carried the delivery request.
  EXPECT_EQ(r[0].parametrosPara[0], std::vector<std::string>{"NOTIFY=SUCCESS,FAILURE"});
  // The component's own message is as it was.
  EXPECT_EQ(m.Subject, "Fechamento");
  EXPECT_EQ(m.MIMEMess().Cabecalho.Para.Lines, std::vector<std::string>{"\"Gerente\" <gerente@casa.test>"});
  EXPECT_EQ(m.AltBody().Lines, std::vector<std::string>{"corpo"});
  ASSERT_EQ(m.Attachments().Count(), 1);
  EXPECT_EQ(m.Attachments().Objects(0)->Stream.str(), "<nfeProc/>");
}

TEST_F(EnvioMail, AFailedBackgroundSendReachesTheHandlerOrElseTheProgramsHook) {
  auto s = NovoServidor("starttls", Opcoes{.recusas = {"auth:*:535 5.7.8 Senha recusada"}});
  LacoPrincipal principal;
  std::mutex mx;
  std::vector<std::string> ganchos;
  std::atomic<bool> foraDoPrincipal{false};
  DefinirFalhaEnvioMail([&](TVURuMail* copia, const std::string& msg) {
    if (std::this_thread::get_id() != principal.id) foraDoPrincipal = true;
    std::lock_guard<std::mutex> g(mx);
    // The subject in the expected text shows that the copy still holds its message when the hook
    // runs.
    ganchos.push_back(copia->Subject + ": " + msg);
  });
  TVURuMail m;
  apoio_mail::Configurar(m, *s);
  m.SetAttempts(1);
  Compor(m);
  m.Send(true);
  quorvi::internal::AguardarEnviosMail();
  {
    std::lock_guard<std::mutex> g(mx);
    EXPECT_EQ(ganchos, std::vector<std::string>{"Fechamento: SMTP Error: Unable to Login.\r\n535 5.7.8 Senha recusada"});
  }
  EXPECT_FALSE(foraDoPrincipal);

  // A handler of the caller's takes it instead (ThrowIt starting false), and
  // the send still ends silently.
  std::vector<std::string> vistas;
  m.OnMailException = [&](TVURuMail*, const std::exception& E, bool& ThrowIt) {
    EXPECT_FALSE(ThrowIt);
    ThrowIt = true;  // changes nothing in the background
    vistas.push_back(E.what());
  };
  // Nothing is composed again: the first background send worked on a copy and left this message
  // whole, even though it failed.
  m.Send(true);
  quorvi::internal::AguardarEnviosMail();
  EXPECT_EQ(vistas, std::vector<std::string>{"SMTP Error: Unable to Login.\r\n535 5.7.8 Senha recusada"});
  std::lock_guard<std::mutex> g(mx);
  // Still the one entry from the first send, so a handler takes the place of the hook and does not
  // run beside it.
  EXPECT_EQ(ganchos.size(), 1u);
}

}  // namespace
