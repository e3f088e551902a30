#include "uTelasNotaEntrada.h"

#include "uControleNotaFiscalEntrada.h"
#include "uMenuComandos.h"

void RegistraTelasNotaEntrada() {
  DefineAberturaComando("btNfeEntrada", [](TfrmMenu& m) { TfrmControleNotaFiscalEntrada::Abre(DonoTelas(m)); });
}
