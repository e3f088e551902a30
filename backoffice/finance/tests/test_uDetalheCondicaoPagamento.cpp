// The payment term editor: the rows "Gerar parcelas" makes and the checks before
// saving as tables over the widget-free rules, then the window offscreen on a real
// database: rows written with the header, the refusals, a failure in the rows
// leaving no term, and two stations saving new terms at once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTableWidget>

#include "BaseFinanceiro.h"
#include "EstacaoConcorrente.h"
#include "Transacao.h"
#include "uDetalheCondicaoPagamento.h"
#include "uRegrasCondicaoPagamento.h"

namespace {

// Reduces generated rows to their day counts, so a case can be compared with a plain list. On the
// way it checks that the rows are numbered from 1 without gaps; a wrong number is reported without
// stopping, so the day counts still come back for comparison.
std::vector<int> Dias(const std::vector<TParcelaCondicao>& p) {
  std::vector<int> d;
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i].nro_parcela, int(i + 1));
    d.push_back(p[i].dias_prazo);
  }
  return d;
}

TEST(RegrasCondicaoPagamento, RowsFromCountPeriodicityAndDownPayment) {
  // The count and the periodicity are QVariant so that an empty field can be passed as null, apart
  // from zero or a negative number. A down payment moves the whole series one period earlier: 3
  // rows every 30 days fall on 30, 60, 90 without it and on 0, 30, 60 with it.
  struct Caso {
    QVariant n, p;
    bool entrada;
    std::vector<int> dias;  // expected, when accepted
    const char* recusa;     // expected refusal, else nullptr
  } casos[] = {
      {3, 30, false, {30, 60, 90}, nullptr},
      {3, 30, true, {0, 30, 60}, nullptr},
      {4, 0, false, {0, 0, 0, 0}, nullptr},
      {1, 15, true, {0}, nullptr},
      {QVariant(), 30, false, {}, "Número de parcelas inválido!"},
      {-1, 30, false, {}, "Número de parcelas inválido!"},
      {3, QVariant(), false, {}, "Periodicidade inválida!"},
      {3, -5, false, {}, "Periodicidade inválida!"},
  };
  for (const Caso& c : casos) {
    // The seeded row would expose appending: the first case would then give 7, 30, 60, 90, and
    // Dias would find the numbering restarting at 1.
    std::vector<TParcelaCondicao> parcelas{{1, 7}};  // rows of an earlier generation
    const auto r = GeraParcelasCondicao(c.n, c.p, c.entrada, parcelas);
    if (c.recusa) {
      // A refusal converts to true and an accepted call to false. The fatal check keeps the lines
      // below from reading a refusal that is not there.
      ASSERT_TRUE(r) << c.recusa;
      EXPECT_EQ(r->mensagem, QString::fromUtf8(c.recusa));
      // The expected field follows from the message: text starting with "Número" must point at the
      // count, the rest at the periodicity. A refusal about a third field would need its own
      // branch here.
      EXPECT_EQ(r->campo, QString::fromUtf8(c.recusa).startsWith("Número") ? CampoCondicao::NumeroParcelas
                                                                              : CampoCondicao::Periodicidade);
      EXPECT_EQ(parcelas.size(), 1u);  // a refusal keeps the rows there were
    } else {
      EXPECT_FALSE(r);
      EXPECT_EQ(Dias(parcelas), c.dias) << c.n.toInt() << " every " << c.p.toInt();
    }
  }
  const std::vector<TParcelaCondicao> tres{{1, 30}, {2, 60}, {3, 90}};
  EXPECT_FALSE(VerificaParcelasCondicao(3, tres));
  EXPECT_EQ(VerificaParcelasCondicao(2, tres)->mensagem,
            "A quantidade de parcelas informada é diferente das pasrcelas geradas!");
  // One instalment against zero rows is also a difference in number, so the empty list has to be
  // recognised before the counts are compared.
  EXPECT_EQ(VerificaParcelasCondicao(1, {})->mensagem, "Não foram informadas as parcelas da condição de pagamento!");
}

using CondicaoPagamento = BaseFinanceiro;

// Reads column 0, the days of each row as displayed. A cell without an item would be a null
// pointer here, so the window must fill that column in each row.
QStringList Grade(const QTableWidget& g) {
  QStringList l;
  for (int i = 0; i < g.rowCount(); ++i) l << g.item(i, 0)->text();
  return l;
}

// One window goes through two refusals, the first save and an edit. The steps depend on each
// other: the messages are not cleared, and the edit works on the term saved just before.
TEST_F(CondicaoPagamento, ANewTermIsSavedWithItsRowsAndTheRefusalsStopIt) {
  // Key 0 opens a new record; a stored code, as at the end of this test, opens that term.
  TfrmDetalheCondicaoPagamento frm(nullptr, 0);
  EXPECT_EQ(frm.edNumeroParcelas->text(), "1");
  EXPECT_EQ(frm.edPeriodicidade->text(), "30");
  EXPECT_TRUE(frm.btGerarParcelas->isEnabled());
  frm.edDescricao->setText("30/60/90");

  frm.btSalvar->click();  // no rows yet
  frm.edNumeroParcelas->setText("3");
  frm.btGerarParcelas->click();
  EXPECT_EQ(Grade(*frm.grParcelas), (QStringList{"30", "60", "90"}));
  // The grid still holds the three generated rows, so the save has to compare 4 with 3 and refuse.
  frm.edNumeroParcelas->setText("4");  // changed after generating
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Não foram informadas as parcelas da condição de pagamento!",
                                                 "A quantidade de parcelas informada é diferente das pasrcelas geradas!"}));
  EXPECT_EQ(Linha("select count(*) from condicaopagamento"), "0");
  EXPECT_EQ(frm.edCodigo->text(), "");

  frm.edNumeroParcelas->setText("3");
  frm.cxPossuiEntrada->setChecked(true);
  frm.btGerarParcelas->click();
  frm.btSalvar->click();
  // Still the two earlier refusals, so the accepted save added no message.
  EXPECT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(frm.edCodigo->text(), "1");
  // Once saved, the form leaves edit mode. Clicking a disabled button does nothing in Qt, so
  // btEditar must come before rows are generated again.
  EXPECT_FALSE(frm.btGerarParcelas->isEnabled());
  // Columns are joined with slashes and the description has slashes of its own: the text reads as
  // code 1, "30/60/90", 3 instalments, every 30 days, start 0, down payment true, situation 4.
  EXPECT_EQ(Linhas("select id_condicaopagamento, descricao, numero_parcelas, periodicidade, periodicidade_inicio, "
                   "possui_entrada, id_situacao from condicaopagamento"),
            "1/30/60/90/3/30/0/true/4");
  EXPECT_EQ(Linhas("select nro_parcela, dias_prazo from condicaopagamentoparcela where id_condicaopagamento = 1 "
                   "and id_empresa = 1 order by 1"),
            "1/0;2/30;3/60");

  // Editing it again replaces its rows: periodicity 0, no down payment.
  frm.btEditar->click();
  frm.edPeriodicidade->setText("0");
  frm.edNumeroParcelas->setText("2");
  frm.cxPossuiEntrada->setChecked(false);
  frm.btGerarParcelas->click();
  frm.btSalvar->click();
  // Three rows were stored before. A save that only overwrote rows 1 and 2 would leave row 3 with
  // its 60 days in this result.
  EXPECT_EQ(Linhas("select nro_parcela, dias_prazo from condicaopagamentoparcela order by 1"), "1/0;2/0");

  // Opened from the list, a term shows its own rows.
  TfrmDetalheCondicaoPagamento outra(nullptr, 1);
  EXPECT_EQ(Grade(*outra.grParcelas), (QStringList{"0", "0"}));
}

// The trigger fails inserts into the rows table alone. A header stored outside the rows'
// transaction would therefore survive and be counted below.
TEST_F(CondicaoPagamento, AFailureInTheRowsLeavesNoTermAndNoCodeTaken) {
  tdb.Exec("create function falha_parcela() returns trigger language plpgsql as $$"
           " begin raise exception 'falha injetada'; end $$;"
           "create trigger falha_parcela before insert on condicaopagamentoparcela"
           " for each row execute function falha_parcela();");
  TfrmDetalheCondicaoPagamento frm(nullptr, 0);
  frm.edDescricao->setText("A VISTA");
  frm.btGerarParcelas->click();
  frm.btSalvar->click();
  // The statement's box, then the error itself.
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[0].titulo, "Erro Executando SQL");
  EXPECT_TRUE(msgs.mensagens[1].texto.contains("falha injetada"));
  EXPECT_EQ(Linha("select count(*) from condicaopagamento"), "0");
  EXPECT_TRUE(frm.btSalvar->isEnabled());  // still the new record, nothing lost
  EXPECT_EQ(frm.edCodigo->text(), "");

  tdb.Exec("drop trigger falha_parcela on condicaopagamentoparcela");
  // Saved again without generating, so this also needs the grid to have kept its row through the
  // failure.
  frm.btSalvar->click();
  EXPECT_EQ(frm.edCodigo->text(), "1");  // the rolled-back code came back
  EXPECT_EQ(Linhas("select c.id_condicaopagamento, p.dias_prazo from condicaopagamento c join "
                   "condicaopagamentoparcela p using (id_empresa, id_condicaopagamento)"),
            "1/30");
}

TEST_F(CondicaoPagamento, TwoStationsSavingNewTermsGetDifferentCodes) {
  TfrmDetalheCondicaoPagamento frm(nullptr, 0);
  frm.edDescricao->setText("ESTACAO A");
  frm.btGerarParcelas->click();
  // Station A's save is still in its transaction when station B saves.
  auto a = std::make_unique<TransacaoBanco>();
  // This save runs while the outer transaction is open, so the term and its code stay uncommitted
  // until station B's run calls a->Commit().
  frm.btSalvar->click();
  ASSERT_TRUE(msgs.mensagens.empty()) << msgs.mensagens[0].texto.toStdString();
  int codigoB = 0;
  bool esperou = false;
  // The second station's work comes first, then the action that releases station A; esperou tells
  // whether B had to wait. Without that wait B could not see A's uncommitted term and both could
  // take code 1.
  const std::string erro = RodaSegundaEstacao(
      tdb,
      [&](QSqlDatabase b) {
        // Each call below passes b, which keeps station B on its own connection. The code is taken
        // inside t, so code, header and row are committed together.
        TransacaoBanco t(b);
        codigoB = ProximoCodigoCondicao(1, b);
        ExecutaSQLParametros(b,
                             "insert into condicaopagamento (id_condicaopagamento, id_empresa, descricao, "
                             "numero_parcelas, periodicidade, periodicidade_inicio, possui_entrada, id_situacao) "
                             "values (:ID, 1, 'ESTACAO B', 1, 30, 0, false, 4)",
                             {codigoB});
        GravaParcelasCondicao(codigoB, 1, {{1, 30}}, b);
        t.Commit();
      },
      [&] { a->Commit(); },
      esperou);
  EXPECT_EQ(erro, "");
  EXPECT_TRUE(esperou);
  EXPECT_EQ(frm.edCodigo->text(), "1");
  EXPECT_EQ(codigoB, 2);
  // Counting the joined rows shows that each term kept its own single instalment and that neither
  // station wrote under the other's code.
  EXPECT_EQ(Linhas("select c.id_condicaopagamento, c.descricao, count(p.*) from condicaopagamento c join "
                   "condicaopagamentoparcela p using (id_empresa, id_condicaopagamento) group by 1, 2 order by 1"),
            "1/ESTACAO A/1;2/ESTACAO B/1");
}

}  // namespace
