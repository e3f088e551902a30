#include "uTelasMesas.h"

#include "uControleMesa.h"
#include "uControlemesalancamento.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uVendaTouch.h"

void RegistraTelasMesas() {
  DefineAberturaComando("btTouch", [](TfrmMenu& m) { AbreVendaTouch(DonoTelas(m), *m.Servicos); });
  DefineAberturaComando("btMesa", [](TfrmMenu& m) { AbreControleMesa(DonoTelas(m), *m.Servicos, QStringLiteral("M")); });
  DefineAberturaComando("btComanda",
                        [](TfrmMenu& m) { AbreControleMesa(DonoTelas(m), *m.Servicos, QStringLiteral("C")); });
}
