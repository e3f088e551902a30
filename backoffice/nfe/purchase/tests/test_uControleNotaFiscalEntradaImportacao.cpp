// The NF-e import window offscreen, as a clerk uses it: the right asked at
// creation, a broken file warned about, a supplier's note loaded, its missing
// registers created and the note imported; and the two windows that open it.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "ImportacaoFixture.h"
#include "Transacao.h"
#include "uBuscaRegistro.h"
#include "uBuscafornecedores.h"
#include "uConfirmacaoSenha.h"
#include "uControleNotaFiscalEntrada.h"
#include "uControleNotaFiscalEntradaImportacao.h"
#include "uMovimentoEstoque.h"
#include "uTelasNotaEntrada.h"

namespace {

using Janela = TfrmControleNotaFiscalEntradaImportacao;

class JanelaImportacao : public ImportacaoFixture {
 protected:
  void SetUp() override {
    ImportacaoFixture::SetUp();
    // The search dialogs keep their choices in the station settings.
    CriaPastaPrograma(QStringLiteral("CONF"));
  }
  // Cria returns null when the user is refused, so show is guarded and the null goes on to the
  // caller. The caller owns the window, and dropping the pointer destroys it.
  std::unique_ptr<Janela> Abre() {
    auto j = Janela::Cria(nullptr, 5);
    if (j) j->show();
    return j;
  }
  // Setting the text on the table item makes the table signal a change, which is what triggers the
  // recomputation the tests look at. The cell must already hold an item, since item() returns null
  // for an empty one.
  static void Edita(Janela& j, int linha, int coluna, const QString& texto) {
    j.grItens->item(linha, coluna)->setText(texto);
  }
  // setCurrentIndex emits currentIndexChanged but not activated, which Qt keeps for a choice made
  // by the user, so activated is emitted by hand. The type column holds a combo box as its cell
  // widget.
  static void Tipo(Janela& j, int linha, int indice) {
    auto* cb = qobject_cast<QComboBox*>(j.grItens->cellWidget(linha, Janela::cTipo));
    cb->setCurrentIndex(indice);
    emit cb->activated(indice);
  }
};

TEST_F(JanelaImportacao, OpensOnlyForAnActiveUserWithTheNfeRight) {
  // Three ways to be refused: user 6 lacks the right, user 7 has it but is in situation 3, and
  // user 99 is not inserted here. All three get the same text, hence three equal messages.
  tdb.Exec("insert into usuarios (usu_001, usu_002, b_acesso_nfe) values (6, 'BIA', false), (7, 'CAIO', true);"
           "update usuarios set sit_001 = 3 where usu_001 = 7;");
  for (int usuario : {6, 7, 99}) EXPECT_EQ(Janela::Cria(nullptr, usuario), nullptr) << usuario;
  EXPECT_EQ(msgs.Textos(), std::vector<QString>(3, TextoSemAcessoImportacaoNFe()));
  auto j = Abre();
  ASSERT_TRUE(j);
  EXPECT_EQ(Janela::Aberta(), j.get());
  EXPECT_EQ(j->windowTitle(), "Controle de Nota de Fiscal de Entrada - Importação XML");
  EXPECT_EQ(j->pgNota->tabText(j->pgNota->currentIndex()), "Itens");
  EXPECT_EQ(j->Regras.id_usuario_nota, 5);
  // Importing with nothing loaded.
  j->btImportarNFe->click();
  // The three refusals above are still recorded, so the last message is the one this click
  // produced.
  EXPECT_EQ(msgs.Textos().back(), "Nenhuma nota selecionada para importar!");
  // Aberta() must return to null when the window is destroyed, or it would hand out a dangling
  // pointer.
  j.reset();
  EXPECT_EQ(Janela::Aberta(), nullptr);
}

TEST_F(JanelaImportacao, AFileThatIsNoNoteIsWarnedAbout) {
  auto j = Abre();
  const QString quebrado = QDir(pasta.path()).filePath("quebrado.xml");
  // The first content is cut off with its tags still open; the second is well-formed XML whose
  // root is not a note. Both must end in the same single warning.
  for (const QByteArray& conteudo : {QByteArray("<NFe><infNFe versao=\"4.00\"><ide><nNF>1"),
                                     QByteArray("<?xml version=\"1.0\"?><pedido>nada</pedido>")}) {
    QFile f(quebrado);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(conteudo);
    // Closed before the click so that the bytes are on disk when the window reads the file.
    f.close();
    msgs.mensagens.clear();
    // EscolheArquivo stands in for the file dialog, and an empty string returned from it means the
    // user cancelled.
    j->EscolheArquivo = [&] { return quebrado; };
    j->btSelecionar->click();
    EXPECT_EQ(j->edArquivo->text(), quebrado);
    ASSERT_EQ(msgs.mensagens.size(), 1u) << conteudo.toStdString();
    EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
    EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
    // The comparison stops at the fixed heading, because the text after it is the detail of the
    // particular error.
    EXPECT_TRUE(msgs.mensagens[0].texto.startsWith(
        "Não foi possível carregar este arquivo, certifique-se de que o XML é de uma nota válida!\n"
        "Detalhes do erro: \n"))
        << msgs.mensagens[0].texto.toStdString();
  }
  // A cancelled file dialog does nothing.
  msgs.mensagens.clear();
  // The loop left a path in the box; it is emptied so that the check below can tell whether the
  // cancelled dialog wrote anything.
  j->edArquivo->clear();
  j->EscolheArquivo = [] { return QString(); };
  j->btSelecionar->click();
  EXPECT_TRUE(j->edArquivo->text().isEmpty());
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(JanelaImportacao, ANoteIsLoadedItsRegistersCreatedAndImported) {
  NotaXml n;
  n.modFrete = "9";
  auto j = Abre();
  j->CarregaArquivo(Escreve(n));
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_EQ(j->edNumero->text(), "4321");
  EXPECT_EQ(j->edFornecedor->text(), "DISTRIBUIDORA DE BEBIDAS SA");
  EXPECT_EQ(j->edChave->text(), "35250322333444000155550010000043211000043212");
  EXPECT_EQ(j->cbModalidadeFrete->currentText(), "Sem frete");
  EXPECT_EQ(j->grDocRef->rowCount(), 2);
  EXPECT_EQ(j->grDuplicatas->rowCount(), 2);
  // ImageIndex 4 marks a register that was not found and 5 one that was. The item row carries the
  // same two values in the user data of its cEncontrado cell.
  EXPECT_EQ(j->btFornecedor->property("ImageIndex").toInt(), 4);
  EXPECT_EQ(j->btTransportador->property("ImageIndex").toInt(), 4);
  ASSERT_EQ(j->grItens->rowCount(), 1);
  EXPECT_EQ(j->grItens->item(0, Janela::cEncontrado)->data(Qt::UserRole).toInt(), 4);

  // Nothing can be imported while something is missing.
  Tipo(*j, 0, 1);  // "Produto"
  Edita(*j, 0, Janela::cCategoria, "1");
  // The fraction is the number of stock units in a purchased one: 2 boxes at 60.00 with fraction
  // 12 become 24 units at 60.00 / 12 = 5.00.
  Edita(*j, 0, Janela::cFracao, "12");
  EXPECT_EQ(j->grItens->item(0, Janela::cQtdFrac)->text(), "24,0000");
  EXPECT_EQ(j->grItens->item(0, Janela::cVCusto)->text(), "5,0000");
  // The margin is applied over the unit cost: 5.00 plus 40 % is 7.00.
  Edita(*j, 0, Janela::cMargem, "40");
  EXPECT_EQ(j->grItens->item(0, Janela::cVenda)->text(), "7,0000");
  // The refusal lists supplier, carrier and products together instead of stopping at the first one
  // missing.
  j->btImportarNFe->click();
  EXPECT_EQ(msgs.Textos().back(),
            "Impossível fazer a importação!\nFornecedor não encontrado no cadastro!\n"
            "Transportador não encontrado no cadastro!\nProduto(s) não encontrado(s) no cadastro! Faça a "
            "importação dos cadastros ou selecione os registros correspondentes para cada item!\n");

  // "Verificar e Importar Cadastros" registers supplier, carrier and product.
  msgs.respostas.push_back(true);
  j->btVerificarCadastros->click();
  EXPECT_EQ(msgs.mensagens.back().texto, "Confirma a importação dos dados de fornecedor e produtos desta nota?");
  EXPECT_EQ(j->btFornecedor->property("ImageIndex").toInt(), 5);
  EXPECT_EQ(j->btTransportador->property("ImageIndex").toInt(), 5);
  EXPECT_EQ(j->grItens->item(0, Janela::cEncontrado)->data(Qt::UserRole).toInt(), 5);
  EXPECT_EQ(j->grItens->item(0, Janela::cCodInt)->text(), "7891234567895");
  EXPECT_EQ(j->grItens->item(0, Janela::cProdutoInterno)->text(), "CERVEJA LATA 350ML");
  msgs.mensagens.clear();
  // On the second run the registers are all found, so the click informs without asking and needs
  // no queued answer.
  j->btVerificarCadastros->click();
  EXPECT_EQ(msgs.Textos(),
            std::vector<QString>{"Todos os dados de fornecedor e produtos já encontram-se no banco de dados!"});

  // "Importar NFe": asked, written, posted, and the window closes.
  msgs.mensagens.clear();
  msgs.respostas.push_back(true);
  j->btImportarNFe->click();
  EXPECT_EQ(msgs.Textos(),
            (std::vector<QString>{"Confirma a importação desta nota?", "Nota importada com sucesso!"}));
  EXPECT_EQ(j->Tag, 1);
  EXPECT_EQ(j->result(), QDialog::Accepted);
  // The item is stored in stock units, 24 at 5.00, not as 2 boxes at 60.00. Situation 1 is that of
  // a posted note.
  EXPECT_EQ(Linhas("select i.quantidade, i.valor_unitario, n.id_situacao from nota_entrada n join nota_entrada_item i"
                   " on i.id_nota_entrada = n.id_nota_entrada where n.id_nota_entrada = " +
                   QString::number(j->Regras.id_nota)),
            "24.0000/5.0000/1");
  // The stock moves by the same 24 units the item stores, which ties the posting to the converted
  // quantity.
  EXPECT_EQ(Linhas("select quantidade from movimentoestoque"), "24.0000");

  // The same file again: refused before the question.
  auto outra = Abre();
  outra->CarregaArquivo(Escreve(n));
  msgs.mensagens.clear();
  outra->btImportarNFe->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Esta nota já foi cadastrada!"});
}

TEST_F(JanelaImportacao, RegistersAndCategoriesArePickedFromTheSearch) {
  CadastraFornecedor();
  // Margin 25 and fraction 1 on the product feed the price expected below. Both registers are in
  // situation 4, and their text codes differ from their ids so that the two cannot be confused in
  // the checks.
  tdb.Exec("insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, mat_008, mat_018, fracao, cat_001,"
           " sit_001) values (30, 1, 'CHOPP BARRIL', 'CH30', 1, 9, 25, 1, 1, 4);"
           "insert into composicao (id_composicao, id_empresa, descricao, codigo_ref, id_unidade, id_setor, fracao,"
           " id_situacao) values (6, 1, 'LUPULO', 'LP6', 1, 1, 1, 4);");
  NotaXml n;
  // "SEM GTIN" is what the NF-e layout puts in place of a bar code when the product has none, so
  // the item brings no bar code to be matched by.
  n.itens[0].cEAN = "SEM GTIN";
  auto j = Abre();
  j->CarregaArquivo(Escreve(n));
  // Queues the handling of one search dialog, so it must be called before the click that opens it.
  // The cast to a reference throws if another kind of dialog appears. Confirming takes the row the
  // search left current, so the term has to lead to the wanted register.
  const auto procura = [this](const char* termo) {
    msgs.dialogos.push_back([termo](QDialog& d) {
      auto& busca = dynamic_cast<TfrmBuscaRegistro&>(d);
      busca.edBusca->setText(QString::fromLatin1(termo));
      busca.btPesquisar->click();
      busca.btConfirma->click();
    });
  };
  // Without a type there is nothing to search.
  j->btCodInt->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Coluna tipo de produto não definida!"});
  // A product: its code, name and margin; the price follows the margin over
  // the cost of 60.00 a box.
  Tipo(*j, 0, 1);
  procura("CHOPP");
  j->btCodInt->click();
  EXPECT_EQ(j->grItens->item(0, Janela::cCodInt)->text(), "CH30");
  EXPECT_EQ(j->grItens->item(0, Janela::cProdutoInterno)->text(), "CHOPP BARRIL");
  EXPECT_EQ(j->grItens->item(0, Janela::cMargem)->text(), "25,00");
  // 60.00 plus the register's 25 % is 75.00.
  EXPECT_EQ(j->grItens->item(0, Janela::cVenda)->text(), "75,0000");
  EXPECT_EQ(j->grItens->item(0, Janela::cEncontrado)->data(Qt::UserRole).toInt(), 5);
  // A matched item keeps its register's category: no search opens.
  const size_t dialogos = msgs.dialogosExecutados.size();
  j->btCategoria->click();
  EXPECT_EQ(msgs.dialogosExecutados.size(), dialogos);
  // Another type clears the match; a raw material and a category are picked.
  Tipo(*j, 0, 2);
  EXPECT_TRUE(j->grItens->item(0, Janela::cCodInt)->text().isEmpty());
  // The category is picked before the raw material, since a matched item no longer opens the
  // category search.
  procura("BEBIDAS");
  j->btCategoria->click();
  EXPECT_EQ(j->grItens->item(0, Janela::cCategoria)->text(), "1");
  procura("LUPULO");
  j->btCodInt->click();
  EXPECT_EQ(j->grItens->item(0, Janela::cCodInt)->text(), "LP6");
  // The cell has a text of its own beneath the combo box, and it must follow the chosen type.
  EXPECT_EQ(j->grItens->item(0, Janela::cTipo)->text(), "Matéria Prima");
  // Index 2 of the combo is stored as "C", and the item keeps the register's id, 6, while the grid
  // shows its code, LP6.
  EXPECT_EQ(j->Regras.cdsNotaEntradaItem[0].tipo_item, "C");
  EXPECT_EQ(j->Regras.cdsNotaEntradaItem[0].id_produto_interno, 6);
  // The margin box edits the current item.
  j->edMargem->setText(QStringLiteral("20"));
  // Setting the text from code does not emit editingFinished, so it is emitted to apply the
  // margin: 60.00 plus 20 % is 72.00.
  emit j->edMargem->editingFinished();
  EXPECT_EQ(j->grItens->item(0, Janela::cVenda)->text(), "72,0000");
  // The one message is still the warning from the start, so none of the later picks produced
  // another.
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Coluna tipo de produto não definida!"});
}

TEST_F(JanelaImportacao, AFailedWriteIsToldAfterItsTransactionEnded) {
  CadastraFornecedor();
  // Supplier and carrier are registered beforehand, leaving the product as the one register to
  // create. The trigger makes that insert fail inside PostgreSQL, so the error comes from a real
  // statement within the operation.
  tdb.Exec("insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, cnpj,"
           " id_usuario_cadastro) values (9, 1, 'T', 'T', '33444555000166', 5);"
           "create function falha_material() returns trigger language plpgsql as $$"
           " begin raise exception 'disco cheio'; end $$;"
           "create trigger falha before insert on materiais for each row execute function falha_material();");
  auto j = Abre();
  j->CarregaArquivo(Escreve(NotaXml{}));
  // Type, category and margin are filled so that the click gets as far as the insert the trigger
  // rejects.
  Tipo(*j, 0, 1);
  Edita(*j, 0, Janela::cCategoria, "1");
  Edita(*j, 0, Janela::cMargem, "10");
  // The box waits on the user only once nothing is held: the service records
  // whether a transaction was open when it was shown.
  struct Observador final : public ServicoMensagens {
    ServicoMensagens* anterior;
    // Copies of a QSqlDatabase refer to the same connection, so this one sees the transaction
    // state of the original.
    QSqlDatabase db;
    std::vector<std::pair<QString, bool>> vistas;
    void Mostra(const QString& t, const QString& x, IconeMensagem i) override {
      vistas.emplace_back(t, TransacaoBanco::Ativa(db));
      anterior->Mostra(t, x, i);
    }
    bool PerguntaSimNao(const QString& t, const QString& x, IconeMensagem i, BotaoPadrao p) override {
      return anterior->PerguntaSimNao(t, x, i, p);
    }
    int ExecutaModal(QDialog& d) override { return anterior->ExecutaModal(d); }
  } observador;
  observador.db = db;
  // Installing returns the service that was active. It is kept both to forward calls to and to be
  // put back afterwards.
  observador.anterior = InstalaServicoMensagens(&observador);
  msgs.respostas.push_back(true);
  j->btVerificarCadastros->click();
  // Put back before the assertions: ASSERT_GE leaves the function on failure, and the global
  // service would then point to a local object that no longer exists.
  InstalaServicoMensagens(observador.anterior);
  ASSERT_GE(observador.vistas.size(), 1u);
  EXPECT_EQ(observador.vistas[0], (std::pair<QString, bool>{"Erro Executando SQL", false}));
  // msgs also records the confirmation, so index 0 is the question and index 1 the error. The
  // observer notes no questions, so the same error is at its index 0.
  EXPECT_TRUE(msgs.mensagens[1].texto.startsWith("linhas : [{")) << msgs.mensagens[1].texto.toStdString();
  EXPECT_EQ(Linhas("select count(*) from materiais where mat_003 = 'CERVEJA LATA 350ML'"), "0");
  EXPECT_EQ(j->btTransportador->property("ImageIndex").toInt(), 5);
}

TEST_F(JanelaImportacao, ANoteAddressedToAnotherCompanyIsRefusedBeforeAnythingIsWritten) {
  CadastraFornecedor();
  NotaXml n;
  n.destCNPJ = "99888777000166";
  auto j = Abre();
  j->CarregaArquivo(Escreve(n));
  // The three counts are taken as one string after loading, so that the same query at the end
  // shows whether either button wrote a row.
  const QString antes = Linhas("select (select count(*) from fornecedor), (select count(*) from materiais),"
                               " (select count(*) from nota_entrada)");
  // The recipient is checked before the confirmation in both operations: the refusal is the sole
  // message, and no answer is queued.
  for (QPushButton* b : {j->btVerificarCadastros, j->btImportarNFe}) {
    msgs.mensagens.clear();
    b->click();
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Esta nota não é destinada a esta empresa! CNPJ/CPF do "
                                                  "destinatário: 99888777000166"});
  }
  EXPECT_EQ(Linhas("select (select count(*) from fornecedor), (select count(*) from materiais),"
                   " (select count(*) from nota_entrada)"),
            antes);
}

TEST_F(JanelaImportacao, TheInvoiceListAndTheStockMovementWindowOpenIt) {
  RegistraTelasNotaEntrada();
  // The invoice list's "Importar XML".
  msgs.dialogos.push_back([](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
    dlg.edUsuario->setText(QStringLiteral("ana"));
    dlg.edSenha->setText(QStringLiteral("ana1"));
    dlg.btConfirma->click();
  });
  TfrmControleNotaFiscalEntrada lista(nullptr);
  int usuario = 0;
  msgs.dialogos.push_back([&](QDialog& d) {
    // The window is used just to read which user it was given, then rejected. That user must be
    // ana, id 5, who confirmed the password.
    usuario = dynamic_cast<Janela&>(d).Regras.id_usuario_nota;
    d.reject();
  });
  lista.btImportarXML->click();
  EXPECT_EQ(usuario, 5);
  // The stock movement window's "NFE Entrada  varios itens", with the session
  // user, and its supplier search with "Cadastra Fornecedor".
  tdb.Exec("update usuarios set b_alteracao_estoque = true where usu_001 = 5");
  auto mov = TfrmMovimentoEstoque::Cria(nullptr, QStringLiteral("M"), 0);
  ASSERT_TRUE(mov);
  // Reset so that the 5 expected next has to come from the second opening.
  usuario = 0;
  msgs.dialogos.push_back([&](QDialog& d) {
    usuario = dynamic_cast<Janela&>(d).Regras.id_usuario_nota;
    d.reject();
  });
  mov->btnentradanota->click();
  EXPECT_EQ(usuario, 5);
  // A supplier registered from the search shows in it at once.
  QString botao;
  // Starting both at -1 makes the check fail if the handler does not run: depois would be -1 while
  // antes + 1 is 0.
  int antes = -1, depois = -1;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& busca = dynamic_cast<TfrmBuscafornecedores&>(d);
    botao = busca.btCadastraFornecedor->text();
    antes = busca.cxGrid1->model()->rowCount();
    // Queued while the search is on screen, because the registration dialog opens from inside it,
    // during the click below. The insert plays the part of the saved form, and accept tells the
    // search to reload.
    msgs.dialogos.push_back([&](QDialog& cadastro) {
      tdb.Exec("insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social,"
               " id_usuario_cadastro) values (30, 1, 'NOVO', 'NOVO LTDA', 5)");
      cadastro.accept();
    });
    busca.btCadastraFornecedor->click();
    depois = busca.cxGrid1->model()->rowCount();
    d.reject();
  });
  mov->btFornecedor->click();
  EXPECT_EQ(botao, "Cadastra Fornecedor");
  EXPECT_EQ(depois, antes + 1);
  EXPECT_EQ(msgs.dialogosExecutados,
            (std::vector<QString>{"frmConfirmacaoSenha", "frmControleNotaFiscalEntradaImportacao",
                                  "frmControleNotaFiscalEntradaImportacao", "frmBuscafornecedores",
                                  "frmDetalheFornecedor"}));
  // Both are set back to null so that the screens registered at the top do not stay in place for
  // later tests.
  DefineJanelaNFeEntrada(nullptr);
  DefineBuscaFornecedores(nullptr);
}

}  // namespace
