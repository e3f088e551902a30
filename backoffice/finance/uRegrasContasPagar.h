#pragma once
// The rules of the payables apart from any widget: a supplier's note launched as
// monthly instalments, the change of one open instalment, the payment of several
// from the cash register or a bank account, and the reversal of payments.
//
// Payables are rows another station can change: every payment, reversal and edit
// locks the rows, reads their status again under the lock and computes what it
// writes from the locked rows; a refusal names what changed. Each confirmation
// is one transaction, so a failure halfway leaves no money movement and every
// payable as it was.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "uFinanceiro.h"

// A refusal: the message and the field that takes the focus.
struct TRecusaContasPagar {
  enum Campo { Nenhum, Quantidade, Valor, Fornecedor, Conta, Nota, Vencimento, ContaCorrente } campo = Nenhum;
  QString mensagem;
  bool Vazia() const { return mensagem.isEmpty(); }
};

class TRegrasContasPagarInclusao {
 public:
  // `id_usuario_contas_pagar`, who authorised the payables window, is recorded on
  // every instalment.
  TRegrasContasPagarInclusao(QSqlDatabase conexao, int empresa, int id_usuario_contas_pagar);

  // "Gerar": the refusal, or the list replaced by the monthly plan.
  TRecusaContasPagar Gera();
  // "Confirma": the refusal, or every instalment written in one transaction (the
  // list emptied).
  TRecusaContasPagar Confirma();
  double Total() const;

  QDateTime emissao;
  int cod_fornecedor = 0;
  int cod_conta = 0;
  QString nota;
  QString historico;
  double valor_nota = 0;
  int especie = 0;
  int quantidade = 1;
  bool conta_fixa = false;
  std::vector<TParcelaMensal> parcelas;

 private:
  QSqlDatabase conexao_;
  int empresa_;
  int id_usuario_contas_pagar_;
};

// One open payable as the edit window changes it.
struct TContaPagarEdicao {
  int id_cpagar = 0;
  QDateTime data;
  int id_fornecedor = 0;
  int id_conta = 0;
  QVariant nota;
  QString descricao;
  QDate data_vencimento;
  QString documento;
  int especie = 0;
  double valor = 0;
};

// The checks before the edit window posts (value, then due date).
TRecusaContasPagar VerificaEdicaoContaPagar(const TContaPagarEdicao& c);
// Writes the edited payable under its lock ("for update nowait": a row another
// station holds is refused at once); a payable paid or cancelled meanwhile is
// refused with what happened to it.
TRecusaContasPagar SalvaEdicaoContaPagar(QSqlDatabase conexao, int empresa, const TContaPagarEdicao& c);

// A payable of the payment dialog.
struct TContaPagarPagamento {
  int id_cpagar = 0;
  QString descricao;
  QString nota;
  QDate data_vencimento;
  QString documento;
  QString nome_fornecedor;
  QString conta_desc;
  int id_conta = 0;
  double valor = 0;
  double valor_desconto = 0;
  double valor_acrescimo = 0;
  double valor_pago = 0;
  QDateTime data_pagamento;
};

class TRegrasContasPagarPagamento {
 public:
  // `id_caixa` is the session's open register (0 when none).
  TRegrasContasPagarPagamento(QSqlDatabase conexao, int empresa, int id_usuario_contas_pagar, int id_caixa);

  // Reads the payables of `ids`; "Nenhum item selecionado!" for an empty list.
  QString Carrega(const std::vector<int>& ids);

  // The amount handlers of row `i`: "Valor inválido!" refuses the amount and
  // leaves the row as it was.
  QString AlteraDesconto(int i, double desconto);
  QString AlteraAcrescimo(int i, double acrescimo);
  QString AlteraValorPago(int i, double valor_pago);

  // The account of row `i`: one of the company's active accounts for payables,
  // or the refusal ("É necessário informar uma conta!", "Conta não encontrada(o)!").
  QString AlteraConta(int i, int id_conta);

  double TotalValor() const;
  double TotalDesconto() const;
  double TotalAcrescimo() const;
  double TotalPago() const;

  // Steps before the question: amount against the total, bank account given.
  // The open register is the caller's check (the session service's message).
  TRecusaContasPagar Verifica() const;
  // After "Sim": every payable paid under its lock with its own cash item or bank
  // movement, all in one transaction. The refusal when another station paid,
  // cancelled or changed one of them; nothing is written then.
  TRecusaContasPagar Confirma();

  std::vector<TContaPagarPagamento> contas;
  bool caixa = false;  // "Caixa"; else "Conta bancária"
  int cod_conta_corrente = 0;
  int id_formapgto = 0;
  double valor_banco = 0;
  double valor_caixa = 0;
  QString observacao;

 private:
  QSqlDatabase conexao_;
  int empresa_;
  int usuario_;
  int caixa_;
};

// What the reversal did: a refusal (nothing written), or the payables reversed
// and those paid by neither the cash register nor a bank account, left paid.
struct TResultadoEstornoPagar {
  QString recusa;
  std::vector<int> estornadas;
  std::vector<QString> nao_estornadas;  // their documents
  // The closing message of a reversal that ran.
  QString Mensagem() const;
};

// Refusals before the question, on the statuses the window lists.
QString RecusaEstornoContasPagar(const std::vector<int>& situacoes, bool algumPeloCaixa, int id_caixa);

// Reverses the paid payables of `ids` into the open register `id_caixa` (0 when
// none) or back to their bank accounts, in one transaction, under their locks.
TResultadoEstornoPagar EstornaContasPagar(QSqlDatabase conexao, int empresa, int id_usuario_contas_pagar,
                                          int id_caixa, const std::vector<int>& ids);
