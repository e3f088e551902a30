// The microterminal server under load: 20 terminals over loopback TCP, each
// launching 50 orders (tab, product, quantity, note, close, no ticket) into a
// database of the test cluster. Counters: orders per second, and the longest
// wait of a terminal for the server's answer to a key (every terminal waits
// while another's order is written: the server has one thread). Without the
// test cluster (QUORVI_TEST_PGHOST unset) the benchmark skips.
#include <benchmark/benchmark.h>

#include "bench_iteracoes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Funcao_DB.h"
#include "TestDatabase.h"
#include "uServidorTerminal.h"

namespace {

// A terminal that types the next keys once the display shows what it waits for.
// The display is not modelled: the server's answer to each key ends in a text
// the script knows.
class TerminalCarga {
 public:
  TerminalCarga(quint16 porta, int comanda, int pedidos) : pedidos_(pedidos) {
    const std::string c = std::to_string(comanda);
    passos_ = {{c + "\r", "COMANDA:" + c}, {"0", "PRODUTO: "}, {"11\r", "QTD: "}, {"2\r", "OBS:"},
               {"1\r", "OBS:Ao Ponto"},   {"0", "PRODUTO: "},  {"\r", "2-NAO"},    {"1", "VENDA FINALIZADA"},
               {"0", "2-NAO"},            {"2", "2"},          {"\r", "COMANDA:"}};
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { Le(); });
    socket.connectToHost(QStringLiteral("127.0.0.1"), porta);
    esperando_ = "COMANDA:";
  }
  bool Terminou() const { return feitos_ >= pedidos_; }
  qint64 maiorEsperaMs = 0;

 private:
  void Le() {
    buffer_ += socket.readAll();
    if (buffer_.size() > 4096) buffer_ = buffer_.right(256);
    if (!buffer_.endsWith(QByteArray::fromStdString(esperando_))) return;
    if (relogio_.isValid()) maiorEsperaMs = std::max(maiorEsperaMs, relogio_.elapsed());
    if (passo_ == passos_.size()) {
      passo_ = 0;
      if (++feitos_ >= pedidos_) return;
    }
    buffer_.clear();
    const auto& [envia, espera] = passos_[passo_++];
    esperando_ = espera;
    relogio_.start();
    socket.write(envia.data(), qint64(envia.size()));
  }

  QTcpSocket socket;
  std::vector<std::pair<std::string, std::string>> passos_;
  std::size_t passo_ = 0;
  std::string esperando_;
  QByteArray buffer_;
  QElapsedTimer relogio_;
  int pedidos_ = 0, feitos_ = 0;
};

void BM_MicroTerminal(benchmark::State& state) {
  if (!std::getenv("QUORVI_TEST_PGHOST")) {
    state.SkipWithError("QUORVI_TEST_PGHOST não definido: rode com o cluster de teste (scripts/test o exporta)");
    return;
  }
  const int terminais = TamanhoDoBench(int(state.range(0)), 4), pedidos = TamanhoDoBench(int(state.range(1)), 5);
  quorvi::test::TestDatabase tdb;
  tdb.Exec(
      "insert into empresas (emp_001, emp_002) values (1, 'Casa');"
      "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
      "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, mat_008, sit_001) values"
      " (11, 1, 'Caipirinha', '11', 1, 18, 4);");
  {
    QSqlDatabase db = tdb.Open(QStringLiteral("bench_microterminal"));
    for (auto _ : state) {
      TServidorMicroTerminal servidor(TVersaoMicroTerminal::Kestin, [db] { return db; }, [] { return QString(); });
      servidor.servidorConectar(0);
      std::vector<std::unique_ptr<TerminalCarga>> carga;
      for (int i = 0; i < terminais; ++i)
        carga.push_back(std::make_unique<TerminalCarga>(servidor.Porta(), i + 1, pedidos));
      QElapsedTimer t;
      t.start();
      while (!std::all_of(carga.begin(), carga.end(), [](const auto& c) { return c->Terminou(); })) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (t.elapsed() > 600000) {
          state.SkipWithError("a carga não terminou em 10 minutos");
          break;
        }
      }
      const double segundos = t.elapsed() / 1000.0;
      qint64 maior = 0;
      for (const auto& c : carga) maior = std::max(maior, c->maiorEsperaMs);
      state.SetIterationTime(segundos);
      state.counters["pedidos_por_s"] = terminais * pedidos / segundos;
      state.counters["maior_espera_ms"] = double(maior);
      TQuery q(db);
      AbreSQL(q, QStringLiteral("select count(*) from vendaitem"));
      state.counters["linhas"] = q.Fields(0).AsFloat();
    }
    db = QSqlDatabase();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("bench_microterminal"));
}
BENCHMARK(BM_MicroTerminal)->Args({20, 50})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

#include "main_com_qt.h"
