#include "uTelasFiscais.h"

#include "uConsVendaSAT.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uPDV.h"

void RegistraTelasFiscais() {
  DefineAberturaComando("btCuponsEmitidos",
                        [](TfrmMenu& m) { AbreTelaModal<TfrmConsVendaSAT>(m, m.Servicos.get()); });
  DefineConsultaVendasFiscaisPDV([](QWidget* dono, TServicosMenu* servicos) {
    TfrmConsVendaSAT f(dono, servicos);
    ExecutaModal(f);
  });
}
