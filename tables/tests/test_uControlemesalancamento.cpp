// The launch window's rules on a real database: products by code, scale label,
// size and weight over a pseudo-terminal scale; grouping, the 70 % rule, the
// refusals; line numbers of two stations on one tab; the total kept by the
// database; lines flagged and printed by the production tick on a loopback
// printer; the reprint selection.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <atomic>
#include <thread>

#include "ImpressoraTCP.h"
#include "MesasFixture.h"
#include "VURuPosPrinter.h"
#include "uControleMesaImpressaoCozinha.h"
#include "uControleMesaItensAcoes.h"
#include "uControlemesalancamento.h"
#include "uImpressaoProducao.h"
#include "uPerfilImpressora.h"

namespace {

// Gives every test an open sale 1 on table 1, and helpers that read lines and totals straight from
// the database rather than from the rules object being tested.
class Lancamento : public MesasFixture {
 protected:
  void SetUp() override {
    MesasFixture::SetUp();
    Venda(1, "M", 1, 8);
  }
  // Without an argument the connection is invalid and the fixture's own is used; a test can pass
  // another to act as a second station.
  std::unique_ptr<TRegrasLancamento> Regras(QSqlDatabase c = {}) {
    auto r = std::make_unique<TRegrasLancamento>(c.isValid() ? c : db, *s, 1, QStringLiteral("M"));
    // Stands in for the size dialog. It reads the member at call time, so a test may change the
    // size after building the rules; an empty size acts like a cancelled choice.
    r->SelecionaTamanho = [this](int, QString& t) {
      t = tamanho;
      return !tamanho.isEmpty();
    };
    return r;
  }
  // "item:product qty x price = total [printed/must/to print]".
  QStringList Linhas(int venda = 1) {
    QStringList r;
    TQuery q(db);
    // Ordered by line number, so the expected lists also pin the numbering. Every column sits in
    // one text, which lets a single comparison catch an unwanted change in any of them.
    AbreSQL(q,
            QStringLiteral("select ite_001, mat_001, ite_002, ite_003, ite_005, ite_008, ite_011, quantidade_impressao,"
                           " coalesce(tamanho, ''), ite_013, gar_001 from vendaitem where ven_001 = :V order by ite_001"),
            {venda});
    for (; !q.Eof(); q.Next())
      r << QStringLiteral("%1:%2 %3x%4=%5 %6/%7/%8 %9 p%10 g%11")
               .arg(q.Fields(0).AsInteger())
               .arg(q.Fields(1).AsInteger())
               .arg(q.Fields(2).AsFloat())
               .arg(q.Fields(3).AsFloat())
               .arg(q.Fields(4).AsFloat())
               .arg(q.Fields(5).AsString(), q.Fields(6).AsString())
               .arg(q.Fields(7).AsFloat())
               .arg(q.Fields(8).AsString())
               .arg(q.Fields(9).AsInteger())
               .arg(q.Fields(10).AsInteger());
    return r;
  }
  double Total(int venda = 1) {
    TQuery q(db);
    AbreSQL(q, QStringLiteral("select ven_009 from venda where ven_001 = :V"), {venda});
    return q.Fields(0).AsFloat();
  }
  QString tamanho;
};

// Three ways of naming a product lead to three lines: 2 x 59.90 = 119.80, 1 x 55 = 55 and 350 x
// 2.50 = 875, together 1049.80.
TEST_F(Lancamento, ProductsByCodeSizeAndLabelBecomeLinesWithTheTotal) {
  // These settings describe the scale label: 13 characters, first digit 2 and six digits for the
  // product code.
  GravaConfigInteiro(QStringLiteral("EDBALANCALARGURACODIGOBARRAS"), 13);
  GravaConfigInteiro(QStringLiteral("EDBALANCALARGURACODIGOPRODUTO"), 6);
  GravaConfigInteiro(QStringLiteral("EDBALANCACODIGOBARRASDIGITOINICIAL"), 2);
  auto r = Regras();
  // The blanks around the code must be ignored.
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral(" 10 ")));
  EXPECT_EQ(r->Produto->id_garcom, 7);  // the default waiter: the lowest active one
  r->Produto->quantidade = 2;
  r->Produto->observacao = QStringLiteral("sem cebola");
  ASSERT_TRUE(r->Insere());
  // A successful launch empties the current product, so the next one needs a new lookup.
  EXPECT_FALSE(r->Produto.has_value());

  // The size is chosen during the lookup: it ends up in the description as "(Grande)" and in the
  // line as G.
  tamanho = QStringLiteral("G");
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("12")));
  EXPECT_EQ(r->Produto->descricao, "Pizza (Grande)");
  ASSERT_TRUE(r->Insere());

  // Label: "2", product 000123, 00350 (0.35 kg or 350 units), check digit.
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("2000123003507")));
  EXPECT_DOUBLE_EQ(r->Produto->quantidade, 350);  // a product sold by unit
  ASSERT_TRUE(r->Insere());

  EXPECT_EQ(Linhas(), (QStringList{"1:10 2x59.9=119.8 N/N/2  p2 g7", "2:12 1x55=55 N/N/1 G p2 g7",
                                   "3:14 350x2.5=875 N/N/350  p1 g7"}));
  EXPECT_DOUBLE_EQ(Total(), 1049.8);
  // The rules' own copy of the sale must follow the total in the database without the sale being
  // opened again.
  EXPECT_DOUBLE_EQ(r->Venda.valor_venda, 1049.8);
  ASSERT_EQ(r->Itens.size(), 3u);
  EXPECT_EQ(r->Itens[1].descricao_item, "Pizza (Grande)");
  // Only the first line carries an observation, so the list holds one entry.
  ASSERT_EQ(r->ObsOpcionais.size(), 1u);
  EXPECT_EQ(r->ObsOpcionais[0].descricao, "Obs: sem cebola");
  // Adds up quantities, not lines: 2 + 1 + 350 = 353.
  EXPECT_DOUBLE_EQ(r->Totais.total_itens, 353);
}

TEST_F(Lancamento, LookupRefusals) {
  GravaConfigInteiro(QStringLiteral("EDBALANCALARGURACODIGOBARRAS"), 13);
  GravaConfigInteiro(QStringLiteral("EDBALANCALARGURACODIGOPRODUTO"), 6);
  GravaConfigInteiro(QStringLiteral("EDBALANCACODIGOBARRASDIGITOINICIAL"), 2);
  auto r = Regras();
  // The last code has the length and first digit of a label but letters where the quantity should
  // be, so it is refused as invalid instead of being looked up as an ordinary code.
  const struct {
    const char* codigo;
    const char* mensagem;
  } casos[] = {
      {"999", "Produto não encontrado!"},
      {"15", "Não foi possível fazer a venda desse produto, pois se encontra inativo!"},
      {"2000123ab3507", "Informações inválidas!"},
  };
  for (const auto& c : casos) {
    msgs.mensagens.clear();
    EXPECT_FALSE(r->SaiCodigo(QString::fromLatin1(c.codigo))) << c.codigo;
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)}) << c.codigo;
    // A refused lookup must leave no product behind that a later insert could launch.
    EXPECT_FALSE(r->Produto.has_value());
  }
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("10")));
  r->Produto->quantidade = 0;
  msgs.mensagens.clear();
  // The refusal of quantity 0 keeps the product loaded, which is why the next attempt only
  // corrects the quantity.
  EXPECT_FALSE(r->Insere());
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Quantidade inválida!")});
  // A sale pre-billed by another station meanwhile refuses the launch.
  r->Produto->quantidade = 1;
  // Changes the sale behind the rules object, whose copy still says open. Insere must therefore
  // check the status in the database at the time of writing.
  tdb.Exec("update venda set sit_001 = 21 where ven_001 = 1");
  msgs.mensagens.clear();
  EXPECT_FALSE(r->Insere());
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("NÃO É POSSÍVEL LANÇAR PRODUTOS, A MESA NÃO ESTÁ ABERTA!")});
  EXPECT_TRUE(Linhas().isEmpty());
}

TEST_F(Lancamento, EqualItemsGroupAndTheSeventyPercentRule) {
  GravaConfigLogico(QStringLiteral("CKAGRUPARITENSIGUAISMESA"), true);
  GravaConfigLogico(QStringLiteral("CKEXIGIR70PCVALORUNITMESA"), true);
  auto r = Regras();
  // Two launches of product 11 must end in one line of quantity 2.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(r->SaiCodigo(QStringLiteral("11")));
    ASSERT_TRUE(r->Insere());
  }
  // Marks the line as already printed with nothing left to print, the state it has after a ticket
  // went out.
  tdb.Exec("update vendaitem set ite_008 = 'S', ite_011 = 'N', quantidade_impressao = 0 where ite_001 = 1");
  // The third unit joins the printed line. The quantity becomes 3 but only 1 is left to print, and
  // the printed mark goes back to N, so the two units already sent are not sent again.
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("11")));
  ASSERT_TRUE(r->Insere());
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("16")));
  // The quantity goes through AlteraQuantidade because it also reworks the unit price; setting the
  // field directly would leave the price at 30.
  r->AlteraQuantidade(0.5);
  EXPECT_DOUBLE_EQ(r->Produto->valor_unit, 42);  // 30 x 0.7 / 0.5: the half portion costs 70 %
  ASSERT_TRUE(r->Insere());
  EXPECT_EQ(Linhas(), (QStringList{"1:11 3x18=54 N/N/1  p3 g7", "2:16 0.5x42=21 N/N/0.5  p2 g7"}));
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem where ite_001 = 2 and b_70pc_valor_unit")), 1);
  // 3 x 18 = 54 plus 0.5 x 42 = 21 gives 75.
  EXPECT_DOUBLE_EQ(Total(), 75);
}

// Both stations look up their product while the tab is empty, then insert one after the other over
// separate connections.
TEST_F(Lancamento, TwoStationsLaunchingOnOneTabNeverShareALineNumber) {
  const auto t2 = tdb.Open(QStringLiteral("conexao_lancamento_2"));
  {
    // The block ends the second station's rules and services before their connection is removed by
    // name below.
    TServicosMenu s2(t2);
    auto a = Regras();
    TRegrasLancamento b(t2, s2, 1, QStringLiteral("M"));
    ASSERT_TRUE(a->SaiCodigo(QStringLiteral("10")));
    ASSERT_TRUE(b.SaiCodigo(QStringLiteral("11")));
    EXPECT_EQ(a->Produto->ultimo_item, 0);
    EXPECT_EQ(b.Produto->ultimo_item, 0);
    ASSERT_TRUE(b.Insere());
    ASSERT_TRUE(a->Insere());
    EXPECT_EQ(Linhas(), (QStringList{"1:11 1x18=18 N/N/1  p3 g7", "2:10 1x59.9=59.9 N/N/1  p2 g7"}));
    EXPECT_DOUBLE_EQ(Total(), 77.9);
  }
  QSqlDatabase::removeDatabase(QStringLiteral("conexao_lancamento_2"));
}

// A scale on a pseudo-terminal: every request is answered with the frame given.
class BalancaLancamento : public Lancamento {
 protected:
  // The scale code opens the slave end as if it were a serial port, while the test plays the
  // device on the master end.
  void SetUp() override {
    Lancamento::SetUp();
    ASSERT_EQ(::openpty(&master, &escravo, nullptr, nullptr, nullptr), 0);
    GravaConfigLogico(QStringLiteral("CKUTILIZABALANCA"), true);
    GravaConfigInteiro(QStringLiteral("CBBALANCAMODELO"), 1);  // Filizola: ENQ, then STX weight ETX
    GravaConfigInteiro(QStringLiteral("EDBALANCATIMEOUT"), 1500);
    // The terminal's name is known only at run time, so the port is stored after openpty.
    GravaConfigTexto(QStringLiteral("CBBALANCAPORTASERIAL"), QString::fromLatin1(::ttyname(escravo)),
                     ArquivoConfiguracao());
  }
  void TearDown() override {
    // The order matters: the thread is told to stop and joined before the descriptors are closed,
    // otherwise it could poll a closed descriptor or one reused for something else. The joinable
    // check covers a test that never started it.
    fim = true;
    if (peer.joinable()) peer.join();
    ::close(master);
    ::close(escravo);
    Lancamento::TearDown();
  }
  void Responde(std::string quadro) {
    // The frame is captured by value, so the thread keeps its own copy after Responde returns.
    peer = std::thread([this, quadro] {
      while (!fim) {
        pollfd p{master, POLLIN, 0};
        // Waits at most 20 ms at a time, so the stop flag is noticed soon even when no request
        // arrives.
        if (::poll(&p, 1, 20) <= 0) continue;
        char b[64];
        // The request is read in every case but answered only when there is a frame, so an empty
        // one gives a scale that listens and stays silent.
        if (::read(master, b, sizeof b) > 0 && !quadro.empty())
          (void)!::write(master, quadro.data(), quadro.size());
      }
    });
  }
  int master = -1, escravo = -1;
  // Written by the test's thread and read by the peer, hence atomic.
  std::atomic<bool> fim{false};
  std::thread peer;
};

TEST_F(BalancaLancamento, WeighedProductTakesTheNetWeightFromTheScale) {
  // The literals are split because a hex escape takes in every hex digit that follows; written in
  // one piece, the weight digits would become part of the escape.
  Responde("\x02" "01250" "\x03");  // 1.250 kg, tare 0.25
  auto r = Regras();
  ASSERT_NE(r->Balanca, nullptr);
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("13")));
  // Gross 1.250 less the tare of 0.25 leaves 1.0, which is also the quantity on the line.
  EXPECT_DOUBLE_EQ(r->Produto->quantidade, 1.0);
  ASSERT_TRUE(r->Insere());
  EXPECT_EQ(Linhas(), QStringList{"1:13 1x69.9=69.9 N/N/1  p0 g7"});
  // Weighing also leaves a log named after the day, for example Balanca_24122026.log for 24
  // December 2026.
  EXPECT_TRUE(QFile::exists(CaminhoPrograma(QStringLiteral("Log\\Balanca\\Balanca_%1.log")
                                                .arg(QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))))));
}

TEST_F(BalancaLancamento, ScaleThatDoesNotAnswerAbandonsTheLaunch) {
  // The scale takes the request and never answers, so the lookup can end only through its time
  // limit.
  Responde("");
  auto r = Regras();
  EXPECT_FALSE(r->SaiCodigo(QStringLiteral("13")));
  ASSERT_FALSE(msgs.mensagens.empty());
  // Either of the two messages is accepted; what matters is that the user is told and that no line
  // is written.
  EXPECT_TRUE(msgs.mensagens.back().texto.startsWith(QStringLiteral("Não foi possível obter o peso da balança.")) ||
              msgs.mensagens.back().texto.startsWith(QStringLiteral("Erro ao obter o peso da balança!")))
      << msgs.mensagens.back().texto.toStdString();
  EXPECT_TRUE(Linhas().isEmpty());
}

// The weight is handed in directly, without a scale, to check the tare arithmetic by itself.
TEST_F(Lancamento, WeightBelowTheTareIsTheGrossWeight) {
  auto r = Regras();
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("13")));  // no scale in use: typed quantity
  // With a tare of 0.25, a weight of 1.0 gives 0.75. A weight of 0.2 would turn negative, so it is
  // kept as it is.
  for (auto [peso, esperado] : {std::pair{1.0, 0.75}, std::pair{0.2, 0.2}}) {
    r->LePesoBalanca(peso);
    EXPECT_DOUBLE_EQ(r->Produto->quantidade, esperado) << peso;
  }
  // A negative reading is an error code, not a weight: the quantity drops to 0 and the message
  // names the cause.
  r->LePesoBalanca(-10);
  EXPECT_DOUBLE_EQ(r->Produto->quantidade, 0);
  EXPECT_EQ(msgs.Textos().back(), "Não foi possível obter o peso da balança. Detalhes:\r\nSobrepeso");
}

// Adds two loopback printers, one for the kitchen and one for the bar, and the production object
// whose timer routine the tests call by hand instead of waiting for it.
class ProducaoLancamento : public Lancamento {
 protected:
  void SetUp() override {
    Lancamento::SetUp();
    GravaConfigLogico(QStringLiteral("CKIMPRIMEPEDIDOSCOZINHA"), true);
    for (const char* p : {"CXMODOIMPCOZINHA", "CXMODOIMPBAR", "CXMODOIMPBALCAO"}) GravaConfigInteiro(QString::fromLatin1(p), 1);
    // Each printer gets its own profile file, whose port is the loopback address the fake printer
    // listens on.
    for (auto [nome, imp] : {std::pair{"COZINHA", &cozinha}, std::pair{"BAR", &bar}}) {
      TPerfilImpressora p;
      p.Modelo = ppEscPosEpson;
      p.Porta = QString::fromStdString(imp->Endereco());
      p.Colunas = 48;
      GravaPerfilImpressora(p, ArquivoPerfilImpressora(QString::fromLatin1(nome)));
    }
    // Created last, when the settings and printer profiles are already in place.
    prod = std::make_unique<TImpressaoProducao>(*s);
  }
  void TearDown() override {
    // The production object was built on the fixture's services, so it is released before the base
    // class tears them down.
    prod.reset();
    Lancamento::TearDown();
  }
  ImpressoraTCP cozinha, bar;
  std::unique_ptr<TImpressaoProducao> prod;
};

TEST_F(ProducaoLancamento, LaunchedLinesAreFlaggedAndPrintedByTheProductionTick) {
  GravaConfigLogico(QStringLiteral("CHKIMPRIMIRITEMAUTOMESA"), true);
  auto r = Regras();
  // Connects the launch to production the way the window's owner would, so a print requested by
  // the rules runs the same routine as the timer.
  r->ImprimeProducao = [this] { prod->TmImpMobileTimer(); };
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("10")));
  ASSERT_TRUE(r->Insere());
  // Launching only flags the line: not printed, must print, 1 to print. The ticket itself is left
  // to the tick below.
  EXPECT_EQ(Linhas(), QStringList{"1:10 1x59.9=59.9 N/S/1  p2 g7"});
  prod->TmImpMobileTimer();  // the main window's 4-second tick
  EXPECT_NE(cozinha.Bytes().find("parmegiana"), std::string::npos);
  // Printing turns the flags round to printed, nothing pending and 0 to print, so a further tick
  // has nothing to send.
  EXPECT_EQ(Linhas(), QStringList{"1:10 1x59.9=59.9 S/N/0  p2 g7"});
}

TEST_F(ProducaoLancamento, ReprintKeyMarksAndPrintsEvenWhenThePasswordIsRefused) {
  auto r = Regras();
  r->ImprimeProducao = [this] { prod->TmImpMobileTimer(); };
  msgs.mensagens.clear();
  // On a sale without lines the key only gives a message.
  r->EnviarCozinha(true);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Esta venda não possui itens!")});
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("11")));
  ASSERT_TRUE(r->Insere());
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("13")));
  ASSERT_TRUE(r->Insere());  // place 0: marked, never printed
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });  // the supervisor password refused
  r->EnviarCozinha(true);
  // The ticket reached the bar although the password dialog was rejected, so the refusal does not
  // hold back lines that were never printed.
  EXPECT_NE(bar.Bytes().find("Caipirinha"), std::string::npos);
  // The bar's line is now printed, while the line with place 0 keeps its must-print mark because
  // no printer serves it.
  EXPECT_EQ(Linhas(), (QStringList{"1:11 1x18=18 S/N/0  p3 g7", "2:13 1x69.9=69.9 N/S/1  p0 g7"}));
}

// A line with optionals reaches the kitchen once they are chosen, and its
// ticket names them: the production tick while the dialog is open prints
// nothing, the next one prints the product with its optional.
TEST_F(ProducaoLancamento, ALineWithOptionalsIsPrintedWithThemAfterTheirDialog) {
  GravaConfigLogico(QStringLiteral("CHKIMPRIMIRITEMAUTOMESA"), true);
  // Gives product 10 one optional, which is what makes the window open the dialog after the
  // insert.
  tdb.Exec("insert into opcional (id_opcional, id_empresa, descricao, valor, tipo, id_situacao) values"
           " (1, 1, 'Bacon', 4, 0, 4);"
           "insert into materiais_opcional (id_material, id_empresa, id_opcional) values (10, 1, 1);");
  TfrmControlemesalancamento frm(nullptr, *s, 1, QStringLiteral("M"));
  frm.Regras.SelecionaTamanho = [](int, QString&) { return false; };
  frm.Regras.ImprimeProducao = [this] { prod->TmImpMobileTimer(); };
  frm.show();
  std::string durante;
  msgs.dialogos.push_back([&](QDialog& d) {
    // The tick runs inside the modal dialog, and the printer's bytes are copied before the
    // optional is chosen. They show what the kitchen would have received too early.
    prod->TmImpMobileTimer();  // the main window's tick, while the waiter chooses
    durante = cozinha.Bytes();
    auto& a = dynamic_cast<TfrmControleMesaItensAcoes&>(d);
    ASSERT_TRUE(a.Regras.AdicionaOpcional(0, 1));
    a.btConfirma->click();
  });
  frm.edProduto->setText(QStringLiteral("10"));
  frm.edProdutoExit();
  frm.btInserirClick();
  // Proves that the dialog opened and used the handler. Without this the empty "durante" would
  // pass the next check for the wrong reason.
  EXPECT_TRUE(msgs.dialogos.empty());
  EXPECT_EQ(durante.find("parmegiana"), std::string::npos);
  prod->TmImpMobileTimer();
  const std::string ticket = cozinha.Bytes();
  const size_t produto = ticket.find("parmegiana");
  ASSERT_NE(produto, std::string::npos);
  // The search starts at the product's position, so the optional has to be printed after the
  // product it belongs to.
  EXPECT_NE(ticket.find("Bacon", produto), std::string::npos);
  EXPECT_EQ(ticket.find("parmegiana", produto + 1), std::string::npos);  // one ticket
}

TEST_F(Lancamento, ReprintSelectionSendsAPrintedLineAgainToAnotherPlace) {
  auto r = Regras();
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("10")));
  r->Produto->quantidade = 3;
  ASSERT_TRUE(r->Insere());
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("11")));
  ASSERT_TRUE(r->Insere());
  // Puts both lines in the state they have after being printed, produced and delivered, so that
  // sending one again must undo all of it.
  tdb.Exec("update vendaitem set ite_008 = 'S', ite_011 = 'N', quantidade_impressao = 0, b_producao = false,"
           " b_entregue = true");
  TfrmControleMesaImpressaoCozinha dlg(nullptr, db, 1);
  ASSERT_EQ(dlg.Regras.Linhas.size(), 2u);
  EXPECT_EQ(dlg.Regras.Linhas[0].ite_011, "N");                  // printed: unticked
  EXPECT_DOUBLE_EQ(dlg.Regras.Linhas[0].quantidade_impressao, 3);  // 0 stored: the whole quantity
  // Row 0 is product 10: 1 of its 3 units goes out again, to place 3 instead of 2.
  dlg.Regras.AlteraQuantidade(0, 1);
  dlg.Regras.AlteraLocal(0, 3);
  dlg.Regras.AlteraImprimir(0, true);
  // The save button only records the decision in Tag; the lines are written when Grava is called,
  // here by the test in place of the window's caller.
  dlg.btSalvarClick();
  EXPECT_EQ(dlg.Tag, 1);
  dlg.Regras.Grava();
  // The sold quantity and value stay at 3 and 179.70; only the quantity to print, the place and
  // the flags change. The line left unticked keeps its printed state.
  EXPECT_EQ(Linhas(), (QStringList{"1:10 3x59.9=179.7 N/S/1  p3 g7", "2:11 1x18=18 S/N/0  p3 g7"}));
  // Only the line sent again returns to production and stops counting as delivered.
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem where b_producao and not b_entregue")), 1);
}

TEST_F(Lancamento, WindowLaunchesAProductOffscreen) {
  TfrmControlemesalancamento frm(nullptr, *s, 1, QStringLiteral("M"));
  frm.Regras.SelecionaTamanho = [](int, QString&) { return false; };
  frm.show();
  EXPECT_EQ(frm.lbTitulo->text(), "MESA 1");
  frm.edProduto->setText(QStringLiteral("10"));
  // Setting the text does not look the product up; that happens on leaving the field, so the exit
  // handler is called directly.
  frm.edProdutoExit();
  EXPECT_EQ(frm.lbDescricaoProduto->text(), "Filé à parmegiana");
  EXPECT_EQ(frm.cbImpressora->currentText(), "Cozinha");
  frm.edQtde->setValue(2);
  frm.edObservacao->setText(QStringLiteral("ao ponto"));
  frm.btInserirClick();
  // The typed quantity and the place shown in the combo are what reach the database: 2 units for
  // place 2.
  EXPECT_EQ(Linhas(), QStringList{"1:10 2x59.9=119.8 N/N/2  p2 g7"});
  EXPECT_EQ(frm.gdItens->rowCount(), 1);
  EXPECT_EQ(frm.lbValorTotalVenda->text(), "119,80");
}

// The line the launch would grow was cancelled at another station after the
// window loaded it: the launch gets a line of its own, never vanishes.
TEST_F(Lancamento, GroupingOntoALineCancelledMeanwhileMakesANewLine) {
  GravaConfigLogico(QStringLiteral("CKAGRUPARITENSIGUAISMESA"), true);
  auto r = Regras();
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("11")));
  ASSERT_TRUE(r->Insere());
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("11")));
  // Status 2 marks the line as cancelled. Adding the new unit to it would hide the unit from the
  // sale and its total.
  tdb.Exec("update vendaitem set sit_001 = 2 where ven_001 = 1 and ite_001 = 1");
  ASSERT_TRUE(r->Insere());
  // Reads number, quantity and status of each line. The cast to float8 drops the trailing zeros of
  // the stored quantity, so 1 is compared as "1".
  EXPECT_EQ(Texto(QStringLiteral("select string_agg(ite_001 || ':' || ite_002::float8 || ':' || sit_001, ','"
                                 " order by ite_001) from vendaitem where ven_001 = 1")),
            QStringLiteral("1:1:2,2:1:4"));
  // Only the live line counts: one unit at 18, not 36.
  EXPECT_DOUBLE_EQ(Total(), 18);
}

// A product with optionals launched from the window opens the item actions
// dialog on the line just written, in its optionals mode; what is chosen there
// is the line's; a product without optionals opens nothing.
TEST_F(Lancamento, AProductWithOptionalsOpensTheirDialogOnTheNewLine) {
  tdb.Exec("insert into opcional (id_opcional, id_empresa, descricao, valor, tipo, id_situacao) values"
           " (1, 1, 'Bacon', 6, 0, 4);"
           "insert into materiais_opcional (id_material, id_empresa, id_opcional) values (10, 1, 1);");
  TfrmControlemesalancamento frm(nullptr, *s, 1, QStringLiteral("M"));
  frm.Regras.SelecionaTamanho = [](int, QString&) { return false; };
  frm.show();
  frm.edProduto->setText(QStringLiteral("11"));  // no optionals
  frm.edProdutoExit();
  frm.btInserirClick();
  EXPECT_TRUE(msgs.dialogosExecutados.empty());

  int modo = 0, linha = 0;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& a = dynamic_cast<TfrmControleMesaItensAcoes&>(d);
    modo = a.Regras.gModoTela;
    linha = a.Regras.Atual() ? a.Regras.Atual()->nro_item : 0;
    ASSERT_TRUE(a.Regras.AdicionaOpcional(0, 1));
    a.btConfirma->click();
  });
  frm.edProduto->setText(QStringLiteral("10"));
  frm.edProdutoExit();
  frm.btInserirClick();
  EXPECT_TRUE(msgs.dialogos.empty());
  // Mode 4 is the dialog's optionals mode, and the line it stands on must be the one just written,
  // not the first of the sale.
  EXPECT_EQ(modo, 4);
  EXPECT_EQ(linha, 2);
  TQuery q(db);
  AbreSQL(q, QStringLiteral("select id_vendaitem, id_opcional from vendaitemopcional where id_venda = 1"));
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.Fields(0).AsInteger(), 2);
  EXPECT_EQ(q.Fields(1).AsInteger(), 1);
}

}  // namespace
