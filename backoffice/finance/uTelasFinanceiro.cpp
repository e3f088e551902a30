#include "uTelasFinanceiro.h"

#include "uConsFinanceiro.h"
#include "uControleContasPagar.h"
#include "uControleContasReceberFiado.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uPDV.h"

void RegistraTelasFinanceiro() {
  DefineAberturaComando("btContas", [](TfrmMenu& m) { TfrmConsConta::Abre(DonoTelas(m)); });
  DefineAberturaComando("btContaCorrente", [](TfrmMenu& m) { TfrmConsContaCorrente::Abre(DonoTelas(m)); });
  DefineAberturaComando("btCondicoesPagamento",
                        [](TfrmMenu& m) { TfrmConsCondicaoPagamento::Abre(DonoTelas(m)); });
  DefineAberturaComando("btContasPagar", [](TfrmMenu& m) { TfrmControleContasPagar::Abre(DonoTelas(m)); });
  DefineAberturaComando("btContasReceber", [](TfrmMenu& m) {
    TfrmControleContasReceberFiado::Abre(DonoTelas(m), ServicosPrincipais());
  });
  DefineRecebimentoClientePDV(
      [](QWidget* dono, TServicosMenu* servicos) { TfrmControleContasReceberFiado::Abre(dono, servicos); });
}
