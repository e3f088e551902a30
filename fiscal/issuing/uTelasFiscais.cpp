/*
 * Registers callbacks on AbreReimpressaoCupom: the menu commands fix its last argument, "C" to
 * cancel or "I" to reprint, while the PDV receives the function itself.
 */
#include "uTelasFiscais.h"

#include "uChamaFiscal.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uPDV.h"
#include "uReimprimirCancelarCupom.h"

void RegistraTelasFiscais() {
  InstalaEscolhaFiscal();
  DefineAberturaComando("btCancelarCupom", [](TfrmMenu& m) {
    AbreReimpressaoCupom(DonoTelas(m), m.Servicos.get(), QStringLiteral("C"));
  });
  DefineAberturaComando("btReimprimirCupom", [](TfrmMenu& m) {
    AbreReimpressaoCupom(DonoTelas(m), m.Servicos.get(), QStringLiteral("I"));
  });
  DefineReimpressaoCupomPDV(&AbreReimpressaoCupom);
}
