// Card payments at the closing on a real database: a charge recorded at once
// and never made twice, approvals no line keeps undone, a deleted line's
// approval undone on its own, and two stations charging one sale at once.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "EncerramentoFixture.h"
#include "uFuncoesCaixa.h"

void PrintTo(const QString& s, std::ostream* os);

namespace {

using quorvi::test::TefGravador;

TEST_F(EncerramentoVenda, CardRefusalStopsAndApprovalIsChargedOnce) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 30), Linha(kCredito, 50)};
  tef.recusa = true;
  EXPECT_EQ(enc.PagaCartoes(linhas, 10, 510), QStringLiteral("Pagamento com cartão não aprovado!"));
  EXPECT_EQ(Conta("venda_tef", 10), 0);
  EXPECT_FALSE(tef.bloqueado);

  // The first card is approved, the second refused: the approval stays on record.
  tef.recusa = false;
  struct RecusaSegunda final : TTefCartao {
    TefGravador* b;
    void BloquearMouseTeclado(bool x) override { b->BloquearMouseTeclado(x); }
    bool Inicializado(int) override { return true; }
    void Inicializar(int) override {}
    TTransacaoTef CRT(double v, const QString& i, const QString& d, int m) override {
      b->recusa = b->cobrancas.size() >= 2;
      return b->CRT(v, i, d, m);
    }
    void ImprimirTransacoesPendentes() override { b->ImprimirTransacoesPendentes(); }
    bool Cancelar(const TTransacaoTef& t, double v) override { return b->Cancelar(t, v); }
  } segunda;
  segunda.b = &tef;
  DefineTefCartao(&segunda);
  EXPECT_TRUE(enc.PagaCartoes(linhas, 10, 510).has_value());
  EXPECT_EQ(Um("select valor, autorizacao, situacao from venda_tef"), QStringLiteral("30 AUT2 4"));

  // The retry charges only the second card; the closing takes both approvals.
  DefineTefCartao(&tef);
  tef.recusa = false;
  // The window keeps the approvals on its lines: the retry holds the 30.00's.
  std::vector<TLinhaPagamento> retry = linhas;
  EXPECT_FALSE(enc.PagaCartoes(retry, 10, 510).has_value());
  EXPECT_EQ(tef.cobrancas, (std::vector<double>{30, 30, 50, 50}));
  EXPECT_EQ(tef.documentos.last(), QStringLiteral("510"));
  EXPECT_EQ(retry[0].nro_autorizacao, QStringLiteral("AUT2"));
  auto d = Mesa(retry);
  // A fiscal refusal after the charge: a retry of the whole confirmation charges nothing.
  d.documento = TDocumentoFiscal::NFCe;
  emissor.recusa = true;
  EXPECT_FALSE(enc.Encerra(d).encerrada);
  emissor.recusa = false;
  std::vector<TLinhaPagamento> outra = retry;
  EXPECT_FALSE(enc.PagaCartoes(outra, 10, 510).has_value());
  EXPECT_EQ(tef.cobrancas.size(), 4u);
  d.linhas = outra;
  ASSERT_TRUE(enc.Encerra(d).encerrada);
  EXPECT_EQ(Linhas(10), QStringLiteral("1 2 30 0 AUT2 | 2 2 50 0 AUT4"));
  EXPECT_EQ(Um("select count(*) from venda_tef where situacao = 1 and enc_001 is not null"), QStringLiteral("2"));
  EXPECT_EQ(emissor.tef, QString());  // the caller hands the receipt text over
}

// A card line charged and then deleted or changed in the window: the closing
// keeps only the approvals its lines use, and the one left over is undone, so
// the customer is charged once for the bill.
TEST_F(EncerramentoVenda, AnApprovalNoLineUsesIsUndoneOnceTheSaleIsClosed) {
  for (const bool fiscal : {false, true}) {
    SCOPED_TRACE(fiscal);
    tdb.Exec("delete from venda_tef; delete from encerravenda; delete from caixaitem where id_venda = 10;"
             "delete from venda_documento_fiscal; update venda set sit_001 = 21, tipofiscal = null where ven_001 = 10");
    tef.canceladas.clear();
    TEncerramentoVenda enc(db, 1, 7);
    std::vector<TLinhaPagamento> cobradas{Linha(kCredito, 30), Linha(kCredito, 50)};
    ASSERT_FALSE(enc.PagaCartoes(cobradas, 10, 510).has_value());
    // The 50.00 card line is deleted and paid in cash instead.
    std::vector<TLinhaPagamento> linhas{cobradas[0], Linha(kDinheiro, 50)};
    auto d = Mesa(linhas);
    if (fiscal) d.documento = TDocumentoFiscal::NFCe;
    ASSERT_TRUE(enc.Encerra(d).encerrada);
    EXPECT_EQ(tef.canceladas, QStringList{cobradas[1].nro_autorizacao});
    EXPECT_EQ(Um("select string_agg(valor || ':' || situacao, ' ' order by id_venda_tef) from venda_tef"),
              QStringLiteral("30.00:1 50.00:2"));
  }
}

TEST_F(EncerramentoVenda, AbandonedClosingUndoesItsApprovals) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_FALSE(enc.PagaCartoes(linhas, 10, 510).has_value());
  enc.DesfazCartoesPendentes(10);
  EXPECT_EQ(tef.canceladas, QStringList{QStringLiteral("AUT1")});
  EXPECT_EQ(Um("select situacao from venda_tef"), QStringLiteral("2"));
}

// The card fake a station charges through, held inside its charge until let go:
// what a second station does meanwhile is what happens at the same moment.
class TefRetido final : public TTefCartao {
 public:
  explicit TefRetido(quorvi::test::TefGravador& base) : base_(base) {}
  void BloquearMouseTeclado(bool b) override { base_.BloquearMouseTeclado(b); }
  bool Inicializado(int) override { return true; }
  void Inicializar(int) override {}
  TTransacaoTef CRT(double valor, const QString& i, const QString& d, int m) override {
    {
      std::unique_lock<std::mutex> l(mutex_);
      dentro_ = true;
      cv_.notify_all();
      cv_.wait(l, [this] { return solto_; });
    }
    return base_.CRT(valor, i, d, m);
  }
  void ImprimirTransacoesPendentes() override {}
  bool Cancelar(const TTransacaoTef& t, double v) override { return base_.Cancelar(t, v); }
  bool EsperaCobranca() {
    std::unique_lock<std::mutex> l(mutex_);
    return cv_.wait_for(l, std::chrono::seconds(10), [this] { return dentro_; });
  }
  void Solta() {
    std::lock_guard<std::mutex> l(mutex_);
    solto_ = true;
    cv_.notify_all();
  }

 private:
  quorvi::test::TefGravador& base_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool dentro_ = false, solto_ = false;
};

// Two stations confirm the same card sale at once: the second is refused before
// it charges, and cannot close the sale while the first window holds the
// approval; once that window lets the sale go, the second may charge it.
TEST_F(EncerramentoVenda, TwoStationsChargingOneSaleAtOnceChargeItOnce) {
  TefRetido retido(tef);
  DefineTefCartao(&retido);
  std::optional<QString> recusaA;
  std::thread a([&] {
    {
      QSqlDatabase c = tdb.Open(QStringLiteral("estacao_a"));
      std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
      recusaA = TEncerramentoVenda(c, 1, 8).PagaCartoes(linhas, 10, 510);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_a"));
  });
  ASSERT_TRUE(retido.EsperaCobranca());
  TEncerramentoVenda encB(db, 1, 7);
  std::vector<TLinhaPagamento> linhasB{Linha(kCredito, 80)};
  const std::optional<QString> recusaB = encB.PagaCartoes(linhasB, 10, 510);
  retido.Solta();
  a.join();
  DefineTefCartao(&tef);
  ASSERT_TRUE(recusaB.has_value());
  EXPECT_TRUE(recusaB->startsWith(QStringLiteral("Esta venda está sendo paga com cartão em outra estação")))
      << recusaB->toStdString();
  EXPECT_EQ(recusaA, std::nullopt);
  EXPECT_EQ(tef.cobrancas, std::vector<double>{80});
  EXPECT_EQ(linhasB[0].id_venda_tef, 0);

  // Station A's connection is gone, so its hold is: B may now charge. Held by a
  // live station instead (a second connection of this test), B's closing is
  // refused and nothing is written.
  QSqlDatabase viva = tdb.Open(QStringLiteral("estacao_viva"));
  QSqlQuery(viva).exec(QStringLiteral(
      "update venda_cobranca_cartao set pid = pg_backend_pid(),"
      " inicio_sessao = (select backend_start from pg_stat_activity where pid = pg_backend_pid())"));
  const TResultadoEncerramento r = encB.Encerra(Mesa({Linha(kDinheiro, 80)}));
  EXPECT_FALSE(r.encerrada);
  EXPECT_TRUE(r.recusa.startsWith(QStringLiteral("Esta venda está sendo paga com cartão"))) << r.recusa.toStdString();
  EXPECT_EQ(Conta("encerravenda", 10, QStringLiteral("ven_001")), 0);
  // That station's window closes: its approval is undone and the sale let go.
  TEncerramentoVenda(viva, 1, 8).DesfazCartoesPendentes(10);
  viva = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("estacao_viva"));
  EXPECT_EQ(tef.canceladas, QStringList{QStringLiteral("AUT1")});
  EXPECT_FALSE(encB.PagaCartoes(linhasB, 10, 510).has_value());
  ASSERT_TRUE(encB.Encerra(Mesa(linhasB)).encerrada);
  EXPECT_EQ(tef.cobrancas, (std::vector<double>{80, 80}));
  EXPECT_EQ(Um("select string_agg(situacao::text, ' ' order by id_venda_tef) from venda_tef"), QStringLiteral("2 1"));
  EXPECT_EQ(Conta("venda_cobranca_cartao", 10), 0);  // a closed sale is charged no more
}

// A payment line the cashier deletes after its card was approved: its approval
// is undone on its own; one the card component cannot undo, or that a closing
// took, stays and the cashier is told.
TEST_F(EncerramentoVenda, UndoingTheApprovalOfADeletedLine) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 30), Linha(kCredito, 50)};
  ASSERT_FALSE(enc.PagaCartoes(linhas, 10, 510).has_value());
  struct NaoDesfaz final : TTefCartao {
    void BloquearMouseTeclado(bool) override {}
    bool Inicializado(int) override { return true; }
    void Inicializar(int) override {}
    TTransacaoTef CRT(double, const QString&, const QString&, int) override { return {}; }
    void ImprimirTransacoesPendentes() override {}
    bool Cancelar(const TTransacaoTef&, double) override { return false; }
  } naoDesfaz;
  DefineTefCartao(&naoDesfaz);
  EXPECT_EQ(enc.DesfazCartao(linhas[1].id_venda_tef),
            QStringLiteral("A transação com cartão não pôde ser desfeita. O pagamento continua na venda."));
  DefineTefCartao(nullptr);
  EXPECT_TRUE(enc.DesfazCartao(linhas[1].id_venda_tef).has_value());
  DefineTefCartao(&tef);
  EXPECT_EQ(Um("select string_agg(situacao::text, ' ' order by id_venda_tef) from venda_tef"), QStringLiteral("4 4"));
  EXPECT_EQ(enc.DesfazCartao(linhas[1].id_venda_tef), std::nullopt);
  EXPECT_EQ(enc.DesfazCartao(linhas[1].id_venda_tef), std::nullopt);  // once is enough
  EXPECT_EQ(tef.canceladas, QStringList{QStringLiteral("AUT2")});

  // The receipts that go to the fiscal document are those of the lines kept,
  // in their order.
  tdb.Exec("update venda_tef set comprovante = 'VIA ' || valor::int");
  std::vector<TLinhaPagamento> mantidas{Linha(kDinheiro, 50), linhas[0]};
  EXPECT_EQ(enc.ComprovantesDasLinhas(mantidas), QStringLiteral("VIA 30"));
  EXPECT_EQ(enc.ComprovantesDasLinhas({Linha(kDinheiro, 80)}), QString());
  ASSERT_TRUE(enc.Encerra(Mesa(mantidas)).encerrada);
  EXPECT_EQ(enc.DesfazCartao(linhas[0].id_venda_tef),
            QStringLiteral("Este pagamento com cartão já faz parte de um encerramento."));
  EXPECT_EQ(tef.canceladas, QStringList{QStringLiteral("AUT2")});
}

}  // namespace

namespace {

// Cancelling a card-paid sale takes the sale for the station before the card is
// undone: while another live station charges or cancels it, nothing is undone.
TEST_F(EncerramentoVenda, CancellingWhileAnotherStationHoldsTheSaleUndoesNothing) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_FALSE(enc.PagaCartoes(linhas, 10, 510).has_value());
  ASSERT_TRUE(enc.Encerra(Mesa(linhas)).encerrada);
  QSqlDatabase viva = tdb.Open(QStringLiteral("estacao_cancelando"));
  QSqlQuery(viva).exec(QStringLiteral(
      "insert into venda_cobranca_cartao (id_empresa, id_venda, pid, inicio_sessao, estacao)"
      " select 1, 10, pid, backend_start, 'CAIXA2' from pg_stat_activity where pid = pg_backend_pid()"));
  EXPECT_FALSE(TRotinasCaixa(db, 1, 7).InativaVenda(10, 7, QStringLiteral("teste"), true, true, true));
  EXPECT_TRUE(tef.canceladas.isEmpty());
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_TRUE(msgs.mensagens.back().texto.startsWith(
      QStringLiteral("Esta venda está sendo paga com cartão em outra estação (CAIXA2)!")))
      << msgs.mensagens.back().texto.toStdString();
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 10"), QStringLiteral("1"));
  // That station gone, the cancellation undoes the card and lets the sale go.
  viva.close();
  viva = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("estacao_cancelando"));
  const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Um("select count(*) from pg_stat_activity a join venda_cobranca_cartao r on r.pid = a.pid") != "0" &&
         std::chrono::steady_clock::now() < fim)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(TRotinasCaixa(db, 1, 7).InativaVenda(10, 7, QStringLiteral("teste"), true, true, true));
  EXPECT_EQ(tef.canceladas, QStringList{QStringLiteral("AUT1")});
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 10"), QStringLiteral("2"));
  EXPECT_EQ(Conta("venda_cobranca_cartao", 10), 0);
}

}  // namespace
