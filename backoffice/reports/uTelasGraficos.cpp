/*
 * Binds each menu command to an opener that receives the menu and shows a modal window. The chart
 * commands share TfrmGraficoVendas and differ only in the chart constant passed to it, while the
 * others each have their own form.
 */
#include "uTelasGraficos.h"

#include "uGraficoVendas.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uRelatorioABC.h"
#include "uRelatorioABCPagamentos.h"
#include "uResumodacasa.h"

namespace {

// The chart is a template argument so that each instantiation takes just the menu, as an opener
// must.
template <int Grafico>
void AbreGrafico(TfrmMenu& m) {
  AbreTelaModal<TfrmGraficoVendas>(m, Grafico);
}

}  // namespace

void RegistraTelasGraficos() {
  DefineAberturaComando("btGrafMaisVendidos", AbreGrafico<grMaisVendidos>);
  DefineAberturaComando("btGrafMenosVendidos", AbreGrafico<grMenosVendidos>);
  DefineAberturaComando("btGrafMelhoresClientes", AbreGrafico<grClientes>);
  DefineAberturaComando("btGrafLucroProdutos", AbreGrafico<grLucroProdutos>);
  DefineAberturaComando("btFinanceiroAcumulado", AbreGrafico<grFinanceiroAcumulado>);
  DefineAberturaComando("btCurvaABC", [](TfrmMenu& m) { AbreTelaModal<TfrmRelatorioABC>(m); });
  DefineAberturaComando("btCurvaABCPagamentos", [](TfrmMenu& m) { AbreTelaModal<TfrmRelatorioABCPagamentos>(m); });
  DefineAberturaComando("btResumoCasa", [](TfrmMenu& m) { AbreTelaModal<TfrmResumodacasa>(m); });
}
