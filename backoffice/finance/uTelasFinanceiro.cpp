#include "uTelasFinanceiro.h"

#include "uConsFinanceiro.h"
#include "uMenuComandos.h"

void RegistraTelasFinanceiro() {
  DefineAberturaComando("btContas", [](TfrmMenu& m) { TfrmConsConta::Abre(DonoTelas(m)); });
  DefineAberturaComando("btContaCorrente", [](TfrmMenu& m) { TfrmConsContaCorrente::Abre(DonoTelas(m)); });
  DefineAberturaComando("btCondicoesPagamento",
                        [](TfrmMenu& m) { TfrmConsCondicaoPagamento::Abre(DonoTelas(m)); });
}
