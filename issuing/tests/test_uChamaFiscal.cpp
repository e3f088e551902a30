// The fiscal-choice window offscreen: its panels and size per settings, each
// key of the main keyboard and of the keypad with and without its panel, a
// click on a picture, Escape; and a PDV closing that receives each choice
// issuing that document through a recording issuer.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "ConsultaTeste.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uChamaFiscal.h"
#include "uConexaoPrincipal.h"
#include "uConfiguracao.h"
#include "uPDVFechamento.h"
#include "uSessao.h"

namespace {

// The nfce argument turns on two settings together, bUtilizaNFe and bAtivarNFCe. The type picks
// the device when sat is true: in the cases below 0 shows the SAT panel and 1 the MF-e panel in
// its place.
TConfigChamaFiscal EstacaoChamaFiscal(bool sat, int tipo, bool nfce, bool ecf) {
  TConfigChamaFiscal c;
  c.bUtilizaSAT = sat;
  c.iTipoSisSAT = tipo;
  c.bUtilizaNFe = nfce;
  c.bAtivarNFCe = nfce;
  c.bUtilizaECF = ecf;
  return c;
}

TEST(ChamaFiscal, ThePanelsAndTheFormsSizeFollowTheSettings) {
  // Taken from the rules class, so the expected sizes follow a change in the panel's dimensions.
  constexpr int L = TRegrasChamaFiscal::LarguraPainel, A = TRegrasChamaFiscal::AlturaPainel;
  struct Caso {
    const char* nome;
    TConfigChamaFiscal config;
    bool sat, nfce, ecf, mfe;
    // Panels fill two columns, and a third one opens a second row; 20 is added to the width and 10
    // to the height whatever the count. Printer, SAT and NFC-e make three panels, hence 2 * L + 20
    // by 2 * A + 10, while printer and SAT fit in one row of height A + 10.
    QSize tamanho;
  } casos[] = {
      {"only the printer", EstacaoChamaFiscal(false, 0, false, false), false, false, false, false, {L + 20, A + 10}},
      {"SAT", EstacaoChamaFiscal(true, 0, false, false), true, false, false, false, {2 * L + 20, A + 10}},
      {"SAT and NFC-e", EstacaoChamaFiscal(true, 0, true, false), true, true, false, false, {2 * L + 20, 2 * A + 10}},
      {"MF-e and ECF", EstacaoChamaFiscal(true, 1, false, true), false, false, true, true, {2 * L + 20, 2 * A + 10}},
      {"NFC-e", EstacaoChamaFiscal(false, 0, true, false), false, true, false, false, {2 * L + 20, A + 10}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TfrmChamaFiscal f(nullptr, c.config);
    // Needed before the visibility checks, because a child widget reports itself as not visible
    // until its window is shown.
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Menu fiscal"));
    EXPECT_TRUE(f.pnImpressora->isVisible());
    EXPECT_EQ(f.pnSAT->isVisible(), c.sat);
    EXPECT_EQ(f.pnNFCE->isVisible(), c.nfce);
    EXPECT_EQ(f.pnECF->isVisible(), c.ecf);
    EXPECT_EQ(f.pnMFE->isVisible(), c.mfe);
    // The MF-e has a panel, never a picture to click.
    EXPECT_FALSE(f.imgMFE->isVisible());
    EXPECT_EQ(f.size(), c.tamanho);
    // Each shown panel lies whole inside the form, none over another.
    QRegion ocupado;
    // The region grows with each visible panel, so every new one is tested against all those
    // before it. Panels that merely share an edge don't intersect. Hidden ones are skipped, since
    // their geometry doesn't matter to the layout.
    for (QWidget* p : {f.pnImpressora, f.pnSAT, f.pnNFCE, f.pnECF, f.pnMFE}) {
      if (!p->isVisible()) continue;
      EXPECT_EQ(p->size(), QSize(L, A));
      EXPECT_TRUE(QRect(QPoint(0, 0), f.size()).contains(p->geometry())) << p->objectName().toStdString();
      EXPECT_FALSE(ocupado.intersects(p->geometry())) << p->objectName().toStdString();
      ocupado += p->geometry();
    }
  }
}

TEST(ChamaFiscal, EachKeyChoosesOnlyWhenItsPanelIsShown) {
  struct Caso {
    Qt::Key tecla;
    TConfigChamaFiscal com;  // a station that shows the key's panel
    const char* forma;
  } casos[] = {
      {Qt::Key_2, EstacaoChamaFiscal(false, 0, false, false), "IMP"}, {Qt::Key_3, EstacaoChamaFiscal(true, 0, false, false), "SAT"},
      {Qt::Key_4, EstacaoChamaFiscal(false, 0, true, false), "NFCE"}, {Qt::Key_5, EstacaoChamaFiscal(false, 0, false, true), "ECF"},
      {Qt::Key_6, EstacaoChamaFiscal(true, 1, false, false), "MFE"},
  };
  for (const Caso& c : casos) {
    // Qt gives a digit the same key code on both keyboards and marks the keypad with a modifier,
    // so a handler that insisted on no modifiers would fail half of these runs.
    for (const Qt::KeyboardModifiers mod : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
      SCOPED_TRACE(std::string(c.forma) + (mod == Qt::KeypadModifier ? " keypad" : " main keyboard"));
      TfrmChamaFiscal com(nullptr, c.com);
      com.show();
      QTest::keyClick(&com, c.tecla, mod);
      // Tag 1 means a choice was made and forma_selecionada says which; the closing test below
      // relies on the same window.
      EXPECT_EQ(com.Tag, 1);
      EXPECT_EQ(com.forma_selecionada, QLatin1String(c.forma));
      EXPECT_EQ(com.result(), QDialog::Accepted);
      EXPECT_FALSE(com.isVisible());
      if (c.tecla == Qt::Key_2) continue;  // the printer is always offered
      // Only the printer: the key does nothing and the form stays open.
      TfrmChamaFiscal sem(nullptr, EstacaoChamaFiscal(false, 0, false, false));
      sem.show();
      QTest::keyClick(&sem, c.tecla, mod);
      EXPECT_EQ(sem.Tag, 0);
      EXPECT_TRUE(sem.forma_selecionada.isEmpty());
      EXPECT_TRUE(sem.isVisible());
    }
  }
  // The SAT key on an MF-e station, and the MF-e key on a SAT one.
  TfrmChamaFiscal mfe(nullptr, EstacaoChamaFiscal(true, 1, true, true));
  mfe.show();
  QTest::keyClick(&mfe, Qt::Key_3);
  EXPECT_TRUE(mfe.isVisible());
  TfrmChamaFiscal sat(nullptr, EstacaoChamaFiscal(true, 0, true, true));
  sat.show();
  QTest::keyClick(&sat, Qt::Key_6, Qt::KeypadModifier);
  EXPECT_TRUE(sat.isVisible());
  EXPECT_EQ(sat.Tag, 0);
}

TEST(ChamaFiscal, EscapeClosesWithoutAChoiceAndAPictureChoosesLikeItsKey) {
  TfrmChamaFiscal f(nullptr, EstacaoChamaFiscal(true, 0, true, true));
  f.show();
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_EQ(f.Tag, 0);
  EXPECT_TRUE(f.forma_selecionada.isEmpty());
  // Rejected is 0, which is also a dialog's result before it finishes, so this check alone
  // wouldn't prove that Escape closed the form. The visibility check below does.
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_FALSE(f.isVisible());

  struct Clique {
    // A pointer to member lets the table name a label before any form exists; it is applied to the
    // form built for each row.
    QLabel* TfrmChamaFiscal::*imagem;
    const char* forma;
  } cliques[] = {{&TfrmChamaFiscal::imgNaoFiscal, "IMP"},
                 {&TfrmChamaFiscal::imgSAT, "SAT"},
                 {&TfrmChamaFiscal::imgNFCe, "NFCE"},
                 {&TfrmChamaFiscal::imgECF, "ECF"}};
  for (const Clique& c : cliques) {
    SCOPED_TRACE(c.forma);
    // A new form for each picture, because a click closes the one it lands on.
    TfrmChamaFiscal g(nullptr, EstacaoChamaFiscal(true, 0, true, true));
    g.show();
    QTest::mouseClick(g.*c.imagem, Qt::LeftButton);
    EXPECT_EQ(g.Tag, 1);
    EXPECT_EQ(g.forma_selecionada, QLatin1String(c.forma));
    EXPECT_FALSE(g.isVisible());
  }
}

// The issuer of the closing: it records the document each sale asked for.
class EmissorDocumentos final : public TEmissorFiscal {
 public:
  // Writes the document type and number to the sale over the main connection and reports success.
  // The number is 900 plus the sale, so sale 32 gets 932. The fixture must have set the main
  // connection before this runs.
  TResultadoFiscal Emite(TDocumentoFiscal documento, int id_venda, int, const QString&) override {
    pedidos.emplace_back(id_venda, documento);
    QSqlQuery q(ConexaoPrincipal());
    q.prepare(QStringLiteral("update venda set tipofiscal = ?, numero_cupom = ? where ven_001 = ?"));
    q.addBindValue(TipoFiscal(documento));
    q.addBindValue(900 + id_venda);
    q.addBindValue(id_venda);
    q.exec();
    TResultadoFiscal r;
    r.emitido = true;
    r.numero = 900 + id_venda;
    return r;
  }
  // Pairs of sale and document, in the order they were requested.
  std::vector<std::pair<int, TDocumentoFiscal>> pedidos;
};

// The closing reads its connection, settings, session, issuer and fiscal choice from program-wide
// places. SetUp fills them and TearDown empties them, so that no later test inherits pointers to
// this fixture's members.
class ChamaFiscalFechamento : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    db = tdb.Open(QStringLiteral("conexao_chama_fiscal"));
    DefineConexaoPrincipal(db);
    // The settings file lives in the temporary directory and is named before the first value is
    // written. The Grava calls below take no configuration object, so the current one has to be
    // defined ahead of them.
    cfg.FileName = dir.path() + QStringLiteral("/CONFIGURACAO.XML");
    DefineConfiguracaoAtual(&cfg);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    SessaoAtual.iIDCaixa = 1;
    SessaoAtual.sUsuario = QStringLiteral("Pedro");
    GravaConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 1);
    // With all the documents turned on, each key used below finds its panel. What remains open is
    // SAT or MF-e, which each case settles through RGTIPOSISSAT.
    GravaConfigLogico(QStringLiteral("CKUTILIZASAT"), true);
    GravaConfigLogico(QStringLiteral("CKUTILIZANFE"), true);
    GravaConfigLogico(QStringLiteral("CKATIVARNFCE"), true);
    GravaConfigLogico(QStringLiteral("CKUTILIZAECF"), true);
    DefineEmissorFiscal(&emissor);
    // Puts the fiscal-choice window in the closing's path; TearDown takes it out by defining a
    // null choice.
    InstalaEscolhaFiscal();
    // The smallest set of rows the sale needs. The ids repeat those of the session above: company
    // 1, user 7 and till 1.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'Casa');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001) values (1, 1, 'Pastel', 1);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, b_tef, tipo_integracao,"
        " emite_fiscal, tipo_fiscal, b_devolucao) values (1, 1, 'Dinheiro', 1, false, false, 2, false, 0, false);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4);");
  }
  // The issuer and the configuration were handed over as addresses of members, so both are
  // withdrawn before the members are destroyed. The db handle is emptied before its connection
  // name is removed.
  void TearDown() override {
    DefineEscolhaDocumentoFiscal(nullptr);
    DefineEmissorFiscal(nullptr);
    DefineConfiguracaoAtual(nullptr);
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_chama_fiscal"));
    SessaoAtual = Projeto{};
  }

  // A PDV sale of 30.00, paid in cash at its closing window, whose fiscal
  // choice is answered with the key.
  int Fecha(int venda, Qt::Key tecla) {
    // One arg call fills all three uses of the sale's number. The item is one unit at 30, the
    // amount paid below, so nothing is left owing.
    tdb.Exec(QStringLiteral("insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001) values (%1, 1, 'P', %1, 0);"
                            "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005,"
                            " sit_001) values (1, %1, 1, 1, 1, 30, 30, 4);")
                 .arg(venda)
                 .toStdString());
    TfrmPDVFechamento f(nullptr, venda, false, 0);
    EXPECT_TRUE(f.Valida());
    f.edValorPagamento[0]->setText(QStringLiteral("30,00"));
    // setText doesn't emit editingFinished, which Qt ties to Enter or loss of focus, so it is
    // raised by hand for the window to take in the amount.
    emit f.edValorPagamento[0]->editingFinished();
    // Queued before the click, because the confirmation runs the choice dialog and the answer has
    // to be waiting when it opens. The key is captured by value.
    msgs.dialogos.push_back([tecla](QDialog& d) { QTest::keyClick(&d, tecla, Qt::KeypadModifier); });
    f.btConfirma->click();
    // Confirms that the dialog answered last was the fiscal choice and not some other question.
    EXPECT_EQ(msgs.dialogosExecutados.back(), QStringLiteral("frmChamaFiscal"));
    return f.Tag;
  }
  QString Um(const QString& sql) { return quorvi::test::TextoConsulta(db, sql); }

  // Declared first and therefore destroyed last, after the members that depend on the database.
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir dir;
  TConfiguracaoXML cfg;
  GravadorMensagens msgs;
  EmissorDocumentos emissor;
};

TEST_F(ChamaFiscalFechamento, TheClosingIssuesTheDocumentChosenAndNothingWithoutAChoice) {
  struct Caso {
    int venda;
    int tipoSAT;  // RGTIPOSISSAT
    Qt::Key tecla;
    // Separates the two cases without a document: the printer closes the sale with 1, while Escape
    // leaves it open with 0.
    int tag;
    std::optional<TDocumentoFiscal> documento;  // asked of the issuer
    const char* situacao;  // the sale's status afterwards
  } casos[] = {
      {31, 0, Qt::Key_2, 1, std::nullopt, "1"},
      {32, 0, Qt::Key_3, 1, TDocumentoFiscal::SAT, "1"},
      {33, 0, Qt::Key_4, 1, TDocumentoFiscal::NFCe, "1"},
      {34, 0, Qt::Key_5, 1, TDocumentoFiscal::ECF, "1"},
      // The MF-e takes the CF-e road; the settings choose the device.
      {35, 1, Qt::Key_6, 1, TDocumentoFiscal::SAT, "1"},
      {36, 0, Qt::Key_Escape, 0, std::nullopt, "0"},
  };
  // Each case has its own sale number, because the rows of earlier cases stay in the database for
  // the whole test.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.venda);
    // Written before Fecha builds the window, so that the choice opens with the right device. For
    // sale 35 the type is 1, key 6 is accepted, and the issuer is still asked for SAT.
    GravaConfigInteiro(QStringLiteral("RGTIPOSISSAT"), c.tipoSAT);
    // One issuer serves every case, so the earlier requests are dropped to let the size check
    // count this sale alone.
    emissor.pedidos.clear();
    EXPECT_EQ(Fecha(c.venda, c.tecla), c.tag);
    if (c.documento) {
      ASSERT_EQ(emissor.pedidos.size(), 1u);
      EXPECT_EQ(emissor.pedidos[0].first, c.venda);
      EXPECT_EQ(emissor.pedidos[0].second, *c.documento);
    } else {
      EXPECT_TRUE(emissor.pedidos.empty());
    }
    EXPECT_EQ(Um(QStringLiteral("select sit_001 from venda where ven_001 = %1").arg(c.venda)),
              QLatin1String(c.situacao));
    // A closed sale has one closing row, printer choice included; after Escape there must be none,
    // so the sale can still be closed later.
    EXPECT_EQ(Um(QStringLiteral("select count(*) from encerravenda where ven_001 = %1").arg(c.venda)),
              QLatin1String(c.tag ? "1" : "0"));
  }
}

}  // namespace
