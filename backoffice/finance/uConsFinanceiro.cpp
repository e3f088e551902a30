/*
 * Sets up three finance lists (accounts, bank accounts and payment terms) on the common list
 * window TfrmConsCadastro. Each constructor only passes a definition: title, select, columns,
 * headings, company filter and a function that creates the detail window. Abre runs the list
 * modally through a shared template, so the behaviour itself lies in the base class.
 */
#include "uConsFinanceiro.h"

#include "Mensagens.h"
#include "uDetalheCondicaoPagamento.h"
#include "uDetalheConta.h"

namespace {

// Returns a function, not a window: a detail is created only when the list calls it with a parent
// and an id, and the caller owns the result. The qualified Detalhe is the base's function type,
// while the bare one is the template parameter.
template <class Detalhe>
TfrmConsCadastro::Detalhe CriaDetalheFinanceiro() {
  return [](QWidget* parent, int id) { return std::make_unique<Detalhe>(parent, id); };
}

template <class Lista>
void AbreListaFinanceiro(QWidget* parent) {
  // The list lives on the stack, so it exists only until the modal run returns.
  Lista frm(parent);
  ExecutaModal(frm);
}

}  // namespace

// The number lists are positions in the select, from 0, and the headings follow the same order.
// Inserting a column means shifting all three. The boolean columns are turned into SIM or NÃO in
// the query, so the list receives text.
TfrmConsConta::TfrmConsConta(QWidget* sender)
    : TfrmConsCadastro(
          sender,
          {QStringLiteral("Contas"),
           QStringLiteral("select c.id_conta, c.descricao,  cast(case when c.b_pagar then 'SIM' else 'NÃO' end as "
                          "varchar(3))as b_pagar,  cast(case when c.b_receber then 'SIM' else 'NÃO' end as "
                          "varchar(3)) as  b_receber,  cast(fn_situacoes(c.id_situacao) as varchar(100)) as status  "
                          "from conta  c "),
           {0, 1, 2, 3, 4},
           {0, 1},
           {QStringLiteral("Código"), QStringLiteral("Conta"), QStringLiteral("C. Pagar"),
            QStringLiteral("C. Receber"), QStringLiteral("Status")},
           1,
           FiltroEmpresa(QStringLiteral("id_empresa")),
           CriaDetalheFinanceiro<TfrmDetalheConta>()}) {}
void TfrmConsConta::Abre(QWidget* parent) { AbreListaFinanceiro<TfrmConsConta>(parent); }

// The balance, position 4, and the status are shown but left out of the second list of positions.
TfrmConsContaCorrente::TfrmConsContaCorrente(QWidget* sender)
    : TfrmConsCadastro(sender,
                       {QStringLiteral("Conta Corrente"),
                        QStringLiteral(" select id_contacorrente,  agencia, conta, banco, saldo,  "
                                       "cast(fn_situacoes(id_situacao) as varchar(100)) as status from contacorrente "),
                        {0, 1, 2, 3, 4, 5},
                        {0, 1, 2, 3},
                        {QStringLiteral("Código"), QStringLiteral("Agência"), QStringLiteral("Conta"),
                         QStringLiteral("Banco"), QStringLiteral("Saldo"), QStringLiteral("Status")},
                        1,
                        FiltroEmpresa(QStringLiteral("id_empresa")),
                        CriaDetalheFinanceiro<TfrmDetalheContaCorrente>()}) {}
void TfrmConsContaCorrente::Abre(QWidget* parent) { AbreListaFinanceiro<TfrmConsContaCorrente>(parent); }

// Follows the same pattern with four columns; only the code and the description are in the second
// list.
TfrmConsCondicaoPagamento::TfrmConsCondicaoPagamento(QWidget* sender)
    : TfrmConsCadastro(sender,
                       {QStringLiteral("Condição de Pagamento"),
                        QStringLiteral(" select id_condicaopagamento, descricao, numero_parcelas,  "
                                       "cast(fn_situacoes(id_situacao) as varchar(100)) as desc_situacao  "
                                       "from condicaopagamento"),
                        {0, 1, 2, 3},
                        {0, 1},
                        {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Nro. Parcelas"),
                         QStringLiteral("Situação")},
                        1,
                        FiltroEmpresa(QStringLiteral("id_empresa")),
                        CriaDetalheFinanceiro<TfrmDetalheCondicaoPagamento>()}) {}
void TfrmConsCondicaoPagamento::Abre(QWidget* parent) { AbreListaFinanceiro<TfrmConsCondicaoPagamento>(parent); }
