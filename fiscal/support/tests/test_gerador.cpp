/*
 * Exercises the XML writer: fields with their type and length rules, groups and the path quoted in
 * alerts, indentation, CNPJ and CPF fields, the signature element, and the TXT records filled
 * alongside the XML. A field that breaks a length or content rule is still written and reported
 * through the alert list, so the tests compare both the text and the alerts. Groups and fields act
 * on one writer's state, and the order of calls decides the path, the indentation level and the
 * TXT record being filled. Much of the XML written is also passed to xmllint, to prove it well
 * formed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "VURuGerador.h"
#include "VURuUtilNumeros.h"
#include "xml_bem_formado.h"

using enum TVURuTipoCampo;

namespace {

// Day count of a civil date-time since 30/12/1899, computed apart from the code.
TDateTime DH(int a, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) {
  using namespace std::chrono;
  // Day 0 is 30/12/1899, so 01/01/1900 gives 2. Going through sys_days takes care of month lengths
  // and leap years.
  auto dias = (sys_days(year(a) / month(m) / day(d)) - sys_days(year(1899) / December / 30)).count();
  // The time is a fraction of the day: 12:00:00 is 43200 / 86400 = 0.5, and 08:00 on 30/12/1899 is
  // 0.333..., a time whose date part is zero.
  return double(dias) + (h * 3600 + mi * 60 + s) / 86400.0;
}

// One call of wCampo with what it must leave behind. The members from opcoes on have defaults, so
// a row can stop after its alerts.
struct Regra {
  const char* caso;
  TVURuTipoCampo tipo;
  // Lengths count characters. An ocorrencias of 1 makes the field required, 0 leaves it out when
  // empty, and a negative one makes the call do nothing.
  int min, max, ocorrencias;
  // Rows pass text, integers, doubles, booleans and Currency here, and the field type decides how
  // the value is converted: text "abc" in an integer field counts as 0.
  TValorCampo valor;
  std::string xml;                   // what the field writes
  std::vector<std::string> alertas;  // the messages, in order
  // An empty function leaves the writer's default options in place.
  std::function<void(TGeradorOpcoes&)> opcoes = {};
  // When false, the value is written without cleaning or escaping, so it may carry markup such as
  // a CDATA section.
  bool parse = true;
  // Goes inside the start tag with its outer blanks trimmed: " a=\"1\" " gives <t a="1">.
  std::string atributo = {};
};

// Rows add the offending value in brackets after the length messages and the character-range one,
// as in kMaior + " [ABCDEF]"; the empty and invalid messages stand alone.
const std::string kMaior = "Tamanho maior que o máximo permitido";
const std::string kMenor = "Tamanho menor que o mínimo permitido";
const std::string kVazio = "Nenhum valor informado";
const std::string kInvalido = "Conteúdo inválido";
const std::string kForaDaFaixa = "Caractere não aceito pelo leiaute trocado por espaço";

// Some texts are split into adjacent literals, such as "\xAA" "0", because a hexadecimal escape
// swallows the hexadecimal digits that follow it; joined, the escape would be a different and too
// large number.
std::vector<Regra> Regras() {
  auto virgula = [](TGeradorOpcoes& o) { o.DecimalChar = ','; };
  // Drops the decimals of whole values: 5.0 becomes "5", while 5.25 stays "5.25".
  auto suprimir = [](TGeradorOpcoes& o) { o.SuprimirDecimais = true; };
  auto identar = [](TGeradorOpcoes& o) { o.IdentarXML = true; };
  auto longo = [](TGeradorOpcoes& o) { o.TagVaziaNoFormatoResumido = false; };
  // Accents are stripped by default, so "Ação" is written "Acao"; rows that expect accented
  // output, or the character-range alert, need this.
  auto comAcentos = [](TGeradorOpcoes& o) { o.RetirarAcentos = false; };
  // While decimals are kept, the separator is allowed on top of both limits: 1234567890123.45 has
  // 16 characters and passes a maximum of 15, and 1.5 with a minimum of 5 becomes "001.50", five
  // digits and the point. With decimals suppressed that allowance goes, and the same long number
  // raises an alert. Rounding follows the decimal form of the value: 2.675 gives 2.68 although the
  // nearest double lies slightly below the half.
  return {
      {"texto obrigatório vazio com mínimo", tcStr, 1, 60, 1, "", "<t/>", {kVazio}},
      {"texto obrigatório vazio sem mínimo", tcStr, 0, 60, 1, "", "<t/>", {}},
      {"texto opcional vazio", tcStr, 1, 60, 0, "", "", {}},
      {"texto só de brancos é vazio", tcStr, 1, 60, 0, "   ", "", {}},
      {"texto aparado", tcStr, 1, 60, 1, "  abc  ", "<t>abc</t>", {}},
      {"texto acima do máximo é escrito inteiro", tcStr, 1, 5, 1, "ABCDEF", "<t>ABCDEF</t>",
       {kMaior + " [ABCDEF]"}},
      {"texto abaixo do mínimo", tcStr, 3, 5, 1, "AB", "<t>AB</t>", {kMenor + " [AB]"}},
      {"tamanho conta caracteres, não bytes", tcStr, 1, 4, 1, "Ação", "<t>Ação</t>", {}, comAcentos},
      // Each byte that is not UTF-8 is written as a character of its own, and
      // counted so: what is written passes the same check again.
      {"bytes fora de UTF-8 contam um cada, até o máximo", tcStr, 1, 4, 1, "1\xAA\xAA" "0", "<t>1??0</t>", {}},
      {"bytes fora de UTF-8 acima do máximo", tcStr, 1, 4, 1, "1\xAA\xAA" "00", "<t>1??00</t>",
       {kMaior + " [1\xAA\xAA" "00]"}},
      {"entidades", tcStr, 1, 60, 1, "A & B <c> \"d\" 'e'",
       "<t>A &amp; B &lt;c&gt; &quot;d&quot; &#39;e&#39;</t>", {}},
      {"acentos e brancos duplos", tcStr, 1, 60, 1, "Ação  e   Café", "<t>Acao e Cafe</t>", {}},
      {"quebras de linha retiradas", tcStr, 1, 60, 1, "linha1\r\nlinha2", "<t>linha1linha2</t>", {}},
      {"quebras de linha trocadas", tcStr, 1, 60, 1, "linha1\r\nlinha2", "<t>linha1;linha2</t>", {},
       [](TGeradorOpcoes& o) { o.QuebraLinha = ";"; }},
      {"controle ilegal em XML vira branco", tcStr, 1, 60, 1, "a\x01" "b\bc", "<t>a b c</t>", {},
       comAcentos},
      // Replaced before blanks are collapsed: what is written cleans to itself.
      {"controle entre brancos vira um branco só", tcStr, 1, 60, 1, "a \x01 b", "<t>a b</t>", {}, comAcentos},
      {"controle entre brancos, sem acentos", tcStr, 1, 60, 1, "a \x1f\x02  b", "<t>a b</t>", {}},
      {"controle na ponta é aparado", tcStr, 1, 60, 1, " x \x02", "<t>x</t>", {}, comAcentos},
      {"quebra de linha entre brancos", tcStr, 1, 60, 1, "a \x01\n\x02 b", "<t>a b</t>", {}},
      {"só controles é elemento vazio", tcStr, 0, 60, 1, "\x19\x19\x7f", "<t/>", {}},
      {"só controles, opcional, não é escrito", tcStr, 0, 60, 0, "\x19\x19", "", {}},
      {"com acentos, traços, aspas e TAB à faixa do leiaute", tcStr, 1, 60, 1,
       "Café\t–— “x” ‘y’… ✓", "<t>Café -- &quot;x&quot; &#39;y&#39;...</t>", {}, comAcentos},
      {"com acentos, letra de outro alfabeto ou moeda vira branco com alerta", tcStr, 1, 60, 1,
       "R€ 5 Ωmega", "<t>R 5 mega</t>", {kForaDaFaixa + " [R€ 5 Ωmega]"}, comAcentos},
      {"com acentos, só o que está fora da faixa é vazio", tcStr, 1, 60, 1, "\t✓", "<t/>", {kVazio},
       comAcentos},
      {"sem acentos o mesmo texto fica em ASCII, sem alerta", tcStr, 1, 60, 1, "Café\t– “x” ✓ €",
       "<t>Cafe x ?</t>", {}},
      {"sem limpeza o texto vai como está", tcStr, 1, 60, 1, "<![CDATA[a&b]]>", "<t><![CDATA[a&b]]></t>",
       {}, {}, false},
      {"texto original guarda os brancos sem limpeza", tcStrOrig, 1, 60, 1, "  x  ", "<t>  x  </t>", {}, {},
       false},
      {"número em texto com zeros à esquerda", tcNumStr, 4, 6, 1, "12", "<t>0012</t>", {}},
      {"inteiro opcional zero é omitido", tcInt, 1, 3, 0, 0, "", {}},
      {"inteiro obrigatório zero", tcInt, 1, 3, 1, 0, "<t>0</t>", {}},
      {"inteiro com zeros até o mínimo", tcInt, 3, 3, 1, 7, "<t>007</t>", {}},
      {"inteiro que não converte vale zero", tcInt, 1, 3, 1, "abc", "<t>0</t>", {}},
      {"inteiro de texto", tcInt, 1, 3, 1, " 42 ", "<t>42</t>", {}},
      {"inteiro acima do máximo", tcInt, 1, 2, 1, 12345, "<t>12345</t>", {kMaior + " [12345]"}},
      {"decimal opcional zero é omitido", tcDe2, 1, 15, 0, 0.0, "", {}},
      {"decimal obrigatório zero", tcDe2, 1, 15, 1, 0.0, "<t>0.00</t>", {}},
      {"decimal arredonda metade para longe do zero", tcDe2, 1, 15, 1, 2.675, "<t>2.68</t>", {}},
      {"decimal sem ruído binário", tcDe2, 1, 15, 1, 3 * 1.15, "<t>3.45</t>", {}},
      {"decimal negativo", tcDe2, 1, 15, 1, -0.125, "<t>-0.13</t>", {}},
      {"decimal de três casas", tcDe3, 1, 15, 1, 1.0005, "<t>1.001</t>", {}},
      {"decimal de dez casas", tcDe10, 1, 15, 1, 0.1, "<t>0.1000000000</t>", {}},
      {"valor monetário exato", tcDe2, 1, 15, 1, Currency::FromRaw(12345), "<t>1.23</t>", {}},
      {"valor monetário com mais casas", tcDe6, 1, 15, 1, Currency::FromRaw(12345), "<t>1.234500</t>", {}},
      {"decimal de texto com vírgula", tcDe2, 1, 15, 1, "1.234,5", "<t>1234.50</t>", {}},
      {"decimal que não converte vale zero", tcDe2, 1, 15, 1, "x", "<t>0.00</t>", {}},
      {"separador decimal das opções", tcDe2, 1, 15, 1, 1.5, "<t>1,50</t>", {}, virgula},
      {"o separador conta no máximo", tcDe2, 1, 15, 1, 1234567890123.45, "<t>1234567890123.45</t>", {}},
      {"sem casas decimais o separador não conta", tcDe2, 1, 15, 1, 1234567890123.45,
       "<t>1234567890123.45</t>", {kMaior + " [1234567890123.45]"}, suprimir},
      {"inteiro sem decimais suprimidos", tcDe2, 1, 15, 1, 5.0, "<t>5</t>", {}, suprimir},
      {"fração com decimais suprimidos", tcDe2, 1, 15, 1, 5.25, "<t>5.25</t>", {}, suprimir},
      {"decimal com zeros até o mínimo", tcDe2, 5, 15, 1, 1.5, "<t>001.50</t>", {}},
      {"conteúdo especial não numérico", tcEsp, 1, 10, 1, "12a", "<t>12a</t>", {kInvalido}},
      {"conteúdo especial vazio é sempre inválido", tcEsp, 0, 10, 1, "", "<t/>", {kInvalido}},
      {"conteúdo especial vazio obrigatório com mínimo", tcEsp, 2, 10, 1, "", "<t/>", {kInvalido, kVazio}},
      {"data", tcDat, 10, 10, 1, DH(2025, 3, 7, 8, 9, 10), "<t>2025-03-07</t>", {}},
      {"data zero opcional", tcDat, 10, 10, 0, 0.0, "", {}},
      {"data zero obrigatória", tcDat, 10, 10, 1, 0.0, "<t/>", {kVazio}},
      {"data de texto", tcDat, 10, 10, 1, "07/03/2025", "<t>2025-03-07</t>", {}},
      {"data CF-e", tcDatCFe, 8, 8, 1, DH(2025, 3, 7), "<t>20250307</t>", {}},
      {"data de vencimento", tcDatVcto, 10, 10, 1, DH(2025, 3, 7), "<t>07/03/2025</t>", {}},
      {"data e hora", tcDatHor, 19, 19, 1, DH(2025, 3, 7, 8, 9, 10), "<t>2025-03-07T08:09:10</t>", {}},
      {"data e hora com a data zero", tcDatHor, 19, 19, 0, DH(1899, 12, 30, 8, 0, 0), "", {}},
      {"data e hora CF-e", tcDatHorCFe, 14, 14, 1, DH(2025, 12, 31, 23, 59, 59), "<t>20251231235959</t>", {}},
      {"hora", tcHor, 8, 8, 1, DH(2025, 3, 7, 8, 9, 10), "<t>08:09:10</t>", {}},
      {"hora zero opcional", tcHor, 8, 8, 0, DH(2025, 3, 7), "", {}},
      {"hora CF-e", tcHorCFe, 6, 6, 1, DH(2025, 3, 7, 23, 0, 1), "<t>230001</t>", {}},
      {"lógico", tcBoolStr, 4, 5, 1, true, "<t>true</t>", {}},
      {"lógico falso nunca é vazio", tcBoolStr, 4, 5, 0, false, "<t>false</t>", {}},
      {"ocorrência negativa não faz nada", tcEsp, 1, 2, -1, "inválido", "", {}},
      {"atributo na etiqueta", tcStr, 1, 5, 1, "v", "<t a=\"1\">v</t>", {}, {}, true, " a=\"1\" "},
      {"vazio obrigatório leva o atributo", tcStr, 0, 5, 1, "", "<t a=\"1\"/>", {}, {}, true, "a=\"1\""},
      {"vazio obrigatório identado perde o atributo", tcStr, 0, 5, 1, "", "<t/>\r\n", {}, identar, true,
       "a=\"1\""},
      {"vazio no formato longo", tcStr, 0, 5, 1, "", "<t></t>", {}, longo},
      {"campo identado", tcStr, 0, 5, 1, "v", "<t>v</t>\r\n", {}, identar},
  };
}

}  // namespace

// Each row gets a writer of its own, so options and alerts do not leak from one row into the next
// and the rows can stand in any order.
TEST(Gerador, RegrasDoCampoComSeusAlertas) {
  std::string todos;
  for (const Regra& r : Regras()) {
    SCOPED_TRACE(r.caso);
    TGerador g;
    // Reduces an alert to its message, so the rows need not repeat the path, identifier and
    // description.
    g.Opcoes().FormatoAlerta = "%MSG%";
    // Calling an empty std::function throws, hence the test before the call.
    if (r.opcoes) r.opcoes(g.Opcoes());
    g.wCampo(r.tipo, "X01", "t", std::int16_t(r.min), std::int16_t(r.max), std::int16_t(r.ocorrencias),
             r.valor, "descr", r.parse, r.atributo);
    EXPECT_EQ(g.ArquivoFormatoXML(), r.xml);
    EXPECT_EQ(g.ListaDeAlertas(), r.alertas);
    if (r.parse) todos += g.ArquivoFormatoXML();  // unparsed values are the caller's business
  }
  // The pieces are checked as one fragment after the loop, so xmllint is called once for the whole
  // table.
  EXPECT_EQ(ErrosXmllintFragmento(todos), "");
  // The check itself must be able to fail.
  EXPECT_NE(ErrosXmllintFragmento("<t>a & b</t>"), "");
}

// The decimal types write what the library's number text of the mask "0.00..."
// writes for the value (rounded half away from zero on its shortest decimal
// form): the edges of that rounding, values past the quick path's ten digits
// and a sweep over magnitudes, under each decimal separator.
TEST(Gerador, DecimaisComoOTextoDaMascara) {
  // Halves at the last kept place (0.125 at two), values whose double lies just under or over a
  // half, numbers of ten digits and more, both ends of the double range, and NaN and the
  // infinities, which must come out as zero.
  const std::vector<double> bordas = {
      0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 0.125, -0.125, 2.675, 1.005, 1.0005, 0.045, 10.5, 99.995, 999.9995,
      9.99999999995, 0.00000000005, 0.000000000049999, -0.00000000005, 0.0000000000499, 4.4e-11, 5.5e-11,
      123456.78901234567, 1234567890.12345, 9999999999.995, 12345678901.5, 1e15, 1.5e15, 123456789012345678.0,
      1e20, -1e20, 1.7976931348623157e308, 5e-324, -5e-324, 2.2250738585072014e-308, 0.1 + 0.2, 3 * 1.15,
      1.0 / 3, 2.0 / 3, -2.0 / 3, 0.9999999999999999, 9007199254740993.0, 0.015, 0.025, 1.115, 8.325,
      std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity()};
  std::vector<double> varredura = bordas;
  std::uint64_t x = 0x9E3779B97F4A7C15ull;  // a fixed sweep, the same on every run
  for (int i = 0; i < 500; ++i) {
    // Three xorshift steps. They map nonzero to nonzero, so the sequence cannot get stuck; a start
    // of 0 would stay 0 for the whole sweep.
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The remainder lies below 10^11, so this gives 0 to 99999.999999, with six decimal places.
    const double mantissa = double(x % 100000000000ull) / 1e6;
    // The top five bits give 0 to 31, moved down by 8. The sign below uses bit 40, apart from
    // these.
    const int escala = int(x >> 59) - 8;  // 10^-8 .. 10^23
    const double v = mantissa * std::pow(10.0, escala) * ((x >> 40) & 1 ? -1 : 1);
    varredura.push_back(v);
    varredura.push_back(std::round(v * 100) / 100);  // values that sit on their cents
  }
  // The number beside each type is the count of decimal places its mask must have.
  const std::vector<std::pair<TVURuTipoCampo, int>> tipos = {
      {tcDe2, 2}, {tcDe3, 3}, {tcDe4, 4}, {tcDe6, 6}, {tcDe8, 8}, {tcDe10, 10}};
  auto conferir = [&](const std::vector<double>& valores) {
    for (char sep : {'.', ','}) {
      for (bool suprimir : {false, true}) {
        for (const auto& [tipo, casas] : tipos) {
          // One writer takes the whole list of values, so each combination of separator,
          // suppression and type is compared as a single text.
          TGerador g;
          g.Opcoes().DecimalChar = sep;
          g.Opcoes().SuprimirDecimais = suprimir;
          std::string esperado;
          for (double v : valores) {
            const double finito = std::isfinite(v) ? v : 0;
            // No decimals when suppression is on and the value is whole: 1e15 is written without a
            // point, while 0.5 keeps its places.
            const int n = suprimir && std::trunc(finito) == finito ? 0 : casas;
            esperado += "<t>" + FloatParaTextoSeparador(finito, sep, MascaraFloat(n, false)) + "</t>";
            // Receives the raw value, NaN and infinities included, where the expected text was
            // made from the finite one. The maximum of 400 leaves room for the longest case, 309
            // integer digits plus separator and ten decimals, and being required makes zeros
            // appear.
            g.wCampo(tipo, "X01", "t", 0, 400, 1, v);
          }
          SCOPED_TRACE(std::string("separador ") + sep + ", casas " + std::to_string(casas) +
                       (suprimir ? ", suprimidas" : ""));
          EXPECT_EQ(g.ArquivoFormatoXML(), esperado);
        }
      }
    }
  };
  // FormatSettings is global, so it is copied here and put back at the end; the expectations in
  // between do not leave the function, so a mismatch does not skip the restore.
  const TFormatSettings salvo = FormatSettings;
  conferir(varredura);
  // The station's separators the other way round change nothing.
  FormatSettings.DecimalSeparator = '.';
  FormatSettings.ThousandSeparator = ',';
  conferir(bordas);
  FormatSettings = salvo;
}

// Odd orders of groups: the path each leaves, as the alerts quote it. A group
// closes the first entry of its name, an item group ("det...") cuts the path at
// the first "<det", a name found only with attributes closes its last entry,
// and a '<' or '>' inside a group's text is searched as the text stands.
TEST(Gerador, CaminhoDeGruposForaDeOrdem) {
  // The path is plain text, which explains the odd results. With a, b t="<x>", /b the path <a><b
  // t="<x>"> loses the part from "<b " to the first ">", leaving <a>">. Then /a leaves ">, and c,
  // d, c, /c add three entries and remove the first <c>, which ends in "><d><c>.
  const struct {
    const char* nome;
    std::vector<std::string> grupos;
    std::string caminho;
  } casos[] = {
      {"closed inner group", {"a", "b", "/b"}, "<a>"},
      {"same name twice: the outer one goes", {"a", "b", "a", "/a"}, "<b><a>"},
      {"never opened", {"a", "/z"}, "<a>"},
      {"self-closing", {"a", "c x=\"1\"/"}, "<a>"},
      {"item group", {"x", "det nItem=\"1\"", "prod", "/det"}, "<x>"},
      {"an item's detExport cuts at the item", {"det nItem=\"1\"", "prod", "detExport", "/detExport"}, ""},
      {"last of a name with attributes", {"a", "b x=\"1\"", "b x=\"2\"", "/b"}, "<a><b x=\"1\">"},
      {"exact name before one with attributes", {"b", "b x=\"2\"", "/b"}, "<b x=\"2\">"},
      {"a prefix of a name is not the name", {"ab", "abc x=\"1\"", "/a", "/ab"}, "<abc x=\"1\">"},
      {"'<' inside a group's text", {"a", "b t=\"<x>\"", "x", "/x", "/b"}, "<a><x>"},
      {"a text with '<' closed by its name's search, up to the first '>'",
       {"a", "b t=\"<x>\"", "/b", "/a", "c", "d", "c", "/c"}, "\"><d><c>"},
      {"back to the entries once the path is empty",
       {"a", "b t=\"<x>\"", "/x", "/b", "/a", "c", "d", "c", "/c"}, "<d><c>"},
      {"a closing name across two entries", {"a", "b", "c", "/a><b"}, "<c>"},
      {"a closing name with '>' that fits no entry", {"a", "b", "/a>"}, "<a><b>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TGerador g;
    // A leading "/" closes a group and a trailing "/" writes a self-closing one, which adds
    // nothing to the path.
    for (const std::string& grupo : c.grupos) g.wGrupo(grupo);
    EXPECT_EQ(g.TagNivel(), c.caminho);
    // And the same path when the writer goes back to a point taken there.
    TGeradorPontoXML p;
    g.MarcarPonto(p);
    // Opening one group and closing another changes the path in both directions before going back,
    // so the point must restore what was removed as well as drop what was added.
    g.wGrupo("z");
    g.wGrupo("/a");
    // Stops here on failure, since a path compared after a refused return would say nothing.
    ASSERT_TRUE(g.VoltarAoPonto(p));
    EXPECT_EQ(g.TagNivel(), c.caminho);
  }
}

TEST(Gerador, LinhaDeAlertaNoFormatoPadrao) {
  TGerador g;
  // Items are matched against the beginning of a group's text, so these two keep the outer groups
  // out of the path although their attributes go on; the alerts then start at <ide>.
  g.FIgnorarTagNivel = "|NFe xmlns|infNFe versao|";
  g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
  g.wGrupo("infNFe versao=\"4.00\"");
  g.wGrupo("ide", "B01");
  // The blanks around the description are trimmed in the alert.
  g.wCampo(tcStr, "B02", "cUF", 2, 2, 1, "3", " Código da UF ");
  g.wCampo(tcStr, "B03", "natOp", 1, 3, 1, "VENDA", "Natureza");
  g.wGrupo("/ide");
  // With ide closed the path is empty, so the line has nothing after "TAG:"; and with no value
  // there are no brackets.
  g.wCampo(tcStr, "B04", "x", 1, 3, 1, "", "Fora");
  ASSERT_EQ(g.ListaDeAlertas().size(), 3u);
  EXPECT_EQ(g.ListaDeAlertas()[0], "TAG:<ide> ID:B02/cUF(Código da UF) - Tamanho menor que o mínimo permitido [3].");
  EXPECT_EQ(g.ListaDeAlertas()[1], "TAG:<ide> ID:B03/natOp(Natureza) - Tamanho maior que o máximo permitido [VENDA].");
  EXPECT_EQ(g.ListaDeAlertas()[2], "TAG: ID:B04/x(Fora) - Nenhum valor informado.");
  // The joined text ends every alert with a line break, the last one included.
  EXPECT_EQ(g.ListaDeAlertasTexto(), g.ListaDeAlertas()[0] + "\r\n" + g.ListaDeAlertas()[1] + "\r\n" +
                                         g.ListaDeAlertas()[2] + "\r\n");
  // wAlerta ignores a blank message.
  g.wAlerta("B05", "y", "d", "   ");
  EXPECT_EQ(g.ListaDeAlertas().size(), 3u);
}

TEST(Gerador, CaminhoDosElementosNosAlertas) {
  TGerador g;
  g.Opcoes().FormatoAlerta = "%TAGNIVEL%";
  // Reads the path by raising an alert whose format holds nothing else. The list is cleared first
  // so that index 0 is the new alert, and the message must not be blank, as a blank one adds no
  // alert.
  auto caminho = [&] {
    g.ListaDeAlertas().clear();
    g.wAlerta("", "", "", "m");
    return g.ListaDeAlertas().at(0);
  };
  g.wGrupo("infNFe");
  g.wGrupo("det nItem=\"1\"");
  g.wGrupo("prod");
  EXPECT_EQ(caminho(), "<infNFe><det nItem=\"1\"><prod>");
  g.wGrupo("/prod");
  EXPECT_EQ(caminho(), "<infNFe><det nItem=\"1\">");
  g.wGrupo("/det");  // cut by the name's beginning, attributes and all
  EXPECT_EQ(caminho(), "<infNFe>");
  g.wGrupo("pag");
  g.wGrupo("detPag");
  // Takes <detPag> off and leaves <infNFe><pag>, which is checked further down, after the second
  // writer has been used, so the two are also shown to be independent.
  g.wGrupo("/detPag");  // also cut before the first "<det"

  // The lists of groups kept out of the path are read again when they change,
  // on the same writer; an item also counts after a "|" inside the text.
  TGerador h;
  h.Opcoes().FormatoAlerta = "%TAGNIVEL%";
  auto caminhoDe = [&] {
    h.ListaDeAlertas().clear();
    h.wAlerta("", "", "", "m");
    return h.ListaDeAlertas().at(0);
  };
  // "|emit" is found in the list but "|ide" is not, so ide enters the path and emit stays out.
  h.FIgnorarTagNivel = "ide|emit|";  // text before the first "|" is no item
  h.wGrupo("ide");
  h.wGrupo("emit");
  EXPECT_EQ(caminhoDe(), "<ide>");
  // The <ide> entered earlier stays, and emit is now let in. xNome is kept out by the item "x", a
  // mere beginning of its name, and "a|ide2" by the "|ide" inside its text.
  h.FIgnorarTagNivel = "|ide|x";
  h.wGrupo("emit");
  h.wGrupo("xNome");
  h.wGrupo("a|ide2");
  EXPECT_EQ(caminhoDe(), "<ide><emit>");
  h.FIgnorarTagNivel.clear();
  h.wGrupo("xNome");
  EXPECT_EQ(caminhoDe(), "<ide><emit><xNome>");
  EXPECT_EQ(caminho(), "<infNFe><pag>");
  g.wGrupo("/pag");
  g.wGrupo("/infNFe");
  EXPECT_EQ(caminho(), "");
  // Each group opened on this writer was closed, so the indentation level is back where it began.
  EXPECT_EQ(g.Opcoes().FNivelIdentacao, 0);
  // Elements opened with attributes and self-closing ones leave no trace once
  // closed, so a writer reused for many documents keeps a short path.
  for (int i = 0; i < 3; ++i) {
    // The ignore list is empty here, so the outer groups show in the path with their attributes;
    // the closing names carry none and must still find them.
    g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    g.wGrupo("infNFe versao=\"4.00\"");
    g.wGrupo("vazio a=\"1\"/");
    EXPECT_EQ(caminho(), "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\">");
    g.wGrupo("/infNFe");
    g.wGrupo("/NFe");
    EXPECT_EQ(caminho(), "");
  }
}

TEST(Gerador, IdentacaoPrefixoENamespace) {
  TGerador g;
  g.Opcoes().IdentarXML = true;
  g.Opcoes().TamanhoIdentacao = 2;
  // The prefix goes on groups, closing tags and fields by itself, so the calls below name elements
  // without it. Attributes are written as given, and the root has to declare the prefix for the
  // result to be valid with namespaces.
  g.SetPrefixo("nfe:");
  g.wGrupo("NFe xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\"");
  g.wGrupo("infNFe Id=\"NFe123\" versao=\"4.00\"");
  g.wCampo(tcStr, "B03", "natOp", 1, 60, 1, "VENDA");
  // Optional and empty: not even a blank line is left in the indented text.
  g.wCampo(tcStr, "B04", "vazio", 0, 60, 0, "");
  g.wGrupo("/infNFe");
  g.wGrupo("/NFe");
  EXPECT_EQ(g.ArquivoFormatoXML(),
            "<nfe:NFe xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\">\r\n"
            "  <nfe:infNFe Id=\"NFe123\" versao=\"4.00\">\r\n"
            "    <nfe:natOp>VENDA</nfe:natOp>\r\n"
            "  </nfe:infNFe>\r\n"
            "</nfe:NFe>\r\n");
  EXPECT_EQ(ErrosXmllint(g.ArquivoFormatoXML()), "");

  // A group written without indentation leaves the level alone.
  TGerador h;
  h.Opcoes().IdentarXML = true;
  h.wGrupo("a");
  // The third argument keeps this group from raising the level, so c lines up with b, at one step
  // of three spaces. The closing call passes false too; with the default it would take away a
  // level that b had not added.
  h.wGrupo("b", "", false);
  h.wCampo(tcStr, "", "c", 0, 5, 1, "x");
  h.wGrupo("/b", "", false);
  h.wGrupo("/a");
  EXPECT_EQ(h.ArquivoFormatoXML(), "<a>\r\n   <b>\r\n   <c>x</c>\r\n   </b>\r\n</a>\r\n");
  // ready-made fragments go in as they are
  h.wTexto("<z/>");
  EXPECT_TRUE(h.ArquivoFormatoXML().ends_with("</a>\r\n<z/>"));
}

// The digits left after removing the mask choose the element. "1234" becomes a CPF padded to 11
// digits, 13 digits are taken as a CNPJ, and 15 are cut to 14, so 112223330001810 turns into the
// valid 11222333000181. An empty required value becomes fourteen zeros, which fail the check.
TEST(Gerador, CNPJeCPF) {
  struct Caso {
    const char* caso;
    // The last argument of wCampoCNPJCPF asks for padding with zeros. Without it 13 digits are
    // written as they stand and raise two alerts, one for the CNPJ and one for the pair.
    // wCampoCNPJ and wCampoCPF check the number with country code 1058; with 2496 or 0 they write
    // an empty element and no alert.
    std::function<void(TGerador&)> escreve;
    std::string xml;
    std::vector<std::string> alertas;
  };
  const std::vector<Caso> casos = {
      {"CNPJ válido com máscara", [](TGerador& g) { g.wCampoCNPJCPF("C02", "C02a", "11.222.333/0001-81", true, true); },
       "<CNPJ>11222333000181</CNPJ>", {}},
      {"CPF válido com máscara", [](TGerador& g) { g.wCampoCNPJCPF("C02", "C02a", "529.982.247-25", true, true); },
       "<CPF>52998224725</CPF>", {}},
      {"vazio opcional não escreve nada", [](TGerador& g) { g.wCampoCNPJCPF("C02", "C02a", "", false, true); }, "", {}},
      {"vazio obrigatório vira catorze zeros inválidos",
       [](TGerador& g) { g.wCampoCNPJCPF("C02", "C02a", "", true, true); }, "<CNPJ>00000000000000</CNPJ>",
       {"C02/CNPJ(CNPJ) Conteúdo inválido"}},
      {"treze dígitos sem zeros: dois alertas",
       [](TGerador& g) { g.wCampoCNPJCPF("C02", "C02a", "1122233300018", true, false); },
       "<CNPJ>1122233300018</CNPJ>", {"C02/CNPJ(CNPJ) Conteúdo inválido", "C02-C02a/CNPJ-CPF(CNPJ/CPF) Conteúdo inválido"}},
      {"CPF curto completado com zeros",
       [](TGerador& g) { g.wCampoCNPJCPF("C02", "C02a", "1234", true, true); }, "<CPF>00000001234</CPF>",
       {"C02a/CPF(CPF) Conteúdo inválido"}},
      {"CNPJ longo cortado a catorze",
       [](TGerador& g) { g.wCampoCNPJCPF("C02", "C02a", "112223330001810", true, true); },
       "<CNPJ>11222333000181</CNPJ>", {}},
      {"dígito errado", [](TGerador& g) { g.wCampoCNPJCPF("C02", "C02a", "11222333000182", true, true); },
       "<CNPJ>11222333000182</CNPJ>", {"C02/CNPJ(CNPJ) Conteúdo inválido"}},
      {"CNPJ brasileiro", [](TGerador& g) { g.wCampoCNPJ("E02", "11.222.333/0001-81", 1058, true); },
       "<CNPJ>11222333000181</CNPJ>", {}},
      {"CNPJ brasileiro inválido", [](TGerador& g) { g.wCampoCNPJ("E02", "123", 1058, true); }, "<CNPJ>123</CNPJ>",
       {"E02/CNPJ(CNPJ(MF)) Tamanho menor que o mínimo permitido [123]", "E02/CNPJ(CNPJ(MF)) Conteúdo inválido"}},
      {"CNPJ de estrangeiro vazio", [](TGerador& g) { g.wCampoCNPJ("E02", "11222333000181", 2496, true); },
       "<CNPJ/>", {}},
      {"CPF brasileiro", [](TGerador& g) { g.wCampoCPF("E03", "529.982.247-25", 1058, true); },
       "<CPF>52998224725</CPF>", {}},
      {"CPF de estrangeiro", [](TGerador& g) { g.wCampoCPF("E03", "52998224725", 0, true); }, "<CPF/>", {}},
  };
  std::string todos;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TGerador g;
    // The identifier is part of the expectation: a CNPJ is reported under the first one passed, a
    // CPF under the second, and the alert for the pair under both.
    g.Opcoes().FormatoAlerta = "%ID%/%TAG%(%DESCRICAO%) %MSG%";
    c.escreve(g);
    EXPECT_EQ(g.ArquivoFormatoXML(), c.xml);
    EXPECT_EQ(g.ListaDeAlertas(), c.alertas);
    todos += g.ArquivoFormatoXML();
  }
  EXPECT_EQ(ErrosXmllintFragmento(todos), "");
}

// The same calls go to two writers, one of which just validates. The alerts must not depend on
// whether text is produced, since callers can then validate first and trust that writing reports
// the same.
TEST(Gerador, SomenteValidarAlertaIgualENaoEscreve) {
  auto escreve = [](TGerador& g) {
    // A layout is given so that the TXT side has something to fill as well; without one its output
    // would be empty in either mode.
    g.LayoutArquivoTXT().Add("<B01>   B|CUF\xC2\xA8");
    g.wGrupo("ide", "B01");
    g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 352);
    g.wCampo(tcStr, "B03", "natOp", 1, 60, 1, "");
    g.wCampoCNPJCPF("C02", "C02a", "123", true, false);
    g.wGrupo("/ide");
  };
  TGerador normal, validar;
  validar.Opcoes().SomenteValidar = true;
  escreve(normal);
  escreve(validar);
  EXPECT_EQ(validar.ListaDeAlertas(), normal.ListaDeAlertas());
  // 352 is longer than 2, natOp is empty with a minimum of 1, and "123" without padding gives two:
  // 1 + 1 + 2 = 4. The count keeps two empty lists from passing as equal.
  EXPECT_EQ(normal.ListaDeAlertas().size(), 4u);
  EXPECT_EQ(validar.ArquivoFormatoXML(), "");
  EXPECT_EQ(validar.ArquivoFormatoTXT(), "");
  // Shows that the calls do write in the normal mode, so the empty text of the other writer means
  // something.
  EXPECT_NE(normal.ArquivoFormatoXML(), "");
}

TEST(Gerador, Assinatura) {
  TSignature s;
  s.URI = "#NFe35250311222333000181550010000000011000000010";
  s.DigestValue = "ZGlnZXN0";
  s.SignatureValue = "c2lnbmF0dXJl";
  s.X509Certificate = "Y2VydA==";
  // The signature carries its own writer, so indentation, alerts and result are read through
  // s.Gerador after the call.
  s.Gerador.Opcoes().IdentarXML = true;
  EXPECT_TRUE(s.GerarXML());
  // Compared byte for byte, so the line breaks and the three-space steps belong to the expected
  // result.
  const std::string esperado =
      "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">\r\n"
      "   <SignedInfo>\r\n"
      "      <CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>\r\n"
      "      <SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>\r\n"
      "      <Reference URI=\"#NFe35250311222333000181550010000000011000000010\">\r\n"
      "         <Transforms>\r\n"
      "            <Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>\r\n"
      "            <Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>\r\n"
      "         </Transforms>\r\n"
      "         <DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>\r\n"
      "            <DigestValue>ZGlnZXN0</DigestValue>\r\n"
      "      </Reference>\r\n"
      "   </SignedInfo>\r\n"
      "   <SignatureValue>c2lnbmF0dXJl</SignatureValue>\r\n"
      "   <KeyInfo>\r\n"
      "      <X509Data>\r\n"
      "         <X509Certificate>Y2VydA==</X509Certificate>\r\n"
      "      </X509Data>\r\n"
      "   </KeyInfo>\r\n"
      "</Signature>\r\n";
  EXPECT_EQ(s.Gerador.ArquivoFormatoXML(), esperado);
  // The level returns to 0, so a further element written by this writer starts at the margin.
  EXPECT_EQ(s.Gerador.Opcoes().FNivelIdentacao, 0);
  EXPECT_EQ(ErrosXmllint(s.Gerador.ArquivoFormatoXML()), "");

  // Empty values: an opening and a closing tag. A certificate past 999
  // characters is written whole and makes the result false.
  TSignature t;
  t.Assign(s);
  EXPECT_EQ(t.URI, s.URI);
  t.DigestValue.clear();
  t.X509Certificate.assign(1200, 'A');
  // False reports the alert about the length; the element has been written all the same.
  EXPECT_FALSE(t.GerarXML());
  EXPECT_NE(t.Gerador.ArquivoFormatoXML().find("<DigestValue></DigestValue>"), std::string::npos);
  EXPECT_NE(t.Gerador.ArquivoFormatoXML().find(std::string(1200, 'A')), std::string::npos);
  // One alert, for the certificate: the emptied DigestValue raises none.
  ASSERT_EQ(t.Gerador.ListaDeAlertas().size(), 1u);
  // Searches for the beginning, since the alert quotes the long value after the message.
  EXPECT_NE(t.Gerador.ListaDeAlertas()[0].find("Tamanho maior que o máximo permitido [AAAA"), std::string::npos);
  EXPECT_EQ(ErrosXmllint(t.Gerador.ArquivoFormatoXML()), "");
  // The answer is about the element just written: once the values fit, the
  // alert of the earlier one is gone.
  t.X509Certificate = "Y2VydA==";
  EXPECT_TRUE(t.GerarXML());
  EXPECT_TRUE(t.Gerador.ListaDeAlertas().empty());
  t.Clear();
  EXPECT_TRUE(t.URI.empty() && t.DigestValue.empty() && t.SignatureValue.empty() && t.X509Certificate.empty());
}

// Follows one layout from template to finished records. The text in angle brackets is the
// identifier a group must pass to open a copy of the record, the two bytes \xC2\xA8 after a name
// mark a field still to be filled, and ^ID^ waits for the final adjustment.
TEST(Gerador, LayoutTXT) {
  TGerador g;
  auto& l = g.LayoutArquivoTXT();
  // The layout has to be in place before the first group opens, because records are filled while
  // the XML is being written.
  l.Add("<A02>   A|VERSAO\xC2\xA8|ID\xC2\xA8|");
  l.Add("<B01>   B|CUF\xC2\xA8|NATOP\xC2\xA8|^ID^");
  l.Add("<H01>   H|NITEM\xC2\xA8|INFADPROD\xC2\xA8|");
  // Found through the group identifier "C02a", which differs from it in case.
  l.Add("<C02A>   C02A|CPF\xC2\xA8|");
  l.Add("<W01>   W|VNF\xC2\xA8|");  // never opened
  // versao comes first and fills VERSAO; Id comes second and is not used, so the record ends up as
  // A|4.00||.
  g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe1\"", "A02");
  g.wGrupo("ide", "B01");
  g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35);
  g.wCampo(tcStr, "B03", "natOp", 1, 60, 1, "VENDA");
  g.wGrupo("/ide");
  // Every opening adds a record from the same H template, so three items give three lines.
  for (int i = 1; i <= 3; ++i) {
    g.wGrupo("det nItem=\"" + std::to_string(i) + "\"", "H01");
    g.wCampo(tcInt, "H02", "nItem", 1, 3, 1, i);
    // Only item 2 has the note. The lines for items 1 and 3 keep the field empty, so a value put
    // in the wrong copy of the record would show.
    if (i == 2) g.wCampo(tcStr, "V01", "infAdProd", 1, 60, 1, "obs 2");
    g.wGrupo("/det");
  }
  g.wGrupo("dest", "C02a");
  g.wCampo(tcStr, "C02a", "CPF", 11, 11, 1, "52998224725");
  g.wGrupo("/dest");
  g.wGrupo("/infNFe");
  // Comes after the last field: it puts the argument in place of ^ID^, empties the markers left
  // over and removes unused records.
  g.gtAjustarRegistros("NFe1");
  // The first attribute of a group (only the first) fills its field; item 2's note stays in
  // item 2; unfilled markers become empty fields; records nothing was written
  // to are dropped; C02A regains its lower-case letter.
  EXPECT_EQ(g.ArquivoFormatoTXT(),
            "A|4.00||\r\n"
            "B|35|VENDA|NFe1\r\n"
            "H|1||\r\n"
            "H|2|obs 2|\r\n"
            "H|3||\r\n"
            "C02a|52998224725|\r\n");
  // The XML is unaffected by the TXT output.
  EXPECT_TRUE(g.ArquivoFormatoXML().starts_with("<infNFe versao=\"4.00\" Id=\"NFe1\"><ide><cUF>35</cUF>"));

  // Without a layout there is no TXT output.
  TGerador h;
  h.wGrupo("ide", "B01");
  h.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35);
  // The adjustment must cope with there being no records at all.
  h.gtAjustarRegistros("x");
  EXPECT_EQ(h.ArquivoFormatoTXT(), "");
}

// Saves a field to disk and reads it back, then tries a folder that does not exist.
TEST(Gerador, SalvarArquivo) {
  TGerador g;
  g.wCampo(tcStr, "", "a", 0, 9, 1, "é");
  // TempDir() already ends with a separator, so the name is added directly.
  std::string caminho = ::testing::TempDir() + "gerador_salvar.xml";
  EXPECT_TRUE(g.SalvarArquivo(caminho, fgXML));
  // Binary mode hands back the bytes as stored, with no translation of line ends.
  std::ifstream f(caminho, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  // The "é" was turned into "e" by the default options when the field was written, before saving.
  EXPECT_EQ(ss.str(), "<a>e</a>");
  std::remove(caminho.c_str());
  // A file that cannot be created throws instead of returning false, so callers need to handle
  // both.
  EXPECT_THROW(g.SalvarArquivo("/nonexistent-dir/x.xml", fgXML), EFCreateError);
}
