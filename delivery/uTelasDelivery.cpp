#include "uTelasDelivery.h"

#include "Mensagens.h"
#include "uControleDelivery.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uMenuServicos.h"

namespace {

// "  DELIVERY": the delivery desk, for a user with access to it and an open cash
// register (the desk refuses the others itself).
void AbreDelivery(TfrmMenu& m) {
  auto frm = TfrmControleDelivery::Cria(DonoTelas(m), *m.Servicos);
  if (frm) ExecutaModal(*frm);
}

}  // namespace

void RegistraTelasDelivery() { DefineAberturaComando("btDelivery", AbreDelivery); }
