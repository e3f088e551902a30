// The outgoing-note list on PostgreSQL: its filter with bound values, the NF-e
// right asked at creation, the delete of a note being typed, the guards of its
// buttons driven offscreen, and the main menu's "  NFE" command.
#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include "ConsultaTeste.h"
#include "MenuTeste.h"
#include "NotaSaidaFixture.h"
#include "uConfirmacaoSenha.h"
#include "uControleNotaFiscalSaida.h"
#include "uHashSenha.h"
#include "uInutilizacaoNFCe.h"
#include "uMemo.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uRegrasControleNotaFiscalSaida.h"
#include "uRelatorioVendas.h"

namespace {

// Puts a small list of notes on top of the base fixture and drives the real window by clicks.
// Modal dialogs and yes/no questions are answered from the queues in msgs, so an answer has to be
// queued before the click that needs it.
class ControleNotaSaida : public NotaSaidaFixture {
 protected:
  void SetUp() override {
    // The base comes first: the statements below update and refer to the user, customers and note
    // it inserts.
    NotaSaidaFixture::SetUp();
    // The stored hash is that of the password Autoriza types. The notes are spread so that each
    // filter gives a different list: 103 is issued on the last day of March but leaves and is
    // cancelled in April, 104 belongs to company 2, and 105 has an instalment row that its
    // deletion must take along.
    tdb.Exec("update usuarios set usu_003 = 'ana', usu_004 = '" + GeraHashSenha("ana1").toStdString() +
             "' where usu_001 = 5;"
             "update clientes set cep_002 = '01310-100', cep_003 = 'BELA VISTA' where cli_001 = 2;"
             "insert into empresas (emp_001, emp_002, emp_003) values (2, 'Outra', 'Outra');"
             "insert into clientes (cli_001, emp_001, cli_002) values (1, 2, 'DE OUTRA EMPRESA');"
             "update nota_saida set data_emissao = '2024-03-05' where id_nota_saida = 1;"
             "insert into nota_saida (id_nota_saida, id_empresa, id_cliente, id_usuario, numero, cfop, finalidade,"
             " data_emissao, data_saida, data_cancelamento, id_situacao, valor_total) values"
             " (2, 1, 2, 5, 102, '6102', 0, '2024-03-10', '2024-03-11', null, 11, 50),"
             " (3, 1, 1, 5, 103, '5102', 8, '2024-03-31', '2024-04-01', '2024-04-02', 2, 60),"
             " (4, 2, 1, 5, 104, '5102', 0, '2024-03-12', null, null, 0, 70),"
             " (5, 1, 1, 5, 105, '5102', 0, '2024-03-20', null, null, 0, 10);"
             // A note whose customer row is gone is not listed.
             "alter table nota_saida drop constraint nota_saida_id_empresa_id_cliente_fkey;"
             "insert into nota_saida (id_nota_saida, id_empresa, id_cliente, id_usuario, numero, cfop,"
             " data_emissao) values (6, 1, 99, 5, 106, '5102', '2024-03-15');"
             "insert into nota_saida_duplicata (id_nota_saida, id_empresa, item, numero_duplicata, data_vencimento,"
             " valor) values (5, 1, 1, 'D1', current_date, 10);");
  }
  // Queues the answer to one password dialog, so it is called once for each time the password will
  // be asked. The cast to a reference throws if another kind of dialog turns up, which fails the
  // test instead of typing into the wrong window.
  void Autoriza(bool confirma = true) {
    msgs.dialogos.push_back([confirma](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
      if (!confirma) {
        dlg.btCancela->click();
        return;
      }
      dlg.edUsuario->setText(QStringLiteral("ana"));
      dlg.edSenha->setText(QStringLiteral("ana1"));
      dlg.btConfirma->click();
    });
  }
  // Opens the list with the right granted. The constructor itself asks for the password, hence
  // Autoriza before it. Messages from the opening are dropped, so the tests see just those of
  // their own actions.
  std::unique_ptr<TfrmControleNotaFiscalSaida> Janela() {
    Autoriza();
    auto j = std::make_unique<TfrmControleNotaFiscalSaida>(nullptr);
    j->show();
    // The notes are dated March 2024, so the period is set by hand; a period around the current
    // day would leave them out.
    j->edInicio->setDate({2024, 3, 1});
    j->edFim->setDate({2024, 3, 31});
    j->btFiltrar->click();
    msgs.mensagens.clear();
    return j;
  }
  // Needs a filled cell in each row of the column, as item() gives null for an empty one.
  static QStringList Coluna(QTableWidget* g, int c) {
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i) r << g->item(i, c)->text();
    return r;
  }
  // Finds the row by the note number in column 0. A number that is not listed leaves the current
  // row as it was, so callers pick one the present filter shows.
  static void Seleciona(TfrmControleNotaFiscalSaida& j, int numero) {
    for (int i = 0; i < j.grNotas->rowCount(); ++i)
      if (j.grNotas->item(i, 0)->text() == QString::number(numero)) j.grNotas->setCurrentCell(i, 0);
  }
};

TEST_F(ControleNotaSaida, FilterBindsEveryValueAndTakesTheLastDayWhole) {
  // Keeps the order of the query, so the expected strings check the sorting too: 105 of March 20
  // comes before 103 of March 31.
  const auto numeros = [this](TFiltroNotaSaida f) {
    QStringList r;
    for (const TLinhaNotaSaida& l : FiltraNotasSaida(db, 1, f)) r << QString::number(l.numero);
    return r.join(u',');
  };
  // Sets just the period and its kind of date; the other fields keep their defaults, which
  // restrict nothing.
  const auto filtro = [](TTipoDataNotaSaida tipo, QDate inicio, QDate fim) {
    TFiltroNotaSaida f;
    f.tipo_data = tipo;
    f.inicio = inicio;
    f.fim = fim;
    return f;
  };
  const QDate ini(2024, 3, 1), fim(2024, 3, 31);
  struct Caso {
    const char* nome;
    TFiltroNotaSaida f;
    const char* esperado;
  };
  TFiltroNotaSaida cliente = filtro(TTipoDataNotaSaida::Emissao, ini, fim);
  cliente.cod_cliente = 2;
  TFiltroNotaSaida situacao = filtro(TTipoDataNotaSaida::Emissao, ini, fim);
  situacao.situacao = TSituacaoFiltroNotaSaida::EmDigitacao;
  TFiltroNotaSaida cfop = filtro(TTipoDataNotaSaida::Emissao, ini, fim);
  cfop.cfop = QStringLiteral(" 6102 ");
  TFiltroNotaSaida injecao = filtro(TTipoDataNotaSaida::Emissao, ini, fim);
  // As a bound value this text equals no note's CFOP. Joined to the statement, its quote would
  // close the literal and the "or" would let other notes in.
  injecao.cfop = QStringLiteral("5102' or '1'='1");
  TFiltroNotaSaida finalidade = filtro(TTipoDataNotaSaida::Emissao, ini, fim);
  finalidade.finalidade = 8;
  // By exit date just 102 falls in March, since 103 leaves on April 1 and the others have none.
  // With the same day as start and end, 103 is still found by its cancellation.
  const Caso casos[] = {
      {"emission, the last day whole", filtro(TTipoDataNotaSaida::Emissao, ini, fim), "100,102,105,103"},
      {"exit", filtro(TTipoDataNotaSaida::Saida, ini, fim), "102"},
      {"cancellation on one day", filtro(TTipoDataNotaSaida::Cancelamento, {2024, 4, 2}, {2024, 4, 2}), "103"},
      {"customer", cliente, "102"},
      {"status", situacao, "100,105"},
      {"CFOP trimmed", cfop, "102"},
      {"CFOP text is a value, not SQL", injecao, ""},
      {"purpose", finalidade, "103"},
  };
  // 104 of the other company and 106, whose customer does not exist, are in none of the expected
  // lists.
  for (const Caso& c : casos) EXPECT_EQ(numeros(c.f), QString::fromLatin1(c.esperado)) << c.nome;
}

TEST_F(ControleNotaSaida, TheWindowAsksForTheRightAndListsTheMonth) {
  Autoriza(false);
  // A refused password ends the constructor with EAbort, so no window is left half open.
  EXPECT_THROW(TfrmControleNotaFiscalSaida(nullptr), EAbort);
  auto j = Janela();
  EXPECT_EQ(j->id_usuario_nota, 5);
  EXPECT_EQ(Coluna(j->grNotas, 0), (QStringList{"100", "102", "105", "103"}));
  // The texts follow id_situacao: 0 for 100 and 105, 11 for 102 and 2 for 103.
  EXPECT_EQ(Coluna(j->grNotas, 9),
            (QStringList{"EM DIGITAÇÃO", "AUTORIZADA", "EM DIGITAÇÃO", "CANCELADA"}));
  EXPECT_EQ(j->grNotas->item(1, 5)->text(), QStringLiteral("50,00"));
  EXPECT_TRUE(j->windowTitle().endsWith(QStringLiteral(" - Controle NFE 4.0")));
  // The customer filter looks the code up on exit; a code not found clears it.
  j->edCliente->setText(QStringLiteral("2"));
  // Called directly because setText does not move the focus, and the lookup hangs on leaving the
  // field.
  j->edClienteExit();
  EXPECT_EQ(j->cod_cliente, 2);
  j->btFiltrar->click();
  EXPECT_EQ(Coluna(j->grNotas, 0), QStringList{"102"});
  j->edCliente->setText(QStringLiteral("77"));
  j->edClienteExit();
  // The code goes back to 0 together with the text, so the customer 2 of the earlier filter does
  // not stay behind an empty field.
  EXPECT_EQ(j->cod_cliente, 0);
  EXPECT_TRUE(j->edCliente->text().isEmpty());
}

TEST_F(ControleNotaSaida, DeletingRemovesATypedNoteWithItsRowsAndRefusesASentOne) {
  auto j = Janela();
  // An authorized note is refused before any question, so no answer is queued here.
  Seleciona(*j, 102);
  j->btExcluir->click();
  EXPECT_EQ(Textos(), std::vector<QString>{kTextoNotaJaEnviadaExclusao});
  // "Não" keeps it.
  Seleciona(*j, 105);
  msgs.respostas.push_back(false);
  j->btExcluir->click();
  EXPECT_EQ(Textos(), std::vector<QString>{QStringLiteral("Confirma a exclusão da nota 105?")});
  msgs.respostas.push_back(true);
  // The refusal left the note selected, so the second click works on 105 again.
  j->btExcluir->click();
  EXPECT_EQ(Textos(), (std::vector<QString>{QStringLiteral("Confirma a exclusão da nota 105?"),
                                            QStringLiteral("Nota excluída com sucesso!")}));
  EXPECT_EQ(Linhas("select count(*) from nota_saida where id_nota_saida = 5"), QStringLiteral("0"));
  EXPECT_EQ(Linhas("select count(*) from nota_saida_duplicata where id_nota_saida = 5"), QStringLiteral("0"));
  // The list was loaded again after the deletion, without a click on the filter.
  EXPECT_EQ(Coluna(j->grNotas, 0), (QStringList{"100", "102", "103"}));
  // Nor is a note whose send got no answer: the authority may hold it.
  tdb.Exec("update nota_saida set chave_envio_pendente = '1234' where id_nota_saida = 1");
  // The claim was written to the database after the grid was filled, so the refusal must come from
  // reading the note again and not from the row on screen. It comes after the user has confirmed.
  Seleciona(*j, 100);
  msgs.respostas.push_back(true);
  j->btExcluir->click();
  EXPECT_EQ(Textos(), (std::vector<QString>{QStringLiteral("Confirma a exclusão da nota 100?"),
                                            kTextoNotaEnviadaSemRespostaExclusao.arg(QStringLiteral("1234"))}));
  EXPECT_EQ(Linhas("select count(*) from nota_saida where id_nota_saida = 1"), QStringLiteral("1"));
}

TEST_F(ControleNotaSaida, ButtonsTellWhatTheSelectedNoteAllows) {
  auto j = Janela();
  // Both flags are raised by hand, in the window and in its component, so the answers below come
  // from the note's state and not from the configuration.
  j->b_config_nfe_ok = true;
  j->Componente().b_config_nfe_ok = true;
  struct Caso {
    int numero;
    QPushButton* botao;
    QString mensagem;
  } casos[] = {
      {100, j->btCancelar, QStringLiteral("Não é possível cancelar esta nota pois a mesma ainda não foi enviada à SEFAZ!")},
      {103, j->btCancelar, QStringLiteral("Esta nota já foi cancelada!")},
      {100, j->btImprimir, QStringLiteral("Não é possível imprimir esta nota pois a mesma não foi enviada à SEFAZ!")},
      {102, j->btEnviar, kTextoNotaJaEnviada},
  };
  for (const Caso& c : casos) {
    Seleciona(*j, c.numero);
    c.botao->click();
    EXPECT_EQ(Textos(), std::vector<QString>{c.mensagem}) << c.numero;
  }
  Seleciona(*j, 100);
  j->acEnviarEmail->trigger();
  EXPECT_EQ(Textos(), std::vector<QString>{QStringLiteral("Essa nota não foi autorizada, não será possível o envio!")});
  // "Relatório": the report selector on the outgoing notes' report.
  QString relatorio;
  // The dialog is modal, so the handler has to read the selected report while the window is open
  // and then close it to let the click return.
  msgs.dialogos.push_back([&relatorio](QDialog& d) {
    relatorio = dynamic_cast<TfrmRelatorioVendas&>(d).cbRelatorio->currentText();
    d.reject();
  });
  j->btRelatorio->click();
  EXPECT_EQ(relatorio, QStringLiteral("Notas fiscais de saida (NFe)"));
  // "Inutilização": the number-voiding window for the NF-e.
  QString tipo, modelo;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& f = dynamic_cast<TfrmInutilizacaoNFCe&>(d);
    tipo = f.tipo_nota;
    modelo = f.edModelo->text();
    d.reject();
  });
  j->acInutilizacao->trigger();
  EXPECT_EQ(tipo, QStringLiteral("NFE"));
  EXPECT_EQ(modelo, QStringLiteral("55"));
  // The quotation import has no action and is not offered.
  EXPECT_FALSE(j->acImportarOrcamento->isEnabled());
  // No row at all.
  j->grNotas->setRowCount(0);
  // The grid and the list behind it are emptied together, so no row and no note disagree about
  // what is selected.
  j->notas.clear();
  j->btAlterar->click();
  EXPECT_EQ(Textos(), std::vector<QString>{kTextoNenhumaNotaSelecionada});
}

// A cancellation justification or a correction too short is told and asked
// again, holding what was typed; leaving the dialog then ends the action with
// nothing sent and the note as it was.
TEST_F(ControleNotaSaida, ATextTooShortIsAskedAgainKeepingWhatWasTyped) {
  auto j = Janela();
  j->b_config_nfe_ok = true;
  j->Componente().b_config_nfe_ok = true;
  struct Caso {
    const char* nome;
    std::function<void()> acao;
    QString recusa;
  } casos[] = {
      {"cancelamento", [&] { j->btCancelar->click(); }, kTextoJustificativaCurta},
      {"carta de correção", [&] { j->acCartaCorrecao->trigger(); }, kTextoCorrecaoCurta},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // 102 is authorized, the state in which both actions get as far as asking for a text.
    Seleciona(*j, 102);
    msgs.mensagens.clear();
    QString reaberto;
    // The first dialog confirms 14 characters, one short of the 15 the NF-e layout asks for in
    // both texts. The second reads what the reopened window holds and then leaves it.
    msgs.dialogos.push_back([](QDialog& d) {
      auto& m = dynamic_cast<TfrmMemo&>(d);
      m.Memo1->setPlainText(QStringLiteral("cliente desist"));  // 14 characters
      m.btConfirma->click();
    });
    msgs.dialogos.push_back([&reaberto](QDialog& d) {
      auto& m = dynamic_cast<TfrmMemo&>(d);
      reaberto = m.Memo1->toPlainText();
      m.btCancela->click();
    });
    c.acao();
    // Both handlers were used, so the text was asked for exactly once more after the refusal.
    EXPECT_TRUE(msgs.dialogos.empty());
    EXPECT_EQ(reaberto, QStringLiteral("cliente desist"));
    // A single text: leaving the second dialog adds no message of its own.
    EXPECT_EQ(Textos(), std::vector<QString>{c.recusa});
    EXPECT_EQ(quorvi::test::TextoConsulta(db, QStringLiteral("select id_situacao from nota_saida where id_nota_saida = 2")),
              QStringLiteral("11"));
  }
}

TEST_F(ControleNotaSaida, TheMenuCommandOpensTheList) {
  // The menu link and the registered commands outlive the window, so they are undone at the end,
  // after the inner block has destroyed the menu.
  quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  RegistraTelasNotaSaida();
  {
    auto menu = std::make_unique<TfrmMenu>();
    menu->show();
    QCoreApplication::processEvents();
    auto* acao = menu->findChild<QAction*>(QStringLiteral("btNfe"));
    ASSERT_NE(acao, nullptr);
    EXPECT_TRUE(acao->isEnabled());
    // With the password cancelled, the window's constructor throws; the menu has to survive that,
    // as the same action is triggered again below.
    msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmConfirmacaoSenha&>(d).btCancela->click(); });
    acao->trigger();
    Autoriza();
    msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
    acao->trigger();
    // The first trigger stops at the password, and the second goes through it to the list, which
    // gives three dialogs in all.
    EXPECT_EQ(msgs.dialogosExecutados, (std::vector<QString>{"frmConfirmacaoSenha", "frmConfirmacaoSenha",
                                                             "frmControleNotaFiscalSaida"}));
  }
  DefineAberturaComando("btNfe", nullptr);
  quorvi::test::DesligaMenuDoBancoDeTeste();
}

}  // namespace
