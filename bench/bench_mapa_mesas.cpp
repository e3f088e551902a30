// One refresh of the table map (the 5-second tick) with 200 tables and 100 open
// sales, 30 of them tabs, against a throwaway database of the test cluster. The
// counter "consultas" is the statements one refresh sent, read from the
// server's own transaction count: it stays 1 whatever the number of tiles.
// Without the test cluster (QUORVI_TEST_PGHOST unset, as scripts/test exports
// it) the benchmark skips.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "Funcao_DB.h"
#include "bench_mensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uControleMesa.h"
#include "uMenu.h"
#include "uMenuServicos.h"

namespace {

// The transactions the server counted for the database so far: every statement
// outside a transaction is one. The flush makes this backend's counts visible.
long long TransacoesServidor(QSqlDatabase db) {
  TQuery q(db);
  AbreSQL(q, QStringLiteral("select pg_stat_force_next_flush()"));
  AbreSQL(q, QStringLiteral("select xact_commit + xact_rollback from pg_stat_database where datname = current_database()"));
  return q.Fields(0).AsLargeInt();
}

void BM_AtualizaMapa(benchmark::State& state) {
  if (!std::getenv("QUORVI_TEST_PGHOST")) {
    state.SkipWithError("QUORVI_TEST_PGHOST não definido: rode com o cluster de teste (scripts/test o exporta)");
    return;
  }
  MensagensDoBench msgs;
  ServicoMensagens* anterior = InstalaServicoMensagens(&msgs);
  QTemporaryDir pasta;
  quorvi::internal::DefinePastaPrograma(pasta.path());
  CriaPastaPrograma(QStringLiteral("CONF"));
  {
    quorvi::test::TestDatabase tdb;
    std::string sql =
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Bar');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001, b_acesso_venda_mesa, b_acesso_venda_comanda)"
        " values (1, 'Ana', 'ana', 4, true, true);"
        "insert into mesa (mes_001, emp_001, mes_002, mes_003) select g, 1, 'MESA ' || g, g"
        " from generate_series(1, 200) g;"
        "insert into comanda (com_001, emp_001, com_003) select g, 1, 500 + g from generate_series(1, 30) g;"
        "insert into venda (ven_001, ven_029, emp_001, ven_024, ven_025, sit_001, ven_009)"
        " select g, g, 1, 'M', g * 2, case when g % 7 = 0 then 21 else 8 end, g * 10.5"
        " from generate_series(1, 70) g;"
        "insert into venda (ven_001, ven_029, emp_001, ven_024, ven_026, sit_001, ven_009)"
        " select 70 + g, 70 + g, 1, 'C', 500 + g, 8, g from generate_series(1, 30) g;"
        "update mesa set sit_001 = 19, nome_reserva = 'Reserva', hora_reserva = '20:00' where mes_001 in (1, 3, 5);"
        "analyze;";
    tdb.Exec(sql);
    QSqlDatabase db = tdb.Open(QStringLiteral("bench_mapa"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    {
      TServicosMenu servicos(db);
      TRegrasControleMesa regras(db, servicos, QStringLiteral("M"));
      regras.Atualiza();
      regras.Seleciona(0);
      // The server's count of what runs between two readings, less what the
      // readings cost themselves, in units of one statement of ours (the driver
      // may prepare a statement before it runs it).
      const auto entre = [&db](const std::function<void()>& f) {
        const long long antes = TransacoesServidor(db);
        f();
        return TransacoesServidor(db) - antes;
      };
      const long long vazio = entre([] {});
      const long long uma = entre([&db] {
        TQuery um(db);
        AbreSQL(um, QStringLiteral("select 1 where :A = 1"), {1});
      }) - vazio;
      const double consultas = double(entre([&regras] { regras.Atualiza(); }) - vazio) / double(uma);
      for (auto _ : state) {
        regras.Atualiza();
        benchmark::DoNotOptimize(regras.Ocupacao.data());
      }
      state.counters["consultas"] = double(consultas);
      state.counters["tiles"] = double(regras.Ocupacao.size());
    }
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_mapa"));
  }
  quorvi::internal::DefinePastaPrograma({});
  InstalaServicoMensagens(anterior);
}
BENCHMARK(BM_AtualizaMapa)->Unit(benchmark::kMillisecond);

}  // namespace

#include "main_com_qt.h"
