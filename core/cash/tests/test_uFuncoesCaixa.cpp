// Cash items, account movements and the cancellation of a sale on a real
// database: item numbers and reversals, bank and customer balances, the credit
// limit, and a mixed sale (cash, card, credit, stock) cancelled exactly once,
// with a failure halfway that leaves everything as it was.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "EstacaoConcorrente.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "Transacao.h"
#include "uFuncoesCaixa.h"
#include "uFuncoesEstoque.h"
#include "uMemo.h"
#include "uMenu.h"
#include "UGerenciaTef.h"
#include "uServicosVenda.h"

namespace {

// The payment client of the tests: keeps every cancellation asked for, refuses
// the card sale whose authorisation is `recusar` and fails to reach the network
// for `lancar`.
struct TefCancelamentos final : TTefCartao {
  void BloquearMouseTeclado(bool) override {}
  bool Inicializado(int) override { return true; }
  void Inicializar(int) override {}
  TTransacaoTef CRT(double, const QString&, const QString&, int) override { return {}; }
  void ImprimirTransacoesPendentes() override {}
  bool Cancelar(const TTransacaoTef& t, double valor) override {
    pedidos << QStringLiteral("%1=%2").arg(t.autorizacao).arg(valor, 0, 'f', 2);
    if (t.autorizacao == lancar) throw std::runtime_error("sem comunicação");
    return t.autorizacao != recusar;
  }
  QStringList pedidos;
  QString recusar, lancar;
};

class CaixaVenda : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_caixa"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    DefineTefCartao(&tef);
    // No TEF manager window: a test that opened the main menu before leaves its
    // own installed, and a cancellation would open it with no one to answer.
    DefineFabricaGerenciadorTef({});
    // Company 2 has a payment form and a closing numbered like company 1's, so a
    // join that forgets the company would pick them up.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'TESTE'), (2, 'OUTRA');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_008, uni_001) values"
        " (10, 1, 'X-SALADA', 20, 1), (30, 1, 'REFRI', 6, 1);"
        "insert into composicao (id_composicao, id_empresa, descricao, valor_custo, id_unidade, id_setor)"
        " values (100, 1, 'CARNE', 20, 1, 1);"
        "insert into materiais_composicao (id_material, id_empresa, id_composicao, quantidade)"
        " values (10, 1, 100, 0.150);"
        "insert into contacorrente (id_contacorrente, id_empresa, banco, saldo) values"
        " (1, 1, 'BANCO', 1000), (1, 2, 'BANCO OUTRA', 500);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_tef, utiliza_controle_cartao,"
        " id_contacorrente, taxa_cartao, b_fiado) values"
        " (1, 1, 'DINHEIRO', 1, false, false, null, null, false),"
        " (2, 1, 'CARTAO', 3, true, true, 1, 3, false),"
        " (3, 1, 'FIADO', 5, false, false, null, null, true),"
        " (2, 2, 'DINHEIRO OUTRA', 1, false, true, 1, 0, false);"
        "insert into clientes (cli_001, emp_001, cli_002, saldo_atual, limite_credito, b_limite_fiado)"
        " values (5, 1, 'JOAO', 0, 100, true);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, id_situacao) values (1, 1, 7, 1), (2, 1, 7, 4);");
  }
  void TearDown() override {
    DefineTefCartao(nullptr);
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_caixa"));
    SessaoAtual = Projeto{};
  }

  QVariant Valor(const QString& sql) {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0) : QVariant();
  }
  double Numero(const QString& sql) { return Valor(sql).toDouble(); }

  // Sale 50, closed: 30 in cash, two card payments of 100 credited to the bank
  // (and a third not yet credited), 40 on the customer's account; an earlier
  // advance of 10 in register 1, which is closed now. Its stock: 2 x product 10
  // with its recipe, 3 x product 30 of which 1 came back when its line was
  // cancelled. Receivables: the open one of the credit payment (with a partial
  // payment) and one already paid.
  void VendaMista() {
    tdb.Exec(
        "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_029, ven_009, ven_027)"
        " values (50, 1, 'B', 1, 321, 370, 'BALCAO');"
        "insert into encerravenda (enc_001, emp_001, ven_001, for_001) values (1, 1, 50, 1), (1, 2, 50, 2);"
        "insert into encerravendaitem (emp_001, enc_001, ite_001, ite_003, id_formapgto, compensado) values"
        " (1, 1, 1, 30, 1, 0), (1, 1, 2, 100, 2, 0), (1, 1, 3, 100, 2, 0), (1, 1, 4, 100, 2, 1),"
        " (1, 1, 5, 40, 3, 0), (2, 1, 1, 999, 2, 0);"
        "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_venda)"
        " values (1, 1, 1, 'E', 'V', 10, 50);"
        "insert into creceber (id_creceber, id_empresa, id_cliente, id_venda, valor, data_vencimento, id_situacao)"
        " values (900, 1, 5, 50, 25, current_date, 7);"
        // The three card sales of the closing (one undone before, another
        // company's and another sale's must not be touched).
        "insert into venda_tef (id_empresa, id_venda, id_formapgto, valor, autorizacao, nsu, situacao, enc_001)"
        " values (1, 50, 2, 100, 'AUT1', '11', 1, 1), (1, 50, 2, 100, 'AUT2', '12', 1, 1),"
        " (1, 50, 2, 100, 'AUT3', '13', 1, 1), (1, 50, 2, 100, 'AUT0', '10', 2, 1),"
        " (2, 50, 2, 999, 'EMP2', '20', 1, 1), (1, 51, 2, 50, 'V51', '51', 1, 2);"
        "insert into creceber_parcela (id_creceber, id_empresa, parcela, valor, id_situacao)"
        " values (900, 1, 1, 25, 4);");
    for (int linha = 2; linha <= 5; ++linha) {
      const int forma = linha == 2 ? 1 : linha == 5 ? 3 : 2;
      const double valor = linha == 2 ? 30 : linha == 5 ? 40 : 100;
      if (linha == 5) continue;  // the credit payment goes to the account, not the drawer
      LancaItemCaixa(2, forma, "E", valor, "Venda", 50, 1, linha - 1, false, "V", 0, 0);
    }
    LancaMovimentoContaCliente(1, 5, 7, 40, "S", "Venda", QDateTime(), 50, true, 3, false);
    const int aberta = Valor("select id_creceber from creceber where id_situacao = 4").toInt();
    tdb.Exec("insert into creceber_parcela (id_creceber, id_empresa, parcela, valor, id_situacao) values (" +
             std::to_string(aberta) + ", 1, 1, 10, 4);");
    MovimentaEstoque(10, "S", "", 2, 0, 50, 1, "M", true, 0, 0, 0, QDateTime(), false, false, 1, 0);
    MovimentaEstoque(30, "S", "Linha 2\\x0d", 3, 0, 50, 2, "M", false, 0, 0, 0, QDateTime(), false, false, 1, 0);
    MovimentaEstoque(30, "E", "", 1, 0, 50, 2, "M", false, 0, 0, 0, QDateTime(), false, false, 1, 0);
  }

  // The card sales as "authorisation=status".
  QString CartoesTef() {
    return Valor("select string_agg(autorizacao || '=' || situacao, ',' order by autorizacao) from venda_tef")
        .toString();
  }

  // Everything the cancellation may touch, as one text.
  QString Estado() {
    return Valor(
               "select concat_ws(' | ',"
               " (select sit_001 || ':' || coalesce(ven_027, '') from venda where ven_001 = 50),"
               " (select string_agg(id_creceber || '=' || id_situacao, ',' order by id_creceber) from creceber),"
               " (select string_agg(id_creceber || '=' || id_situacao, ',' order by id_creceber) from creceber_parcela),"
               " (select string_agg(emp_001 || '=' || sit_001, ',' order by emp_001) from encerravenda),"
               " (select count(*) from caixaitem), (select fn_saldo_caixa(2, 1)),"
               " (select string_agg(id_material || '=' || quantidade::float8, ',' order by id_material)"
               "    from setor_estoque_material),"
               " (select string_agg(id_composicao || '=' || quantidade::float8, ',') from setor_estoque_composicao),"
               " (select saldo_atual from clientes where cli_001 = 5),"
               " (select string_agg(id_empresa || '=' || saldo, ',' order by id_empresa) from contacorrente))")
        .toString();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  TefCancelamentos tef;
};

TEST_F(CaixaVenda, ItemsAreNumberedPerRegisterAndReversedByTheirOpposite) {
  struct Caso {
    const char* tipo;
    const char* classe;
    const char* tipoEstorno;
    const char* classeEstorno;
  } casos[] = {
      {"e", "V", "S", "E"},  // a sale receipt
      {"E", "S", "S", "D"},  // a supply
      {"S", "R", "E", "C"},  // a withdrawal
      {"E", "C", "S", "D"},
      {"S", "D", "E", "C"},
      {"E", "V", "S", "E"},
      {"E", "V", "S", "E"},
  };
  for (const Caso& c : casos)
    LancaItemCaixa(2, 1, c.tipo, 50, "mov", 0, 0, 0, false, c.classe, 0, 0);
  EXPECT_EQ(Valor("select string_agg(item::text, ',' order by item) from caixaitem where id_caixa = 2").toString(),
            "1,2,3,4,5,6,7");
  EXPECT_TRUE(Valor("select id_venda from caixaitem where item = 1").isNull());
  EXPECT_EQ(Valor("select tipo_movimento from caixaitem where item = 1").toString(), "E");

  for (int item = 1; item <= 7; ++item) {
    SCOPED_TRACE(item);
    ASSERT_TRUE(EstornaItensCaixa(2, item, 1));
    const Caso& c = casos[item - 1];
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("select tipo_movimento, classificacao, valor, observacao, id_formapgto from caixaitem"
                       " where id_caixa = 2 order by item desc limit 1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), c.tipoEstorno);
    EXPECT_EQ(q.value(1).toString(), c.classeEstorno);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 50);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Estorno do movimento %1").arg(item));
    EXPECT_EQ(q.value(4).toInt(), 1);
  }
  EXPECT_DOUBLE_EQ(Numero("select fn_saldo_caixa(2, 1)"), 0);
  // A closed register or a missing item: false, nothing written.
  tdb.Exec("insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor) values (1, 1, 1, 'E', 5)");
  EXPECT_FALSE(EstornaItensCaixa(1, 1, 1));
  EXPECT_FALSE(EstornaItensCaixa(2, 99, 1));
  EXPECT_EQ(Valor("select count(*) from caixaitem").toInt(), 15);
}

TEST_F(CaixaVenda, TwoStationsOnOneRegisterTakeConsecutiveItemNumbers) {
  bool bloqueou = false;
  auto t = std::make_unique<TransacaoBanco>(db);
  TRotinasCaixa(db, 1, 7).LancaItemCaixa(2, 1, "E", 10, "estacao A", 0, 0, 0, false, "V", 0, 0);
  const std::string erro = RodaSegundaEstacao(
      tdb,
      [](QSqlDatabase b) {
        TRotinasCaixa(b, 1, 8).LancaItemCaixa(2, 1, "E", 20, "estacao B", 0, 0, 0, false, "V", 0, 0);
      },
      [&] {
        t->Commit();
        t.reset();
      },
      bloqueou);
  EXPECT_TRUE(bloqueou);
  EXPECT_EQ(erro, "");
  EXPECT_EQ(Valor("select string_agg(item || ':' || observacao, ',' order by item) from caixaitem").toString(),
            "1:estacao A,2:estacao B");
}

TEST_F(CaixaVenda, AccountMovementsMoveTheBalances) {
  LancaMovimentoContaCorrente(1, 1, 7, 50, "e", "deposito", QDateTime(), 0, QVariant());
  LancaMovimentoContaCorrente(1, 1, 7, 20.005, "S", "tarifa", QDateTime(), QVariant(), 0);
  EXPECT_DOUBLE_EQ(Numero("select saldo from contacorrente where id_empresa = 1"), 1029.99);
  EXPECT_DOUBLE_EQ(Numero("select saldo from contacorrente where id_empresa = 2"), 500);
  EXPECT_EQ(Valor("select string_agg(tipo_movimento || valor, ',' order by id_movimento) from movimentocontacorrente"
                  " where id_cpagar is null and id_creceber is null").toString(),
            "E50.00,S20.01");

  // A credit sale on the account: the balance goes negative and an open
  // receivable names the sale's number and total.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001, ven_029, ven_009) values (60, 1, 'B', 1, 77, 45)");
  LancaMovimentoContaCliente(1, 5, 7, 45, "S", "Venda", QDateTime(), 60, true, 3, false);
  EXPECT_DOUBLE_EQ(Numero("select saldo_atual from clientes where cli_001 = 5"), -45);
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec("select nota, descricao, valor_nota, valor, valor_pago, id_situacao, id_conta, id_usuario"
                     " from creceber where id_venda = 60"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 77);
  EXPECT_EQ(q.value(1).toString(), "Venda 77");
  EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 45);
  EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 45);
  EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 0);
  EXPECT_EQ(q.value(5).toInt(), 4);
  EXPECT_EQ(q.value(6).toInt(), 3);
  EXPECT_EQ(q.value(7).toInt(), 7);

  // Paid in the credit-account payment window with 5 of interest: the account
  // moves by the 45 owed, and the window's pending interest is used up.
  {
    TPagamentoFiadoAberto janela;
    janela.valor_juros = 5;
    LancaMovimentoContaCliente(1, 5, 7, 50, "E", "Pagamento", QDateTime(), QVariant(), false, 0, true);
    EXPECT_DOUBLE_EQ(janela.valor_juros, 0);
  }
  EXPECT_EQ(PagamentoFiadoAberto(), nullptr);
  EXPECT_DOUBLE_EQ(Numero("select saldo_atual from clientes where cli_001 = 5"), 0);
  EXPECT_TRUE(Valor("select id_venda from movimentocontacliente where tipo_movimento = 'E'").isNull());
  EXPECT_TRUE(Valor("select lancamento_manual from movimentocontacliente where tipo_movimento = 'E'").toBool());
  EXPECT_EQ(Valor("select id_situacao from creceber where id_venda = 60").toInt(), 4);
}

TEST_F(CaixaVenda, SaleLookUps) {
  struct Caso {
    const char* nome;
    bool limiteLigado;
    double saldo, valor;
    bool cabe;
  } casos[] = {
      {"no limite", true, -80, 20, true},
      {"um centavo acima", true, -80, 20.01, false},
      {"sem limite", false, -80, 1000, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ExecutaSQL(QStringLiteral("update clientes set b_limite_fiado = %1, saldo_atual = %2")
                   .arg(c.limiteLigado ? "true" : "false")
                   .arg(c.saldo));
    double saldo = 1, limite = 1;
    EXPECT_EQ(VerificaLimiteCredito(saldo, limite, 5, 1, c.valor), c.cabe);
    EXPECT_DOUBLE_EQ(saldo, c.saldo);
    EXPECT_DOUBLE_EQ(limite, 100);
  }
  double saldo = 1, limite = 2;
  EXPECT_FALSE(VerificaLimiteCredito(saldo, limite, 99, 1, 1));
  EXPECT_DOUBLE_EQ(saldo, 1);
  EXPECT_DOUBLE_EQ(limite, 2);

  // A sale whose lines add up to -3 has no total; the valid lines count.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001) values (70, 1, 'B', 8), (71, 1, 'B', 8);"
           "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001)"
           " values (1, 70, 1, 10, 1, -3, -3, 4), (1, 71, 1, 10, 2, 20, 40, 4), (1, 71, 2, 10, 1, 20, 20, 2);");
  EXPECT_DOUBLE_EQ(TotalItensVenda(70), 0);
  EXPECT_DOUBLE_EQ(TotalItensVenda(71), 40);

  MarcaVendaPreFechada(71);
  EXPECT_EQ(Valor("select sit_001 || ':' || usu_001_2 from venda where ven_001 = 71").toString(), "21:7");
  EXPECT_FALSE(Valor("select dat_001_2 from venda where ven_001 = 71").isNull());

  EXPECT_FALSE(VendaTemPagamentoTEF(50));
  EXPECT_FALSE(VendaTemContasReceber(50));
  VendaMista();
  EXPECT_TRUE(VendaTemPagamentoTEF(50));
  EXPECT_TRUE(VendaTemContasReceber(50));
  EXPECT_FALSE(VendaTemContasReceber(71));
}

TEST_F(CaixaVenda, CancellingAMixedSaleReversesEachEffectOnceAndLeavesPaidReceivables) {
  VendaMista();
  const int aberta = Valor("select id_creceber from creceber where id_situacao = 4").toInt();
  EXPECT_EQ(Estado(),
            QStringLiteral("1:BALCAO | %1=4,900=7 | %1=4,900=4 | 1=1,2=1 | 4 | 230.00 | 10=-2,30=-2 | 100=-0.3"
                           " | -40.00 | 1=1000.00,2=500.00")
                .arg(aberta));

  GravadorMensagens msgs;
  ASSERT_TRUE(InativaVenda(50, 3, "  cliente desistiu ", true, true, true));
  EXPECT_EQ(tef.pedidos, QStringList({"AUT1=100.00", "AUT2=100.00", "AUT3=100.00"}));
  EXPECT_EQ(CartoesTef(), "AUT0=2,AUT1=2,AUT2=2,AUT3=2,EMP2=1,V51=1");
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Venda cancelada com sucesso!");
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Informacao);
  // Sale cancelled with the justification; the open receivable and its partial
  // payment cancelled, the paid one and its payment left; the company's closing
  // cancelled, the other company's not; the open register's three receipts
  // reversed (the closed register's advance left); stock, customer account and
  // the two credited card receipts (97.00 each, net of the 3 % fee) back.
  EXPECT_EQ(Estado(),
            QStringLiteral("2:BALCAO cliente desistiu | %1=2,900=7 | %1=2,900=4 | 1=2,2=1 | 7 | 0.00 | 10=0,30=0"
                           " | 100=0 | 0.00 | 1=806.00,2=500.00")
                .arg(aberta));
  EXPECT_EQ(Valor("select usu_001_3 || ':' || usu_001_2 from venda where ven_001 = 50").toString(), "3:3");
  EXPECT_EQ(Valor("select id_usuario_cancelamento from creceber where id_creceber = " + QString::number(aberta))
                .toInt(),
            3);
  EXPECT_EQ(Valor("select string_agg(observacao || '/' || tipo_movimento || '/' || id_usuario, ','"
                  " order by id_movimentoestoque) from movimentoestoque where observacao like 'ESTORNO%'")
                .toString(),
            "ESTORNO DE VENDA/E/3,ESTORNO DE VENDA Linha 20d/E/3,ESTORNO DE VENDA/S/3");
  EXPECT_EQ(Valor("select observacao || '/' || valor || '/' || id_usuario from movimentocontacliente"
                  " where tipo_movimento = 'E'").toString(),
            "Estono de venda/40.00/7");

  // Once cancelled, a second cancellation changes nothing.
  const QString depois = Estado();
  msgs.mensagens.clear();
  EXPECT_FALSE(InativaVenda(50, 3, "de novo", true, true, true));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Venda já cancelada!");
  EXPECT_EQ(Estado(), depois);
  EXPECT_EQ(tef.pedidos.size(), 3);
}

TEST_F(CaixaVenda, ACardPaidSaleIsCancelledOnlyOnceItsCardSalesAreUndone) {
  VendaMista();
  const QString antes = Estado();
  GravadorMensagens msgs;
  const QString naoCancelada = QStringLiteral("\r\nA venda não foi cancelada.");

  // No payment client at this station: refused, nothing changed, the bank
  // balance keeps the card receipts.
  DefineTefCartao(nullptr);
  EXPECT_FALSE(InativaVenda(50, 3, "desistiu", true, true, true));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "Esta venda foi paga com cartão (TEF) e não há TEF configurado nesta estação para cancelar o "
            "pagamento." + naoCancelada);
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
  EXPECT_EQ(Estado(), antes);
  EXPECT_EQ(CartoesTef(), "AUT0=2,AUT1=1,AUT2=1,AUT3=1,EMP2=1,V51=1");

  // The network refuses the second card sale: the first stays undone, the sale
  // as it was.
  DefineTefCartao(&tef);
  tef.recusar = "AUT2";
  msgs.mensagens.clear();
  EXPECT_FALSE(InativaVenda(50, 3, "desistiu", true, true, true));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "Não foi possível cancelar o pagamento com cartão de 100,00 (autorização AUT2)." + naoCancelada);
  EXPECT_EQ(Estado(), antes);
  EXPECT_EQ(CartoesTef(), "AUT0=2,AUT1=2,AUT2=1,AUT3=1,EMP2=1,V51=1");

  // Then the network is out for the third; the first is not asked again.
  tef.recusar.clear();
  tef.lancar = "AUT3";
  msgs.mensagens.clear();
  EXPECT_FALSE(InativaVenda(50, 3, "desistiu", true, true, true));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "Não foi possível cancelar o pagamento com cartão de 100,00 (autorização AUT3).\r\n"
            "Detalhes do erro: sem comunicação" + naoCancelada);
  EXPECT_EQ(Estado(), antes);

  // Once every card sale is undone the sale is cancelled and the receipts leave
  // the bank account.
  tef.lancar.clear();
  msgs.mensagens.clear();
  ASSERT_TRUE(InativaVenda(50, 3, "desistiu", true, true, true));
  EXPECT_EQ(tef.pedidos, QStringList({"AUT1=100.00", "AUT2=100.00", "AUT2=100.00", "AUT3=100.00", "AUT3=100.00"}));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Venda cancelada com sucesso!");
  EXPECT_EQ(CartoesTef(), "AUT0=2,AUT1=2,AUT2=2,AUT3=2,EMP2=1,V51=1");
  EXPECT_EQ(Valor("select saldo from contacorrente where id_empresa = 1").toDouble(), 806);

  // A sale paid without cards needs no payment client.
  DefineTefCartao(nullptr);
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001, ven_029, ven_009) values (60, 1, 'B', 1, 322, 30);"
           "insert into encerravenda (enc_001, emp_001, ven_001, for_001) values (5, 1, 60, 1);"
           "insert into encerravendaitem (emp_001, enc_001, ite_001, ite_003, id_formapgto, compensado)"
           " values (1, 5, 1, 30, 1, 0);");
  msgs.mensagens.clear();
  EXPECT_TRUE(InativaVenda(60, 3, "desistiu", true, true, true));
  EXPECT_EQ(msgs.mensagens.at(0).texto, "Venda cancelada com sucesso!");
}

TEST_F(CaixaVenda, CancellationFailingHalfwayChangesNothing) {
  VendaMista();
  const QString antes = Estado();
  // The customer-account reversal comes after the sale, receivables, closing,
  // cash and stock have been written.
  tdb.Exec("create function falha_teste() returns trigger language plpgsql as"
           " $$ begin raise exception 'falha simulada'; end; $$;"
           "create trigger falha_teste before insert on movimentocontacliente"
           " for each row execute function falha_teste();");
  GravadorMensagens msgs;
  EXPECT_THROW(InativaVenda(50, 3, "desistiu", true, true, true), EDatabaseError);
  EXPECT_EQ(Estado(), antes);
  EXPECT_EQ(Valor("select count(*) from movimentoestoque").toInt(), 3);
}

TEST_F(CaixaVenda, CancellationNeedsAJustification) {
  VendaMista();
  const QString antes = Estado();
  GravadorMensagens msgs;
  // The justification dialog is cancelled.
  msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmMemo&>(d).btCancela->click(); });
  EXPECT_FALSE(InativaVenda(50, 3, "   ", true, true, true));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "É necessário uma justificativa!");
  EXPECT_EQ(Estado(), antes);
  EXPECT_TRUE(tef.pedidos.isEmpty());

  // Typed in the dialog instead.
  msgs.mensagens.clear();
  msgs.dialogos.push_back([](QDialog& d) {
    auto& f = dynamic_cast<TfrmMemo&>(d);
    f.Memo1->setPlainText("troca de mesa");
    f.btConfirma->click();
  });
  EXPECT_TRUE(InativaVenda(50, 3, "", true, true, true));
  EXPECT_EQ(Valor("select ven_027 from venda where ven_001 = 50").toString(), "BALCAO troca de mesa");

  msgs.mensagens.clear();
  EXPECT_FALSE(InativaVenda(51, 3, "x", true, true, true));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Venda não encontrada!");
}

}  // namespace

namespace {

TEST_F(CaixaVenda, ACardSaleCancelledOpensTheManagerWindowOnceItHasCommitted) {
  InstalaGerenciadorTef();
  VendaMista();
  // A second station sees the cancellation committed while the window is open.
  QSqlDatabase outra = tdb.Open(QStringLiteral("conexao_caixa_outra"));
  GravadorMensagens msgs;
  int janelas = 0;
  QString situacao;
  msgs.dialogos.push_back([&](QDialog& d) {
    janelas += dynamic_cast<TFGerenciaTef*>(&d) != nullptr;
    QSqlQuery q(outra);
    q.exec("select sit_001 from venda where ven_001 = 50");
    situacao = q.next() ? q.value(0).toString() : QString();
    d.reject();
  });
  ASSERT_TRUE(InativaVenda(50, 3, "desistiu", true, true, true));
  EXPECT_EQ(janelas, 1);
  EXPECT_EQ(situacao, "2");
  EXPECT_EQ(msgs.mensagens.back().texto, "Venda cancelada com sucesso!");

  // A sale paid without a card opens none.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001, ven_029, ven_009) values (60, 1, 'B', 1, 322, 30);"
           "insert into encerravenda (enc_001, emp_001, ven_001, for_001) values (5, 1, 60, 1);"
           "insert into encerravendaitem (emp_001, enc_001, ite_001, ite_003, id_formapgto, compensado)"
           " values (1, 5, 1, 30, 1, 0);");
  ASSERT_TRUE(InativaVenda(60, 3, "desistiu", true, true, true));
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
  DefineFabricaGerenciadorTef({});
  outra = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("conexao_caixa_outra"));
}

}  // namespace
