// The schema holds every table and column the program names, its functions give
// the figures the screens rely on, and its constraints keep the invariants that
// concurrent stations could otherwise break.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Migrator.h"
#include "TestDatabase.h"

using namespace quorvi;

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// Runs sql and returns the server's message, or "" when it succeeded.
std::string ErrorOf(db::PgConnection& conn, const std::string& sql) {
  try {
    conn.Exec(sql);
  } catch (const db::DbError& e) {
    return e.what();
  }
  return "";
}

// A company with one unit, one product, one payment form and one table; the
// company trigger adds its size names and stock sector 1.
void MinimalCompany(const test::TestDatabase& tdb) {
  tdb.Exec(
      "insert into empresas (emp_001, emp_002) values (1, 'TESTE');"
      "insert into usuarios (usu_001, usu_002, usu_003) values (1, 'CAIXA', 'CAIXA'),"
      " (2, 'CAIXA 2', 'CAIXA2');"
      "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
      "insert into materiais (mat_001, emp_001, mat_003, mat_004, mat_008, uni_001)"
      " values (1, 1, 'PRODUTO', '1', 10, 1), (2, 1, 'OUTRO', '2', 5, 1);"
      "insert into opcional (id_empresa, descricao, valor) values (1, 'BACON', 4), (1, 'CHEDDAR', 3);"
      "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'DINHEIRO', 1);"
      "insert into mesa (mes_001, emp_001, mes_002, mes_003) values (1, 1, 'MESA 01', 1),"
      " (2, 1, 'MESA 02', 2);");
}

}  // namespace

TEST(Schema, EveryColumnTheProgramNamesExists) {
  auto expected = ReadLines(QUORVI_TEST_DATA_DIR "/schema_columns.txt");
  ASSERT_GT(expected.size(), 500u);

  test::TestDatabase tdb;
  db::PgConnection conn(tdb.Params());
  auto present = conn.QueryColumn(
      "select table_name || '.' || column_name from information_schema.columns"
      " where table_schema = 'public'");
  std::set<std::string> have(present.begin(), present.end());

  std::string missing;
  int count = 0;
  for (const auto& name : expected)
    if (!have.count(name)) {
      missing += "\n  " + name;
      ++count;
    }
  EXPECT_EQ(count, 0) << "columns missing from the schema:" << missing;
}

TEST(Schema, CompanySeedRowsComeWithEveryNewCompany) {
  test::TestDatabase tdb;
  db::PgConnection conn(tdb.Params());
  conn.Exec("insert into empresas (emp_001, emp_002) values (7, 'NOVA')");
  EXPECT_EQ(conn.QueryValue("select count(*) from desc_tamanho_material where id_empresa = 7"), "1");
  EXPECT_EQ(conn.QueryValue("select descricao from setor_estoque where id_empresa = 7 and id_setor = 1"),
            "ESTOQUE GERAL");
  EXPECT_EQ(conn.QueryValue("select pis_descricao from cst_pis where emp_001 = 7 and pis_codigo = 49"),
            "Outras Operações de Saída");
  EXPECT_EQ(conn.QueryValue("select count(*) from cst_cofins where emp_001 = 7"),
            conn.QueryValue("select count(*) from cst_pis where emp_001 = 7"));

  // Reference rows the screens read.
  EXPECT_EQ(conn.QueryValue("select pai_002 from paises where pai_001 = 1058"), "Brasil");
  EXPECT_EQ(conn.QueryValue("select est_003 from estados where est_001 = 26"), "SP");
  EXPECT_EQ(conn.QueryValue("select count(*) from estados"), "27");
  EXPECT_EQ(conn.QueryValue("select count(*) from regime_tributario"), "3");
  EXPECT_FALSE(conn.QueryValue("select cfop_descricao from cfop where cfop_codigo = '5102'").empty());
  EXPECT_EQ(conn.QueryValue("SELECT C_SP AS INTERNA FROM ALIQUOTAS WHERE UF = 'SP'"), "18.0000");
}

TEST(Schema, KeysLeftOutOfAnInsertTakeTheCompanysNextNumber) {
  test::TestDatabase tdb;
  db::PgConnection conn(tdb.Params());
  conn.Exec(
      "insert into opcional (id_opcional, id_empresa, descricao) values (5, 1, 'A');"
      "insert into opcional (id_empresa, descricao) values (1, 'B'), (2, 'C');"
      "insert into ibpt (ncm, descricao) values ('22021000', 'REFRIGERANTES');");
  EXPECT_EQ(conn.QueryValue("select id_opcional from opcional where descricao = 'B'"), "6");
  EXPECT_EQ(conn.QueryValue("select id_opcional from opcional where descricao = 'C'"), "1");
  EXPECT_EQ(conn.QueryValue("select ibpt_001 from ibpt"), "1");
  EXPECT_EQ(conn.QueryValue(
                "insert into fornecedor (id_empresa, nome_fantasia, razao_social, id_usuario_cadastro)"
                " values (1, 'F', 'F LTDA', 1) returning id_fornecedor"),
            "1");
}

TEST(Functions, SaleTotalsCountActiveLinesWithTheirExtras) {
  test::TestDatabase tdb;
  MinimalCompany(tdb);
  db::PgConnection conn(tdb.Params());
  // Line 1: 2 x 10 with 4 of extras priced into its addition (the extras rows are
  // only what was chosen); line 2 cancelled; line 3 discounted; line 4 still
  // being typed (status 0).
  conn.Exec(
      "insert into venda (ven_001, emp_001, ven_024, ven_025, sit_001) values (1, 1, 'M', 1, 8);"
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, acrescimo, ite_005, sit_001)"
      " values (1, 1, 1, 1, 2, 10, 4, 24, 4), (1, 1, 2, 2, 1, 5, null, 5, 2),"
      "        (1, 1, 3, 2, 3, 5, null, 13.5, 4), (1, 1, 4, 2, 1, 5, null, 5, 0);"
      "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional)"
      " values (1, 1, 1, 1), (1, 1, 1, 2);");
  EXPECT_EQ(conn.QueryValue("select fn_total_itens_venda(1, 1)"), "37.50");
  EXPECT_EQ(conn.QueryValue("select fn_total_itens_venda(99, 1)"), "0");
  EXPECT_EQ(conn.QueryValue("select fn_total_itens_venda(1, 2)"), "0");

  EXPECT_EQ(conn.QueryValue("select fn_calcula_total_venda(1, 1)"), "37.50");
  EXPECT_EQ(conn.QueryValue("select ven_009 from venda where ven_001 = 1 and emp_001 = 1"), "37.50");

  // Cancelling a line and recomputing lowers the stored total.
  conn.Exec("update vendaitem set sit_001 = 2 where ven_001 = 1 and ite_001 = 3");
  conn.Exec("select fn_calcula_total_venda(1, 1)");
  EXPECT_EQ(conn.QueryValue("select ven_009 from venda where ven_001 = 1"), "24.00");

  EXPECT_EQ(conn.QueryValue("select fn_string_opcionais(1, 1, 1, false)"), "BACON, CHEDDAR");
  EXPECT_EQ(conn.QueryValue("select fn_string_opcionais(1, 1, 1, true)"), "BACON (4,00), CHEDDAR (3,00)");
  EXPECT_EQ(conn.QueryValue("select fn_string_opcionais(1, 3, 1, false)"), "");

  // Deleting a line takes its extras with it.
  conn.Exec("delete from vendaitem where ven_001 = 1 and ite_001 = 1");
  EXPECT_EQ(conn.QueryValue("select count(*) from vendaitemopcional"), "0");
}

TEST(Functions, RegisterBalanceIsEntriesMinusExits) {
  test::TestDatabase tdb;
  MinimalCompany(tdb);
  db::PgConnection conn(tdb.Params());
  conn.Exec(
      "insert into caixa (id_caixa, id_empresa, valor_inicial, id_usuario, terminal)"
      " values (1, 1, 100, 1, 'CAIXA01');"
      "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_formapgto)"
      " values (1, 1, 1, 'E', null, 100, null),"   // opening amount
      "        (1, 1, 2, 'E', 'V', 57.30, 1),"     // sale receipt
      "        (1, 1, 3, 'E', 'S', 20, 1),"        // supply
      "        (1, 1, 4, 'S', 'R', 30, 1),"        // withdrawal
      "        (1, 1, 5, 'S', 'E', 7.30, 1);"      // reversal
      "insert into caixa (id_caixa, id_empresa, valor_inicial, id_usuario, id_situacao, terminal)"
      " values (2, 1, 50, 1, 1, 'CAIXA01');"
      "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor) values (1, 2, 1, 'E', 50);");
  EXPECT_EQ(conn.QueryValue("select fn_saldo_caixa(1, 1)"), "140.00");
  EXPECT_EQ(conn.QueryValue("select fn_saldo_caixa(2, 1)"), "50.00");
  EXPECT_EQ(conn.QueryValue("select fn_saldo_caixa(3, 1)"), "0");

  // The closing stores the balance computed by the server in the same statement.
  conn.Exec("update caixa set id_situacao = 1, valor_total = fn_saldo_caixa(id_caixa, id_empresa)"
            " where id_caixa = 1 and id_empresa = 1");
  EXPECT_EQ(conn.QueryValue("select valor_total from caixa where id_caixa = 1"), "140.00");

  EXPECT_NE(ErrorOf(conn, "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor)"
                          " values (1, 2, 2, 'X', 1)"),
            "");
}

TEST(Functions, StatusTextsAndWeekdayNames) {
  test::TestDatabase tdb;
  db::PgConnection conn(tdb.Params());
  const std::vector<std::pair<std::string, std::string>> statuses = {
      {"0", "EM DIGITAÇÃO"}, {"1", "ENCERRADO"}, {"2", "CANCELADO"},
      {"3", "INATIVO"},      {"4", "ATIVO"},     {"5", "BLOQUEADO"},
      {"6", "EM TRÂNSITO"},  {"7", "PAGO"},      {"8", "EM ABERTO"},
      {"11", "AUTORIZADA"},  {"15", "AGUARDANDO LIBERAÇÃO"},
      {"19", "RESERVADO / AGENDADO"}, {"21", "PRÉ-FECHAMENTO"},
      {"99", "SITUAÇÃO 99"}, {"null", ""}};
  for (const auto& [code, text] : statuses)
    EXPECT_EQ(conn.QueryValue("select cast(fn_situacoes(" + code + ") as varchar(100))"), text)
        << "code " << code;

  const std::vector<std::pair<std::string, std::string>> days = {
      {"date '2026-12-13'", "Domingo"},      {"date '2026-12-14'", "Segunda-feira"},
      {"date '2026-12-15'", "Terça-feira"},  {"date '2026-12-16'", "Quarta-feira"},
      {"date '2026-12-17'", "Quinta-feira"}, {"date '2026-12-18'", "Sexta-feira"},
      {"date '2026-12-19'", "Sábado"},       {"timestamp '2026-12-19 23:59:59'", "Sábado"},
      {"null::date", ""}};
  for (const auto& [day, name] : days)
    EXPECT_EQ(conn.QueryValue("select fn_nome_dia_semana(" + day + ")"), name) << day;
}

namespace {

// Station A opens something inside a transaction; station B tries the same while
// A's transaction is still open, then A commits. B must fail, and not before A
// has decided (B waits on A's row).
std::string SecondStationError(const test::TestDatabase& tdb, const std::string& first,
                               const std::string& second) {
  db::PgConnection a(tdb.Params());
  db::PgConnection b(tdb.Params());
  a.Exec("begin");
  a.Exec(first);
  auto pending = std::async(std::launch::async, [&b, &second]() {
    b.Exec("begin");
    std::string error = ErrorOf(b, second);
    b.Exec(error.empty() ? "commit" : "rollback");
    return error;
  });
  bool waited = pending.wait_for(std::chrono::milliseconds(300)) == std::future_status::timeout;
  a.Exec("commit");
  std::string error = pending.get();
  EXPECT_TRUE(waited) << "the second station did not wait for the first";
  return error;
}

}  // namespace

TEST(Constraints, TwoStationsCannotOpenOneTableOrTab) {
  test::TestDatabase tdb;
  MinimalCompany(tdb);
  const std::string mesa =
      "insert into venda (ven_001, emp_001, ven_024, ven_025, sit_001) values (%d, 1, 'M', 1, 8)";
  auto sql = [](std::string s, int id) { return s.replace(s.find("%d"), 2, std::to_string(id)); };

  std::string error = SecondStationError(tdb, sql(mesa, 1), sql(mesa, 2));
  EXPECT_NE(error.find("venda_mesa_aberta"), std::string::npos) << error;

  const std::string comanda =
      "insert into venda (ven_001, emp_001, ven_024, ven_026, sit_001) values (%d, 1, 'C', 15, 8)";
  error = SecondStationError(tdb, sql(comanda, 3), sql(comanda, 4));
  EXPECT_NE(error.find("venda_comanda_aberta"), std::string::npos) << error;

  db::PgConnection conn(tdb.Params());
  // A pre-billed table is still taken; moving a tab onto it is refused too.
  conn.Exec("update venda set sit_001 = 21 where ven_001 = 1");
  EXPECT_NE(ErrorOf(conn, sql(mesa, 5)), "");
  EXPECT_NE(ErrorOf(conn, "update venda set ven_024 = 'M', ven_026 = null, ven_025 = 1 where ven_001 = 3"),
            "");
  // Once closed and released (or cancelled) the table opens again, and other
  // tables, counter sales and deliveries are not affected.
  conn.Exec("update venda set sit_001 = 1, ven_015 = 0 where ven_001 = 1");
  EXPECT_EQ(ErrorOf(conn, sql(mesa, 6)), "");
  conn.Exec("update venda set sit_001 = 2 where ven_001 = 6");
  EXPECT_EQ(ErrorOf(conn, sql(mesa, 7)), "");
  EXPECT_EQ(ErrorOf(conn, "insert into venda (ven_001, emp_001, ven_024, ven_025, sit_001) values (8, 1, 'M', 2, 8);"
                          "insert into venda (ven_001, emp_001, ven_024, sit_001) values (9, 1, 'B', 0), (10, 1, 'B', 0);"
                          "insert into venda (ven_001, emp_001, ven_024, sit_001) values (11, 1, 'D', 8), (12, 1, 'D', 8)"),
            "");
}

TEST(Constraints, OneOpenCashRegisterPerCompanyUnlessPerStation) {
  test::TestDatabase tdb;
  MinimalCompany(tdb);
  const std::string abre =
      "insert into caixa (id_caixa, id_empresa, id_usuario, terminal) values (%d, 1, %d, '%s')";
  auto sql = [&abre](int id, int user, const std::string& station) {
    char buf[200];
    std::snprintf(buf, sizeof buf, abre.c_str(), id, user, station.c_str());
    return std::string(buf);
  };

  // Shared register: a second station of the same company is refused even when
  // both open at the same moment.
  std::string error = SecondStationError(tdb, sql(1, 1, "ESTACAO1"), sql(2, 2, "ESTACAO2"));
  EXPECT_NE(error.find("caixa aberto"), std::string::npos) << error;

  db::PgConnection conn(tdb.Params());
  // One register per station when the company keeps individual registers, but
  // still one per station and one per user.
  conn.Exec("update empresas set b_pdv_nao_coletivo = true where emp_001 = 1");
  EXPECT_EQ(ErrorOf(conn, sql(3, 2, "ESTACAO2")), "");
  EXPECT_NE(ErrorOf(conn, sql(4, 2, "ESTACAO3")), "");  // same user
  EXPECT_NE(ErrorOf(conn, sql(5, 3, "ESTACAO2")), "");  // same station

  // Closing a register lets it be opened again; reopening a closed one while
  // another is open is refused in the shared mode.
  conn.Exec("update empresas set b_pdv_nao_coletivo = false where emp_001 = 1");
  conn.Exec("update caixa set id_situacao = 1 where id_caixa in (1, 3)");
  EXPECT_EQ(ErrorOf(conn, sql(6, 1, "ESTACAO1")), "");
  EXPECT_NE(ErrorOf(conn, "update caixa set id_situacao = 4 where id_caixa = 3"), "");
}

TEST(Constraints, StockFiscalNumbersAndDeleteFallBack) {
  test::TestDatabase tdb;
  MinimalCompany(tdb);
  db::PgConnection conn(tdb.Params());

  // One balance row per product and sector.
  conn.Exec("insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade)"
            " values (1, 1, 1, 10)");
  EXPECT_NE(ErrorOf(conn, "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade)"
                          " values (1, 1, 1, 5)"),
            "");

  // An NFC-e number is used once per company and series; SAT numbers and
  // receipt numbers do not take part.
  conn.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001, tipofiscal, ven_036, numero_cupom)"
            " values (1, 1, 'B', 1, 'NFCE', '1', 57), (2, 1, 'B', 1, 'NFCE', '2', 57),"
            "        (3, 1, 'B', 1, 'SAT', '900001', 57), (4, 1, 'B', 1, null, null, 57)");
  EXPECT_NE(ErrorOf(conn, "insert into venda (ven_001, emp_001, ven_024, sit_001, tipofiscal, ven_036, numero_cupom)"
                          " values (5, 1, 'B', 1, 'NFCE', '1', 57)"),
            "");

  // An NF-e number is used once per company, model and series.
  conn.Exec("insert into clientes (cli_001, emp_001, cli_002) values (1, 1, 'CLIENTE');"
            "insert into nota_saida (id_empresa, id_cliente, id_usuario, numero, serie, cfop)"
            " values (1, 1, 1, 10, 1, '5102'), (1, 1, 1, 10, 2, '5102')");
  EXPECT_NE(ErrorOf(conn, "insert into nota_saida (id_empresa, id_cliente, id_usuario, numero, serie, cfop)"
                          " values (1, 1, 1, 10, 1, '5102')"),
            "");

  // Registers in use cannot be deleted, so the edit forms fall back to
  // inactivating them; unused ones go.
  conn.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001) values (10, 1, 'B', 0);"
            "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005)"
            " values (1, 10, 1, 1, 1, 10, 10)");
  EXPECT_NE(ErrorOf(conn, "delete from materiais where mat_001 = 1 and emp_001 = 1"), "");
  EXPECT_NE(ErrorOf(conn, "delete from unidades where uni_001 = 1 and emp_001 = 1"), "");
  EXPECT_NE(ErrorOf(conn, "delete from clientes where cli_001 = 1 and emp_001 = 1"), "");
  EXPECT_NE(ErrorOf(conn, "delete from venda where ven_001 = 10 and emp_001 = 1"), "");
  EXPECT_EQ(ErrorOf(conn, "delete from opcional where descricao = 'CHEDDAR'"), "");
}

TEST(Demo, LoadsIntoAFreshDatabaseAndCanRingUpASale) {
  test::TestDatabase tdb;
  db::PgConnection conn(tdb.Params());
  db::LoadSqlFolder(conn, QUORVI_DEMO_DIR);

  EXPECT_EQ(conn.QueryValue("select count(*) from empresas"), "1");
  // The administrator logs in with an empty stored password, so the first login
  // asks for a new one.
  EXPECT_EQ(conn.QueryValue("select count(*) from usuarios where upper(usu_003) = 'ADMIN'"
                            " and sit_001 = 4 and dat_001_3 is null and b_acesso_caixa"
                            " and coalesce(usu_004, '') = ''"),
            "1");
  EXPECT_EQ(conn.QueryValue("select string_agg(distinct sfi_codigo::text, ',' order by sfi_codigo::text)"
                            " from formapgto where emp_001 = 1 and sfi_codigo between 1 and 5"),
            "1,2,3,4,5");
  EXPECT_EQ(conn.QueryValue("select count(*) from formapgto where b_fiado and id_conta is not null"), "1");
  EXPECT_GE(std::stoi(conn.QueryValue("select count(*) from materiais where emp_001 = 1")), 5);
  EXPECT_GE(std::stoi(conn.QueryValue("select count(*) from categoria where emp_001 = 1")), 3);
  EXPECT_GE(std::stoi(conn.QueryValue("select count(*) from mesa where emp_001 = 1")), 10);
  EXPECT_GE(std::stoi(conn.QueryValue("select count(*) from comanda where emp_001 = 1")), 10);
  EXPECT_EQ(conn.QueryValue("select count(*) from desc_tamanho_material where id_empresa = 1"), "1");
  EXPECT_EQ(conn.QueryValue("select count(*) from setor_estoque where id_empresa = 1 and id_setor = 1"), "1");
  // A launch's default waiter (the lowest-numbered active waiter) is the demo's
  // waiter, not the administrator, and the waiter may pre-bill a table.
  EXPECT_EQ(conn.QueryValue("select g.usu_003 from usuarios g where g.sit_001 = 4 and g.b_funcao_garcom"
                            " order by g.usu_001 limit 1"),
            "GARCOM");
  EXPECT_EQ(conn.QueryValue("select b_permite_prefechamento_mesa_comanda from usuarios where usu_003 = 'GARCOM'"), "t");

  // Open table 1, launch two lines and recompute the total, as the table
  // service does; then open a register and receive the sale.
  conn.Exec(
      "insert into venda (ven_001, ven_029, ven_002, emp_001, dat_001_1, ven_004, ven_024, ven_025,"
      " cli_001, sit_001, usu_001_1, ven_023, terminal_abertura)"
      " select coalesce(max(ven_001), 0) + 1, coalesce(max(ven_001), 0) + 1, 0, 1, localtimestamp,"
      " localtimestamp, 'M', (select mes_001 from mesa where emp_001 = 1 and mes_003 = 1), 0, 8, 1,"
      " 'N', 'ESTACAO' from venda where emp_001 = 1;"
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, gar_001,"
      " ite_013, quantidade_impressao)"
      " select 1, 1, 1, mat_001, 2, mat_008, 2 * mat_008, 2, mat_021, 2 from materiais"
      " where emp_001 = 1 and mat_004 = '1';"
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, gar_001,"
      " ite_013, quantidade_impressao)"
      " select 1, 1, 2, mat_001, 1, mat_008, mat_008, 2, mat_021, 1 from materiais"
      " where emp_001 = 1 and mat_004 = '10';"
      "select fn_calcula_total_venda(1, 1);"
      "insert into caixa (id_caixa, id_empresa, valor_inicial, id_usuario, terminal)"
      " values (1, 1, 50, 1, 'ESTACAO');"
      "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor)"
      " values (1, 1, 1, 'E', 50);"
      "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor,"
      " id_formapgto, id_venda) values (1, 1, 2, 'E', 'V', 34, 1, 1);"
      "update venda set sit_001 = 1 where ven_001 = 1 and emp_001 = 1;");
  EXPECT_EQ(conn.QueryValue("select ven_009 from venda where ven_001 = 1 and emp_001 = 1"), "34.00");
  EXPECT_EQ(conn.QueryValue("select fn_saldo_caixa(1, 1)"), "84.00");
}
