// The purchase invoice list on PostgreSQL: its filter with bound values, the NF-e
// right asked at creation, and its buttons driven offscreen as a clerk would,
// including rows gone stale because another station posted the note meanwhile.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "LancamentoFixture.h"
#include "uConfirmacaoSenha.h"
#include "uControleNotaFiscalEntrada.h"
#include "uDetalheNotaFiscalEntrada.h"
#include "uRegrasControleNotaFiscalEntrada.h"

namespace {

// The dates make the two filters differ: in March 2024 notes 1234 and 12 were entered, but 1234
// and 77 were issued. Notes 12 and 1234 share the entry date, which leaves the number to order
// them. Supplier 1 also exists in company 2, so note 99 can be kept out only by its company.
class ControleNotaEntrada : public LancamentoFixture {
 protected:
  void SetUp() override {
    LancamentoFixture::SetUp();
    tdb.Exec("insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, id_usuario_cadastro)"
             " values (2, 1, 'B', 'BEBIDAS SA', 5);"
             "insert into empresas (emp_001, emp_002, emp_003) values (2, 'Outra', 'Outra');"
             "insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, id_usuario_cadastro)"
             " values (1, 2, 'X', 'X', 5);"
             "update nota_entrada set data_emissao = '2024-03-05', data_entrada = '2024-03-06' where"
             " id_nota_entrada = 1;"
             "insert into nota_entrada (id_nota_entrada, id_empresa, id_fornecedor, id_usuario, numero, cfop,"
             " data_emissao, data_entrada, id_situacao, valor_total) values"
             " (2, 1, 2, 5, 77, '5102', '2024-03-31', '2024-04-01', 1, 10),"
             " (3, 1, 1, 5, 12, '1102', '2024-04-01', '2024-03-06', 0, 20),"
             " (4, 2, 1, 5, 99, '1102', '2024-03-10', '2024-03-10', 0, 30);");
  }
  // Queues the answer to a password dialog that opens later, so it must be called before the
  // action that opens it; login and password are captured by value for that reason. An empty login
  // presses cancel. The cast throws if a different dialog appears.
  void Autoriza(const QString& login, const QString& senha) {
    msgs.dialogos.push_back([login, senha](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
      if (login.isEmpty()) {
        dlg.btCancela->click();
        return;
      }
      dlg.edUsuario->setText(login);
      dlg.edSenha->setText(senha);
      dlg.btConfirma->click();
    });
  }
  // The constructor asks for the password, so the authorization is queued first. The period is set
  // to March 2024 to reach the test notes, and the messages so far are dropped so that each test
  // sees only its own.
  std::unique_ptr<TfrmControleNotaFiscalEntrada> Janela() {
    Autoriza(QStringLiteral("ana"), QStringLiteral("ana1"));
    auto j = std::make_unique<TfrmControleNotaFiscalEntrada>(nullptr);
    j->show();
    j->edInicio->setDate({2024, 3, 1});
    j->edFim->setDate({2024, 3, 31});
    j->btFiltrar->click();
    msgs.mensagens.clear();
    return j;
  }
  static QStringList Coluna(QTableWidget* g, int c) {
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i) r << g->item(i, c)->text();
    return r;
  }
  // Finds the row by the note number in column 0, not by its id. When the number is not listed the
  // selection stays as it was.
  static void Seleciona(TfrmControleNotaFiscalEntrada& j, int numero) {
    for (int i = 0; i < j.grNotas->rowCount(); ++i)
      if (j.grNotas->item(i, 0)->text() == QString::number(numero)) j.grNotas->setCurrentCell(i, 0);
  }
};

TEST_F(ControleNotaEntrada, FilterBindsEveryValueAndTakesTheLastDayWhole) {
  auto filtro = [](TTipoDataNotaEntrada tipo, QDate inicio, QDate fim, int fornecedor = 0, const char* cfop = "",
                   TSituacaoFiltroNotaEntrada situacao = TSituacaoFiltroNotaEntrada::Todas) {
    TFiltroNotaEntrada f;
    f.tipo_data = tipo;
    f.inicio = inicio;
    f.fim = fim;
    f.cod_fornecedor = fornecedor;
    f.cfop = QString::fromLatin1(cfop);
    f.situacao = situacao;
    return f;
  };
  const auto entrada = TTipoDataNotaEntrada::Entrada, emissao = TTipoDataNotaEntrada::Emissao;
  const QDate ano(2024, 1, 1), fimAno(2024, 12, 31);
  // The expected numbers are in list order, by entry date and then number even when filtering by
  // issue date: note 12 was issued after 1234 but comes first, as both were entered on 6 March. "
  // 5102 " still finds note 77, so surrounding spaces are ignored, and the quoted text is compared
  // as a plain value and matches nothing.
  const struct {
    const char* nome;
    TFiltroNotaEntrada filtro;
    const char* numeros;
  } casos[] = {
      {"entrada em março", filtro(entrada, {2024, 3, 1}, {2024, 3, 31}), "12,1234"},
      {"emissão em março, o dia 31 inteiro", filtro(emissao, {2024, 3, 1}, {2024, 3, 31}), "1234,77"},
      {"emissão até o dia 30", filtro(emissao, {2024, 3, 1}, {2024, 3, 30}), "1234"},
      {"fornecedor", filtro(emissao, ano, fimAno, 2), "77"},
      {"em digitação", filtro(emissao, ano, fimAno, 0, "", TSituacaoFiltroNotaEntrada::EmDigitacao), "12,1234"},
      {"lançadas", filtro(emissao, ano, fimAno, 0, "", TSituacaoFiltroNotaEntrada::Lancada), "77"},
      {"cfop", filtro(emissao, ano, fimAno, 0, " 5102 "), "77"},
      {"cfop com aspas", filtro(emissao, ano, fimAno, 0, "1' or '1'='1"), ""},
  };
  for (const auto& c : casos) {
    QStringList numeros;
    for (const TLinhaNotaEntrada& l : FiltraNotasEntrada(db, 1, c.filtro)) numeros << QString::number(l.numero);
    EXPECT_EQ(numeros.join(u','), QString::fromLatin1(c.numeros)) << c.nome;
  }
}

TEST_F(ControleNotaEntrada, OpensOnlyForAUserWithTheNfeRight) {
  // With the password dialog cancelled, the constructor throws EAbort and no window exists. The
  // second dialog counted below is the one Janela answers.
  Autoriza(QString(), QString());
  EXPECT_THROW(TfrmControleNotaFiscalEntrada(nullptr), EAbort);
  auto j = Janela();
  EXPECT_EQ(msgs.dialogosExecutados, (std::vector<QString>{"frmConfirmacaoSenha", "frmConfirmacaoSenha"}));
  EXPECT_EQ(j->id_usuario_nota, 5);
  EXPECT_TRUE(j->btImportarXML->isEnabled());
  EXPECT_EQ(j->cbTipoData->currentText(), "Entrada");
  EXPECT_EQ(j->cbSituacao->currentText(), "Todas");
  // By entry date, then number; another company's note never shows.
  EXPECT_EQ(Coluna(j->grNotas, 0), (QStringList{"12", "1234"}));
  EXPECT_EQ(Coluna(j->grNotas, 9), (QStringList{"EM DIGITAÇÃO", "EM DIGITAÇÃO"}));

  // A supplier code that does not exist is dropped without a message.
  j->edFornecedor->setText(QStringLiteral("9"));
  // setText does not emit editingFinished, so the signal is sent by hand, as leaving the field
  // would do.
  emit j->edFornecedor->editingFinished();
  EXPECT_TRUE(j->edFornecedor->text().isEmpty());
  EXPECT_EQ(j->cod_fornecedor_filtro, 0);
  j->edFornecedor->setText(QStringLiteral("1"));
  emit j->edFornecedor->editingFinished();
  EXPECT_EQ(j->lbFornecedor->text(), "F");
  j->cbTipoData->setCurrentIndex(1);
  // The period now runs from 1 March to 31 December, so it is the supplier filter that keeps out
  // note 77, which belongs to supplier 2.
  j->edFim->setDate({2024, 12, 31});
  j->btFiltrar->click();
  EXPECT_EQ(Coluna(j->grNotas, 0), (QStringList{"12", "1234"}));
  EXPECT_TRUE(msgs.mensagens.empty());

  // The grid and `notas` are emptied together because they describe the same rows.
  j->grNotas->setRowCount(0);
  j->notas.clear();
  j->btLancarNota->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Nenhuma nota selecionada!"});
}

TEST_F(ControleNotaEntrada, PostingFromTheListAndFromAStaleRow) {
  auto j = Janela();
  Seleciona(*j, 1234);
  // Confirmation answers are queued before the click, since the question is asked while the click
  // is being handled.
  msgs.respostas.push_back(true);
  j->btLancarNota->click();
  EXPECT_EQ(msgs.Textos(),
            (std::vector<QString>{"Confirma o lançamento dos itens em estoque e contas a pagar da nota 1234?",
                                  "Nota itens em estoque e contas a pagar lançados com sucesso!"}));
  EXPECT_EQ(Coluna(j->grNotas, 9), (QStringList{"EM DIGITAÇÃO", "LANÇADA"}));
  // One payable for each of the note's three instalments.
  EXPECT_EQ(Linhas("select count(*) from cpagar"), "3");

  // The list shows it posted: refused before the question.
  msgs.mensagens.clear();
  Seleciona(*j, 1234);
  j->btLancarNota->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Esta nota já foi lançada!"});

  // Note 12 is posted on another station after the list was read.
  tdb.Exec("insert into nota_entrada_item (id_nota_entrada, id_empresa, item, id_material, quantidade, valor_unitario)"
           " values (3, 1, 1, 10, 1, 1);"
           "update nota_entrada set id_situacao = 1 where id_nota_entrada = 3");
  msgs.mensagens.clear();
  Seleciona(*j, 12);
  msgs.respostas.push_back(true);
  j->btLancarNota->click();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Confirma o lançamento dos itens em estoque e contas a pagar da nota 12?",
                                                 "Esta nota já foi lançada!"}));
  // The stock movement's remark carries the note's id, 3, and not its number, 12. Zero rows show
  // that the refused posting wrote no movement.
  EXPECT_EQ(Linhas("select count(*) from movimentoestoque where observacao = 'Nota: 3'"), "0");
  // Note 12 now reads as posted, so the list is reloaded after a refusal too.
  EXPECT_EQ(Coluna(j->grNotas, 9), (QStringList{"LANÇADA", "LANÇADA"}));
}

TEST_F(ControleNotaEntrada, WithoutTheDefaultAccountTheListSaysOnlyTheStockWasPosted) {
  // Must run before posting. It leaves the note's stock part possible and takes away the account
  // the payables would go to.
  tdb.Exec("update empresas set id_conta_padrao_cpagar_nfe = null");
  auto j = Janela();
  Seleciona(*j, 1234);
  msgs.respostas.push_back(true);
  j->btLancarNota->click();
  const std::vector<QString> t = msgs.Textos();
  // An ASSERT, because the next lines index t[1] and t[2] and would read past the end of a shorter
  // list.
  ASSERT_EQ(t.size(), 3u);
  EXPECT_TRUE(t[1].startsWith("Não foi definida nas configurações a conta padrão"));
  EXPECT_EQ(t[2], "Itens da nota lançados em estoque com sucesso! As contas a pagar não foram lançadas.");
  // The note still becomes posted (1) although no payables were created.
  EXPECT_EQ(Linhas("select id_situacao from nota_entrada where id_nota_entrada = 1"), "1");
}

TEST_F(ControleNotaEntrada, DeletingChecksTheStatusUnderTheLock) {
  auto j = Janela();
  // Note 12 posted on another station after the list was read: nothing deleted.
  tdb.Exec("update nota_entrada set id_situacao = 1 where id_nota_entrada = 3");
  Seleciona(*j, 12);
  // The row on screen still shows the old status, so the question is asked and the refusal comes
  // only after the answer.
  msgs.respostas.push_back(true);
  j->btExcluir->click();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Confirma a exclusão da nota 12?",
                                                 "Esta nota já foi lançada, não será possível sua exclusão!"}));
  EXPECT_EQ(Linhas("select count(*) from nota_entrada where id_nota_entrada = 3"), "1");
  msgs.mensagens.clear();
  // The list was reloaded: now refused before the question.
  Seleciona(*j, 12);
  j->btExcluir->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Esta nota já foi lançada, não será possível sua exclusão!"});

  msgs.mensagens.clear();
  Seleciona(*j, 1234);
  // Answering no leaves all four items, the inactive one included. The note stays selected, so the
  // next click acts on it without selecting again.
  msgs.respostas.push_back(false);
  j->btExcluir->click();
  EXPECT_EQ(Linhas("select count(*) from nota_entrada_item where id_nota_entrada = 1"), "4");
  msgs.respostas.push_back(true);
  j->btExcluir->click();
  // Only the last message is checked because the texts of both clicks have accumulated.
  EXPECT_EQ(msgs.Textos().back(), "Nota excluída com sucesso!");
  // Counts cannot be negative, so a sum of 0 proves that items, instalments and header are all
  // gone.
  EXPECT_EQ(Linhas("select (select count(*) from nota_entrada_item where id_nota_entrada = 1) +"
                   " (select count(*) from nota_entrada_duplicata where id_nota_entrada = 1) +"
                   " (select count(*) from nota_entrada where id_nota_entrada = 1)"),
            "0");
  EXPECT_EQ(Coluna(j->grNotas, 0), QStringList{"12"});
}

TEST_F(ControleNotaEntrada, IncludeAndChangeOpenTheHeaderEditor) {
  auto j = Janela();
  std::vector<std::pair<int, int>> abertos;
  // Records the note id and user the editor was opened with, then rejects the dialog so that the
  // modal call returns to the list.
  auto registra = [&abertos](QDialog& d) {
    auto& n = dynamic_cast<TfrmDetalheNotaFiscalEntrada&>(d);
    abertos.emplace_back(n.IdNota(), n.id_usuario_nota);
    d.reject();
  };
  msgs.dialogos.push_back(registra);
  j->btIncluir->click();
  Seleciona(*j, 1234);
  // A handler serves one dialog, so it is queued again for the second button.
  msgs.dialogos.push_back(registra);
  j->btAlterar->click();
  // Including opens the editor with id 0, a note not stored yet. Changing passes the id 1 of the
  // selected row, whose number is 1234.
  EXPECT_EQ(abertos, (std::vector<std::pair<int, int>>{{0, 5}, {1, 5}}));
}

}  // namespace
