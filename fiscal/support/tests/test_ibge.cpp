/*
 * Runs TVURuIBGE against a local scripted HTTP server and checks both what the lookups return and
 * which requests they cost. The fixture serves small JSON lists, and its components point at that
 * server and share one cache file, so a second instance sees what a first one wrote. The server's
 * request log, reduced to paths, shows when data came from memory or from the file instead of the
 * network. Tests that need other replies start a server of their own, and the last one hands JSON
 * text straight to the list classes.
 */
#include "arquivos_teste.h"
#include <gtest/gtest.h>
#include <utime.h>

#include <fstream>

#include "VURuCodigosFiscais.h"
#include "VURuCompress.h"
#include "VURuIBGE.h"
#include "servidor_teste.h"

using nlohmann::json;
using teste::Resposta;

namespace {

const std::pair<std::string, std::string> kJSON = {"Content-Type", "application/json; charset=utf-8"};

// Gives 27 states, the number the component needs before it treats its list as complete. The
// region comes from the first digit of the code: 35 / 10 is 3, so "SE", while 41 / 10 is 4, so the
// filler "R". Apart from 35 the names are made up, and the cache test relies on "Estado 31".
json Estados() {
  json a = json::array();
  for (int c : {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 35, 41, 42, 43, 50, 51,
                52, 53}) {
    std::string nome = c == 35 ? "São Paulo" : "Estado " + std::to_string(c);
    a.push_back({{"id", c}, {"sigla", CodigoUFParaSigla(c)}, {"nome", nome},
                 {"regiao", {{"id", c / 10}, {"sigla", c / 10 == 3 ? "SE" : "R"}, {"nome", c / 10 == 3 ? "Sudeste" : "Região"}}}});
  }
  return a;
}

// Takes the state from the first two digits of the seven-digit code: 3550308 / 100000 is 35. The
// state sits three levels down, under microrregiao, mesorregiao and UF, and the parser has to
// follow that path.
json Municipio(int id, const std::string& nome) {
  const int uf = id / 100000;
  return {{"id", id},
          {"nome", nome},
          {"microrregiao",
           {{"id", 1}, {"nome", "m"}, {"mesorregiao", {{"id", 2}, {"nome", "n"}, {"UF", {{"id", uf}, {"sigla", CodigoUFParaSigla(uf)}, {"nome", "x"}}}}}}}};
}

// Ordered neither by code nor by name, so a sorted cache file or search result must come from the
// component. Santa Rita also exists in MunicipiosMG(), with another code, for the searches on a
// repeated name.
json MunicipiosSP() {
  return json::array({Municipio(3550308, "São Paulo"), Municipio(3509502, "Campinas"),
                      Municipio(3548708, "São Bernardo do Campo"), Municipio(3550001, "Santa Rita"),
                      Municipio(3549805, "São José do Rio Preto")});
}

json MunicipiosMG() { return json::array({Municipio(3106200, "Belo Horizonte"), Municipio(3157005, "Santa Rita")}); }

// The prefix flag is written just when asked for. The statistics routes use it because their paths
// end in a list of localities that changes from batch to batch.
json Rota(const std::string& caminho, json respostas, bool prefixo = false) {
  json r = {{"method", "GET"}, {"path", caminho}, {"responses", respostas}};
  if (prefixo) r["prefix"] = true;
  return r;
}

// The route without a state serves the SP and MG lists joined, so a search finds the same seven
// municipalities whichever way they were loaded. States 35 and 31 are the ones with a municipality
// route here.
json RotasBasicas() {
  json todos = MunicipiosSP();
  for (auto& m : MunicipiosMG()) todos.push_back(m);
  return json::array({
      Rota("/api/v1/localidades/estados/", json::array({Resposta(200, Estados().dump(), {kJSON})})),
      Rota("/api/v1/localidades/estados/35/municipios", json::array({Resposta(200, MunicipiosSP().dump(), {kJSON})})),
      Rota("/api/v1/localidades/estados/31/municipios", json::array({Resposta(200, MunicipiosMG().dump(), {kJSON})})),
      Rota("/api/v1/localidades/municipios", json::array({Resposta(200, todos.dump(), {kJSON})})),
  });
}

std::vector<std::string> Caminhos(const teste::Servidor& s) {
  std::vector<std::string> r;
  for (auto& q : s.Requisicoes()) r.push_back(q.caminho);
  return r;
}

// Keep srv declared before cache: members are initialised in declaration order, and the cache path
// is built from the server's folder.
struct IBGETeste : ::testing::Test {
  teste::Servidor srv{RotasBasicas()};
  std::string cache = srv.Pasta() + "/VURuIBGE.txt";
  // Instances made within one test share the cache path, which lets a test play a second run of
  // the program.
  std::unique_ptr<TVURuIBGE> Novo() {
    auto i = std::make_unique<TVURuIBGE>();
    i->URLBase = srv.Base();
    i->SetCacheArquivo(cache);
    return i;
  }
};

}  // namespace

// The first two digits of the code select the state, so one lookup costs the state list plus one
// municipality list. In the cache lines the last two fields are area and population, which stay 0
// until statistics are fetched.
TEST_F(IBGETeste, BuscaPorCodigoBaixaSoOEstadoEGravaOCache) {
  auto ibge = Novo();
  int buscas = 0;
  ibge->OnBuscaEfetuada = [&](TObject*) { ++buscas; };
  ASSERT_EQ(ibge->BuscarPorCodigo(3550308), 1);
  EXPECT_EQ(ibge->Cidades()[0]->Municipio, "São Paulo");
  EXPECT_EQ(ibge->Cidades()[0]->UF, "SP");
  EXPECT_EQ(Caminhos(srv), (std::vector<std::string>{"/api/v1/localidades/estados/",
                                                     "/api/v1/localidades/estados/35/municipios"}));
  // One state line, then its municipalities by code; Windows-1252, CR LF.
  EXPECT_EQ(teste::LerArquivo(cache),
            "35|SP|S\xE3o Paulo|SE|Sudeste|0|0\r\n"
            "3509502|Campinas|35|SP|0|0\r\n"
            "3548708|S\xE3o Bernardo do Campo|35|SP|0|0\r\n"
            "3549805|S\xE3o Jos\xE9 do Rio Preto|35|SP|0|0\r\n"
            "3550001|Santa Rita|35|SP|0|0\r\n"
            "3550308|S\xE3o Paulo|35|SP|0|0\r\n");
  ASSERT_EQ(ibge->BuscarPorCodigo(3509502), 1);
  // State 35 is already loaded, so an unknown code in it is answered from memory with 0 results
  // and no exception.
  EXPECT_EQ(ibge->BuscarPorCodigo(3599999), 0);
  EXPECT_EQ(srv.Requisicoes().size(), 2u);  // everything already known
  // The event fires once per search, including the one that found nothing.
  EXPECT_EQ(buscas, 3);

  // Another instance reads the cache: the state list is fetched again (fewer than
  // 27 states) but SP stays loaded, so no municipality request.
  auto outro = Novo();
  ASSERT_EQ(outro->BuscarPorCodigo(3548708), 1);
  // The cache held SP alone, and the fetched list fills in the other states without dropping what
  // was read from the file.
  EXPECT_EQ(outro->ListaUFs().Count(), 27);
  EXPECT_EQ(Caminhos(srv).back(), "/api/v1/localidades/estados/");
  EXPECT_EQ(srv.Requisicoes().size(), 3u);
  // MG was not in the cache: only its municipalities are fetched, then written too.
  ASSERT_EQ(outro->BuscarPorCodigo(3106200), 1);
  EXPECT_EQ(Caminhos(srv).back(), "/api/v1/localidades/estados/31/municipios");
  const std::string c = teste::LerArquivo(cache);
  // Position 0 means the file now begins with MG: states are written by code, 31 before 35, each
  // followed by its own municipalities, whatever order they were loaded in.
  EXPECT_EQ(c.find("31|MG|Estado 31|SE|Sudeste|0|0\r\n3106200|Belo Horizonte|31|MG|0|0\r\n"), 0u) << c;
}

TEST_F(IBGETeste, BuscaPorNome) {
  auto ibge = Novo();
  ibge->SetIgnorarCaixaEAcentos(true);
  // Without a state: one request for every municipality.
  EXPECT_EQ(ibge->BuscarPorNome("São", "", false), 3);
  EXPECT_EQ(Caminhos(srv), (std::vector<std::string>{"/api/v1/localidades/estados/", "/api/v1/localidades/municipios"}));
  std::vector<std::string> nomes;
  for (auto* c : ibge->Cidades()) nomes.push_back(c->Municipio);
  // Results come sorted by name. Santa Rita stays out because its folded form begins with "SANTA",
  // not "SAO".
  EXPECT_EQ(nomes, (std::vector<std::string>{"São Bernardo do Campo", "São José do Rio Preto", "São Paulo"}));
  EXPECT_EQ(ibge->BuscarPorNome("SAO JOSE"), 1);
  EXPECT_EQ(ibge->BuscarPorNome("xyz"), 0);
  EXPECT_EQ(ibge->BuscarPorNome("zzz"), 0);  // beyond the last key
  // Exact, with a state: the name that two states have gives the one asked for.
  ASSERT_EQ(ibge->BuscarPorNome("santa rita", "MG", true), 1);
  EXPECT_EQ(ibge->Cidades()[0]->CodMunicipio, 3157005);
  // Two states have a Santa Rita, yet the count is 1.
  ASSERT_EQ(ibge->BuscarPorNome("santa rita", "", true), 1);  // exact stops after the first
  // An exact search compares the whole name, so "santa" does not match Santa Rita.
  EXPECT_EQ(ibge->BuscarPorNome("santa", "SP", true), 0);
  // Still two requests: once the full list is loaded, searches limited to MG or SP are served from
  // it.
  EXPECT_EQ(srv.Requisicoes().size(), 2u);

  // Without folding the key is the name as written.
  auto exato = Novo();
  exato->SetCacheArquivo("");
  // "sao" differs from "São" in both case and accent, so it finds nothing here, although folding
  // would match it.
  EXPECT_EQ(exato->BuscarPorNome("sao", "SP"), 0);
  EXPECT_EQ(exato->BuscarPorNome("São", "SP"), 3);
  // State letters are trimmed and matched without regard to case, even with name folding off.
  EXPECT_EQ(exato->BuscarPorUF(" sp "), 5);
  EXPECT_EQ(exato->BuscarPorcUF(31), 2);
}

TEST_F(IBGETeste, RecusasComAsMensagens) {
  auto ibge = Novo();
  // Catches the component's own exception type alone, so another type escapes and fails the test.
  // The fallback text shows up in the comparison when nothing was thrown.
  auto mensagem = [](auto f) {
    try {
      f();
    } catch (const EVURuIBGEException& e) {
      return std::string(e.what());
    }
    return std::string("sem exceção");
  };
  EXPECT_EQ(mensagem([&] { ibge->BuscarPorCodigo(0); }), "Código do Município deve ser informado");
  // Code 0 is refused before a request goes out. Later checks do need the state list, which is why
  // the count is taken here.
  EXPECT_EQ(srv.Requisicoes().size(), 0u);
  EXPECT_EQ(mensagem([&] { ibge->BuscarPorNome("  "); }), "Nome do Município deve ser informado");
  // 9912345 / 100000 is 99, a code that no state has.
  EXPECT_EQ(mensagem([&] { ibge->BuscarPorCodigo(9912345); }), "Código da UF: 99 inválido");
  EXPECT_EQ(mensagem([&] { ibge->BuscarPorNome("x", "ZZ"); }), "UF ZZ não encontrada");
  // Unknown letters are turned into code -1 first and then refused as a code, so this message
  // differs from the one a name search gives for the same "ZZ".
  EXPECT_EQ(mensagem([&] { ibge->BuscarPorUF("ZZ"); }), "Código da UF: -1 inválido");
  EXPECT_EQ(mensagem([&] { ibge->ObterCidades(std::string("ZZ")); }), "UF: ZZ inválida");
  EXPECT_EQ(mensagem([&] { ibge->SalvarCidades(" "); }), "Nome do Arquivo não informado");
  // The temporary stream closes at the end of the statement, so the file exists when SalvarCidades
  // refuses to write over it.
  std::ofstream(srv.Pasta() + "/existe.txt") << "x";
  EXPECT_EQ(mensagem([&] { ibge->SalvarCidades(srv.Pasta() + "/existe.txt"); }),
            "Arquivo " + srv.Pasta() + "/existe.txt já existente");
  // A new component has no states in memory, and saving is refused in that condition.
  auto vazio = Novo();
  EXPECT_EQ(mensagem([&] { vazio->SalvarCache(); }), "Tabelas de UF não está na memória");
  TVURuIBGEUF uf;
  // A state line has seven fields and a municipality line six, so two fields fit neither.
  EXPECT_EQ(mensagem([&] { uf.SetAsString("35|SP"); }), "Linha de UF inválida: 35|SP");
  TVURuIBGECidade c;
  EXPECT_EQ(mensagem([&] { c.SetAsString("1|2"); }), "Linha de Cidade inválida: 1|2");
}

// The second line has a municipality's six fields but text where the state code belongs, and it
// ends up in neither list. A bad line costs only itself: the ones after it are still read.
TEST_F(IBGETeste, LeituraDoCacheToleraLinhasRuins) {
  std::ofstream(cache, std::ios::binary) << "35|SP|S\xE3o Paulo|SE|Sudeste|1,5|10\r\n"
                                            "35|SP|linha de seis|a|b|c\r\n"
                                            "3550308|S\xE3o Paulo|35|SP|1521.11|12000000\r\n"
                                            "3509502|Campinas|35|SP|x|1\r\n"
                                            "33|RJ|Rio|SE|Sudeste|2.25|0\r\n"
                                            "3304557|Rio de Janeiro|33|RJ|0|0\r\n";
  auto ibge = Novo();
  ibge->CarregarCache();
  ASSERT_EQ(ibge->ListaUFs().Count(), 2);
  // The file has "1,5" here and "2.25" further on: a comma is accepted as decimal separator as
  // well as a point.
  EXPECT_DOUBLE_EQ(ibge->ListaUFs()[0]->Area, 1.5);
  // Reading municipalities of a state from the cache marks it as loaded, which is what later
  // spares the request.
  EXPECT_TRUE(ibge->ListaUFs()[0]->CidadesCarregadas);
  ASSERT_EQ(ibge->ListaCidades().Count(), 2);  // the bad area line is skipped
  // Index 0 is São Paulo although 3304557 is a lower code, so loading keeps the order of the file.
  EXPECT_DOUBLE_EQ(ibge->ListaCidades()[0]->Area, 1521.11);
  EXPECT_EQ(ibge->ListaCidades()[0]->Populacao, 12000000);
  EXPECT_EQ(srv.Requisicoes().size(), 0u);
  // Area written back with '.' and the general number form.
  EXPECT_EQ(ibge->ListaUFs()[0]->GetAsString(), "35|SP|São Paulo|SE|Sudeste|1.5|10");
}

TEST_F(IBGETeste, CacheVencidoEApagado) {
  // "Velho" is a name the server never sends, so it tells cached data from fetched data.
  std::ofstream(cache, std::ios::binary) << "35|SP|S\xE3o Paulo|SE|Sudeste|0|0\r\n3550308|Velho|35|SP|0|0\r\n";
  // Sets the file's times five days back (5 * 86400 seconds), one day past the validity of 4 used
  // below.
  utimbuf t{std::time(nullptr) - 5 * 86400, std::time(nullptr) - 5 * 86400};
  ASSERT_EQ(utime(cache.c_str(), &t), 0);
  auto ibge = Novo();
  ibge->CacheDiasValidade = 4;
  ASSERT_EQ(ibge->BuscarPorCodigo(3550308), 1);
  EXPECT_EQ(ibge->Cidades()[0]->Municipio, "São Paulo");  // fetched again
  // An expired file is dropped as a whole: the state list and the municipalities are both fetched
  // again.
  EXPECT_EQ(srv.Requisicoes().size(), 2u);
  // Within its validity the cache is used as it is.
  std::ofstream(cache, std::ios::binary) << "35|SP|S\xE3o Paulo|SE|Sudeste|0|0\r\n3550308|Velho|35|SP|0|0\r\n";
  // Rewriting the file gave it the current time, so the same limit of 4 days now accepts it.
  auto outro = Novo();
  outro->CacheDiasValidade = 4;
  outro->CarregarCache();
  ASSERT_EQ(outro->ListaCidades().Count(), 1);
  EXPECT_EQ(outro->ListaCidades()[0]->Municipio, "Velho");
}

TEST(IBGE, EstatisticasEmLotesDe25ERespostaCompactada) {
  json sp = json::array();
  // Codes run from 3500100 to 3500690 in steps of 10, so they stay distinct after the last digit
  // is dropped.
  for (int i = 0; i < 60; ++i) sp.push_back(Municipio(3500100 + i * 10, "Cidade " + std::to_string(i)));
  // Localities carry six digits, the municipality code without its last one: 3500100 answers to
  // 350010. They come as text or as number, in differing order, with a null period and with
  // 350999, which matches no municipality.
  json stat = json::array({
      {{"id", 29167}, {"res", json::array({{{"localidade", "350010"}, {"res", {{"2010", "1.5"}, {"2022", "248.9"}}}},
                                           {{"localidade", 350999}, {"res", {{"2022", 5}}}}})}},
      {{"id", 29171}, {"res", json::array({{{"localidade", "350011"}, {"res", {{"2022", 12345}}}},
                                           {{"localidade", "350010"}, {"res", {{"2021", nullptr}, {"2022", 777.9}}}}})}},
  });
  json statUF = json::array({{{"id", 48980}, {"res", json::array({{{"localidade", "35"}, {"res", {{"2022", "248219.481"}}}}})}},
                             {{"id", 48985}, {"res", json::array({{{"localidade", "35"}, {"res", {{"2022", 46024937}}}}})}}});
  teste::Servidor srv(json::array({
      // The state list arrives gzip-compressed.
      Rota("/api/v1/localidades/estados/", json::array({Resposta(200, CompactarTextoGZip(Estados().dump()), {kJSON})})),
      Rota("/api/v1/localidades/estados/35/municipios", json::array({Resposta(200, sp.dump(), {kJSON})})),
      Rota("/api/v1/pesquisas/indicadores/29167|29171/resultados/", json::array({Resposta(200, stat.dump(), {kJSON})}), true),
      Rota("/api/v1/pesquisas/indicadores/48980|48985/resultados/", json::array({Resposta(200, statUF.dump(), {kJSON})}), true),
  }));
  TVURuIBGE ibge;
  ibge.URLBase = srv.Base();
  ibge.SetCacheArquivo(srv.Pasta() + "/cache.txt");
  int gravacoes = 0;
  // The handler leaves the bool argument as it came and merely counts the writes.
  ibge.OnGravarCache = [&](TStringList&, bool&) { ++gravacoes; };
  ibge.ObterEstatisticasCidadesUF("SP");
  EXPECT_EQ(gravacoes, 2);  // once for the municipalities, once after the whole batch
  auto req = Caminhos(srv);
  ASSERT_EQ(req.size(), 5u);
  const std::string prefixo = "/api/v1/pesquisas/indicadores/29167|29171/resultados/";
  std::vector<int> tamanhos;
  // Starts at 2 because the state list and the municipality list were requested first.
  for (std::size_t i = 2; i < req.size(); ++i) {
    ASSERT_EQ(req[i].compare(0, prefixo.size(), prefixo), 0) << req[i];
    const std::string lista = req[i].substr(prefixo.size());
    // Each code is followed by a bar, the last one too, so counting bars counts codes: 60 splits
    // into 25, 25 and 10.
    tamanhos.push_back(static_cast<int>(std::count(lista.begin(), lista.end(), '|')));
  }
  EXPECT_EQ(tamanhos, (std::vector<int>{25, 25, 10}));
  EXPECT_EQ(req[2].substr(prefixo.size(), 16), "3500100|3500110|");
  const int i = ibge.ListaCidades().Find(3500100, true);
  // Stops the test before a negative result could be used as an index.
  ASSERT_GE(i, 0);
  EXPECT_DOUBLE_EQ(ibge.ListaCidades()[i]->Area, 248);  // the last period, integer part
  // The null of 2021 is passed over and 777.9 of 2022 is cut to 777, not rounded to 778.
  EXPECT_EQ(ibge.ListaCidades()[i]->Populacao, 777);
  EXPECT_EQ(ibge.ListaCidades()[ibge.ListaCidades().Find(3500110, true)]->Populacao, 12345);

  ibge.ObterEstatisticasUF();
  const TVURuIBGEUF* uf = ibge.ListaUFs()[ibge.ListaUFs().Find(35)];
  EXPECT_DOUBLE_EQ(uf->Area, 248219);
  EXPECT_EQ(uf->Populacao, 46024937);
  // The 62 characters are the 53 of the route plus "11|12|13|". The last request begins with the
  // first state, so the 27 states are not split into batches of 25.
  EXPECT_EQ(Caminhos(srv).back().substr(0, 62), "/api/v1/pesquisas/indicadores/48980|48985/resultados/11|12|13|");
  EXPECT_EQ(gravacoes, 2);  // state statistics do not write the cache
}

// The status is 200, so the refusal has to come from parsing the body, and the list must stay
// empty.
TEST(IBGE, RespostaQueNaoEJSON) {
  teste::Servidor srv(json::array({Rota("/api/v1/localidades/estados/", json::array({Resposta(200, "<html>manutenção</html>")}))}));
  TVURuIBGE ibge;
  ibge.URLBase = srv.Base();
  ibge.SetCacheArquivo("");
  EXPECT_THROW(ibge.ObterUFs(), Exception);
  EXPECT_EQ(ibge.ListaUFs().Count(), 0);
}

TEST(IBGE, NumerosForaDaFaixaNaRespostaSaoRecusados) {
  // The cases below cut off the opening brace with substr(1) and put their own id in front, so the
  // id is the one thing that varies.
  const std::string estado = R"({"sigla":"SP","nome":"São Paulo","regiao":{"sigla":"SE","nome":"Sudeste"}})";
  // The ids are too large, too large for a state though within 16 bits, negative, fractional, and
  // too large as text. Each must raise an exception, not be wrapped or cut into a plausible code.
  const std::string ufs[] = {
      R"([{"id":1e10,)" + estado.substr(1) + "]",
      R"([{"id":30000,)" + estado.substr(1) + "]",
      R"([{"id":-35,)" + estado.substr(1) + "]",
      R"([{"id":3.5,)" + estado.substr(1) + "]",
      R"([{"id":"99999999999",)" + estado.substr(1) + "]",
  };
  for (const std::string& j : ufs) {
    TVURuIBGEUFs lista(nullptr);
    EXPECT_THROW(lista.AddFromJSonStr(j), Exception) << j;
  }
  TVURuIBGEUFs lista(nullptr);
  // A real number with no fraction is still a valid code: 35.0 becomes 35.
  lista.AddFromJSonStr(R"([{"id":35.0,)" + estado.substr(1) + "]");
  ASSERT_EQ(lista.Count(), 1);
  EXPECT_EQ(lista[0]->CodUF, 35);
  // A statistic of 1e300 and a locality of 1e10.
  for (const char* j : {R"([{"id":48985,"res":[{"localidade":"35","res":{"2021":1e300}}]}])",
                        R"([{"id":48985,"res":[{"localidade":"35","res":{"2021":"-1e300"}}]}])",
                        R"([{"id":48985,"res":[{"localidade":1e10,"res":{"2021":"5"}}]}])"}) {
    EXPECT_THROW(lista.ParseJSonStat(j), Exception) << j;
  }
  // The same list accepts a good value after the refused ones.
  lista.ParseJSonStat(R"([{"id":48985,"res":[{"localidade":"35","res":{"2021":"46024937"}}]}])");
  EXPECT_EQ(lista[0]->Populacao, 46024937);

  TVURuIBGECidades cidades(nullptr);
  EXPECT_THROW(cidades.AddFromJSonStr(R"([{"id":99999999999,"nome":"X"}])"), Exception);
  // The municipality code is valid here, and the state code nested below it is enough to refuse
  // the entry.
  EXPECT_THROW(cidades.AddFromJSonStr(R"([{"id":3550308,"nome":"X","microrregiao":{"mesorregiao":{"UF":{"id":30000,"sigla":"SP"}}}}])"),
               Exception);
}
