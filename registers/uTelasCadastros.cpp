/*
 * Ties menu command names to the windows they open, by handing small functions to the menu's
 * registry. Nothing opens while this runs: each function is called later with the menu window,
 * from which DonoTelas gives the owner. Windows made by a Cria function may come back null, in
 * which case nothing is shown.
 */
#include "uTelasCadastros.h"

#include "Mensagens.h"
#include "uAjusteestoque.h"
#include "uConsCadastros.h"
#include "uConsComposicao.h"
#include "uConsProduto.h"
#include "uConsUsuarios.h"
#include "uMenuComandos.h"
#include "uMovimentoEstoque.h"
#include "uProdutoDuplicar.h"
#include "uProdutoReajustePreco.h"
#include "uTransferenciaestoque.h"

void RegistraTelasCadastros() {
  // The duplication window is passed on as a function that takes the owner and the product's id,
  // so the code that asks for it does not have to include the window's class.
  DefineJanelaDuplicacaoProduto([](QWidget* owner, int id_material) {
    // Cria may return null, as the transfer window's does when the authorization fails, so the
    // result is tested before it is run.
    if (auto frm = TfrmProdutoDuplicar::Cria(owner, id_material)) ExecutaModal(*frm);
  });
  DefineAberturaComando("btBairro", [](TfrmMenu& m) { TfrmConsBairro::Abre(DonoTelas(m)); });
  DefineAberturaComando("btCidades", [](TfrmMenu& m) { TfrmConsCidade::Abre(DonoTelas(m)); });
  DefineAberturaComando("btUnidades", [](TfrmMenu& m) { TfrmConsUnidade::Abre(DonoTelas(m)); });
  DefineAberturaComando("btCategoria", [](TfrmMenu& m) { TfrmConsCategoria::Abre(DonoTelas(m)); });
  DefineAberturaComando("btIngredientes", [](TfrmMenu& m) { TfrmConsComposicao::Abre(DonoTelas(m)); });
  DefineAberturaComando("btOpcionais", [](TfrmMenu& m) { TfrmConsOpcionais::Abre(DonoTelas(m)); });
  DefineAberturaComando("btSetorEstoque", [](TfrmMenu& m) { TfrmConsSetor::Abre(DonoTelas(m)); });
  DefineAberturaComando("btNcm", [](TfrmMenu& m) { TfrmConsIBPT::Abre(DonoTelas(m)); });
  DefineAberturaComando("btTara", [](TfrmMenu& m) { TfrmConsTara::Abre(DonoTelas(m)); });
  DefineAberturaComando("btClientes", [](TfrmMenu& m) { TfrmConsCliente::Abre(DonoTelas(m)); });
  DefineAberturaComando("btFornecedores", [](TfrmMenu& m) { TfrmConsFornecedor::Abre(DonoTelas(m)); });
  // Two command names open the same window, so one function is shared between them.
  const TAbreTela formas = [](TfrmMenu& m) { TfrmConsFormaPgto::Abre(DonoTelas(m)); };
  DefineAberturaComando("btFormasPagamento", formas);
  DefineAberturaComando("act_FormaPgto", formas);
  DefineAberturaComando("btMovimentacaoEstoque", [](TfrmMenu& m) {
    if (auto frm = TfrmMovimentoEstoque::Cria(DonoTelas(m), QStringLiteral("M"), 0)) ExecutaModal(*frm);
  });
  // The same product window serves two commands; the number passed on, 0 or 1, is all that tells
  // them apart here.
  DefineAberturaComando("btProdutos", [](TfrmMenu& m) { AbreTelaModal<TfrmConsProduto>(m, 0); });
  DefineAberturaComando("dxBarLargeButton29", [](TfrmMenu& m) { AbreTelaModal<TfrmConsProduto>(m, 1); });
  const TAbreTela usuarios = [](TfrmMenu& m) { TfrmConsUsuarios::Abre(DonoTelas(m)); };
  DefineAberturaComando("btUsuarios", usuarios);
  DefineAberturaComando("act_Usuarios", usuarios);
  DefineAberturaComando("btReajustePrecos", [](TfrmMenu& m) {
    if (auto frm = TfrmProdutoReajustePreco::Cria(DonoTelas(m))) ExecutaModal(*frm);
  });
  // The returned pointer owns the window, so it is destroyed as soon as the modal run ends.
  DefineAberturaComando("btTransferenciaEstoque", [](TfrmMenu& m) {
    if (auto frm = TfrmTransferenciaestoque::Cria(DonoTelas(m))) ExecutaModal(*frm);
  });
  DefineAberturaComando("btAjusteEstoque", [](TfrmMenu& m) {
    if (auto frm = TfrmAjusteestoque::Cria(DonoTelas(m))) ExecutaModal(*frm);
  });
}
