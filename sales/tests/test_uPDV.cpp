// The PDV screen offscreen on a real database: the menu command opens it, a
// product typed goes in, an empty sale left behind is deleted; the line
// cancellation dialog (a composition cancelled whole); the TEF receipt window
// printing on the cash-desk queue.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <memory>

#include "BalancaPty.h"
#include "FalsosFechamento.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "VURuSpooler.h"
#include "MenuTeste.h"
#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uControlePDVCancItem.h"
#include "uFuncoes.h"
#include "uImpressaoCupom.h"
#include "uMenu.h"
#include "uPDV.h"
#include "uPDVFechamento.h"
#include "uTelasVendas.h"

namespace {

// Spooler double that keeps each job instead of printing it. Its default printer is OUTRA, so a
// job found on CAIXA1 shows that the configured queue was used and not the default one.
class SpoolerGravador final : public TVURuSpooler {
 public:
  std::vector<std::string> Impressoras() override { return {"CAIXA1", "OUTRA"}; }
  std::string ImpressoraPadrao() override { return "OUTRA"; }
  // Answers Impresso for each job and leaves the error text untouched, so only the successful path
  // of the callers is exercised. The bytes are copied, so a test can read them after the caller's
  // buffer is gone.
  TVURuResultadoSpooler ImprimirRaw(const std::string& impressora, const std::string&, const AnsiString& dados,
                                    std::string&) override {
    trabalhos.emplace_back(impressora, std::string(dados.begin(), dados.end()));
    return TVURuResultadoSpooler::Impresso;
  }
  // Printer name and raw bytes of each job, in the order they were sent.
  std::vector<std::pair<std::string, std::string>> trabalhos;
};

// The screens take their connection, configuration, session and spooler from globals. SetUp points
// the first three at members of this fixture and TearDown withdraws them all before those members
// are destroyed, so a new global set here needs its reset there.
class TelaPDV : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    // The connection name has to match the one given to removeDatabase in TearDown.
    db = tdb.Open(QStringLiteral("conexao_tela_pdv"));
    DefineConexaoPrincipal(db);
    cfg.FileName = pasta.path() + QStringLiteral("/CONFIGURACAO.XML");
    DefineConfiguracaoAtual(&cfg);
    SessaoAtual = Projeto{};
    // Company 1 and user 1 are the rows inserted below. User 1 holds b_acesso_venda_pdv and user 2
    // does not, which is what the test of the refused screen switches to.
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    SessaoAtual.iIDCaixa = 3;
    // mat_004 is the code typed at the till and mat_008 the price. Code 126 has sit_001 = 3 and is
    // refused as inactive, while the others have 4. The two halves, 301 and 302, have different
    // prices and serve the composition test.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001, b_acesso_venda_pdv) values (1, 'Ana', 'ana', 4, true),"
        " (2, 'Bia', 'bia', 4, false);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, mat_008, uni_001, sit_001) values"
        " (1, 1, 'Chopp', '200', 5, 1, 4), (2, 1, 'Velho', '126', 5, 1, 3), (3, 1, 'Metade A', '301', 20, 1, 4),"
        " (4, 1, 'Metade B', '302', 22, 1, 4);");
  }
  void TearDown() override {
    DefineSpooler(nullptr);
    DefineConfiguracaoAtual(nullptr);
    DefineConexaoPrincipal(QSqlDatabase());
    // Qt expects no QSqlDatabase copy to be alive when removeDatabase is called, so the global
    // handle and this member are both replaced by empty ones first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_tela_pdv"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  static void DefineSpooler(std::shared_ptr<TVURuSpooler> s) { DefinirSpooler(std::move(s)); }
  // First column of the first row as text. A failing query and an empty result both give "<nada>",
  // so a broken statement shows up as a failed comparison; an SQL null gives an empty string
  // instead.
  QString Um(const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) return QStringLiteral("<nada>");
    return q.value(0).toString();
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  TConfiguracaoXML cfg;
  GravadorMensagens msgs;
};

TEST_F(TelaPDV, ProductTypedGoesInAndAnEmptySaleLeftBehindIsDeleted) {
  TfrmPDV pdv(nullptr, nullptr);
  pdv.show();
  EXPECT_EQ(pdv.lbStatusVenda->text(), QStringLiteral("CAIXA LIVRE"));
  EXPECT_FALSE(pdv.acFecharVenda->isEnabled());
  EXPECT_FALSE(pdv.acDescontoItem->isEnabled());  // its screen is not in this program

  // Quantity before the asterisk, code after it: 3 x 5,00 gives the 15,00 expected in the line and
  // in the total.
  pdv.edCodProduto->setText(QStringLiteral("3*200"));
  pdv.edCodProdutoEnter();
  EXPECT_EQ(pdv.lbStatusVenda->text(), QStringLiteral("CAIXA OCUPADO"));
  ASSERT_EQ(pdv.grItens->rowCount(), 1);
  EXPECT_EQ(pdv.grItens->item(0, 4)->text(), QStringLiteral("15,00"));
  EXPECT_EQ(pdv.lbTotal->text(), QStringLiteral("15,00"));
  EXPECT_EQ(pdv.lbProduto->text(), QStringLiteral("Chopp"));
  EXPECT_TRUE(pdv.edCodProduto->text().isEmpty());

  // The code exists but its product is inactive, so the refusal comes from the situation and not
  // from a failed search. The grid must keep the single line of the first product.
  pdv.edCodProduto->setText(QStringLiteral("126"));
  pdv.edCodProdutoEnter();
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_EQ(msgs.mensagens.back().texto,
            QStringLiteral("Não foi possível fazer a venda desse produto, pois se encontra inativo!"));
  EXPECT_EQ(pdv.grItens->rowCount(), 1);

  // Held, the next sale opens at once; leaving it empty deletes it silently.
  msgs.respostas.push_back(true);
  pdv.acSalvaVendaExecute();
  // Read after the hold, so this is the id of the sale just opened. It must be above zero, or the
  // count of 0 at the end would be true of a sale that never existed.
  const int nova = pdv.regras->id_venda();
  ASSERT_GT(nova, 0);
  // The held sale is kept with situation 21; only the empty one that followed it may disappear.
  EXPECT_EQ(Um(QStringLiteral("select count(*) from venda where sit_001 = 21 and ven_024 = 'P'")), QStringLiteral("1"));
  // Comparing the number of messages before and after is what proves that the deletion was silent.
  const size_t antes = msgs.mensagens.size();
  EXPECT_TRUE(pdv.ConfirmaCancelaVenda());
  EXPECT_EQ(msgs.mensagens.size(), antes);
  EXPECT_EQ(Um(QStringLiteral("select count(*) from venda where ven_001 = %1").arg(nova)), QStringLiteral("0"));
}

// The paid amount and the change stay on the screen for the banner's time after
// the closing window is gone, however long its last box (a note issued in
// contingency) kept the cashier.
TEST_F(TelaPDV, ThePaidAmountAndChangeStayAfterTheClosingsLastBox) {
  // The cash desk has id 3, the same as SessaoAtual.iIDCaixa, and there is one payment method for
  // the closing to work with.
  tdb.Exec("insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (3, 1, 1, 'A', 4);"
           "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'Dinheiro', 1);");
  TfrmPDV pdv(nullptr, nullptr);
  pdv.show();
  pdv.edCodProduto->setText(QStringLiteral("3*200"));
  pdv.edCodProdutoEnter();
  ASSERT_EQ(pdv.grItens->rowCount(), 1);
  // Queued before the closing is started, because the handler runs while the window is open,
  // inside acFecharVendaExecute. The cast to a reference throws if the dialog that opens is not
  // the closing window.
  msgs.dialogos.push_back([&pdv](QDialog& d) {
    auto& f = dynamic_cast<TfrmPDVFechamento&>(d);
    // The PDV screen has to fill this callback before the window opens; it is the way the closing
    // reaches the banner on the screen behind it.
    ASSERT_TRUE(f.MostraPagamento);
    // The sale is 3 x 5,00 = 15,00, so 20,00 paid leaves 5,00 of change.
    f.MostraPagamento(QStringLiteral("VALOR PAGO R$ 20,00 TROCO R$ 5,00"));
    EXPECT_TRUE(pdv.Label24->isVisible());
    // The contingency box outlasts the banner's 9 seconds.
    pdv.Timer1Timer();
    f.Tag = 1;
  });
  pdv.acFecharVendaExecute();
  // An empty queue proves that the closing window did open and the handler ran, so the checks
  // below speak of the banner it set.
  ASSERT_TRUE(msgs.dialogos.empty());
  EXPECT_TRUE(pdv.Label24->isVisible());
  EXPECT_EQ(pdv.Label24->text(), QStringLiteral("VALOR PAGO R$ 20,00 TROCO R$ 5,00"));
  // The timer must be running again after the closing, otherwise the banner would stay on the
  // screen for good. The next tick is the one that hides it.
  EXPECT_TRUE(pdv.Timer1->isActive());
  pdv.Timer1Timer();
  EXPECT_FALSE(pdv.Label24->isVisible());
}

// Ctrl+F: the fiscal printer's menu once the fiscal layer installed it; off before.
TEST_F(TelaPDV, FiscalMenuActionOpensTheInstalledMenuOnly) {
  {
    // This screen is built before anything is installed and the next one after, so each shows the
    // action in one of the two states.
    TfrmPDV pdv(nullptr, nullptr);
    EXPECT_FALSE(pdv.acAbreMenuFiscalECF->isEnabled());
  }
  // Static because the lambda below has no captures and can only write to a variable of static
  // storage.
  static QWidget* aberto = nullptr;
  DefineMenuFiscalECFPDV([](QWidget* dono) { aberto = dono; });
  {
    TfrmPDV pdv(nullptr, nullptr);
    EXPECT_TRUE(pdv.acAbreMenuFiscalECF->isEnabled());
    pdv.acAbreMenuFiscalECF->trigger();
    // The installed function receives the PDV screen itself as owner.
    EXPECT_EQ(aberto, &pdv);
  }
  // The installed function is global and outlives the fixture, so it is removed here to leave the
  // following tests with nothing installed.
  DefineMenuFiscalECFPDV(nullptr);
}

// Ctrl+N: the CF-e of the last sale this station closed (not the company's
// newest, closed at another till), once.
TEST_F(TelaPDV, TheSATShortcutIssuesTheLastSaleThisStationClosedOnce) {
  quorvi::test::EmissorGravador emissor;
  // The global points to a local object, so it has to be cleared before the test ends.
  DefineEmissorFiscal(&emissor);
  const std::string aqui = NomeComputador().toStdString();
  // Sale 71 has the higher id and the later closing but belongs to another station. Picking the
  // newest closing of the company would issue 71; filtering by this computer's name gives 70.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001) values (70, 1, 'P', 1, 1),"
           " (71, 1, 'P', 2, 1);"
           "insert into encerravenda (enc_001, emp_001, ven_001, estacao) values (1, 1, 70, '" + aqui + "'),"
           " (2, 1, 71, 'OUTRO-CAIXA');");
  TfrmPDV pdv(nullptr, nullptr);
  pdv.show();
  ASSERT_TRUE(pdv.Sat->isEnabled());
  EXPECT_EQ(pdv.Sat->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
  pdv.Sat->trigger();
  EXPECT_EQ(emissor.chamadas, std::vector<int>{70});
  // The document is recorded against the sale, and that is what the second trigger runs into: the
  // issuer is not called again and the cashier gets a message.
  EXPECT_EQ(Um(QStringLiteral("select tipofiscal || ' ' || numero_cupom from venda_documento_fiscal where id_venda = 70")),
            QStringLiteral("SAT 77"));
  pdv.Sat->trigger();
  EXPECT_EQ(emissor.chamadas.size(), 1u);
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Arquivo fiscal já emitido para esta venda"));
  DefineEmissorFiscal(nullptr);
}

// A product weighed at the scale, typed by its code, is priced by the weight the
// station's scale answers less its tare and goes in at once; a scale that gives
// no weight says why and nothing goes in; a typed quantity does not ask it.
TEST_F(TelaPDV, AWeighedProductTakesTheScalesReadingLessItsTare) {
  // Code 400 is sold by the KG at 40,00, is marked for weighing and has a tare of 0.25.
  tdb.Exec("insert into unidades (uni_001, emp_001, uni_002, uni_003) values (2, 1, 'Quilo', 'KG');"
           "insert into materiais (mat_001, emp_001, mat_003, mat_004, mat_008, uni_001, sit_001, b_peso_balanca,"
           " tara_balanca) values (5, 1, 'Queijo', '400', 40, 2, 4, true, 0.25)");
  quorvi::test::BalancaPty balanca;
  // The reply is framed by the bytes 02 and 03. The literals are kept apart because a hex escape
  // takes in all the hex digits that follow, so "\x0201250" would be read as one oversized
  // character. 1.250 less the tare of 0.250 leaves 1.000 kg.
  balanca.Inicia("\x02" "01250" "\x03");  // 1.250 kg on the plate
  {
    TfrmPDV pdv(nullptr, nullptr);
    ASSERT_TRUE(pdv.regras->UsaBalanca());
    pdv.edCodProduto->setText(QStringLiteral("400"));
    pdv.edCodProdutoEnter();
    EXPECT_TRUE(msgs.mensagens.empty()) << msgs.mensagens.front().texto.toStdString();
    ASSERT_EQ(pdv.grItens->rowCount(), 1);
    EXPECT_EQ(pdv.grItens->item(0, 4)->text(), QStringLiteral("40,00"));  // 1,000 kg x 40,00
    // trim_scale drops the trailing zeros, so the comparison does not depend on the scale of the
    // numeric columns.
    EXPECT_EQ(Um(QStringLiteral("select trim_scale(ite_002) || ' ' || trim_scale(ite_005) from vendaitem")),
              QStringLiteral("1 40"));
    // "quantity*code" says how much: the scale is not asked.
    pdv.edCodProduto->setText(QStringLiteral("0,5*400"));
    // The typed quantity is stored as it is, 0.5, without the tare being taken off.
    pdv.edCodProdutoEnter();
    EXPECT_EQ(Um(QStringLiteral("select string_agg(trim_scale(ite_002)::text, ' ' order by ite_001) from vendaitem")),
              QStringLiteral("1 0.5"));
    pdv.regras->CancelaVenda(1);
  }
  // The first simulated scale is stopped before the silent one starts, so the second half cannot
  // be answered by the earlier reading.
  balanca.Para();

  quorvi::test::BalancaPty muda;
  muda.Inicia("");  // a scale that never answers
  TfrmPDV pdv(nullptr, nullptr);
  msgs.mensagens.clear();
  pdv.edCodProduto->setText(QStringLiteral("400"));
  pdv.edCodProdutoEnter();
  ASSERT_EQ(msgs.mensagens.size(), 1u) << msgs.mensagens.front().texto.toStdString();
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith(QStringLiteral("Não foi possível obter o peso da balança.")));
  EXPECT_EQ(pdv.grItens->rowCount(), 0);
  // The code is cleared on a refusal too, so the field is ready for the next product.
  EXPECT_TRUE(pdv.edCodProduto->text().isEmpty());
}

// A reply that is no weight (an exponent, a sign) is an unreadable weight:
// the product is not sold and the cashier is told, whatever a general number
// reader would have made of it.
TEST_F(TelaPDV, AScaleReplyThatIsNoNumberSellsNothing) {
  // The tare is zero here, so nothing but the reply itself decides the result.
  tdb.Exec("insert into unidades (uni_001, emp_001, uni_002, uni_003) values (2, 1, 'Quilo', 'KG');"
           "insert into materiais (mat_001, emp_001, mat_003, mat_004, mat_008, uni_001, sit_001, b_peso_balanca,"
           " tara_balanca) values (5, 1, 'Queijo', '400', 40, 2, 4, true, 0)");
  // A general reader could take "1,5e2" as 150, which would sell 150 kg.
  for (const char* campo : {"1,5e2"}) {
    SCOPED_TRACE(campo);
    quorvi::test::BalancaPty balanca;
    balanca.Inicia(std::string("\x02") + campo + "\x03");
    TfrmPDV pdv(nullptr, nullptr);
    msgs.mensagens.clear();
    pdv.edCodProduto->setText(QStringLiteral("400"));
    pdv.edCodProdutoEnter();
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
    EXPECT_EQ(msgs.mensagens[0].texto,
              QStringLiteral("Não foi possível obter o peso da balança. Detalhes:\r\nErro de comunicação! Verifique se "
                             "a balança está ligada e conectada ao computador e se as configurações estão corretas."));
    EXPECT_EQ(pdv.grItens->rowCount(), 0);
    // The table is checked as well as the grid, so a line stored but not shown would also fail.
    EXPECT_EQ(Um(QStringLiteral("select count(*) from vendaitem")), QStringLiteral("0"));
  }
}

TEST_F(TelaPDV, CtrlWOpensTheFiscalConsoleOnceFiscalIssuingInstalledIt) {
  {
    TfrmPDV pdv(nullptr, nullptr);
    EXPECT_FALSE(pdv.acAbreCancelamentoSAT->isEnabled());  // nothing installed
  }
  static std::vector<QWidget*> donos;
  // The vector is static for the sake of the lambda without captures and would keep its contents
  // if the test ran again in the same process.
  donos.clear();
  DefineConsultaVendasFiscaisPDV([](QWidget* dono, TServicosMenu*) { donos.push_back(dono); });
  TfrmPDV pdv(nullptr, nullptr);
  ASSERT_TRUE(pdv.acAbreCancelamentoSAT->isEnabled());
  EXPECT_EQ(pdv.acAbreCancelamentoSAT->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
  pdv.acAbreCancelamentoSAT->trigger();
  // Comparing the whole vector checks both that there was one call and that its owner was this
  // screen.
  EXPECT_EQ(donos, std::vector<QWidget*>{&pdv});
  DefineConsultaVendasFiscaisPDV(nullptr);
}

TEST_F(TelaPDV, WithoutTheRightTheScreenIsNotCreated) {
  SessaoAtual.iUsuario = 2;
  // The right is checked in the constructor, which leaves by EAbort, so a caller never gets a
  // screen to show.
  EXPECT_THROW(TfrmPDV(nullptr, nullptr), EAbort);
}

TEST_F(TelaPDV, LineCancellationCancelsAWholeComposition) {
  tdb.Exec(
      "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001) values (9, 1, 'P', 9, 0);"
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001, item_fracionado)"
      " values (1, 9, 1, 3, 0.5, 20, 10, 4, 1), (1, 9, 2, 4, 0.5, 22, 11, 4, 1), (1, 9, 3, 1, 1, 5, 5, 4, null);");
  // Situations of the three lines in line order, 4 for a live line and 2 for a cancelled one: "4 4
  // 2" means that only the third was cancelled.
  const auto situacoes = [this] {
    return Um(QStringLiteral("select string_agg(sit_001::text, ' ' order by ite_001) from vendaitem where ven_001 = 9"));
  };
  {
    TfrmControlePDVCancItem d(nullptr, 9, 1);
    d.edItem->setText(QStringLiteral("1"));
    msgs.respostas.push_back(false);  // No to the composition question
    d.btConfirmaClick();
    // Tag stays at 0 while nothing has been cancelled and becomes 1 after a cancellation. A No to
    // the question leaves both halves as they were.
    EXPECT_EQ(d.Tag, 0);
    EXPECT_EQ(situacoes(), QStringLiteral("4 4 4"));
    d.edItem->setText(QStringLiteral("7"));
    EXPECT_FALSE(d.edItemExit());
    EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Item não encontrado!"));
    d.edItem->setText(QStringLiteral("3"));
    d.dbeObs->setText(QStringLiteral("errado"));
    d.btConfirmaClick();
    EXPECT_EQ(d.Tag, 1);
    EXPECT_EQ(situacoes(), QStringLiteral("4 4 2"));
  }
  {
    TfrmControlePDVCancItem d(nullptr, 9, 1);
    d.edItem->setText(QStringLiteral("2"));
    d.dbeObs->setText(QStringLiteral("desistiu"));
    msgs.respostas.push_back(true);
    d.btConfirmaClick();
    EXPECT_EQ(d.Tag, 1);
  }
  EXPECT_EQ(situacoes(), QStringLiteral("2 2 2"));
  // Both halves must carry the reason and the user, not just the line that was typed.
  EXPECT_EQ(Um(QStringLiteral("select count(*) from vendaitem where ven_001 = 9 and ite_001 < 3"
                              " and justificativa_cancelamento = 'desistiu' and id_usuario_cancelamento = 1")),
            QStringLiteral("2"));

  // Another station closes, cancels or claims the sale, or cancels the line,
  // while the dialog is open: nothing is cancelled and the cashier is told.
  const struct {
    const char* caso;
    const char* outra_estacao;
    const char* mensagem;
  } casos[] = {
      {"closed", "update venda set sit_001 = 1 where ven_001 = 9", "Esta venda já foi encerrada!"},
      {"cancelled", "update venda set sit_001 = 2 where ven_001 = 9", "Esta venda foi cancelada por outra estação."},
      {"line cancelled", "update vendaitem set sit_001 = 2, justificativa_cancelamento = 'lá' where ven_001 = 9"
                         " and ite_001 = 3", "A venda foi alterada por outra estação"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    tdb.Exec("update venda set sit_001 = 0 where ven_001 = 9;"
             "update vendaitem set sit_001 = 4, justificativa_cancelamento = null where ven_001 = 9 and ite_001 = 3");
    TfrmControlePDVCancItem d(nullptr, 9, 1);
    d.edItem->setText(QStringLiteral("1"));
    d.dbeObs->setText(QStringLiteral("aqui"));
    // Runs after the dialog was created and filled but before the confirmation, so the
    // confirmation has to look at the stored sale again and not trust what it read on opening.
    tdb.Exec(c.outra_estacao);
    d.btConfirmaClick();
    EXPECT_EQ(d.Tag, 0);
    EXPECT_EQ(msgs.mensagens.back().texto, QString::fromUtf8(c.mensagem));
    // No other step uses the reason 'aqui', so a count of 0 proves that this confirmation wrote to
    // no line.
    EXPECT_EQ(Um(QStringLiteral("select count(*) from vendaitem where ven_001 = 9 and"
                                " justificativa_cancelamento = 'aqui'")),
              QStringLiteral("0"));
  }
  tdb.Exec("update venda set sit_001 = 0 where ven_001 = 9");

  // With a reason required, an empty one is refused.
  tdb.Exec("update vendaitem set sit_001 = 4 where ven_001 = 9 and ite_001 = 3");
  GravaConfigLogico(QStringLiteral("CKEXIGEJUSTIFICATIVACANCITEMPDV"), true);
  TfrmControlePDVCancItem d(nullptr, 9, 1);
  d.edItem->setText(QStringLiteral("1"));
  d.btConfirmaClick();
  EXPECT_EQ(d.Tag, 0);
  EXPECT_EQ(msgs.mensagens.back().texto, QStringLiteral("Informe o motivo do cancelamento para continuar!"));
}

TEST_F(TelaPDV, TefReceiptPrintsOnTheCashDeskQueueAndClosesItself) {
  auto spooler = std::make_shared<SpoolerGravador>();
  DefineSpooler(spooler);
  // Deliberately different from the spooler's default printer, so the job checked below can only
  // reach CAIXA1 through this setting.
  GravaConfigTexto(QStringLiteral("CAMIMPCAIXA"), QStringLiteral("CAIXA1"));
  // Two receipts of the same sale under different closings, 40 and 41. Asking for 40 must bring
  // only its own text, so the search goes by closing and not by sale.
  tdb.Exec(
      "insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001) values (9, 1, 'P', 9, 1);"
      "insert into venda_tef (id_empresa, id_venda, id_formapgto, valor, situacao, enc_001, comprovante) values"
      " (1, 9, 1, 10, 1, 40, 'VIA CLIENTE\nAPROVADA'), (1, 9, 1, 5, 1, 41, 'OUTRO FECHAMENTO');");
  EXPECT_EQ(TextoCupomTEF(db, 1, 40), QStringLiteral("VIA CLIENTE\nAPROVADA"));

  // No closing window open: an empty job, then the window closes on the timer.
  TFImpressaoCupom f(nullptr);
  // Has to be set before show, because showing the window is what decides, by the caller's name,
  // whether to load and print.
  f.quemChamou = QStringLiteral("transacaoCOmTef");
  f.show();
  EXPECT_TRUE(f.imprimiu);
  ASSERT_EQ(spooler->trabalhos.size(), 1u);
  EXPECT_EQ(spooler->trabalhos[0].first, "CAIXA1");
  EXPECT_EQ(f.Timer1->interval(), 1000);
  // The handler is called directly instead of waiting for the 1000 ms interval.
  f.Timer1Timer();
  EXPECT_FALSE(f.isVisible());

  // Another caller: nothing loaded or printed.
  TFImpressaoCupom outro(nullptr);
  outro.quemChamou = QStringLiteral("outro");
  outro.show();
  EXPECT_FALSE(outro.imprimiu);
  EXPECT_EQ(spooler->trabalhos.size(), 1u);

  QString erro;
  ASSERT_TRUE(ImprimeTextoTEF(QStringLiteral("CAIXA1"), {QStringLiteral("VIA CLIENTE"), QStringLiteral("APROVADA")}, erro));
  // Each line ends in CR LF, the last one included.
  EXPECT_EQ(spooler->trabalhos.back().second, "VIA CLIENTE\r\nAPROVADA\r\n");

  // The question comes only after a closing without a fiscal document with a card.
  OfereceImpressaoTEF(nullptr, true, true);
  OfereceImpressaoTEF(nullptr, false, false);
  EXPECT_TRUE(msgs.mensagens.empty());
  msgs.respostas.push_back(false);
  OfereceImpressaoTEF(nullptr, false, true);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, QStringLiteral("Deseja imprimir TEF?"));
}

// Fixture for the tests that start from the main menu. The menu is tied to the test database by
// helpers instead of by a connection held here.
class TelasVendas : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001, b_acesso_venda_pdv) values (1, 'Ana', 'ana', 4, true);");
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  }
  void TearDown() override {
    // The menu is destroyed while its database is still connected; the connection is undone only
    // afterwards.
    frm.reset();
    quorvi::test::DesligaMenuDoBancoDeTeste();
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  GravadorMensagens msgs;
  std::unique_ptr<TfrmMenu> frm;
};

TEST_F(TelasVendas, PdvCommandOpensThePdvScreen) {
  // The screens are registered and the access setting is written before the menu is created, so
  // that btPdv is found enabled.
  RegistraTelasVendas();
  GravaConfigLogico(QStringLiteral("ckPermiteacessopdv"), true);
  frm = std::make_unique<TfrmMenu>();
  frm->show();
  QCoreApplication::processEvents();
  SessaoAtual.iUsuario = 1;
  // SetUp of this fixture leaves the cash desk unset, so it is given here before the command is
  // triggered.
  SessaoAtual.iIDCaixa = 3;
  auto* a = frm->findChild<QAction*>(QStringLiteral("btPdv"));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isEnabled());
  bool aberta = false;
  // The handler notes whether the dialog is the PDV screen and then rejects it, so that trigger
  // can return. The pointer form of the cast gives null for another dialog, which makes the test
  // fail without an exception.
  msgs.dialogos.push_back([&aberta](QDialog& d) {
    aberta = dynamic_cast<TfrmPDV*>(&d) != nullptr;
    d.reject();
  });
  a->trigger();
  EXPECT_TRUE(aberta);
}

}  // namespace
