#pragma once
// The rules of the credit-sale instalment dialog, apart from any widget: the
// customer's positive balance is used first (the balance instalment), the rest is
// split into the instalments of a payment term, due monthly on a day of the month
// or after the term's days, with the rounding remainder on the last instalment;
// confirming checks the customer, the credit limit and the instalment sum.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

struct TParcelaFiado {
  QString documento;
  QDate vencimento;
  double valor = 0;
  bool parcela_saldo_cliente = false;
};

struct TCondicaoPagamentoFiado {
  int id_condicaopagamento = 0;
  QString descricao;
  int periodicidade_inicio = 0;  // the due day: 0 counts days from today
};

class TRegrasFiadoCrediario {
 public:
  TRegrasFiadoCrediario(int id_venda, int id_cliente, double valor_fiado, int id_empresa);

  int id_venda;
  int id_cliente;
  double valor_fiado;
  int id_empresa;
  QDate hoje = QDate::currentDate();

  QString nro_venda;  // ven_029 of the sale
  std::vector<TCondicaoPagamentoFiado> condicoes;
  std::vector<TParcelaFiado> cdsParcelasFiado;
  double valor_parcela_saldo = 0;

  // Reads the sale, the company's active terms and, under customer control, the
  // customer's due day into the first term.
  void Carrega();

  // A due day outside 0 … 31 counts as 0.
  static int DiaVencimento(int dia);
  // The first due date for due day `dia` (> 0): this month's day, shortened in
  // February (28) and in 30-day months, or a month later when it has passed.
  static QDate PrimeiroVencimento(int dia, const QDate& hoje);

  // Rebuilds the balance instalment; returns the amount still to be split.
  double geraParcelaSaldo();
  // "Gerar Parcelas" for the term at `indice` (-1: none) with due day `dia`;
  // refuses "Cliente não informado!" without a customer.
  std::optional<QString> GeraParcelas(int indice, int dia, const QString& documento);
  // An edit of instalment i; the balance instalment keeps its amount.
  void AlteraParcela(size_t i, const QDate& vencimento, double valor);
  double Total() const;
  // The refusal of "Confirmar", or nothing when the dialog may close confirmed.
  std::optional<QString> VerificaConfirmacao() const;
};
