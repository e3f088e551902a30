/*
 * Exercises TVURuIBPTax as a reader, an exporter and an API client. Tables are made of one heading
 * line plus a few items and opened from a list, a file, a stream or a URL, which has to happen
 * before searching or exporting. Export checks compare exact bytes, since the files are written in
 * a single-byte encoding while the program holds UTF-8. The download and API tests talk to a local
 * scripted server, and the last test covers queries refused before a request is made.
 */
#include "arquivos_teste.h"
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "VURuIBPTax.h"
#include "VURuPlataforma.h"
#include "servidor_teste.h"

using nlohmann::json;

namespace {

// Names the thirteen columns a line must have. AbrirTabela takes the first line as heading, so
// test tables start with it and it never becomes an item.
const char* const kCabecalho = "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;"
                               "vigenciainicio;vigenciafim;chave;versao;fonte";

// Keeps what OnErroImportacao reports, so that the text of the line and the message can be checked
// after the import.
struct Erro {
  std::string linha, mensagem;
};

}  // namespace

// Eight lines follow the heading: three become items and five are reported. A bad line goes to the
// event and the import carries on with the next.
TEST(IBPTax, LeituraComLinhasRuinsPorNumero) {
  TStringList l;
  l.Add(kCabecalho);
  // Mixes "4,20" and "12.5" because both decimal separators must be read. It is also the one good
  // line with validity, key, version and source filled in.
  l.Add("01012100;;0;Cavalos reprodutores;4,20;12.5;18;0;01/01/2024;30/06/2024;A1B2C3;24.1.A;IBPT/empresometro");
  l.Add("0101;;0;doze;1;2;3;4;01/01/2024;30/06/2024;x;y");                              // n 2: 12 fields
  l.Add("0102;;;sem tabela;1;2;3;4;01/01/2024;30/06/2024;x;y;z");                        // n 3: blank table
  l.Add("");                                                                              // n 4: empty
  l.Add("0103;;x;tabela ruim;1;2;3;4;01/01/2024;30/06/2024;x;y;z");                      // n 5: bad number
  // The semicolon inside the quotes belongs to the description, so splitting on every semicolon
  // would give one column too many.
  l.Add("\"22021000\";\"01\";\"0\";\"Água; com gás\";abc;;7.5;;;;;;");                    // quoted, blanks
  l.Add("\"22030000\";\"Ex\";\"0\";\"Ex antigo\";1;2;3;4;;;;;;extra");                   // 14 fields, "Ex" fixed
  // The table number is trimmed before conversion: " 1 " gives tabNBS.
  l.Add("1.01;; 1 ;Serviço;13.45;0;0;2;;;;;");
  TVURuIBPTax t;
  std::vector<Erro> erros;
  t.OnErroImportacao = [&](const std::string& linha, const std::string& msg) { erros.push_back({linha, msg}); };
  // Opening succeeds despite the bad lines, because some items were read.
  ASSERT_TRUE(t.AbrirTabela(&l));
  ASSERT_EQ(t.Itens().Count(), 3);
  const TVURuIBPTaxRegistro* r = t.Itens()[0];
  EXPECT_EQ(r->NCM, "01012100");
  EXPECT_EQ(r->Tabela, tabNCM);
  EXPECT_DOUBLE_EQ(r->FederalNacional, 4.2);
  EXPECT_DOUBLE_EQ(r->FederalImportado, 12.5);
  EXPECT_DOUBLE_EQ(r->Estadual, 18);
  EXPECT_EQ(t.Itens()[1]->Descricao, "Água; com gás");
  EXPECT_EQ(t.Itens()[1]->Excecao, "01");
  EXPECT_DOUBLE_EQ(t.Itens()[1]->FederalNacional, 0);  // "abc" is 0, not an error
  EXPECT_DOUBLE_EQ(t.Itens()[1]->Estadual, 7.5);
  EXPECT_EQ(t.Itens()[2]->Tabela, tabNBS);
  EXPECT_EQ(t.Itens()[2]->Descricao, "Serviço");
  // Dates are read day first: 30/06/2024 is 30 June. The later items leave these columns blank,
  // and that does not erase what the first one set.
  EXPECT_EQ(t.VigenciaInicio, EncodeDate(2024, 1, 1));
  EXPECT_EQ(t.VigenciaFim, EncodeDate(2024, 6, 30));
  EXPECT_EQ(t.ChaveArquivo, "A1B2C3");
  EXPECT_EQ(t.VersaoArquivo, "24.1.A");
  EXPECT_EQ(t.Fonte, "IBPT/empresometro");

  ASSERT_EQ(erros.size(), 5u);
  EXPECT_EQ(erros[0].mensagem, "Linha 2: Registro inválido, quantidade de colunas \"12\" diferente do esperado \"13\"!");
  // The event receives the line exactly as it stood in the list.
  EXPECT_EQ(erros[0].linha, l[2]);
  EXPECT_EQ(erros[1].mensagem, "Linha 3: Registro inválido, registro em branco!");
  EXPECT_EQ(erros[2].mensagem, "Linha 4: Registro inválido, registro em branco!");
  EXPECT_EQ(erros[3].mensagem, "Linha 6: 'x' não é um valor inteiro válido");
  EXPECT_EQ(erros[4].mensagem, "Linha 7: Registro inválido, quantidade de colunas \"14\" diferente do esperado \"13\"!");
}

TEST(IBPTax, AberturaEArquivos) {
  const std::string pasta = teste::PastaTemporaria();
  TVURuIBPTax t;
  // Catches the base Exception, so a refusal counts whatever its derived type, and the message
  // decides the result.
  auto mensagem = [](auto f) {
    try {
      f();
    } catch (const Exception& e) {
      return std::string(e.what());
    }
    return std::string("sem exceção");
  };
  EXPECT_EQ(mensagem([&] { t.AbrirTabela(pasta + "/nada.csv"); }), "Arquivo informado \"" + pasta + "/nada.csv\" não encontrando!");
  // A blank name means downloading when no lines are held, and with no URL set that is refused.
  EXPECT_EQ(mensagem([&] { t.AbrirTabela(""); }), "URL para download da tabela IBPT não foi informada!");
  EXPECT_EQ(mensagem([&] { t.DownloadTabela(); }), "URL do arquivo .csv não foi informado em \"URLDownload!\"");
  // The cast selects the overload that takes a list.
  EXPECT_EQ(mensagem([&] { t.AbrirTabela(static_cast<const TStringList*>(nullptr)); }), "TStringList não pode ser vazio!");
  // The failed openings above left no table behind, so searching and exporting are still refused.
  EXPECT_EQ(mensagem([&] { t.Procurar("1", "", tabNCM); }), "Tabela de itens ainda não foi aberta!");
  EXPECT_EQ(mensagem([&] { t.Exportar(pasta + "/x.txt", exTXT); }), "Tabela de itens ainda não foi aberta!");
  // Creates a file of zero bytes, which is an error. A file with just the heading, below, is no
  // error: AbrirTabela returns false.
  std::ofstream(pasta + "/vazio.csv").flush();
  EXPECT_EQ(mensagem([&] { t.AbrirTabela(pasta + "/vazio.csv"); }), "Arquivo de itens não foi baixado!");
  std::ofstream(pasta + "/cab.csv") << kCabecalho << "\r\n";
  EXPECT_FALSE(t.AbrirTabela(pasta + "/cab.csv"));

  // Windows-1252 by default, a UTF-8 byte-order mark honoured.
  std::ofstream(pasta + "/ansi.csv", std::ios::binary) << kCabecalho << "\r\n1;;0;Descri\xE7\xE3o;1;2;3;4;;;;;\r\n";
  ASSERT_TRUE(t.AbrirTabela(pasta + "/ansi.csv"));
  // The bytes E7 and E3 of the file arrive as UTF-8 text.
  EXPECT_EQ(t.Itens()[0]->Descricao, "Descrição");
  // Also ends its lines with a bare LF, where the file before used CR LF.
  std::ofstream(pasta + "/utf8.csv", std::ios::binary) << "\xEF\xBB\xBF" << kCabecalho << "\n2;;0;Cora\xC3\xA7\xC3\xA3o;1;2;3;4;;;;;\n";
  ASSERT_TRUE(t.AbrirTabela(pasta + "/utf8.csv"));
  EXPECT_EQ(t.Itens()[0]->Descricao, "Coração");
  // A blank name keeps the lines already held.
  ASSERT_TRUE(t.AbrirTabela(""));
  EXPECT_EQ(t.Itens()[0]->NCM, "2");
  // The third way in is a stream. Table number 2 gives tabLST.
  std::istringstream s(std::string(kCabecalho) + "\n3;;2;LC;1;2;3;4;;;;;\n");
  ASSERT_TRUE(t.AbrirTabela(s));
  EXPECT_EQ(t.Itens()[0]->Tabela, tabLST);
  std::filesystem::remove_all(pasta);
}

// Two items share the code 22021000 and differ in the exception, so a search needs code, exception
// and table together to tell them apart.
TEST(IBPTax, ProcurarParcialEExato) {
  TStringList l;
  l.Add(kCabecalho);
  l.Add("22021000;;0;Agua;1;2;3;4;;;;;");
  l.Add("22021000;01;0;Agua EX;5;6;7;8;;;;;");
  l.Add("1021;;1;Servico;9;0;0;1;;;;;");
  TVURuIBPTax t;
  ASSERT_TRUE(t.AbrirTabela(&l));
  EXPECT_EQ(t.Procurar(" 22021000 ", "01", tabNCM)->Descricao, "Agua EX");
  // An empty exception finds the item whose exception is blank. It does not act as a wildcard.
  EXPECT_EQ(t.Procurar("22021000", "", tabNCM)->Descricao, "Agua");
  // Without the partial flag the whole code must match, and a miss returns a null pointer.
  EXPECT_EQ(t.Procurar("2202", "", tabNCM), nullptr);
  EXPECT_EQ(t.Procurar("021", "", tabNCM, true)->Descricao, "Agua");  // anywhere in the code
  // "021" occurs in both 22021000 and 1021, and the table argument settles which item is returned.
  EXPECT_EQ(t.Procurar("021", "", tabNBS, true)->Descricao, "Servico");
  // Starts the outputs with values that no item has, to show that a failed search leaves ex as it
  // was.
  std::string ex = "antes", desc;
  TVURuIBPTaxTabela tab = tabLST;
  double a = -1, b = -1, c = -1, d = -1;
  EXPECT_FALSE(t.Procurar("999", ex, desc, tab, a, b, c, d));
  EXPECT_EQ(ex, "antes");
  ASSERT_TRUE(t.Procurar("1021", ex, desc, tab, a, b, c, d));
  EXPECT_EQ(desc, "Servico");
  EXPECT_EQ(tab, tabNBS);
  // The four rates come out as national federal, imported federal, state and municipal, so a is 9
  // and d is 1.
  EXPECT_DOUBLE_EQ(a, 9);
  EXPECT_DOUBLE_EQ(d, 1);
}

TEST(IBPTax, Exportacoes) {
  TStringList l;
  l.Add(kCabecalho);
  // The ampersand, the angle brackets and the accent are there for the XML and HTML escaping and
  // for the byte encoding.
  l.Add("01012100;;0;Cavalo & <égua>;4.2;0;18;0;;;;;");
  TVURuIBPTax t;
  ASSERT_TRUE(t.AbrirTabela(&l));
  const std::string pasta = teste::PastaTemporaria();
  t.Exportar(pasta + "/t.txt", exTXT);
  const std::string txt = teste::LerArquivo(pasta + "/t.txt");
  // Fixed width: 29 columns of codes and rates, 400 for the description and 2 for CR LF make 431.
  EXPECT_EQ(txt.size(), 431u);
  // The last 16 digits are four rates in hundredths, four digits each: 4.2 is 0420, 0 is 0000, 18
  // is 1800 and 0 is 0000.
  EXPECT_EQ(txt.substr(0, 29), "01012100    00420000018000000");
  EXPECT_EQ(txt.substr(29, 16), "Cavalo & <\xE9gua> ");
  EXPECT_EQ(txt.substr(429), "\r\n");

  // With a separator of the caller's choice and false as last argument, the fields are not quoted.
  // The separator also follows the last field.
  t.Exportar(pasta + "/p.txt", "|", false);
  EXPECT_EQ(teste::LerArquivo(pasta + "/p.txt"), "01012100||0|4.2|0|18|0|Cavalo & <\xE9gua>|\r\n");
  t.Exportar(pasta + "/c.csv", exCSV);
  EXPECT_EQ(teste::LerArquivo(pasta + "/c.csv"), "\"01012100\";\"\";\"0\";\"4.2\";\"0\";\"18\";\"0\";\"Cavalo & <\xE9gua>\";\r\n");
  // Differs from the CSV form in two ways: a comma separates, and none follows the last field.
  t.Exportar(pasta + "/d.dsv", exDSV);
  EXPECT_EQ(teste::LerArquivo(pasta + "/d.dsv"), "\"01012100\",\"\",\"0\",\"4.2\",\"0\",\"18\",\"0\",\"Cavalo & <\xE9gua>\"\r\n");
  t.Exportar(pasta + "/x.xml", exXML);
  // Markup characters are escaped but the accented letter stays one raw byte, E9, in line with the
  // encoding the XML declares.
  EXPECT_EQ(teste::LerArquivo(pasta + "/x.xml"),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><IBPTax><imposto><ncm>01012100</ncm><ex></ex>"
            "<tabela>0</tabela><aliqFedNac>4.2</aliqFedNac><aliqFedImp>0</aliqFedImp><aliqEst>18</aliqEst>"
            "<aliqMun>0</aliqMun><descricao>Cavalo &amp; &lt;\xE9gua&gt;</descricao></imposto></IBPTax>\r\n");
  t.Exportar(pasta + "/h.html", exHTML);
  const std::string html = teste::LerArquivo(pasta + "/h.html");
  EXPECT_EQ(html.substr(0, 16), "<html>\r\n<head>\r\n");
  EXPECT_NE(html.find("          <th>Exce\xE7\xE3o</th>\r\n"), std::string::npos);
  // Rates in the program's decimal separator.
  EXPECT_NE(html.find("<tr>\r\n<td>01012100</td>\r\n<td></td>\r\n<td>0</td>\r\n<td>4,2</td>\r\n"), std::string::npos);
  EXPECT_NE(html.find("<td>Cavalo &amp; &lt;\xE9gua&gt;</td>\r\n</tr>\r\n"), std::string::npos);
  // The 34 bytes are the three closing lines (14, 9 and 9 with their line ends) plus an empty line
  // of 2.
  EXPECT_EQ(html.substr(html.size() - 34), "    </table>\r\n</body>\r\n</html>\r\n\r\n");
  std::filesystem::remove_all(pasta);
}

TEST(IBPTax, DownloadDaTabela) {
  const std::string csv = std::string(kCabecalho) + "\r\n01012100;;0;Cavalo;4.2;0;18;0;;;;;\r\n";
  teste::Servidor srv(json::array({{{"method", "GET"}, {"path", "/tabela.csv"},
                                    {"responses", json::array({teste::Resposta(200, csv)})}}}));
  TVURuIBPTax t;
  // The URL alone downloads nothing. Opening with a blank name does, as long as no lines are held.
  t.URLDownload = srv.Base() + "/tabela.csv";
  ASSERT_TRUE(t.AbrirTabela(""));
  EXPECT_EQ(t.Itens().Count(), 1);
  ASSERT_TRUE(t.AbrirTabela(""));  // lines already held: no second download
  EXPECT_EQ(srv.Requisicoes().size(), 1u);
}

// Covers both directions of the API: how arguments become a query string, and how the reply
// becomes a record or an exception.
TEST(IBPTax, ConsultaDeProdutoEServicoNaAPI) {
  const std::string resposta =
      "{\"Codigo\":\"22021000\",\"UF\":\"SP\",\"EX\":0,\"Descricao\":\"Agua mineral\",\"Nacional\":13.45,"
      "\"Estadual\":18,\"Importado\":15.45,\"Municipal\":0,\"Tipo\":\"0\",\"VigenciaInicio\":\"01/01/2024\","
      "\"VigenciaFim\":\"30/06/2024\",\"Chave\":\"ABC\",\"Versao\":\"24.1.A\",\"Fonte\":\"IBPT/empresometro.com.br\","
      "\"Valor\":10.5,\"ValorTributoNacional\":1.4123,\"ValorTributoEstadual\":1.89,\"ValorTributoMunicipal\":0,"
      "\"ValorTributoImportado\":1.62}";
  teste::Servidor srv(json::array({
      {{"method", "GET"}, {"path", "/api/v1/produtos"}, {"responses", json::array({teste::Resposta(200, resposta, {{"Content-Type", "application/json; charset=utf-8"}})})}},
      {{"method", "GET"}, {"path", "/api/v1/servicos"}, {"responses", json::array({teste::Resposta(401, "{\"Message\":\"token\"}", {}, "Unauthorized")})}},
  }));
  TVURuIBPTax t;
  t.URLBase = srv.Base();
  // The slash must be escaped in the query, as %2F, or it would not reach the server as part of
  // the value.
  t.Token = "TOKEN/SECRETO";
  // Punctuation is removed before sending, which leaves 11222333000181.
  t.CNPJEmpresa = "11.222.333/0001-81";
  const TVURuIBPTaxProdutoDTO p = t.API_ConsultarProduto("22021000", "SP", 0, "", "Água mineral", "UN", 10.5, "789");
  EXPECT_EQ(p.Codigo, "22021000");
  EXPECT_EQ(p.Descricao, "Agua mineral");
  EXPECT_DOUBLE_EQ(p.Nacional, 13.45);
  EXPECT_DOUBLE_EQ(p.Importado, 15.45);
  EXPECT_EQ(p.VigenciaFim, EncodeDate(2024, 6, 30));
  EXPECT_EQ(p.Fonte, "IBPT/empresometro.com.br");
  // These amounts are fixed-point with four decimals: 1.4123 is held as 14123 and 1.89 as 18900.
  EXPECT_EQ(p.ValorTributoNacional.raw, 14123);
  EXPECT_EQ(p.ValorTributoEstadual.raw, 18900);
  // The reply is kept unparsed beside the fields.
  EXPECT_EQ(p.JSON, resposta);
  // Varies the optional arguments: an internal code is appended as a last parameter just when
  // given, while an empty gtin is still sent, without a value.
  t.API_ConsultarProduto("22021000", "SP", 2, "A-1", "x", "KG", 3, "");
  auto req = srv.Requisicoes();
  ASSERT_EQ(req.size(), 2u);
  // Text is converted to Windows-1252 before escaping, so "Á" is the single byte %C1 and not the
  // two that UTF-8 would give. A space becomes %20.
  EXPECT_EQ(req[0].caminho,
            "/api/v1/produtos?token=TOKEN%2FSECRETO&cnpj=11222333000181&codigo=22021000&uf=SP&ex=0"
            "&descricao=%C1gua%20mineral&unidadeMedida=UN&valor=10.5&gtin=789");
  EXPECT_EQ(req[1].caminho,
            "/api/v1/produtos?token=TOKEN%2FSECRETO&cnpj=11222333000181&codigo=22021000&uf=SP&ex=2"
            "&descricao=x&unidadeMedida=KG&valor=3&gtin=&codigoInterno=A-1");
  // A refused query: the token never shows in the error text.
  try {
    t.API_ConsultarServico("1.01", "SP", "Servico", "UN", 1.25);
    FAIL();
  } catch (const EVURuHTTPError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find("/api/v1/servicos?token=***&cnpj=11222333000181&codigo=1.01&uf=SP&descricao=Servico"
                     "&unidadeMedida=UN&valor=1.25"), std::string::npos) << m;
    EXPECT_EQ(m.find("SECRETO"), std::string::npos);
  }
}

// Each row mends what the row before was refused for, so the table also fixes the order of the
// checks: token, CNPJ present, CNPJ valid, code, state, exception. The -1 exception stays wrong
// throughout the product rows, yet is reported only once the rest is right.
TEST(IBPTax, RecusasDaConsulta) {
  // The flag picks the product or the service query. The service one takes no exception, so ex has
  // no effect there.
  struct Caso {
    std::string token, cnpj, codigo, uf;
    int ex;
    bool produto;
    std::string mensagem;
  } casos[] = {
      {"", "", "", "", -1, true, "Token não foi configurado no componente VURuIBPTax."},
      {"t", " ", "", "", -1, true, "CNPJ não foi configurado no componente VURuIBPTax."},
      {"t", "11222333000182", "", "", -1, true, "CNPJ configurado é inválido."},
      {"t", "11222333000181", "", "", -1, true, "NCM não foi informado."},
      {"t", "11222333000181", "", "", 0, false, "Código NBS/LC-116 não foi informado."},
      {"t", "11222333000181", "1", " ", -1, true, "UF não foi informado."},
      {"t", "11222333000181", "1", "SP", -1, true, "Informe 0 quando não houver exceção ou o código da exceção."},
  };
  for (const Caso& c : casos) {
    TVURuIBPTax t;
    t.URLBase = "http://127.0.0.1:1";  // never reached
    t.Token = c.token;
    t.CNPJEmpresa = c.cnpj;
    try {
      if (c.produto)
        t.API_ConsultarProduto(c.codigo, c.uf, c.ex, "", "", "", 1, "");
      else
        t.API_ConsultarServico(c.codigo, c.uf, "", "", 1);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.mensagem;
    } catch (const EVURuIBPTax& e) {
      EXPECT_EQ(std::string(e.what()), c.mensagem);
    }
  }
}
