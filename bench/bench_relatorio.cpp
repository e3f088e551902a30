// The report engine: a 1,000-row master report with groups and totals, laid out
// and written to PDF, and the layout alone.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include "Relatorio.h"
#include "RelatorioSaida.h"
#include "uRelatorioBR.h"

namespace {

// Builds one fixed report in memory and times it two ways, laid out and saved as PDF, and laid out
// alone, so comparing the two shows what the writing costs. Each benchmark first makes sure a GUI
// application exists, then builds the report once outside the timed loop, which only reads it.
void ApplicacaoGui() {
  // QGuiApplication keeps references to argc and argv for its whole life, so they are static like
  // the application itself.
  static int argc = 1;
  static char nome[] = "bench_relatorio";
  static char* argv[] = {nome, nullptr};
  if (!QGuiApplication::instance()) {
    // Must precede the constructor, which is where Qt picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
  }
}

TRelatorio Relatorio1000() {
  auto dados = std::make_shared<TDadosMemoria>(QStringList{"categoria", "produto", "quantidade", "valor"});
  // Rows of one category are contiguous, 50 each: i = 49 is still Categoria 0 and i = 50 opens
  // Categoria 1, giving 20 categories in all.
  for (int i = 0; i < 1000; ++i)
    dados->Adiciona({QStringLiteral("Categoria %1").arg(i / 50), QStringLiteral("Produto número %1").arg(i),
                     1 + i % 7 * 0.5, 3.5 + i % 97 * 1.25});
  using E = TElementoRelatorio;
  TRelatorio r;
  r.Nome = "Vendas por produto";
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = dados;
  r.Banda(TTipoBanda::Titulo, 12).Com(E::Rotulo(0, 0, 190, 8, "VENDAS POR PRODUTO").Centro().Negrito().Pontos(14));
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(E::Rotulo(0, 0, 100, 5, "Produto").Negrito())
      .Com(E::Rotulo(110, 0, 30, 5, "Qtde").Negrito().Direita())
      .Com(E::Rotulo(150, 0, 40, 5, "Valor").Negrito().Direita());
  r.Grupo(TTipoBanda::CabecalhoGrupo, "categoria", 7).Com(E::Rotulo(0, 1, 190, 5, "[categoria]").Negrito());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 100, 5, "produto"))
      .Com(E::CampoDe(110, 0, 30, 5, "quantidade", TFormato::Quantidade).Direita())
      .Com(E::CampoDe(150, 0, 40, 5, "valor", TFormato::Valor).Direita());
  r.Grupo(TTipoBanda::RodapeGrupo, "categoria", 7).Com(E::SomaDe(150, 1, 40, 5, "valor").Direita().Negrito());
  r.Banda(TTipoBanda::Sumario, 8).Com(E::SomaDe(150, 1, 40, 5, "valor").Direita().Negrito());
  r.Banda(TTipoBanda::RodapePagina, 6).Com(E::Rotulo(0, 1, 190, 5, "Página [PAGINA] de [PAGINAS]").Direita());
  return r;
}

void BM_Relatorio1000LinhasPDF(benchmark::State& state) {
  ApplicacaoGui();
  const TRelatorio r = Relatorio1000();
  QTemporaryDir pasta;
  for (auto _ : state) SalvaRelatorioPDF(r, pasta.filePath("r.pdf"));
  // Laid out once more after the loop, so counting the pages adds nothing to the measured time.
  state.counters["paginas"] = static_cast<double>(PreparaRelatorio(r).size());
}
BENCHMARK(BM_Relatorio1000LinhasPDF)->Unit(benchmark::kMillisecond);

void BM_Relatorio1000LinhasLayout(benchmark::State& state) {
  ApplicacaoGui();
  const TRelatorio r = Relatorio1000();
  for (auto _ : state) benchmark::DoNotOptimize(PreparaRelatorio(r));
}
BENCHMARK(BM_Relatorio1000LinhasLayout)->Unit(benchmark::kMillisecond);

}  // namespace
