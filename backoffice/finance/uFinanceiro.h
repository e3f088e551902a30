#pragma once
// What every finance window shares: the monthly instalment plan, the names of
// the document kinds, and the right that opens a finance window.

#include <QDate>
#include <QString>
#include <vector>

class QWidget;

// One row of an instalment grid.
struct TParcelaMensal {
  QDate data_vencimento;
  QString documento;
  int especie = 0;
  double valor = 0;
  QString descricao;
  int nro_parcela = 0;
};

// `total` split into `quantidade` monthly instalments: each due i months after
// `data_base` (the day moved back to the month's last day when the month is
// shorter), each the share rounded to the cent, and the whole remainder, positive
// or negative, on the last one. `documento` is the note text + "/" + i, or i
// alone without a note. No rows for a count below 1.
std::vector<TParcelaMensal> ParcelamentoMensal(double total, int quantidade, const QDate& data_base,
                                               const QString& nota, int especie,
                                               const QString& historico);

// The kinds of document (especie) of payables and of receivables, which differ.
enum class TipoConta { Pagar, Receber };
struct TEspecie {
  int codigo;
  const char* nome;
};
// The kinds offered for the table, in code order.
const std::vector<TEspecie>& Especies(TipoConta tipo);
// The kind's name; an unknown code is "Não informado" (the lists' label).
QString NomeEspecie(TipoConta tipo, int codigo);

// The right of every finance window: a user holding b_acesso_cpagar_creceber
// confirms with login and password (the dialog shows even when the logged-in
// user holds it). The confirming user's id, who is recorded as the one acting in
// what the window writes; a silent abort when refused, so a window that asks in
// its constructor is never created.
int ConfirmaAcessoFinanceiro(QWidget* owner);
