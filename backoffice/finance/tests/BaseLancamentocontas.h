#pragma once
// The bank statement's fixture: account 4 of company 1 (balance 100,00), a
// second account 5 (balance 0,00), a card payment form 2 that sends its money
// to account 4 at a fee of 2,5 % after 30 days, and helpers that write statement
// entries and card payments dated in days from the server's date.
#include <QSqlError>
#include <QSqlQuery>

#include "BaseFinanceiro.h"
#include "Funcao_DB.h"

class BaseLancamentocontas : public BaseFinanceiro {
 protected:
  void SetUp() override {
    BaseFinanceiro::SetUp();
    tdb.Exec(
        "insert into contacorrente (id_contacorrente, id_empresa, banco, agencia, conta, titular, saldo) values"
        " (5, 1, 'BANCO Z', '0002', '555-5', 'SÓCIO', 0), (6, 1, 'VELHO', '0', '0', 'X', 0);"
        "update contacorrente set id_situacao = 3 where id_contacorrente = 6 and id_empresa = 1;"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, id_contacorrente, taxa_cartao,"
        " prazo_cartao, bandeira_cartao, sit_001) values"
        " (1, 1, 'DINHEIRO', 1, false, null, null, null, null, 4),"
        " (2, 1, 'VISA CRÉDITO', 3, false, 4, 2.5, 30, 'V', 4),"
        " (3, 1, 'MASTER DÉBITO', 4, false, 4, null, null, 'M', 4),"
        // Company 2 numbers its forms and accounts alike: its form 2 also names an
        // account 4, at another fee.
        " (2, 2, 'OUTRA', 3, false, 4, 50, 0, 'A', 4);");
    hoje = DataHoraServidor(db).date();
  }
  // A statement entry of account `cc` dated `dias` from today; its id.
  int Movimento(int tipo, int dias, double valor, int compensado, int situacao = 4, int cc = 4) {
    QSqlQuery q(db);
    q.prepare("insert into tipo_movimento (id_empresa, id_contacorrente, tipo, data_emissao, valor, documento,"
              " observacao, compensado, id_situacao) values (1, ?, ?, ?, ?, '123', 'OBS', ?, ?)"
              " returning id_movimento");
    for (const QVariant& v : QVariantList{cc, tipo, hoje.addDays(dias), valor, compensado, situacao}) q.addBindValue(v);
    EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
    return q.value(0).toInt();
  }
  // A valid closing `enc` of sale `venda` (company `emp`) with one payment line
  // of `valor` in form `forma`, paid `dias` from today.
  void Cartao(int enc, int venda, int forma, double valor, int dias, int emp = 1, int situacao = 1) {
    tdb.Exec("insert into encerravenda (enc_001, emp_001, ven_001, enc_002, enc_003, sit_001) values (" +
             std::to_string(enc) + ", " + std::to_string(emp) + ", " + std::to_string(venda) +
             ", localtimestamp + interval '" + std::to_string(dias) + " days', " + std::to_string(valor) + ", " +
             std::to_string(situacao) + ");"
             "insert into encerravendaitem (emp_001, enc_001, ite_001, ite_002, ite_003, id_formapgto) values (" +
             std::to_string(emp) + ", " + std::to_string(enc) + ", 1, localtimestamp + interval '" +
             std::to_string(dias) + " days', " + std::to_string(valor) + ", " + std::to_string(forma) + ");");
  }
  QString Saldo(int cc = 4) {
    return Linhas("select saldo from contacorrente where id_empresa = 1 and id_contacorrente = " + QString::number(cc));
  }

  QDate hoje;
};
