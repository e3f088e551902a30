#pragma once
// The rules of a customer's payment of credit-account receivables at the cash
// desk, apart from any widget: the receivables with their interest (simple: one
// month's rate once overdue; compound: the monthly rate over the whole months
// overdue), the remaining amounts, the change, the checks of "Confirma", the
// payment rows, cash items and customer-account entries, and the receipt text.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

struct TContaFiadoPagamento {
  int id_creceber = 0;
  QString documento;
  int id_cliente = 0;
  QString nota;
  QString descricao;
  QString tipo_venda;
  QDate data_vencimento;
  double valor = 0;
  double valor_desconto = 0;
  double valor_acrescimo = 0;
  double valor_pago_db = 0;
  double taxa_juros = 0;
  int dias_vencimento = 0;
  int meses_vencimento = 0;
  double valor_juros = 0;      // starts as the stored interest
  double valor_restante_calc = 0;
  double valor_pago = 0;
  double Restante_new = 0;
};

// One row's calculation: interest by `tipo_calculo_juros` (1 simple, 2 compound,
// else unchanged), the remaining amount, a payment that followed the remaining
// amount moved with it, and what remains after the payment.
void CalculaContaFiado(TContaFiadoPagamento& c, int tipo_calculo_juros);

// The customer block of the receipt.
struct TClienteRecibo {
  QString nome, endereco, bairro, cidade, telefone, cpf;
};

class TRegrasContasReceberFiado {
 public:
  TRegrasContasReceberFiado(QSqlDatabase conexao, int id_empresa, int id_usuario_pagamento);

  // Reads the selected receivables, their interest mode and customer; false with
  // "Nenhum item selecionado!" when nothing was selected. Each payment starts at
  // its full remaining amount.
  bool Carrega(const std::vector<int>& ids, QString& recusa);

  // An edit of a row's discount, addition, rate or payment: negatives become 0.
  void Edita(int linha, double desconto, double acrescimo, double taxa, double pago);
  void Recalcula(int linha);

  double TotalPago() const;
  double TotalRestante() const;
  // Amount handed over less the payments' total, 0 when below.
  double Troco() const;
  // Entering the amount field: the payments' total when it is 0 or less.
  void EntraValorPagamento();
  // Leaving it: with one receivable, its payment is the amount up to what remains.
  void SaiValorPagamento();

  // The checks of "Confirma", in order; empty when the payments may be written.
  QStringList Verifica() const;
  // Writes the payments (one transaction): a payment row per receivable paid,
  // the receivable's new state (paid only when its payments make its total to
  // the cent), the cash item and the customer-account entry. The number of
  // receivables paid; nothing written when Verifica refuses (its texts in
  // `recusas`), nor when another station paid, part-paid or cancelled one of the
  // receivables since they were read (told in `recusas`; the receivables are
  // read again).
  int Confirma(int id_caixa, int id_formapgto, const QString& observacao, QStringList& recusas);

  // The POS receipt text (tag language).
  QString TextoRecibo(const QString& forma_pagamento, const QDateTime& agora, const QString& versao) const;

  std::vector<TContaFiadoPagamento> contas;
  TClienteRecibo cliente;
  double valor_pagamento_caixa = 0;
  int tipo_calculo_juros = 0;

 private:
  // Locks the receivables and checks each is still open with the payments it
  // was read with; the refusal text otherwise.
  QString TravaContas();
  int GravaPagamentos(int id_caixa, int id_formapgto, const QString& observacao);
  QSqlDatabase conexao_;
  int empresa_;
  int usuario_;
};
