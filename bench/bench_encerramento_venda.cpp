// The closing commit of a sale of N items (cash and card lines, one with the
// change), against a throwaway database of the test cluster; every iteration
// closes a sale of its own, made while the clock is stopped. The counter
// "consultas" is the statements the commit sent: it must not grow with the items
// (compare /5 with /50). Without the test cluster (QUORVI_TEST_PGHOST unset, as
// scripts/test exports it) the benchmark skips.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Funcao_DB.h"
#include "bench_mensagens.h"
#include "TestDatabase.h"
#include "uEncerramentoVenda.h"
#include "uMenu.h"

namespace {

void BM_EncerraVenda(benchmark::State& state) {
  if (!std::getenv("QUORVI_TEST_PGHOST")) {
    state.SkipWithError("QUORVI_TEST_PGHOST não definido: rode com o cluster de teste (scripts/test o exporta)");
    return;
  }
  const int itens = int(state.range(0));
  MensagensDoBench msgs;
  ServicoMensagens* anterior = InstalaServicoMensagens(&msgs);
  {
    quorvi::test::TestDatabase tdb;
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'Casa');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into composicao (id_composicao, id_empresa, descricao, id_unidade, id_setor) values (1, 1, 'Base', 1, 0);"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001) select n, 1, 'Produto ' || n, 1"
        " from generate_series(1, 10) n;"
        "insert into materiais_composicao (id_material, id_empresa, id_composicao, quantidade)"
        " select n, 1, 1, 0.1 from generate_series(1, 10) n;"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'Dinheiro', 1), (2, 1, 'Débito', 4);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal) values (1, 1, 7, 'A');");
    // An open sale of the benchmark's items.
    const auto novaVenda = [&](int venda) {
      const std::string v = std::to_string(venda);
      tdb.Exec("insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001) values (" + v + ", 1, 'B', " + v +
               ", 0);"
               "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005)"
               " select 1, " + v + ", n, n % 10 + 1, 1, 10, 10 from generate_series(1, " + std::to_string(itens) +
               ") n;");
    };
    QSqlDatabase db = tdb.Open(QStringLiteral("bench_encerramento"));
    {
      TEncerramentoVenda enc(db, 1, 7);
      TDadosEncerramento d;
      d.tipo_venda = QStringLiteral("B");
      d.id_caixa = 1;
      d.valor_total_venda = 10.0 * itens;
      d.modo_pdv = true;
      TLinhaPagamento dinheiro;
      dinheiro.id_formapgto = 1;
      dinheiro.dinheiro = true;
      dinheiro.valor = 5.0 * itens + 20;
      TLinhaPagamento cartao;
      cartao.id_formapgto = 2;
      cartao.valor = 5.0 * itens;
      d.linhas = {dinheiro, cartao};
      d.valor_troco = 20;
      d.linha_troco = 0;
      long long consultas = 0;
      int venda = 0;
      for (auto _ : state) {
        state.PauseTiming();
        novaVenda(++venda);
        d.id_venda = venda;
        state.ResumeTiming();
        const long long antes = ConsultasExecutadas();
        const TResultadoEncerramento r = enc.Encerra(d);
        consultas = ConsultasExecutadas() - antes;
        if (!r.encerrada) {
          state.SkipWithError(r.recusa.toStdString().c_str());
          break;
        }
      }
      state.counters["consultas"] = double(consultas);
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_encerramento"));
  }
  InstalaServicoMensagens(anterior);
}

}  // namespace

BENCHMARK(BM_EncerraVenda)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);
