#pragma once
// The rules of "Análise Financeiro" apart from any widget: the money that came
// in against the money that went out, day by day, for one month, with each day's
// balance, the running balance and the month's totals, and the printed report.
//
// Income is the valid sale closings and the paid receivables; expenses are the
// paid payables. A credit sale would count twice, once in its closing (which
// holds the credit payment) and again as its receivable once paid, so the
// closing side leaves out the payment lines of credit payment forms: the
// receivable brings that money in when it is paid.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "Relatorio.h"

struct TDiaAnalise {
  QDate data_emissao;
  double receita = 0;
  double despesa = 0;
  double saldo_total = 0;       // income − expenses of the day
  double saldo_acumulado = 0;   // running total from the month's first row
};

// The month names of `cbMes`, 1 to 12.
QString NomeMes(int mes);

// "+" before positive amounts, "-" before the absolute value of negative ones,
// no sign at zero; "###,###,##0.00" in the station's format.
QString TextoSaldoAnalise(double saldo);

class TRegrasAnalisefinanceira {
 public:
  TRegrasAnalisefinanceira(QSqlDatabase conexao, int empresa);

  // "Pesquisar": the refusal ("INFORME UM MÊS VÁLIDO", "INFORME UM ANO VÁLIDO"),
  // or the days of the month with movement and the totals. `mes` 1..12 (0: none
  // chosen), `ano` as typed.
  QString Pesquisa(int mes, const QString& ano);

  std::vector<TDiaAnalise> dias;
  double receitas = 0, despesas = 0;
  int mes = 0, ano = 0;

  // "+R", "-D" and the balance as the three totals show them.
  QString TextoReceitas() const;
  QString TextoDespesas() const;
  QString TextoSaldo() const;

  // The printed report of the last search ("IMPRIMIR" prints only with rows).
  TRelatorio Relatorio() const;

 private:
  QSqlDatabase conexao_;
  int empresa_;
};
