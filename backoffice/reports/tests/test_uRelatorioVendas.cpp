// The selector offscreen: which filters each report enables, the period it runs
// on, the messages of an empty result and of a bad supplier, the preview it
// opens, the roll template on a private print queue, progress and cancel on a
// long report, and the menu commands that open it.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include "BaseRelatorios.h"
#include "CupsPrivado.h"
#include "PdfTeste.h"
#include "RelatorioPreview.h"
#include "MenuTeste.h"
#include "uArquivoServidor.h"
#include "uBuscaRegistro.h"
#include "uConsultaSQL.h"
#include "uConfiguracao.h"
#include "uLogin.h"
#include "uMenu.h"
#include "uRelatorioVendas.h"
#include "uTelasRelatorios.h"

namespace {

using Selecao = BaseRelatorios;

// Which of the window's filters are enabled, as letters: P period, T sale type,
// C category, N NF-e, F supplier, S situation, I printer, L second customer.
QString Habilitados(const TfrmRelatorioVendas& f) {
  // Letters are added in the fixed order P T C N F S I L, so an expected string has to keep that
  // order: report 15, with its period, NF-e and second customer filters on, gives "PNL" and would
  // not match "PLN".
  QString s;
  // One letter stands for both date fields. If a report enabled just one of them the P would be
  // missing, and the comparison would fail for it.
  if (f.dtpDataInicial->isEnabled() && f.dtpDataFinal->isEnabled()) s += 'P';
  if (f.rgFiltro->isEnabled()) s += 'T';
  if (f.gbCategoria->isEnabled()) s += 'C';
  if (f.gbFiltroNFe->isEnabled()) s += 'N';
  if (f.gbFornecedor->isEnabled()) s += 'F';
  if (f.gbSituacao->isEnabled()) s += 'S';
  if (f.rgImpressora->isEnabled()) s += 'I';
  if (f.gbCliente->isEnabled()) s += 'L';
  return s;
}

TEST_F(Selecao, EachReportEnablesOnlyItsFiltersAndUnbuiltReportsCannotBePicked) {
  const struct {
    int indice;
    const char* texto;
    const char* filtros;
  } casos[] = {
      {0, "Produtos vendidos", "PTCI"},  {1, "Produtos vendidos (agrupado por data)", "PTCI"},
      {2, "Produtos cancelados", "PTCI"}, {3, "Produtos vendidos por fornecedor", "PF"},
      {4, "Taxas e serviços", "PTI"},     {12, "Caixinha dos garçons", "P"},
      {15, "Notas fiscais de saida (NFe)", "PNL"}, {20, "Produtos com margem de lucro", "C"},
      {25, "Listagem de contas à pagar", "PS"}, {29, "Produtos vendidos com margem de lucro", "P"},
      {30, "Produtos (Valorização)", "C"},
  };
  for (const auto& c : casos) {
    // A new window per row, opened straight on the report's index, so the enabled filters come
    // from that report alone and not from what a previous selection left behind.
    TfrmRelatorioVendas frm(nullptr, c.indice);
    frm.show();
    EXPECT_EQ(frm.cbRelatorio->currentIndex(), c.indice);
    EXPECT_EQ(frm.cbRelatorio->currentText(), QString::fromUtf8(c.texto));
    EXPECT_EQ(Habilitados(frm), c.filtros) << c.indice;
    // isVisible() is true only once the window itself is shown, which is why show() comes first.
    // Of the reports in this table, the situation box appears on 25 alone.
    EXPECT_EQ(frm.gbSituacao->isVisible(), c.indice == 25) << c.indice;
  }
  TfrmRelatorioVendas frm(nullptr, 12);
  EXPECT_EQ(frm.cbRelatorio->count(), 31);
  // The enabled state of a single entry is kept on the items of a QStandardItemModel. With another
  // kind of model the cast gives null, and the assertion ends the test before the loop uses it.
  auto* modelo = qobject_cast<QStandardItemModel*>(frm.cbRelatorio->model());
  ASSERT_NE(modelo, nullptr);
  QList<int> disponiveis;
  for (int i = 0; i < 31; ++i)
    if (modelo->item(i)->isEnabled()) disponiveis << i;
  // Every report is built now: each entry can be picked.
  QList<int> todos;
  for (int i = 0; i < 31; ++i) todos << i;
  EXPECT_EQ(disponiveis, todos);

  // From 25 to 28 the situation list changes and "Todas" is selected.
  frm.cbRelatorio->setCurrentIndex(25);
  // Entry 0 is chosen on purpose: after the change to 28 the current index has to be 4, so the
  // selection must have been reset to "Todas" and cannot be the old one carried over.
  frm.cbFiltroSituacao->setCurrentIndex(0);
  EXPECT_EQ(frm.cbFiltroSituacao->currentText(), "Não Pagas");
  frm.cbRelatorio->setCurrentIndex(28);
  EXPECT_EQ(frm.cbFiltroSituacao->itemText(0), "Não Recebidas");
  EXPECT_EQ(frm.cbFiltroSituacao->itemText(2), "Recebidas");
  EXPECT_EQ(frm.cbFiltroSituacao->currentText(), "Todas");
  EXPECT_EQ(frm.cbFiltroSituacao->currentIndex(), 4);
}

TEST_F(Selecao, TheWindowStartsOnThisMonthAndListsTheCompanysCategoriesAfterAll) {
  TfrmRelatorioVendas frm(nullptr, 0);
  frm.show();
  const QDate hoje = QDate::currentDate();
  EXPECT_EQ(frm.dtpDataInicial->date(), QDate(hoje.year(), hoje.month(), 1));
  EXPECT_EQ(frm.dtpDataFinal->date(), hoje);
  QStringList categorias;
  for (int i = 0; i < frm.cbFiltroCategoria->count(); ++i) categorias << frm.cbFiltroCategoria->itemText(i);
  // The comparison covers order as well as content: "(TODAS)" has to be first, then the company's
  // own categories. Its item data, checked next, is 0, so it carries a number like the other
  // entries but no category's code.
  EXPECT_EQ(categorias, (QStringList{"(TODAS)", "BEBIDAS", "LANCHES"}));
  EXPECT_EQ(frm.cbFiltroCategoria->itemData(0).toInt(), 0);
  EXPECT_EQ(frm.windowTitle(), "Relatórios");
}

class SelecaoImprime : public BaseRelatorios {
 protected:
  // Runs "Imprimir"; the preview it opens, if any, is saved as PDF and its
  // lines come back.
  std::optional<QStringList> Imprime(TfrmRelatorioVendas& frm) {
    // Stays empty unless a preview opens, which lets callers tell "no report" from "a report with
    // no lines". The handler fills it while click() is still running, because the dialog is
    // answered before the click returns.
    std::optional<QStringList> linhas;
    const QString pdf = pasta.filePath("previa.pdf");
    msgs.dialogos.push_back([&](QDialog& d) {
      // The cast is to a reference, so a dialog of another type throws std::bad_cast here instead
      // of being taken for a preview.
      auto& p = dynamic_cast<TfrmPreviewRelatorio&>(d);
      p.SalvaComoPDF(pdf);
      linhas = pdfteste::LinhasPDF(pdf.toStdString());
    });
    frm.btImprimir->click();
    // With no preview the queued handler was not used. It holds references to this call's locals,
    // so it has to be dropped before returning; otherwise the next dialog would run it on
    // variables that no longer exist.
    if (!linhas) msgs.dialogos.clear();
    return linhas;
  }
  void Periodo(TfrmRelatorioVendas& frm, QDate inicio, QDate fim) {
    frm.dtpDataInicial->setDate(inicio);
    frm.dtpDataFinal->setDate(fim);
  }
};

TEST_F(SelecaoImprime, AOneDayPeriodCoversTheWholeDayAndTheFiltersReachTheReport) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  TfrmRelatorioVendas frm(nullptr, 1);
  frm.show();
  // Start and end are the same day, so the report has to take the end date as the whole day. Were
  // it read as midnight of the 10th, the period would be empty and the noon and evening sales
  // would be lost.
  Periodo(frm, QDate(2024, 6, 10), QDate(2024, 6, 10));
  auto l = Imprime(frm);
  // Stops the test when no preview opened, since the lines below dereference the optional.
  ASSERT_TRUE(l);
  EXPECT_TRUE(pdfteste::Contem(*l, "10/06/2024 a 10/06/2024"));
  // Noon, evening and 23:59:59 of the 10th, nothing of the 11th.
  EXPECT_EQ(l->filter(QRegularExpression("^(A1|B2|C3) ")),
            (QStringList{"A1 CHOPP 2 1,00 0,50 20,00", "B2 PASTEL 1 0,00 0,00 8,00", "A1 CHOPP 1 0,00 1,00 10,00",
                         "C3 SUCO 2 0,25 0,00 11,00", "B2 PASTEL 3 2,00 0,00 24,00"}))
      << l->join('\n').toStdString();
  EXPECT_FALSE(pdfteste::Contem(*l, "11/06/2024"));

  // Delivery sales of drinks only, on report 0.
  frm.cbRelatorio->setCurrentIndex(0);
  // The same window goes on to another report, now over two days and with two filters set. PASTEL,
  // present in the first run, must disappear, and the list comparison also fixes the order of the
  // two remaining lines.
  Periodo(frm, QDate(2024, 6, 10), QDate(2024, 6, 11));
  frm.rgFiltroItens->button(2)->setChecked(true);
  frm.cbFiltroCategoria->setCurrentIndex(frm.cbFiltroCategoria->findText("BEBIDAS"));
  l = Imprime(frm);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->filter(QRegularExpression("^(A1|B2|C3) ")),
            (QStringList{"C3 SUCO 2 0,25 0,00 11,00", "A1 CHOPP 1 0,00 1,00 10,00"}));
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(SelecaoImprime, AnEmptyResultShowsItsMessageAndNoReport) {
  const struct {
    int indice;
    const char* fornecedor;
    const char* mensagem;
  } casos[] = {
      {0, "", "Sem dados no período selecionado!"},
      {1, "", "Sem dados no período selecionado!"},
      {2, "", "Sem dados no período selecionado!"},
      {29, "", "Sem dados no período selecionado!"},
      {3, "4", "Sem dados para exibir!"},
      {3, "99", "Sem dados para exibir!"},
  };
  TfrmRelatorioVendas frm(nullptr, 0);
  frm.show();
  // January 2020 lies well before the sales of June 2024 the other tests read. Supplier 4 and the
  // unknown code 99 must both pass as well-formed codes and end in the empty result message, not
  // in the one for a bad supplier.
  Periodo(frm, QDate(2020, 1, 1), QDate(2020, 1, 31));
  for (const auto& c : casos) {
    // The recorder keeps adding messages, so it is emptied for each case. A size of exactly 1 then
    // means that this click gave one message, neither none nor a second one.
    msgs.mensagens.clear();
    frm.cbRelatorio->setCurrentIndex(c.indice);
    frm.edCodigofornecedor->setText(c.fornecedor);
    EXPECT_FALSE(Imprime(frm)) << c.indice;
    ASSERT_EQ(msgs.mensagens.size(), 1u) << c.indice;
    EXPECT_EQ(msgs.mensagens[0].texto, c.mensagem) << c.indice;
    EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  }
  // Checked once after the loop because the list of executed dialogs is not cleared between cases:
  // a preview opened by any of the six would still be in it.
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
  // Reports without a period: a category with no products.
  tdb.Exec("insert into categoria (cat_001, emp_001, cat_002) values (3, 1, 'VAZIA')");
  TfrmRelatorioVendas outra(nullptr, 20);
  // findText() returns -1 for a missing text, and setCurrentIndex(-1) leaves nothing selected. The
  // category is therefore inserted before this second window is built, so that its list can
  // contain it.
  outra.cbFiltroCategoria->setCurrentIndex(outra.cbFiltroCategoria->findText("VAZIA"));
  for (int indice : {20, 30}) {
    msgs.mensagens.clear();
    outra.cbRelatorio->setCurrentIndex(indice);
    EXPECT_FALSE(Imprime(outra));
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].texto, "Sem dados para exibir!");
  }
}

TEST_F(SelecaoImprime, ASupplierCodeWithLettersIsRefusedForReport3) {
  TfrmRelatorioVendas frm(nullptr, 3);
  frm.show();
  frm.activateWindow();
  Periodo(frm, QDate(2024, 6, 10), QDate(2024, 6, 11));
  // "3a" begins with the code of an existing supplier, so a parser that stopped at the first
  // letter would accept it. The empty text has to be refused too, and is not taken as "all
  // suppliers".
  for (const char* codigo : {"3a", "", "abc"}) {
    msgs.mensagens.clear();
    // Focus is moved to the button before each attempt. If it is on the supplier field afterwards,
    // the refusal put it there, and it is not left over from the previous round.
    frm.btImprimir->setFocus();
    frm.edCodigofornecedor->setText(codigo);
    EXPECT_FALSE(Imprime(frm));
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].texto, "Fornecedor inválido, Por favor informe um fornecedor válido");
    EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
    // Offscreen there may be no focused widget at all, as focus depends on the window being
    // active. The check is made only when there is one to compare.
    if (QApplication::focusWidget()) {
      EXPECT_EQ(QApplication::focusWidget(), frm.edCodigofornecedor) << codigo;
    }
  }
  // A valid code prints the supplier's report and its name shows beside the field.
  frm.edCodigofornecedor->setText("3");
  // setText() does not make the field lose focus, so the exit handler that looks up the name is
  // called by hand.
  frm.edCodigofornecedorExit();
  EXPECT_EQ(frm.lbNomeFornecedor->text(), "DISTRIBUIDORA");
  // Only this part needs the PDF tools. The test is not skipped as a whole without them, so the
  // refusals above and the search below still run.
  if (pdfteste::TemFerramentas()) {
    auto l = Imprime(frm);
    ASSERT_TRUE(l);
    EXPECT_TRUE(pdfteste::Contem(*l, "FORNECEDOR: DISTRIBUIDORA"));
  }
  // The label shows DISTRIBUIDORA at this point, so an empty text afterwards proves that an
  // unknown code clears the old name. It also leaves 77 in the field, which makes the 3 found
  // after the search a result of the pick.
  frm.edCodigofornecedor->setText("77");
  frm.edCodigofornecedorExit();
  EXPECT_EQ(frm.lbNomeFornecedor->text(), "");

  // The search lists the company's suppliers only; a pick fills the field and
  // its name.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& busca = dynamic_cast<TfrmBuscaRegistro&>(d);
    EXPECT_EQ(busca.qrBusca->rowCount(), 2);
    // Confirms without choosing a row, so the supplier taken is the one the dialog starts on,
    // which the checks below expect to be code 3.
    busca.btConfirma->click();
  });
  frm.btBuscafornecedor->click();
  EXPECT_EQ(frm.edCodigofornecedor->text(), "3");
  EXPECT_EQ(frm.lbNomeFornecedor->text(), "DISTRIBUIDORA");
}

TEST_F(Selecao, ACfopTypedShowsItsDescriptionAndAnUnknownOneClearsIt) {
  TfrmRelatorioVendas frm(nullptr, 15);
  frm.edCFOP->setText("5102");
  frm.edCFOPExit();
  EXPECT_EQ(frm.lbDescricaoCFOP->text(), "Venda de mercadoria adquirida ou recebida de terceiros");
  // Runs second on purpose: the label still holds the description of 5102, so the unknown code has
  // to clear it and not merely leave it empty.
  frm.edCFOP->setText("9999");
  frm.edCFOPExit();
  EXPECT_EQ(frm.lbDescricaoCFOP->text(), "");
}

TEST_F(Selecao, TheSecondCustomerPickerTakesOnlyActiveCustomersOfTheCompany) {
  // One row per reason: 7 is an active customer of company 1, 8 belongs to it but has situation 3
  // instead of 4, and 9 is active but belongs to company 2.
  tdb.Exec("insert into clientes (cli_001, emp_001, cli_002, cli_003, sit_001) values"
           " (7, 1, 'JOÃO', 'JOÃO LTDA', 4), (8, 1, 'INATIVO', 'X', 3), (9, 2, 'DE OUTRA', 'Y', 4)");
  TfrmRelatorioVendas frm(nullptr, 15);
  const struct {
    const char* codigo;
    const char* nome;
    int cod_cliente;
  } casos[] = {{"7", "JOÃO", 7}, {"8", "", 0}, {"9", "", 0}, {"x", "", 0}, {"", "", 0}};
  // The valid code goes first. Customer 7 sets cod_cliente to 7, so the refused 8 that follows
  // must bring it back to 0 and empty the name. A refused code that kept the old number would
  // leave the window filtering by a customer it no longer shows.
  for (const auto& c : casos) {
    frm.edCodigoCliente->setText(c.codigo);
    frm.edCodigoClienteExit();
    EXPECT_EQ(frm.lbCliente->text(), QString::fromUtf8(c.nome)) << c.codigo;
    EXPECT_EQ(frm.cod_cliente, c.cod_cliente) << c.codigo;
  }
}

// The roll template goes through the preview to the station's cash printer.
class SelecaoBobinaCups : public TCupsPrivado {
 protected:
  void SetUp() override {
    TCupsPrivado::SetUp();
    // A skip or a fatal failure inside the base SetUp only returns from that function, so it has
    // to be asked for here; otherwise the database and session would be prepared for a test that
    // will not run.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma("CONF");
    tdb.Exec(amostra::SQL());
    db = tdb.Open(QStringLiteral("conexao_bobina_cups"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
  }
  void TearDown() override {
    // Both handles on the connection, the main one and db, are let go before removeDatabase(),
    // since Qt warns and leaves queries unusable when a connection is removed while still in use.
    // GoogleTest also calls this after a skipped SetUp, where removing an unknown name does
    // nothing.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_bobina_cups"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
    TCupsPrivado::TearDown();
  }
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir pasta;
  GravadorMensagens msgs;
};

TEST_F(SelecaoBobinaCups, TheRollTemplateReachesTheCashPrintersQueue) {
  NovaFila("Caixa");
  // The station's setting holds the name of the queue created just above. The two texts must be
  // equal for the job to arrive where Saida() is read below.
  GravaConfigTexto(QStringLiteral("CAMIMPCAIXA"), QStringLiteral("Caixa"));
  TfrmRelatorioVendas frm(nullptr, 0);
  frm.show();
  frm.dtpDataInicial->setDate(QDate(2024, 6, 10));
  frm.dtpDataFinal->setDate(QDate(2024, 6, 11));
  frm.rgImpressoraItens->button(1)->setChecked(true);
  QStringList erros;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& p = dynamic_cast<TfrmPreviewRelatorio&>(d);
    // Errors of the preview are collected instead of shown, so a failed print ends in the
    // assertion below with its text.
    p.MostraErro = [&](const QString& t) { erros << t; };
    EXPECT_EQ(p.Paginas(), 1);  // a roll is one page as tall as its content
    p.btImprimir->click();
  });
  frm.btImprimir->click();
  EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
  const std::string job = Saida("Caixa", 1000);
  ASSERT_EQ(job.substr(0, 5), "%PDF-");
  if (pdfteste::TemFerramentas()) {
    const QString arquivo = pasta.filePath("job.pdf");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(Saida("Caixa", job.size())));
    f.close();
    const QStringList l = pdfteste::LinhasPDF(arquivo.toStdString());
    EXPECT_TRUE(pdfteste::Contem(l, "RELATÓRIO DE VENDA DE PRODUTOS")) << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "SubTotal: 73,00"));  // sale 10, paid in two registers, once
    EXPECT_FALSE(pdfteste::Contem(l, "Desconto"));
  }
}

// 50,000 lines of 5,000 products in 10,000 sales, each paid through a register.
class SelecaoLonga : public BaseRelatorios {
 protected:
  void SetUp() override {
    BaseRelatorios::SetUp();
    if (HasFatalFailure()) return;
    // Products get codes 101 to 5100 and sales 1001 to 11000, one minute apart: the first at 08:01
    // on 1 July, the last at 06:40 on 8 July, so the whole set lies inside the month the test asks
    // for.
    tdb.Exec(
        "insert into materiais (mat_001, emp_001, mat_004, mat_003, mat_008, mat_012, cat_001, uni_001)"
        " select 100 + g, 1, 'P' || g, 'PRODUTO ' || g, 5, 2, 1, 1 from generate_series(1, 5000) g;"
        "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004)"
        " select 1000 + g, 1, 'M', 1, timestamp '2024-07-01 08:00' + g * interval '1 minute'"
        " from generate_series(1, 10000) g;"
        "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_venda)"
        " select 1, 2, 100 + g, 'E', 'V', 1, 1000 + g from generate_series(1, 10000) g;");
    // Without statistics the key checks of the lines would scan the sales.
    tdb.Exec("analyze venda, materiais");
    // Integer division puts five lines in each sale and the remainder walks through the products.
    // g = 1 to 5 gives sale 1001 with products 101 to 105, and g = 5001 gives sale 2001 with
    // product 101 again, so each product is sold ten times. g = 50000 ends on sale 11000, product
    // 5100.
    tdb.Exec(
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001)"
        " select 1, 1000 + (g - 1) / 5 + 1, (g - 1) % 5 + 1, 100 + (g - 1) % 5000 + 1, 1, 5, 5, 4"
        " from generate_series(1, 50000) g;"
        "analyze;");
  }
};

TEST_F(SelecaoLonga, Report0ShowsProgressAndCancelledShowsNoPreviewAndLeavesNoFile) {
  TfrmRelatorioVendas frm(nullptr, 0);
  frm.show();
  frm.dtpDataInicial->setDate(QDate(2024, 7, 1));
  frm.dtpDataFinal->setDate(QDate(2024, 7, 31));
  std::vector<std::tuple<TEtapaRelatorio, int, int>> visto;
  frm.MostraAndamento = [&](TEtapaRelatorio e, int feito, int total) {
    visto.emplace_back(e, feito, total);
    // Returning false asks the report to stop. It is refused from 1000 products on during
    // assembly, so the cancel comes midway and not at the first call.
    return !(e == TEtapaRelatorio::Montagem && feito >= 1000);
  };
  frm.btImprimir->click();
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
  EXPECT_TRUE(msgs.mensagens.empty());
  ASSERT_GE(visto.size(), 3u);
  // The total is 5000, the number of products, and not the 50,000 lines sold: progress counts the
  // rows of the report after grouping.
  EXPECT_EQ(visto.front(), std::make_tuple(TEtapaRelatorio::Montagem, 0, 5000));
  // The refused call must also be the last one. A later entry would mean that work went on after
  // the cancel.
  EXPECT_EQ(std::get<1>(visto.back()), 1000);

  // Laid out to the end, then "Salvar PDF" from the preview stopped on the
  // third page: the target folder stays empty.
  QTemporaryDir destino;
  visto.clear();
  int paginas = 0;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& p = dynamic_cast<TfrmPreviewRelatorio&>(d);
    paginas = p.Paginas();
    p.PerguntaArquivo = [&] { return destino.filePath("produtos.pdf"); };
    // Replaced from inside the preview, when the layout is already done. The list therefore holds
    // only the calls made while saving, and the stop at page 3 cannot affect the assembly.
    frm.MostraAndamento = [&](TEtapaRelatorio e, int feito, int total) {
      visto.emplace_back(e, feito, total);
      return !(e == TEtapaRelatorio::Gravacao && feito >= 3);
    };
    p.btSalvarPDF->click();
  });
  // Set before the click, hence earlier than the callback in the handler above. Without it the
  // first callback would still be in place and cancel the report again at 1000.
  frm.MostraAndamento = [](TEtapaRelatorio, int, int) { return true; };
  frm.btImprimir->click();
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
  // Page 3 has to be well short of the end for the stop to leave a file half written.
  EXPECT_GT(paginas, 50);
  ASSERT_FALSE(visto.empty());
  EXPECT_EQ(visto.back(), std::make_tuple(TEtapaRelatorio::Gravacao, 3, paginas));
  // Hidden and system files are listed too, so a temporary file left beside the target would be
  // noticed as well as a partial PDF.
  EXPECT_TRUE(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
  EXPECT_TRUE(msgs.mensagens.empty());
}

// The report commands of the main menu open the selector on their report, once
// that report exists.
class MenuRelatorios : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia')");
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  }
  void TearDown() override {
    quorvi::test::DesligaMenuDoBancoDeTeste();
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  GravadorMensagens msgs;
};

TEST_F(MenuRelatorios, EachCommandOfABuiltReportOpensTheSelectorOnIt) {
  RegistraTelasRelatorios();
  auto menu = std::make_unique<TfrmMenu>();
  menu->show();
  // Lets the work queued by show() run before the state of the commands is read.
  QCoreApplication::processEvents();
  const struct {
    const char* acao;
    int indice;  // -1: its report is not built, the command stays disabled
  } casos[] = {{"btProdutosMaisVendidos", 0}, {"btResumoVendas", 1},       {"btProdutosCancelados", 2},
               {"btTaxaServico", 4},          {"btCupomFiscalEmitidos", 7}, {"btCaixinhaGarcons", 12},
               {"btComissaoVendedores", 13},  {"btResumoFinanceiro", 19},
               {"btSangriaSuprimento", 21},   {"btRelatorioContasPagar", 25}, {"btRelatorioContasReceber", 28}};
  for (const auto& c : casos) {
    auto* acao = menu->findChild<QAction*>(QString::fromLatin1(c.acao));
    ASSERT_NE(acao, nullptr) << c.acao;
    EXPECT_EQ(acao->isEnabled(), c.indice >= 0) << c.acao;
    if (c.indice < 0) continue;
    // Starts at -1, which is no report's index, so a command that opens nothing fails the
    // comparison instead of passing with an old value.
    int aberto = -1;
    msgs.dialogos.push_back([&](QDialog& d) {
      aberto = dynamic_cast<TfrmRelatorioVendas&>(d).cbRelatorio->currentIndex();
      // The dialog is modal, so trigger() returns only after it is closed.
      d.reject();
    });
    acao->trigger();
    EXPECT_EQ(aberto, c.indice) << c.acao;
  }
  menu.reset();
}

}  // namespace
