#include <gtest/gtest.h>

#include <cstdlib>

#include "VURuHttp.h"
#include "servidor_teste.h"

using nlohmann::json;
using teste::Resposta;

namespace {

json Rota(const std::string& metodo, const std::string& caminho, std::vector<json> respostas) {
  return {{"method", metodo}, {"path", caminho}, {"responses", respostas}};
}

std::string Primeiras(const std::string& s, std::size_t n) { return s.substr(0, n); }

}  // namespace

TEST(HTTP, RedirecionamentosEscolhemMetodoEDescartamCorpo) {
  struct Caso {
    std::string metodo;
    int status;
    std::string metodoSeguinte;
  } casos[] = {
      {"POST", 302, "GET"}, {"POST", 301, "GET"}, {"POST", 303, "GET"}, {"POST", 307, "POST"},
      {"PUT", 301, "PUT"},  {"PUT", 303, "GET"},  {"GET", 307, "GET"},
  };
  json rotas = json::array();
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const std::string base = "/c" + std::to_string(i) + "/b/";
    rotas.push_back(Rota("*", base + "c.php", {Resposta(casos[i].status, "movido", {{"Location", "x.php; sid=9"}})}));
    rotas.push_back(Rota("*", base + "x.php", {Resposta(200, "final", {{"Content-Type", "text/plain"}})}));
  }
  teste::Servidor srv(rotas);
  std::size_t vistos = 0;
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const Caso& c = casos[i];
    SCOPED_TRACE(c.metodo + " " + std::to_string(c.status));
    const std::string base = srv.Base() + "/c" + std::to_string(i) + "/b/";
    TVURuHTTP http;
    http.HTTPSend().Headers.Add("X-Pedido: 1");
    if (c.metodo != "GET") http.HTTPSend().Document = "campo=valor";
    http.HTTPMethod(c.metodo, base + "c.php");
    EXPECT_EQ(http.URL(), base + "x.php");
    ASSERT_EQ(http.RespHTTP.Count(), 1);
    EXPECT_EQ(http.RespHTTP[0], "final");
    auto req = srv.Requisicoes();
    ASSERT_EQ(req.size(), vistos + 2);
    EXPECT_EQ(req[vistos].metodo, c.metodo);
    if (c.metodo != "GET") {
      EXPECT_EQ(req[vistos].corpo, "campo=valor");
    }
    EXPECT_EQ(req[vistos + 1].metodo, c.metodoSeguinte);
    EXPECT_EQ(req[vistos + 1].corpo, "");
    // The caller's header lines travel with every follow-up request.
    EXPECT_EQ(req[vistos + 1].Cabecalho("X-Pedido"), "1");
    EXPECT_EQ(req[vistos + 1].Cabecalho("Accept-Charset"), "utf-8;q=*;q=0.7");
    vistos += 2;
  }
}

TEST(HTTP, LocalizacaoAbsolutaTrocaAURL) {
  teste::Servidor srv(json::array({Rota("GET", "/fim", {Resposta(200, "ok")})}));
  // An absolute location (here another server) replaces the URL.
  TVURuHTTP http;
  teste::Servidor srv2(json::array({
      Rota("GET", "/p", {Resposta(302, "", {{"Location", srv.Base() + "/fim"}})}),
  }));
  http.HTTPGet(srv2.Base() + "/p");
  EXPECT_EQ(http.URL(), srv.Base() + "/fim");
  EXPECT_EQ(http.RespHTTP.Text(), "ok\r\n");
}

TEST(HTTP, MaisDeOnzeRedirecionamentosFalham) {
  teste::Servidor srv(json::array({Rota("GET", "/laco", {Resposta(302, "de novo", {{"Location", "laco"}}, "Found")})}));
  TVURuHTTP http;
  try {
    http.HTTPGet(srv.Base() + "/laco");
    FAIL() << "sem exceção";
  } catch (const EVURuHTTPError& e) {
    EXPECT_EQ(Primeiras(e.what(), 20), "Erro HTTP: 302 Found");
  }
  EXPECT_EQ(srv.Requisicoes().size(), 12u);
}

TEST(HTTP, ConjuntoDeCaracteresDaResposta) {
  const std::string utf8 = "S\xC3\xA3o Jo\xC3\xA3o";
  const std::string ansi = "S\xE3o Jo\xE3o";
  const std::string esperado = "São João";
  struct Caso {
    std::string nome, contentType, corpo;
    bool forcarUTF8;
  } casos[] = {
      {"cabecalho utf-8", "text/plain; charset=UTF-8", utf8, false},
      {"head declara utf-8", "text/html", "<html><HEAD><meta charset=\"utf-8\"></HEAD><body>" + utf8, false},
      {"html sem declaracao", "text/html", "<html><head></head><body>" + ansi, false},
      {"charset fora do head", "text/html", "<html><head></head><body charset=\"utf-8\">" + ansi, false},
      {"xhtml com declaracao", "application/xhtml+xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p>" + utf8, false},
      {"xhtml sem declaracao", "application/xhtml+xml", "<?xml version=\"1.0\"?><p>" + ansi, false},
      {"marca de ordem de bytes", "text/plain", "\xEF\xBB\xBF" + utf8, false},
      {"sem cabecalho", "", ansi, false},
      {"IsUTF8", "text/plain; charset=iso-8859-1", utf8, true},
  };
  json rotas = json::array();
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    std::vector<std::pair<std::string, std::string>> h;
    if (!casos[i].contentType.empty()) h.push_back({"Content-Type", casos[i].contentType});
    rotas.push_back(Rota("GET", "/c" + std::to_string(i), {Resposta(200, casos[i].corpo, h)}));
  }
  teste::Servidor srv(rotas);
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].nome);
    TVURuHTTP http;
    http.IsUTF8 = casos[i].forcarUTF8;
    http.HTTPGet(srv.Base() + "/c" + std::to_string(i));
    ASSERT_EQ(http.RespHTTP.Count(), 1);
    const std::string& r = http.RespHTTP[0];
    EXPECT_EQ(r.substr(r.size() - esperado.size()), esperado) << r;
  }
}

TEST(HTTP, ParseTextDecodificaEntidadesEQuebraLinhas) {
  teste::Servidor srv(json::array({Rota(
      "GET", "/e", {Resposta(200, "a &amp; b &lt;c&gt;\r\nS&atilde;o\nfim", {{"Content-Type", "text/plain; charset=utf-8"}})})}));
  TVURuHTTP http;
  http.HTTPGet(srv.Base() + "/e");
  EXPECT_EQ(http.RespHTTP[0], "a &amp; b &lt;c&gt;");
  http.ParseText = true;
  http.HTTPGet(srv.Base() + "/e");
  ASSERT_EQ(http.RespHTTP.Count(), 3);
  EXPECT_EQ(http.RespHTTP[0], "a & b <c>");
  EXPECT_EQ(http.RespHTTP[1], "São");
}

TEST(HTTP, TextoDoErroComRespostaCortadaETokenMascarado) {
  std::string longa;
  for (int i = 0; i < 30; ++i) longa += "linha " + std::to_string(i) + "\n";
  longa += std::string(100, 'x');
  teste::Servidor srv(json::array({
      Rota("GET", "/api/v1/produtos", {Resposta(403, longa, {}, "Forbidden")}),
      Rota("GET", "/vazio", {Resposta(204, "", {}, "No Content")}),
  }));
  TVURuHTTP http;
  const std::string url = srv.Base() + "/api/v1/produtos?token=SEGREDO123&cnpj=1";
  try {
    http.HTTPGet(url);
    FAIL();
  } catch (const EVURuHTTPError& e) {
    std::string esperado = "Erro HTTP: 403 Forbidden\r\nSocket Error: 0 \r\nURL: " + srv.Base() +
                           "/api/v1/produtos?token=***&cnpj=1\r\n\r\nResposta HTTP:\r\n";
    for (int i = 0; i < 20; ++i) esperado += "linha " + std::to_string(i) + "\n";
    EXPECT_EQ(std::string(e.what()), esperado);
    EXPECT_EQ(std::string(e.what()).find("SEGREDO123"), std::string::npos);
  }
  // The whole answer stays readable; the URL property is the real one.
  EXPECT_EQ(http.RespHTTP.Count(), 31);
  EXPECT_EQ(http.URL(), url);
  // Success is 200 only.
  EXPECT_THROW(http.HTTPGet(srv.Base() + "/vazio"), EVURuHTTPError);
}

TEST(HTTP, FalhaDeConexaoTrazErroDoSocket) {
  int porta;
  {
    teste::Servidor srv(json::array());
    porta = srv.Porta();
  }  // the server is gone: nothing listens there now
  TVURuHTTP http;
  http.TimeOut = 3000;
  int cursor = 0;
  DefinirCursorOcupado([&](bool ocupado) { cursor += ocupado ? 1 : -1; });
  try {
    http.HTTPGet("http://usuario:senhasecreta@127.0.0.1:" + std::to_string(porta) + "/x");
    FAIL();
  } catch (const EVURuHTTPError& e) {
    const std::string m = e.what();
    EXPECT_EQ(m.find("Erro HTTP: 0 \r\nSocket Error: 7 "), 0u) << m;
    EXPECT_NE(m.find("URL: http://usuario:***@127.0.0.1:"), std::string::npos) << m;
    EXPECT_EQ(m.find("senhasecreta"), std::string::npos);
  }
  DefinirCursorOcupado(nullptr);
  EXPECT_EQ(cursor, 0);  // turned on and back off
}

// The common failures of a connection are told in Portuguese, naming the
// server; curl's own text stays in LastErrorDesc.
TEST(HTTP, FalhasComunsDaConexaoDitasEmPortugues) {
  int porta;
  {
    teste::Servidor srv(json::array());
    porta = srv.Porta();
  }
  THTTPSend h;
  h.ConnectTimeout = h.Timeout = 3000;
  EXPECT_FALSE(h.HTTPMethod("GET", "http://127.0.0.1:" + std::to_string(porta) + "/x"));
  EXPECT_EQ(h.DescricaoErro, "O servidor 127.0.0.1 recusou a conexão ou não pôde ser alcançado");
  EXPECT_EQ(h.LastErrorDesc.find("Couldn't connect to server"), 0u) << h.LastErrorDesc;

  teste::Servidor lento(json::array({Rota("GET", "/lento", {[] {
                                            json r = Resposta(200, "tarde");
                                            r["delay"] = 2;
                                            return r;
                                          }()})}));
  h.Timeout = 300;
  EXPECT_FALSE(h.HTTPMethod("GET", lento.Base() + "/lento"));
  EXPECT_EQ(h.DescricaoErro, "O servidor 127.0.0.1 não respondeu no tempo esperado (tempo esgotado)");
  EXPECT_NE(h.LastErrorDesc.find("timed out"), std::string::npos) << h.LastErrorDesc;

  teste::Servidor seguro(json::array({Rota("GET", "/s", {Resposta(200, "x")})}), true);
  h.Timeout = 3000;
  EXPECT_FALSE(h.HTTPMethod("GET", seguro.Base() + "/s"));
  EXPECT_EQ(h.DescricaoErro, "A conexão segura com o servidor 127.0.0.1 foi recusada: a autoridade certificadora do"
                             " servidor não é confiável nesta estação");

  // A name that does not resolve (not asked of a resolver here) and the rest.
  EXPECT_EQ(DescricaoFalhaTransporte(6, 0, "https://usuario:senha@nfce.sefaz.test:443/ws?x=1"),
            "Não foi possível localizar o servidor nfce.sefaz.test (o nome não foi resolvido): verifique a conexão"
            " com a internet e o DNS da estação");
  EXPECT_EQ(DescricaoFalhaTransporte(60, 10, "https://[::1]:8443/ws"),
            "A conexão segura com o servidor [::1] foi recusada: o certificado do servidor está vencido");
  EXPECT_EQ(DescricaoFalhaTransporte(56, 0, "https://x/"), "");
}

TEST(HTTP, HttpsVerificaOServidorEAceitaCAAdicional) {
  teste::Servidor srv(json::array({Rota("GET", "/seguro", {Resposta(200, "dentro")})}), true);
  TVURuHTTP http;
  // A certificate that no trusted authority signed is refused...
  try {
    http.HTTPGet(srv.Base() + "/seguro");
    FAIL();
  } catch (const EVURuHTTPError& e) {
    EXPECT_NE(std::string(e.what()).find("Socket Error: 60 "), std::string::npos) << e.what();
  }
  // ...and accepted once its CA is added to the system's bundle.
  http.SetCAFile(srv.Certificado());
  http.HTTPGet(srv.Base() + "/seguro");
  EXPECT_EQ(http.RespHTTP.Text(), "dentro\r\n");
  // A CA file that cannot be read fails the request instead of being ignored.
  TVURuHTTP outro;
  outro.HTTPSend().CAFile = srv.Pasta() + "/nao-existe.pem";
  EXPECT_THROW(outro.HTTPGet(srv.Base() + "/seguro"), EVURuHTTPError);
}

TEST(HTTP, GancoAntesDeAbrirEPostComCorpo) {
  teste::Servidor srv(json::array({Rota("POST", "/novo", {Resposta(200, "ok", {{"Set-Cookie", "sessao=abc; path=/"}})}),
                                   Rota("GET", "/depois", {Resposta(200, "ok")})}));
  TVURuHTTP http;
  int chamadas = 0;
  http.OnAntesAbrirHTTP = [&](std::string& u) {
    ++chamadas;
    if (u.find("/velho") != std::string::npos) u = srv.Base() + "/novo";
  };
  http.HTTPPost(srv.Base() + "/velho", "a=1&b=2");
  EXPECT_EQ(chamadas, 1);
  EXPECT_EQ(http.URL(), srv.Base() + "/novo");
  http.HTTPGet(srv.Base() + "/depois");
  auto req = srv.Requisicoes();
  ASSERT_EQ(req.size(), 2u);
  EXPECT_EQ(req[0].corpo, "a=1&b=2");
  EXPECT_EQ(req[0].Cabecalho("Content-Type"), "text/html");
  // The session cookie goes back with the next request.
  EXPECT_EQ(req[1].Cabecalho("Cookie"), "sessao=abc");
}

TEST(HTTP, AjustaParam) {
  const std::pair<std::string, std::string> casos[] = {
      {"   ", ""},
      {"São Paulo", "S%E3o%20Paulo"},
      {"a&b=c", "a%26b%3Dc"},
      {" 10.5 ", "10.5"},
      {"x/y:z;\"#%+<>?@[\\]^`{|}", "x%2Fy%3Az%3B%22%23%25%2B%3C%3E%3F%40%5B%5C%5D%5E%60%7B%7C%7D"},
      {"a\x7F" "b", "a%7Fb"},
      {"€", "%80"},
      {"日本", "%3F%3F"},
      {"Ő", "%3F"},  // no look-alike: a letter Windows-1252 lacks is '?'
  };
  for (const auto& [entrada, esperado] : casos) EXPECT_EQ(TVURuHTTP::AjustaParam(entrada), esperado) << entrada;
}

TEST(HTTP, GetHeaderValueCaixaEValorVazio) {
  TVURuHTTP http;
  http.HTTPSend().Headers.SetText("location: /minusculo\r\nLocation:   \r\nLocation: /certo\r\nContent-Type: text/html");
  EXPECT_EQ(http.GetHeaderValue("Location:"), "/certo");
  EXPECT_EQ(http.GetHeaderValue("Content-Type:"), "text/html");
  EXPECT_EQ(http.GetHeaderValue("Server:"), "");
}

TEST(HTTP, URLAbsolutaECaminhoBase) {
  const std::pair<std::string, bool> abs[] = {{"//host/x", true},        {"/x", false},  {"HTTPS://h/x", true},
                                              {"http://h", true},         {"Ftp://h", true}, {"www.h.com/x", true},
                                              {"x.php", false},           {"mailto:a", false}};
  for (const auto& [u, e] : abs) EXPECT_EQ(URLAbsoluta(u), e) << u;
  EXPECT_EQ(CaminhoBaseURL("http://h/a/b/c.php"), "http://h/a/b/");
  EXPECT_EQ(CaminhoBaseURL("semBarra"), "");
}

TEST(HTTP, ListaDeProxy) {
  struct Caso {
    std::string lista, host, porta, usuario, senha;
  } casos[] = {
      {"ftp=f:21;http=proxya:3128;https=s:443", "proxya", "3128", "", ""},
      {"proxyb:8080", "proxyb", "8080", "", ""},
      {"proxyc", "proxyc", "", "", ""},
      {"http://joao:s%40nha@proxyd:3129/", "proxyd", "3129", "joao", "s@nha"},
  };
  for (const Caso& c : casos) {
    std::string h, p, u, s;
    InterpretarListaProxy(c.lista, h, p, u, s);
    EXPECT_EQ(h, c.host) << c.lista;
    EXPECT_EQ(p, c.porta) << c.lista;
    EXPECT_EQ(u, c.usuario) << c.lista;
    EXPECT_EQ(s, c.senha) << c.lista;
  }
  TVURuHTTP http;
  EXPECT_EQ(http.ProxyPort(), "8080");
  setenv("http_proxy", "http://ana:pw@proxye:3130", 1);
  http.LerConfiguracoesProxy();
  EXPECT_EQ(http.ProxyHost(), "proxye");
  EXPECT_EQ(http.ProxyPort(), "3130");
  EXPECT_EQ(http.ProxyUser(), "ana");
  EXPECT_EQ(http.ProxyPass(), "pw");
  unsetenv("http_proxy");
  unsetenv("HTTP_PROXY");
  unsetenv("all_proxy");
  unsetenv("ALL_PROXY");
  http.LerConfiguracoesProxy();
  EXPECT_EQ(http.ProxyHost(), "");
  EXPECT_EQ(http.ProxyUser(), "");
}

TEST(HTTP, ProxyDasConfiguracoesRecebeOPedido) {
  // The scripted server plays the proxy: a request through it names the full URL.
  teste::Servidor proxy(json::array({Rota("GET", "http://destino.invalid/x", {Resposta(200, "via proxy")})}));
  TVURuHTTP http;
  http.SetProxyHost("127.0.0.1");
  http.SetProxyPort(std::to_string(proxy.Porta()));
  http.HTTPGet("http://destino.invalid/x");
  EXPECT_EQ(http.RespHTTP[0], "via proxy");
}

TEST(HTTP, MascararCredenciais) {
  const std::pair<std::string, std::string> casos[] = {
      {"https://h/api?token=abc&cnpj=1", "https://h/api?token=***&cnpj=1"},
      {"https://h/api?cnpj=1&TOKEN=abc#f", "https://h/api?cnpj=1&TOKEN=***#f"},
      {"https://u:p@h/x?senha=1&password=2&x=3", "https://u:***@h/x?senha=***&password=***&x=3"},
      {"https://tok@h/", "https://***@h/"},
      {"http://h/a?tokenx=1", "http://h/a?tokenx=1"},
      {"http://h/a", "http://h/a"},
  };
  for (const auto& [u, e] : casos) EXPECT_EQ(MascararCredenciaisURL(u), e);
}
