// The ribbon and its commands, driven offscreen on a real main window against a
// real database: every tab, group and button in order with its caption, the
// commands this program already has screens for, the waiter mode, the window's
// actions and the register lists the menu configures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QThread>
#include <QToolButton>
#include <functional>
#include <memory>

#include "DadosBalanca.h"
#include "Funcao_DB.h"
#include "uArquivoBalanca.h"
#include "uBackup.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "MenuTeste.h"
#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uConfirmacaoSenha.h"
#include "uConsultaSQL.h"
#include "uEstacaoDemo.h"
#include "uHashSenha.h"
#include "uMenu.h"
#include "uConfirmacaoSenha.h"
#include "uHashSenha.h"
#include "ufrmConfiguracao.h"
#include "uMenuComandos.h"
#include "ufrmModeloConsultaTabelaUnica.h"

namespace {

// Each test gets its own database, a temporary folder that stands in for the program's folder, and
// recorders for messages, dialogs and save-file questions. The window is not built in SetUp, so a
// test can choose what exists before the constructor runs (Cria) and what exists before the login
// and start-up steps run (Mostra).
class MenuComandos : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    // Must come before any window is built: the constructor connects, creates the CONF folder and
    // opens the settings, and all of that has to land in the temporary folder.
    quorvi::internal::DefinePastaPrograma(pasta.path());
    // Takes the place of the save dialog. The proposed file name is recorded and escolhido is
    // handed back as the user's choice, so no real dialog blocks the run.
    DefineEscolhaArquivoSalvar([this](const QString& proposto) {
      propostos.push_back(proposto);
      return escolhido;
    });
    // Company 1 matches the iEmp set in the session below; the window's company query filters on
    // that number and would come back empty without this row.
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia')");
    // The session is a global shared by every test in the process, so it starts from a blank value
    // here and is blanked again in TearDown.
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  }
  // The window goes first, while the database, the folder and the hooks it was built with are
  // still in place. Only then are the hooks withdrawn, so nothing of this test reaches the next
  // one.
  void TearDown() override {
    frm.reset();
    DefineEscolhaArquivoSalvar({});
    quorvi::test::DesligaMenuDoBancoDeTeste();
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  // Runs the constructor and, through it, FormCreate: connection and settings are ready
  // afterwards, but the login, the backup check and the register loading wait for the first show.
  void Cria() { frm = std::make_unique<TfrmMenu>(); }
  // The first show only queues FormShow on a zero timer, so the events must be processed before
  // the window counts as started. A window already made by Cria is kept, which lets a test write
  // settings between the two steps.
  void Mostra() {
    if (!frm) Cria();
    frm->show();
    QCoreApplication::processEvents();
  }
  // Reads the name from the window itself, so Cria or Mostra must have run before any setting is
  // written or read through it.
  QString Cfg() const { return frm->cdsCFG.FileName; }

  // The commands of one tab page as the user finds them: each button's caption,
  // and a drop-down's entries as "LIST → ENTRY".
  QStringList Botoes(int aba) const {
    // Visibility is not looked at, so a button hidden by a setting is still listed. The order is
    // that of the page's widget tree.
    QStringList r;
    for (QToolButton* b : frm->dxRibbon1->widget(aba)->findChildren<QToolButton*>()) {
      if (b->menu()) {
        // A list button's caption may be broken over two lines on the ribbon; the break becomes a
        // space so that the expected text can be written on one line.
        const QString lista = b->text().replace(u'\n', u' ');
        for (QAction* e : b->menu()->actions()) r << lista + QStringLiteral(" → ") + e->text();
      } else {
        r << b->defaultAction()->text();
      }
    }
    return r;
  }
  QStringList Grupos(int aba) const {
    QStringList r;
    // A page may hold other labels; only those carrying the grupoRibbon property are group
    // captions.
    for (QLabel* l : frm->dxRibbon1->widget(aba)->findChildren<QLabel*>())
      if (l->property("grupoRibbon").toBool()) r << l->text();
    return r;
  }

  quorvi::test::TestDatabase tdb;
  QTemporaryDir pasta;
  GravadorMensagens msgs;
  std::unique_ptr<TfrmMenu> frm;
  // The answer given to every save question. Left empty, it stands for a cancelled dialog.
  QString escolhido;
  // Grows through the whole test and is never cleared, which is why the checks look at back() for
  // the latest question.
  std::vector<QString> propostos;
};

// Captions are compared exactly, with their leading spaces, trailing spaces and ampersands, since
// the ribbon lays the text out as it is written. A button moved to another tab or another place
// fails as well as a renamed one.
TEST_F(MenuComandos, TheRibbonHasEveryTabGroupAndButtonInOrderWithItsCaption) {
  Mostra();
  struct Aba {
    QString Nome;
    QStringList Grupos;
    QStringList Botoes;
  };
  const Aba esperadas[] = {
      {"VENDAS",
       {"VENDAS"},
       {"  &MESA", "  COMANDA", "  DELIVERY", "  BALCÃO", "  PDV", "  TOUCH", "  NFE", "FECHAMENTO DE CONTAS",
        "MONITOR DE PREPARO", "MONITOR DE ENTREGA", "BLOQUEIO/DESBLOQUEIO COMANDA", "RESUMO DA CASA",
        "CANCELAR CUPOM", "REIMPRIMIR CUPOM", "CUPONS EMITIDOS"}},
      {"CADASTROS",
       {"VENDAS", "FINANCEIRO", "SISTEMA"},
       {"  PRODUTOS", "  CATEGORIA", "  INGREDIENTES ", "        COMBO", "  OPCIONAIS", "  MESAS", "  UNIDADES",
        "  TARA", "         COMANDA", " FORMAS DE PAGAMENTO", "  CONTAS", " CONTA CORRENTE",
        " CONDIÇÕES DE PAGAMENTO", "  CLIENTES ", "  FORNECEDORES", "  BAIRRO", "  USUÁRIOS",
        "OUTROS CADASTROS → CIDADES", "OUTROS CADASTROS → NCM", "OUTROS CADASTROS → SETOR DE ESTOQUE"}},
      {"ESTOQUE",
       {"ESTOQUE"},
       {"ESTOQUE ATUAL", "MOVIMENTAÇÃO DE ESTOQUE   ", " PRODUTOS MAIS VENDIDOS", "ESTOQUE MINIMO",
        "REAJUSTE DE PREÇOS", "NFE ENTRADA", "TRANSFERÊNCIA DE ESTOQUE", "AJUSTE ESTOQUE"}},
      {"CAIXA ATUAL",
       {"CAIXA"},
       {"CAIXA ATUAL", "ABERTURA DE CAIXA", "FECHAMENTO DE CAIXA", "ENTRADA  (SUPRIMENTO)", "SANGRIA  (SAÍDA)"}},
      {"FINANCEIRO",
       {"FINANCEIRO"},
       {"CONTAS A PAGAR", "CONTAS A RECEBER", "RELATÓRIO DE CONTAS À PAGAR", "RELATÓRIO DE CONTAS À RECEBER",
        "  LANÇAMENTOS", "ENTRADA X SAÍDA"}},
      {"RELATÓRIOS",
       {"RELATÓRIOS"},
       {"RESUMO FINANCEIRO", "RESUMO DE VENDAS", "SANGRIA E SUPRIMENTO", "PRODUTOS MAIS VENDIDOS",
        "PRODUTOS CANCELADOS", "HISTÓRICO DE PEDIDOS", "MOVIMENTAÇÃO DE CREDITO DE CLIENTE",
        "RANKING DE ATENDIMENTO", "TAXA E SERVIÇO", "OUTROS RELATÓRIOS → CAIXINHA DOS GARÇONS",
        "OUTROS RELATÓRIOS → CUPOM FISCAL EMITIDOS", "OUTROS RELATÓRIOS → COMISSÃO DOS VENDEDORES",
        "OUTROS RELATÓRIOS → CURVA ABC PAGAMENTOS", "OUTROS RELATÓRIOS → CURVA ABC", "  ANIVERSARIANTES "}},
      {"GRÁFICO",
       {"FINANCEIRO", "TOP 20"},
       {"FINANCEIRO ACUMULADO", " FINANCEIRO POR DIA", " FINANCEIRO POR PERIODO", "20 PRODUTOS MAIS VENDIDOS",
        "20 PRODUTOS MENOS VENDIDOS", "20 MELHORES CLIENTES", "LUCRO DE PRODUTOS VENDIDOS"}},
      {"CONFIGURAÇÃO DO SISTEMA",
       {"CONFIGURAÇÕES"},
       {"CONFIGURAÇÃO PRINCIPAL", "EXPORTAR BALANÇA → Toledo MGV6 - Itens", "EXPORTAR BALANÇA → Toledo MGV6 - Tara",
        "EXPORTAR BALANÇA → Filizola Smart - Itens", "  BACKUP", "ENVIO DE DOCUMENTOS FISCAIS", " SUPORTE REMOTO",
        " SAIR DO SISTEMA"}},
      {"AJUDA", {"SITE"}, {"  VÍDEOS", "  CONTATO"}},
  };
  // Fatal on purpose: the loop below uses the tab number as an index into the expected table, so a
  // tab too many would read past its end.
  ASSERT_EQ(frm->dxRibbon1->count(), int(std::size(esperadas)));
  for (int i = 0; i < frm->dxRibbon1->count(); ++i) {
    SCOPED_TRACE(esperadas[i].Nome.toStdString());
    EXPECT_EQ(frm->dxRibbon1->tabText(i), esperadas[i].Nome);
    EXPECT_EQ(Grupos(i), esperadas[i].Grupos);
    EXPECT_EQ(Botoes(i), esperadas[i].Botoes);
  }
  EXPECT_EQ(frm->dxRibbon1->currentIndex(), 0);
  // The button is in the RELATÓRIOS list above and yet hidden, because the list is taken without
  // regard to visibility.
  EXPECT_FALSE(frm->Comando("btRankingAtendimento")->isVisible());

  // Every button stands in its place; those whose screen is not built yet (and
  // those the menu gives no action) are disabled, never a window of their own.
  const QStringList ativos = {"btConfiguracaoPrincipal", "btBalancaToledoItens", "btBalancaToledoTara",
                              "btBalancaFilizolaItens", "btBackup", "btSuporteRemoto", "btSairSistema",
                              "btVideos", "btContato", "btCaixaAtual", "btAberturaCaixa",
                              "btFechamentoCaixa", "btSuprimento", "btSangria"};
  // Walks the program's own command table rather than the list above, so the check works both
  // ways: a command that gains a screen without being added to ativos fails just like one that
  // loses its action.
  for (const TComandoMenu& c : ComandosMenu()) {
    SCOPED_TRACE(c.Nome);
    QAction* a = frm->Comando(QString::fromLatin1(c.Nome));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->isEnabled(), ativos.contains(QString::fromLatin1(c.Nome)));
  }
  // No entry of this list has a screen yet, so the list button itself is off. The scale list has
  // three working entries and stays on.
  auto* outros = frm->findChild<QToolButton*>("btOutrosCadastros");
  ASSERT_NE(outros, nullptr);
  EXPECT_FALSE(outros->isEnabled());
  EXPECT_TRUE(frm->findChild<QToolButton*>("btExportarBalanca")->isEnabled());
}

// Covers both directions: entering the mode at the start of the window, and leaving it while the
// window is open.
TEST_F(MenuComandos, WaiterModeHidesTheBackOfficeTabsAndGivesBackOnlyWhatItTook) {
  Cria();
  // Written after Cria, which supplies the settings file name, and before Mostra, whose start-up
  // reads the flag when it loads the user's register.
  GravaConfigLogico("ckcaixa_garcom", true, Cfg());
  Mostra();
  QStringList visiveis;
  for (int i = 0; i < frm->dxRibbon1->count(); ++i)
    if (frm->dxRibbon1->isTabVisible(i)) visiveis << frm->dxRibbon1->tabText(i);
  EXPECT_EQ(visiveis, (QStringList{"VENDAS", "CONFIGURAÇÃO DO SISTEMA", "AJUDA"}));

  // Out of waiter mode the receipt commands, not built yet, stay disabled.
  GravaConfigLogico("ckcaixa_garcom", false, Cfg());
  // The flag is read again only when the register is loaded, so this call stands for the change
  // taking effect. Leaving the mode must restore the tabs without switching on commands that were
  // already off before it.
  frm->carregaCaixaUsuario();
  for (int i = 0; i < frm->dxRibbon1->count(); ++i) EXPECT_TRUE(frm->dxRibbon1->isTabVisible(i));
  EXPECT_FALSE(frm->Comando("btCuponsEmitidos")->isEnabled());
  EXPECT_FALSE(frm->Comando("btCancelarCupom")->isEnabled());
}

// Runs a table of cases against one window: prepare, trigger, verify. The cases share the folder
// and the settings, so their order matters. The support command, for example, is tried first with
// no program installed and then with one.
TEST_F(MenuComandos, EachWiredCommandDoesWhatItsButtonSays) {
  Mostra();
  const QString marcador = pasta.filePath("suporte_iniciado");
  struct Caso {
    const char* Nome;
    std::function<void()> Prepara;
    std::function<void()> Verifica;
  };
  // escolhido stays empty in this test, so the scale exports are cancelled at the dialog and only
  // the file name they propose is checked. The exit command comes last because it closes the
  // window.
  const Caso casos[] = {
      {"btVideos", {}, [&] {
         ASSERT_EQ(msgs.mensagens.size(), 1u);
         EXPECT_EQ(msgs.mensagens[0].texto, "Em breve estaremos disponibilizando videos para vocês.");
       }},
      {"btContato", {}, [&] {
         ASSERT_EQ(msgs.mensagens.size(), 1u);
         EXPECT_TRUE(msgs.mensagens[0].texto.contains("www.quorvi.com.br"));
         EXPECT_TRUE(msgs.mensagens[0].texto.contains("(11) 3000-4000"));
       }},
      {"btSuporteRemoto", {}, [&] {
         // The Suporte folder does not exist yet at this point; the next case creates it.
         ASSERT_EQ(msgs.Textos(), (std::vector<QString>{"Aplicativo de suporte não encontrado no diretório do sistema!"}));
         EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Informacao);
       }},
      {"btSuporteRemoto",
       [&] {
         CriaPastaPrograma("Suporte");
         const QString programa = CaminhoPrograma("Suporte\\Suporte Quorvi.exe");
         QFile f(programa);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         // A shell script under the name the program looks for. Its first line lets the system run
         // it despite the .exe ending.
         f.write(("#!/bin/sh\ntouch '" + marcador + "'\n").toUtf8());
         f.close();
         // A file created by QFile has no execute permission, and without it the launch would
         // fail.
         chmod(programa.toLocal8Bit().constData(), 0755);
       },
       [&] {
         EXPECT_TRUE(msgs.mensagens.empty());
         // The launch does not wait for the program, so the marker is polled: 100 tries of 20 ms,
         // about two seconds at most, ending as soon as the file appears.
         for (int i = 0; i < 100 && !QFile::exists(marcador); ++i) QThread::msleep(20);
         EXPECT_TRUE(QFile::exists(marcador));
       }},
      // Asked first; "Não" runs nothing.
      {"btBackup", [&] { msgs.respostas.push_back(false); }, [&] {
         EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Confirma a execução da rotina de backup?"}));
         EXPECT_TRUE(msgs.mensagens[0].pergunta);
       }},
      {"btBackup",
       [&] {
         // The path does not exist, so the confirmed backup stops before a dump is made. Two
         // messages result: the question at index 0 and the warning at index 1.
         GravaConfigTexto("EDCAMINHOPGDUMP", "/nao/existe/pg_dump", Cfg());
         msgs.respostas.push_back(true);
       },
       [&] {
         ASSERT_EQ(msgs.mensagens.size(), 2u);
         EXPECT_EQ(msgs.mensagens[1].texto,
                   "Não foi possível acessar o aplicativo pg_dump no caminho:\r\n/nao/existe/pg_dump!");
         EXPECT_EQ(msgs.mensagens[1].icone, IconeMensagem::Aviso);
       }},
      {"btBalancaToledoItens", {}, [&] { EXPECT_EQ(propostos.back(), "ITENSMGV.txt"); }},
      {"btBalancaToledoTara", {}, [&] { EXPECT_EQ(propostos.back(), "tara.txt"); }},
      {"btBalancaFilizolaItens", {}, [&] { EXPECT_EQ(propostos.back(), "CADTXT.txt"); }},
      {"btSairSistema", {}, [&] { EXPECT_FALSE(frm->isVisible()); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    // Also drops what the window said while starting, so that index 0 is the first message of the
    // case itself.
    msgs.mensagens.clear();
    // Shown again if an earlier case closed it. The start-up steps run on the first show only, so
    // this brings no second login or backup check.
    if (!frm->isVisible()) frm->show();
    if (c.Prepara) c.Prepara();
    frm->Comando(QString::fromLatin1(c.Nome))->trigger();
    c.Verifica();
    // Nothing is left behind: no window but the main one.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != frm.get()) {
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
      }
  }
}

// First without an open register, where closing and supply are refused and opening and status run;
// then with one, where the three movements each run in their own mode.
TEST_F(MenuComandos, TheRegisterCommandsOpenTheirWindowsInTheirModes) {
  // The stored password is the hash of the text that autoriza types into the dialog. The three
  // access flags let Ana through each password question in the table.
  tdb.Exec("insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001, b_acesso_abertura_caixa,"
           " b_acesso_mov_caixa, b_acesso_caixa) values (1, 'Ana', 'ana', '" +
           GeraHashSenha("ana1").toStdString() + "', 4, true, true, true);"
           "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, sit_001) values (1, 1, 'DINHEIRO', 1, 4);");
  SessaoAtual.sUsuario = "Ana";
  Mostra();
  // Answers the password dialog. The cast is to a reference, so it throws if another window turns
  // up in its place, and a change in the order of the dialogs cannot pass unnoticed.
  auto autoriza = [](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
    dlg.edUsuario->setText("ana");
    dlg.edSenha->setText("ana1");
    dlg.btConfirma->click();
  };
  struct Caso {
    const char* Nome;
    bool Autoriza;
    const char* Janela;  // objectName of the window run, or nullptr when refused
    QString Titulo;      // its title, or the refusal
  };
  const Caso casos[] = {
      {"btFechamentoCaixa", true, nullptr, "Não existe caixa aberto para o usuário Ana!"},
      {"btSuprimento", true, nullptr, "Não existe caixa aberto para o usuário Ana!"},
      {"btAberturaCaixa", true, "frmCaixaAberturaFechamento", "ABERTURA DE CAIXA"},
      {"btCaixaAtual", false, "frmCaixaStatus", "Caixa - Status"},
  };
  GravaConfigTexto("CAMIMPCAIXA", "Caixa", Cfg());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    msgs.mensagens.clear();
    msgs.dialogosExecutados.clear();
    // Handlers are queued in the order in which the dialogs appear: the password first, where the
    // command asks for one, then the window it opens.
    if (c.Autoriza) msgs.dialogos.push_back(autoriza);
    QString titulo;
    // The title is copied out while the dialog is alive. Rejecting it means the opening case
    // leaves no register open, so later cases still start from the same state.
    if (c.Janela) msgs.dialogos.push_back([&](QDialog& d) { titulo = d.windowTitle(); d.reject(); });
    frm->Comando(c.Nome)->trigger();
    if (c.Janela) {
      EXPECT_EQ(msgs.dialogosExecutados.back(), c.Janela);
      EXPECT_EQ(titulo, c.Titulo);
      EXPECT_TRUE(msgs.mensagens.empty());
    } else {
      EXPECT_EQ(msgs.Textos(), std::vector<QString>{c.Titulo});
    }
  }
  // With an open register: the closing, the supply and the withdrawal in their modes.
  tdb.Exec("insert into caixa (id_caixa, id_empresa, id_usuario, id_situacao, terminal) values (1, 1, 1, 4, 'X')");
  // The register was inserted behind the window's back; its state was loaded at the start and has
  // to be loaded again before the commands can see it.
  frm->carregaCaixaUsuario();
  const std::pair<const char*, const char*> abertos[] = {{"btFechamentoCaixa", "FECHAMENTO DE CAIXA"},
                                                         {"btSuprimento", "MOVIMENTO DE CAIXA - SUPRIMENTO"},
                                                         {"btSangria", "MOVIMENTO DE CAIXA - RETIRADA"}};
  for (const auto& [nome, titulo] : abertos) {
    SCOPED_TRACE(nome);
    msgs.mensagens.clear();
    msgs.dialogos.push_back(autoriza);
    QString visto;
    // The mode is read from the label inside the window and then the window is cancelled, so the
    // register stays open for the next command.
    msgs.dialogos.push_back([&](QDialog& d) {
      visto = d.findChild<QLabel*>("lbTipoMovimentoCaixa")->text();
      d.reject();
    });
    frm->Comando(nome)->trigger();
    // If the window never ran, visto is still empty and this fails, so a silent refusal cannot
    // pass.
    EXPECT_EQ(visto, titulo);
    EXPECT_TRUE(msgs.mensagens.empty());
  }
}

TEST_F(MenuComandos, TheSettingsCommandAsksThePasswordThenRunsTheWindowAndRefreshes) {
  Mostra();
  // The authorising user is number 7 while the session belongs to user 1: the right to open the
  // settings comes from whoever types the password.
  tdb.Exec("insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001, b_acesso_configuracao) values"
           " (7, 'Gerente', 'gerente', '" + GeraHashSenha("chefe").toStdString() + "', 4, true)");
  // Refused: no window.
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  frm->Comando("btConfiguracaoPrincipal")->trigger();
  // One dialog only, the password: its refusal must stop the command before the settings window is
  // built.
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
  // Confirmed: the window runs; closing it refreshes the company names.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& s = dynamic_cast<TfrmConfirmacaoSenha&>(d);
    s.edUsuario->setText("gerente");
    s.edSenha->setText("chefe");
    s.btConfirma->click();
  });
  // The company name is changed in the database while the settings window is open, so the new name
  // can reach the main window only through a fresh read after the close.
  msgs.dialogos.push_back([&](QDialog& d) {
    EXPECT_NE(dynamic_cast<TfrmConfiguracao*>(&d), nullptr);
    tdb.Exec("update empresas set emp_003 = 'Outro nome' where emp_001 = 1");
    d.reject();
  });
  frm->Comando("btConfiguracaoPrincipal")->trigger();
  // One refused password, one accepted password and the settings window make three.
  ASSERT_EQ(msgs.dialogosExecutados.size(), 3u);
  EXPECT_EQ(frm->qrEmpresa->FieldByName("emp_003").AsString(), "Outro nome");
}

// Calls the closing step directly, with no dialog, to check that it reads both sources again: the
// module flags from the settings and the company from the database.
TEST_F(MenuComandos, TheSettingsWindowsClosingShowsTheModulesItTurnedOn) {
  Mostra();
  // A module with no flag in the settings counts as switched off, so the button starts hidden.
  EXPECT_FALSE(frm->Comando("btPdv")->isVisible());
  GravaConfigLogico("ckPermiteacessopdv", true, Cfg());
  tdb.Exec("update empresas set emp_003 = 'Novo nome' where emp_001 = 1");
  frm->ConfiguracaoPrincipalFechada();
  EXPECT_TRUE(frm->Comando("btPdv")->isVisible());
  EXPECT_EQ(frm->qrEmpresa->FieldByName("emp_003").AsString(), "Novo nome");
}

TEST_F(MenuComandos, WindowActionsExitOnlyOnYesAndClearOnlyTheUsersGridLayouts) {
  Mostra();
  // Two layouts belong to company 1 and user 1, one to another user and one to another company.
  // Clearing must take the first two and leave the other two, so both halves of the condition are
  // tested.
  tdb.Exec("insert into layout_cons (emp_001, usu_001, nome_tela) values (1, 1, 'a'), (1, 1, 'b'), (1, 2, 'a'), (2, 1, 'a')");
  frm->act_LimpaGradeUsuario->trigger();
  TQuery q(frm->conexao);
  AbreSQL(q, "select count(*) from layout_cons where emp_001 = 1 and usu_001 = 1");
  EXPECT_EQ(q.Fields(0).AsInteger(), 0);
  AbreSQL(q, "select count(*) from layout_cons");
  EXPECT_EQ(q.Fields(0).AsInteger(), 2);

  msgs.mensagens.clear();  // the start's version notice
  // The answers are used in order: the first exit is declined and the window stays, the second is
  // accepted and it closes. Each attempt asks once, hence two messages.
  msgs.respostas = {false, true};
  frm->act_Sair->trigger();
  EXPECT_TRUE(frm->isVisible());
  frm->act_Sair->trigger();
  EXPECT_FALSE(frm->isVisible());
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Deseja sair do sistema?");
  EXPECT_EQ(msgs.mensagens[0].titulo, "ATENÇÃO");
  EXPECT_TRUE(frm->act_Logoff->shortcut().isEmpty());
}

TEST_F(MenuComandos, AScaleExportWritesTheAnsiFileAndNamesTheRowsLeftOut) {
  tdb.Exec(SQLDadosBalanca());
  Mostra();
  msgs.mensagens.clear();
  escolhido = pasta.filePath("ITENSMGV.txt");
  frm->ExportaArquivoBalanca("t");
  QFile f(escolhido);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Three records of 260 bytes, 780 in all. The size is counted in bytes, so an accented letter
  // written as two bytes of UTF-8 would make the file longer and fail here.
  EXPECT_EQ(f.size(), 3 * 260);
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  // Leaving rows out does not stop the export: success is reported first, then a warning that
  // names the rows left out so the user can correct them.
  EXPECT_EQ(msgs.mensagens[0].texto, "Arquivo gerado com sucesso!");
  EXPECT_EQ(msgs.mensagens[1].icone, IconeMensagem::Aviso);
  EXPECT_TRUE(msgs.mensagens[1].texto.contains("Produto 1234567 - CÓDIGO LONGO"));
  EXPECT_TRUE(msgs.mensagens[1].texto.contains("Produto 88 - PEÇA DE PICANHA"));

  // No rows: the message and no file; cancelling the dialog does nothing.
  msgs.mensagens.clear();
  // Puts every tare out of the status the export looks for, so the query finds nothing.
  tdb.Exec("update tara set sit_001 = 5");
  escolhido = pasta.filePath("tara.txt");
  frm->ExportaTara();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Nenhuma tara encontrada para exportação!"}));
  EXPECT_FALSE(QFile::exists(escolhido));
  escolhido.clear();
  frm->ExportaArquivoBalanca("F");
  // The single message is still the one about the missing tares; the cancelled export added none.
  EXPECT_EQ(msgs.mensagens.size(), 1u);
}

// A station set up as the run command does names neither pg_dump nor a backup
// folder: BACKUP takes the pg_dump on the PATH and the folder BACKUP in the
// program's folder. Without a pg_dump on the PATH it says it found none.
TEST_F(MenuComandos, ABackupAtTheDemoStationTakesThePgDumpOnThePathAndABackupFolderOfTheProgram) {
  // Set up before Cria because the constructor connects and opens the settings straight away.
  ASSERT_TRUE(GravaEstacaoDemo());
  Cria();
  // Both settings must really be empty, otherwise the backup below would use configured paths and
  // the fallbacks would go untested.
  EXPECT_EQ(LerConfigTexto("EDCAMINHOPGDUMP", Cfg(), {}), "");
  EXPECT_EQ(LerConfigTexto("EDREPOSITORIOBKP", Cfg(), {}), "");
  msgs.mensagens.clear();
  const QString pastaBackup = pasta.filePath("BACKUP") + "/";
  ASSERT_TRUE(frm->ExecutaBackup(true)) << (msgs.Textos().empty() ? "" : msgs.Textos().back().toStdString());
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Backup criado com sucesso no caminho:\r\n" + pastaBackup});
  const QStringList arquivos = QDir(pastaBackup).entryList({"BKP_*.zip"}, QDir::Files);
  EXPECT_EQ(arquivos.size(), 1);

  // PATH belongs to the whole process. It is put back right after the call and before any check,
  // so later tests still find pg_dump.
  const QByteArray path = qgetenv("PATH");
  QTemporaryDir vazia;
  qputenv("PATH", vazia.path().toUtf8());
  msgs.mensagens.clear();
  const bool feito = frm->ExecutaBackup(true);
  qputenv("PATH", path);
  EXPECT_FALSE(feito);
  // With nothing found, the path in the message is empty and the exclamation mark stands alone on
  // its line.
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Não foi possível acessar o aplicativo pg_dump no caminho:\r\n!"});
}

TEST_F(MenuComandos, TheAutomaticBackupRunsWhenDueAndPrunesOnlyItsOwnOldFiles) {
  Cria();
  const QString backups = pasta.filePath("bkp");
  QDir().mkpath(backups);
  // Five archives, an old log and an unrelated zip. With the new archive there are six; the two
  // oldest go and four remain. The unrelated file has the same extension but not the prefix, so it
  // must survive.
  for (const char* nome : {"BKP_01_01_2020_10_00.zip", "BKP_02_01_2020_10_00.zip", "BKP_03_01_2020_10_00.zip",
                           "BKP_04_01_2020_10_00.zip", "BKP_05_01_2020_10_00.zip", "Log_01_01_2020_10_00.txt",
                           "fotos.zip"}) {
    QFile f(QDir(backups).filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  GravaConfigLogico("CKBACKUPAUTOMATICO", true, Cfg());
  GravaConfigLogico("CKBACKUPAUTOMATICOEXCLUIRANTIGOS", true, Cfg());
  GravaConfigTexto("EDCAMINHOPGDUMP", QStandardPaths::findExecutable("pg_dump"), Cfg());
  GravaConfigTexto("EDREPOSITORIOBKP", backups, Cfg());
  // The automatic backup is part of the start-up steps that follow the login, so showing the
  // window is enough to run it.
  Mostra();
  QStringList sucesso;
  // The start may report other things too, such as a version notice, so only the backup's own
  // message is counted.
  for (const auto& m : msgs.mensagens)
    if (m.texto.startsWith("Backup criado com sucesso")) sucesso << m.texto;
  EXPECT_EQ(sucesso.size(), 1);
  QStringList restantes = QDir(backups).entryList(QDir::Files, QDir::Name);
  // Three old archives and the new one, the old log (three logs are kept), the
  // new log and the foreign file.
  ASSERT_EQ(restantes.size(), 7) << restantes.join(", ").toStdString();
  EXPECT_EQ(restantes.mid(0, 3), (QStringList{"BKP_03_01_2020_10_00.zip", "BKP_04_01_2020_10_00.zip",
                                             "BKP_05_01_2020_10_00.zip"}));
  EXPECT_TRUE(restantes.contains("fotos.zip"));
  EXPECT_TRUE(restantes.contains("Log_01_01_2020_10_00.txt"));
  EXPECT_TRUE(restantes[3].startsWith("BKP_") && restantes[3].endsWith(".zip"));

  // A week is not over: the next start makes none.
  frm.reset();
  msgs.mensagens.clear();
  Mostra();
  EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 7);
}

// The register lists open on the list base form against the real schema: each
// select runs under its condition and shows its captions.
class ListasMenuBanco : public ::testing::Test {
 protected:
  // The list form is given no connection, so the test's own is registered as the program's main
  // one.
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_listas_menu"));
    DefineConexaoPrincipal(db);
  }
  // Qt removes a named connection properly only when no copy of it is in use, so the registered
  // copy and the member are both emptied before removeDatabase.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_listas_menu"));
  }
  // A model that loads in batches reports only the rows loaded so far; fetching to the end first
  // makes the count the true one.
  static int Linhas(TfrmModeloConsultaTabelaUnica& f) {
    while (f.qrConsulta->canFetchMore()) f.qrConsulta->fetchMore();
    return f.qrConsulta->rowCount();
  }
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
};

TEST_F(ListasMenuBanco, EveryListRunsWithItsCaptionsAndItsCompanyCondition) {
  tdb.Exec(
      "insert into empresas (emp_001, emp_002, emp_003) values (1, 'A', 'A'), (2, 'B', 'B');"
      "insert into comanda (com_001, emp_001, com_002, com_003, sit_001) values"
      " (1, 1, 'ativa', 10, 4), (2, 1, 'bloqueada', 11, 5), (3, 2, 'outra casa', 10, 4);");
  const QList<TArgumentosLista> listas = ListasMenu(1);
  ASSERT_EQ(listas.size(), 16);
  for (const TArgumentosLista& l : listas) {
    SCOPED_TRACE(l.Classe.toStdString());
    TfrmModeloConsultaTabelaUnica f(nullptr, l.SQL, l.Visiveis, l.Filtro, l.Captions, l.IndicePadrao, l.Condicao,
                                    0, 0);
    ASSERT_NO_THROW(f.MontaConsulta());
    // Stops before the headers are compared if a list has a caption too many or too few for its
    // visible columns.
    ASSERT_EQ(l.Captions.size(), l.Visiveis.size());
    QStringList cabecalhos;
    // Visiveis holds column positions of the select, so the header is asked for by that position
    // and not by its place in the list.
    for (int c : l.Visiveis) cabecalhos << f.qrConsulta->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(cabecalhos, l.Captions);
    // Of the three cards inserted, the second has status 5 and the third belongs to company 2,
    // which leaves one.
    if (l.Classe == "TfrmConsComanda") {
      EXPECT_EQ(Linhas(f), 1);  // active cards of the company only
    }
    // Cities are shared by all companies, so this list must carry no condition.
    if (l.Classe == "TfrmConsCidade") {
      EXPECT_TRUE(l.Condicao.isEmpty());
    }
  }
  // The company number passed in goes straight into the condition. A select that joins tables
  // needs its alias in front, as in the next check.
  EXPECT_EQ(ListaMenu("TfrmConsCliente", 7).Condicao, " emp_001=7");
  EXPECT_EQ(ListaMenu("TfrmConsComposicao", 7).Condicao, " cmp.id_empresa=7");
  // An unknown name gives back empty arguments instead of failing, so callers can test Classe.
  EXPECT_TRUE(ListaMenu("TfrmNaoExiste", 7).Classe.isEmpty());
}

}  // namespace
