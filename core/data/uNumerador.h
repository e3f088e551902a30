#pragma once
// The one way to hand out new numbers (sale ids, receipt numbers, register ids)
// that is safe between stations. Each sequence is a counter row per company in
// the table `numerador`; taking a number updates the row with RETURNING, so a
// second station waits until the first one's transaction ends and then gets the
// next number. Inside a transaction guard (Transacao.h) the number belongs to
// that transaction: a rollback gives it back, so numbers have no gaps. Outside
// one, the number is committed at once.
//
// The counter of a column numbered by rows never hands out a number at or below
// the highest one already in the column, so rows written before the counter
// existed (or with an explicit number) are never repeated.
//
//   TransacaoBanco t;
//   const int recibo = ProximoNumero({"venda", "numero_cupom", "emp_001", "tipofiscal is null"},
//                                    SessaoAtual.iEmp);
//   ExecutaSQLParametros("update venda set numero_cupom = :cupom where ...", {recibo, ...});
//   t.Commit();

#include <QSqlDatabase>
#include <QString>

#include "Funcao_DB.h"

// A column whose rows the counter numbers. The names and the condition are the
// caller's own SQL identifiers and text, never outside input.
struct TColunaNumerada {
  QString Tabela;        // "venda"
  QString Coluna;        // "numero_cupom"
  QString CampoEmpresa;  // "emp_001"; empty for a table numbered across companies
  QString Condicao;      // SQL condition of the rows in the sequence; empty for all
};

// The counter's name: "tabela.coluna", followed by " where " + the condition.
QString NomeContador(const TColunaNumerada& coluna);

// The next number of the column for the company (ignored without CampoEmpresa).
int ProximoNumero(const TColunaNumerada& coluna, int idEmpresa,
                  QSqlDatabase conexao = ConexaoPrincipal());

// The next number of a sequence that no column holds (company 0: shared by all).
int ProximoNumero(const QString& contador, int idEmpresa,
                  QSqlDatabase conexao = ConexaoPrincipal());
