// A closing claimed while its document is issued, against the register its
// money went into: a second station's register closing is refused while the
// claim stands and adds up once it is settled; a claim settled after its
// register was closed anyway never takes money out of it; and the start tells
// what it made of the claims a dead station left.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <chrono>
#include <thread>

#include "EncerramentoFixture.h"
#include "uCaixaAberturaFechamento.h"
#include "uFuncoes.h"
#include "uJanelaFechamento.h"
#include "uMenuServicos.h"

void PrintTo(const QString& s, std::ostream* os);

namespace {

class EncerramentoCaixa : public EncerramentoVenda {
 protected:
  // Station B claims the sale (30,00 cash and 50,00 debit into register 1)
  // and is lost before it finishes.
  void ReservaMorta(int venda = 10) {
    auto d = Mesa({Linha(kDinheiro, 30), Linha(kDebito, 50)});
    d.id_venda = venda;
    d.itens_vistos = AssinaturaItensVenda(db, 1, {venda});
    d.documento = TDocumentoFiscal::NFCe;
    EstacaoPerdidaComReserva(d);
  }
};

TEST_F(EncerramentoCaixa, ARegisterIsNotClosedAroundAClaimAndASettledClaimNeverChangesAClosedOne) {
  tdb.Exec("update empresas set b_permite_fechamento_caixa_venda_aberta = true where emp_001 = 1");
  SessaoAtual.iIDCaixa = 1;
  TServicosMenu servicos(db);
  TRegrasCaixaAberturaFechamento caixa(db, servicos);
  const QString recusa = QStringLiteral(
                             "Não é possível fechar este caixa pois há encerramentos de venda não concluídos nele"
                             " (o documento fiscal ainda está sendo emitido ou não foi confirmado):\r\n"
                             "Venda: 10 | Estação: ") +
                         NomeComputador();
  struct Caso {
    const char* nome;
    TSituacaoDocumento destino;
    bool fechado_antes;  // the register closed under the claim by a version without the check
    TEncerramentoRetomado::TDesfecho desfecho;
    const char* situacao_itens;  // the sale's status and its cash items in register 1
  } casos[] = {
      {"not issued", TSituacaoDocumento::NaoEmitido, false, TEncerramentoRetomado::TDesfecho::Desfeita, "21 0"},
      {"issued", TSituacaoDocumento::Emitido, false, TEncerramentoRetomado::TDesfecho::Concluida, "1 2"},
      {"not issued, register already closed", TSituacaoDocumento::NaoEmitido, true,
       TEncerramentoRetomado::TDesfecho::ConcluidaSemDocumento, "1 2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    tdb.Exec("delete from encerravenda; delete from caixaitem where id_venda = 10; delete from venda_documento_fiscal;"
             " delete from movimentoestoque; update venda set sit_001 = 21, tipofiscal = null, numero_cupom = null"
             " where ven_001 = 10; update caixa set id_situacao = 4, valor_total = null where id_caixa = 1");
    ReservaMorta();
    if (HasFatalFailure()) return;
    if (c.fechado_antes) {
      tdb.Exec("update caixa set id_situacao = 1, valor_total = fn_saldo_caixa(id_caixa, id_empresa)"
               " where id_caixa = 1 and id_empresa = 1");
    } else {
      // Its items are in the register: the closing at this station is refused,
      // at the window and under the register's lock, and writes nothing.
      EXPECT_EQ(caixa.RecusaFechamento(7), recusa);
      QString motivo;
      EXPECT_FALSE(caixa.FechaCaixa(1, {130, 50, 0, 0}, 0, 7, {}, &motivo));
      EXPECT_EQ(motivo, recusa);
      EXPECT_EQ(Um("select id_situacao from caixa where id_caixa = 1"), QStringLiteral("4"));
    }
    const QString total = Um("select valor_total from caixa where id_caixa = 1");

    emissor.consulta = c.destino;
    std::vector<TEncerramentoRetomado> relato;
    EXPECT_EQ(TEncerramentoVenda(db, 1, 7).RetomaAbandonadas(&relato), 1);
    ASSERT_EQ(relato.size(), 1u);
    EXPECT_EQ(relato[0].desfecho, c.desfecho);
    EXPECT_EQ(Conta("encerramento_reserva", 10), 0);
    EXPECT_EQ(Um("select v.sit_001 || ' ' || (select count(*) from caixaitem where id_caixa = 1 and id_venda = 10)"
                 " from venda v where v.ven_001 = 10"),
              QString::fromUtf8(c.situacao_itens));
    if (c.fechado_antes) {
      // Its total counted the closing, which stands: the money is in it once.
      EXPECT_EQ(Um("select valor_total from caixa where id_caixa = 1"), total);
    } else {
      EXPECT_EQ(caixa.RecusaFechamento(7), QString());
      ASSERT_TRUE(caixa.FechaCaixa(1, {130, 50, 0, 0}, 0, 7));
    }
    // The register adds up to its stored total.
    EXPECT_EQ(Um("select valor_total = (select sum(case tipo_movimento when 'E' then valor else -valor end)"
                 " from caixaitem where id_caixa = 1 and id_empresa = 1) from caixa where id_caixa = 1"),
              QStringLiteral("true"));
    if (c.situacao_itens[0] == '1') ConfereTotal(10);
  }
  emissor.consulta = TSituacaoDocumento::NaoEmitido;
}

TEST_F(EncerramentoCaixa, TheStartNamesTheClaimsItCouldNotSettleAndTheReceiptsThatMayNotHavePrinted) {
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, ven_025, ven_029, sit_001) values (11, 1, 'M', null, 511, 21);"
           "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
           " (1, 11, 1, 1, 2, 25, 50, 4), (1, 11, 2, 2, 1, 30, 30, 4);");
  ReservaMorta(10);
  ReservaMorta(11);
  if (HasFatalFailure()) return;
  // The issuer cannot tell either note's fate: both stay, named with the cause,
  // and the cause is kept in the claim.
  emissor.consulta = TSituacaoDocumento::Desconhecida;
  RetomaEncerramentosAbandonados(db, true);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  const QString estacao = NomeComputador();
  const QString causa = QStringLiteral(
      "O documento fiscal de um encerramento interrompido desta venda não pôde ser consultado. Tente novamente!");
  EXPECT_EQ(msgs.mensagens[0].texto,
            QStringLiteral("Encerramentos interrompidos que não puderam ser concluídos: o documento fiscal não pôde"
                           " ser consultado. As vendas ficam bloqueadas até que ele seja confirmado; elas estão"
                           " listadas em Consulta de vendas Fiscais.\r\n"
                           "Venda: 10 | NFC-e | Estação: %1 | Causa: %2\r\n"
                           "Venda: 11 | NFC-e | Estação: %1 | Causa: %2")
                .arg(estacao, causa));
  EXPECT_EQ(Um("select string_agg(motivo_pendencia, '|') from encerramento_reserva where pid = 0"),
            causa + QStringLiteral("|") + causa);
  // A closing window does not repeat what the start told.
  msgs.mensagens.clear();
  RetomaEncerramentosAbandonados(db, false);
  EXPECT_TRUE(msgs.mensagens.empty());

  // Once the authority answers, each finishes with its note, whose receipt the
  // dead station may never have printed: the cashier is told where to reprint it.
  emissor.consulta = TSituacaoDocumento::Emitido;
  RetomaEncerramentosAbandonados(db, true);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            QStringLiteral("Vendas encerradas agora, com o documento fiscal emitido antes de uma interrupção: o"
                           " comprovante pode não ter sido impresso. Reimprima-o em Consulta de vendas Fiscais.\r\n"
                           "Venda: 10 | NFC-e nº 77 | Estação: %1\r\n"
                           "Venda: 11 | NFC-e nº 77 | Estação: %1")
                .arg(estacao));
  EXPECT_EQ(Um("select string_agg(ven_001 || ':' || sit_001, ' ' order by ven_001) from venda where ven_001 in (10, 11)"),
            QStringLiteral("10:1 11:1"));
  emissor.consulta = TSituacaoDocumento::NaoEmitido;
}

// The station's connection is ended by the server (as a restart does) between
// two sales: the next confirmation opens it again and closes the sale, with
// no restart of the program.
TEST_F(EncerramentoCaixa, AStationWhoseConnectionTheServerEndedClosesTheNextSale) {
  const QString pid = Um("select pg_backend_pid()");
  QSqlDatabase outra = tdb.Open(QStringLiteral("administrador"));
  QSqlQuery q(outra);
  ASSERT_TRUE(q.exec(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)));
  ASSERT_TRUE(quorvi::test::EsperaFimSessao(outra, pid));
  auto d = Mesa({Linha(kDinheiro, 30), Linha(kDebito, 50)});
  d.documento = TDocumentoFiscal::NFCe;
  const TResultadoEncerramento r = TEncerramentoVenda(db, 1, 7).Encerra(d);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_NE(Um("select pg_backend_pid()"), pid);
  q.exec(QStringLiteral("select sit_001 || ' ' || (select count(*) from caixaitem where id_venda = 10)"
                        " from venda where ven_001 = 10"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("1 2"));
  EXPECT_TRUE(msgs.mensagens.empty());
}

}  // namespace
