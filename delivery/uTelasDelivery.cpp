#include "uTelasDelivery.h"

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uControleDeliveryDetalheVenda.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uMenuServicos.h"
#include "uRegrasVendaBalcao.h"

namespace {

// "  DELIVERY": a phone order is typed in the delivery sale editor, for a user
// with access to the delivery desk and an open cash register.
void AbreDeliveryPara(QWidget* dono, TServicosMenu& servicos) {
  bool acesso = false;
  TQuery q(servicos.Conexao);
  if (AbreSQL(q, QStringLiteral("select b_acesso_venda_delivery from usuarios where usu_001=:usuario"),
              {SessaoAtual.iUsuario}))
    acesso = q.Fields(0).AsBoolean();
  servicos.VerificaPermissaoAcesso(acesso);
  auto frm = TfrmControleDeliveryDetalheVenda::Cria(dono, 0, 0, QStringLiteral("D"), false);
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
