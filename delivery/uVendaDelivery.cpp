/*
 * Works out the fee, number, status and lines of delivery orders. The two status functions are
 * pure; the rest run their SQL on the connection the caller passes. Inserting a line opens its own
 * transaction, because the order's row lock has to hold from the check that the order exists until
 * the new line is committed.
 */
#include "uVendaDelivery.h"

#include <algorithm>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uDinheiro.h"
#include "uNumerador.h"

double TaxaEntregaCliente(QSqlDatabase conexao, int id_empresa, int id_cliente, bool taxa_padrao) {
  TQuery q(conexao);
  if (taxa_padrao) {
    if (!AbreSQL(q, QStringLiteral("select taxadeliverypadrao from empresas where emp_001=:emp_001"), {id_empresa}))
      return 0;
  } else if (!AbreSQL(q,
                      QStringLiteral("select coalesce(b.bai_003, e.taxadeliverypadrao, 0.00)"
                                     " from clientes c join empresas e on e.emp_001 = c.emp_001"
                                     " left join bairro b on b.bai_001 = c.bai_001 and b.emp_001 = c.emp_001"
                                     " where c.cli_001 = :cli and c.emp_001 = :emp"),
                      {id_cliente, id_empresa})) {
    // No row came back, for instance because the customer is not registered in this company: the
    // fee is 0.
    return 0;
  }
  // A stored fee below zero is raised to 0: -5.00 gives 0, while 7.50 stays 7.50.
  return std::max(0.0, ArredondaDinheiro(q.Fields(0).AsFloat()));
}

int NumeroVendaDelivery(QSqlDatabase conexao, int id_empresa, int id_venda, int id_caixa, bool por_caixa) {
  // The sale id doubles as the order number, so no counter is touched and id_caixa plays no part.
  if (!por_caixa) return id_venda;
  // One counter per cash register: the first order after a register is opened
  // is number 1 again.
  return ProximoNumero({QStringLiteral("venda"), QStringLiteral("ven_029"), QStringLiteral("emp_001"),
                        QStringLiteral(" ven_024='D' and id_caixa_abertura=%1 ").arg(id_caixa)},
                       id_empresa, conexao);
}

int SituacaoEntradaConfirmada(int situacao, bool tem_agendamento) {
  // Confirming an order that is already in transit (6) returns 6, even when it has a delivery day.
  if (situacao != kDeliveryDigitando) return situacao;
  return tem_agendamento ? kDeliveryAgendado : kDeliveryEmProcesso;
}

bool PermiteExcluirLinhaDelivery(int situacao) {
  return situacao == kDeliveryDigitando || situacao == kDeliveryEmProcesso || situacao == kDeliveryAgendado;
}

int InsereLinhaDelivery(QSqlDatabase conexao, int id_empresa, int id_venda, const TLinhaDelivery& l) {
  // Opened before the select below, since a row lock lasts only until its transaction ends.
  TransacaoBanco transacao(conexao);
  TQuery trava(conexao);
  // The order's row lock: a second station adding a line to the same order waits
  // here, so the line number below is its own.
  if (!AbreSQL(trava, QStringLiteral("select 1 from venda where ven_001 = :venda and emp_001 = :emp for update"),
               {id_venda, id_empresa}))
    throw Exception(QStringLiteral("Venda %1 não encontrada!").arg(id_venda).toStdString());
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("insert into vendaitem (emp_001, ven_001, mat_001, ite_002, ite_003, ite_005, ite_006, ite_001,"
                         " ite_013, ite_012, sit_001, ite_011, ite_008, tamanho, b_venda_tamanho, item_fracionado,"
                         " quantidade_impressao, desconto, b_70pc_valor_unit)"
                         " values (:emp, :venda, :material, :quantidade, :valor_unit, :valor_total, :observacao,"
                         " (select coalesce(max(ite_001), 0) + 1 from vendaitem where emp_001 = :emp"
                         "  and ven_001 = :venda),"
                         " :impressora, 'N', 4, 'N', 'N', :tamanho, :por_tamanho, nullif(:fracionado, 0), :quantidade, :desconto,"
                         " :regra70) returning ite_001"),
          {id_empresa, id_venda, l.id_material, l.quantidade, l.valor_unit, ArredondaDinheiro(l.valor_total),
           l.observacao.left(200), l.cod_impressora, l.tamanho, l.b_venda_tamanho, l.item_fracionado,
           ArredondaDinheiro(l.desconto), l.b_70pc_valor_unit});
  const int item = q.Fields(0).AsInteger();
  transacao.Commit();
  return item;
}
