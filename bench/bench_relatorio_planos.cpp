// The queries of reports 0 ("Produtos vendidos"), 2 ("Produtos cancelados") and 4
// ("Taxas e serviços") over 10,000 sales of a fresh install: the 40-row product
// table and the register table were never analysed, so the planner guesses their
// size, while the sales and their lines have their statistics. Beside it, the same
// queries once every table is analysed, in the same run. Each must stay well
// under half a second either way. Without the test cluster (QUORVI_TEST_PGHOST
// unset, as scripts/test exports it) the benchmark skips.
#include <benchmark/benchmark.h>

#include "bench_iteracoes.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "Funcao_DB.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uRegrasRelatorioVendas.h"
#include "uRelatoriosServicos.h"
#include "uSessao.h"

namespace {

struct Base {
  QTemporaryDir pasta;
  std::unique_ptr<quorvi::test::TestDatabase> tdb;
  QSqlDatabase db;
};

Base* CriaBase(bool analisada) {
  auto* b = new Base;
  quorvi::internal::DefinePastaPrograma(b->pasta.path());
  CriaPastaPrograma(QStringLiteral("CONF"));
  b->tdb = std::make_unique<quorvi::test::TestDatabase>();
  const std::string vendas = std::to_string(TamanhoDoBench(10000, 200)), linhas = std::to_string(TamanhoDoBench(50000, 1000));
  b->tdb->Exec(std::string()+
      "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Bar');"
      "insert into usuarios (usu_001, usu_002, usu_003) values (1001, 'Ana', 'ana');"
      "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN')"
      " on conflict do nothing;"
      "insert into caixa (id_caixa, id_empresa, id_usuario, id_situacao, terminal) values (1, 1, 1001, 4, 'A');"
      "insert into materiais (mat_001, emp_001, mat_004, mat_003, mat_008, mat_012, uni_001)"
      " select g, 1, 'P' || g, 'PRODUTO ' || g, 5, 2, 1 from generate_series(1, 40) g;"
      // One sale in twenty cancelled; a line in seventeen cancelled.
      "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004, ven_008, ven_009)"
      " select g, 1, 'M', case when g % 20 = 0 then 2 else 1 end,"
      " timestamp '2024-07-01 08:00' + g * interval '4 minutes', 2, 40 from generate_series(1, " + vendas + ") g;"
      "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_venda)"
      " select 1, 1, g, 'E', 'V', 1, g from generate_series(1, " + vendas + ") g;"
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, gar_001, sit_001)"
      " select 1, (g - 1) / 5 + 1, (g - 1) % 5 + 1, (g * 7) % 40 + 1, 1 + g % 3, 5, 5 * (1 + g % 3), 1001,"
      " case when g % 17 = 0 then 2 else 4 end from generate_series(1, " + linhas + ") g;");
  b->tdb->Exec(analisada ? "analyze" : "analyze venda, vendaitem, caixaitem");
  b->db = b->tdb->Open(QStringLiteral("bench_relatorio_planos"));
  DefineConexaoPrincipal(b->db);
  SessaoAtual = Projeto{};
  SessaoAtual.iEmp = 1;
  return b;
}

void Libera(Base* b) {
  DefineConexaoPrincipal(QSqlDatabase());
  b->db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("bench_relatorio_planos"));
  delete b;
  quorvi::internal::DefinePastaPrograma({});
}

void Relatorio(benchmark::State& state, int relatorio, bool analisada) {
  if (!std::getenv("QUORVI_TEST_PGHOST")) {
    state.SkipWithError("QUORVI_TEST_PGHOST não definido: rode com o cluster de teste (scripts/test o exporta)");
    return;
  }
  Base* b = CriaBase(analisada);
  {
    TRegrasRelatorioVendas regras(b->db, 1);
    regras.filtros.inicio = QDate(2024, 7, 1);
    regras.filtros.fim = QDate(2024, 7, 31);
    const TMontadorSQL sql = relatorio == 0   ? regras.MontaSqlProdVendidos()
                             : relatorio == 2 ? regras.MontaSqlProdCancelados()
                                              : MontaSqlTaxas(regras, false);
    int linhas = 0;
    for (auto _ : state) {
      auto dados = regras.Dados(sql);
      linhas = dados ? dados->Linhas() : 0;
    }
    state.counters["linhas"] = linhas;
  }
  Libera(b);
}

void BM_Relatorio0SemEstatisticas(benchmark::State& s) { Relatorio(s, 0, false); }
void BM_Relatorio0Analisada(benchmark::State& s) { Relatorio(s, 0, true); }
void BM_Relatorio2SemEstatisticas(benchmark::State& s) { Relatorio(s, 2, false); }
void BM_Relatorio2Analisada(benchmark::State& s) { Relatorio(s, 2, true); }
void BM_Relatorio4SemEstatisticas(benchmark::State& s) { Relatorio(s, 4, false); }
void BM_Relatorio4Analisada(benchmark::State& s) { Relatorio(s, 4, true); }
BENCHMARK(BM_Relatorio0SemEstatisticas)->Unit(benchmark::kMillisecond)->Iterations(IteracoesDoBench(5));
BENCHMARK(BM_Relatorio0Analisada)->Unit(benchmark::kMillisecond)->Iterations(IteracoesDoBench(5));
BENCHMARK(BM_Relatorio2SemEstatisticas)->Unit(benchmark::kMillisecond)->Iterations(IteracoesDoBench(5));
BENCHMARK(BM_Relatorio2Analisada)->Unit(benchmark::kMillisecond)->Iterations(IteracoesDoBench(5));
BENCHMARK(BM_Relatorio4SemEstatisticas)->Unit(benchmark::kMillisecond)->Iterations(IteracoesDoBench(5));
BENCHMARK(BM_Relatorio4Analisada)->Unit(benchmark::kMillisecond)->Iterations(IteracoesDoBench(5));

}  // namespace

#include "main_com_qt.h"
