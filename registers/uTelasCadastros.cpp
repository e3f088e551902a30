#include "uTelasCadastros.h"

#include "Mensagens.h"
#include "uConsCadastros.h"
#include "uConsComposicao.h"
#include "uMenuComandos.h"
#include "uMovimentoEstoque.h"

void RegistraTelasCadastros() {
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
  const TAbreTela formas = [](TfrmMenu& m) { TfrmConsFormaPgto::Abre(DonoTelas(m)); };
  DefineAberturaComando("btFormasPagamento", formas);
  DefineAberturaComando("act_FormaPgto", formas);
  DefineAberturaComando("btMovimentacaoEstoque", [](TfrmMenu& m) {
    if (auto frm = TfrmMovimentoEstoque::Cria(DonoTelas(m), QStringLiteral("M"), 0)) ExecutaModal(*frm);
  });
}
