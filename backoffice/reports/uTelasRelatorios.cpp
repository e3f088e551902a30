#include "uTelasRelatorios.h"

#include "uMenu.h"
#include "uMenuComandos.h"
#include "uRelatorioVendas.h"
#include "uTelasEnvioCFe.h"
#include "uTelasGraficos.h"
#include "uTelasRelatoriosEstoqueClientes.h"

namespace {

template <int Indice>
void AbreRelatorio(TfrmMenu& m) {
  AbreTelaModal<TfrmRelatorioVendas>(m, Indice);
}

// The menu's commands that open the selector on a report. A command is wired
// only once its report exists; until then it stays disabled in the ribbon.
struct TComandoRelatorio {
  const char* nome;
  int indice;
  TAbreTela abre;
};
const TComandoRelatorio kComandos[] = {
    {"btProdutosMaisVendidos", 0, AbreRelatorio<0>},
    {"btResumoVendas", 1, AbreRelatorio<1>},
    {"btProdutosCancelados", 2, AbreRelatorio<2>},
    {"btTaxaServico", 4, AbreRelatorio<4>},
    {"btCupomFiscalEmitidos", 7, AbreRelatorio<7>},
    {"btCaixinhaGarcons", 12, AbreRelatorio<12>},
    {"btComissaoVendedores", 13, AbreRelatorio<13>},
    {"btResumoFinanceiro", 19, AbreRelatorio<19>},
    {"btSangriaSuprimento", 21, AbreRelatorio<21>},
    {"btRelatorioContasPagar", 25, AbreRelatorio<25>},
    {"btRelatorioContasReceber", 28, AbreRelatorio<28>},
};

}  // namespace

void RegistraTelasRelatorios() {
  for (const TComandoRelatorio& c : kComandos) {
    const TEntradaRelatorio* e = EntradaRelatorio(c.indice);
    DefineAberturaComando(c.nome, e && e->gera ? c.abre : nullptr);
  }
  RegistraTelasGraficos();
  RegistraTelasRelatoriosEstoqueClientes();
  RegistraTelasEnvioCFe();
}
