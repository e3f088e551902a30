// The customer report windows offscreen: the sales history's defaults, period
// buttons, customer look-up and grid, each of its kinds printed (read back from
// the preview's PDF: counts and totals of the rows the fixture wrote); the
// account movements and the birthdays printed or their messages; and the menu
// commands of the stock and customer reports.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "BaseClientes.h"
#include "MenuTeste.h"
#include "PdfTeste.h"
#include "RelatorioPreview.h"
#include "uArquivoServidor.h"
#include "uBuscaRegistro.h"
#include "uConsultaSQL.h"
#include "uLogin.h"
#include "uMenu.h"
#include "uRelatorioAniversariantes.h"
#include "uRelatorioEstoque.h"
#include "uRelatorioHistoricoVendasCliente.h"
#include "uRelatorioMovimentoContaCliente.h"
#include "uTelasRelatorios.h"

namespace {

class TelaClientes : public BaseClientes {
 protected:
  // Answers the next modal dialog, the preview, by saving its PDF; the lines
  // read back land in `linhas`.
  void PreviaEmPDF(QStringList& linhas, const QString& nome) {
    // The handler runs later, during the click. It takes the name by value because the argument
    // may be a temporary that is gone by then, and the list by reference, so the caller's list has
    // to live until the dialog has been answered.
    msgs.dialogos.push_back([&linhas, this, nome](QDialog& d) {
      auto& p = dynamic_cast<TfrmPreviewRelatorio&>(d);
      p.SalvaComoPDF(pasta.filePath(nome));
      linhas = pdfteste::LinhasPDF(pasta.filePath(nome).toStdString());
    });
  }
  static void Periodo(QDateEdit* inicio, QDateEdit* fim) {
    // The two days on which the fixture's sales and movements are expected. The dates are fixed,
    // so the printed totals do not depend on the day the tests run.
    inicio->setDate(QDate(2024, 6, 10));
    fim->setDate(QDate(2024, 6, 11));
  }
};

TEST_F(TelaClientes, TheHistoryStartsOnThisMonthAndFiltersItsSalesIntoTheGrid) {
  TfrmRelatorioHistoricoVendasCliente f(nullptr);
  const QDate hoje = QDate::currentDate();
  EXPECT_EQ(f.windowTitle(), "Histórico  de Vendas");
  EXPECT_EQ(f.cbRelatorio->currentText(), "Resumido");
  EXPECT_EQ(f.regras.i_where, 1);
  EXPECT_EQ(f.cod_cliente, 0);
  EXPECT_EQ(f.dtpDataInicial->date(), QDate(hoje.year(), hoje.month(), 1));
  EXPECT_EQ(f.dtpDataFinal->date(), hoje);
  const struct {
    QPushButton* botao;
    TPeriodoRapido periodo;
  } botoes[] = {{f.btHoje, TPeriodoRapido::Hoje},
                {f.btOntem, TPeriodoRapido::Ontem},
                {f.btMesAtual, TPeriodoRapido::MesAtual},
                {f.btMesAnterior, TPeriodoRapido::MesAnterior}};
  for (const auto& b : botoes) {
    b.botao->click();
    // The expected dates come from the same function and the same "today", so the loop checks that
    // each button is tied to its own period, not the date arithmetic itself.
    const auto [inicio, fim] = PeriodoRapido(b.periodo, hoje);
    EXPECT_EQ(f.dtpDataInicial->date(), inicio) << b.botao->text().toStdString();
    EXPECT_EQ(f.dtpDataFinal->date(), fim) << b.botao->text().toStdString();
  }

  // The customer field: a code of the company shows its name, another warns.
  f.edCodCliente->setText("1");
  f.edCodClienteExit();
  EXPECT_EQ(f.lbCliente->text(), "ALICE");
  EXPECT_EQ(f.cod_cliente, 1);
  // Follows a valid code, so cod_cliente has to go from 1 back to 0. Were it kept, the search
  // would still filter by ALICE while the field shows 9.
  f.edCodCliente->setText("9");
  f.edCodClienteExit();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Cliente não encontrada(o)!");
  EXPECT_EQ(f.cod_cliente, 0);
  // Picked in the search dialog: only the company's customers are offered.
  QStringList oferecidos;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& busca = dynamic_cast<TfrmBuscaRegistro&>(d);
    for (int i = 0; i < busca.qrBusca->rowCount(); ++i) oferecidos << busca.qrBusca->Valor(i, 1).toString();
    // The row is looked up while the names are still in the order of the grid. Sorting them, done
    // after the dialog for the comparison, would break the match between list position and row.
    busca.cxGrid1->setCurrentIndex(busca.cxGrid1->model()->index(int(oferecidos.indexOf("BRUNO")), 0));
    busca.btConfirma->click();
  });
  f.btBuscaCliente->click();
  oferecidos.sort();
  EXPECT_EQ(oferecidos, QStringList({"ALICE", "BRUNO", "CARLA", "DANI"}));
  EXPECT_EQ(f.edCodCliente->text(), "2");
  EXPECT_EQ(f.cod_cliente, 2);

  // Enter moves on to the next control.
  f.show();
  // Key events move the focus reliably only in an active window, so the window is shown and
  // activated before the field gets the focus.
  f.activateWindow();
  QApplication::setActiveWindow(&f);
  f.edCodCliente->setFocus();
  QTest::keyClick(f.edCodCliente, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.btBuscaCliente);

  // BRUNO is still chosen from the search dialog. The field is emptied and its exit handler run,
  // so that the search below covers all customers and finds five sales.
  f.edCodCliente->clear();
  f.edCodClienteExit();
  Periodo(f.dtpDataInicial, f.dtpDataFinal);
  f.btPesquisar->click();
  EXPECT_EQ(f.lnNroVendas->text(), "5");
  // Fetched once and used again after the second search, so the test also relies on the window
  // refilling this model and not replacing it.
  const auto* m = f.gdVendas->model();
  ASSERT_EQ(m->rowCount(), 5);
  EXPECT_EQ(m->index(0, 1).data().toString(), "ALICE");
  EXPECT_EQ(m->index(0, 5).data().toString(), "MESA 01");
  EXPECT_EQ(m->index(0, 7).data().toString(), "100,00");
  // A sale without a customer stays in the list with an empty name; it is not dropped for having
  // nobody to join to.
  EXPECT_EQ(m->index(3, 1).data().toString(), "");
  for (int c : {0, 4, 5, 6}) EXPECT_FALSE(f.gdVendas->isColumnHidden(c)) << c;
  // Summed per customer: user, type, date and number are hidden.
  f.cbRelatorio->setCurrentIndex(2);
  f.btPesquisar->click();
  EXPECT_EQ(f.lnNroVendas->text(), "3");
  ASSERT_EQ(m->rowCount(), 3);
  EXPECT_EQ(m->index(2, 1).data().toString(), "ALICE");
  EXPECT_EQ(m->index(2, 7).data().toString(), "150,00");
  for (int c : {0, 4, 5, 6}) EXPECT_TRUE(f.gdVendas->isColumnHidden(c)) << c;
}

TEST_F(TelaClientes, EachKindOfHistoryPrintsItsSalesWithTheTotalsOfTheRows) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  // Sales 101 to 105: totals 100 + 50 + 30 + 20 + 15, surcharges 10 + 3,
  // discounts 5 + 2; summed, three customers (the two without one together).
  const struct {
    int relatorio;
    const char* titulo;
    QStringList contem;
    QStringList ausente;
    int cabecasItens;  // the lines' heads: once above the lines of each sale that has some
  } casos[] = {
      {0, "HISTÓRICO DE VENDAS", {"Vendas: 5 TOTAL 215,00 13,00 7,00", "Nro. Venda Cliente", "1 ALICE 1111 2222 ANA MESA 01"},
       {"PIZZA"}, 0},
      {1, "HISTÓRICO DE VENDAS",
       {"Vendas: 5 TOTAL 215,00 13,00 7,00", "PIZZA (GRANDE) 1,000 80,00 10,00 5,00 75,00",
        "CHOPP 2,000 10,00 2,00 0,00 18,00", "Produto Qtde. V. Unit. Desconto Acréscimo Total"},
       {}, 2},
      {2, "HISTÓRICO DE VENDAS - SOMATÓRIO",
       {"Clientes: 3 TOTAL 215,00 13,00 7,00", "BRUNO 3333 30,00 3,00 0,00", "ALICE 1111 2222 150,00 10,00 5,00"},
       {"MESA 01"}, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.relatorio);
    TfrmRelatorioHistoricoVendasCliente f(nullptr);
    Periodo(f.dtpDataInicial, f.dtpDataFinal);
    f.cbRelatorio->setCurrentIndex(c.relatorio);
    QStringList linhas;
    PreviaEmPDF(linhas, QStringLiteral("historico%1.pdf").arg(c.relatorio));
    f.btConfirma->click();
    // An empty list means that no preview opened. The assertion also protects first() just below,
    // which must not be called on an empty list.
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(linhas.first(), c.titulo);
    // value(1) gives an empty text when there is no second line, so a short PDF fails the
    // comparison without reading past the end.
    EXPECT_EQ(linhas.value(1), "10/06/2024 a 11/06/2024");
    for (const QString& t : c.contem) EXPECT_TRUE(pdfteste::Contem(linhas, t)) << t.toStdString() << "\n"
                                                                               << linhas.join('\n').toStdString();
    for (const QString& t : c.ausente) EXPECT_FALSE(pdfteste::Contem(linhas, t)) << t.toStdString();
    // Counts the item headings: none in kinds 0 and 2, which print no items, and two in kind 1, as
    // only two of the five sales have lines. A heading repeated per line or printed for an empty
    // sale changes the number.
    EXPECT_EQ(linhas.filter("Produto Qtde.").size(), c.cabecasItens);
  }
  // Nothing in the period: the message and no preview.
  TfrmRelatorioHistoricoVendasCliente f(nullptr);
  f.dtpDataInicial->setDate(QDate(2023, 1, 1));
  f.dtpDataFinal->setDate(QDate(2023, 1, 31));
  // No handler is queued, as no dialog should open. The dialog count of 3 checked below is that of
  // the three kinds printed in the loop.
  f.btConfirma->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Sem dados para exibir no relatório!");
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  EXPECT_EQ(msgs.dialogosExecutados.size(), 3u);
}

TEST_F(TelaClientes, TheAccountMovementsPrintPerCustomerWithTheirSums) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  TfrmRelatorioMovimentoContaCliente f(nullptr);
  const QDate hoje = QDate::currentDate();
  EXPECT_EQ(f.windowTitle(), "Relatório de movimento de conta cliente");
  EXPECT_EQ(f.dtpDataInicial->date(), QDate(hoje.year(), hoje.month(), 1));
  EXPECT_EQ(f.dtpDataFinal->date(), hoje);
  Periodo(f.dtpDataInicial, f.dtpDataFinal);
  QStringList linhas;
  PreviaEmPDF(linhas, "movimentos.pdf");
  f.btConfirma->click();
  ASSERT_FALSE(linhas.isEmpty());
  EXPECT_EQ(linhas.first(), "RELATÓRIO DE MOVIMENTO CONTA DO CLIENTE");
  // Manual movements only: 100 and 25 in, 30 out; the sale's 150 is left out.
  for (const char* t : {"CLIENTE: ALICE SALDO ATUAL 50,00 LIMITE CRÉDITO 200,00",
                        "CLIENTE: BRUNO SALDO ATUAL -20,00 LIMITE CRÉDITO 100,00", "DATA TIPO VALOR OBSERVAÇÃO USUÁRIO",
                        "10/06/2024 09:00:00 Crédito 100,00 DEPÓSITO ANA", "Movimentos: 3 Créditos: 125,00 Débitos: 30,00"})
    EXPECT_TRUE(pdfteste::Contem(linhas, QString::fromUtf8(t))) << t << "\n" << linhas.join('\n').toStdString();
  // The word would come from the movement created by the sale, so its absence shows that the row
  // itself is left out and not just its amount.
  EXPECT_FALSE(pdfteste::Contem(linhas, "VENDA"));

  // One customer, then one without movements: the message.
  f.edCodCliente->setText("2");
  // Setting the text does not run the look-up, so the exit handler is called to make customer 2
  // the filter. BRUNO then has one movement, the credit of 25; the other credit of 100 and the
  // debit of 30 belong to ALICE.
  f.edCodClienteExit();
  EXPECT_EQ(f.lbCliente->text(), "BRUNO");
  PreviaEmPDF(linhas, "movimentos2.pdf");
  f.btConfirma->click();
  EXPECT_TRUE(pdfteste::Contem(linhas, "Movimentos: 1 Créditos: 25,00 Débitos: 0,00")) << linhas.join('\n').toStdString();
  EXPECT_FALSE(pdfteste::Contem(linhas, "ALICE"));
  // Customer 3 exists but has no manual movements. The dialog count stays at 2, from the two
  // previews before, so the message replaces the report.
  f.edCodCliente->setText("3");
  f.edCodClienteExit();
  f.btConfirma->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Sem dados para exibir!");
  EXPECT_EQ(msgs.dialogosExecutados.size(), 2u);
}

TEST_F(TelaClientes, TheBirthdaysOfAMonthPrintByDayOrShowTheirMessage) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  TfrmRelatorioAniversariantes f(nullptr);
  EXPECT_EQ(f.windowTitle(), "Relatório de Aniversariantes");
  EXPECT_EQ(f.cbMes->count(), 12);
  // The list counts from 0 and QDate::month() from 1: index 2, chosen next, is March, and index 4
  // further down is May.
  EXPECT_EQ(f.cbMes->currentIndex(), QDate::currentDate().month() - 1);
  f.cbMes->setCurrentIndex(2);
  QStringList linhas;
  PreviaEmPDF(linhas, "aniversariantes.pdf");
  f.btConfirma->click();
  ASSERT_FALSE(linhas.isEmpty());
  EXPECT_EQ(linhas.first(), "RELATÓRIO DE ANIVERSARIANTES");
  EXPECT_EQ(linhas.value(1), "Março");
  // 1 March (2001) before 15 March (1960) before 20 March (1950).
  const QStringList nomes = linhas.filter(QRegularExpression("^\\d+ (ALICE|BRUNO|CARLA) "));
  ASSERT_EQ(nomes.size(), 3) << linhas.join('\n').toStdString();
  EXPECT_TRUE(nomes[0].startsWith("2 BRUNO 3333"));
  EXPECT_TRUE(nomes[1].startsWith("1 ALICE 1111 9111 alice@x.br 20/06/2024 15/03/1960")) << nomes[1].toStdString();
  EXPECT_TRUE(nomes[2].startsWith("3 CARLA"));
  EXPECT_TRUE(pdfteste::Contem(linhas, "Total de registros: 3"));

  f.cbMes->setCurrentIndex(4);
  // May has no birthdays in the fixture, so no preview is prepared. The dialog count remains at
  // the 1 left by March.
  f.btConfirma->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Nenhum registro encontrado!");
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
}

// The menu's stock and customer report commands, and the accountant's export,
// open their windows.
class MenuEstoqueClientes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia')");
    // The session is reset before it is filled, so that nothing set by an earlier test reaches the
    // menu; company 1 is the one inserted above.
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  }
  void TearDown() override {
    // The menu is cut from the test database here, before the members are destroyed, among them
    // the database itself.
    quorvi::test::DesligaMenuDoBancoDeTeste();
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  GravadorMensagens msgs;
};

TEST_F(MenuEstoqueClientes, EachCommandOpensItsWindow) {
  RegistraTelasRelatorios();
  auto menu = std::make_unique<TfrmMenu>();
  menu->show();
  QCoreApplication::processEvents();
  const struct {
    const char* acao;
    const char* janela;
    int indice;  // the stock report chosen, -1 for the customer windows
  } casos[] = {{"btEstoqueAtual", "frmRelatorioEstoque", 0},
               {"btEstoqueMinimo", "frmRelatorioEstoque", 6},
               {"btHistoricoPedidos", "frmRelatorioHistoricoVendasCliente", -1},
               {"btMovimentoCreditoCliente", "frmRelatorioMovimentoContaCliente", -1},
               {"btAniversariantes", "frmRelatorioAniversariantes", -1},
               {"btEnvioDocumentosFiscais", "frmEnvioCFe", -1}};
  for (const auto& c : casos) {
    auto* acao = menu->findChild<QAction*>(QString::fromLatin1(c.acao));
    ASSERT_NE(acao, nullptr) << c.acao;
    EXPECT_TRUE(acao->isEnabled()) << c.acao;
    QString aberta;
    // Both results are reset for each command, so one that opens no window leaves an empty name
    // and fails rather than passing on the window of the command before it.
    int indice = -1;
    msgs.dialogos.push_back([&](QDialog& d) {
      aberta = d.objectName();
      // A cast to a pointer gives null for the other windows, so the index stays at -1 for them,
      // as the table expects. For the stock window it tells its two commands apart, report 0
      // against report 6.
      if (auto* e = dynamic_cast<TfrmRelatorioEstoque*>(&d)) indice = e->cbRelatorio->currentIndex();
      // Closes the modal window so that trigger() can return and the next command can be tried.
      d.reject();
    });
    acao->trigger();
    EXPECT_EQ(aberta, c.janela) << c.acao;
    EXPECT_EQ(indice, c.indice) << c.acao;
  }
  menu.reset();
}

}  // namespace
