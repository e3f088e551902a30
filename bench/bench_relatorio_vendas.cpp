// "Produtos vendidos" (report 0 of the sales report selector) over 100,000 sale
// lines of 10,000 products in 20,000 sales, each paid through a register, from
// its query to the PDF file, against a throwaway database of the test cluster.
// The counters split one run into its stages (query and rows, layout, PDF) in
// milliseconds. Without the test cluster (QUORVI_TEST_PGHOST unset, as
// scripts/test exports it) the benchmark skips.
#include <benchmark/benchmark.h>

#include "bench_iteracoes.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "Funcao_DB.h"
#include "RelatorioSaida.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uRegrasRelatorioVendas.h"
#include "uRelatoriosProdutos.h"
#include "uSessao.h"

namespace {

// Loads a throwaway database once, then times the report from query to PDF file, with a stopwatch
// restarted between the stages. The program folder, the main connection and the session are
// process-wide, so they are set before the rules object is built and the first two are undone at
// the end. Nested blocks fix the order of release: rules first, then the connection, then the
// database, then the folder.
void BM_ProdutosVendidosPDF(benchmark::State& state) {
  // Leaves before any global state is touched, so there is nothing to undo on this path.
  if (!std::getenv("QUORVI_TEST_PGHOST")) {
    state.SkipWithError("QUORVI_TEST_PGHOST não definido: rode com o cluster de teste (scripts/test o exporta)");
    return;
  }
  QTemporaryDir pasta;
  quorvi::internal::DefinePastaPrograma(pasta.path());
  CriaPastaPrograma(QStringLiteral("CONF"));
  {
    quorvi::test::TestDatabase tdb;
    const std::string produtos = std::to_string(TamanhoDoBench(10000, 200));
    const std::string vendas = std::to_string(TamanhoDoBench(20000, 400));
    const std::string linhas = std::to_string(TamanhoDoBench(100000, 2000));
    tdb.Exec(std::string()+
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Bar');"
        "insert into usuarios (usu_001, usu_002, usu_003) values (1, 'Ana', 'ana');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into caixa (id_caixa, id_empresa, id_usuario, id_situacao, terminal) values (1, 1, 1, 4, 'A');"
        "insert into materiais (mat_001, emp_001, mat_004, mat_003, mat_008, mat_012, uni_001)"
        " select g, 1, 'P' || g, 'PRODUTO ' || g, 5, 2, 1 from generate_series(1, " + produtos + ") g;"
        "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004)"
        " select g, 1, 'M', 1, timestamp '2024-07-01 08:00' + g * interval '1 minute' from generate_series(1, " + vendas + ") g;"
        "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_venda)"
        " select 1, 1, g, 'E', 'V', 1, g from generate_series(1, " + vendas + ") g;");
    // Gives the planner the sizes of these two tables before the large insert below; the second
    // analyze covers the lines and the rest.
    tdb.Exec("analyze venda, materiais");
    tdb.Exec(
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001)"
        " select 1, (g - 1) / 5 + 1, (g - 1) % 5 + 1, (g * 7) % " + produtos + " + 1, 1 + g % 3, 5, 5 * (1 + g % 3), 4"
        " from generate_series(1, " + linhas + ") g;");
    tdb.Exec("analyze");
    QSqlDatabase db = tdb.Open(QStringLiteral("bench_relatorio_vendas"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    // Company 1 owns every row loaded above.
    SessaoAtual.iEmp = 1;
    {
      TRegrasRelatorioVendas regras(db, 1);
      // The last of 20,000 sales, one a minute, falls on 15 July, so the month covers them all.
      regras.filtros.inicio = QDate(2024, 7, 1);
      regras.filtros.fim = QDate(2024, 7, 31);
      const QString arquivo = pasta.filePath(QStringLiteral("produtos.pdf"));
      // Overwritten by each iteration: the stage counters show the last run, not a mean.
      double consulta = 0, montagem = 0, pdf = 0;
      int linhas = 0, paginas = 0;
      for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        std::optional<TRelatorio> r = RelatorioProdVendidos(regras);
        consulta = double(t.nsecsElapsed()) / 1e6;
        if (!r) {
          state.SkipWithError("relatório vazio");
          // SkipWithError does not leave the loop by itself.
          break;
        }
        t.restart();
        const std::vector<TPaginaRelatorio> p = PreparaRelatorio(*r);
        montagem = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        SalvaPDF(p, arquivo, r->Nome);
        pdf = double(t.nsecsElapsed()) / 1e6;
        linhas = r->Dados->Linhas();
        paginas = static_cast<int>(p.size());
      }
      state.counters["consulta_ms"] = consulta;
      state.counters["montagem_ms"] = montagem;
      state.counters["pdf_ms"] = pdf;
      state.counters["linhas"] = linhas;
      state.counters["paginas"] = paginas;
    }
    // Qt expects no live handle when a connection is removed, so the global copy and the local one
    // are emptied first; the rules object went with its block.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_relatorio_vendas"));
  }
  quorvi::internal::DefinePastaPrograma({});
}
BENCHMARK(BM_ProdutosVendidosPDF)->Unit(benchmark::kMillisecond)->Iterations(IteracoesDoBench(3));

}  // namespace

int main(int argc, char** argv) {
  // Fonts and the PDF writer need a GUI application, not a display.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Takes Qt's own options out of argv before the benchmark library parses the rest.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
