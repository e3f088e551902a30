// The purchase invoice header editor and its two small editors offscreen on
// PostgreSQL: a posted note read-only, the checks before the save, the supplier
// and number look-ups, the instalment proposal and its limit, the removal with
// renumbering, the referenced document checks, a new note saved before its first
// child row, and a save refused when another station posted the note meanwhile.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "LancamentoFixture.h"
#include "uDetalheNotaEntradaDocReferenciado.h"
#include "uDetalheNotaEntradaDuplicata.h"
#include "uDetalheNotaFiscalEntrada.h"
#include "uNotaEntradaTotais.h"

namespace {

// The tests run through what a user can reach: type into a field, click, then compare the stored
// rows, the grids and the messages. Questions are answered in advance through msgs.respostas, and
// modal dialogs are driven by handlers queued in msgs.dialogos, so both must be pushed before the
// click that needs them. Linhas gives the result as text, with "/" between columns and ";" between
// rows.
class DetalheNotaEntrada : public LancamentoFixture {
 protected:
  // The base runs first because the update needs its note 1. The total of 100 is what the
  // instalment tests count down from, and the May 2024 date sets the year for the repeated number
  // test. After setval to 10 the sequence hands out 11 next, clear of the ids written by hand.
  void SetUp() override {
    LancamentoFixture::SetUp();
    // Freight and the items' values stored as the editor left them.
    tdb.Exec("delete from nota_entrada_duplicata;"
             "update nota_entrada set valor_total = 100, data_emissao = '2024-05-10' where id_nota_entrada = 1;"
             // The notes written here took their ids by hand: new ones come after them.
             "select setval('nota_entrada_id_nota_entrada_seq', 10)");
  }
  // The 5 is the user, which a new note takes as its id_usuario. An id of 0 opens the editor
  // inserting a new note. The form is shown because some tests look at isVisible(), which is false
  // for the children of a hidden window.
  std::unique_ptr<TfrmDetalheNotaFiscalEntrada> Editor(int id = 1) {
    auto f = std::make_unique<TfrmDetalheNotaFiscalEntrada>(nullptr, 5, id);
    f->show();
    return f;
  }
  // setText() does not emit editingFinished, which Qt sends on Enter or loss of focus. Without
  // emitting it here the look-ups and the totals tied to leaving the field would not run.
  static void Digita(QLineEdit* ed, const QString& texto) {
    ed->setText(texto);
    emit ed->editingFinished();
  }
  // Reads the form's own record, not the widget or the table, so a test can see a value that is
  // not saved yet and tell null from empty text.
  static QVariant Valor(TfrmDetalheNotaFiscalEntrada& f, const char* campo) {
    return f.qrCadastro->Value(QString::fromLatin1(campo));
  }
  // Every cell of the column must hold an item: item() returns nullptr for a cell never filled.
  static QStringList Coluna(QTableWidget* g, int c) {
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i) r << g->item(i, c)->text();
    return r;
  }
  // Reading empties the list, so a check sees just the messages since the previous call. A test
  // that needs two of them must take both from one call.
  std::vector<QString> Textos() {
    std::vector<QString> t = msgs.Textos();
    msgs.mensagens.clear();
    return t;
  }
};

TEST_F(DetalheNotaEntrada, APostedNoteOpensWithNothingToEditAndNoTotalRecomputed) {
  // The total of 77 matches no sum of the rows: the active items make 59.70, or 64.70 with the
  // freight of 5. A recalculation on opening or on leaving a field would therefore show up as
  // another number.
  tdb.Exec("update nota_entrada set id_situacao = 1, valor_total = 77, valor_frete = 5 where id_nota_entrada = 1;"
           "insert into nota_entrada_duplicata (id_nota_entrada, id_empresa, item, numero_duplicata, valor)"
           " values (1, 1, 1, 'A', 77)");
  auto f = Editor();
  EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  EXPECT_EQ(f->pcNota->currentIndex(), 0);
  EXPECT_EQ(Coluna(f->grItens, 2), (QStringList{"CERVEJA", "REFRIGERANTE", "FARINHA", "CERVEJA"}));
  EXPECT_EQ(Coluna(f->grItens, 13), (QStringList{"Produto", "Produto", "M. Prima", "Produto"}));
  for (QPushButton* b : {f->btSalvar, f->btAdicionarItem, f->btAlterarItem, f->btExcluirItem,
                         f->btAdicionarDocumento, f->btAlterarDocumento, f->btExcluirDocumento,
                         f->btAdicionarDuplicata, f->btAlterarDuplicata, f->btExcluirDuplicata,
                         f->btBuscaFornecedor, f->btBuscaTransportador, f->btBuscaCFOP})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  for (QLineEdit* e : {f->edNumero, f->edFornecedor, f->edCFOP, f->edValorFrete, f->edValorSeguro,
                       f->edPlacaUF, f->edTransportador, f->edNumeroFatura})
    EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
  EXPECT_FALSE(f->edEmissao->isEnabled());
  EXPECT_FALSE(f->cbTipoPagamento->isEnabled());
  EXPECT_TRUE(f->mmInformacoes->isReadOnly());
  EXPECT_FALSE(f->btNovo->isVisible() || f->btEditar->isVisible() || f->btExcluir->isVisible());
  // Only "Cancelar", which closes it.
  EXPECT_TRUE(f->btCancelar->isEnabled());

  // Leaving the freight field (or clicking a disabled button) changes nothing.
  emit f->edValorFrete->editingFinished();
  // The handlers are called directly because click() does nothing on a disabled button. This way
  // the handlers themselves must leave a posted note alone, without a message or a dialog.
  f->btAdicionarDuplicataClick();
  f->btExcluirItemClick();
  EXPECT_DOUBLE_EQ(Valor(*f, "valor_total").toDouble(), 77);
  EXPECT_EQ(Linhas("select valor_total from nota_entrada"), "77.00");
  EXPECT_EQ(Linhas("select count(*) from nota_entrada_item where valor_frete is not null and valor_frete <> 0"), "0");
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
  f->btCancelar->click();
  EXPECT_FALSE(f->isVisible());
}

TEST_F(DetalheNotaEntrada, FreightTypedOnANoteBeingTypedRunsTheTotals) {
  tdb.Exec("delete from nota_entrada_item where id_situacao <> 4");
  auto f = Editor();
  ASSERT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Editando);
  Digita(f->edValorFrete, QStringLiteral("10,00"));
  // The active items (33.60 + 18.60 + 7.50) plus the freight.
  EXPECT_EQ(f->edValorTotal->text(), "69,70");
  // Read before the save: leaving the freight field has already spread it over the item rows,
  // while the header row is checked after btSalvar. The sum is rounded, not the shares, so shares
  // with more than two decimals may still add up to 10.00.
  EXPECT_EQ(Linhas("select round(sum(valor_frete), 2) from nota_entrada_item where id_situacao = 4"), "10.00");
  f->btSalvar->click();
  EXPECT_EQ(Linhas("select valor_total, valor_frete from nota_entrada"), "69.70/10.00");
}

TEST_F(DetalheNotaEntrada, PlateStateMustBeEmptyOrAStateInCapitals) {
  const struct {
    const char* uf;
    bool aceita;
  } casos[] = {{"sp", false}, {"XX", false}, {"", true}, {"SP", true}, {"EX", true}};
  for (const auto& c : casos) {
    // A fresh editor for each case, since a refused save leaves the previous one still editing.
    // The rows of the database do carry over, so the refused values come first, before an accepted
    // one is stored.
    auto f = Editor();
    Digita(f->edPlacaUF, QString::fromLatin1(c.uf));
    f->btSalvar->click();
    if (c.aceita) {
      EXPECT_TRUE(Textos().empty()) << c.uf;
      // For the empty case the expected "-" comes from coalesce, which gives it for null and not
      // for ''. An empty state must therefore be stored as null.
      EXPECT_EQ(Linhas("select coalesce(transp_placa_uf, '-') from nota_entrada"), *c.uf ? c.uf : "-") << c.uf;
    } else {
      EXPECT_EQ(Textos(), std::vector<QString>{"UF da placa do veículo de transporte inválida!"}) << c.uf;
      EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Editando) << c.uf;
      EXPECT_NE(Linhas("select coalesce(transp_placa_uf, '-') from nota_entrada"), c.uf) << c.uf;
    }
  }
}

TEST_F(DetalheNotaEntrada, SupplierCarrierAndCfopLookUpsRefuseWhatDoesNotExist) {
  // Supplier 2 belongs to company 1 and serves below as both supplier and carrier. Supplier 3 does
  // exist, but in company 2, so finding it by id alone would be wrong.
  tdb.Exec("insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, cnpj, endereco_logradouro,"
           " endereco_numero, endereco_cidade, inscricao_estadual, id_usuario_cadastro) values"
           " (2, 1, 'TRANSP', 'TRANSPORTES LTDA', '123', 'RUA A', '10', 'RECIFE', '99', 5),"
           " (3, 2, 'DE OUTRA', 'DE OUTRA EMPRESA', null, null, null, null, null, 5)");
  auto f = Editor();
  Digita(f->edFornecedor, QStringLiteral("3"));  // a supplier of another company
  EXPECT_EQ(Textos(), std::vector<QString>{"Cliente não encontrado!"});
  // A refused code does not leave the former supplier in place: the field goes to null and the
  // name is emptied, so the screen cannot show one supplier while the record holds another.
  EXPECT_TRUE(Valor(*f, "id_fornecedor").isNull());
  EXPECT_TRUE(f->edNomeFornecedor->text().isEmpty());
  Digita(f->edFornecedor, QStringLiteral("2"));
  EXPECT_TRUE(Textos().empty());
  EXPECT_EQ(f->edNomeFornecedor->text(), "TRANSPORTES LTDA");
  EXPECT_EQ(f->edEnderecoFornecedor->text(), "RUA A 10 RECIFE");

  Digita(f->edTransportador, QStringLiteral("99"));
  EXPECT_EQ(Textos(), std::vector<QString>{"Transportador (fornecedor) não encontrado!"});
  EXPECT_TRUE(Valor(*f, "id_transportador").isNull());
  Digita(f->edTransportador, QStringLiteral("2"));
  // The carrier is shown by its nome_fantasia, while the same row as a supplier was shown above by
  // its razao_social.
  EXPECT_EQ(f->edNomeTransportador->text(), "TRANSP");
  EXPECT_EQ(f->edIETransportador->text(), "99");

  Digita(f->edCFOP, QStringLiteral("9999"));
  EXPECT_EQ(Textos(), std::vector<QString>{"CFOP não encontrada(o)!"});
  EXPECT_TRUE(Valor(*f, "cfop").isNull());
  Digita(f->edCFOP, QStringLiteral("1102"));
  EXPECT_EQ(f->edCFOPDescricao->text(), "Compra para comercialização");
  Digita(f->edCFOP, QString());
  EXPECT_TRUE(f->edCFOPDescricao->text().isEmpty());
}

TEST_F(DetalheNotaEntrada, DuplicateNumberWarnsOnlyWithinTheSameYearOfIssue) {
  // Same supplier and number as the note being edited, but issued on the last day of 2023 against
  // 2024-05-10. One day later, on 2024-01-01, it falls in the same year and must warn.
  tdb.Exec("insert into nota_entrada (id_nota_entrada, id_empresa, id_fornecedor, id_usuario, numero, cfop,"
           " data_emissao) values (2, 1, 1, 5, 200, '1102', '2023-12-31')");
  auto f = Editor();
  Digita(f->edNumero, QStringLiteral("200"));
  EXPECT_TRUE(Textos().empty());
  tdb.Exec("update nota_entrada set data_emissao = '2024-01-01' where id_nota_entrada = 2");
  // Typed again because the look-up runs on leaving the field; the changed date alone would not
  // bring the warning.
  Digita(f->edNumero, QStringLiteral("200"));
  EXPECT_EQ(Textos(), std::vector<QString>{"Já existe uma nota com esse número para este fornecedor!"});
  // The warning puts the cursor back on the number. An offscreen window may never become active,
  // and then hasFocus() is false whatever the form did, so the check is waived in that case.
  EXPECT_TRUE(f->edNumero->hasFocus() || !f->isActiveWindow());
  // Only a warning: the note saves with that number.
  f->btSalvar->click();
  EXPECT_EQ(Linhas("select numero from nota_entrada where id_nota_entrada = 1"), "200");
}

TEST_F(DetalheNotaEntrada, InstalmentsAreProposedForWhatIsLeftUntilTheTotalIsReached) {
  tdb.Exec("insert into nota_entrada_duplicata (id_nota_entrada, id_empresa, item, numero_duplicata, valor) values"
           " (1, 1, 1, 'A', 30), (1, 1, 2, 'B', 20)");
  auto f = Editor();
  QString proposto, vencimento;
  // The handler stands in for the user while the click below is still running the modal dialog.
  // What it captures is compared afterwards. The cast to a reference throws if some other dialog
  // was opened.
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& dup = dynamic_cast<TfrmDetalheNotaEntradaDuplicata&>(d);
    proposto = dup.edValor->text();
    vencimento = dup.edVencimento->date().toString(Qt::ISODate);
    EXPECT_EQ(dup.edItem->text(), "3");
    dup.edNumero->setText(QStringLiteral("C"));
    dup.btSalvar->click();
  });
  f->btAdicionarDuplicata->click();
  // What is left of the total: 100 - (30 + 20) = 50.
  EXPECT_EQ(proposto, "50,00");
  EXPECT_EQ(vencimento, QDate::currentDate().toString(Qt::ISODate));
  EXPECT_EQ(Coluna(f->grDuplicatas, 1), (QStringList{"A", "B", "C"}));
  EXPECT_EQ(Linhas("select item, valor from nota_entrada_duplicata where numero_duplicata = 'C'"), "3/50.00");

  // The stored instalments now reach the total: no editor.
  f->btAdicionarDuplicata->click();
  EXPECT_EQ(Textos(), std::vector<QString>{"O valor das duplicatas já atingiu o valor total da nota!"});
  // Still the one dialog of the first click: 30 + 20 + 50 = 100, so the second click stopped at
  // the message.
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);

  // A value of 0 is no instalment.
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& dup = dynamic_cast<TfrmDetalheNotaEntradaDuplicata&>(d);
    dup.edValor->setText(QStringLiteral("0"));
    dup.btSalvar->click();
    // The refused save leaves the record in edit, so the handler has to cancel to end the dialog.
    EXPECT_EQ(dup.qrCadastro->State(), TQueryCadastro::Estado::Editando);
    dup.btCancelar->click();
  });
  // The button acts on the current row, so one must be selected. The total is already reached
  // here, yet an existing instalment still opens: that limit concerns adding.
  f->grDuplicatas->setCurrentCell(0, 0);
  f->btAlterarDuplicata->click();
  EXPECT_EQ(Textos(), std::vector<QString>{"Valor inválido"});
  EXPECT_EQ(Linhas("select valor from nota_entrada_duplicata where item = 1"), "30.00");
}

TEST_F(DetalheNotaEntrada, RemovingTheFirstOfThreeInstalmentsRenumbersTheOthers) {
  tdb.Exec("insert into nota_entrada_duplicata (id_nota_entrada, id_empresa, item, numero_duplicata, valor) values"
           " (1, 1, 1, 'A', 30), (1, 1, 2, 'B', 20), (1, 1, 3, 'C', 10)");
  auto f = Editor();
  f->grDuplicatas->setCurrentCell(0, 0);
  // The first click is answered no and must leave all three rows; the second is answered yes. Both
  // questions name item 1, as the selection has not moved.
  msgs.respostas.push_back(false);
  f->btExcluirDuplicata->click();
  EXPECT_EQ(Linhas("select count(*) from nota_entrada_duplicata"), "3");
  msgs.respostas.push_back(true);
  f->btExcluirDuplicata->click();
  EXPECT_EQ(Textos(), (std::vector<QString>{"Confirma a exclusão do item 1?", "Confirma a exclusão do item 1?",
                                            "Item excluído!"}));
  // The numbers close up in their old order: B goes from 2 to 1 and C from 3 to 2, leaving no gap.
  EXPECT_EQ(Linhas("select item, numero_duplicata from nota_entrada_duplicata order by item"), "1/B;2/C");
  EXPECT_EQ(Coluna(f->grDuplicatas, 0), (QStringList{"1", "2"}));
  // With nothing listed there is nothing to remove.
  tdb.Exec("delete from nota_entrada_doc_referenciado");
  // The rows were deleted behind the form's back, so the grids must be reloaded before the click
  // finds nothing selected.
  f->CarregaListas();
  f->btExcluirDocumento->click();
  EXPECT_EQ(Textos(), std::vector<QString>{"Nenhum item selecionado!"});
}

TEST_F(DetalheNotaEntrada, ReferencedDocumentsNeedAWholeKeyOrTheEcfNumbers) {
  // A null message means the save is accepted. The two NFE cases differ by a single digit of
  // length, 43 against 44, and an ECF number of "0" counts as not informed.
  const struct {
    const char* tipo;
    int chave;
    const char *ecf, *cupom;
    const char* mensagem;
  } casos[] = {
      {"NFE", 43, "", "", "A chave da NFe/SAT é inválida!"},
      {"NFE", 44, "", "", nullptr},
      {"ECF", 0, "0", "12", "Informe o número do ECF!"},
      {"ECF", 0, "3", "", "Informe o número do cupom!"},
      {"ECF", 0, "3", "12", nullptr},
  };
  int salvos = 0;
  for (const auto& c : casos) {
    TfrmDetalheNotaEntradaDocReferenciado d(nullptr, 1, 0);
    d.show();
    d.cbTipoDoc->setCurrentIndex(QString::fromLatin1(c.tipo) == QLatin1String("ECF") ? 1 : 0);
    d.edChave->setText(QString(c.chave, u'3'));
    d.edNumeroECF->setText(QString::fromLatin1(c.ecf));
    d.edNumeroCupom->setText(QString::fromLatin1(c.cupom));
    d.btSalvar->click();
    if (c.mensagem) {
      EXPECT_EQ(Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)}) << c.mensagem;
      EXPECT_EQ(d.qrCadastro->State(), TQueryCadastro::Estado::Inserindo);
    } else {
      EXPECT_TRUE(Textos().empty()) << c.tipo;
      ++salvos;
    }
  }
  // The refused cases used up no number, so the two saved rows are items 1 and 2. In the ECF row
  // the key's length comes out blank, which means a null key: length('') would read 0.
  EXPECT_EQ(Linhas("select item, tipo_doc, length(chave_nfe), numero_ecf, numero_cupom_ecf, id_situacao from"
                   " nota_entrada_doc_referenciado order by item"),
            QStringLiteral("1/NFE/44///4;2/ECF//3/12/4"));
  EXPECT_EQ(salvos, 2);
}

TEST_F(DetalheNotaEntrada, ANewNoteIsSavedBeforeItsFirstChildRowWhenTheUserAgrees) {
  auto f = Editor(0);
  EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Inserindo);
  EXPECT_EQ(Valor(*f, "id_usuario").toInt(), 5);
  EXPECT_EQ(Valor(*f, "id_situacao").toInt(), 0);
  EXPECT_EQ(Valor(*f, "serie").toInt(), 1);
  EXPECT_EQ(Valor(*f, "transp_modalidade").toInt(), 1);
  EXPECT_EQ(f->edEmissao->date(), QDate::currentDate());
  EXPECT_EQ(f->cbModalidade->currentText(), "Por conta do destinatário/remetente");

  // Answering no must neither save the note nor open the child editor.
  msgs.respostas.push_back(false);
  f->btAdicionarDocumento->click();
  EXPECT_EQ(Textos(), std::vector<QString>{
                          "A nota atual deve ser salva para poder inserir os itens, gostaria de salvar agora?"});
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
  // Yes, but a required field is missing: the save stops there.
  msgs.respostas.push_back(true);
  f->btAdicionarDocumento->click();
  // Entry 0 is the question and entry 1 the missing field. The count of 1 below is the fixture's
  // own note, so nothing was inserted.
  EXPECT_EQ(Textos()[1], "O campo obrigatório ID Fornecedor não foi preenchido!");
  EXPECT_EQ(Linhas("select count(*) from nota_entrada"), "1");

  Digita(f->edFornecedor, QStringLiteral("1"));
  Digita(f->edNumero, QStringLiteral("555"));
  Digita(f->edCFOP, QStringLiteral("1102"));
  msgs.respostas.push_back(true);
  // The document editor is dismissed at once: what matters is that it opened, and that the note
  // was saved before it.
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  f->btAdicionarDocumento->click();
  EXPECT_EQ(Textos(), std::vector<QString>{
                          "A nota atual deve ser salva para poder inserir os itens, gostaria de salvar agora?"});
  EXPECT_EQ(msgs.dialogosExecutados, std::vector<QString>{"frmDetalheNotaEntradaDocReferenciado"});
  // Once its row exists the note is no longer being inserted, so a later save updates it instead
  // of adding another.
  EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Editando);
  // Saved from the sequence, entered today, by the list's user.
  EXPECT_EQ(Linhas("select numero, id_situacao, id_usuario, data_entrada = current_date, id_nota_entrada > 1"
                   " from nota_entrada where numero = 555"),
            "555/0/5/true/true");
}

TEST_F(DetalheNotaEntrada, ASaveAfterAnotherStationPostedTheNoteWritesNothing) {
  auto f = Editor();
  Digita(f->edNumeroFatura, QStringLiteral("FAT-9"));
  // The other station posts the note between this screen's read and its save.
  tdb.Exec("update nota_entrada set id_situacao = 1 where id_nota_entrada = 1");
  f->btSalvar->click();
  EXPECT_EQ(Textos(), std::vector<QString>{TextoNotaEntradaLancada()});
  // The "-" shows that FAT-9 was not written: the save looks at the note's current situation in
  // the database, not at the one read on opening.
  EXPECT_EQ(Linhas("select coalesce(numero_fatura, '-'), id_situacao from nota_entrada"), "-/1");
  // The screen now shows the posted note, read-only.
  EXPECT_EQ(f->qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  EXPECT_FALSE(f->btSalvar->isEnabled());
  EXPECT_FALSE(f->btAdicionarItem->isEnabled());

  // The same for an instalment typed while the other station posts.
  tdb.Exec("update nota_entrada set id_situacao = 0");
  // The note was put back to 0 first so that this editor opens on an open note. Posting it after
  // the number is typed leaves the save as the step that has to notice.
  TfrmDetalheNotaEntradaDuplicata dup(nullptr, 1, 0);
  dup.show();
  dup.edNumero->setText(QStringLiteral("X"));
  tdb.Exec("update nota_entrada set id_situacao = 1");
  dup.btSalvar->click();
  EXPECT_EQ(Textos(), std::vector<QString>{TextoNotaEntradaLancada()});
  // Unlike the note's editor, which turns read-only, the instalment editor closes when its save is
  // refused.
  EXPECT_FALSE(dup.isVisible());
  EXPECT_EQ(Linhas("select count(*) from nota_entrada_duplicata"), "0");
}

}  // namespace
