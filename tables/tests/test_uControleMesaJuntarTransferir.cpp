// The table transfer on a real database: the free tables offered, the move that
// changes only the sale's table, the right of the acting user, and the refusals
// when another station took the destination or closed the sale meanwhile (also
// while its opening is still uncommitted).
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <stdexcept>

#include "EstacaoConcorrente.h"
#include "ItensMesaFixture.h"
#include "Transacao.h"
#include "uControleMesaDados.h"
#include "uControleMesaJuntarTransferir.h"

namespace {

// The fixture puts sale 1 on table 1 with a counted line, a cancelled one, an extra and an advance
// of 10, and surrounds it with tables in different states. The rules object loads the origin and
// the list of destinations when it is built; a test then picks a position in that list and calls
// Salvar, or calls Transfere with a table number to skip the question. Retrato turns the stored
// sales into text, so comparing it before and after shows whatever a move or a refusal wrote.
// Answers and dialog scripts go into msgs before the call that uses them.
class TransferenciaMesa : public ItensMesaFixture {
 protected:
  void SetUp() override {
    ItensMesaFixture::SetUp();
    // User 1 needs this right in every test that builds the rules for it: without it the
    // constructor throws EAbort.
    tdb.Exec(
        "update usuarios set b_transferencia_mesa = true where usu_001 = 1;"
        "insert into mesa (mes_001, emp_001, mes_002, mes_003, sit_001) values"
        " (6, 1, 'MESA 06', 6, 4), (7, 1, 'MESA 07', 7, 4), (8, 1, 'MESA 08', 8, 4);");
    Venda(1, "M", 1, 8);
    Item(1, 1, 10, 2, 20, 40);
    Item(1, 2, 11, 1, 18, 18, 0, 2);
    Opcional(1, 1, 1);
    Antecipado(1, 10);
    Recalcula(1);
    Venda(2, "M", 4, 21);        // pre-billed
    Venda(3, "M", 6, 1, "1");    // closed, waiting for release
    Venda(4, "M", 7, 8);         // open
    // This sale differs from sale 3 above in its table and its last argument: with "1" the closed
    // sale still holds table 6, with "0" table 2 is offered.
    Venda(5, "M", 2, 1, "0");    // closed and released long ago: table 2 is free
  }
  QStringList Destinos(const TRegrasMesaTransferir& r) {
    QStringList t;
    for (const auto& d : r.Destinos) t << d.texto + QLatin1Char('/') + d.desc_status;
    return t;
  }
};

TEST_F(TransferenciaMesa, OnlyFreeActiveTablesAreOffered) {
  TRegrasMesaTransferir r(db, 1, 1, 1, 0);
  // Not the reserved 3, the pre-billed 4, the inactive 5, the waiting 6, the open 7.
  EXPECT_EQ(Destinos(r), (QStringList{"2 MESA 02/LIVRE", "8 MESA 08/LIVRE"}));
  EXPECT_EQ(r.origem_nro_mesa, 1);
  EXPECT_DOUBLE_EQ(r.origem_valor, 40);
  EXPECT_EQ(r.origem_desc_status, "EM ABERTO");
}

TEST_F(TransferenciaMesa, TheSaleKeepsEverythingButItsTable) {
  const QString antes = Retrato();
  TRegrasMesaTransferir r(db, 1, 1, 1, 0);
  // destino is a zero-based position in Destinos, not a table number: the list is tables 2 and 8,
  // so 1 means table 8.
  r.destino = 1;  // table 8
  msgs.respostas.push_back(true);
  ASSERT_TRUE(r.Salvar());
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{QStringLiteral("Deseja mesmo transferir a venda da mesa 1 para a mesa 8?"),
                                                 QStringLiteral("Venda transferida com sucesso!")}));
  EXPECT_EQ(r.id_mesa_destino, 8);
  // The expected text is the old snapshot with only the table number replaced, so a change to a
  // line, an extra or the advance that shows in the snapshot fails the comparison.
  QString esperado = antes;
  esperado.replace(QStringLiteral("v1 M 1 0 s8"), QStringLiteral("v1 M 8 0 s8"));
  EXPECT_EQ(Retrato(), esperado);
  // The map: table 8 holds the sale, table 1 is free again.
  bool mesa1 = false, mesa8 = false;
  for (const auto& o : CarregaOcupacao(db, 1)) {
    // The flag gathers over the whole loop, because only after the last entry is it known that
    // table 1 is absent.
    mesa1 = mesa1 || (o.tipo_venda == QLatin1String("M") && o.nro_mesa == 1);
    if (o.tipo_venda == QLatin1String("M") && o.nro_mesa == 8) {
      mesa8 = true;
      EXPECT_EQ(o.id_venda, 1);
      EXPECT_DOUBLE_EQ(o.valor_antecipado, 10);
    }
  }
  EXPECT_FALSE(mesa1);
  EXPECT_TRUE(mesa8);
}

TEST_F(TransferenciaMesa, AnActingUserWithoutTheRightIsRefusedBeforeTheDialog) {
  // The right is swapped between the two users. With 0 as the last argument user 1 is checked and
  // refused; with 9 the right of user 9 decides.
  tdb.Exec("update usuarios set b_transferencia_mesa = false where usu_001 = 1;"
           "update usuarios set b_transferencia_mesa = true where usu_001 = 9;");
  EXPECT_THROW(TRegrasMesaTransferir(db, 1, 1, 1, 0), EAbort);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Acesso negado para o usuário Ana!")});
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
  // A supervisor who holds it acts for the station.
  TRegrasMesaTransferir r(db, 1, 1, 1, 9);
  EXPECT_EQ(r.id_usuario_acao, 9);
}

TEST_F(TransferenciaMesa, ADestinationTakenOrASaleClosedMeanwhileIsRefused) {
  const struct {
    const char* caso;
    const char* muda;
    const char* mensagem;
    // A refusal also reloads Destinos: one table is left when table 8 dropped out, still two when
    // only the sale was closed.
    int destinos_depois;
  } casos[] = {
      {"another station opened table 8", "insert into venda (ven_001, emp_001, ven_024, ven_025, sit_001)"
                                         " values (20, 1, 'M', 8, 8)",
       "Selecione a mesa de destino!", 1},
      {"table 8 was reserved", "update mesa set sit_001 = 19 where mes_001 = 8", "Selecione a mesa de destino!", 1},
      {"another station closed the sale", "update venda set sit_001 = 1, ven_015 = 1 where ven_001 = 1",
       "NÃO É POSSÍVEL LANÇAR PRODUTOS, A MESA NÃO ESTÁ ABERTA!", 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TRegrasMesaTransferir r(db, 1, 1, 1, 0);
    r.destino = 1;
    // The change comes after the rules loaded their list, so r still points at table 8 and only a
    // new check inside Salvar can notice. The snapshot is taken after it, so that it isolates what
    // Salvar writes.
    tdb.Exec(c.muda);
    const QString antes = Retrato();
    msgs.respostas.push_back(true);
    EXPECT_FALSE(r.Salvar());
    EXPECT_EQ(msgs.Textos().back(), QString::fromUtf8(c.mensagem));
    EXPECT_EQ(Retrato(), antes);
    EXPECT_EQ(int(r.Destinos.size()), c.destinos_depois);
    // The cases share one database, so all three changes are undone whichever one was made; the
    // checks above are EXPECTs, so this runs even after one fails.
    tdb.Exec("delete from venda where ven_001 = 20; update mesa set sit_001 = 4 where mes_001 = 8;"
             "update venda set sit_001 = 8, ven_015 = null where ven_001 = 1");
  }
}

TEST_F(TransferenciaMesa, AFailureAfterTheMoveLeavesTheSaleOnItsTable) {
  // The total recomputed after the move cannot be stored.
  tdb.Exec(
      "create function falha_total() returns trigger language plpgsql as $$"
      " begin if new.ven_025 = old.ven_025 then raise exception 'falha de teste'; end if; return new; end $$;"
      "create trigger falha_total before update on venda for each row when (old.ven_001 = 1)"
      " execute function falha_total();");
  // The trigger lets the update that changes ven_025 pass and raises on one that leaves it alone.
  // The error therefore comes when the move is already written, and only a rollback of both can
  // restore the snapshot.
  const QString antes = Retrato();
  TRegrasMesaTransferir r(db, 1, 1, 1, 0);
  EXPECT_THROW(r.Transfere(8), EDatabaseError);
  EXPECT_EQ(Retrato(), antes);
}

TEST_F(TransferenciaMesa, AnOpeningStillUncommittedOnTheDestinationWinsTheTable) {
  bool esperou = false;
  std::string erro;
  {
    // The first station is opening table 8 (its insert not yet committed).
    TransacaoBanco t(db);
    ExecutaSQLParametros(db,
                         QStringLiteral("insert into venda (ven_001, emp_001, ven_024, ven_025, sit_001)"
                                        " values (20, 1, 'M', 8, 8)"),
                         QVariantList{});
    // The commit is handed over as a callback to run once the second station is waiting. Committed
    // earlier, the insert would be plainly visible and the test would cover only an ordinary
    // occupied table.
    erro = RodaSegundaEstacao(
        tdb,
        [](QSqlDatabase b) {
          // Sale 20 is not yet visible to this connection, so the rules are built as if table 8
          // were free; the refusal has to come from Transfere itself.
          TRegrasMesaTransferir r(b, 1, 1, 1, 0);
          if (r.Transfere(8) != TRegrasMesaTransferir::TResultado::DestinoOcupado)
            throw std::runtime_error("a venda foi para uma mesa ocupada");
        },
        [&] { t.Commit(); }, esperou);
  }
  EXPECT_TRUE(esperou);
  EXPECT_EQ(erro, "");
  EXPECT_EQ(Inteiro(QStringLiteral("select ven_025 from venda where ven_001 = 1")), 1);
  EXPECT_EQ(Inteiro(QStringLiteral("select ven_025 from venda where ven_001 = 20")), 8);
}

TEST_F(TransferenciaMesa, DialogMovesTheSaleAndClosesEmptyWhenNoTableIsFree) {
  {
    TfrmControleMesaJuntarTransferir dlg(nullptr, *s, 1, 1, 1, 0);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Controle de mesa - Mover");
    EXPECT_EQ(dlg.lbStatusOrigem->text(), "EM ABERTO");
    EXPECT_FALSE(dlg.btSalvar->isEnabled());
    dlg.cbMesaDestino->setCurrentIndex(0);
    EXPECT_TRUE(dlg.btSalvar->isEnabled());
    EXPECT_EQ(dlg.lbStatusDestino->text(), "LIVRE");
    msgs.respostas.push_back(true);
    dlg.btSalvar->click();
    EXPECT_EQ(dlg.Tag, 1);
    EXPECT_EQ(dlg.id_mesa_destino, 2);
  }
  // The first dialog moved sale 1 to table 2 and so freed table 1. Blocking 1 and 8 leaves no
  // destination at all.
  tdb.Exec("update mesa set sit_001 = 3 where mes_001 in (1, 8)");
  msgs.mensagens.clear();
  TfrmControleMesaJuntarTransferir dlg(nullptr, *s, 1, 2, 1, 0);
  // The script does nothing, so the message and the Tag of 0 come from the dialog itself.
  msgs.dialogos.push_back([](QDialog&) {});
  ExecutaModal(dlg);
  EXPECT_EQ(dlg.Tag, 0);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Não existem mesas disponíveis para esta ação!")});
}

}  // namespace
