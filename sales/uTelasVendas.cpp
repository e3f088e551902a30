#include "uTelasVendas.h"

#include "uMenu.h"
#include "uMenuComandos.h"
#include "uPDV.h"

void RegistraTelasVendas() {
  DefineAberturaComando("btPdv", [](TfrmMenu& m) { AbrePDV(DonoTelas(m), m.Servicos.get()); });
}
