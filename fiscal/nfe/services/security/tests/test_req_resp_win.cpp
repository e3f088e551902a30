// The request objects of the stations configured for the Windows HTTP services
// and the SOAP-transport back end, against the scripted HTTP and HTTPS servers:
// the headers as the server got them, the URL split, redirects, the log of the
// steps and the failure texts the stations show.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <thread>

#include "PortaSemServidor.h"
#include "VURuDFeHttpWinHttp.h"
#include "VURuDFeSSL.h"
#include "VURuWinReqResp.h"
#include "seguranca_teste.h"
#include "servidor_teste.h"

using nlohmann::json;
using seguranca::AC;
using seguranca::MensagemDe;

namespace {

json RotaWin(const std::string& metodo, const std::string& caminho, std::vector<json> respostas) {
  return {{"method", metodo}, {"path", caminho}, {"responses", respostas}};
}

teste::TLSServidor TLSExigeCliente() {
  const teste::CertificadoTeste& s = AC().Servidor();
  return {s.pem, s.chave, AC().CA()};
}


// The facade of a station on the store back end and one of the Windows HTTP services.
class ReqRespWin : public ::testing::TestWithParam<TSSLHttpLib> {
 protected:
  void SetUp() override {
    ssl.SetSSLCryptLib(cryWinCrypt);
    ssl.SetSSLHttpLib(GetParam());
    ssl.SetDadosPFX(seguranca::Empresa().Pfx());
    ssl.SetSenha("1234");
  }
  seguranca::PastaProgramaTeste pasta;
  TDFeSSL ssl;
};

}  // namespace

TEST_P(ReqRespWin, EnvioSOAPChegaComOsCabecalhosEOCertificadoDoCliente) {
  teste::Servidor srv(json::array({RotaWin("POST", "/ws/Autorizacao.asmx", {teste::Resposta(200, "<ret>ok</ret>")})}),
                      TLSExigeCliente());
  const std::string url = srv.Base() + "/ws/Autorizacao.asmx";
  EXPECT_EQ(ssl.Enviar("<env>ação</env>", url, "http://nfe/wsdl/Autorizacao", "", "Bearer xyz"), "<ret>ok</ret>");
  EXPECT_EQ(ssl.HTTPResultCode(), 200);
  const auto req = srv.Requisicoes();
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].corpo, "<env>ação</env>");
  // The media type already names the charset and the request object adds it
  // again: the stations have always sent it so.
  EXPECT_EQ(req[0].Cabecalho("Content-Type"), "application/soap+xml; charset=utf-8; charset=utf-8");
  EXPECT_EQ(req[0].Cabecalho("Accept-Charset"), "utf-8");
  EXPECT_EQ(req[0].Cabecalho("SOAPAction"), "\"http://nfe/wsdl/Autorizacao\"");
  EXPECT_EQ(req[0].Cabecalho("Authorization"), "Bearer xyz");
  EXPECT_EQ(req[0].Cabecalho("Host"), "127.0.0.1:" + std::to_string(srv.Porta()));
  EXPECT_EQ(req[0].Cabecalho("User-Agent"), GetParam() == httpWinINet ? "WinINet VURu/1.0" : "WinHTTP VURu/1.0");
  EXPECT_NE(req[0].sujeitoCliente.find("EMPRESA TESTE LTDA"), std::string::npos);
}

TEST_P(ReqRespWin, FalhasComOTextoDaPlataforma) {
  teste::Servidor lento(json::array({RotaWin("POST", "/lento", {json{{"status", 200}, {"body", "x"}, {"delay", 3}}})}));
  teste::Servidor proprio(json::array({RotaWin("POST", "/", {teste::Resposta(200, "x")})}), true);  // self-made certificate
  struct Caso {
    std::string url, texto;
    bool enviada;  // the request left the station (only the one that timed out)
  } casos[] = {
      {"http://127.0.0.1:" + std::to_string(teste::PortaSemServidor()) + "/",
       "Falha Enviando a Requisição. Erro: 12029 - Conexão com o Servidor falhou", false},
      {"http://servidor.invalid/", "Falha Enviando a Requisição. Erro: 12007 - O nome do servidor não pode ser resolvido",
       false},
      {proprio.Base() + "/",
       "Falha Enviando a Requisição. Erro: 12045 - Certificado raiz não é confiável pelo provedor de confiança", false},
      {lento.Base() + "/lento", "Falha ao Receber Resposta. Erro: 12002 - TimeOut de Requisição", true},
  };
  ssl.TimeOut = 400;
  for (const Caso& c : casos) {
    // The step's own text from the request object...
    std::unique_ptr<TVURuWinReqResp> r;
    if (GetParam() == httpWinINet)
      r = std::make_unique<TVURuWinINetReqResp>();
    else
      r = std::make_unique<TVURuWinHTTPReqResp>();
    r->TimeOut = 400;
    r->SetURL(c.url);
    AnsiString resp;
    EXPECT_EQ(MensagemDe([&] { r->Execute("<a/>", resp); }), c.texto) << c.url;
    EXPECT_EQ(r->RequisicaoEnviada(), c.enviada) << c.url;
    // ...and its error text, with the code, in the facade's message.
    const std::string erro = c.texto.substr(c.texto.find("Erro: "));
    const std::string m = MensagemDe([&] { ssl.Enviar("<a/>", c.url, "acao"); });
    EXPECT_NE(m.find("Erro Interno: " + erro.substr(6, 5) + "\r\n"), std::string::npos) << m;
    EXPECT_NE(m.find("\r\n" + erro + "\r\n"), std::string::npos) << m;
    EXPECT_EQ(ssl.RequisicaoEnviada(), c.enviada) << c.url;
  }
}

TEST_P(ReqRespWin, AbortarDeOutraThreadEncerraATroca) {
  teste::Servidor lento(json::array({RotaWin("POST", "/lento", {json{{"status", 200}, {"body", "x"}, {"delay", 5}}})}));
  ssl.TimeOut = 20000;
  std::unique_ptr<TVURuWinReqResp> r;
  if (GetParam() == httpWinINet)
    r = std::make_unique<TVURuWinINetReqResp>();
  else
    r = std::make_unique<TVURuWinHTTPReqResp>();
  r->TimeOut = 20000;
  r->SetURL(lento.Base() + "/lento");
  std::string m;
  std::thread t([&] {
    AnsiString resp;
    m = MensagemDe([&] { r->Execute("<a/>", resp); });
  });
  // Waits for the request to reach the server, then aborts it.
  for (int i = 0; i < 400 && lento.Requisicoes().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto inicio = std::chrono::steady_clock::now();
  r->Abortar();
  t.join();
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(3));
  EXPECT_EQ(m, "Conexão foi abortada");
  // Through the facade the send ends the same way, with the facade's message.
  std::thread t2([&] { m = MensagemDe([&] { ssl.Enviar("<a/>", lento.Base() + "/lento", "acao"); }); });
  for (int i = 0; i < 400 && lento.Requisicoes().size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ssl.SSLHttpClass()->Abortar();
  t2.join();
  EXPECT_EQ(m.rfind("Erro Interno: ", 0), 0u) << m;
  // The object serves the next exchange.
  teste::Servidor rapido(json::array({RotaWin("POST", "/", {teste::Resposta(200, "ok")})}));
  EXPECT_EQ(ssl.Enviar("<a/>", rapido.Base() + "/", "acao"), "ok");
  AnsiString resp;
  r->SetURL(rapido.Base() + "/");
  r->Execute("<a/>", resp);
  EXPECT_EQ(resp, "ok");
}

INSTANTIATE_TEST_SUITE_P(Servicos, ReqRespWin, ::testing::Values(httpWinINet, httpWinHttp),
                         [](const auto& i) { return std::string(i.param == httpWinINet ? "WinINet" : "WinHTTP"); });

// ---- The request object alone ----

TEST(ReqRespWinURL, DivisaoDaURLELinhaHost) {
  struct Caso {
    std::string url, host, porta, uri, linhaHost;
  } casos[] = {
      {"https://nfe.sefaz.gov/ws/a.asmx?wsdl", "nfe.sefaz.gov", "443", "/ws/a.asmx?wsdl", "Host: nfe.sefaz.gov"},
      {"https://nfe.sefaz.gov:8443/ws", "nfe.sefaz.gov", "8443", "/ws", "Host: nfe.sefaz.gov:8443"},
      {"http://nfe.sefaz.gov:443/ws", "nfe.sefaz.gov", "443", "/ws", "Host: nfe.sefaz.gov:443"},
      {"http://usuario:senha@h", "h", "80", "/", "Host: h"},
      {"h:81/x?y=1", "h", "81", "/x?y=1", "Host: h:81"},
      {"http://[::1]:8080/a", "[::1]", "8080", "/a", "Host: [::1]:8080"},
  };
  for (const Caso& c : casos) {
    TVURuWinHTTPReqResp r;
    r.SetURL(c.url);
    r.MimeType.clear();
    r.Charsets.clear();
    r.HeaderReq.Add("Host: outro");  // exactly one Host line goes
    EXPECT_EQ(r.Host(), c.host) << c.url;
    EXPECT_EQ(r.Port(), c.porta) << c.url;
    EXPECT_EQ(r.URI(), c.uri) << c.url;
    EXPECT_EQ(r.BuildRequestHeaders(), c.linhaHost + "\r\n") << c.url;
  }
  TVURuWinINetReqResp r;
  r.SetURL("http://h");
  r.SetMethod("post");
  EXPECT_EQ(r.Method(), "POST");
  r.SOAPAction = "a\"b";
  EXPECT_EQ(r.BuildRequestHeaders(), "Host: h\r\nContent-Type: text/html; charset=utf-8\r\n"
                                     "Accept-Charset: utf-8\r\nSOAPAction: \"a\"\"b\"\r\n");
  r.ProxyHost = "proxy";
  for (const char* porta : {"0", "abc", ""}) {
    r.ProxyPort = porta;
    EXPECT_EQ(r.ProxyHostAndPort(), "proxy") << porta;
  }
  r.ProxyPort = "3128";
  EXPECT_EQ(r.ProxyHostAndPort(), "proxy:3128");
  EXPECT_EQ(r.GetWinInetError(0), "");
  EXPECT_EQ(r.GetWinInetError(12002), "Erro: 12002 - TimeOut de Requisição");
  EXPECT_EQ(r.GetWinInetError(12345), "Erro: 12345 - ");
}

TEST(ReqRespWinRedirecionamento, RelativoAbsolutoLimiteE307) {
  teste::Servidor destino(json::array({RotaWin("GET", "/fim", {teste::Resposta(200, "absoluto")})}));
  teste::Servidor srv(json::array({
      RotaWin("POST", "/dir/a", {teste::Resposta(302, "", {{"Location", "b; x=1"}})}),
      RotaWin("GET", "/dir/b", {teste::Resposta(200, "relativo")}),
      RotaWin("GET", "/abs", {teste::Resposta(301, "", {{"Location", destino.Base() + "/fim"}})}),
      RotaWin("GET", "/laco", {teste::Resposta(302, "", {{"Location", "/laco"}})}),
      RotaWin("POST", "/p", {teste::Resposta(307, "", {{"Location", "q"}})}),
      RotaWin("POST", "/q", {teste::Resposta(200, "mantido")}),
      RotaWin("POST", "/ver", {teste::Resposta(303, "", {{"Location", "outro"}})}),
      RotaWin("GET", "/outro", {teste::Resposta(200, "visto")}),
  }));
  TVURuWinHTTPReqResp r;
  AnsiString resp;
  r.SetURL(srv.Base() + "/dir/a");
  r.Execute("<corpo/>", resp);
  EXPECT_EQ(resp, "relativo");
  EXPECT_EQ(r.URL(), srv.Base() + "/dir/b");
  EXPECT_EQ(r.Method(), "GET");  // a POST answered with 302 goes on as GET

  r.Clear();
  r.SetURL(srv.Base() + "/abs");
  r.Execute(resp);
  EXPECT_EQ(resp, "absoluto");
  EXPECT_EQ(r.HttpResultCode(), 200);

  // The first answer and ten redirections; the eleventh stays unfollowed.
  r.Clear();
  r.SetURL(srv.Base() + "/laco");
  r.Execute(resp);
  EXPECT_EQ(r.HttpResultCode(), 302);

  r.Clear();
  r.SetURL(srv.Base() + "/p");
  r.Execute("<corpo/>", resp);
  EXPECT_EQ(resp, "mantido");

  r.Clear();
  r.SetURL(srv.Base() + "/ver");
  r.Execute("<corpo/>", resp);
  EXPECT_EQ(resp, "visto");

  int laco = 0;
  for (const auto& q : srv.Requisicoes()) {
    if (q.caminho == "/laco") ++laco;
    if (q.caminho == "/q") {
      EXPECT_EQ(q.metodo, "POST");
      EXPECT_EQ(q.corpo, "");
      EXPECT_EQ(q.Cabecalho("Content-Length"), "0");
    }
    if (q.caminho == "/dir/b") {
      EXPECT_EQ(q.corpo, "");
    }
  }
  EXPECT_EQ(laco, 11);
}

TEST(ReqRespWinLog, PassosNaOrdemSemSenhaDoProxy) {
  teste::Servidor srv(json::array({RotaWin("POST", "/a", {teste::Resposta(302, "", {{"Location", "b"}})}),
                                   RotaWin("GET", "/b", {teste::Resposta(200, "fim")})}));
  const std::string pasta = teste::PastaTemporaria();
  TVURuWinINetReqResp r;
  r.LogFile = pasta + "/troca.log";
  r.ProxyUser = "ana";
  r.ProxyPass = "segredo-do-proxy";
  r.SetURL(srv.Base() + "/a");
  AnsiString resp;
  // A proxy taken from the session may carry credentials; the log never shows them.
  setenv("http_proxy", "http://ana:segredo-do-ambiente@127.0.0.1:1", 1);
  r.ProxyHost = "";
  r.TimeOut = 3000;
  EXPECT_NE(MensagemDe([&] { r.Execute("<x/>", resp); }), "");  // the proxy of the session is not there
  unsetenv("http_proxy");
  r.ProxyHost = "";
  r.ProxyPort = "";
  r.SetURL(srv.Base() + "/a");
  r.Execute("<x/>", resp);
  EXPECT_EQ(resp, "fim");

  std::ifstream f(r.LogFile);
  std::string linha, todo;
  std::vector<std::string> passos;
  const std::regex hora(R"(^\d\d:\d\d:\d\d:\d\d\d - (.*)$)");
  while (std::getline(f, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    todo += linha + "\n";
    std::smatch m;
    if (std::regex_match(linha, m, hora)) passos.push_back(m[1].str().substr(0, m[1].str().find_first_of(":,")));
  }
  EXPECT_EQ(todo.find("segredo"), std::string::npos) << todo;
  EXPECT_NE(todo.find("  FindIEProxy: http://ana:***@127.0.0.1:1"), std::string::npos) << todo;
  // The second exchange, step by step.
  const std::vector<std::string> esperado = {
      "OpenSession",  "  CheckProxyParams", "  SetConnectionTimeOut 3000", "  SetConnectionSSL",
      "OpenConnection", "OpenRequest", "  SetConnectionCertificate", "  SetConnectionSecurityFlags",
      "  SetProxyUser", "Send", "  SetHeaderReq", "  SendData", "Receive", "  ReceiveResponse",
      "  Response Header", "  ReadData", "  BytesRead", "AdjustForRedirection - 1", "  Location",
      "OpenConnection", "OpenRequest", "  SetConnectionCertificate", "  SetConnectionSecurityFlags",
      "  SetProxyUser", "Send", "  SetHeaderReq", "  SendData", "Receive", "  ReceiveResponse",
      "  Response Header", "  ReadData", "  BytesRead", "  ReadData", "  BytesRead", "  Response Data"};
  ASSERT_GE(passos.size(), esperado.size()) << todo;
  const std::vector<std::string> ultimos(passos.end() - static_cast<std::ptrdiff_t>(esperado.size()), passos.end());
  EXPECT_EQ(ultimos, esperado) << todo;
  std::filesystem::remove_all(pasta);
}

// ---- The SOAP-transport back end ----

TEST(HttpIndy, CorpoVazioEhErroECertificadoSoComUseCertificateHTTP) {
  seguranca::PastaProgramaTeste pasta;
  teste::Servidor srv(json::array({RotaWin("POST", "/vazio", {teste::Resposta(200, "")}),
                                   RotaWin("POST", "/ok", {teste::Resposta(200, "<r/>")})}),
                      true);
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryWinCrypt);
  ssl.SetSSLHttpLib(httpIndy);
  ssl.SetDadosPFX(seguranca::Empresa().Pfx());
  ssl.SetSenha("1234");
  ssl.UseCertificateHTTP = false;
  // The server's own certificate is trusted through the program's folder.
  std::filesystem::copy_file(srv.Certificado(), pasta.Pasta() + "/" + kPastaCertificadosAC + "/srv.pem");

  const std::string m = MensagemDe([&] { ssl.Enviar("<a/>", srv.Base() + "/vazio", "acao"); });
  EXPECT_NE(m.find("Erro HTTP: 0"), std::string::npos) << m;
  EXPECT_EQ(ssl.Enviar("<a/>", srv.Base() + "/ok", "acao", "application/soap+xml; charset=utf-8"), "<r/>");
  EXPECT_EQ(ssl.HTTPResultCode(), 200);
  EXPECT_FALSE(ssl.CertificadoLido());
  const auto req = srv.Requisicoes();
  ASSERT_EQ(req.size(), 2u);
  EXPECT_EQ(req[1].sujeitoCliente, "");
  EXPECT_EQ(req[1].Cabecalho("Content-Type"), "application/soap+xml; charset=utf-8");
  EXPECT_EQ(req[1].Cabecalho("SOAPAction"), "\"acao\"");
}

TEST(HttpIndy, CertificadoDoClienteEAbortar) {
  seguranca::PastaProgramaTeste pasta;
  teste::Servidor srv(json::array({RotaWin("POST", "/ok", {teste::Resposta(200, "<r/>")}),
                                   RotaWin("POST", "/lento", {json{{"status", 200}, {"body", "x"}, {"delay", 5}}})}),
                      TLSExigeCliente());
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryCapicom);
  ssl.SetSSLHttpLib(httpIndy);
  ssl.SetArquivoPFX(seguranca::Empresa().pfx);
  ssl.SetSenha("1234");
  ssl.TimeOut = 20000;
  EXPECT_EQ(ssl.Enviar("<a/>", srv.Base() + "/ok", "acao"), "<r/>");
  EXPECT_NE(srv.Requisicoes().at(0).sujeitoCliente.find("EMPRESA TESTE LTDA"), std::string::npos);

  std::string m;
  std::thread t([&] { m = MensagemDe([&] { ssl.Enviar("<a/>", srv.Base() + "/lento", "acao"); }); });
  for (int i = 0; i < 400 && srv.Requisicoes().size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ssl.SSLHttpClass()->Abortar();
  t.join();
  EXPECT_NE(m.find("Erro Interno"), std::string::npos) << m;
  EXPECT_EQ(ssl.Enviar("<a/>", srv.Base() + "/ok", "acao"), "<r/>");  // on the new transport
}
