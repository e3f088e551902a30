#include <gtest/gtest.h>

#include <sstream>

#include "VURuConsultaCNPJ.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"
#include "VURuValidador.h"
#include "servidor_teste.h"

using nlohmann::json;
using teste::Resposta;

namespace {

const char* const kValida = "/Servicos/cnpjreva/valida.asp";
const char* const kCaptcha = "/Servicos/cnpjreva/captcha/gerarCaptcha.asp";

// The request form again, as the service sends it while it wants another post.
const std::string kFormulario =
    "<html><body><a>Captcha Sonoro</a>\n<p>Digite o número de CNPJ da empresa e clique em Consultar</p></body></html>";

std::string Campo(const std::string& rotulo, const std::string& valor) {
  return "<td>\n<font size=\"1\">" + rotulo + "</font>\n<br>\n<font size=\"2\"><b>" + valor + "</b></font>\n</td>\n";
}

std::string Comprovante(const std::string& municipio, const std::string& email) {
  std::string p = "<html><head><title>Comprovante</title></head><body><table><tr>\n";
  p += "<td>\n<font>NÚMERO DE INSCRIÇÃO</font>\n<br>\n<b>11.222.333/0001-81</b>\n<br>\n<b>MATRIZ</b>\n</td>\n";
  p += Campo("DATA DE ABERTURA", "15/03/2005");
  p += Campo("NOME EMPRESARIAL", "EMPRESA  DE   TESTE LTDA");
  p += Campo("TÍTULO DO ESTABELECIMENTO (NOME DE FANTASIA)", "********");
  p += Campo("PORTE", "ME");
  p += Campo("CÓDIGO E DESCRIÇÃO DA ATIVIDADE ECONÔMICA PRINCIPAL", "56.11-2-01 - Restaurantes e similares");
  p += "<td>\n<font>CÓDIGO E DESCRIÇÃO DAS ATIVIDADES ECONÔMICAS SECUNDÁRIAS</font>\n<br>\n"
       "<b>56.11-2-03 - Lanchonetes,  casas de chá</b>\n<br>\n<b>56.20-1-04 - Fornecimento de alimentos</b>\n</td>\n";
  p += Campo("CÓDIGO E DESCRIÇÃO DA NATUREZA JURÍDICA", "206-2 - Sociedade Empresária Limitada");
  p += Campo("LOGRADOURO", "AV PAULISTA");
  p += Campo("NÚMERO", "1000");
  p += Campo("COMPLEMENTO", "&nbsp;");
  p += Campo("CEP", "01.310-100");
  p += Campo("BAIRRO/DISTRITO", "BELA VISTA");
  p += Campo("MUNICÍPIO", municipio);
  p += Campo("UF", "SP");
  p += "<td>\n<font>ENDEREÇO ELETRÔNICO</font>\n<br>\n<b>" + email + "</b>\n</td>\n";
  p += Campo("TELEFONE", "(11) 3333-4444");
  p += Campo("ENTE FEDERATIVO RESPONSÁVEL (EFR)", "*****");
  p += Campo("SITUAÇÃO CADASTRAL", "ATIVA");
  p += Campo("DATA DA SITUAÇÃO CADASTRAL", "03/11/2005");
  p += Campo("MOTIVO DE SITUAÇÃO CADASTRAL", "");
  p += "</tr></table></body></html>\n";
  return p;
}

json Rota(const std::string& metodo, const std::string& caminho, json respostas) {
  return {{"method", metodo}, {"path", caminho}, {"responses", respostas}};
}

const std::pair<std::string, std::string> kHtmlLatin1 = {"Content-Type", "text/html; charset=iso-8859-1"};

}  // namespace

TEST(ConsultaCNPJ, CaptchaETresPostsComCookies) {
  const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\0\x01\x02", 3);
  teste::Servidor srv(json::array({
      Rota("GET", kCaptcha, json::array({Resposta(200, png, {{"Content-Type", "image/png"}, {"Set-Cookie", "ASPSESSIONIDQ=abc123; path=/"}})})),
      Rota("POST", kValida, json::array({Resposta(200, TextoParaBytesAnsi(kFormulario), {kHtmlLatin1}),
                                         Resposta(200, TextoParaBytesAnsi(kFormulario), {kHtmlLatin1}),
                                         Resposta(200, TextoParaBytesAnsi(Comprovante("SAO PAULO", "")), {kHtmlLatin1})})),
  }));
  TVURuConsultaCNPJ c;
  c.URLBase = srv.Base();
  std::stringstream img;
  img << "lixo";
  c.Captcha(img);
  EXPECT_EQ(img.str().substr(4), png);  // appended, and the stream rewound
  EXPECT_EQ(img.tellg(), 0);

  ASSERT_TRUE(c.Consulta("11.222.333/0001-81", " aB3x9 ", true));
  auto req = srv.Requisicoes();
  ASSERT_EQ(req.size(), 4u);  // the captcha and three posts
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(req[i].metodo, "POST");
    EXPECT_EQ(req[i].corpo, "origem=comprovante&cnpj=11222333000181&txtTexto_captcha_serpro_gov_br=aB3x9&search_type=cnpj");
    EXPECT_EQ(req[i].Cabecalho("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(req[i].Cabecalho("Cookie"), "ASPSESSIONIDQ=abc123; flag=1");
    EXPECT_EQ(req[i].Cabecalho("Referer"), "http://127.0.0.1:" + std::to_string(srv.Porta()) +
                                               "/Servicos/cnpjreva/Cnpjreva_Solicitacao_CS.asp");
  }

  EXPECT_EQ(c.CNPJ, "11.222.333/0001-81");
  EXPECT_EQ(c.EmpresaTipo, "MATRIZ");
  EXPECT_EQ(c.Abertura, EncodeDate(2005, 3, 15));
  EXPECT_EQ(c.RazaoSocial, "EMPRESA DE TESTE LTDA");  // compacted
  EXPECT_EQ(c.Fantasia, "********");
  EXPECT_EQ(c.Porte, "ME");
  EXPECT_EQ(c.CNAE1, "56.11-2-01 - Restaurantes e similares");
  ASSERT_EQ(c.CNAE2.Count(), 2);
  EXPECT_EQ(c.CNAE2[0], "56.11-2-03 - Lanchonetes, casas de chá");
  EXPECT_EQ(c.CNAE2[1], "56.20-1-04 - Fornecimento de alimentos");
  EXPECT_EQ(c.NaturezaJuridica, "206-2 - Sociedade Empresária Limitada");
  EXPECT_EQ(c.Endereco, "AV PAULISTA");
  EXPECT_EQ(c.Numero, "1000");
  EXPECT_EQ(c.Complemento, "");  // "&nbsp;" is one blank, then trimmed by the compaction
  EXPECT_EQ(c.CEP, "01310-100");
  EXPECT_EQ(c.Bairro, "BELA VISTA");
  EXPECT_EQ(c.Cidade, "SAO PAULO");
  EXPECT_EQ(c.UF, "SP");
  EXPECT_EQ(c.EndEletronico, "");  // empty e-mail: its next line was the phone label
  EXPECT_EQ(c.Telefone, "(11) 3333-4444");
  EXPECT_EQ(c.EFR, "*****");
  EXPECT_EQ(c.Situacao, "ATIVA");
  EXPECT_EQ(c.DataSituacao, EncodeDate(2005, 11, 3));
  EXPECT_EQ(c.IBGE_Municipio, "");  // not asked for
}

TEST(ConsultaCNPJ, SemCompactarENbspViraEspaco) {
  teste::Servidor srv(json::array({Rota("POST", kValida, json::array({Resposta(
                                                              200, Comprovante("SAO PAULO", "contato@empresa.com.br"),
                                                              {{"Content-Type", "text/html; charset=utf-8"}})}))}));
  TVURuConsultaCNPJ c;
  c.URLBase = srv.Base();
  ASSERT_TRUE(c.Consulta("11222333000181", "x"));
  EXPECT_EQ(srv.Requisicoes().size(), 1u);
  EXPECT_EQ(c.Complemento, " ");
  EXPECT_EQ(c.RazaoSocial, "EMPRESA  DE   TESTE LTDA");
  EXPECT_EQ(c.EndEletronico, "contato@empresa.com.br");
  EXPECT_EQ(c.Telefone, "(11) 3333-4444");
}

TEST(ConsultaCNPJ, MunicipioNoIBGESemAcentos) {
  json estados = json::array();
  estados.push_back({{"id", 35}, {"sigla", "SP"}, {"nome", "São Paulo"}, {"regiao", {{"sigla", "SE"}, {"nome", "Sudeste"}}}});
  auto mun = [](int id, const std::string& nome) {
    json uf = {{"id", 35}, {"sigla", "SP"}};
    json meso = {{"UF", uf}};
    json micro = {{"mesorregiao", meso}};
    return json{{"id", id}, {"nome", nome}, {"microrregiao", micro}};
  };
  json sp = json::array();
  for (auto& [id, nome] : std::vector<std::pair<int, std::string>>{
           {3550308, "São Paulo"}, {3548708, "São Bernardo do Campo"}, {3509502, "Campinas"}})
    sp.push_back(mun(id, nome));
  const std::pair<std::string, std::string> ct = {"Content-Type", "application/json; charset=utf-8"};
  teste::Servidor srv(json::array({
      Rota("POST", kValida, json::array({Resposta(200, TextoParaBytesAnsi(Comprovante("SAO PAULO", "")), {kHtmlLatin1}),
                                         Resposta(200, TextoParaBytesAnsi(Comprovante("*****", "")), {kHtmlLatin1})})),
      Rota("GET", "/api/v1/localidades/estados/", json::array({Resposta(200, estados.dump(), {ct})})),
      Rota("GET", "/api/v1/localidades/estados/35/municipios", json::array({Resposta(200, sp.dump(), {ct})})),
  }));
  TVURuConsultaCNPJ c;
  c.URLBase = srv.Base();
  c.IBGE().URLBase = srv.Base();
  c.IBGE().SetCacheArquivo(srv.Pasta() + "/VURuIBGE.txt");
  c.PesquisarIBGE = true;
  ASSERT_TRUE(c.Consulta("11222333000181", "x"));
  EXPECT_EQ(c.IBGE_Municipio, "3550308");
  EXPECT_EQ(c.IBGE_UF(), "35");
  const auto depois = srv.Requisicoes();
  EXPECT_EQ(std::count_if(depois.begin(), depois.end(),
                          [](const teste::Requisicao& r) { return r.caminho == "/api/v1/localidades/estados/35/municipios"; }),
            1);
  // A hidden municipality ("*****") is empty and is not looked up.
  ASSERT_TRUE(c.Consulta("11222333000181", "x"));
  EXPECT_EQ(c.Cidade, "");
  EXPECT_EQ(c.IBGE_Municipio, "");
  EXPECT_EQ(srv.Requisicoes().size(), depois.size() + 1);  // the post only
}

TEST(ConsultaCNPJ, Recusas) {
  const std::pair<std::string, std::string> paginas[] = {
      {"<p>Imagem com os caracteres anti robô inválida</p>", "Catpcha errado."},
      {"<h1>Erro na Consulta</h1>", "Erro na Consulta. Atualize o Captcha"},
      {"Não existe no Cadastro de Pessoas Jurídicas o número de CNPJ informado. Verifique se o mesmo foi digitado "
       "corretamente.",
       "Não existe no Cadastro de Pessoas Jurídicas o número de CNPJ informado. Verifique se o mesmo foi digitado "
       "corretamente."},
      {"a. No momento não podemos atender a sua solicitação. Por favor tente mais tarde.",
       "Erro no site da receita federal. Tente mais tarde."},
      {"<html><body>pagina qualquer</body></html>", "Não foi possível obter os dados."},
  };
  json respostas = json::array();
  for (const auto& [pagina, _] : paginas) respostas.push_back(Resposta(200, TextoParaBytesAnsi(pagina), {kHtmlLatin1}));
  respostas.push_back(Resposta(500, "falha", {}, "Internal Server Error"));
  teste::Servidor srv(json::array({Rota("POST", kValida, respostas),
                                   Rota("GET", kCaptcha, json::array({Resposta(404, "sem imagem", {}, "Not Found")}))}));
  TVURuConsultaCNPJ c;
  c.URLBase = srv.Base();
  for (const auto& [_, mensagem] : paginas) {
    try {
      c.Consulta("11222333000181", "x");
      ADD_FAILURE() << mensagem;
    } catch (const EVURuConsultaCNPJException& e) {
      EXPECT_EQ(std::string(e.what()), mensagem);
    }
  }
  EXPECT_THROW(c.Consulta("11222333000181", "x"), EVURuHTTPError);
  try {
    c.Consulta("11222333000182", "x");
    ADD_FAILURE();
  } catch (const EVURuConsultaCNPJException& e) {
    EXPECT_EQ(std::string(e.what()), MensagemValidacaoCNPJ("11222333000182"));
  }
  std::stringstream img;
  try {
    c.Captcha(img);
    ADD_FAILURE();
  } catch (const EVURuConsultaCNPJException& e) {
    EXPECT_EQ(std::string(e.what()).find("Erro na hora de fazer o download da imagem do captcha.\r\nErro HTTP: 404 Not Found"), 0u)
        << e.what();
  }
  EXPECT_EQ(img.str(), "");
}
