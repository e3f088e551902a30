/*
 * Extends the general search dialog with a button that opens the supplier register and then
 * repeats the search. The base class keeps the query, the filter and the returned value; this code
 * only places the button and reacts to it. RegistraBuscaFornecedores hands over a factory that
 * builds this dialog, so it must run before a window asks for the supplier search.
 */
#include "uBuscafornecedores.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

#include "Mensagens.h"
#include "uDetalheFornecedor.h"
#include "uMovimentoEstoque.h"

TfrmBuscafornecedores::TfrmBuscafornecedores(QWidget* Sender, const QString& sql_consulta,
                                             const QList<int>& campos_visiveis_grid,
                                             const QStringList& descricao_campos, int indice_campo_retorno,
                                             int indice_padrao_filtro, const QString& filtro_where,
                                             int largura_janela, int altura_janela, bool modo_touch,
                                             const QString& order_by)
    : TfrmBuscaRegistro(Sender, sql_consulta, campos_visiveis_grid, descricao_campos, indice_campo_retorno,
                        indice_padrao_filtro, filtro_where, largura_janela, altura_janela, modo_touch, order_by) {
  setObjectName(QStringLiteral("frmBuscafornecedores"));
  setWindowTitle(QStringLiteral("Pesquisa fornecedor"));
  btCadastraFornecedor = new QPushButton(QStringLiteral("Cadastra Fornecedor"), this);
  btCadastraFornecedor->setObjectName(QStringLiteral("btCadastraFornecedor"));
  // Keeps Enter in the dialog from pressing this button and opening the register by accident.
  btCadastraFornecedor->setAutoDefault(false);
  // Beside "Confirma", in the base dialog's button row.
  for (QLayout* l : findChildren<QLayout*>()) {
    auto* linha = qobject_cast<QHBoxLayout*>(l);
    // The base dialog's row is found through the button it holds, since indexOf gives -1 for a
    // layout without btConfirma. If btConfirma moves to another kind of layout, the new button
    // stays unplaced.
    if (linha && linha->indexOf(btConfirma) >= 0) {
      // Inserting at the index of btConfirma puts the new button just before it and shifts
      // btConfirma one place on.
      linha->insertWidget(linha->indexOf(btConfirma), btCadastraFornecedor);
      break;
    }
  }
  connect(btCadastraFornecedor, &QPushButton::clicked, this, Evento([this] { btCadastraFornecedorClick(); }));
}

void TfrmBuscafornecedores::btCadastraFornecedorClick() {
  {
    // Id 0 opens the register on a new supplier. The inner block destroys that window before the
    // search runs again.
    TfrmDetalheFornecedor cadastro(this, 0);
    ExecutaModal(cadastro);
  }
  // The new supplier shows in the list at once.
  btPesquisarClick();
}

void RegistraBuscaFornecedores() {
  DefineBuscaFornecedores([](QWidget* Sender, const QString& sql, const QList<int>& campos,
                             const QStringList& descricoes, int retorno, int filtro, const QString& where,
                             int largura, int altura, bool touch,
                             const QString& order_by) -> std::unique_ptr<TfrmBuscaRegistro> {
    // The arguments go on in the order received. retorno and filtro, like largura and altura, are
    // plain integers, so a swapped pair would still compile.
    return std::make_unique<TfrmBuscafornecedores>(Sender, sql, campos, descricoes, retorno, filtro, where, largura,
                                                   altura, touch, order_by);
  });
}
