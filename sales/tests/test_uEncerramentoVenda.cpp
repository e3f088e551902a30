// The closing commit on a real database, with recording fakes of fiscal issuing
// and of the TEF card component that can refuse: every row a closing writes,
// the change on one line, credit and advance lines, refusals and failures that
// leave nothing, retries that neither charge nor issue twice, and two stations
// closing at once.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <thread>
#include <atomic>
#include <chrono>
#include <iostream>

#include "EncerramentoFixture.h"
#include "Transacao.h"
#include "uTravaVenda.h"

// Failures show the text, not its bytes.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using quorvi::test::EmissorGravador;
using quorvi::test::TefGravador;

TEST_F(EncerramentoVenda, TableInCashAndCardWithChangeOnTheCashLine) {
  TEncerramentoVenda enc(db, 1, 7);
  auto d = Mesa({Linha(kDinheiro, 50), Linha(kDebito, 40)}, 10);
  d.linhas[1].nro_autorizacao = QStringLiteral("D123");
  d.acrescimos = 0;
  d.aguarda_liberacao = true;
  const TResultadoEncerramento r = enc.Encerra(d);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_GT(r.enc_001, 0);
  EXPECT_EQ(Linhas(10), QStringLiteral("1 1 40 10 | 2 4 40 0 D123"));
  EXPECT_EQ(Caixa(10), QStringLiteral("1 2 1 40 1 false | 1 3 4 40 2 false"));
  EXPECT_EQ(Um("select sit_001, ven_009, ven_015, numero_cupom > 0, tipofiscal is null from venda where ven_001 = 10"),
            QStringLiteral("1 80 1 true true"));
  EXPECT_EQ(Um("select string_agg(ite_012, '' order by ite_001) from vendaitem where ven_001 = 10"),
            QStringLiteral("SSS"));
  // Stock: two chopps in the bar (and their barrel), the combo's two potatoes in
  // the combo's sector; the cancelled line moves nothing.
  EXPECT_EQ(Um("select id_material, quantidade, id_setor, id_vendaitem from movimentoestoque order by 1"),
            QStringLiteral("1 2 2 1 | 3 2 0 2"));
  EXPECT_EQ(Um("select id_material, id_setor, quantidade from setor_estoque_material order by 1"),
            QStringLiteral("1 2 -2 | 3 0 -2"));
  EXPECT_EQ(Um("select id_composicao, quantidade, id_setor from movimento_estoque_composicao"),
            QStringLiteral("1 1 2"));
  EXPECT_EQ(Um("select quantidade from setor_estoque_composicao"), QStringLiteral("-1"));
  ConfereTotal(10);
  EXPECT_TRUE(emissor.chamadas.empty());
}

TEST_F(EncerramentoVenda, ChangeLineChoice) {
  struct Caso {
    std::vector<TLinhaPagamento> linhas;
    double troco;
    bool todas;
    int linha;
    const char* recusa;
  };
  TLinhaPagamento adiantado = Linha(kDinheiro, 100);
  adiantado.antecipado = true;
  const Caso casos[] = {
      {{Linha(kDebito, 40), Linha(kDinheiro, 50)}, 10, false, 1, ""},
      {{Linha(kDebito, 90)}, 10, false, -1, "O valor recebido é superior ao valor da venda!"},
      {{Linha(kDebito, 90)}, 10, true, 0, ""},
      {{Linha(kDinheiro, 5), Linha(kDebito, 85)}, 10, false, -1,
       "Não é possivel devolver troco pois o valor recebido em dinheiro é insuficiente!"},
      {{Linha(kDinheiro, 5), Linha(kDebito, 85)}, 10, true, 1, ""},
      // an advance cash line's item is only linked: the change comes from a new line
      {{adiantado, Linha(kDinheiro, 50)}, 40, false, 1, ""},
      // advances above the total give change too
      {{adiantado, Linha(kDinheiro, 20)}, 40, false, 0, ""},
      {{adiantado}, 20, false, 0, ""},
      {{Linha(kDebito, 10)}, 10, true, -1, "Não é possivel devolver troco em nenhuma forma de pagamento informada!"},
  };
  for (const Caso& c : casos) {
    const TEscolhaTroco e = EscolheLinhaTroco(c.linhas, c.troco, c.todas);
    EXPECT_EQ(e.linha, c.linha) << c.recusa;
    EXPECT_EQ(e.recusa, QString::fromUtf8(c.recusa));
  }
}

TEST_F(EncerramentoVenda, CounterSaleOnCreditWritesReceivablesAndDebitsTheAccountOnce) {
  TEncerramentoVenda enc(db, 1, 7);
  auto d = Balcao({Linha(kDinheiro, 15), Linha(kFiado, 30)});
  d.id_cliente = 1;
  d.valor_fiado = 30;
  d.id_conta_fiado = 5;
  d.parcelas = {{QStringLiteral("520-1"), QDate(2026, 5, 1), 15, false},
                {QStringLiteral("520-2"), QDate(2026, 6, 1), 15, false}};
  ASSERT_TRUE(enc.Encerra(d).encerrada);
  EXPECT_EQ(Um("select documento, valor, valor_nota, id_conta, descricao, id_cliente from creceber order by 1"),
            QStringLiteral("520-1 15 30 5 Venda 520 1 | 520-2 15 30 5 Venda 520 1"));
  EXPECT_EQ(Um("select saldo_atual from clientes where cli_001 = 1"), QStringLiteral("-30"));
  EXPECT_EQ(Um("select cli_001, sit_001, ven_009, ven_015 is null, numero_cupom > 0 from venda where ven_001 = 20"),
            QStringLiteral("1 1 45 true true"));
  ConfereTotal(20);

  // A reopened sale closed again: the earlier closing and its debit give way.
  Um("update venda set sit_001 = 21 where ven_001 = 20");
  ASSERT_TRUE(enc.Encerra(d).encerrada);
  EXPECT_EQ(Um("select saldo_atual from clientes where cli_001 = 1"), QStringLiteral("-30"));
  EXPECT_EQ(Conta("creceber", 20), 2);
  EXPECT_EQ(Conta("encerravenda", 20, QStringLiteral("ven_001")), 1);
  EXPECT_EQ(Caixa(20), QStringLiteral("1 2 1 15 1 false | 1 3 3 30 2 false"));
  ConfereTotal(20);
}

// A reopened sale whose earlier closing cannot be undone cleanly: its money is
// in a register already closed, or its receivables were paid on. Closing it
// again is refused and every row of the earlier closing stays.
TEST_F(EncerramentoVenda, AReopenedSaleWhoseEarlierClosingCannotBeUndoneIsRefused) {
  TEncerramentoVenda enc(db, 1, 7);
  auto d = Balcao({Linha(kDinheiro, 15), Linha(kFiado, 30)});
  d.id_cliente = 1;
  d.valor_fiado = 30;
  d.id_conta_fiado = 5;
  d.parcelas = {{QStringLiteral("520-1"), QDate(2026, 5, 1), 30, false}};
  ASSERT_TRUE(enc.Encerra(d).encerrada);
  tdb.Exec("update empresas set b_pdv_nao_coletivo = true where emp_001 = 1;"  // a register per station
           "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (3, 1, 8, 'C', 4)");
  const struct {
    const char* caso;
    const char* muda;
    const char* desfaz;
    const char* recusa;
  } casos[] = {
      {"register closed", "update caixa set id_situacao = 1 where id_caixa = 1",
       "update caixa set id_situacao = 4 where id_caixa = 1",
       "Esta venda foi encerrada em um caixa que já está fechado: os lançamentos desse caixa não podem ser"
       " refeitos, e a venda não pode ser encerrada novamente."},
      {"receivable part-paid",
       "insert into creceber_parcela (id_creceber, id_empresa, parcela, valor)"
       " select id_creceber, 1, 1, 10 from creceber where id_venda = 20",
       "delete from creceber_parcela",
       "Esta venda tem contas a receber com pagamentos registrados: elas não podem ser desfeitas, e a venda não"
       " pode ser encerrada novamente."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Um("update venda set sit_001 = 21 where ven_001 = 20");
    tdb.Exec(c.muda);
    const QString antes = Linhas(20) + Caixa(20) + Um("select string_agg(id_creceber || ' ' || valor, ',') from creceber") +
                          Um("select saldo_atual from clientes where cli_001 = 1");
    auto novo = d;
    novo.id_caixa = 3;
    const auto e = enc.Encerra(novo);
    EXPECT_FALSE(e.encerrada);
    EXPECT_EQ(e.recusa, QString::fromUtf8(c.recusa));
    EXPECT_EQ(Linhas(20) + Caixa(20) + Um("select string_agg(id_creceber || ' ' || valor, ',') from creceber") +
                  Um("select saldo_atual from clientes where cli_001 = 1"),
              antes);
    EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 20"), QStringLiteral("21"));
    EXPECT_EQ(Conta("encerramento_reserva", 20), 0);
    tdb.Exec(c.desfaz);
  }
}

TEST_F(EncerramentoVenda, AdvanceLinesLinkTheirCashItemAndImportedTabsGoOnlyOnSuccess) {
  // A tab imported into the counter sale, with an advance of 20.00 paid in
  // register 2.
  tdb.Exec(
      "insert into venda (ven_001, emp_001, ven_024, ven_026, ven_029, sit_001) values (30, 1, 'C', 5, 530, 8);"
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005) values (1, 30, 1, 3, 1, 9, 9);"
      "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor, id_formapgto, id_venda, antecipado)"
      " values (1, 2, 1, 'E', 20, 1, 30, true);"
      "insert into venda_pag_antecipado (id_venda_pag_antecipado, id_venda, id_empresa, id_formapgto, valor,"
      " id_caixa, id_caixaitem) values (900, 30, 1, 1, 20, 2, 1);");
  TLinhaPagamento adiantado = Linha(kDinheiro, 20);
  adiantado.antecipado = true;
  adiantado.id_pag_antecipado = 900;
  auto d = Balcao({adiantado, Linha(kDinheiro, 30)});
  d.valor_troco = 5;
  d.linha_troco = EscolheLinhaTroco(d.linhas, 5, false).linha;
  d.vendas_importadas = {30};
  d.itens_vistos = AssinaturaItensVenda(db, 1, {20, 30});
  d.documento = TDocumentoFiscal::NFCe;
  emissor.recusa = true;
  TEncerramentoVenda enc(db, 1, 7);
  EXPECT_FALSE(enc.Encerra(d).encerrada);
  EXPECT_EQ(Conta("venda", 30, QStringLiteral("ven_001")), 1);
  EXPECT_EQ(Caixa(30), QStringLiteral("2 1 1 20 0 true"));

  emissor.recusa = false;
  const TResultadoEncerramento r = enc.Encerra(d);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Linhas(20), QStringLiteral("1 1 20 0 | 2 1 25 5"));
  EXPECT_EQ(Caixa(20), QStringLiteral("1 2 1 25 2 false | 2 1 1 20 1 true"));
  EXPECT_EQ(Conta("venda", 30, QStringLiteral("ven_001")), 0);
  EXPECT_EQ(Conta("vendaitem", 30, QStringLiteral("ven_001")), 0);
  EXPECT_EQ(Um("select id_venda from venda_pag_antecipado"), QStringLiteral("20"));
  ConfereTotal(20);
}

TEST_F(EncerramentoVenda, FiscalRefusalOrFailureLeavesNothingAndKeepsTheEarlierClosing) {
  TEncerramentoVenda enc(db, 1, 7);
  ASSERT_TRUE(enc.Encerra(Mesa({Linha(kDinheiro, 80)})).encerrada);
  const QString antes = Linhas(10) + Caixa(10) + Um("select enc_001 from encerravenda");
  Um("update venda set sit_001 = 21 where ven_001 = 10");

  auto d = Mesa({Linha(kDebito, 80)});
  d.documento = TDocumentoFiscal::SAT;
  emissor.recusa = true;
  const TResultadoEncerramento r = enc.Encerra(d);
  EXPECT_FALSE(r.encerrada);
  EXPECT_EQ(r.recusa, QStringLiteral("Código erro SAT: 1999\r\nRejeição"));
  emissor.recusa = false;
  emissor.lanca = true;
  EXPECT_THROW(enc.Encerra(d), std::exception);
  EXPECT_FALSE(TransacaoBanco::Ativa(db));
  // The issuer's silence leaves the sale claimed: no other station closes or
  // changes it until the document's fate is known. Not issued: the claim goes
  // with its rows. (The earlier closing went when the sale was confirmed again,
  // as the reopened sale's rows always do.)
  EXPECT_EQ(Conta("encerramento_reserva", 10), 1);
  emissor.lanca = false;
  emissor.consulta = TSituacaoDocumento::NaoEmitido;
  EXPECT_EQ(enc.Retoma(10), std::nullopt);
  EXPECT_EQ(Conta("encerramento_reserva", 10), 0);
  EXPECT_EQ(Linhas(10) + Caixa(10), QString());
  EXPECT_NE(antes, QString());
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 10"), QStringLiteral("21"));
  EXPECT_EQ(Um("select count(*) from movimentoestoque"), QStringLiteral("2"));  // the first closing's
  EXPECT_EQ(Conta("venda_documento_fiscal", 10), 0);
}

TEST_F(EncerramentoVenda, IssuedDocumentIsNeverIssuedAgain) {
  TEncerramentoVenda enc(db, 1, 7);
  auto d = Mesa({Linha(kDinheiro, 80)});
  d.documento = TDocumentoFiscal::NFCe;
  // The issue succeeds but the closing fails afterwards (here: its commit is
  // doomed by a statement that breaks the transaction inside the issuer).
  struct Quebra final : TEmissorFiscal {
    EmissorGravador* base;
    TResultadoFiscal Emite(TDocumentoFiscal doc, int v, int e, const QString& t) override {
      QSqlDatabase c = ConexaoPrincipal();
      TResultadoFiscal r = base->Emite(doc, v, e, t);
      // The finish breaks: its stock movement is refused.
      QSqlQuery(c).exec(QStringLiteral(
          "create function falha() returns trigger language plpgsql as $$ begin raise exception 'falha'; end $$;"
          "create trigger falha before insert on movimentoestoque for each statement execute function falha()"));
      return r;
    }
  } quebra;
  quebra.base = &emissor;
  DefineEmissorFiscal(&quebra);
  EXPECT_ANY_THROW(enc.Encerra(d));
  EXPECT_EQ(emissor.chamadas.size(), 1u);
  EXPECT_EQ(Conta("encerramento_reserva", 10), 1);  // claimed, not closed
  Um("drop trigger falha on movimentoestoque");
  EXPECT_EQ(Um("select tipofiscal, numero_cupom, ven_038 from venda_documento_fiscal"),
            QStringLiteral("NFCE 77 CHAVE"));

  DefineEmissorFiscal(&emissor);
  const TResultadoEncerramento r = enc.Encerra(d);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(emissor.chamadas.size(), 1u);
  EXPECT_EQ(Um("select count(*) from movimentoestoque"), QStringLiteral("2"));
  EXPECT_EQ(r.numero_cupom, 0);
  EXPECT_EQ(Um("select sit_001, tipofiscal, numero_cupom, ven_038 from venda where ven_001 = 10"),
            QStringLiteral("1 NFCE 77 CHAVE"));
}

TEST_F(EncerramentoVenda, RefusesLinesThatDoNotMakeTheTotal) {
  TEncerramentoVenda enc(db, 1, 7);
  struct Caso {
    std::vector<TLinhaPagamento> linhas;
    double troco;
    int linha_troco;
  } casos[] = {
      {{Linha(kDinheiro, 79.99)}, 0, -1},
      {{Linha(kDinheiro, 90)}, 0, -1},
      {{Linha(kDinheiro, 90)}, 10, -1},
      {{Linha(kDebito, 5), Linha(kDinheiro, 85)}, 10, 0},  // change from a line too small
  };
  for (const Caso& c : casos) {
    auto d = Mesa(c.linhas);
    d.valor_troco = c.troco;
    d.linha_troco = c.linha_troco;
    EXPECT_FALSE(enc.Encerra(d).encerrada);
  }
  EXPECT_EQ(Conta("encerravenda", 10, QStringLiteral("ven_001")), 0);
  // Three thirds pass: the sum is taken in cents.
  ASSERT_TRUE(enc.Encerra(Mesa({Linha(kDinheiro, 26.67), Linha(kDebito, 26.67), Linha(kDebito, 26.66)})).encerrada);
  ConfereTotal(10);
}

// A closing sends as many statements for three payment lines as for one: the
// lines, their cash items and the card check go in one statement each, and the
// cash items are still numbered on from the register's last one, in line order.
TEST_F(EncerramentoVenda, MorePaymentLinesSendNoMoreStatements) {
  TEncerramentoVenda enc(db, 1, 7);
  ASSERT_TRUE(enc.Encerra(Mesa({Linha(kDinheiro, 80)})).encerrada);
  // Each closing reopens the sale closed before, so both undo an earlier closing.
  const auto enviadas = [&](std::vector<TLinhaPagamento> linhas, double troco) {
    Um("update venda set sit_001 = 21 where ven_001 = 10");
    const long long antes = ConsultasExecutadas();
    const TResultadoEncerramento r = enc.Encerra(Mesa(std::move(linhas), troco));
    EXPECT_TRUE(r.encerrada) << r.recusa.toStdString();
    return ConsultasExecutadas() - antes;
  };
  const long long uma = enviadas({Linha(kDinheiro, 80)}, 0);
  EXPECT_EQ(enviadas({Linha(kDebito, 30), Linha(kDinheiro, 30), Linha(kDebito, 25)}, 5), uma);
  EXPECT_EQ(Linhas(10), QStringLiteral("1 4 30 0 | 2 1 25 5 | 3 4 25 0"));
  EXPECT_EQ(Caixa(10), QStringLiteral("1 2 4 30 1 false | 1 3 1 25 2 false | 1 4 4 25 3 false"));
  ConfereTotal(10);
}

TEST_F(EncerramentoVenda, TwoStationsClosingAtOnceKeepTheirLinesApart) {
  // Station B closes sale 20 on its own connection while A closes sale 10.
  std::string erro;
  std::thread b([&] {
    {
      QSqlDatabase c = tdb.Open(QStringLiteral("estacao_b"));
      TEncerramentoVenda encB(c, 1, 8);
      for (int i = 0; i < 5 && erro.empty(); ++i) {
        QSqlQuery(c).exec(QStringLiteral("update venda set sit_001 = 0 where ven_001 = 20"));  // reopened
        auto d = Balcao({Linha(kDinheiro, 45)}, c);
        d.id_caixa = 1;  // the company's one register
        try {
          if (!encB.Encerra(d).encerrada) erro = "recusada";
        } catch (const std::exception& e) {
          erro = e.what();
        }
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_b"));
  });
  TEncerramentoVenda encA(db, 1, 7);
  for (int i = 0; i < 5; ++i) {
    Um("update venda set sit_001 = 21 where ven_001 = 10");
    ASSERT_TRUE(encA.Encerra(Mesa({Linha(kDinheiro, 50), Linha(kDebito, 30)})).encerrada);
  }
  b.join();
  EXPECT_EQ(erro, "");
  EXPECT_EQ(Linhas(10), QStringLiteral("1 1 50 0 | 2 4 30 0"));
  EXPECT_EQ(Linhas(20), QStringLiteral("1 1 45 0"));
  EXPECT_EQ(Um("select count(*), count(distinct item) from caixaitem where id_caixa = 1"), QStringLiteral("4 4"));
  EXPECT_EQ(Um("select count(distinct enc_001) from encerravenda"), QStringLiteral("2"));
  ConfereTotal(10);
  ConfereTotal(20);
}

TEST_F(EncerramentoVenda, SaleChangedByAnotherStationAfterTheWindowReadItIsNotClosed) {
  // What station B does between A's window reading the sale and A's confirmation.
  struct Caso {
    const char* mudanca;
    QString recusa;
  } casos[] = {
      {"update venda set sit_001 = 2 where ven_001 = 10", QStringLiteral("Esta venda foi cancelada por outra estação.")},
      {"update venda set sit_001 = 1 where ven_001 = 10", QStringLiteral("Esta venda já foi encerrada!")},
      {"insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001)"
       " values (1, 10, 4, 1, 1, 25, 25, 4)",
       QStringLiteral("Os itens desta venda foram alterados em outra estação. Abra o fechamento novamente!")},
      {"update vendaitem set sit_001 = 2 where ven_001 = 10 and ite_001 = 2",
       QStringLiteral("Os itens desta venda foram alterados em outra estação. Abra o fechamento novamente!")},
      {"update vendaitem set ite_002 = 3, ite_005 = 75 where ven_001 = 10 and ite_001 = 1",
       QStringLiteral("Os itens desta venda foram alterados em outra estação. Abra o fechamento novamente!")},
  };
  QSqlDatabase b = tdb.Open(QStringLiteral("estacao_b_mudanca"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mudanca);
    const auto d = Mesa({Linha(kDinheiro, 80)});  // the window reads the sale
    QSqlQuery(b).exec(QString::fromUtf8(c.mudanca));
    const TResultadoEncerramento r = TEncerramentoVenda(db, 1, 7).Encerra(d);
    EXPECT_FALSE(r.encerrada);
    EXPECT_EQ(r.recusa, c.recusa);
    EXPECT_EQ(Conta("encerravenda", 10, QStringLiteral("ven_001")), 0);
    EXPECT_EQ(Conta("caixaitem", 10), 0);
    EXPECT_EQ(Um("select count(*) from movimentoestoque"), QStringLiteral("0"));
    // Back as it was for the next case.
    QSqlQuery(b).exec(QStringLiteral("update venda set sit_001 = 21 where ven_001 = 10;"
                                     "delete from vendaitem where ven_001 = 10 and ite_001 = 4;"
                                     "update vendaitem set sit_001 = 4 where ven_001 = 10 and ite_001 = 2;"
                                     "update vendaitem set ite_002 = 2, ite_005 = 50 where ven_001 = 10 and ite_001 = 1"));
  }
  b = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("estacao_b_mudanca"));
  // Its register closed meanwhile: no money goes into it.
  {
    auto d = Mesa({Linha(kDinheiro, 80)});
    d.id_caixa = 2;
    const TResultadoEncerramento r = TEncerramentoVenda(db, 1, 7).Encerra(d);
    EXPECT_FALSE(r.encerrada);
    EXPECT_EQ(r.recusa, QStringLiteral("O caixa foi fechado. Abra o caixa novamente para encerrar a venda!"));
    EXPECT_EQ(Conta("caixaitem", 10), 0);
  }
  // Unchanged, it closes.
  ASSERT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(Mesa({Linha(kDinheiro, 80)})).encerrada);
}

TEST_F(EncerramentoVenda, ASlowIssuerOnOneStationDelaysNoClosingOnAnother) {
  tdb.Exec("update empresas set b_pdv_nao_coletivo = true where emp_001 = 1;"  // a register per station
           "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (3, 1, 8, 'C', 4);"
           "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001) values (21, 1, 'B', 521, 0);"
           "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
           " (1, 21, 1, 3, 5, 9, 45, 4);");
  // The fake tax authority answers after 1.5 s.
  struct Lento final : TEmissorFiscal {
    EmissorGravador* base = nullptr;
    std::atomic<bool> dentro{false};
    TResultadoFiscal Emite(TDocumentoFiscal doc, int v, int e, const QString& t) override {
      dentro = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      return base->Emite(doc, v, e, t);
    }
  } lento;
  lento.base = &emissor;
  DefineEmissorFiscal(&lento);
  auto lenta = Mesa({Linha(kDinheiro, 80)});
  lenta.documento = TDocumentoFiscal::NFCe;
  std::string erro;
  std::thread a([&] {
    {
      QSqlDatabase c = tdb.Open(QStringLiteral("estacao_lenta"));
      try {
        if (!TEncerramentoVenda(c, 1, 8).Encerra(lenta).encerrada) erro = "recusada";
      } catch (const std::exception& e) {
        erro = e.what();
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_lenta"));
  });
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!lento.dentro && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(lento.dentro);
  // While it waits: a closing on the same register, then one on another.
  const auto mede = [&](int venda, int caixa) {
    auto d = Balcao({Linha(kDinheiro, 45)});
    d.id_venda = venda;
    d.id_caixa = caixa;
    d.itens_vistos = AssinaturaItensVenda(db, 1, {venda});
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(d).encerrada);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
  };
  const double mesmoCaixa = mede(20, 1);
  const double outroCaixa = mede(21, 3);
  const bool aindaEmitindo = Conta("encerramento_reserva", 10) == 1;
  a.join();
  EXPECT_EQ(erro, "");
  RecordProperty("espera_mesmo_caixa_ms", std::to_string(mesmoCaixa));
  RecordProperty("espera_outro_caixa_ms", std::to_string(outroCaixa));
  std::cout << "closing while a 1.5 s issuer runs elsewhere: same register " << mesmoCaixa << " ms, other register "
            << outroCaixa << " ms\n";
  // Far below the issuer's 1.5 s, with room for a loaded machine.
  EXPECT_TRUE(aindaEmitindo);
  EXPECT_LT(mesmoCaixa, 1000);
  EXPECT_LT(outroCaixa, 1000);
  EXPECT_EQ(Um("select string_agg(ven_001 || ':' || sit_001, ',' order by ven_001) from venda"
               " where ven_001 in (10, 20, 21)"),
            QStringLiteral("10:1,20:1,21:1"));
  EXPECT_EQ(Um("select count(*), count(distinct item) from caixaitem where id_caixa = 1"), QStringLiteral("3 3"));
}

// A register being closed at another station holds its row: the closing waits
// for that station and, the register closed, is refused with nothing written
// (the open status is read under the lock, not before it).
TEST_F(EncerramentoVenda, ARegisterClosedAtAnotherStationWhileTheClosingWaitsRefusesIt) {
  const TDadosEncerramento dados = Mesa({Linha(kDinheiro, 80)});
  QSqlDatabase outra = tdb.Open(QStringLiteral("fecha_caixa"));
  QSqlQuery q(outra);
  ASSERT_TRUE(q.exec(QStringLiteral("begin")));
  ASSERT_TRUE(q.exec(QStringLiteral("update caixa set id_situacao = 5 where id_caixa = 1 and id_empresa = 1")));
  TResultadoEncerramento r;
  std::thread a([&] {
    {
      QSqlDatabase c = tdb.Open(QStringLiteral("estacao_espera"));
      r = TEncerramentoVenda(c, 1, 7).Encerra(dados);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_espera"));
  });
  // Until the closing is seen waiting on a lock.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool esperando = false;
  while (!esperando && std::chrono::steady_clock::now() < limite) {
    QSqlQuery w(db);
    w.exec(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database()"
                          " and wait_event_type = 'Lock'"));
    esperando = w.next() && w.value(0).toInt() > 0;
    if (!esperando) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(esperando);
  ASSERT_TRUE(q.exec(QStringLiteral("commit")));
  a.join();
  q = QSqlQuery();
  outra = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("fecha_caixa"));
  EXPECT_FALSE(r.encerrada);
  EXPECT_EQ(r.recusa, QStringLiteral("O caixa foi fechado. Abra o caixa novamente para encerrar a venda!"));
  EXPECT_EQ(Conta("caixaitem", 10), 0);
  EXPECT_EQ(Conta("encerravenda", 10, QStringLiteral("ven_001")), 0);
}

// What a SAT issuer wrote into the sale stays when the closing finishes: the
// MF-e kind, and the serial number stored when the device gave none this run.
TEST_F(EncerramentoVenda, TheFinishKeepsTheMFeKindAndAStoredSerialTheIssuerDidNotLearn) {
  tdb.Exec("update venda set ven_036 = '900004019' where ven_001 = 10");
  struct MFe final : TEmissorFiscal {
    TResultadoFiscal Emite(TDocumentoFiscal, int v, int, const QString&) override {
      QSqlQuery(ConexaoPrincipal()).exec(QStringLiteral("update venda set tipofiscal = 'MFE' where ven_001 = %1").arg(v));
      TResultadoFiscal r;
      r.emitido = true;
      r.numero = 12;
      r.chave = QStringLiteral("CHAVE");
      return r;  // no serial
    }
  } mfe;
  DefineEmissorFiscal(&mfe);
  auto d = Mesa({Linha(kDinheiro, 80)});
  d.documento = TDocumentoFiscal::SAT;
  ASSERT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(d).encerrada);
  EXPECT_EQ(Um("select tipofiscal, numero_cupom, ven_036, ven_038 from venda where ven_001 = 10"),
            QStringLiteral("MFE 12 900004019 CHAVE"));
}

// The SAT shortcut of the table closing: the sale is claimed, not locked, while
// the SAT works, so another station waits on nothing and cannot issue a second
// document; a failure in the middle leaves a claim the next press settles.
TEST_F(EncerramentoVenda, ADocumentIssuedOutsideTheClosingHoldsNoLockWhileTheIssuerRuns) {
  struct Observador final : TEmissorFiscal {
    EmissorGravador* base = nullptr;
    std::function<void()> durante;
    TResultadoFiscal Emite(TDocumentoFiscal doc, int v, int e, const QString& t) override {
      if (durante) durante();
      return base->Emite(doc, v, e, t);
    }
    TSituacaoDocumento Consulta(TDocumentoFiscal doc, int v, int e, TResultadoFiscal& r) override {
      return base->Consulta(doc, v, e, r);
    }
  } sat;
  sat.base = &emissor;
  DefineEmissorFiscal(&sat);
  bool livre = false;
  TResultadoFiscal segunda;
  bool segundaJa = true;
  sat.durante = [&] {
    QSqlDatabase b = tdb.Open(QStringLiteral("estacao_b"));
    {
      QSqlQuery q(b);
      // The row is free to lock: nothing of the first station holds it.
      livre = q.exec(QStringLiteral("begin")) &&
              q.exec(QStringLiteral("select 1 from venda where ven_001 = 10 for update nowait")) &&
              q.exec(QStringLiteral("rollback"));
      DefineEmissorFiscal(&emissor);  // the second station's own issuer
      segunda = TEncerramentoVenda(b, 1, 8).EmiteAvulso(TDocumentoFiscal::SAT, 10, segundaJa);
      DefineEmissorFiscal(&sat);
    }
    b = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_b"));
  };
  bool ja = true;
  const TResultadoFiscal f = TEncerramentoVenda(db, 1, 7).EmiteAvulso(TDocumentoFiscal::SAT, 10, ja);
  EXPECT_TRUE(f.emitido);
  EXPECT_FALSE(ja);
  EXPECT_TRUE(livre);
  EXPECT_FALSE(segunda.emitido);
  EXPECT_FALSE(segundaJa);
  EXPECT_EQ(segunda.mensagem, TextoVendaEmEncerramento());
  EXPECT_EQ(emissor.chamadas, std::vector<int>{10});
  EXPECT_EQ(Conta("encerramento_reserva", 10), 0);
  EXPECT_EQ(Conta("venda_documento_fiscal", 10), 1);
  // Pressed again: already issued, nothing sent.
  sat.durante = nullptr;
  TEncerramentoVenda(db, 1, 7).EmiteAvulso(TDocumentoFiscal::SAT, 10, ja);
  EXPECT_TRUE(ja);
  EXPECT_EQ(emissor.chamadas.size(), 1u);
  // The sale stays as it was: the document alone does not close it.
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 10"), QStringLiteral("21"));

  // The SAT's link fails in the middle: the claim stays until the next press
  // asks what became of the document.
  const struct {
    const char* caso;
    TSituacaoDocumento destino;
    int emissoes;  // calls to the issuer over both presses
    int registrados;
  } casos[] = {
      {"never issued", TSituacaoDocumento::NaoEmitido, 2, 1},
      {"issued after all", TSituacaoDocumento::Emitido, 1, 1},
      {"fate unknown", TSituacaoDocumento::Desconhecida, 1, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    tdb.Exec("delete from venda_documento_fiscal; delete from encerramento_reserva;"
             "update venda set tipofiscal = null where ven_001 = 20");
    emissor.chamadas.clear();
    emissor.emitidas.clear();
    emissor.lanca = true;
    EXPECT_ANY_THROW(TEncerramentoVenda(db, 1, 7).EmiteAvulso(TDocumentoFiscal::SAT, 20, ja));
    EXPECT_EQ(Conta("encerramento_reserva", 20), 1);
    emissor.lanca = false;
    emissor.consulta = c.destino;
    const TResultadoFiscal r = TEncerramentoVenda(db, 1, 7).EmiteAvulso(TDocumentoFiscal::SAT, 20, ja);
    EXPECT_EQ(int(emissor.chamadas.size()), c.emissoes);
    EXPECT_EQ(Conta("venda_documento_fiscal", 20), c.registrados);
    EXPECT_EQ(Conta("encerramento_reserva", 20), c.destino == TSituacaoDocumento::Desconhecida ? 1 : 0);
    if (c.destino == TSituacaoDocumento::Desconhecida) {
      EXPECT_FALSE(r.mensagem.isEmpty());
    }
    // Settled as issued, the press that asked gets that document, not "already issued".
    EXPECT_EQ(r.emitido, c.destino != TSituacaoDocumento::Desconhecida);
    EXPECT_FALSE(ja);
  }
  emissor.consulta = TSituacaoDocumento::NaoEmitido;
}

// An NFC-e begun and interrupted before its key came back (the numeric code
// still in ven_038) is no document yet: it is sent again as the same NFC-e,
// never replaced by another document; a note with its key is issued.
TEST_F(EncerramentoVenda, AnInterruptedNFCeIsStillToBeIssuedAndOnlyAsAnNFCe) {
  const QString chave = QStringLiteral("35260312345678000195650010000000041000000041");
  struct Caso {
    const char* nome;
    const char* tipofiscal;
    QString ven_038;
    TDocumentoFiscal documento;
    bool ja_emitido, emite, recusada;
  } casos[] = {
      {"interrupted, as NFC-e", "NFCE", QStringLiteral("12345678"), TDocumentoFiscal::NFCe, false, true, false},
      {"interrupted, as SAT", "NFCE", QStringLiteral("12345678"), TDocumentoFiscal::SAT, false, false, true},
      {"authorised", "NFCE", chave, TDocumentoFiscal::NFCe, true, false, false},
      {"a CF-e", "SAT", QStringLiteral("CFe1"), TDocumentoFiscal::SAT, true, false, false},
      {"none", nullptr, QString(), TDocumentoFiscal::SAT, false, true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    tdb.Exec("delete from venda_documento_fiscal; delete from encerramento_reserva;");
    QSqlQuery u(db);
    u.prepare(QStringLiteral("update venda set tipofiscal = ?, ven_038 = ? where ven_001 = 20"));
    u.addBindValue(c.tipofiscal ? QVariant(QString::fromLatin1(c.tipofiscal)) : QVariant(QMetaType(QMetaType::QString)));
    u.addBindValue(c.ven_038.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.ven_038));
    ASSERT_TRUE(u.exec());
    emissor.chamadas.clear();
    bool ja = false;
    QString recusa;
    const TResultadoFiscal f = TEncerramentoVenda(db, 1, 7).EmiteAvulso(c.documento, 20, ja, &recusa);
    EXPECT_EQ(ja, c.ja_emitido);
    EXPECT_EQ(emissor.chamadas.size(), c.emite ? 1u : 0u);
    EXPECT_EQ(f.emitido, c.emite);
    EXPECT_EQ(!recusa.isEmpty(), c.recusada) << recusa.toStdString();
    EXPECT_EQ(Conta("encerramento_reserva", 20), 0);
  }
}

// The finish locks the sale and takes its claim in one statement: when it
// waits on the sale's lock held by another station, which settles the claim
// meanwhile, it finds the claim gone and finishes nothing; when that station
// only held the sale, it finishes.
TEST_F(EncerramentoVenda, AFinishThatWaitsOnTheSaleSeesTheClaimAsTheOtherStationLeftIt) {
  for (const bool settles : {true, false}) {
    SCOPED_TRACE(settles);
    tdb.Exec("delete from movimentoestoque; update venda set sit_001 = 21, tipofiscal = null where ven_001 = 10;"
             "delete from encerravenda where ven_001 = 10; delete from venda_documento_fiscal;");
    const QString pid = Um("select pg_backend_pid()");
    std::thread outra;
    std::atomic<bool> travou{false};
    std::string erro;
    struct Segura final : TEmissorFiscal {
      std::function<void()> durante;
      EmissorGravador* base = nullptr;
      TResultadoFiscal Emite(TDocumentoFiscal doc, int v, int e, const QString& t) override {
        durante();
        return base->Emite(doc, v, e, t);
      }
    } segura;
    segura.base = &emissor;
    // While the note is out, the other station locks the sale; once this
    // station's finish waits on that lock, it removes the claim (or not) and
    // commits.
    segura.durante = [&] {
      outra = std::thread([&] {
        {
          QSqlDatabase c = tdb.Open(QStringLiteral("outra_estacao"));
          try {
            QSqlQuery q(c);
            q.exec("begin");
            q.exec("select 1 from venda where emp_001 = 1 and ven_001 = 10 for update");
            travou = true;
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            for (;;) {
              q.exec(QStringLiteral("select count(*) from pg_locks where pid = %1 and not granted").arg(pid));
              if ((q.next() && q.value(0).toInt() > 0) || std::chrono::steady_clock::now() > limite) break;
              std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (settles) q.exec("delete from encerramento_reserva where id_empresa = 1 and id_venda = 10");
            q.exec("commit");
          } catch (const std::exception& e) {
            erro = e.what();
          }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
      });
      while (!travou) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    DefineEmissorFiscal(&segura);
    auto d = Mesa({Linha(kDinheiro, 80)});
    d.documento = TDocumentoFiscal::NFCe;
    const TResultadoEncerramento r = TEncerramentoVenda(db, 1, 7).Encerra(d);
    outra.join();
    DefineEmissorFiscal(&emissor);
    EXPECT_EQ(erro, "");
    EXPECT_EQ(r.encerrada, !settles);
    EXPECT_EQ(r.recusa, settles ? QStringLiteral("O encerramento desta venda foi concluído ou desfeito em outra estação.")
                                : QString());
    EXPECT_EQ(Conta("encerramento_reserva", 10), 0);
    // Settled elsewhere: this station moved no stock and closed nothing.
    EXPECT_EQ(Um("select sit_001 || ' ' || (select count(*) from movimentoestoque) from venda where ven_001 = 10"),
              settles ? QStringLiteral("21 0") : QStringLiteral("1 2"));
  }
}

TEST_F(EncerramentoVenda, AStationLostBetweenClaimAndFinishLeavesAClaimSettledOnce) {
  // What the issuer says afterwards of the document the lost station asked for.
  struct Caso {
    TSituacaoDocumento destino;
    const char* situacao;
    const char* encerramentos_caixa_estoque;
  } casos[] = {
      {TSituacaoDocumento::NaoEmitido, "21", "0 0 0"},
      {TSituacaoDocumento::Emitido, "1", "1 1 2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(int(c.destino));
    auto d = Mesa({Linha(kDinheiro, 80)});
    d.documento = TDocumentoFiscal::NFCe;
    EstacaoPerdidaComReserva(d);
    if (HasFatalFailure()) return;
    // The claim is visible: no writer changes the sale meanwhile.
    {
      TransacaoBanco t(db);
      QString recusa;
      EXPECT_FALSE(TravaVendaParaEscrita(db, 1, 10, {21}, &recusa));
      EXPECT_EQ(recusa, TextoVendaEmEncerramento());
    }
    emissor.consulta = c.destino;
    EXPECT_EQ(TEncerramentoVenda(db, 1, 7).RetomaAbandonadas(), 1);
    EXPECT_EQ(TEncerramentoVenda(db, 1, 7).RetomaAbandonadas(), 0);
    EXPECT_EQ(Conta("encerramento_reserva", 10), 0);
    EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 10"), QString::fromUtf8(c.situacao));
    EXPECT_EQ(Um("select (select count(*) from encerravenda where ven_001 = 10),"
                 " (select count(*) from caixaitem where id_venda = 10), (select count(*) from movimentoestoque)"),
              QString::fromUtf8(c.encerramentos_caixa_estoque));
    EXPECT_EQ(emissor.chamadas.size(), 1u);  // the document was asked for once
    emissor.chamadas.clear();
  }
}

}  // namespace
