// The SOAP and HTTP sends over HTTPS on loopback: the company certificate as the
// TLS client certificate of a server that requires it, the server's own
// certificate always verified, the status and transport failures, the TLS
// choice, and the send thread with its deadline.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "VURuDFeSSL.h"
#include "seguranca_teste.h"
#include "servidor_teste.h"

using nlohmann::json;
using seguranca::AC;
using seguranca::MensagemDe;
using Relogio = std::chrono::steady_clock;

namespace {

json RotaPost(const std::string& caminho, std::vector<json> respostas) {
  return json::array({{{"method", "POST"}, {"path", caminho}, {"responses", respostas}}});
}

// The scripted server with the test authority's certificate for 127.0.0.1,
// requiring a client certificate of the same authority.
teste::TLSServidor TLSComCliente(bool NomeCerto = true) {
  const teste::CertificadoTeste& s = AC().Servidor(NomeCerto);
  return {s.pem, s.chave, AC().CA()};
}

class HTTPS : public ::testing::Test {
 protected:
  void SetUp() override { seguranca::ConfigurarOpenSSL(ssl, seguranca::Empresa()); }
  seguranca::PastaProgramaTeste pasta;
  TDFeSSL ssl;
};

// Waits (bounded) until no send thread runs any more.
bool EsperarEnviosTerminarem(std::chrono::milliseconds limite) {
  const auto fim = Relogio::now() + limite;
  while (quorvi::internal::EnviosEmAndamento() > 0) {
    if (Relogio::now() > fim) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace

TEST_F(HTTPS, PostComCertificadoDoClienteChegaAoServidorQueOExige) {
  teste::Servidor srv(RotaPost("/ws/NFeAutorizacao4.asmx", {teste::Resposta(200, "<retorno>ok \xC3\xA9</retorno>")}),
                      TLSComCliente());
  const std::string envelope = "<soap12:Envelope>ação</soap12:Envelope>";
  const std::string url = srv.Base() + "/ws/NFeAutorizacao4.asmx";
  EXPECT_EQ(ssl.Enviar(envelope, url, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4", "", "Bearer xyz"),
            "<retorno>ok \xC3\xA9</retorno>");
  EXPECT_EQ(ssl.HTTPResultCode(), 200);
  EXPECT_EQ(ssl.InternalErrorCode(), 0);
  const auto req = srv.Requisicoes();
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].corpo, envelope);  // the bytes as handed over
  EXPECT_EQ(req[0].sujeitoCliente, "countryName=BR, organizationName=ICP-Brasil, "
                                   "organizationalUnitName=RFB e-CNPJ A1, commonName=EMPRESA TESTE LTDA");
  EXPECT_EQ(req[0].Cabecalho("SOAPAction"), "\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\"");
  EXPECT_EQ(req[0].Cabecalho("Content-Type"), "application/soap+xml; charset=utf-8");
  EXPECT_EQ(req[0].Cabecalho("Authorization"), "Bearer xyz");
  EXPECT_TRUE(ssl.CertificadoLido());  // loaded on the way
}

TEST_F(HTTPS, OpensslSServerExigindoCertificadoDoCliente) {
  // A server of another make: openssl's own, which shows the client certificate
  // it received in its status page.
  const teste::CertificadoTeste& s = AC().Servidor();
  int saida[2];
  ASSERT_EQ(pipe(saida), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(saida[1], 1);
    close(saida[0]);
    close(saida[1]);
    const int nulo = open("/dev/null", O_WRONLY);
    dup2(nulo, 2);
    execlp("openssl", "openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", s.pem.c_str(), "-key",
           s.chave.c_str(), "-CAfile", AC().CA().c_str(), "-Verify", "1", "-www", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(saida[1]);
  // It prints "ACCEPT 127.0.0.1:PORT" once it listens.
  std::string linha;
  char c;
  while (linha.rfind("ACCEPT ", 0) != 0) {
    linha.clear();
    bool lido = false;
    while ((lido = read(saida[0], &c, 1) == 1) && c != '\n') linha.push_back(c);
    ASSERT_TRUE(lido || !linha.empty()) << "openssl s_server não iniciou";
  }
  const std::string porta = linha.substr(linha.rfind(':') + 1);
  const std::string pagina = ssl.HTTPGet("https://127.0.0.1:" + porta + "/");
  EXPECT_EQ(ssl.HTTPResultCode(), 200);
  const std::size_t cliente = pagina.find("Client certificate");
  ASSERT_NE(cliente, std::string::npos) << pagina;
  EXPECT_NE(pagina.find("Subject: C=BR, O=ICP-Brasil, OU=RFB e-CNPJ A1, CN=EMPRESA TESTE LTDA", cliente),
            std::string::npos);
  // Without the certificate the same server refuses the handshake.
  ssl.UseCertificateHTTP = false;
  EXPECT_NE(MensagemDe([&] { ssl.Enviar("<a/>", "https://127.0.0.1:" + porta + "/", ""); }).find("Erro Interno: "),
            std::string::npos);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(saida[0]);
}

// Whether a failed send's request left the station: not when the connection
// was refused or the handshake failed on the client's side (nothing the server
// can hold); yes once it was written, answered or not.
TEST_F(HTTPS, ServidorRecusadoOuStatusForaDaFaixa) {
  const json lenta = json{{"status", 200}, {"body", "tarde"}, {"delay", 3}};
  struct Caso {
    std::string nome;
    std::function<std::unique_ptr<teste::Servidor>()> servidor;
    std::function<void()> ajustar;
    std::vector<std::string> trechos;  // parts of the message
    std::size_t pedidosVistos;
    int enviada;  // RequisicaoEnviada afterwards (-1: either, as TLS 1.3 may have it)
    bool semServidor = false;  // sent to the server's port once it is closed
  } casos[] = {
      {"sem UseCertificateHTTP o servidor recusa",
       [] { return std::make_unique<teste::Servidor>(RotaPost("/ws", {teste::Resposta(200, "ok")}), TLSComCliente()); },
       [&] { ssl.UseCertificateHTTP = false; }, {"Erro Interno: ", "Erro HTTP: 0"}, 0, -1},
      {"servidor de certificado que ninguém confiável assinou",
       [] {
         const teste::CertificadoTeste& s = teste::AutoridadeTeste::Estranha().Servidor();
         return std::make_unique<teste::Servidor>(RotaPost("/ws", {teste::Resposta(200, "ok")}),
                                                  teste::TLSServidor{s.pem, s.chave, ""});
       },
       [] {},
       {"Erro Interno: 60\r\n", "Erro HTTP: 0"}, 0, 0},
      {"servidor de outro nome",
       [] {
         return std::make_unique<teste::Servidor>(RotaPost("/ws", {teste::Resposta(200, "ok")}), TLSComCliente(false));
       },
       [] {}, {"Erro Interno: 60\r\n"}, 0, 0},
      // Right after a failed handshake: the refusal speaks for itself, not the last error.
      {"SSLv3 falha antes de conectar",
       [] { return std::make_unique<teste::Servidor>(RotaPost("/ws", {teste::Resposta(200, "ok")}), TLSComCliente()); },
       [&] { ssl.SSLType = LT_SSLv3; }, {"Erro HTTP: 0", ", não suporta LT_SSLv3"}, 0, 0},
      {"status 203",
       [] {
         return std::make_unique<teste::Servidor>(RotaPost("/ws", {teste::Resposta(203, "<falha>motivo</falha>")}),
                                                  TLSComCliente());
       },
       [] {}, {"Erro Interno: 0\r\nErro HTTP: 203\r\nURL: https://127.0.0.1:", "\r\n<falha>motivo</falha>"}, 1, 1},
      {"porta fechada",
       [] { return std::make_unique<teste::Servidor>(RotaPost("/ws", {teste::Resposta(200, "ok")}), TLSComCliente()); },
       [] {}, {"Erro Interno: 7\r\n", "Erro HTTP: 0"}, 0, 0, true},
      {"porta fechada, por thread",
       [] { return std::make_unique<teste::Servidor>(RotaPost("/ws", {teste::Resposta(200, "ok")}), TLSComCliente()); },
       [&] { ssl.TimeOutPorThread = true; }, {"Erro na thread de envio: Erro Interno: 7\r\n"}, 0, 0, true},
      {"sem resposta no prazo depois de enviada",
       [&] { return std::make_unique<teste::Servidor>(RotaPost("/ws", {lenta}), TLSComCliente()); },
       [&] { ssl.TimeOut = 1000; }, {"Erro Interno: 28\r\n", "Erro HTTP: 0"}, 1, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    auto srv = c.servidor();
    const std::string url = srv->Base() + "/ws";
    if (c.semServidor) srv.reset();
    ssl.UseCertificateHTTP = true;
    ssl.SSLType = LT_all;
    ssl.TimeOut = 5000;
    ssl.TimeOutPorThread = false;
    c.ajustar();
    const std::string msg = MensagemDe([&] { ssl.Enviar("<a/>", url, "acao"); });
    for (const std::string& t : c.trechos) EXPECT_NE(msg.find(t), std::string::npos) << t << " em " << msg;
    if (srv) EXPECT_EQ(srv->Requisicoes().size(), c.pedidosVistos);
    if (c.enviada >= 0) EXPECT_EQ(ssl.RequisicaoEnviada(), c.enviada == 1);
  }
  EXPECT_TRUE(EsperarEnviosTerminarem(std::chrono::seconds(5)));
}

TEST_F(HTTPS, VersoesDeTLS) {
  teste::Servidor srv(RotaPost("/ws", {teste::Resposta(200, "ok")}), TLSComCliente());
  for (TSSLType tipo : {LT_all, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2}) {
    ssl.SSLType = tipo;
    EXPECT_EQ(MensagemDe([&] { ssl.Enviar("<a/>", srv.Base() + "/ws", ""); }), "") << SSLTypeParaNome(tipo);
  }
  ssl.SSLType = LT_SSLv2;
  EXPECT_NE(MensagemDe([&] { ssl.Enviar("<a/>", srv.Base() + "/ws", ""); }).find(", não suporta LT_SSLv2"),
            std::string::npos);
}

TEST_F(HTTPS, GetEPostSimplesSemTravaNemStatus) {
  teste::Servidor srv(json::array({{{"method", "GET"}, {"path", "/c"}, {"responses", {teste::Resposta(404, "nada")}}},
                                   {{"method", "POST"}, {"path", "/p"}, {"responses", {teste::Resposta(200, "recebido")}}}}),
                      TLSComCliente());
  ssl.CarregarCertificado();
  EXPECT_EQ(ssl.HTTPGet(srv.Base() + "/c"), "nada");
  EXPECT_EQ(ssl.HTTPResultCode(), 404);
  EXPECT_EQ(ssl.HTTPPost(std::string("\x00\x01", 2), srv.Base() + "/p"), "recebido");
  EXPECT_EQ(srv.Requisicoes().back().corpo, std::string("\x00\x01", 2));
}

TEST_F(HTTPS, EnvioPorThread) {
  teste::Servidor srv(json::array({
                          {{"method", "POST"}, {"path", "/ok"}, {"responses", {teste::Resposta(200, "resposta")}}},
                          {{"method", "POST"}, {"path", "/vazio"}, {"responses", {teste::Resposta(200, "")}}},
                          {{"method", "POST"}, {"path", "/erro"}, {"responses", {teste::Resposta(500, "quebrou")}}},
                      }),
                      TLSComCliente());
  ssl.TimeOutPorThread = true;
  ssl.TimeOut = 5000;
  EXPECT_EQ(ssl.Enviar("<a/>", srv.Base() + "/ok", "acao"), "resposta");
  // A 200 with an empty body is no answer either.
  EXPECT_EQ(MensagemDe([&] { ssl.Enviar("<a/>", srv.Base() + "/vazio", "acao"); }),
            "Timeout - Não foi possível obter a resposta do servidor");
  const std::string erro = MensagemDe([&] { ssl.Enviar("<a/>", srv.Base() + "/erro", "acao"); });
  EXPECT_EQ(erro.rfind("Erro na thread de envio: Erro Interno: 0\r\nErro HTTP: 500", 0), 0u) << erro;
  EXPECT_NE(erro.find("quebrou"), std::string::npos);
  EXPECT_EQ(MensagemDe([&] { ssl.Enviar("", srv.Base() + "/ok", "acao"); }), "TDFeSendThread, parâmetros inválidos");
  // The threaded send leaves the facade's own codes alone.
  EXPECT_EQ(ssl.HTTPResultCode(), 0);
  EXPECT_TRUE(EsperarEnviosTerminarem(std::chrono::seconds(5)));
}

TEST_F(HTTPS, EnvioPorThreadAbandonadoNoPrazo) {
  teste::Servidor srv(RotaPost("/lento", {json{{"status", 200}, {"body", "tarde"}, {"delay", 3}}}), TLSComCliente());
  // 1500 ms gives a deadline of one whole second.
  auto fachada = std::make_unique<TDFeSSL>();
  seguranca::ConfigurarOpenSSL(*fachada, seguranca::Empresa());
  fachada->TimeOutPorThread = true;
  fachada->TimeOut = 1500;
  const auto inicio = Relogio::now();
  EXPECT_EQ(MensagemDe([&] { fachada->Enviar("<a/>", srv.Base() + "/lento", "acao"); }),
            "Timeout - Não foi possível obter a resposta do servidor");
  const auto decorrido = Relogio::now() - inicio;
  EXPECT_GE(decorrido, std::chrono::milliseconds(950));
  EXPECT_LT(decorrido, std::chrono::milliseconds(2500));  // not the server's 3 s
  // The facade goes while its abandoned thread still waits on the server: the
  // thread works on its own copy (under AddressSanitizer nothing is reported).
  fachada.reset();
  EXPECT_TRUE(EsperarEnviosTerminarem(std::chrono::seconds(3)));

  // Below one second there is no wait at all: the send is abandoned at once,
  // and the abandoned thread ends at once too (its socket shut down), long
  // before its own 800 ms time-out.
  ssl.TimeOutPorThread = true;
  ssl.TimeOut = 800;
  EXPECT_EQ(MensagemDe([&] { ssl.Enviar("<a/>", srv.Base() + "/lento", "acao"); }),
            "Timeout - Não foi possível obter a resposta do servidor");
  EXPECT_TRUE(EsperarEnviosTerminarem(std::chrono::milliseconds(400)));
}

// Notes in a row go over the connection the first one opened, from whichever
// facade: one TLS handshake for all of them. A connection the server closed is
// opened again for the next note (resuming the TLS session), which arrives
// once; one the server drops after
// reading a note is not used to send that note again: the send fails and says
// the request went out, so the caller settles it by asking.
TEST_F(HTTPS, ConexaoMantidaEntreNotasSemReenvio) {
  const json ok = teste::Resposta(200, "<ret>ok</ret>");
  json fecha = ok;
  fecha["close"] = true;
  teste::Servidor srv(RotaPost("/ws", {ok, ok, fecha, ok, json{{"drop", true}}, ok}), TLSComCliente());
  const std::string url = srv.Base() + "/ws";
  TDFeSSL outra;
  seguranca::ConfigurarOpenSSL(outra, seguranca::Empresa());
  struct Caso {
    TDFeSSL* fachada;
    bool recebe;  // an answer comes back
    bool mesma;   // on the connection of the note before
    bool retoma;  // its handshake resumed the TLS session of the one closed before
  };
  const Caso casos[] = {
      {&ssl, true, false, false}, {&ssl, true, true, false}, {&outra, true, true, false},  // the third closes it
      {&ssl, true, false, true},  {&ssl, false, true, true},                            // dropped unanswered
      {&outra, true, false, false},
  };
  int anterior = 0;
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const std::string nota = "<nota>" + std::to_string(i + 1) + "</nota>";
    const std::string erro = MensagemDe([&] { EXPECT_EQ(casos[i].fachada->Enviar(nota, url, "acao"), "<ret>ok</ret>"); });
    EXPECT_EQ(erro.empty(), casos[i].recebe) << i << ": " << erro;
    EXPECT_TRUE(casos[i].fachada->RequisicaoEnviada()) << i;
    const auto req = srv.Requisicoes();
    ASSERT_EQ(req.size(), i + 1) << "note " << i + 1 << " sent again";
    EXPECT_EQ(req.back().corpo, nota);
    EXPECT_EQ(req.back().conexao == anterior, casos[i].mesma) << i;
    if (casos[i].retoma) {
      EXPECT_TRUE(req.back().sessaoRetomada) << i;
    }
    anterior = req.back().conexao;
    EXPECT_FALSE(req.back().sujeitoCliente.empty()) << i;
  }
}

// A forked process sends over its own connection: the parent's, whose TLS state
// both would share, stays the parent's and still carries its next note.
TEST_F(HTTPS, ProcessoFilhoNaoUsaAConexaoDoPai) {
  teste::Servidor srv(RotaPost("/ws", {teste::Resposta(200, "<ret>ok</ret>")}), TLSComCliente());
  const std::string url = srv.Base() + "/ws";
  ASSERT_EQ(ssl.Enviar("<nota>1</nota>", url, "acao"), "<ret>ok</ret>");
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    bool ok = false;
    try {
      ok = ssl.Enviar("<nota>2</nota>", url, "acao") == "<ret>ok</ret>";
    } catch (...) {
    }
    _exit(ok ? 0 : 1);
  }
  int estado = -1;
  waitpid(filho, &estado, 0);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  EXPECT_EQ(MensagemDe([&] { EXPECT_EQ(ssl.Enviar("<nota>3</nota>", url, "acao"), "<ret>ok</ret>"); }), "");
  const auto req = srv.Requisicoes();
  ASSERT_EQ(req.size(), 3u);
  EXPECT_NE(req[1].conexao, req[0].conexao);
  EXPECT_EQ(req[2].conexao, req[0].conexao);
}
