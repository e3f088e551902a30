#include "uTelasDelivery.h"

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uControleDelivery.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uMenuServicos.h"
#include "uRegrasVendaBalcao.h"

namespace {

// "  DELIVERY": the delivery desk, for a user with access to it and an open cash
// register (the desk refuses the others itself).
void AbreDeliveryPara(QWidget* dono, TServicosMenu& servicos) {
  auto frm = TfrmControleDelivery::Cria(dono, servicos);
  if (frm) ExecutaModal(*frm);
}

void AbreDelivery(TfrmMenu& m) { AbreDeliveryPara(DonoTelas(m), *m.Servicos); }

}  // namespace

void RegistraTelasDelivery() {
  DefineAberturaComando("btDelivery", AbreDelivery);
  // The counter screen's "Delivery" opens the same desk as the menu command.
  DefineJanelaDelivery([](QWidget* dono) {
    if (frmMenu) {
      AbreDeliveryPara(dono, *frmMenu->Servicos);
    } else {
      TServicosMenu servicos(ConexaoPrincipal());
      AbreDeliveryPara(dono, servicos);
    }
  });
}
