#pragma once
// The header totals the purchase and the outgoing NF-e editors sum from their
// lines: each sum rounded to the cent, the note's total being freight + the
// lines' totals + insurance. Only for the programs' own note tables (their names
// go into the SQL text); the editors link core, so the query routines are theirs.

#include <QSqlDatabase>
#include <QString>

#include "Funcao_DB.h"
#include "uDinheiro.h"
#include "uSessao.h"

struct TTotaisItensNota {
  double valor_produtos = 0, valor_desconto = 0, valor_despesas = 0, valor_ipi = 0,
         valor_base_icms = 0, valor_icms = 0, valor_base_icms_sub = 0, valor_icms_sub = 0,
         valor_icms_retido = 0, valor_pis = 0, valor_cofins = 0, valor_total = 0;
};

// `tabela_itens` and `coluna_nota` are constants of the caller, never input.
inline TTotaisItensNota SomaItensNota(QSqlDatabase conexao, const QString& tabela_itens, const QString& coluna_nota,
                                      int id_nota, double valor_frete, double valor_seguro) {
  TQuery q(conexao);
  q.SetSQL(QStringLiteral(
               "select coalesce(sum(valor_base_icms), 0), coalesce(sum(valor_icms), 0), "
               "coalesce(sum(valor_base_icms_sub), 0), coalesce(sum(valor_icms_sub), 0), coalesce(sum(valor_ipi), 0), "
               "coalesce(sum(valor_despesas), 0), coalesce(sum(valor_desconto), 0), coalesce(sum(valor_pis), 0), "
               "coalesce(sum(valor_cofins), 0), coalesce(sum(coalesce(valor_unitario, 0) * quantidade), 0), "
               "coalesce(sum(valor_total), 0) "
               "from %1 where %2 = :id and id_empresa = :emp")
               .arg(tabela_itens, coluna_nota));
  q.ParamByName(QStringLiteral("id")).Value = id_nota;
  q.ParamByName(QStringLiteral("emp")).Value = SessaoAtual.iEmp;
  q.Open();
  auto v = [&q](int i) { return ArredondaDinheiro(q.Fields(i).AsFloat()); };
  TTotaisItensNota t;
  t.valor_base_icms = v(0);
  t.valor_icms = v(1);
  t.valor_base_icms_sub = v(2);
  t.valor_icms_sub = v(3);
  t.valor_ipi = v(4);
  t.valor_despesas = v(5);
  t.valor_desconto = v(6);
  t.valor_pis = v(7);
  t.valor_cofins = v(8);
  t.valor_produtos = v(9);
  t.valor_icms_retido = 0;
  t.valor_total = ArredondaDinheiro(valor_frete + v(10) + valor_seguro);
  return t;
}
