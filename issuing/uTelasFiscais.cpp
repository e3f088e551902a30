/*
 * Hands the menu and the PDV the callbacks that open the coupon reprint window and the fiscal
 * sales console; no screen opens here, since each callback runs later with the owner and services
 * of whoever calls it.
 */
#include "uTelasFiscais.h"

#include "uChamaFiscal.h"
#include "uConsVendaSAT.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uPDV.h"
#include "uReimprimirCancelarCupom.h"

void RegistraTelasFiscais() {
  InstalaEscolhaFiscal();
  // One window serves this button and the next; only the letter passed differs, "C" here and "I"
  // below.
  DefineAberturaComando("btCancelarCupom", [](TfrmMenu& m) {
    AbreReimpressaoCupom(DonoTelas(m), m.Servicos.get(), QStringLiteral("C"));
  });
  DefineAberturaComando("btReimprimirCupom", [](TfrmMenu& m) {
    AbreReimpressaoCupom(DonoTelas(m), m.Servicos.get(), QStringLiteral("I"));
  });
  DefineAberturaComando("btCuponsEmitidos",
                        [](TfrmMenu& m) { AbreTelaModal<TfrmConsVendaSAT>(m, m.Servicos.get()); });
  DefineReimpressaoCupomPDV(&AbreReimpressaoCupom);
  DefineConsultaVendasFiscaisPDV([](QWidget* dono, TServicosMenu* servicos) {
    TfrmConsVendaSAT f(dono, servicos);
    ExecutaModal(f);
  });
}
