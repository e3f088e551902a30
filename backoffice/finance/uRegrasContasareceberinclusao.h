#pragma once
// The rules of "INCLUSÃO CONTAS A RECEBER" apart from any widget: a note sold
// on credit split into monthly instalments, the checks of "Gerar" and
// "Confirma" (the customer's SPC situation among them), and the account debit
// with its instalments written in one transaction, so a failure leaves neither.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "uFinanceiro.h"

// A refusal: the message and the field that takes the focus.
struct TRecusaInclusao {
  enum Campo { Nenhum, Nota, Valor, Cliente, Quantidade } campo = Nenhum;
  QString mensagem;
  bool Vazia() const { return mensagem.isEmpty(); }
};

class TRegrasContasareceberinclusao {
 public:
  // `usuario` debits the customer's account; `id_usuario_contas_pagar`, who
  // authorised the finance window, is recorded on the instalments.
  TRegrasContasareceberinclusao(QSqlDatabase conexao, int empresa, int usuario, int id_usuario_contas_pagar);

  // "Gerar": the refusal, or the list replaced by the monthly plan.
  TRecusaInclusao Gera();
  // "Confirma": the refusal, or everything written (the list emptied).
  TRecusaInclusao Confirma();
  double Total() const;

  QDateTime emissao;
  int cod_cliente = 0;
  int cod_conta = 0;
  QString historico;
  QString nota;
  double valor_nota = 0;
  int especie = 0;
  int quantidade = 1;
  std::vector<TParcelaMensal> parcelas;

 private:
  QSqlDatabase conexao_;
  int empresa_;
  int usuario_;
  int id_usuario_contas_pagar_;
};
