#include "uTelasDelivery.h"

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uControleDeliveryDetalheVenda.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uMenuServicos.h"

namespace {

// "  DELIVERY": a phone order is typed in the delivery sale editor, for a user
// with access to the delivery desk and an open cash register.
void AbreDelivery(TfrmMenu& m) {
  bool acesso = false;
  TQuery q(m.Servicos->Conexao);
  if (AbreSQL(q, QStringLiteral("select b_acesso_venda_delivery from usuarios where usu_001=:usuario"),
              {SessaoAtual.iUsuario}))
    acesso = q.Fields(0).AsBoolean();
  m.VerificaPermissaoAcesso(acesso);
  auto frm = TfrmControleDeliveryDetalheVenda::Cria(DonoTelas(m), 0, 0, QStringLiteral("D"), false);
  if (frm) ExecutaModal(*frm);
}

}  // namespace

void RegistraTelasDelivery() { DefineAberturaComando("btDelivery", AbreDelivery); }
