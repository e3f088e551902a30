/*
 * Adds to the base fixture a complete note ready to be posted to stock and payables, and ways to
 * read back what posting changed. Linhas turns a select into one comparable string, and Estado
 * uses it to capture the affected tables, so that a test can compare the state before and after an
 * operation.
 */
#pragma once
// Note 1 (number 1234, total 100.00) of supplier 1 with two products, a raw
// material and an inactive item, three instalments, the company's default
// payables account, and ANA (user 5) holding the NF-e right.
#include <QStringList>

#include "NotaEntradaFixture.h"
#include "uHashSenha.h"

// gtest looks this up in the namespace of QString, the global one, so it must stay outside any
// namespace. Failed comparisons then show readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class LancamentoFixture : public NotaEntradaFixture {
 protected:
  void SetUp() override {
    NotaEntradaFixture::SetUp();
    // Each item's total is quantity times cost, for example 12 x 2.80 = 33.60, and the instalments
    // 30 + 30 + 40 make the note's 100. Item 4 repeats product 10 with status 3 and a quantity of
    // 100, so counting it by mistake would be obvious. Product 10 starts with 7 in stock, while
    // product 11 and the raw material have no stock row.
    tdb.Exec(
        "update usuarios set usu_003 = 'ana', usu_004 = '" + GeraHashSenha("ana1").toStdString() +
        "', b_acesso_nfe = true where usu_001 = 5;"
        "insert into setor_estoque (id_setor, id_empresa, descricao) values (1, 1, 'PRINCIPAL')"
        " on conflict do nothing;"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, id_setor, mat_012, mat_008, sit_001,"
        " utiliza_combo) values (10, 1, 'CERVEJA', '10', 1, 1, 2.50, 5.00, 4, false),"
        " (11, 1, 'REFRIGERANTE', '11', 1, 1, 3.00, 6.00, 4, false);"
        "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values (10, 1, 1, 7);"
        "insert into composicao (id_composicao, id_empresa, descricao, valor_custo, id_unidade, id_setor,"
        " id_situacao) values (1, 1, 'FARINHA', 1.20, 1, 1, 4);"
        "update nota_entrada set numero = 1234, valor_total = 100 where id_nota_entrada = 1;"
        "insert into nota_entrada_item (id_nota_entrada, id_empresa, item, tipo_item, id_material, id_composicao,"
        " quantidade, valor_unitario, valor_venda, valor_total, id_situacao) values"
        " (1, 1, 1, 'M', 10, null, 12, 2.80, 6.50, 33.60, 4),"
        " (1, 1, 2, 'M', 11, null, 6, 3.10, 0, 18.60, 4),"
        " (1, 1, 3, 'C', null, 1, 5, 1.50, 0, 7.50, 4),"
        " (1, 1, 4, 'M', 10, null, 100, 9.99, 0, 999, 3);"
        "insert into nota_entrada_duplicata (id_nota_entrada, id_empresa, item, numero_duplicata, data_vencimento,"
        " valor) values (1, 1, 1, 'A', '2025-01-10', 30), (1, 1, 2, 'B', '2025-02-10', 30),"
        " (1, 1, 3, 'C', '2025-03-10', 40);"
        "insert into conta (id_conta, id_empresa, descricao, b_pagar) values (2, 1, 'FORNECEDORES', true);"
        "update empresas set id_conta_padrao_cpagar_nfe = 2 where emp_001 = 1;");
  }
  // The rows of a select, each as its columns joined by "/", rows joined by ";".
  QString Linhas(const QString& sql) {
    // The select is wrapped as a subquery, so it must not end in a semicolon. string_agg skips
    // nulls, hence the coalesce: a row (1, null, 3) reads "1//3" and not "1/3". A select without
    // rows gives an empty string.
    TQuery q(db);
    QStringList linhas;
    for (AbreSQL(q, QStringLiteral("select (select string_agg(coalesce(value, ''), '/') from "
                                   "json_each_text(row_to_json(t))) from (") + sql + QStringLiteral(") t"));
         !q.Eof(); q.Next())
      linhas << q.Fields(0).AsString();
    return linhas.join(u';');
  }
  // Everything posting writes, in one line per table.
  QStringList Estado() {
    // Each select is ordered so that two snapshots of the same data compare equal. The note's
    // status is read for note 1 only.
    return {Linhas("select id_material, quantidade, id_setor from movimentoestoque order by 1, 2"),
            Linhas("select id_composicao, quantidade, id_setor from movimento_estoque_composicao order by 1"),
            Linhas("select id_material, id_setor, quantidade from setor_estoque_material order by 1, 2"),
            Linhas("select id_composicao, id_setor, quantidade from setor_estoque_composicao order by 1, 2"),
            Linhas("select mat_001, mat_012, mat_008 from materiais order by 1"),
            Linhas("select id_composicao, valor_custo from composicao order by 1"),
            Linhas("select documento from cpagar order by 1"),
            Linhas("select id_situacao from nota_entrada where id_nota_entrada = 1")};
  }
};
