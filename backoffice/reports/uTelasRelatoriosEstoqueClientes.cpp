#include "uTelasRelatoriosEstoqueClientes.h"

#include "uMenu.h"
#include "uMenuComandos.h"
#include "uRelatorioEstoque.h"

void RegistraTelasRelatoriosEstoqueClientes() {
  DefineAberturaComando("btEstoqueAtual", [](TfrmMenu& m) { AbreTelaModal<TfrmRelatorioEstoque>(m, 0); });
  DefineAberturaComando("btEstoqueMinimo", [](TfrmMenu& m) { AbreTelaModal<TfrmRelatorioEstoque>(m, 6); });
}
