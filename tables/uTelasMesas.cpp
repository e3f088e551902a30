#include "uTelasMesas.h"

#include "uControleMesa.h"
#include "uControlemesalancamento.h"
#include "uMenu.h"
#include "uMenuComandos.h"

void RegistraTelasMesas() {
  DefineAberturaComando("btMesa", [](TfrmMenu& m) { AbreControleMesa(DonoTelas(m), *m.Servicos, QStringLiteral("M")); });
  DefineAberturaComando("btComanda",
                        [](TfrmMenu& m) { AbreControleMesa(DonoTelas(m), *m.Servicos, QStringLiteral("C")); });
}
