#pragma once
// Two customers on store credit: JOÃO (7) owes two open instalments of sale 50,
// one part-paid, whose note has two valid items and a cancelled one; MARIA (9)
// has only manual receivables, one open and one paid with its partial payment.
#include <QDateTime>
#include <QSqlQuery>

#include "BaseFinanceiro.h"
#include "uRegrasControleContasReceberFiado.h"

class ContasReceberFiadoJanela : public BaseFinanceiro {
 protected:
  void SetUp() override {
    BaseFinanceiro::SetUp();
    tdb.Exec(
        "update clientes set saldo_atual = -50, limite_credito = 0, cep_004 = 'RUA A', cli_008 = '10',"
        " cep_003 = 'CENTRO', cidade_desc = 'CIDADE', cli_012 = '5555', cli_004 = '123' where cli_001 = 7;"
        "insert into clientes (cli_001, emp_001, cli_002, cli_003, sit_001, saldo_atual, limite_credito) values"
        " (9, 1, 'MARIA', 'MARIA ME', 4, -25, 100);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001, sit_001) values (1, 1, 'CHOPP', 1, 4), (2, 1, 'PASTEL', 1, 4);"
        "insert into venda (ven_001, emp_001, ven_024, ven_009, sit_001) values (50, 1, 'M', 30, 1);"
        "insert into vendaitem (ven_001, emp_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
        " (50, 1, 1, 1, 2, 10, 20, 4), (50, 1, 2, 2, 1, 10, 10, 4), (50, 1, 3, 2, 1, 99, 99, 2);"
        // Two open instalments of sale 50 (note 50), one manual of MARIA, one paid.
        "insert into creceber (id_creceber, id_empresa, id_cliente, id_venda, nota, documento, data, valor,"
        " valor_pago, data_vencimento, id_situacao) values"
        " (1, 1, 7, 50, 50, '50/1', '2024-03-01 10:00', 15, 5, '2024-04-10', 4),"
        " (2, 1, 7, 50, 50, '50/2', '2024-03-01 10:00', 15, 0, '2024-05-10', 4),"
        " (3, 1, 9, null, 77, '77/1', '2024-05-31 23:59:59', 40, 0, '2024-06-01', 4),"
        " (4, 1, 9, null, 78, '78/1', '2024-06-01 00:00', 10, 10, '2024-07-01', 7);"
        "insert into creceber_parcela (id_creceber, id_empresa, parcela, valor, id_situacao) values"
        " (1, 1, 1, 5, 4), (4, 1, 1, 10, 4);"
        "select setval('creceber_id_creceber_seq', 100);");
  }
  TRegrasControleContasReceberFiado Regras(TSituacaoFiltro s, TTipoDataFiltro t, QDate inicio, QDate fim) {
    TRegrasControleContasReceberFiado r(db, 1);
    r.filtro.situacao = s;
    r.filtro.tipo_data = t;
    r.filtro.inicio = inicio;
    r.filtro.fim = fim;
    r.Filtra();
    return r;
  }
  static QString Ids(const std::vector<TClienteFiado>& v) {
    QStringList s;
    for (const auto& c : v) s << QString::number(c.cli_001);
    return s.join(u',');
  }
};
