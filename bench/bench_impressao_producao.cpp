// One production tick over 200 pending lines in 20 sales (kitchen and bar, on
// loopback network printers), against a throwaway database of the test cluster.
// The counter "consultas" is the statements the tick sent: it must not grow with
// the lines (compare /10 with /200). Without the test cluster
// (QUORVI_TEST_PGHOST unset, as scripts/test exports it) the benchmark skips.
#include <benchmark/benchmark.h>

#include "bench_iteracoes.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "Funcao_DB.h"
#include "bench_mensagens.h"
#include "bench_producao.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uImpressaoProducao.h"
#include "uMenu.h"
#include "uMenuServicos.h"

namespace {

void BM_TickProducao(benchmark::State& state) {
  if (!std::getenv("QUORVI_TEST_PGHOST")) {
    state.SkipWithError("QUORVI_TEST_PGHOST não definido: rode com o cluster de teste (scripts/test o exporta)");
    return;
  }
  const int linhas = int(state.range(0));
  const int vendas = linhas >= 20 ? 20 : 1;
  MensagensDoBench msgs;
  ServicoMensagens* anterior = InstalaServicoMensagens(&msgs);
  QTemporaryDir pasta;
  quorvi::internal::DefinePastaPrograma(pasta.path());
  CriaPastaPrograma("CONF");
  ImpressoraTCP cozinha, bar;
  LigaImpressaoProducao(cozinha, bar);

  {
    quorvi::test::TestDatabase tdb;
    std::string sql =
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Bar do Porto');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001)"
        " select n, 1, 'Produto ' || n, 1 from generate_series(1, 10) n;"
        "insert into opcional (id_opcional, id_empresa, descricao) values (1, 1, 'Bacon');";
    sql += "insert into venda (ven_001, emp_001, ven_024, ven_026, ven_029, sit_001)"
           " select v, 1, 'C', v, 1000 + v, 8 from generate_series(1, " + std::to_string(vendas) + ") v;";
    sql += "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_006, ite_013, gar_001)"
           " select 1, (n - 1) % " + std::to_string(vendas) + " + 1, n, n % 10 + 1, 1, 'sem sal', 2 + n % 2, 7"
           " from generate_series(1, " + std::to_string(linhas) + ") n;";
    sql += "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional)"
           " select ven_001, 1, ite_001, 1 from vendaitem where ite_001 % 5 = 0;";
    tdb.Exec(sql);
    const QString nome = QStringLiteral("bench_producao");
    {
      QSqlDatabase db = tdb.Open(nome);
      DefineConexaoPrincipal(db);
      SessaoAtual = Projeto{};
      SessaoAtual.iEmp = 1;
      TServicosMenu servicos(db);
      TImpressaoProducao producao(servicos);
      for (auto _ : state) {
        state.PauseTiming();
        tdb.Exec("update vendaitem set ite_008 = 'N', ite_011 = 'S', quantidade_impressao = 1");
        state.ResumeTiming();
        producao.TmImpMobileTimer();
      }
      state.counters["consultas"] = producao.ConsultasUltimaExecucao();
      state.counters["linhas"] = linhas;
      DefineConexaoPrincipal(QSqlDatabase());
    }
    QSqlDatabase::removeDatabase(nome);
  }
  if (msgs.mensagens) state.SkipWithError("a execução mostrou mensagens");
  quorvi::internal::DefinePastaPrograma({});
  InstalaServicoMensagens(anterior);
}
BENCHMARK(BM_TickProducao)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(IteracoesDoBench(20));

}  // namespace

#include "main_com_qt.h"
