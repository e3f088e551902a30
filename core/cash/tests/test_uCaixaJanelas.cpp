// The three cash register windows offscreen: opening and closing (with the
// closing's PDF mailed to a local SMTP server and deleted after, also when the
// server refuses the login), supply and withdrawal, and the status window with
// its panel, reports and statements.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QThread>
#include <stdexcept>

#include "CaixaFixture.h"
#include "RelatorioPreview.h"
#include "ServidorSMTP.h"
#include "uCaixaLancaMovimento.h"
#include "uCaixaStatus.h"
#include "uConfiguracao.h"
#include "uConfirmacaoSenha.h"
#include "uEnviaEmail.h"
#include "uFuncoes.h"
#include "uHashSenha.h"
#include "uPerfilImpressora.h"
#include "uVisualizaRelatorioTexto.h"

namespace {

// The supervisor dialog answered with a login and password.
GravadorMensagens::RoteiroDialogo Autoriza(const char* login, const char* senha) {
  // Captured by value, because the script runs only when the dialog opens, after this function has
  // returned.
  return [=](QDialog& d) {
    // A cast to a reference throws when another dialog turns up, so the login is never typed into
    // the wrong one.
    auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
    dlg.edUsuario->setText(QString::fromLatin1(login));
    dlg.edSenha->setText(QString::fromLatin1(senha));
    dlg.btConfirma->click();
  };
}

// The report preview: its first page shown, then closed.
GravadorMensagens::RoteiroDialogo VePreview(QString* pagina = nullptr) {
  // Only the pointer is copied: the caller's string must still exist when the preview opens.
  return [=](QDialog& d) {
    auto& p = dynamic_cast<TfrmPreviewRelatorio&>(d);
    if (pagina) *pagina = p.lbPagina->text();
    p.btFechar->click();
  };
}

// Gives the two users known passwords, stored as hashes, and grants every user the three cash
// rights. It also names a cash printer, as the status window would otherwise add a warning to the
// messages the tests compare.
void DireitosJanelas(quorvi::test::TestDatabase& tdb) {
  tdb.Exec("update usuarios set usu_004='" + GeraHashSenha("ana1").toStdString() +
           "' where usu_001=1; update usuarios set usu_004='" + GeraHashSenha("bruno1").toStdString() +
           "' where usu_001=2;"
           "update usuarios set b_acesso_abertura_caixa=true, b_acesso_mov_caixa=true, b_acesso_caixa=true;");
  GravaConfigTexto("CAMIMPCAIXA", "Caixa");
}

// Adds to the register fixture what the windows ask for before they open, and a wait for the file
// that the mail thread deletes in the background.
class CaixaJanelas : public Caixa {
 protected:
  // The base comes first: it prepares the database that the rights are written to.
  void SetUp() override {
    Caixa::SetUp();
    DireitosJanelas(tdb);
  }
  // Waits, handling events, until the file is gone (the mail thread deletes it).
  static bool EsperaSumir(const QString& arquivo) {
    QElapsedTimer t;
    t.start();
    // Gives up after 60 seconds, so a mail thread that never ends makes the test fail instead of
    // hang.
    while (QFile::exists(arquivo) && t.elapsed() < 60000) {
      QCoreApplication::processEvents();
      QThread::msleep(20);
    }
    // One more round after the deletion, so that a message the thread queued meanwhile is seen by
    // the checks that follow.
    QCoreApplication::processEvents();
    return !QFile::exists(arquivo);
  }
};

TEST_F(CaixaJanelas, OpeningWritesTheRegisterShowsThePrintoutAndASecondOpeningIsRefused) {
  // What sales settles at the opening runs once the register is open.
  int aberturas = 0;
  // The hook captures local variables by reference, so it must be taken out again before the test
  // returns.
  DefineAoAbrirCaixa([&](QSqlDatabase c) {
    ++aberturas;
    // Run from inside the hook, this shows that the register is already in the database when the
    // hook is called.
    EXPECT_EQ(Inteiro("select count(*) from caixa where id_situacao = 4"), 1);
    EXPECT_TRUE(c.isOpen());
  });
  // Cria asks for the login itself, so the answer must be queued before the call.
  msgs.dialogos.push_back(Autoriza("ana", "ana1"));
  // The mode letter is taken in either case: a here, A for the second opening below.
  auto f = TfrmCaixaAberturaFechamento::Cria(*servicos, nullptr, "a");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->lbTipoMovimentoCaixa->text(), "ABERTURA DE CAIXA");
  EXPECT_EQ(f->windowTitle(), "ABERTURA DE CAIXA");
  EXPECT_EQ(f->edUsuario->text(), "Ana");
  // An opening declares only the cash in the drawer, so the card field cannot be filled in.
  EXPECT_FALSE(f->edValorCartao->isEnabled());
  EXPECT_TRUE(f->btSaidaMovimento->isHidden());
  f->show();
  f->edValorDinheiro->setValue(150.25);
  f->edObservacao->setText("troco");
  QString pagina;
  // Confirming ends in the printout, whose preview must have its answer waiting before the click.
  msgs.dialogos.push_back(VePreview(&pagina));
  f->btConfirma->click();
  EXPECT_EQ(pagina, "Página 1 de 1");
  // Tag 1 is how the window tells its caller that the operation was done.
  EXPECT_EQ(f->Tag, 1);
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(msgs.mensagens.empty());
  // The value goes to the register's row, the note to its item 1.
  EXPECT_EQ(Inteiro("select count(*) from caixa c join caixaitem i on i.id_caixa=c.id_caixa and i.item=1"
                    " where c.id_situacao=4 and c.valor_inicial=150.25 and i.observacao='troco'"),
            1);
  // Confirming also loads the new register into the session, with no separate call here.
  EXPECT_GT(SessaoAtual.iIDCaixa, 0);

  // Bruno's login is accepted and he holds no register, but Ana's is open. The refusal comes after
  // the login, and no window is returned.
  msgs.dialogos.push_back(Autoriza("bruno", "bruno1"));
  EXPECT_FALSE(TfrmCaixaAberturaFechamento::Cria(*servicos, nullptr, "A"));
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"O caixa já encontra-se aberto!"});
  // The refused opening did not run the hook a second time.
  EXPECT_EQ(aberturas, 1);
  // Taken out because later tests open registers too, when the variables it refers to are gone.
  DefineAoAbrirCaixa(nullptr);
}

TEST_F(CaixaJanelas, SupplyAndWithdrawalWindows) {
  // The login is asked even with no register open, and the refusal then names the user who gave
  // it.
  msgs.dialogos.push_back(Autoriza("ana", "ana1"));
  EXPECT_FALSE(TfrmCaixaLancaMovimento::Cria(*servicos, nullptr, "E"));
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Não existe caixa aberto para o usuário Ana!"});
  msgs.mensagens.clear();

  // Opened through the rules rather than the window, so the session has to be loaded by hand on
  // the next line.
  ASSERT_GT(regras->AbreCaixa(0, 0, 1, {}, NomeComputador()), 0);
  servicos->carregaCaixaUsuario();
  msgs.dialogos.push_back(Autoriza("ana", "ana1"));
  auto f = TfrmCaixaLancaMovimento::Cria(*servicos, nullptr, "S");
  ASSERT_TRUE(f);
  f->show();
  EXPECT_EQ(f->lbTipoMovimentoCaixa->text(), "MOVIMENTO DE CAIXA - RETIRADA");
  EXPECT_TRUE(f->rbSaida->isChecked());
  // The direction is settled by the letter given to Cria and cannot be switched in the window.
  EXPECT_FALSE(f->rgTipoMovimento->isEnabled());
  ASSERT_EQ(f->cbFormapgto->count(), 1);  // a withdrawal is taken in cash only
  EXPECT_EQ(f->cbFormapgto->currentText(), "DINHEIRO");
  EXPECT_EQ(f->cbCategoria->itemText(0), "Retirada/Sangria");

  // The value is still zero. It is refused before any further login is asked, which is why no
  // answer is queued here.
  f->btConfirma->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Valor inválido!"});
  msgs.mensagens.clear();
  f->edValor->setValue(12.5);
  f->edObservacao->setText("banco");
  // The second category of a withdrawal, stored as class D.
  f->cbCategoria->setCurrentIndex(1);
  msgs.dialogos.push_back(Autoriza("bruno", "bruno1"));  // who confirms is the authoriser
  QString pagina;
  // Queued after the login because the dialogs open in that order: first the authorisation, then
  // the slip's preview.
  msgs.dialogos.push_back(VePreview(&pagina));
  f->btConfirma->click();
  EXPECT_EQ(pagina, "Página 1 de 1");
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Movimento de caixa inserido com sucesso!"});
  EXPECT_EQ(f->Tag, 1);
  // The item carries Bruno, who authorised it, though the register is Ana's.
  EXPECT_EQ(Inteiro("select count(*) from caixaitem where item=2 and tipo_movimento='S' and classificacao='D'"
                    " and valor=12.5 and id_usuario=2 and observacao='banco'"),
            1);
}

// Closes a register through the window with the mail going to a local server. The password is left
// to each test, so the same path serves a login accepted and one refused.
class CaixaFechamentoEmail : public CaixaJanelas {
 protected:
  // Opens a register, closes it through the window with the e-mail on and
  // returns the PDF's path (already gone or going).
  QString Fecha(const teste_smtp::ServidorSMTP& s, const QString& senha) {
    GravaConfigLogico("CKFECHAMENTOCAIXAEMAIL", true);
    GravaConfigTexto("EDEMAILFECHAMENTOCAIXA", "gerente@casa.test");
    // The server's certificate is handed to the mail code for this test only; TearDown withdraws
    // it.
    quorvi::internal::DefineCertificadosEmail(s.Certificado());
    SessaoAtual.MailHost = s.Host();
    SessaoAtual.MailPort = s.Porta();
    SessaoAtual.MailUsername = "caixa@restaurante.test";
    SessaoAtual.MailPassword = senha;
    SessaoAtual.sEmp = "Casa";
    const int id = regras->AbreCaixa(80, 0, 1, {}, NomeComputador());
    EXPECT_GT(id, 0);
    servicos->carregaCaixaUsuario();
    // Worked out while the session still holds the register, since the closing clears it and the
    // path needs the opening date.
    const QString pdf = TfrmCaixaAberturaFechamento::ArquivoPDFFechamento(SessaoAtual.dCaixaDataAbertura.date(), id);
    msgs.dialogos.push_back(Autoriza("ana", "ana1"));
    auto f = TfrmCaixaAberturaFechamento::Cria(*servicos, nullptr, "F");
    EXPECT_TRUE(f);
    // An ASSERT cannot be used in a function that returns a value, so the early return keeps a
    // missing window from being used.
    if (!f) return pdf;
    f->show();
    EXPECT_EQ(f->lbTipoMovimentoCaixa->text(), "FECHAMENTO DE CAIXA");
    EXPECT_DOUBLE_EQ(f->edValorDinheiro->value(), 0);  // blind: the system's figures are never shown
    f->edValorDinheiro->setValue(75);
    msgs.dialogos.push_back(VePreview());
    f->btConfirma->click();
    EXPECT_EQ(f->Tag, 1);
    // Once closed, the register also leaves the session.
    EXPECT_EQ(SessaoAtual.iIDCaixa, 0);
    // The typed 75 and the system's 80 are stored side by side. The difference does not stop the
    // closing, and no message tells the operator of it.
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from caixa where id_caixa=%1 and id_situacao=1"
                                     " and valor_informado_dinheiro=75 and valor_total=80")
                          .arg(id)),
              1);
    return pdf;
  }
  void TearDown() override {
    // Goes before the base's TearDown, so no later test starts with this server's certificate.
    quorvi::internal::DefineCertificadosEmail({});
    CaixaJanelas::TearDown();
  }
};

TEST_F(CaixaFechamentoEmail, TheClosingMailsTheRegisterReportAndDeletesThePDF) {
  // Port 0 lets the system pick a free one, so tests do not fight over a fixed port; Fecha reads
  // the real one from the server.
  teste_smtp::ServidorSMTP s("tls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  const QString pdf = Fecha(s, "segredo");
  ASSERT_TRUE(EsperaSumir(pdf)) << pdf.toStdString();
  // The file may vanish a moment before the message shows in the server's list, so the list is
  // given up to 10 seconds.
  QElapsedTimer t;
  t.start();
  while (s.Recebidas().empty() && t.elapsed() < 10000) QThread::msleep(20);
  const auto recebidas = s.Recebidas();
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_EQ(recebidas[0].para, QStringList{"<gerente@casa.test>"});
  EXPECT_TRUE(recebidas[0].dados.contains("Subject: Fechamento de caixa\r\n"));
  // The attachment carries the bare file name, without its folder.
  const QString nome = pdf.mid(pdf.lastIndexOf('/') + 1);
  EXPECT_TRUE(recebidas[0].dados.contains("filename=\"" + nome + "\"")) << nome.toStdString();
  // The attachment travels in Base64. Six characters hold 36 bits, all within the 5 bytes of the
  // PDF mark, so they do not change with what follows; a seventh would already depend on the next
  // byte.
  EXPECT_TRUE(recebidas[0].dados.contains(QString::fromLatin1(QByteArray("%PDF-").toBase64().left(6))));
  // The mail is sent without a word to the operator, even when it succeeds.
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(CaixaFechamentoEmail, ARefusedLoginShowsNothingAndStillDeletesThePDF) {
  teste_smtp::ServidorSMTP s("tls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  // The server expects another password. Fecha's own checks still hold, so the closing does not
  // depend on the mail.
  const QString pdf = Fecha(s, "errada");
  // The deletion is the sign that the sending is over; only then does an empty list prove that
  // nothing was delivered.
  ASSERT_TRUE(EsperaSumir(pdf));
  EXPECT_TRUE(s.Recebidas().empty());
  EXPECT_TRUE(msgs.mensagens.empty());
}

// The closing is committed before its printout: a printer that fails leaves the
// register closed, the window done and a warning, never an error that reads as
// a failed closing.
TEST_F(CaixaJanelas, APrintoutThatFailsAfterTheClosingIsAWarningAndTheClosingStands) {
  const int id = regras->AbreCaixa(80, 0, 1, {}, NomeComputador());
  ASSERT_GT(id, 0);
  servicos->carregaCaixaUsuario();
  msgs.dialogos.push_back(Autoriza("ana", "ana1"));
  auto f = TfrmCaixaAberturaFechamento::Cria(*servicos, nullptr, "F");
  ASSERT_TRUE(f);
  f->show();
  f->edValorDinheiro->setValue(80);
  // Throws from the preview in place of a printer that fails, at a point where the closing is
  // already stored.
  msgs.dialogos.push_back([](QDialog&) { throw std::runtime_error("Impressora não encontrada [Caixa]"); });
  // Cleared so that the count below covers only what the confirmation shows.
  msgs.mensagens.clear();
  f->btConfirma->click();
  // Done for the caller and gone from the session, just as when the printout works.
  EXPECT_EQ(f->Tag, 1);
  EXPECT_EQ(SessaoAtual.iIDCaixa, 0);
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from caixa where id_caixa=%1 and id_situacao=1").arg(id)), 1);
  // A single message tells both facts, that the register was closed and which later step failed,
  // each failure on its own line after the step's name.
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
  EXPECT_EQ(msgs.mensagens[0].texto,
            QStringLiteral("O caixa foi fechado, mas houve falhas:\nImpressão: Impressora não encontrada [Caixa]"));
}

// The same rights as for the other windows, over the fixture that already holds registers with
// sales and receipts.
class CaixaStatusJanela : public CaixaFixture {
 protected:
  void SetUp() override {
    CaixaFixture::SetUp();
    DireitosJanelas(tdb);
  }
};

TEST_F(CaixaStatusJanela, ThePanelShowsTheSelectedRegisterAndTheReportsOpenInThePreview) {
  auto f = TfrmCaixaStatus::Cria(*servicos, nullptr);
  ASSERT_TRUE(f);
  f->show();
  EXPECT_EQ(f->windowTitle(), "Caixa - Status");
  // A period with no register: the grid follows the date fields by itself, with no search button
  // to press.
  f->dtpDataInicial->setDate(QDate(2026, 1, 1));
  f->dtpDataFinal->setDate(QDate(2026, 1, 2));
  EXPECT_EQ(f->grdCaixa->rowCount(), 0);
  f->ImprimeRelatorioResumidoCaixa();
  f->Botao("Produtos Vendidos")->click();
  // Printing and consulting have messages of their own, and neither opens a dialog without a
  // register selected.
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Não existe caixa selecionado para imprimir!",
                                                 "Não existe caixa selecionado para consultar!"}));
  msgs.mensagens.clear();

  f->dtpDataInicial->setDate(QDate(2026, 12, 16));
  f->dtpDataFinal->setDate(QDate(2026, 12, 16));
  ASSERT_EQ(f->grdCaixa->rowCount(), 1);  // Ana sees only her own
  EXPECT_EQ(f->grdCaixa->item(0, 0)->text(), "16/12/2026 08:00:00");
  // The first row is selected as the grid fills, so the panel has its figures with no click on the
  // grid.
  EXPECT_EQ(f->Valor("total_mesa")->text(), "107,00");
  EXPECT_EQ(f->Valor("diferenca")->text(), "-2,00");
  EXPECT_EQ(f->Valor("desc_status")->text(), "ENCERRADO");
  EXPECT_EQ(f->Valor("qtde_vendas_mesa")->text(), "2");
  EXPECT_EQ(f->Valor("hora_fechamento")->text(), "23:00:00");

  QString pagina;
  msgs.dialogos.push_back(VePreview(&pagina));
  f->Botao("Produtos Vendidos")->click();
  EXPECT_EQ(pagina, "Página 1 de 1");
  // A report with no rows gives a message in place of an empty preview, so no answer is queued for
  // it.
  f->Botao("CFE (Cupom Fiscal)")->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Não existem dados para exibir neste relatório!"});
  msgs.mensagens.clear();
  // The operator report covers the pickers' period, in which no item was written.
  f->Botao("Fechamento de vendas por operador")->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Não existem dados para exibir neste relatório!"});

  QString memo;
  // The text is copied while the dialog is open, as it is gone by the time the checks run.
  msgs.dialogos.push_back([&](QDialog& d) {
    memo = dynamic_cast<TfrmVisualizaRelatorioTexto&>(d).Memo1->toPlainText();
    d.reject();
  });
  f->pmImprimir->actions().at(1)->trigger();  // "Resumido"
  EXPECT_TRUE(memo.contains("STATUS                                 ENCERRADO")) << memo.toStdString();
  msgs.dialogos.push_back([&](QDialog& d) {
    memo = dynamic_cast<TfrmVisualizaRelatorioTexto&>(d).Memo1->toPlainText();
    d.reject();
  });
  f->pmImprimir->actions().at(0)->trigger();  // "Detalhado"
  EXPECT_TRUE(memo.contains("Total Caixa:                     R$ 162,00")) << memo.toStdString();

  // Every register of the day for a user who may see them all.
  tdb.Exec("update usuarios set b_permite_visualizar_todos_caixas=true where usu_001=1");
  // Created after the right was granted, so that the new window starts with it.
  auto g = TfrmCaixaStatus::Cria(*servicos, nullptr);
  ASSERT_TRUE(g);
  g->dtpDataInicial->setDate(QDate(2026, 12, 16));
  g->dtpDataFinal->setDate(QDate(2026, 12, 16));
  EXPECT_EQ(g->grdCaixa->rowCount(), 2);
  // Moves the selection to register 3, and the panel follows it to Bruno's figures.
  EXPECT_TRUE(g->LocalizaCaixa(3));
  EXPECT_EQ(g->Valor("nome_usuario")->text(), "Bruno");
}

// The cash printer is missing only when the mode chosen for it has none: an
// ESC/POS profile with a port serves without a Windows printer named.
TEST_F(CaixaStatusJanela, TheMissingPrinterWarningFollowsThePrintingMode) {
  const QString aviso = "O caminho da impressora do caixa não está definido!";
  struct Caso {
    const char* nome;
    // 0 prints through the named Windows printer, 1 sends ESC/POS to the profile's port. Each mode
    // looks at its own setting only: the second case warns although a port is set, the fourth
    // although a printer is named.
    int modo;
    const char* windows;
    const char* porta;  // nullptr: no profile file
    bool avisa;
  } casos[] = {
      {"graphic with a printer", 0, "Caixa", nullptr, false},
      {"graphic without a printer", 0, "", "FILE:/tmp/caixa.txt", true},
      {"ESC/POS with a port", 1, "", "TCP:127.0.0.1:9100", false},
      {"ESC/POS with an empty port", 1, "Caixa", "", true},
      {"ESC/POS without a profile", 1, "Caixa", nullptr, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    GravaConfigInteiro("CXMODOIMPCAIXA", c.modo);
    GravaConfigTexto("CAMIMPCAIXA", QString::fromLatin1(c.windows));
    // The profile is a file and outlives the case. Without the removal the last case would find
    // the one written before it and not test a missing file.
    QFile::remove(ArquivoPerfilImpressora("CAIXA"));
    if (c.porta) {
      TPerfilImpressora p;
      p.Porta = QString::fromLatin1(c.porta);
      GravaPerfilImpressora(p, ArquivoPerfilImpressora("CAIXA"));
    }
    // The warning is given while the window is being created, so the list must be empty before
    // that.
    msgs.mensagens.clear();
    auto f = TfrmCaixaStatus::Cria(*servicos, nullptr);
    ASSERT_TRUE(f);
    // Compares the whole list, so a second message would fail the case as well.
    EXPECT_EQ(msgs.Textos(), c.avisa ? std::vector<QString>{aviso} : std::vector<QString>{});
  }
}

TEST_F(CaixaStatusJanela, WithoutTheRightTheWindowDoesNotOpen) {
  // Takes back, for every user, the right granted in SetUp.
  tdb.Exec("update usuarios set b_acesso_caixa=false");
  EXPECT_FALSE(TfrmCaixaStatus::Cria(*servicos, nullptr));
  // No login is asked here: the right checked is that of the user in the session, Ana.
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Acesso negado para o usuário Ana!"});
}

}  // namespace
