// The reprint, cancellation and late-issue window on PostgreSQL: the list per
// dates and filters with the cancelled sales painted, the reprint (refused for
// a cancelled sale, printed through the PDV closing to a private CUPS queue),
// and the cancellation with its refusals, the supervisor's password and the
// justification, reversing the sale's rows; each decided on the sale as it is
// when the button is pressed, not as the list read it.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include "ConsultaTeste.h"
#include "CupsPrivado.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConexaoPrincipal.h"
#include "uConfirmacaoSenha.h"
#include "uConfiguracao.h"
#include "uEncerramentoVenda.h"
#include "uEstiloGrade.h"
#include "uHashSenha.h"
#include "uMemo.h"
#include "uMenuServicos.h"
#include "uReimprimirCancelarCupom.h"
#include "uSessao.h"

namespace {

// Company 1 with its open register 1 and closed register 3; Vera holds the
// table right, Bia none. The sales of 10 and 11 March:
//   1 counter, 2 table (cancelled, closed on the 11th's last second), 3 tab 12,
//   4 of an unknown type, 5 counter paid into the closed register,
//   6 closed on the 12th's first second, 7 of company 2, 8 with its CF-e.
void CriaVendasCupom(const quorvi::test::TestDatabase& tdb) {
  // The list goes by the closing time in encerravenda.enc_002, so sale 6, opened on the 11th at
  // 23:00 and closed on the 12th at 00:00, falls outside a search of 10 to 11 March. Sale 3 is the
  // one with an item and a stock exit, which its cancellation has to bring back.
  tdb.Exec(
      "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Casa'), (2, 'Outra', 'Outra');"
      "insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001, b_cancelamento_mesa) values"
      " (7, 'Pedro', 'pedro', '" + GeraHashSenha("p1").toStdString() + "', 4, false),"
      " (8, 'Vera', 'vera', '" + GeraHashSenha("v1").toStdString() + "', 4, true),"
      " (9, 'Bia', 'bia', '" + GeraHashSenha("b1").toStdString() + "', 4, false);"
      "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
      "insert into materiais (mat_001, emp_001, mat_003, uni_001) values (1, 1, 'Pastel', 1);"
      "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, b_tef) values"
      " (1, 1, 'Dinheiro', 1, false, false), (1, 2, 'Dinheiro', 1, false, false);"
      "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values"
      " (1, 1, 7, 'A', 4), (3, 1, 7, 'B', 5), (2, 2, 7, 'A', 4);"
      "insert into mesa (mes_001, emp_001, mes_002, mes_003) values (5, 1, 'MESA 5', 5);"
      "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_009, ven_004, ven_025, ven_026, tipofiscal,"
      " ven_038, numero_cupom) values"
      " (1, 1, 'B', 1, 10.5, '2026-03-10 10:00', null, null, null, null, 101),"
      " (2, 1, 'M', 2, 20, '2026-03-11 23:00', 5, null, null, null, 102),"
      " (3, 1, 'C', 1, 30, '2026-03-10 11:00', null, 12, null, null, 103),"
      " (4, 1, 'X', 1, 40, '2026-03-10 12:00', null, null, null, null, 104),"
      " (5, 1, 'B', 1, 50, '2026-03-10 13:00', null, null, null, null, 105),"
      " (6, 1, 'B', 1, 60, '2026-03-11 23:00', null, null, null, null, 106),"
      " (7, 2, 'B', 1, 70, '2026-03-10 10:00', null, null, null, null, 107),"
      " (8, 1, 'B', 1, 80, '2026-03-10 14:00', null, null, 'SAT', 'CFe8', 108);"
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
      " (1, 3, 1, 1, 2, 15, 30, 4);"
      "insert into movimentoestoque (id_empresa, id_material, quantidade, tipo_movimento, id_venda, id_vendaitem)"
      " values (1, 1, 2, 'S', 3, 1);"
      "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor, id_formapgto, id_venda) values"
      " (1, 1, 1, 'E', 10.5, 1, 1), (1, 1, 2, 'E', 20, 1, 2), (1, 1, 3, 'E', 30, 1, 3), (1, 1, 4, 'E', 40, 1, 4),"
      " (1, 3, 1, 'E', 50, 1, 5), (1, 1, 6, 'E', 60, 1, 6), (2, 2, 1, 'E', 70, 1, 7), (1, 1, 8, 'E', 80, 1, 8);"
      "insert into encerravenda (enc_001, emp_001, ven_001, enc_002, sit_001) values"
      " (1, 1, 1, '2026-03-10 10:05', 1), (2, 1, 2, '2026-03-11 23:59:59', 2), (3, 1, 3, '2026-03-10 11:05', 1),"
      " (4, 1, 4, '2026-03-10 12:05', 1), (5, 1, 5, '2026-03-10 13:05', 1), (6, 1, 6, '2026-03-12 00:00', 1),"
      " (1, 2, 7, '2026-03-10 10:05', 1), (8, 1, 8, '2026-03-10 14:05', 1);");
}

// Each test gets its own database, program folder and session, and a message recorder that answers
// the modal dialogs in place of a user. The session and the main connection are global, so
// TearDown has to put them back for the next test.
class JanelaCupom : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    // The program's folder is moved to the temporary one first, as CONF and the settings are kept
    // relative to it.
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    db = tdb.Open(QStringLiteral("conexao_janela_cupom"));
    DefineConexaoPrincipal(db);
    // The session starts from a blank Projeto so that nothing of an earlier test remains. User 7
    // is Pedro, who lacks the table right, so a cancellation needs another user's password.
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    SessaoAtual.iIDCaixa = 1;
    SessaoAtual.sUsuario = QStringLiteral("Pedro");
    CriaVendasCupom(tdb);
    servicos = std::make_unique<TServicosMenu>(db);
  }
  void TearDown() override {
    // The order matters: the services were built on db and go first, then both handles are
    // emptied. Qt wants no QSqlDatabase copy left when removeDatabase runs, or it warns that the
    // connection is still in use.
    servicos.reset();
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_janela_cupom"));
    SessaoAtual = Projeto{};
    quorvi::internal::DefinePastaPrograma({});
  }

  // The window opens on today's date, so the March dates are set and the search pressed before it
  // is handed over. The caller owns the window, which borrows servicos and so must be gone before
  // TearDown.
  std::unique_ptr<TfrmReimpressaoCupom> Janela(const QString& modo) {
    auto f = std::make_unique<TfrmReimpressaoCupom>(nullptr, modo, servicos.get());
    f->show();
    f->dtInicial->setDate(QDate(2026, 3, 10));
    f->dtFinal->setDate(QDate(2026, 3, 11));
    f->btPesquisar->click();
    return f;
  }
  // The ids keep the order of the list, so comparing them checks the sorting as well as the
  // filter.
  static std::vector<int> Ids(const TfrmReimpressaoCupom& f) {
    std::vector<int> ids;
    for (const TVendaCupom& v : f.Vendas()) ids.push_back(v.id_venda);
    return ids;
  }
  // The next modal dialogs: the supervisor `login` (empty: cancelled), then,
  // when confirmed, the justification `texto`.
  void Autoriza(const QString& login, const QString& senha) {
    // The handler is queued here and runs when the window opens its dialog, after this method has
    // returned; hence login and senha are captured by value. The cast to a reference throws if a
    // different dialog turns up, so a wrong order of dialogs cannot pass unnoticed.
    msgs.dialogos.push_back([login, senha](QDialog& d) {
      auto& s = dynamic_cast<TfrmConfirmacaoSenha&>(d);
      if (login.isEmpty()) {
        s.btCancela->click();
        return;
      }
      s.edUsuario->setText(login);
      s.edSenha->setText(senha);
      s.btConfirma->click();
      if (s.isVisible()) s.btCancela->click();  // refused: the user gives up
    });
  }
  void Justifica(const QString& texto) {
    // Queue this after Autoriza: the handlers are taken in order and the justification is asked
    // once the password is accepted.
    msgs.dialogos.push_back([texto](QDialog& d) {
      auto& m = dynamic_cast<TfrmMemo&>(d);
      m.Memo1->setPlainText(texto);
      m.btConfirma->click();
    });
  }
  // Gives the result as one text, columns parted by a space and rows by a bar: two cash rows read
  // "E 30 | S 30".
  QString Um(const QString& sql) { return quorvi::test::TextoConsulta(db, sql); }
  // A second station's statement, committed on its own connection.
  void OutraEstacao(const QString& sql) {
    // A connection name of its own gives a separate database session, so the window under test
    // learns of the change just by reading the tables again.
    QSqlDatabase b = tdb.Open(QStringLiteral("estacao_b_cupom"));
    {
      // The inner block ends the query before its connection is removed below; a live query would
      // keep the connection in use.
      QSqlQuery q(b);
      EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    b = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_b_cupom"));
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
  std::unique_ptr<TServicosMenu> servicos;
};

TEST_F(JanelaCupom, EachModeShowsItsButtonsAndCaption) {
  const auto reimpressao = Janela(QStringLiteral("I"));
  EXPECT_EQ(reimpressao->windowTitle(), QStringLiteral("Reimprimir Cupom Não Fiscal "));
  EXPECT_TRUE(reimpressao->btImprimir->isVisible());
  EXPECT_FALSE(reimpressao->btCancelarVenda->isVisible());
  const auto cancelamento = Janela(QStringLiteral("C"));
  EXPECT_EQ(cancelamento->windowTitle(), QStringLiteral("Cancelar Venda (Caixa Atual)"));
  EXPECT_FALSE(cancelamento->btImprimir->isVisible());
  EXPECT_TRUE(cancelamento->btCancelarVenda->isVisible());
  for (TfrmReimpressaoCupom* f : {reimpressao.get(), cancelamento.get()}) {
    EXPECT_TRUE(f->btEmitirCupom->isVisible());
    EXPECT_TRUE(f->btPesquisar->isVisible());
    EXPECT_TRUE(f->btSair->isVisible());
  }
  // Opened on today's sales.
  TfrmReimpressaoCupom hoje(nullptr, QStringLiteral("I"), servicos.get());
  // This window is built but neither shown nor searched, so it has its dates and no sales yet.
  EXPECT_EQ(hoje.dtInicial->date(), QDate::currentDate());
  EXPECT_EQ(hoje.dtFinal->date(), QDate::currentDate());
  EXPECT_TRUE(hoje.Vendas().empty());
}

TEST_F(JanelaCupom, TheListFollowsTheFiltersAndPaintsTheCancelledSales) {
  const auto f = Janela(QStringLiteral("I"));
  struct Caso {
    const char* nome;
    int situacao, tipo;  // the radio items, in order
    // Sale 4, of unknown type, appears when no type is chosen and under none of the five types.
    // Sales 6, 7 and 8 are in no case: closed after the last day, of another company, and with its
    // fiscal document already issued.
    std::vector<int> ids;
  } casos[] = {
      {"all", 0, 0, {1, 2, 3, 4, 5}}, {"issued", 1, 0, {1, 3, 4, 5}}, {"cancelled", 2, 0, {2}},
      {"tables", 0, 1, {2}},          {"delivery", 0, 2, {}},         {"counter", 0, 3, {1, 5}},
      {"tabs", 0, 4, {3}},            {"PDV", 0, 5, {}},              {"issued counter", 1, 3, {1, 5}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The number passed to button() is the id of the radio item, counted from 0, where 0 leaves
    // that filter open.
    f->grupoSituacao->button(c.situacao)->click();
    f->grupoTipoVenda->button(c.tipo)->click();
    f->btPesquisar->click();
    EXPECT_EQ(Ids(*f), c.ids);
  }
  // The last case left the filters on issued counter sales, which would hide the cancelled one;
  // both go back to 0 before the colours are checked.
  f->grupoSituacao->button(0)->click();
  f->grupoTipoVenda->button(0)->click();
  f->btPesquisar->click();
  // The cancelled sale's row is red; the legend says why.
  const QColor vermelho = EstiloGrade(QStringLiteral("cxFundoVermelho"))->Fundo;
  const QAbstractItemModel* m = f->grVendas->model();
  ASSERT_EQ(m->rowCount(), 5);
  for (int linha = 0; linha < m->rowCount(); ++linha) {
    SCOPED_TRACE(linha);
    const QVariant fundo = m->index(linha, 0).data(Qt::BackgroundRole);
    // Sale 2 must carry the red, and the other rows must return no background at all, which leaves
    // them to the grid's own colours.
    if (f->Vendas()[size_t(linha)].id_venda == 2)
      EXPECT_EQ(fundo.value<QColor>(), vermelho);
    else
      EXPECT_FALSE(fundo.isValid());
  }
  EXPECT_EQ(f->lbLegenda->text(), QStringLiteral("Venda cancelada"));
  // The columns as the grid shows them.
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cód. Venda"));
  EXPECT_EQ(m->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Mesa / Comanda"));
  // Row 1 is sale 2, opened at 23:00 and closed at 23:59:59: the date and time shown are those of
  // the closing.
  EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("11/03/2026"));
  EXPECT_EQ(m->index(1, 2).data().toString(), QStringLiteral("23:59"));
  EXPECT_EQ(m->index(1, 6).data().toString(), QStringLiteral("MESA 5"));
  // A tab has no row in mesa, so its text is made from the number in the sale, 12, while sale 2
  // above shows the name of table 5.
  EXPECT_EQ(m->index(2, 6).data().toString(), QStringLiteral("COMANDA 12"));
  EXPECT_EQ(m->index(0, 4).data().toString(), QStringLiteral("10,50"));

  // One day: its first and last second in, the next day's first second out.
  f->dtInicial->setDate(QDate(2026, 3, 11));
  // Both dates are now the 11th. Sale 2, closed at 23:59:59, is in; sale 6, closed one second
  // later, is out until the final date moves to the 12th.
  f->btPesquisar->click();
  EXPECT_EQ(Ids(*f), std::vector<int>{2});
  f->dtFinal->setDate(QDate(2026, 3, 12));
  f->btPesquisar->click();
  EXPECT_EQ(Ids(*f), (std::vector<int>{2, 6}));
  // The other company sees its own sale only.
  SessaoAtual.iEmp = 2;
  // The same window is used on purpose: the company is read from the session at each search, not
  // kept from when the window was built.
  f->dtInicial->setDate(QDate(2026, 3, 10));
  f->btPesquisar->click();
  EXPECT_EQ(Ids(*f), std::vector<int>{7});
}

TEST_F(JanelaCupom, ACancelledSalesReceiptIsNotReprintedAndTheWindowCloses) {
  const auto f = Janela(QStringLiteral("I"));
  ASSERT_TRUE(f->SelecionaVenda(2));
  f->btImprimir->click();
  // Comparing the whole list of texts also proves that one message was shown and no second one
  // followed.
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral(
                               "Não é possível reimprimir este cupom pois a venda foi cancelada!")});
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Informacao);
  // The refusal closes the window too, just as a successful reprint does.
  EXPECT_FALSE(f->isVisible());
}

TEST_F(JanelaCupom, CancellationRefusalsComeBeforeThePasswordAndReadTheSaleAsItIsNow) {
  const auto f = Janela(QStringLiteral("C"));
  struct Caso {
    const char* nome;
    int venda;
    // These changes stay in the database for the cases that follow, so the order of the rows
    // counts: once register 1 is closed, it is closed for sales 3 and 4 as well.
    const char* antes;  // a second station's change after the list was read
    const char* texto;
    IconeMensagem icone;
  } casos[] = {
      {"cancelled", 2, nullptr, "Esta venda já foi cancelada!", IconeMensagem::Informacao},
      {"register closed", 5, nullptr, "O caixa desta venda não encontra-se aberto!", IconeMensagem::Informacao},
      {"unknown type", 4, nullptr, "Sem permissão para cancelar esse tipo de venda!", IconeMensagem::Aviso},
      {"its document being issued elsewhere", 1,
       "insert into encerramento_reserva (id_empresa, id_venda, enc_001, tipofiscal, pid, inicio_sessao, estacao,"
       " modo_pdv, aguarda_liberacao, valor_venda, acrescimos, descontos, somente_documento)"
       " select 1, 1, 0, 'NFCE', pid, backend_start, 'CAIXA2', false, false, 0, 0, 0, true"
       " from pg_stat_activity where pid = pg_backend_pid()",
       "Esta venda está sendo encerrada em outra estação!", IconeMensagem::Aviso},
      {"register closed meanwhile", 1, "update caixa set id_situacao = 5 where id_caixa = 1 and id_empresa = 1",
       "O caixa desta venda não encontra-se aberto!", IconeMensagem::Informacao},
      {"cancelled meanwhile", 3, "update venda set sit_001 = 2 where ven_001 = 3", "Esta venda já foi cancelada!",
       IconeMensagem::Informacao},
      {"issued meanwhile", 4,
       "update venda set tipofiscal = 'SAT', ven_038 = 'CFe4' where ven_001 = 4",
       "Arquivo fiscal já emitido para esta venda", IconeMensagem::Informacao},
  };
  // The last two cases also fix the order of the checks. Register 1 is closed by then, yet sale 3
  // is refused as cancelled and sale 4 as already issued, so both are looked at before the
  // register. For sale 4 the issued document also comes before its unknown type.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    f->btPesquisar->click();
    // The sale is selected before the second station acts, so the window holds the old row and
    // must read the sale again to give the right refusal.
    ASSERT_TRUE(f->SelecionaVenda(c.venda));
    if (c.antes) OutraEstacao(QString::fromLatin1(c.antes));
    // The recorder keeps what earlier cases showed; it is emptied so that the comparison below
    // sees this case's message alone.
    msgs.mensagens.clear();
    f->btCancelarVenda->click();
    // An ASSERT, because the next line reads the first message and needs it to exist.
    ASSERT_EQ(msgs.Textos(), std::vector<QString>{QString::fromUtf8(c.texto)});
    EXPECT_EQ(msgs.mensagens[0].icone, c.icone);
    // No password was asked, nothing was written.
    EXPECT_TRUE(msgs.dialogosExecutados.empty());
  }
  // Sale 2 was cancelled from the start and sale 3 by the second station; the window itself
  // cancelled nothing.
  EXPECT_EQ(Um("select string_agg(ven_001 || ':' || sit_001, ' ' order by ven_001) from venda where emp_001 = 1"),
            QStringLiteral("1:1 2:2 3:2 4:1 5:1 6:1 8:1"));
  // A cancellation adds an exit row 'S' to the register, so a count of 0 shows that no cash was
  // reversed.
  EXPECT_EQ(Um("select count(*) from caixaitem where tipo_movimento = 'S'"), QStringLiteral("0"));
  // The list is read again after each refusal: the sale issued elsewhere is gone.
  EXPECT_EQ(Ids(*f), (std::vector<int>{1, 2, 3, 5}));
}

TEST_F(JanelaCupom, ATabIsCancelledWithTheTablesRightAndItsRowsAreReversed) {
  const auto f = Janela(QStringLiteral("C"));
  ASSERT_TRUE(f->SelecionaVenda(3));
  // Bia lacks the right and gives up; cancelled password: nothing happens.
  Autoriza(QStringLiteral("bia"), QStringLiteral("b1"));
  f->btCancelarVenda->click();
  Autoriza(QString(), QString());
  f->btCancelarVenda->click();
  // Two password dialogs and no justification: without an accepted password the cancellation goes
  // no further.
  EXPECT_EQ(msgs.dialogosExecutados.size(), 2u);
  // Vera confirms, then leaves the justification blank.
  Autoriza(QStringLiteral("vera"), QStringLiteral("v1"));
  // Spaces and a line break count as blank, so the text has to be trimmed before it is judged.
  Justifica(QStringLiteral("   \n "));
  f->btCancelarVenda->click();
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("É necessário uma justificativa!"));
  // The password was accepted, but the sale stays issued: nothing is written until the
  // justification is given.
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 3"), QStringLiteral("1"));
  EXPECT_EQ(Um("select count(*) from caixaitem where tipo_movimento = 'S'"), QStringLiteral("0"));

  // The password accepted a moment ago is not remembered; each press of the button asks for it
  // again.
  Autoriza(QStringLiteral("vera"), QStringLiteral("v1"));
  Justifica(QStringLiteral("Cliente desistiu"));
  // The sale is then recorded under user 8, Vera, who gave the password, and not under Pedro, the
  // user of the session.
  f->btCancelarVenda->click();
  EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Venda cancelada com sucesso!"));
  // The full order of the four attempts: Bia refused, the password cancelled, Vera with a blank
  // justification, Vera with a valid one.
  EXPECT_EQ(msgs.dialogosExecutados,
            (std::vector<QString>{QStringLiteral("frmConfirmacaoSenha"), QStringLiteral("frmConfirmacaoSenha"),
                                  QStringLiteral("frmConfirmacaoSenha"), QStringLiteral("frmMemo"),
                                  QStringLiteral("frmConfirmacaoSenha"), QStringLiteral("frmMemo")}));
  // Cancelled by Vera with the justification, its closing, cash and stock reversed.
  EXPECT_EQ(Um("select sit_001, usu_001_2, position('Cliente desistiu' in ven_027) > 0 from venda where ven_001 = 3"),
            QStringLiteral("2 8 true"));
  EXPECT_EQ(Um("select sit_001 from encerravenda where ven_001 = 3"), QStringLiteral("2"));
  // The entry of 30 is kept and an exit of the same value is added to the register, so its balance
  // returns to what it was without losing the history.
  EXPECT_EQ(Um("select tipo_movimento, valor from caixaitem where id_caixa = 1 and id_venda = 3 order by item"),
            QStringLiteral("E 30 | S 30"));
  // The tab's stock exit comes back in.
  EXPECT_EQ(Um("select string_agg(tipo_movimento || ' ' || quantidade, ' ' order by id_movimentoestoque)"
               " from movimentoestoque where id_empresa = 1 and id_material = 1"),
            QStringLiteral("S 2.0000 E 2.0000"));
  // The list is read again: the sale is now painted as cancelled.
  ASSERT_TRUE(f->SelecionaVenda(3));
  // The pointer is followed without a check, which the ASSERT on the selection above makes
  // possible.
  EXPECT_TRUE(f->VendaSelecionada()->venda_cancelada);
}

// The reprint of a closed sale through the PDV closing, on a station that
// prints receipts by report to its cash queue.
class JanelaCupomCups : public TCupsPrivado {
 protected:
  void SetUp() override {
    TCupsPrivado::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that method alone, so it is tested
    // here before a database is opened for a test that will not run.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    db = tdb.Open(QStringLiteral("conexao_janela_cupom_cups"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    SessaoAtual.iIDCaixa = 1;
    SessaoAtual.sUsuario = QStringLiteral("Pedro");
    SessaoAtual.sEmpFantasia = QStringLiteral("Casa");
    CriaVendasCupom(tdb);
    // Mode 0 prints the receipt by report to a system queue instead of the roll profile. The
    // settings are written after CONF exists, and the queue's name must match the one created
    // here.
    GravaConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0);
    NovaFila("Caixa");
    GravaConfigTexto(QStringLiteral("CAMIMPCAIXA"), QStringLiteral("Caixa"));
  }
  // GoogleTest calls this even when SetUp stopped early, so each step must bear a connection that
  // was never opened. The private CUPS is taken down last, the reverse of SetUp.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_janela_cupom_cups"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
    TCupsPrivado::TearDown();
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(JanelaCupomCups, AClosedSalesReceiptIsPrintedAgainThroughThePDVClosing) {
  // Sale 20, closed in cash today.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, ven_004) values"
           " (20, 1, 'B', 520, 0, localtimestamp);"
           "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001)"
           " values (1, 20, 1, 1, 2, 25, 50, 4);");
  // The total of 50 is the item's 2 x 25, paid in full by one line of payment form 1, the cash of
  // company 1, which leaves nothing owing and no change.
  TDadosEncerramento d;
  d.id_venda = 20;
  d.tipo_venda = QStringLiteral("B");
  d.nro_venda = 520;
  d.id_caixa = 1;
  d.valor_total_venda = 50;
  d.modo_pdv = true;
  TLinhaPagamento dinheiro;
  dinheiro.id_formapgto = 1;
  dinheiro.valor = 50;
  dinheiro.dinheiro = true;
  d.linhas = {dinheiro};
  // The sale is closed by the real closing for company 1 and user 7, so the reprint reads the rows
  // that the closing writes and not rows made up for the test.
  ASSERT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(d).encerrada);

  // No dates are set and no search is pressed: the window opens on today and reads its list when
  // shown, and this sale was closed just now. The reprint is given no menu services.
  TfrmReimpressaoCupom f(nullptr, QStringLiteral("I"), nullptr);
  f.show();
  ASSERT_TRUE(f.SelecionaVenda(20));
  f.btImprimir->click();
  // The text of the first message is evaluated only when the check fails, and then there is one to
  // read.
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.mensagens.front().texto.toStdString();
  // A PDF begins with these five bytes, which shows that the report reached the queue and not the
  // codes of a roll printer.
  EXPECT_EQ(Saida("Caixa", 1000).substr(0, 5), "%PDF-");
  EXPECT_FALSE(f.isVisible());
}

}  // namespace
