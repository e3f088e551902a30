#include "uTelasNotaEntrada.h"

#include "uBuscafornecedores.h"
#include "uControleNotaFiscalEntrada.h"
#include "uControleNotaFiscalEntradaImportacao.h"
#include "uMovimentoEstoque.h"
#include "uMenuComandos.h"

void RegistraTelasNotaEntrada() {
  DefineAberturaComando("btNfeEntrada", [](TfrmMenu& m) { TfrmControleNotaFiscalEntrada::Abre(DonoTelas(m)); });
  // The stock movement window opens the NF-e import for its user and picks
  // suppliers with the picker that can register one.
  DefineJanelaNFeEntrada([](QWidget* owner, int id_usuario) {
    TfrmControleNotaFiscalEntradaImportacao::Abre(owner, id_usuario);
  });
  RegistraBuscaFornecedores();
}
