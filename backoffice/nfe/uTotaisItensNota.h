#pragma once
// The header totals the purchase and the outgoing NF-e editors sum from their
// lines, by the fiscal documents' one rule: each line's amounts rounded to the
// cent once, as the note sends them, and the header the sums of exactly those
// cents. The line's product value is its net value less its expenses plus its
// discount (what the NF-e sends as vProd), the note's total freight + the lines'
// net values + insurance. Only for the programs' own note tables (their names go
// into the SQL text); the editors link core, so the query routines are theirs.

#include <QSqlDatabase>
#include <QString>

#include "Funcao_DB.h"
#include "VURuDinheiro.h"
#include "uDinheiro.h"
#include "uSessao.h"

struct TTotaisItensNota {
  double valor_produtos = 0, valor_desconto = 0, valor_despesas = 0, valor_ipi = 0,
         valor_base_icms = 0, valor_icms = 0, valor_base_icms_sub = 0, valor_icms_sub = 0,
         valor_icms_retido = 0, valor_pis = 0, valor_cofins = 0, valor_total = 0;
};

// One line's amounts as the note sends them, in whole cents.
struct TValoresLinhaNota {
  std::int64_t produto = 0, desconto = 0, despesas = 0;
  std::int64_t Liquido() const { return produto - desconto + despesas; }
};
inline TValoresLinhaNota ValoresLinhaNota(double valor_total, double valor_desconto, double valor_despesas) {
  TValoresLinhaNota l;
  l.desconto = CentavosDinheiro(valor_desconto);
  l.despesas = CentavosDinheiro(valor_despesas);
  l.produto = CentavosDinheiro(valor_total - valor_despesas + valor_desconto);
  return l;
}

// `tabela_itens` and `coluna_nota` are constants of the caller, never input.
inline TTotaisItensNota SomaItensNota(QSqlDatabase conexao, const QString& tabela_itens, const QString& coluna_nota,
                                      int id_nota, double valor_frete, double valor_seguro) {
  TQuery q(conexao);
  q.SetSQL(QStringLiteral(
               "select coalesce(valor_base_icms, 0), coalesce(valor_icms, 0), coalesce(valor_base_icms_sub, 0), "
               "coalesce(valor_icms_sub, 0), coalesce(valor_ipi, 0), coalesce(valor_despesas, 0), "
               "coalesce(valor_desconto, 0), coalesce(valor_pis, 0), coalesce(valor_cofins, 0), "
               "coalesce(valor_total, 0) "
               "from %1 where %2 = :id and id_empresa = :emp order by item")
               .arg(tabela_itens, coluna_nota));
  q.ParamByName(QStringLiteral("id")).Value = id_nota;
  q.ParamByName(QStringLiteral("emp")).Value = SessaoAtual.iEmp;
  q.Open();
  // The taxes as the lines carry them, each to the cent; the product values and
  // the net values from the line's total, discount and expenses.
  std::int64_t c[9] = {}, produtos = 0, liquidos = 0;
  for (; !q.Eof(); q.Next()) {
    for (int i : {0, 1, 2, 3, 4, 7, 8}) c[i] += CentavosDinheiro(q.Fields(i).AsFloat());
    const TValoresLinhaNota l = ValoresLinhaNota(q.Fields(9).AsFloat(), q.Fields(6).AsFloat(), q.Fields(5).AsFloat());
    c[5] += l.despesas;
    c[6] += l.desconto;
    produtos += l.produto;
    liquidos += l.Liquido();
  }
  auto v = [](std::int64_t centavos) { return static_cast<double>(centavos) / 100.0; };
  TTotaisItensNota t;
  t.valor_base_icms = v(c[0]);
  t.valor_icms = v(c[1]);
  t.valor_base_icms_sub = v(c[2]);
  t.valor_icms_sub = v(c[3]);
  t.valor_ipi = v(c[4]);
  t.valor_despesas = v(c[5]);
  t.valor_desconto = v(c[6]);
  t.valor_pis = v(c[7]);
  t.valor_cofins = v(c[8]);
  t.valor_produtos = v(produtos);
  t.valor_icms_retido = 0;
  t.valor_total = v(CentavosDinheiro(valor_frete) + liquidos + CentavosDinheiro(valor_seguro));
  return t;
}
