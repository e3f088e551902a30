/*
 * Registers an opener that shows TfrmEnvioCFe modally when its command runs.
 */
#include "uTelasEnvioCFe.h"

#include "uEnvioCFe.h"
#include "uMenu.h"
#include "uMenuComandos.h"

void RegistraTelasEnvioCFe() {
  DefineAberturaComando("btEnvioDocumentosFiscais", [](TfrmMenu& m) { AbreTelaModal<TfrmEnvioCFe>(m); });
}
