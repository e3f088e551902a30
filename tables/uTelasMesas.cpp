#include "uTelasMesas.h"

#include "uControleMesa.h"
#include "uControlemesalancamento.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uMenuServicos.h"
#include "uMonitorpreparo.h"

void RegistraTelasMesas() {
  DefineAberturaComando("btMesa", [](TfrmMenu& m) { AbreControleMesa(DonoTelas(m), *m.Servicos, QStringLiteral("M")); });
  DefineAberturaComando("btComanda",
                        [](TfrmMenu& m) { AbreControleMesa(DonoTelas(m), *m.Servicos, QStringLiteral("C")); });
  DefineAberturaComando("btMonitorPreparo", [](TfrmMenu& m) {
    AbreMonitorPreparo(DonoTelas(m), m.Servicos->Conexao, kMonitorProducao);
  });
  DefineAberturaComando("btMonitorEntrega", [](TfrmMenu& m) {
    AbreMonitorPreparo(DonoTelas(m), m.Servicos->Conexao, kMonitorEntrega);
  });
}
