/*
 * Ties each finance button name of the main menu to a function that opens its screen, and gives
 * the point of sale its own way to the receivables; no screen opens until one of these functions
 * is called.
 */
#include "uTelasFinanceiro.h"

#include "uAnalisefinanceira.h"
#include "uConsFinanceiro.h"
#include "uControleContasPagar.h"
#include "uControleContasReceberFiado.h"
#include "uLancamentocontas.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uPDV.h"

void RegistraTelasFinanceiro() {
  DefineAberturaComando("btContas", [](TfrmMenu& m) { TfrmConsConta::Abre(DonoTelas(m)); });
  DefineAberturaComando("btContaCorrente", [](TfrmMenu& m) { TfrmConsContaCorrente::Abre(DonoTelas(m)); });
  DefineAberturaComando("btCondicoesPagamento",
                        [](TfrmMenu& m) { TfrmConsCondicaoPagamento::Abre(DonoTelas(m)); });
  DefineAberturaComando("btContasPagar", [](TfrmMenu& m) { TfrmControleContasPagar::Abre(DonoTelas(m)); });
  // This screen also needs the menu services, and from the menu it gets the main ones.
  DefineAberturaComando("btContasReceber", [](TfrmMenu& m) {
    TfrmControleContasReceberFiado::Abre(DonoTelas(m), ServicosPrincipais());
  });
  DefineAberturaComando("btLancamentos", [](TfrmMenu& m) { TfrmLancamentocontas::Abre(DonoTelas(m)); });
  DefineAberturaComando("btEntradaSaida", [](TfrmMenu& m) { TfrmAnalisefinanceira::Abre(DonoTelas(m)); });
  // Here the caller supplies both the owner and the services.
  DefineRecebimentoClientePDV(
      [](QWidget* dono, TServicosMenu* servicos) { TfrmControleContasReceberFiado::Abre(dono, servicos); });
}
