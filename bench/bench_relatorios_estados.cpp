// Every report of the sales report selector (its query and the report it builds)
// and one production tick over 200 pending lines, on the same house of 10,000
// sales in three databases of one run:
//   analisada  every table analysed;
//   instalacao a fresh install: only the sales, their lines and the register
//              items analysed, the small tables (products, registers, users...)
//              never reached by autovacuum;
//   nunca      nothing analysed, as a backup just restored.
// Autovacuum is off on every table of the last two, so their state holds for the
// run. The counter x_analisada is each time against the analysed database's.
// Without the test cluster (QUORVI_TEST_PGHOST unset, as scripts/test exports
// it) the benchmark skips.
#include <benchmark/benchmark.h>

#include "bench_iteracoes.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "Funcao_DB.h"
#include "bench_mensagens.h"
#include "bench_producao.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uImpressaoProducao.h"
#include "uMenuServicos.h"
#include "uRegrasRelatorioVendas.h"
#include "uSessao.h"

namespace {

// Registers one benchmark per report and database state, plus the production tick in each state,
// and runs them against databases kept in one global environment. A state's database is built by
// the first benchmark that asks for it and reused by the later ones. The analysed state is
// registered first because its times are stored as the base the other two are divided by. The
// environment has to exist before the benchmarks run and is released after them, while the Qt
// application is still alive.
enum class Estado { Analisada, Instalacao, Nunca };
// Indexed by the enum's value, so the names must stay in the enum's order.
constexpr const char* kNomeEstado[] = {"analisada", "instalacao", "nunca"};

// The house: 40 products, 10,000 sales over four weeks (one in twenty
// cancelled, every type, fiscal documents of the four kinds), 50,000 lines, a
// register a day with one item per sale, tips, partial payments, outgoing and
// incoming notes, payables and receivables; then 20 open tabs with 200 lines
// sent to production.
std::string SqlDaCasa() {
  // Sales are 4 minutes apart from 08:00 on 1 July, so the 10,000th falls on 29 July. Their
  // register is (g * 4 + 480) / 1440 + 1, where 480 is the minutes up to 08:00: sale 239 gives 1,
  // sale 240, at midnight, gives 2. The last sales would give 29, which least() holds at 28, the
  // last register there is.
  const std::string vendas = std::to_string(TamanhoDoBench(10000, 200));
  // Keep this at five times the sales, in both sizes: line g belongs to sale (g - 1) / 5 + 1, so a
  // larger number would produce lines of sales that were not inserted.
  const std::string linhas = std::to_string(TamanhoDoBench(50000, 1000));
  // Rows come out of remainders of g, so every load is identical: sale 20 is type 'M', document
  // 'SAT' and cancelled, as 20 divides by 5, 4 and 20. Numbers from 100001 up keep the extra
  // register movements and the open tabs apart from the sales. The 200 tab lines are dealt round
  // 20 tabs: n = 1 and n = 21 both go to tab 100001, ten lines to each.
  return std::string() +
         "insert into empresas (emp_001, emp_002, emp_003, comissao_vendedor) values (1, 'Razão', 'Bar', 5);"
         "insert into usuarios (usu_001, usu_002, usu_003) select g, 'USUARIO ' || g, 'u' || g"
         " from generate_series(1, 10) g;"
         "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN')"
         " on conflict do nothing;"
         "insert into categoria (cat_001, emp_001, cat_002) select g, 1, 'CATEGORIA ' || g from generate_series(1, 5) g;"
         "insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, id_usuario_cadastro)"
         " values (1, 1, 'FORNECEDOR', 'FORNECEDOR', 1);"
         "insert into materiais (mat_001, emp_001, mat_004, mat_003, mat_008, mat_012, uni_001, cat_001,"
         " id_fornecedor, cso_codigo)"
         " select g, 1, 'P' || g, 'PRODUTO ' || g, 5, 2, 1, g % 5 + 1, 1, 102 + g % 2 from generate_series(1, 40) g;"
         "insert into mesa (mes_001, emp_001, mes_002, mes_003) select g, 1, 'MESA ' || g, g"
         " from generate_series(1, 30) g;"
         "insert into clientes (cli_001, emp_001, cli_002) select g, 1, 'CLIENTE ' || g from generate_series(1, 200) g;"
         "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'DINHEIRO', 1),"
         " (2, 1, 'CARTÃO', 3);"
         "insert into conta (id_conta, id_empresa, descricao) values (1, 1, 'DESPESAS'), (2, 1, 'VENDAS');"
         "insert into caixa (id_caixa, id_empresa, id_usuario, id_situacao, terminal, data_abertura, data_fechamento)"
         " select g, 1, 1, 5, 'A', timestamp '2024-07-01 07:00' + (g - 1) * interval '1 day',"
         " timestamp '2024-07-01 23:59' + (g - 1) * interval '1 day' from generate_series(1, 28) g;"
         "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004, ven_008, ven_009, valor_couvert_f,"
         " ven_025, ven_026, ven_029, id_vendedor, id_entregador, cli_001, tipofiscal, ven_037, ven_038, ven_034,"
         " numero_cupom, ven_036)"
         " select g, 1, (array['M', 'D', 'B', 'C', 'P'])[g % 5 + 1], case when g % 20 = 0 then 2 else 1 end, t,"
         " 2, 40, case when g % 7 = 0 then 3 end, case when g % 5 = 0 then g % 30 + 1 end,"
         " case when g % 5 = 3 then g % 100 + 1 end, g, g % 3 + 1, case when g % 5 = 1 then 9 end,"
         " case when g % 4 = 0 then g % 200 + 1 end, (array['SAT', 'NFCE', 'ECF', 'MFE'])[g % 4 + 1], t, 'K' || g,"
         " case when g % 20 = 0 then 'C' || g end, g, 1"
         " from (select g, timestamp '2024-07-01 08:00' + g * interval '4 minutes' as t"
         " from generate_series(1, " + vendas + ") g) s;"
         "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_formapgto,"
         " data, id_venda)"
         " select 1, least((g * 4 + 480) / 1440 + 1, 28), g, 'E', 'V', 40, g % 2 + 1,"
         " timestamp '2024-07-01 08:00' + g * interval '4 minutes', g from generate_series(1, " + vendas + ") g;"
         "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, data, observacao)"
         " select 1, g % 28 + 1, 100000 + g, case when g % 2 = 0 then 'E' else 'S' end,"
         " case when g % 2 = 0 then 'S' else 'R' end, 50,"
         " timestamp '2024-07-01 09:00' + (g % 28) * interval '1 day', 'MOVIMENTO ' || g"
         " from generate_series(1, 100) g;"
         "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, gar_001, sit_001)"
         " select 1, (g - 1) / 5 + 1, (g - 1) % 5 + 1, (g * 7) % 40 + 1, 1 + g % 3, 5, 5 * (1 + g % 3),"
         " g % 10 + 1, case when g % 17 = 0 then 2 else 4 end from generate_series(1, " + linhas + ") g;"
         "insert into trocogarcom (id_caixa, id_empresa, id_usuario, id_venda, valor)"
         " select least((g * 4 + 480) / 1440 + 1, 28), 1, g % 10 + 1, g, 2"
         " from generate_series(10, " + vendas + ", 10) g;"
         "insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor, id_usuario, data_hora,"
         " id_situacao)"
         " select g, 1, 1, 10, 1, timestamp '2024-07-01 08:00' + g * interval '4 minutes',"
         " case when g % 50 = 0 then 2 else 4 end from generate_series(5, " + vendas + ", 5) g;"
         "insert into cfop (cfop_codigo, cfop_descricao) values ('5102', 'Venda') on conflict (cfop_codigo) do nothing;"
         "insert into nota_saida (id_empresa, id_cliente, id_usuario, id_situacao, numero, serie, cfop, valor_total,"
         " data_emissao)"
         " select 1, g % 200 + 1, 1, case when g % 10 = 0 then 2 else 11 end, g, 1, '5102', 100,"
         " date '2024-07-01' + g % 28 from generate_series(1, 2000) g;"
         "insert into cpagar (id_cpagar, id_empresa, id_fornecedor, id_conta, valor, valor_pago, data,"
         " data_vencimento, data_pagamento, id_situacao, id_usuario)"
         " select g, 1, 1, 1, 100, case when g % 2 = 0 then 100 else 0 end, timestamp '2024-06-20',"
         " date '2024-07-01' + g % 28, case when g % 2 = 0 then timestamp '2024-07-01' + (g % 28) * interval '1 day' end,"
         " case when g % 2 = 0 then 7 else 4 end, 1 from generate_series(1, 500) g;"
         "insert into creceber (id_creceber, id_empresa, id_cliente, id_conta, valor, valor_pago, data,"
         " data_vencimento, data_pagamento, id_situacao, id_usuario)"
         " select g, 1, g % 200 + 1, 2, 100, case when g % 2 = 0 then 100 else 0 end, timestamp '2024-06-20',"
         " date '2024-07-01' + g % 28, case when g % 2 = 0 then timestamp '2024-07-01' + (g % 28) * interval '1 day' end,"
         " case when g % 2 = 0 then 7 else 4 end, 1 from generate_series(1, 500) g;"
         "insert into nota_entrada (id_nota_entrada, id_empresa, id_fornecedor, id_usuario, id_situacao, numero,"
         " serie, data_emissao, data_entrada, cfop, valor_total)"
         " select g, 1, 1, 1, 1, g, 1, date '2024-07-01' + g % 28, date '2024-07-01' + g % 28, '1102', 500"
         " from generate_series(1, 200) g;"
         // The open tabs whose lines the tick prints.
         "insert into venda (ven_001, emp_001, ven_024, ven_026, ven_029, sit_001)"
         " select 100000 + g, 1, 'C', 1000 + g, 100000 + g, 8 from generate_series(1, 20) g;"
         "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_006, ite_013, gar_001)"
         " select 1, 100000 + (n - 1) % 20 + 1, n, n % 10 + 1, 1, 'sem sal', 2 + n % 2, 7"
         " from generate_series(1, 200) n;";
}

// Autovacuum off on every table, before the load.
const char kSemAutovacuum[] =
    "do $$ declare t regclass; begin"
    " for t in select c.oid from pg_class c join pg_namespace n on n.oid = c.relnamespace"
    " where n.nspname = 'public' and c.relkind = 'r' loop"
    " execute format('alter table %s set (autovacuum_enabled = false)', t); end loop; end $$";

// One database with its open connection. All members are empty until the first Conecta for that
// state.
struct Casa {
  std::unique_ptr<quorvi::test::TestDatabase> tdb;
  QSqlDatabase db;
  // Kept because Qt removes a connection by name, after the handles are gone.
  QString conexao;
};

// Shared by all the benchmarks of the process, so that the costly load happens once per state and
// not once per benchmark.
struct Ambiente {
  QTemporaryDir pasta;
  ImpressoraTCP cozinha, bar;
  // References to an entry stay valid when another state is added, which a std::map guarantees;
  // Conecta and Tick hold such references.
  std::map<Estado, Casa> casas;
  std::map<std::string, double> analisada;  // ms per case name, of the analysed database
};
// A plain pointer, so that main decides when it is released; a static object would outlive the Qt
// application. Null outside the span between PreparaAmbiente and LiberaAmbiente.
Ambiente* ambiente = nullptr;

// Returns the connection of a state, building its database on the first call. Callers do this
// before their timed loop, so the load is not measured.
QSqlDatabase Conecta(Estado e) {
  Casa& c = ambiente->casas[e];
  if (!c.tdb) {
    c.tdb = std::make_unique<quorvi::test::TestDatabase>();
    // Comes before the load, or a background analyze could give these tables the very statistics
    // the state is meant to lack.
    if (e != Estado::Analisada) c.tdb->Exec(kSemAutovacuum);
    c.tdb->Exec(SqlDaCasa());
    // The last branch is a statement that does nothing, leaving that database without statistics.
    c.tdb->Exec(e == Estado::Analisada    ? "analyze"
                : e == Estado::Instalacao ? "analyze venda, vendaitem, caixaitem"
                                          : "select 1");
    // The connections stay open side by side, and Qt would replace an earlier one opened under the
    // same name.
    c.conexao = QStringLiteral("bench_estados_") + QLatin1String(kNomeEstado[int(e)]);
    c.db = c.tdb->Open(c.conexao);
  }
  // Repeated on every call, not only on the first: the previous benchmark may have left the main
  // connection on another state's database.
  DefineConexaoPrincipal(c.db);
  SessaoAtual = Projeto{};
  SessaoAtual.iEmp = 1;
  return c.db;
}

// Publishes the mean time and, outside the analysed state, its ratio to the analysed one: 30 ms
// against 12 ms gives 2.5. With no stored base, as when a filter runs only one of the other
// states, the ratio is left out.
void Compara(benchmark::State& state, const std::string& caso, double ms, Estado e) {
  if (e == Estado::Analisada) ambiente->analisada[caso] = ms;
  else if (auto it = ambiente->analisada.find(caso); it != ambiente->analisada.end() && it->second > 0)
    state.counters["x_analisada"] = ms / it->second;
  state.counters["ms"] = ms;
}

// Times one catalogue entry in one state. The clock around the call feeds the ms counter; the
// library's own time also includes destroying the report at the end of each pass.
void Relatorio(benchmark::State& state, int indice, Estado e) {
  if (!std::getenv("QUORVI_TEST_PGHOST")) {
    state.SkipWithError("QUORVI_TEST_PGHOST não definido: rode com o cluster de teste (scripts/test o exporta)");
    return;
  }
  TRegrasRelatorioVendas regras(Conecta(e), 1);
  regras.filtros.inicio = QDate(2024, 7, 1);
  regras.filtros.fim = QDate(2024, 7, 31);
  // Supplier 1 is the one given to every product, payable and incoming note of the house, so this
  // filter does not empty the reports that use it.
  regras.filtros.fornecedor = QStringLiteral("1");
  // Registra passes the entry's own indice, which is used here as a position, so the two must
  // agree throughout the catalogue.
  const TEntradaRelatorio& entrada = CatalogoRelatorios()[indice];
  // Stays at -1 if no iteration ran, which tells that apart from a report with no rows, counted as
  // 0.
  int linhas = -1;
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::optional<TRelatorio> r = entrada.gera(regras);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    linhas = r && r->Dados ? r->Dados->Linhas() : 0;
  }
  state.counters["linhas"] = linhas;
  // The case name leaves the state out, so that the three runs of a report share one key.
  Compara(state, "relatorio " + std::to_string(indice), n ? total / n : 0, e);
}

// Times one production pass with the 200 tab lines pending. Each pass changes those lines, so they
// are put back before the next one.
void Tick(benchmark::State& state, Estado e) {
  if (!std::getenv("QUORVI_TEST_PGHOST")) {
    state.SkipWithError("QUORVI_TEST_PGHOST não definido: rode com o cluster de teste (scripts/test o exporta)");
    return;
  }
  MensagensDoBench msgs;
  // The previous service is put back below, before msgs goes out of scope; otherwise the global
  // pointer would be left dangling.
  ServicoMensagens* anterior = InstalaServicoMensagens(&msgs);
  QSqlDatabase db = Conecta(e);
  // Valid only after Conecta, which creates the database this refers to.
  const quorvi::test::TestDatabase& tdb = *ambiente->casas[e].tdb;
  double total = 0;
  int n = 0, consultas = 0;
  {
    // Declared before producao, which is built on it, so it is destroyed after it. The block ends
    // both while the message service is still installed.
    TServicosMenu servicos(db);
    TImpressaoProducao producao(servicos);
    // The first tick of a run also loads the printers' profiles and connects;
    // the ones measured are those of a station already printing.
    tdb.Exec("update vendaitem set ite_008 = 'N', ite_011 = 'S', quantidade_impressao = 1"
             " where emp_001 = 1 and ven_001 > 100000");
    producao.TmImpMobileTimer();
    for (auto _ : state) {
      // Keeps the reset out of the library's time. Without the reset, later passes would not start
      // from the same 200 lines.
      state.PauseTiming();
      tdb.Exec("update vendaitem set ite_008 = 'N', ite_011 = 'S', quantidade_impressao = 1"
               " where emp_001 = 1 and ven_001 > 100000");
      state.ResumeTiming();
      const auto t0 = std::chrono::steady_clock::now();
      producao.TmImpMobileTimer();
      total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      ++n;
    }
    // Read before the block ends and takes producao with it; the value is that of the last pass.
    consultas = producao.ConsultasUltimaExecucao();
  }
  InstalaServicoMensagens(anterior);
  state.counters["consultas"] = consultas;
  Compara(state, "tick", n ? total / n : 0, e);
}

// Registers at run time because the cases come from the catalogue. By default the library runs
// them in this order, so the reports see the tab lines before a tick has changed them.
void Registra() {
  for (const TEntradaRelatorio& entrada : CatalogoRelatorios()) {
    // An entry without a generator has nothing to call.
    if (!entrada.gera) continue;
    // Analisada has to come first: Compara finds no base for the other two until it has run.
    for (Estado e : {Estado::Analisada, Estado::Instalacao, Estado::Nunca})
      benchmark::RegisterBenchmark(
          ("BM_Relatorio/" + std::to_string(entrada.indice) + "/" + kNomeEstado[int(e)]).c_str(),
          [i = entrada.indice, e](benchmark::State& s) { Relatorio(s, i, e); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(IteracoesDoBench(3));
  }
  for (Estado e : {Estado::Analisada, Estado::Instalacao, Estado::Nunca})
    benchmark::RegisterBenchmark((std::string("BM_TickProducao/200/") + kNomeEstado[int(e)]).c_str(),
                                 [e](benchmark::State& s) { Tick(s, e); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(IteracoesDoBench(10));
}

// Constructing the environment creates the temporary folder and both printers. The folder is made
// the program's own before CONF is created in it, and the printer profiles are saved last, since
// they need the printers' addresses.
void PreparaAmbiente() {
  ambiente = new Ambiente;
  quorvi::internal::DefinePastaPrograma(ambiente->pasta.path());
  CriaPastaPrograma(QStringLiteral("CONF"));
  LigaImpressaoProducao(ambiente->cozinha, ambiente->bar);
}

// Undoes the setup from the outside in: the main connection, each state's connection, then the
// databases, printers and folder through the delete.
void LiberaAmbiente() {
  DefineConexaoPrincipal(QSqlDatabase());
  for (auto& [e, c] : ambiente->casas) {
    // The stored handle has to be emptied before its connection is removed, as Qt warns about a
    // connection still in use.
    c.db = QSqlDatabase();
    // The name is empty when building that state stopped before its connection was opened.
    if (!c.conexao.isEmpty()) QSqlDatabase::removeDatabase(c.conexao);
  }
  delete ambiente;
  ambiente = nullptr;
  quorvi::internal::DefinePastaPrograma({});
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts need a GUI application, not a display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Lives until main returns, so the connections and fonts used by the benchmarks are released
  // before it.
  QGuiApplication app(argc, argv);
  PreparaAmbiente();
  // Must come before RunSpecifiedBenchmarks, which sees only what is already registered.
  Registra();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  LiberaAmbiente();
  return 0;
}
