// The NF-e generated from outgoing notes written here: each fixture note's
// signed document is accepted by xmllint against the official schema and its
// signature by xmlsec1, with its fields read back by XPath; the refusals that
// stop a generation before anything is sent, and the item rules on their own.
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <QDate>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "EstacaoNFeSaida.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "VURuChaveAcesso.h"
#include "VURuNotasFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VendasQueSomam.h"
#include "uConexaoPrincipal.h"
#include "uConfiguraNFeSaida.h"
#include "uDinheiro.h"
#include "uGerarNFeSaida.h"
#include "uNotaSaidaTotais.h"
#include "uSessao.h"

using namespace estacao_nfe_saida;

namespace {

// The text of an XPath expression over the note (prefix n: the NF-e namespace).
std::string XPath(const std::string& xml, const std::string& expr) {
  // A document that does not parse gives a marker text instead of an empty string, because an
  // empty string is what an absent element gives and many checks expect exactly that.
  xmlDocPtr doc = xmlReadMemory(xml.data(), int(xml.size()), "nfe.xml", nullptr, XML_PARSE_NONET);
  if (!doc) return "<xml inválido>";
  xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
  xmlXPathRegisterNs(ctx, BAD_CAST "n", BAD_CAST "http://www.portalfiscal.inf.br/nfe");
  // Wrapping in string() lets one helper serve every kind of expression: a count comes back as
  // "2", a test such as starts-with as "true", an element as the text of the first match, and an
  // absent element as "".
  const std::string completa = "string(" + expr + ")";
  xmlXPathObjectPtr r = xmlXPathEvalExpression(BAD_CAST completa.c_str(), ctx);
  // A faulty expression leaves the result null and yields the marker; the free calls that follow
  // accept null.
  std::string s = r && r->stringval ? reinterpret_cast<const char*>(r->stringval) : "<erro>";
  xmlXPathFreeObject(r);
  xmlXPathFreeContext(ctx);
  xmlFreeDoc(doc);
  return s;
}

// A total that the document leaves out reads as "" and atof turns that into 0, so optional totals
// can be added up without asking whether they are there.
double Numero(const std::string& xml, const std::string& campo) {
  return std::atof(XPath(xml, "//n:ICMSTot/n:" + campo).c_str());
}

// Only the exit status counts and the output is thrown away, so a tool that is not installed fails
// in the same way as a document that is refused.
bool Roda(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

// What an item of a fixture note carries; the header totals are summed from them.
struct Item {
  int material = 1;
  std::string cfop = "5102";
  // Codes are pasted into the SQL without quotes, so the text null becomes an SQL NULL and "102" a
  // number.
  std::string cst = "0", csosn = "null";
  double quantidade = 1, unitario = 100, desconto = 0, despesas = 0;
  // Bases, rates and taxes are stored exactly as given and never worked out from each other; a
  // fixture has to supply figures that agree.
  double base_icms = 0, aliq_icms = 0, icms = 0, base_st = 0, aliq_st = 0, st = 0, ipi = 0;
  std::string cst_pis = "1", cst_cofins = "1";
  // A value above zero also makes Escreve store the rate (1.65 or 7.6) and, for PIS, the line's
  // value as the base; at zero those columns are zero too.
  double pis = 0, cofins = 0;
  // These two are text columns: the word null is tested for when the SQL is built, and any other
  // value is put between quotes.
  std::string codigo_anp = "null";
  std::string cest = "null";
};

// Describes a note before it is written. The defaults make a complete one (customer 1, one item of
// 100.00, paid in cash), so a test sets only what it is about.
struct Nota {
  int cliente = 1;
  std::string cfop = "5102";
  int finalidade = 0, indpres = 1;
  // One default item is there from the start, which is why the tests can write to itens[0]
  // directly; a test that builds its own list has to replace or clear it.
  std::vector<Item> itens{Item{}};
  double frete = 0, seguro = 0;
  std::string numero_fatura = "null";
  // Values only: Escreve numbers them from 1 and makes them due 30, 60, 90 days from today.
  std::vector<double> duplicatas;
  // Payment rows as (form, value, authorisation); none: one cash row of the total.
  std::vector<std::tuple<int, double, std::string>> pagamentos;
  std::vector<std::string> chaves_referenciadas;
  std::vector<std::pair<int, int>> cupons_referenciados;  // (ECF, COO), after the keys
  std::string info = "null";
};

// Each test writes a note with Escreve, generates it with Gera and then reads the XML by XPath;
// ConfereArquivo looks at the file of the latest Gera. The database, the main connection and the
// session are set up anew around each test.
class GeracaoNFeSaida : public EstacaoNFeSaida {
 public:
  void SetUp() override {
    EstacaoNFeSaida::SetUp();
    ConfiguraEstacao();
    db = tdb.Open(QStringLiteral("conexao_gerar_nfe"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    // Company 1 and user 5 are the rows inserted below, and Escreve writes the same two numbers
    // into its notes.
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    // The check digit for these twelve digits is 5: the odd positions add to 36, the even ones to
    // 33, 36 + 3 x 33 = 135, and 5 more reaches 140. Product 4 below has the same digits ending in
    // 0, so its code fails the check.
    gtin = "789123456789" + DigitoEAN13("789123456789");
    tdb.Exec(
        "insert into cidades (cid_001, cid_002, cid_003, est_001) values (1, 'SAO PAULO', '3550308', 26),"
        " (2, 'RIO DE JANEIRO', '3304557', 19), (3, 'SALVADOR', '2927408', 5), (4, 'EXTERIOR', '9999999', 26);"
        "insert into empresas (emp_001, emp_002, emp_003, emp_004, emp_005, emp_013, cep_002, cep_003, cep_004,"
        " emp_007, cid_001, crt_codigo, numero_nfe, serie_nfe)"
        " values (1, 'RESTAURANTE EXEMPLO LTDA', 'RESTAURANTE EXEMPLO', '12345678000195', '110042490114',"
        " '1133334444', '01310-100', 'BELA VISTA', 'AVENIDA PAULISTA', '1000', 1, 3, 100, 1);"
        "insert into usuarios (usu_001, usu_002) values (5, 'ANA');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN'),"
        " (2, 1, 'QUILOGRAMA', 'KG');"
        "insert into clientes (cli_001, emp_001, cli_002, cli_004, cli_005, situacao_ie, cep_004, cli_008, cep_003,"
        " cid_001, cidade_desc, uf, cep_002) values"
        " (1, 1, 'JOSE DA SILVA', '12345678909', null, 'N', 'RUA DO SOL', '10', 'CENTRO', 1, 'SAO PAULO', 'sp',"
        "  '01001-000'),"
        " (2, 1, 'MARIA SOUZA', '98765432100', null, 'N', 'RUA DO MAR', '20', 'COPACABANA', 2, 'RIO DE JANEIRO',"
        "  'RJ', '22010-000'),"
        " (3, 1, 'COMERCIO CARIOCA LTDA', '11222333000181', '99999993', 'C', 'RUA DA PRAIA', '30', 'CENTRO', 2,"
        "  'RIO DE JANEIRO', 'RJ', '20010-000'),"
        " (4, 1, 'ASSOCIACAO CARIOCA', '11444777000161', null, 'I', 'RUA DO RIO', '40', 'CENTRO', 2,"
        "  'RIO DE JANEIRO', 'RJ', '20020-000'),"
        " (5, 1, 'JOHN SMITH', null, null, 'N', 'MAIN STREET', '50', 'DOWNTOWN', 4, 'MIAMI', 'EX', null),"
        " (6, 1, 'SEM ENDERECO', '12345678909', null, 'N', 'RUA SEM NUMERO', null, null, 1, 'SAO PAULO', 'SP',"
        "  null);"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, ncm, orm_codigo, nao_relevante,"
        " cnpj_fabricante, codigo_anp, peso_partida_anp) values"
        " (1, 1, 'CERVEJA LATA', '" +
        gtin +
        "', 1, '22030000', 0, false, null, null, null),"
        " (2, 1, 'GAS LIQUEFEITO 13KG', 'GLP13', 2, '27111910', 0, true, '11222333000181', '210203001', 13),"
        " (3, 1, 'CODIGO DOZE', '789123456789', 1, '22030000', 0, false, null, null, null),"
        " (4, 1, 'DIGITO ERRADO', '7891234567890', 1, '22030000', 0, false, null, null, null),"
        " (5, 1, 'SEM ORIGEM', 'X5', 1, '22030000', null, false, null, null, null);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, tipo_integracao, cnpjcred, bandeira_cartao)"
        " values (1, 1, 'DINHEIRO', 1, 2, null, null), (2, 1, 'CHEQUE', 2, 2, null, null),"
        " (3, 1, 'CREDITO', 3, 2, null, 'V'), (4, 1, 'DEBITO', 4, 2, null, 'M'), (5, 1, 'CREDIARIO', 5, 2, null, null),"
        " (6, 1, 'VALE ALIMENTACAO', 6, 2, null, null), (7, 1, 'VALE REFEICAO', 7, 2, null, null),"
        " (8, 1, 'VALE PRESENTE', 8, 2, null, null), (9, 1, 'VALE COMBUSTIVEL', 9, 2, null, null),"
        " (10, 1, 'PIX DA CASA', 10, 2, null, null), (11, 1, 'SEM PAGAMENTO', 11, 2, null, null),"
        " (12, 1, 'FORMA NOVA', 12, 2, null, null);"
        "insert into cfop (cfop_codigo, cfop_descricao) values ('7102', 'Venda de mercadoria para o exterior')"
        " on conflict do nothing;"
        "update aliquotas set c_rj = 20 where uf = 'RJ';"
        "update aliquotas set c_rj = 12 where uf = 'SP';");
    // Integrated cards, one per brand letter, and one not integrated.
    int forma = 20;
    // The order fixes the form numbers: V is 20, M 21, D 24 and X 30. The card tests rely on them,
    // so a new letter belongs at the end.
    for (const char* letra : {"V", "M", "A", "S", "D", "E", "H", "R", "C", "O", "X"})
      tdb.Exec("insert into formapgto (for_001, emp_001, for_002, sfi_codigo, tipo_integracao, cnpjcred,"
               " bandeira_cartao) values (" +
               std::to_string(forma++) + ", 1, 'CARTAO " + letra + "', 3, 1, '60701190000104', '" + letra + "')");
  }
  // Both copies of the connection, the main one and the member, are let go before removeDatabase,
  // since Qt warns about a connection still in use and its queries stop working.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_gerar_nfe"));
    SessaoAtual = Projeto{};
    EstacaoNFeSaida::TearDown();
  }

  // Four fixed decimals with a point whatever the locale, so the number is valid SQL: 7.2 becomes
  // 7.2000, and anything finer than four decimals is rounded here.
  static std::string V(double v) { return QString::number(v, 'f', 4).toStdString(); }

  // Writes the note with its header totals summed from its items; returns its id.
  int Escreve(const Nota& n) {
    // The counter is shared with NotaAutorizadaDe, so a referenced note and the note that refers
    // to it never get the same id or the same number, which is 100 plus the id.
    const int id = ++ultima;
    double produtos = 0, desconto = 0, despesas = 0, total = 0, base = 0, icms = 0, base_st = 0, st = 0, ipi = 0,
           pis = 0, cofins = 0;
    // The item inserts are collected as text because the header row needs sums that are complete
    // only after the loop; both then go out in one call, header first.
    std::string itens;
    int i = 0;
    for (const Item& it : n.itens) {
      ++i;
      // Quantity times price is kept unrounded, so a weighed line may carry fractions of a cent
      // into the header sums.
      const double bruto = it.quantidade * it.unitario;
      // The line value leaves out ST, IPI, freight and insurance. An item of 100 with 10 discount
      // and 3 expenses is stored as 93.
      const double linha = bruto - it.desconto + it.despesas;
      produtos += bruto, desconto += it.desconto, despesas += it.despesas, total += linha;
      base += it.base_icms, icms += it.icms, base_st += it.base_st, st += it.st, ipi += it.ipi;
      pis += it.pis, cofins += it.cofins;
      // Freight and insurance go to the first line, as the apportionment leaves them for one line.
      const double frete = i == 1 ? n.frete : 0, seguro = i == 1 ? n.seguro : 0;
      itens += "insert into nota_saida_item (id_nota_saida, id_empresa, item, id_material, codigo_anp, cfop, cst,"
               " csosn, cst_pis, cst_cofins, quantidade, valor_unitario, valor_desconto, valor_despesas, valor_total,"
               " valor_frete, valor_seguro, icms_aliq, valor_base_icms, valor_icms, icms_aliq_sub,"
               " valor_base_icms_sub, valor_icms_sub, valor_ipi, pis_aliq, cofins_aliq, valor_base_pis_cofins,"
               " valor_pis, valor_cofins, cest) values (" +
               std::to_string(id) + ", 1, " + std::to_string(i) + ", " + std::to_string(it.material) + ", " +
               (it.codigo_anp == "null" ? "null" : "'" + it.codigo_anp + "'") + ", '" + it.cfop + "', " + it.cst +
               ", " + it.csosn + ", " + it.cst_pis + ", " + it.cst_cofins + ", " + V(it.quantidade) + ", " +
               V(it.unitario) + ", " + V(it.desconto) + ", " + V(it.despesas) + ", " + V(linha) + ", " + V(frete) +
               ", " + V(seguro) + ", " + V(it.aliq_icms) + ", " + V(it.base_icms) + ", " + V(it.icms) + ", " +
               V(it.aliq_st) + ", " + V(it.base_st) + ", " + V(it.st) + ", " + V(it.ipi) + ", " +
               V(it.pis > 0 ? 1.65 : 0) + ", " + V(it.cofins > 0 ? 7.6 : 0) + ", " + V(it.pis > 0 ? linha : 0) +
               ", " + V(it.pis) + ", " + V(it.cofins) + ", " + (it.cest == "null" ? "null" : "'" + it.cest + "'") +
               ");";
    }
    // ST and IPI are not part of this stored total, and so the default payment below adds them:
    // the ST case stores 100.00 here and is paid with 107.20.
    const double valor_total = total + n.frete + n.seguro;
    // Neither the situation nor the authorisation key is named in the insert. The tests later read
    // the pair back as "0/-" to show that generating has left the row alone.
    tdb.Exec("insert into nota_saida (id_nota_saida, id_empresa, id_cliente, id_usuario, numero, cfop, finalidade,"
             " indpres, valor_produtos, valor_desconto, valor_despesas, valor_frete, valor_seguro, valor_ipi,"
             " valor_base_icms, valor_icms, valor_base_icms_sub, valor_icms_sub, valor_pis, valor_cofins,"
             " valor_total, numero_fatura, info_complementar, transp_modalidade) values (" +
             std::to_string(id) + ", 1, " + std::to_string(n.cliente) + ", 5, " + std::to_string(100 + id) + ", '" +
             n.cfop + "', " + std::to_string(n.finalidade) + ", " + std::to_string(n.indpres) + ", " + V(produtos) +
             ", " + V(desconto) + ", " + V(despesas) + ", " + V(n.frete) + ", " + V(n.seguro) + ", " + V(ipi) + ", " +
             V(base) + ", " + V(icms) + ", " + V(base_st) + ", " + V(st) + ", " + V(pis) + ", " + V(cofins) + ", " +
             V(valor_total) + ", " + (n.numero_fatura == "null" ? "null" : "'" + n.numero_fatura + "'") + ", " +
             (n.info == "null" ? "null" : "'" + n.info + "'") + ", 9);" + itens);
    int d = 0;
    for (double valor : n.duplicatas) {
      ++d;
      // The stored number is D1, D2 and so on, while the document is expected to number its
      // instalments 001, 002 by position.
      tdb.Exec("insert into nota_saida_duplicata (id_nota_saida, id_empresa, item, numero_duplicata,"
               " data_vencimento, valor) values (" +
               std::to_string(id) + ", 1, " + std::to_string(d) + ", 'D" + std::to_string(d) +
               "', current_date + " + std::to_string(30 * d) + ", " + V(valor) + ")");
    }
    // A copy, because the note is const and the default payment may have to be added.
    auto pagamentos = n.pagamentos;
    // Form 1 is cash. Purposes that are expected to go out without payment still get this row; the
    // generation has to replace it with kind 90.
    if (pagamentos.empty()) pagamentos.emplace_back(1, valor_total + st + ipi, "");
    int p = 0;
    for (const auto& [forma, valor, aut] : pagamentos) {
      ++p;
      tdb.Exec("insert into nota_saida_pagamentos (id_nota_saida, id_empresa, item, id_forma, valor, autorizacao)"
               " values (" +
               std::to_string(id) + ", 1, " + std::to_string(p) + ", " + std::to_string(forma) + ", " + V(valor) +
               ", " + (aut.empty() ? "null" : "'" + aut + "'") + ")");
    }
    // The count runs on through both loops, so coupons come after keys: with one key and one
    // coupon, the coupon is item 2 and is read back as NFref[2].
    int r = 0;
    for (const std::string& chave : n.chaves_referenciadas)
      tdb.Exec("insert into nota_saida_doc_referenciado (id_nota_saida, id_empresa, item, tipo_doc, chave_nfe)"
               " values (" +
               std::to_string(id) + ", 1, " + std::to_string(++r) + ", 'NFE', '" + chave + "')");
    for (const auto& [ecf, coo] : n.cupons_referenciados)
      tdb.Exec("insert into nota_saida_doc_referenciado (id_nota_saida, id_empresa, item, tipo_doc, numero_ecf,"
               " numero_cupom_ecf) values (" +
               std::to_string(id) + ", 1, " + std::to_string(++r) + ", 'ECF', " + std::to_string(ecf) + ", " +
               std::to_string(coo) + ")");
    return id;
  }

  // An authorised note of that year on record; returns its key.
  std::string NotaAutorizadaDe(int ano) {
    const int id = ++ultima;
    // The key and the issue date in the row are both of 10 May of the same year, so the year that
    // decides the share is the same from either source.
    const std::string chave =
        MontarChaveAcesso(35, "12345678000195", 1, EncodeDate(ano, 5, 10), 100 + id, 1, 12345678, 55);
    tdb.Exec("insert into nota_saida (id_nota_saida, id_empresa, id_cliente, id_usuario, id_situacao, numero, cfop,"
             " data_emissao, chave_autorizacao) values (" +
             std::to_string(id) + ", 1, 2, 5, 11, " + std::to_string(100 + id) + ", '6102', '" +
             std::to_string(ano) + "-05-10', '" + chave + "')");
    return chave;
  }

  // Generates the note; returns its signed XML (empty after a failure, told in `erro`).
  std::string Gera(int id, std::string* erro = nullptr) {
    // A new component for each note, so index 0 is always the note just generated and nothing of
    // an earlier one is left in it.
    componente = std::make_unique<TComponenteNFeSaida>();
    EXPECT_TRUE(componente->ConfiguraVURUNFE());
    try {
      GerarNFe(*componente, id, db);
    } catch (const std::exception& e) {
      // A caller that passes `erro` expects a refusal and compares the text; without it the
      // exception is recorded as a test failure. `erro` is not touched on success, so check it
      // together with the empty result.
      if (erro) *erro = e.what();
      else ADD_FAILURE() << e.what();
      return std::string();
    }
    return componente->NFe().NotasFiscais()[0].XMLOriginal();
  }

  // The saved file passes the official schema and its signature checks.
  void ConfereArquivo() {
    const std::string arquivo = componente->NFe().NotasFiscais()[0].NomeArq();
    // An ASSERT here leaves only this helper; the calling test goes on, marked as failed.
    ASSERT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
    EXPECT_TRUE(Roda("xmllint --noout --nonet --schema '" + std::string(QUORVI_SCHEMAS_NFE) +
                     "/nfe_v4.00.xsd' '" + arquivo + "'"))
        << arquivo;
    // No DTD tells xmlsec1 that Id on infNFe is an identifier, so it has to be named here;
    // otherwise the signature's reference to that element could not be resolved. The trusted root
    // is the station's own CA.
    EXPECT_TRUE(Roda("xmlsec1 --verify --trusted-pem '" + AC().CA() +
                     "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" + arquivo + "'"))
        << arquivo;
  }

  // First column of the first row. No row gives an empty string, which does not match the expected
  // text either, so a vanished note is noticed.
  QString Linha(const QString& sql) {
    TQuery q(db);
    q.SetSQL(sql);
    q.Open();
    return q.Eof() ? QString() : q.Fields(0).AsString();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  // Collects the messages shown during a test; the refusal test requires the list to stay empty,
  // as refusals must arrive as exceptions.
  GravadorMensagens msgs;
  // Kept after Gera returns, so that ConfereArquivo can ask it for the name of the saved file.
  std::unique_ptr<TComponenteNFeSaida> componente;
  std::string gtin;
  int ultima = 0;
};

// SP to RJ for a non-taxpayer: base 1000.00 at 12% with the RJ internal rate of 20%.
Nota VendaRJ() {
  Nota n;
  n.cliente = 2;
  n.cfop = "6108";
  Item it;
  it.cfop = "6108";
  it.unitario = 1000;
  // The destination share follows from these figures: 20% less 12% leaves 8%, which is 80.00 on a
  // base of 1000.00. The poverty fund's 20.00 is 2% of the same base and comes on top.
  it.base_icms = 1000, it.aliq_icms = 12, it.icms = 120;
  n.itens = {it};
  return n;
}

struct Caso {
  const char* nome;
  // Runs before the note is written, and receives the fixture so that it can change company or
  // customer rows or put a referenced note on record first.
  std::function<void(GeracaoNFeSaida&, Nota&)> monta;
  // Each key appears once and the map sorts them, so checks do not run in the order listed. An
  // expected "" also passes when the element is absent, except for the two expressions that the
  // loop fills in.
  std::map<std::string, std::string> campos;  // XPath -> text
};

TEST_F(GeracaoNFeSaida, FixtureNotesAreSchemaValidSignedAndCarryTheirFields) {
  const std::vector<Caso> casos = {
      {"normal regime, same state",
       [](GeracaoNFeSaida& t, Nota& n) {
         // 18% of 100.00 is 18.00, and the PIS and COFINS below are 1.65% and 7.6% of it.
         n.itens[0].base_icms = 100, n.itens[0].aliq_icms = 18, n.itens[0].icms = 18;
         n.itens[0].pis = 1.65, n.itens[0].cofins = 7.6;
         n.itens[0].cest = "0302100";
         n.info = "PEDIDO 55";
         (void)t;
       },
       {{"//n:ide/n:idDest", "1"},
        {"//n:dest/n:indIEDest", "9"},
        {"//n:dest/n:enderDest/n:UF", "SP"},
        {"//n:dest/n:enderDest/n:CEP", "01001000"},
        {"//n:ide/n:finNFe", "1"},
        {"//n:ide/n:indPres", "1"},
        {"count(//n:ide/n:indIntermed)", "0"},
        {"//n:emit/n:CRT", "3"},
        {"//n:det/n:prod/n:indEscala", "S"},
        {"//n:det/n:imposto/n:ICMS/n:ICMS00/n:vICMS", "18.00"},
        {"//n:det/n:imposto/n:PIS/n:PISAliq/n:vPIS", "1.65"},
        {"//n:ICMSTot/n:vBC", "100.00"},
        {"count(//n:ICMSUFDest)", "0"},
        {"count(//n:autXML)", "0"},
        {"starts-with(//n:infCpl, 'PEDIDO 55;** Valor Aproximado de Impostos')", "true"}}},
      {"Simples Nacional",
       [](GeracaoNFeSaida& t, Nota& n) {
         // Company and customer rows changed by a case are put back at the end of the loop, so the
         // next case starts from the seeded state.
         t.tdb.Exec("update empresas set crt_codigo = 1");
         n.itens[0].csosn = "102";
         n.itens[0].cst_pis = "49", n.itens[0].cst_cofins = "49";
       },
       {{"//n:emit/n:CRT", "1"},
        {"//n:det/n:imposto/n:ICMS/n:ICMSSN102/n:CSOSN", "102"},
        {"//n:det/n:imposto/n:PIS/n:PISOutr/n:CST", "49"},
        {"//n:ICMSTot/n:vBC", "0.00"},
        {"starts-with(//n:infCpl, 'DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL')", "true"}}},
      {"interstate sale to a non-taxpayer",
       [](GeracaoNFeSaida&, Nota& n) { n = VendaRJ(); },
       {{"//n:ide/n:idDest", "2"},
        {"//n:dest/n:indIEDest", "9"},
        {"//n:ICMSUFDest/n:vBCUFDest", "1000.00"},
        {"//n:ICMSUFDest/n:pICMSUFDest", "20.0000"},
        {"//n:ICMSUFDest/n:pICMSInter", "12.00"},
        {"//n:ICMSUFDest/n:pICMSInterPart", "100.0000"},
        {"//n:ICMSUFDest/n:vFCPUFDest", "20.00"},
        {"//n:ICMSUFDest/n:vICMSUFDest", "80.00"},
        {"//n:ICMSUFDest/n:vICMSUFRemet", "0.00"},
        {"//n:ICMSTot/n:vFCPUFDest", "20.00"},
        {"//n:ICMSTot/n:vICMSUFDest", "80.00"},
        {"count(//n:ICMSTot/n:vICMSUFRemet)", "0"}}},  // a total of nothing is left out
      {"interstate sale of CFOP 6922 without the share",
       [](GeracaoNFeSaida&, Nota& n) {
         // VendaRJ replaces the whole note, so it has to come before any other change. The CFOP is
         // then set in both header and item, leaving the code as the only difference from the
         // previous case.
         n = VendaRJ();
         n.cfop = n.itens[0].cfop = "6922";
       },
       {{"//n:ide/n:idDest", "2"}, {"count(//n:ICMSUFDest)", "0"}}},
      {"return of a note of 2017",
       [](GeracaoNFeSaida& t, Nota& n) {
         n = VendaRJ();
         n.finalidade = 3;
         n.cfop = n.itens[0].cfop = "6202";
         // The year 2017 gives the destination 60%: of the 80.00 difference 48.00 goes there and
         // 32.00 stays with the sender's state.
         n.chaves_referenciadas = {t.NotaAutorizadaDe(2017)};
       },
       {{"//n:ide/n:finNFe", "4"},
        {"//n:ide/n:indPres", "0"},
        {"//n:ide/n:NFref/n:refNFe", ""},  // filled below: the key written
        {"//n:ICMSUFDest/n:pICMSInterPart", "60.0000"},
        {"//n:ICMSUFDest/n:vICMSUFDest", "48.00"},
        {"//n:ICMSUFDest/n:vICMSUFRemet", "32.00"},
        {"count(//n:pag/n:detPag)", "1"},
        {"//n:pag/n:detPag/n:tPag", "90"},
        {"//n:pag/n:detPag/n:vPag", "0.00"}}},
      {"return of a note of 2020",
       [](GeracaoNFeSaida& t, Nota& n) {
         n = VendaRJ();
         n.finalidade = 3;
         n.cfop = n.itens[0].cfop = "6202";
         n.chaves_referenciadas = {t.NotaAutorizadaDe(2020)};
         // ECF 1 and COO 123 are expected padded with zeros to three and six digits.
         n.cupons_referenciados = {{1, 123}};
       },
       {{"//n:ICMSUFDest/n:pICMSInterPart", "100.0000"},
        {"//n:ICMSUFDest/n:vICMSUFDest", "80.00"},
        {"count(//n:ide/n:NFref)", "2"},
        {"//n:ide/n:NFref[2]/n:refECF/n:mod", "2D"},
        {"//n:ide/n:NFref[2]/n:refECF/n:nECF", "001"},
        {"//n:ide/n:NFref[2]/n:refECF/n:nCOO", "000123"}}},
      {"LPG of starting weight 13 with situation 60",
       [](GeracaoNFeSaida&, Nota& n) {
         // Product 2 has a starting weight of 13, and 100 / 13 = 7.69 is the expected vPart. Its
         // code is one of those CodigoANPRepasse accepts, and the tax is expected in the ICMSST
         // group although the CST is 60. Its product code GLP13 is no GTIN.
         n.itens[0].material = 2;
         n.itens[0].cst = "60";
         n.itens[0].codigo_anp = "210203001";
         n.itens[0].cest = "0600100";
       },
       {{"//n:det/n:prod/n:comb/n:cProdANP", "210203001"},
        {"//n:det/n:prod/n:comb/n:pGLP", "100.00"},
        {"//n:det/n:prod/n:comb/n:vPart", "7.69"},
        {"//n:det/n:prod/n:comb/n:UFCons", "SP"},
        {"//n:det/n:prod/n:indEscala", "N"},
        {"//n:det/n:prod/n:CNPJFab", "11222333000181"},
        {"//n:det/n:prod/n:cEAN", "SEM GTIN"},
        {"//n:det/n:imposto/n:ICMS/n:ICMSST/n:CST", "60"}}},
      {"a line with ST",
       [](GeracaoNFeSaida&, Nota& n) {
         Item& it = n.itens[0];
         it.cst = "10";
         it.base_icms = 100, it.aliq_icms = 18, it.icms = 18;
         // 18% of 140.00 is 25.20; less the 18.00 of the operation itself, 7.20 is left as ST. It
         // is added on top, so the note is worth 107.20.
         it.base_st = 140, it.aliq_st = 18, it.st = 7.2;
       },
       {{"//n:det/n:imposto/n:ICMS/n:ICMS10/n:vICMSST", "7.20"},
        {"//n:ICMSTot/n:vST", "7.20"},
        {"//n:ICMSTot/n:vNF", "107.20"},
        {"//n:det/n:prod/n:cEAN", ""}}},  // filled below: the product's GTIN
      {"customer abroad",
       [](GeracaoNFeSaida&, Nota& n) {
         // The customer's state is EX, and a CFOP starting with 7 goes with the destination 3 that
         // is expected.
         n.cliente = 5;
         n.cfop = n.itens[0].cfop = "7102";
       },
       {{"//n:ide/n:idDest", "3"}, {"//n:dest/n:enderDest/n:UF", "EX"}, {"//n:dest/n:indIEDest", "9"}}},
      {"integrated cards",
       [](GeracaoNFeSaida&, Nota& n) {
         // Forms 20 and 24 are the cards with the letters V and D, expected as brands 01 and 05.
         // The two payments add up to the item's 100.00.
         n.pagamentos = {{20, 60, "AUT001"}, {24, 40, "AUT002"}};
       },
       {{"//n:pag/n:detPag[1]/n:tPag", "03"},
        {"//n:pag/n:detPag[1]/n:card/n:tpIntegra", "1"},
        {"//n:pag/n:detPag[1]/n:card/n:CNPJ", "60701190000104"},
        {"//n:pag/n:detPag[1]/n:card/n:tBand", "01"},
        {"//n:pag/n:detPag[1]/n:card/n:cAut", "AUT001"},
        {"//n:pag/n:detPag[2]/n:card/n:tBand", "05"},
        {"count(//n:pag/n:detPag)", "2"}}},
      {"a bill with two instalments",
       [](GeracaoNFeSaida&, Nota& n) {
         n.numero_fatura = "F-77";
         // 40 and 60 make up the 100.00 that is paid with form 5, so bill, instalments and payment
         // agree.
         n.duplicatas = {40, 60};
         n.pagamentos = {{5, 100, ""}};
       },
       {{"//n:cobr/n:fat/n:nFat", "F-77"},
        {"//n:cobr/n:fat/n:vLiq", "100.00"},
        {"//n:cobr/n:dup[1]/n:nDup", "001"},
        {"//n:cobr/n:dup[2]/n:nDup", "002"},
        {"//n:cobr/n:dup[2]/n:vDup", "60.00"},
        {"//n:pag/n:detPag/n:tPag", "05"}}},
      {"an issuer in Bahia",
       [](GeracaoNFeSaida& t, Nota& n) {
         // Customer 1 moves to Salvador together with the issuer, so the sale stays within one
         // state and its CFOP 5102 still fits. The state's own CNPJ is then expected as authorised
         // to read the XML, while the SP cases expect none.
         t.tdb.Exec("update empresas set cid_001 = 3, emp_005 = '12345663', cep_002 = '40010-000'");
         t.tdb.Exec("update clientes set uf = 'BA', cid_001 = 3, cidade_desc = 'SALVADOR' where cli_001 = 1");
         GravaConfigTexto("CBNFCEUF", "BA");
         (void)n;
       },
       {{"count(//n:autXML)", "1"}, {"//n:autXML/n:CNPJ", "13937073000156"}, {"//n:ide/n:cUF", "29"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Nota n;
    c.monta(*this, n);
    const int id = Escreve(n);
    const std::string xml = Gera(id);
    // Gera has already recorded the failure, as no `erro` was passed; there is no document to
    // check.
    if (xml.empty()) continue;
    ConfereArquivo();
    // Taken by value, because the expected text of two fields is known only at run time: the key
    // of the referenced note and the GTIN built in SetUp.
    for (auto [expr, esperado] : c.campos) {
      if (expr == "//n:ide/n:NFref/n:refNFe") esperado = n.chaves_referenciadas.at(0);
      // Only an empty expectation is replaced; the LPG case expects "SEM GTIN" in the same field
      // and keeps it.
      if (expr == "//n:det/n:prod/n:cEAN" && esperado.empty()) esperado = gtin;
      EXPECT_EQ(XPath(xml, expr), esperado) << expr;
    }
    // The note's value holds every part of it, the tax added on top included.
    const double vNF = Numero(xml, "vProd") - Numero(xml, "vDesc") + Numero(xml, "vST") + Numero(xml, "vFrete") +
                       Numero(xml, "vSeg") + Numero(xml, "vOutro") + Numero(xml, "vIPI");
    // In the ST case this is 100.00 + 7.20 = 107.20. The tolerance is well below a cent and only
    // absorbs the error of adding doubles.
    EXPECT_NEAR(Numero(xml, "vNF"), vNF, 0.001);
    // Generating writes nothing to the note.
    EXPECT_EQ(Linha(QStringLiteral("select id_situacao::text || '/' || coalesce(chave_autorizacao, '-') from "
                                   "nota_saida where id_nota_saida = %1")
                        .arg(id)),
              QStringLiteral("0/-"));
    // The same values as in SetUp, the lower-case 'sp' included, so that every case after this one
    // meets it too.
    tdb.Exec("update empresas set crt_codigo = 3, cid_001 = 1, emp_005 = '110042490114', cep_002 = '01310-100'");
    tdb.Exec("update clientes set uf = 'sp', cid_001 = 1, cidade_desc = 'SAO PAULO' where cli_001 = 1");
    GravaConfigTexto("CBNFCEUF", "SP");
  }
}

TEST_F(GeracaoNFeSaida, PaymentKindsByFormAndCardBrandsByLetter) {
  Nota n;
  n.itens[0].unitario = 100;
  // Ten payments of 10 add up to the item's 100; a further form would need a higher price.
  for (int forma = 1; forma <= 10; ++forma) n.pagamentos.emplace_back(forma, 10, "");
  std::string xml = Gera(Escreve(n));
  ASSERT_FALSE(xml.empty());
  // Listed by form number. Kinds 1 to 5 keep their number, 6 to 9 become 10 to 13, and 10 has no
  // code of its own here: it goes out as 99 with the form's name in xPag.
  const char* tipos[] = {"01", "02", "03", "04", "05", "10", "11", "12", "13", "99"};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(XPath(xml, "//n:detPag[" + std::to_string(i + 1) + "]/n:tPag"), tipos[i]) << "forma " << i + 1;
  EXPECT_EQ(XPath(xml, "//n:detPag[10]/n:xPag"), "PIX DA CASA");
  EXPECT_EQ(XPath(xml, "count(//n:detPag/n:xPag)"), "1");
  // Cards not integrated: no acquirer, brand or authorisation.
  EXPECT_EQ(XPath(xml, "//n:detPag[3]/n:card/n:tpIntegra"), "2");
  EXPECT_EQ(XPath(xml, "count(//n:card/n:CNPJ)"), "0");

  Nota cartoes;
  // Eleven cards of 10 each, hence a price of 110.
  cartoes.itens[0].unitario = 110;
  // The authorisation repeats the form number, A20 to A30, so a code attached to the wrong payment
  // would show up below.
  for (int forma = 20; forma <= 30; ++forma) cartoes.pagamentos.emplace_back(forma, 10, "A" + std::to_string(forma));
  xml = Gera(Escreve(cartoes));
  ASSERT_FALSE(xml.empty());
  ConfereArquivo();
  // In the order in which SetUp inserts the letters. O and X both end as 99, which makes 99 the
  // code for a letter without a brand of its own too.
  const char* bandeiras[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "99", "99"};
  const char* letras[] = {"V", "M", "A", "S", "D", "E", "H", "R", "C", "O", "X"};
  for (int i = 0; i < 11; ++i) {
    const std::string p = "//n:detPag[" + std::to_string(i + 1) + "]/n:card/";
    EXPECT_EQ(XPath(xml, p + "n:tBand"), bandeiras[i]) << letras[i];
    EXPECT_EQ(XPath(xml, p + "n:tpIntegra"), "1") << letras[i];
    EXPECT_EQ(XPath(xml, p + "n:cAut"), "A" + std::to_string(20 + i)) << letras[i];
  }

  // A payment form of a kind the layout does not know is refused, not sent as cash.
  Nota desconhecida;
  desconhecida.pagamentos = {{12, 100, ""}};
  std::string erro;
  EXPECT_EQ(Gera(Escreve(desconhecida), &erro), "");
  EXPECT_EQ(erro, "Forma de Pagamento não cadastrado [12].");
}

TEST_F(GeracaoNFeSaida, DestinationPurposeAndPresence) {
  // Local to this test and hides the type of the same name above; here a case is a plain row of
  // inputs and expected codes.
  struct Caso {
    int cliente, finalidade, indpres;
    std::string cfop, idDest, indIEDest, tpNF, finNFe, indPres, indIntermed, tPag;
  };
  // The first seven rows are sales with purpose 0, varying customer and presence: only presence 2
  // and 3 bring indIntermed. The last four vary the purpose: all are expected with presence 0 and
  // payment 90, purposes 3 and 7 as finNFe 4, and 7 and 8 as entries (tpNF 0).
  const Caso casos[] = {
      {1, 0, 1, "5102", "1", "9", "1", "1", "1", "", "01"},
      {3, 0, 1, "6102", "2", "1", "1", "1", "1", "", "01"},
      {4, 0, 1, "6102", "2", "2", "1", "1", "1", "", "01"},
      {5, 0, 1, "7102", "3", "9", "1", "1", "1", "", "01"},
      {1, 0, 2, "5102", "1", "9", "1", "1", "2", "1", "01"},
      {1, 0, 3, "5102", "1", "9", "1", "1", "3", "1", "01"},
      {1, 0, 9, "5102", "1", "9", "1", "1", "9", "", "01"},
      {1, 3, 2, "5202", "1", "9", "1", "4", "0", "", "90"},
      {1, 7, 1, "5202", "1", "9", "0", "4", "0", "", "90"},
      {1, 8, 1, "5102", "1", "9", "0", "1", "0", "", "90"},
      {1, 9, 1, "5102", "1", "9", "1", "1", "0", "", "90"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.cliente) + "/" + std::to_string(c.finalidade) + "/" + std::to_string(c.indpres));
    Nota n;
    n.cliente = c.cliente;
    n.finalidade = c.finalidade;
    n.indpres = c.indpres;
    n.cfop = n.itens[0].cfop = c.cfop;
    // Purposes 3 and 7 are the ones sent as returns, and these get a key to refer to.
    if (c.finalidade == 3 || c.finalidade == 7) n.chaves_referenciadas = {NotaAutorizadaDe(2024)};
    const std::string xml = Gera(Escreve(n));
    if (xml.empty()) continue;
    EXPECT_EQ(XPath(xml, "//n:ide/n:idDest"), c.idDest);
    EXPECT_EQ(XPath(xml, "//n:dest/n:indIEDest"), c.indIEDest);
    EXPECT_EQ(XPath(xml, "//n:ide/n:tpNF"), c.tpNF);
    EXPECT_EQ(XPath(xml, "//n:ide/n:finNFe"), c.finNFe);
    EXPECT_EQ(XPath(xml, "//n:ide/n:indPres"), c.indPres);
    EXPECT_EQ(XPath(xml, "//n:ide/n:indIntermed"), c.indIntermed);
    // An absent element and an empty one both read as "", so the count is needed to show that it
    // has been left out.
    EXPECT_EQ(XPath(xml, "count(//n:ide/n:indIntermed)"), c.indIntermed.empty() ? "0" : "1");
    EXPECT_EQ(XPath(xml, "//n:detPag/n:tPag"), c.tPag);
    EXPECT_EQ(XPath(xml, "count(//n:detPag)"), "1");
    // Only customer 3 has a registration to send; for the other customers the element has to be
    // empty or absent.
    EXPECT_EQ(XPath(xml, "//n:dest/n:IE"), c.indIEDest == "1" ? "99999993" : "");
  }
}

TEST_F(GeracaoNFeSaida, RefusalsStopTheGenerationAndLeaveTheNote) {
  struct Caso {
    const char* nome;
    std::function<void(Nota&)> monta;
    std::string mensagem;
  };
  // Each case spoils one thing in a note that is otherwise fine, so the message can come from that
  // alone. The code in brackets is the one refused: CST 2 is shown padded as [02], and a missing
  // code as [].
  const std::vector<Caso> casos = {
      {"address without number and neighbourhood", [](Nota& n) { n.cliente = 6; },
       "Dados de endereço do cliente inválidos ou insuficientes:\r\n- Número não informado\r\n"
       "- Bairro não informado\r\n"},
      {"product without origin", [](Nota& n) { n.itens[0].material = 5; }, "Origem do Produto não cadastrada []."},
      {"unknown CST", [](Nota& n) { n.itens[0].cst = "99"; }, "CST/CSOSN do Produto não cadastrado [99]."},
      {"CST 2 of a normal-regime issuer", [](Nota& n) { n.itens[0].cst = "2"; },
       "CST/CSOSN do Produto não cadastrado [02]."},
      {"unknown PIS situation", [](Nota& n) { n.itens[0].cst_pis = "10"; }, "PIS CST do Produto não cadastrado [10]."},
      {"no COFINS situation", [](Nota& n) { n.itens[0].cst_cofins = "null"; },
       "COFINS CST do Produto não cadastrado []."},
      {"a line with IPI", [](Nota& n) { n.itens[0].ipi = 5; }, kTextoNotaSaidaComIPI.toStdString()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Nota n;
    c.monta(n);
    const int id = Escreve(n);
    std::string erro;
    EXPECT_EQ(Gera(id, &erro), "");
    // The whole text is compared, line breaks included, so a change of wording in the generator
    // has to be made here as well.
    EXPECT_EQ(erro, c.mensagem);
    EXPECT_EQ(Linha(QStringLiteral("select id_situacao::text || '/' || coalesce(chave_autorizacao, '-') from "
                                   "nota_saida where id_nota_saida = %1")
                        .arg(id)),
              QStringLiteral("0/-"));
  }
  // Simples Nacional: the CSOSN is the item's code, and a missing one is told empty.
  tdb.Exec("update empresas set crt_codigo = 1");
  Nota simples;
  // The CST is filled in and would do for the normal regime, but the CSOSN is still null; the
  // empty brackets in the message show which of the two was looked up.
  simples.itens[0].cst = "0";
  std::string erro;
  EXPECT_EQ(Gera(Escreve(simples), &erro), "");
  EXPECT_EQ(erro, "CST/CSOSN do Produto não cadastrado [].");
  // A company without a regime has no CRT to send.
  tdb.Exec("update empresas set crt_codigo = null");
  EXPECT_EQ(Gera(Escreve(Nota{}), &erro), "");
  EXPECT_EQ(erro, "Regime tributário (CRT) da empresa não informado.");
  // Holds for all refusals above: each was thrown to the caller and none was shown as a message.
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(GeracaoNFeSaida, ProductCodesAsGTINOnlyWithTheirCheckDigit) {
  struct Caso {
    std::string codigo, cEAN;
  };
  // Besides the good code: twelve digits without a check digit, thirteen with 0 in place of the
  // right 5, thirteen letters, fourteen digits, and nothing at all.
  const std::vector<Caso> casos = {
      {gtin, gtin},
      {"789123456789", "SEM GTIN"},
      {"7891234567890", "SEM GTIN"},
      {"ABCDEFGHIJKLM", "SEM GTIN"},
      {"78912345678950", "SEM GTIN"},
      {"", "SEM GTIN"},
  };
  for (const Caso& c : casos) EXPECT_EQ(GTINNotaSaida(c.codigo), c.cEAN) << c.codigo;

  // In the document, for both the commercial and the taxable unit.
  Nota n;
  // Three equal lines whose products differ only in their code; products 3 and 4 carry the second
  // and third code of the table above.
  n.itens = {Item{}, Item{}, Item{}};
  n.itens[1].material = 3;
  n.itens[2].material = 4;
  const std::string xml = Gera(Escreve(n));
  ASSERT_FALSE(xml.empty());
  ConfereArquivo();
  const std::string esperados[] = {gtin, "SEM GTIN", "SEM GTIN"};
  for (int i = 0; i < 3; ++i) {
    const std::string p = "//n:det[" + std::to_string(i + 1) + "]/n:prod/";
    EXPECT_EQ(XPath(xml, p + "n:cEAN"), esperados[i]);
    EXPECT_EQ(XPath(xml, p + "n:cEANTrib"), esperados[i]);
  }
}

TEST(RegrasItemNotaSaida, ShareOfReturnsAndCodesWithoutTheShareOrWithRepass) {
  // The share rises by 20 points a year from 40 in 2016 to 100 in 2019. Years outside that range,
  // 2015 included, and an unknown year give 100.
  const std::pair<std::optional<int>, int> partilhas[] = {
      {2016, 40}, {2017, 60}, {2018, 80}, {2019, 100}, {2020, 100}, {2015, 100}, {std::nullopt, 100}};
  for (const auto& [ano, p] : partilhas) EXPECT_EQ(PartilhaDifalDevolucao(ano), p) << ano.value_or(0);
  // The code with blanks around it shows that it is trimmed before it is compared; in the next
  // line an empty or non-numeric code is simply not in the list and raises no error.
  for (const char* c : {"6922", "5925", "1414", " 6929 "}) EXPECT_TRUE(CFOPSemDifalNotaSaida(c)) << c;
  for (const char* c : {"6102", "6108", "", "abc"}) EXPECT_FALSE(CFOPSemDifalNotaSaida(c)) << c;
  for (const char* c : {"210203001", "830101001", "320102005"}) EXPECT_TRUE(CodigoANPRepasse(c)) << c;
  // 210203002 differs from an accepted code in its last digit only, so the whole code has to be
  // compared and not its beginning.
  for (const char* c : {"210203002", "", "820101007"}) EXPECT_FALSE(CodigoANPRepasse(c)) << c;
}

// Sales whose prices do not divide evenly, written as notes: the header summed
// by the editor's totals, the note generated past the business rules and the
// schema, its items adding up to its totals and the stored header the same
// figures (two weighed lines both rounding up once made the header a cent short
// of its items).
TEST_F(GeracaoNFeSaida, NotesOfUnevenPricesAddUpAsSentAndAsStored) {
  // Turns an amount into whole cents so that sums compare exactly. It has to round: 0.29 * 100 is
  // slightly under 29 as a double and would be cut to 28. A field left out counts as 0.
  const auto C = [](const std::string& v) { return std::llround(std::atof(v.c_str()) * 100); };
  for (const auto& v : vendas_que_somam::Vendas()) {
    SCOPED_TRACE(v.nome);
    // The discount and the extra spread over the lines that have a value.
    std::vector<double> bases;
    double soma = 0;
    for (const auto& l : v.linhas)
      if (l.total > 0) bases.push_back(l.total), soma += l.total;
    // One amount in cents for each entry of bases, not for each line of the sale; lines without a
    // value have no entry.
    const std::vector<long long> descontos = RateiaEmCentavos(v.desconto, bases, soma),
                                 despesas = RateiaEmCentavos(v.acrescimo, bases, soma);
    Nota n;
    n.itens.clear();
    // Counts only lines with a value, in step with bases. With line totals of 10, 0 and 5 the
    // third line takes descontos[1].
    std::size_t k = 0;
    for (const auto& l : v.linhas) {
      Item it;
      it.quantidade = l.quantidade;
      it.unitario = l.preco;
      if (l.total > 0) {
        it.desconto = double(descontos[k]) / 100, it.despesas = double(despesas[k]) / 100;
        ++k;
      }
      it.aliq_icms = 18;
      // The base is left unrounded, as Escreve stores it with four decimals, so the generated item
      // bases and the header have to arrive at the same cents from it.
      it.base_icms = l.quantidade * l.preco - it.desconto + it.despesas;
      it.icms = ArredondaDinheiro(it.base_icms * 0.18);
      n.itens.push_back(it);
    }
    // Stated explicitly, because the default payment would be the raw sum of quantity times price
    // and could carry fractions of a cent.
    n.pagamentos = {{1, v.Total(), ""}};
    const int id = Escreve(n);
    // Has to come after Escreve, whose header holds unrounded sums that this replaces, and before
    // Gera, which reads the note.
    NotaSaida::GravaTotaisNota(id, db);
    const std::string xml = Gera(id);
    ASSERT_FALSE(xml.empty());
    ConfereArquivo();

    const int itens = std::atoi(XPath(xml, "count(//n:det)").c_str());
    // Fatal on purpose: the loop below uses the item number as an index into the sale's lines.
    ASSERT_EQ(itens, int(v.linhas.size()));
    long long vProd = 0, vDesc = 0, vOutro = 0, vBC = 0;
    for (int i = 1; i <= itens; ++i) {
      const std::string p = "//n:det[" + std::to_string(i) + "]/n:prod/n:";
      const double q = std::atof(XPath(xml, p + "qCom").c_str()), u = std::atof(XPath(xml, p + "vUnCom").c_str());
      const long long valor = C(XPath(xml, p + "vProd"));
      EXPECT_EQ(valor, std::llround(v.linhas[i - 1].total * 100)) << "item " << i;
      // A weighed line of 0.125 at 9.99 makes 1.24875 and is sent as 1.25, a difference of an
      // eighth of a cent. The extra 1e-6 is for the error of the doubles.
      EXPECT_LE(std::fabs(q * u * 100 - double(valor)), 0.5 + 1e-6) << "item " << i;  // half a cent at most
      vProd += valor, vDesc += C(XPath(xml, p + "vDesc")), vOutro += C(XPath(xml, p + "vOutro"));
      // The double slash skips the group inside ICMS, whose name depends on the tax situation.
      vBC += C(XPath(xml, "//n:det[" + std::to_string(i) + "]/n:imposto/n:ICMS//n:vBC"));
    }
    EXPECT_EQ(C(XPath(xml, "//n:ICMSTot/n:vProd")), vProd);
    EXPECT_EQ(C(XPath(xml, "//n:ICMSTot/n:vDesc")), vDesc);
    EXPECT_EQ(C(XPath(xml, "//n:ICMSTot/n:vOutro")), vOutro);
    EXPECT_EQ(C(XPath(xml, "//n:ICMSTot/n:vBC")), vBC);
    // These notes have no ST, IPI, freight or insurance, so products, discount and expenses are
    // the whole of the value; the next check ties it to the total of the sale itself.
    EXPECT_EQ(C(XPath(xml, "//n:ICMSTot/n:vNF")), vProd - vDesc + vOutro);
    EXPECT_EQ(C(XPath(xml, "//n:ICMSTot/n:vNF")), std::llround(v.Total() * 100));
    // The stored header is the same figure.
    EXPECT_EQ(Linha(QStringLiteral("select round(valor_produtos * 100) || '/' || round(valor_desconto * 100) || '/' ||"
                                   " round(valor_despesas * 100) || '/' || round(valor_base_icms * 100) || '/' ||"
                                   " round(valor_total * 100) from nota_saida where id_nota_saida = %1")
                        .arg(id)),
              QStringLiteral("%1/%2/%3/%4/%5").arg(vProd).arg(vDesc).arg(vOutro).arg(vBC).arg(vProd - vDesc + vOutro));
  }
}

}  // namespace
