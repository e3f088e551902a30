/*
 * Binds stock and customer report commands to openers that show their forms modally. The two stock
 * commands share one form and differ in the number handed to it, 0 or 6; the customer reports each
 * open their own form without an argument.
 */
#include "uTelasRelatoriosEstoqueClientes.h"

#include "uMenu.h"
#include "uMenuComandos.h"
#include "uRelatorioAniversariantes.h"
#include "uRelatorioEstoque.h"
#include "uRelatorioHistoricoVendasCliente.h"
#include "uRelatorioMovimentoContaCliente.h"

void RegistraTelasRelatoriosEstoqueClientes() {
  DefineAberturaComando("btEstoqueAtual", [](TfrmMenu& m) { AbreTelaModal<TfrmRelatorioEstoque>(m, 0); });
  DefineAberturaComando("btEstoqueMinimo", [](TfrmMenu& m) { AbreTelaModal<TfrmRelatorioEstoque>(m, 6); });
  DefineAberturaComando("btHistoricoPedidos",
                        [](TfrmMenu& m) { AbreTelaModal<TfrmRelatorioHistoricoVendasCliente>(m); });
  DefineAberturaComando("btMovimentoCreditoCliente",
                        [](TfrmMenu& m) { AbreTelaModal<TfrmRelatorioMovimentoContaCliente>(m); });
  DefineAberturaComando("btAniversariantes", [](TfrmMenu& m) { AbreTelaModal<TfrmRelatorioAniversariantes>(m); });
}
