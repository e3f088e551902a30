// The purchase invoice item editor offscreen on PostgreSQL: the product and raw
// material fill with its refusals, the code descriptions, the recomputation as
// the item is typed, the checks before the save and the save under the note's
// lock.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>

#include "NotaEntradaFixture.h"
#include "uBuscaRegistro.h"
#include "uDetalheNotaEntradaItem.h"
#include "uDetalheProduto.h"
#include "VendasQueSomam.h"
#include "uDinheiro.h"
#include "uNotaEntradaTotais.h"
#include "JanelaNaTela.h"
#include "uQueryCadastro.h"

namespace {

// Fixture for the item editor of note 1, with registers that cover the accepted and the refused
// cases. Tests type into the widgets, read the values from the editor's query or from its boxes,
// and after a save compare the stored rows.
class ItemNotaEntrada : public NotaEntradaFixture {
 protected:
  void SetUp() override {
    NotaEntradaFixture::SetUp();
    // Product 10 is active with its tax codes filled, 11 is a combo and 12 is in situation 3,
    // which is refused as inactive. FARINHA and FERMENTO repeat the active and inactive pair for
    // raw materials. The note's CFOP, 1403, is what an item gets when none is typed.
    tdb.Exec(
        "update nota_entrada set cfop = '1403';"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN'), (2, 1, 'QUILO', 'KG');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, id_setor, mat_012, sit_001,"
        " utiliza_combo, ncm, cst_consumidor, cso_codigo, pis_codigo_saida, cof_codigo_saida, icms, pis, cofins)"
        " values (10, 1, 'CERVEJA', '10', 1, 1, 2.50, 4, false, '22030000', 20, 101, 1, 1, 18, 1.65, 7.6),"
        " (11, 1, 'COMBO PETISCO', 'CB', 1, 1, 9, 4, true, null, null, null, null, null, null, null, null),"
        " (12, 1, 'REFRIGERANTE', '12', 1, 1, 3, 3, false, null, null, null, null, null, null, null, null);"
        "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values (10, 1, 1, 7);"
        "insert into composicao (id_composicao, id_empresa, descricao, valor_custo, id_unidade, id_setor,"
        " id_situacao) values (1, 1, 'FARINHA', 1.20, 2, 1, 4), (2, 1, 'FERMENTO', 4, 2, 1, 3);"
        "insert into setor_estoque_composicao (id_composicao, id_setor, id_empresa, quantidade)"
        " values (1, 1, 1, 12.5);");
  }
  // Item 0 opens a new item of note 1; another number opens the stored item with that number.
  std::unique_ptr<TfrmDetalheNotaEntradaItem> Editor(int item = 0) {
    return std::make_unique<TfrmDetalheNotaEntradaItem>(nullptr, 1, item);
  }
  // QLineEdit emits textChanged on setText but not editingFinished, which is emitted here to run
  // the code look-ups. Tests that call setText alone rely on what reacts while the text changes.
  static void Digita(QLineEdit* ed, const QString& texto) {
    ed->setText(texto);
    emit ed->editingFinished();
  }
  // Reads the field from the editor's query, so it shows what would be saved rather than what a
  // box displays.
  QVariant Valor(TfrmDetalheNotaEntradaItem& f, const char* campo) {
    return f.qrCadastro->Value(QString::fromLatin1(campo));
  }
  // Returns the texts and empties the record, so a later call sees just the messages that came
  // after this one.
  QStringList Mensagens() {
    QStringList l;
    for (const auto& m : msgs.mensagens) l << m.texto;
    msgs.mensagens.clear();
    return l;
  }
};

// On a 1366x768 screen the item window is whole on it, "Salvar" in reach.
TEST_F(ItemNotaEntrada, TheWindowFitsTheScreen) {
  auto f = Editor();
  f->show();
  EXPECT_TRUE(CabeNaTela(*f, f->btSalvar));
}

TEST_F(ItemNotaEntrada, ANewItemStartsAsOneUnitOfAProductAtTheNextNumber) {
  // Items 1 and 2 are already stored, so the new one must take number 3.
  tdb.Exec("insert into nota_entrada_item (id_nota_entrada, id_empresa, item) values (1, 1, 1), (1, 1, 2)");
  auto f = Editor();
  EXPECT_EQ(Valor(*f, "item").toInt(), 3);
  EXPECT_EQ(Valor(*f, "tipo_item").toString(), "M");
  EXPECT_EQ(Valor(*f, "id_situacao").toInt(), 4);
  EXPECT_DOUBLE_EQ(Valor(*f, "quantidade").toDouble(), 1);
  EXPECT_DOUBLE_EQ(Valor(*f, "valor_icms").toDouble(), 0);
  EXPECT_TRUE(f->edProduto->isEnabled());
  EXPECT_FALSE(f->edMateriaPrima->isEnabled());
  EXPECT_FALSE(f->btNovo->isVisible() || f->btEditar->isVisible() || f->btExcluir->isVisible());
}

// A refusal has to leave no trace of the item: a code or description left behind could be saved
// with a product that was not accepted.
TEST_F(ItemNotaEntrada, ProductsAndRawMaterialsThatCannotBeItemsAreRefusedAndCleared) {
  const struct {
    bool produto;
    const char* codigo;
    const char* mensagem;
  } casos[] = {
      {true, "CB", "Produto não encontrado!"},  // only a combo has that code
      {true, "99", "Produto não encontrado!"},
      {true, "12", "Não é possível adicionar este item pois o produto encontra-se inativo!"},
      {false, "2", "Não é possível adicionar este item pois o produto encontra-se inativo!"},
      {false, "99", "Item não encontrado!"},
  };
  for (const auto& c : casos) {
    // A new editor for each case keeps values from one refusal from hiding in the next.
    auto f = Editor();
    // Index 1 is raw material; it enables the raw material box, which a new item starts with
    // disabled.
    if (!c.produto) f->cbTipoItem->setCurrentIndex(1);
    Digita(c.produto ? f->edProduto : f->edMateriaPrima, QString::fromLatin1(c.codigo));
    EXPECT_EQ(Mensagens(), QStringList{QString::fromUtf8(c.mensagem)}) << c.codigo;
    EXPECT_TRUE(Valor(*f, c.produto ? "codigo_material" : "id_composicao").isNull()) << c.codigo;
    EXPECT_TRUE(Valor(*f, "id_material").isNull());
    EXPECT_TRUE(Valor(*f, "descricao_fornecedor").isNull());
  }
}

TEST_F(ItemNotaEntrada, APickedProductFillsTheItemAndKeepsACfopAlreadyTyped) {
  // The first pass leaves the CFOP empty and the second types 1102, to tell a default from a value
  // that must be kept.
  for (const char* cfop : {"", "1102"}) {
    auto f = Editor();
    Digita(f->edCFOP, QString::fromLatin1(cfop));
    // Picked from the look-up, which writes the code and runs its change.
    msgs.dialogos.push_back([](QDialog& d) {
      auto& busca = dynamic_cast<TfrmBuscaRegistro&>(d);
      busca.valor_retorno = QStringLiteral("10");
      busca.Tag = 1;
      d.accept();
    });
    f->btBuscaProduto->click();
    EXPECT_TRUE(Mensagens().isEmpty());
    EXPECT_EQ(Valor(*f, "id_material").toInt(), 10);
    EXPECT_EQ(f->edDescricao->text(), "CERVEJA");
    EXPECT_EQ(f->edUnidade->text(), "UN");
    EXPECT_EQ(f->edEstoque->text(), "7,000");
    EXPECT_EQ(Valor(*f, "ncm").toString(), "22030000");
    EXPECT_EQ(f->edCSTDescricao->text(), "Com redução de base de cálculo");
    EXPECT_EQ(Valor(*f, "csosn").toInt(), 101);
    EXPECT_DOUBLE_EQ(Valor(*f, "icms_aliq").toDouble(), 18);
    EXPECT_DOUBLE_EQ(Valor(*f, "valor_unitario").toDouble(), 2.5);
    // An empty C string starts with the terminator, so *cfop is false in the first pass and the
    // note's 1403 is expected; in the second the typed 1102 stays.
    EXPECT_EQ(Valor(*f, "cfop").toString(), *cfop ? QStringLiteral("1102") : QStringLiteral("1403"));
    // CST 20 with no reduction typed yet: 18 % of 2.50.
    EXPECT_EQ(f->edIcmsValor->text(), "0,45");
    // The rates come from the product: 1.65 % of 2.50 is 0.04125, shown as 0,04, and 7.6 % of it
    // is 0.19.
    EXPECT_EQ(f->edPisValor->text(), "0,04");
    EXPECT_EQ(f->edCofinsValor->text(), "0,19");
  }
  // A raw material leaves the tax codes alone and shows its id as the code.
  auto f = Editor();
  f->cbTipoItem->setCurrentIndex(1);
  EXPECT_FALSE(f->edProduto->isEnabled());
  EXPECT_TRUE(f->edMateriaPrima->isEnabled());
  Digita(f->edMateriaPrima, QStringLiteral("1"));
  EXPECT_EQ(f->edDescricao->text(), "FARINHA");
  EXPECT_EQ(f->edProduto->text(), "1");
  EXPECT_EQ(f->edUnidade->text(), "KG");
  EXPECT_DOUBLE_EQ(Valor(*f, "valor_unitario").toDouble(), 1.2);
  EXPECT_EQ(Valor(*f, "cfop").toString(), "1403");
  EXPECT_TRUE(Valor(*f, "cst").isNull());
}

TEST_F(ItemNotaEntrada, AnUnknownCodeIsClearedWithItsDescriptionWithoutAMessage) {
  auto f = Editor();
  // A valid CST is typed first so that there is a description for the unknown code to clear.
  Digita(f->edCST, QStringLiteral("20"));
  EXPECT_EQ(f->edCSTDescricao->text(), "Com redução de base de cálculo");
  const struct {
    QLineEdit *codigo, *descricao;
    const char* ausente;
  } codigos[] = {{f->edCST, f->edCSTDescricao, "999"},
                 {f->edCFOP, f->edCFOPDescricao, "9999"},
                 {f->edCSTPIS, f->edCSTPISDescricao, "10"}};
  // Unlike an unknown product, an unknown tax code is dropped silently: code and description go
  // empty, and no message is expected after the three.
  for (const auto& [codigo, descricao, ausente] : codigos) {
    Digita(codigo, QString::fromLatin1(ausente));
    EXPECT_EQ(codigo->text(), "") << codigo->objectName().toStdString();
    EXPECT_EQ(descricao->text(), "");
  }
  EXPECT_TRUE(Mensagens().isEmpty());
  // A known code typed after the cleared one must still bring its description.
  Digita(f->edCFOP, QStringLiteral("1917"));
  EXPECT_EQ(f->edCFOPDescricao->text(), "Entrada de mercadoria recebida em consignação mercantil ou industrial");
}

TEST_F(ItemNotaEntrada, TheChecksBeforeTheSave) {
  // The cases sit on both sides of each rule. Equal weights are accepted and 0.501 against 0.500
  // is refused; a discount alone is accepted and a discount with extra expenses is refused.
  const struct {
    const char *bruto, *liquido, *desconto, *despesas;
    const char* mensagem;  // nullptr: saved
  } casos[] = {
      {"0,500", "0,501", "0", "0", "O peso líquido informado deve ser menor que o peso bruto!"},
      {"0,500", "0,500", "0", "0", nullptr},
      {"0", "0", "5,00", "1,00", "Não é possível informar desconto e acréscimo simultaneamente no item!"},
      {"0", "0", "5,00", "0", nullptr},
  };
  for (const auto& c : casos) {
    auto f = Editor();
    Digita(f->edProduto, QStringLiteral("10"));
    // Four units at the product's cost of 2.50 give the 10.00 that the stored totals below start
    // from.
    f->edQuantidade->setText(QStringLiteral("4"));
    f->edPesoBruto->setText(QString::fromLatin1(c.bruto));
    f->edPesoLiquido->setText(QString::fromLatin1(c.liquido));
    f->edDesconto->setText(QString::fromLatin1(c.desconto));
    f->edDespesas->setText(QString::fromLatin1(c.despesas));
    const QString antes = Texto("select count(*) from nota_entrada_item");
    f->btSalvar->click();
    if (c.mensagem) {
      EXPECT_EQ(Mensagens(), QStringList{QString::fromUtf8(c.mensagem)});
      EXPECT_TRUE(f->Editando()) << "the typed values stay";
      EXPECT_EQ(Texto("select count(*) from nota_entrada_item"), antes);
    } else {
      EXPECT_TRUE(Mensagens().isEmpty()) << c.liquido;
      EXPECT_EQ(f->result(), QDialog::Accepted);
    }
  }
  // Two of the four cases are stored: 10.00 with no discount, and 10.00 - 5.00 = 5.00. They are
  // numbered 1 and 2, so the refused attempts in between used up no number.
  EXPECT_EQ(Texto("select string_agg(item || ':' || valor_total, ' ' order by item) from nota_entrada_item"),
            QStringLiteral("1:10.00 2:5.00"));
  // Required: the unit, by its column name; and the product of a product item.
  auto f = Editor();
  // One editor goes through the required fields in the order they are checked. Filling the unit is
  // what lets the second save reach the product check, and changing the type leads to the raw
  // material one.
  f->btSalvar->click();
  EXPECT_EQ(Mensagens(), QStringList{QStringLiteral("O campo obrigatório unidade não foi preenchido!")});
  Digita(f->edUnidade, QStringLiteral("UN"));
  f->btSalvar->click();
  EXPECT_EQ(Mensagens(), QStringList{QStringLiteral("Não foi informado o material!")});
  f->cbTipoItem->setCurrentIndex(1);
  f->btSalvar->click();
  EXPECT_EQ(Mensagens(), QStringList{QStringLiteral("Não foi informado a matéria prima!")});
}

TEST_F(ItemNotaEntrada, TheItemIsRecomputedAsItIsTypedAndReadBackAsStored) {
  auto f = Editor();
  Digita(f->edProduto, QStringLiteral("10"));
  // Replaces the reduced-base CST 20 that came with the product, so that the ICMS below is taken
  // on the whole value.
  Digita(f->edCST, QStringLiteral("0"));
  f->edQuantidade->setText(QStringLiteral("3"));
  // 3 x 0.335 is 1.005, which has no exact binary form, so a plain rounding of the double could
  // fall to 1.00. The expected 1,01 pins the rounding up of the half cent.
  f->edValorUnitario->setText(QStringLiteral("0,335"));
  // 1.005 is 1.01, to the cent as the documents round it; 18 % is 0.18.
  EXPECT_EQ(f->edSubtotal->text(), "1,01");
  EXPECT_EQ(f->edTotal->text(), "1,01");
  EXPECT_EQ(f->edIcmsValor->text(), "0,18");
  // With quantity 0 the discount percentage box shows 100,00 while typing, but the stored item
  // opens again with 0,00.
  f->edQuantidade->setText(QStringLiteral("0"));
  EXPECT_EQ(f->edDescontoPerc->text(), "100,00");
  f->btSalvar->click();
  ASSERT_TRUE(Mensagens().isEmpty());
  auto lido = Editor(1);
  EXPECT_EQ(lido->edDescontoPerc->text(), "0,00");
  EXPECT_EQ(lido->edProduto->text(), "10");
  EXPECT_EQ(lido->edDescricao->text(), "CERVEJA");
  EXPECT_TRUE(lido->Editando());
  // An existing item opens with both codes enabled.
  EXPECT_TRUE(lido->edProduto->isEnabled());
  EXPECT_TRUE(lido->edMateriaPrima->isEnabled());
}

TEST_F(ItemNotaEntrada, AProductItemTurnedRawMaterialIsSavedWithoutItsProduct) {
  // The row is inserted directly with a product, so that the change of type starts from a stored
  // id_material and not from a value typed in this editor.
  tdb.Exec("insert into nota_entrada_item (id_nota_entrada, id_empresa, item, tipo_item, id_material, unidade,"
           " quantidade, valor_unitario) values (1, 1, 1, 'M', 10, 'UN', 2, 2.5)");
  auto f = Editor(1);
  f->cbTipoItem->setCurrentIndex(1);
  EXPECT_FALSE(f->edProduto->isEnabled());
  Digita(f->edMateriaPrima, QStringLiteral("1"));
  f->btSalvar->click();
  EXPECT_TRUE(Mensagens().isEmpty());
  // The coalesce is needed because joining a null with || makes the whole text null. The total is
  // recomputed from the raw material: 2 x 1.20 = 2.40, where the product would have given 5.00.
  EXPECT_EQ(Texto("select tipo_item || ':' || coalesce(id_material::text, 'null') || ':' || id_composicao || ':' "
                  "|| descricao_fornecedor || ':' || valor_total from nota_entrada_item"),
            QStringLiteral("C:null:1:FARINHA:2.40"));
}

TEST_F(ItemNotaEntrada, ANotePostedElsewhereRefusesTheSaveAndWritesNothing) {
  auto f = Editor();
  Digita(f->edProduto, QStringLiteral("10"));
  // The note is posted after the editor has opened, so the state seen at opening is out of date
  // and the save has to look at the note again.
  tdb.Exec("update nota_entrada set id_situacao = 1");
  f->btSalvar->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, TextoNotaEntradaLancada());
  EXPECT_EQ(Texto("select count(*) from nota_entrada_item"), QStringLiteral("0"));
  // The editor stays in edit mode after the refusal, so the typed values are not lost.
  EXPECT_TRUE(f->Editando());
}

TEST_F(ItemNotaEntrada, APurchasedProductRegisteredOnTheSpotFillsTheItem) {
  // The product form picks its category by index 0, so there must be one to pick.
  tdb.Exec("insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS')");
  auto f = Editor();
  bool comboOculto = false;
  // Cancelled: nothing to fill.
  msgs.dialogos.push_back([&comboOculto](QDialog& d) {
    auto& produto = dynamic_cast<TfrmDetalheProduto&>(d);
    // The tab is looked up by its text and its visibility read. If no tab has that text,
    // comboOculto stays false and the test fails.
    for (int i = 0; i < produto.pcProduto->count(); ++i)
      if (produto.pcProduto->tabText(i) == QLatin1String("Combo")) comboOculto = !produto.pcProduto->isTabVisible(i);
    d.reject();
  });
  f->btCadastrarProduto->click();
  EXPECT_TRUE(comboOculto);
  EXPECT_TRUE(Valor(*f, "id_material").isNull());
  // Saved: its reference code goes into the item, which fills from it.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& produto = dynamic_cast<TfrmDetalheProduto&>(d);
    produto.edCodigo->setText(QStringLiteral("AGUA"));
    produto.edDescricao->setText(QStringLiteral("ÁGUA"));
    produto.cbCategoria->setCurrentIndex(0);
    produto.cbUnidade->setCurrentIndex(0);
    // The sector is chosen by its id in the item data, not by its position in the list.
    produto.cbSetorEstoque->setCurrentIndex(produto.cbSetorEstoque->findData(1));
    produto.edValorCusto->setText(QStringLiteral("1,10"));
    // Cost and margin are confirmed as typed fields would be, since setText alone does not emit
    // editingFinished.
    emit produto.edValorCusto->editingFinished();
    produto.edLucro->setText(QStringLiteral("100"));
    emit produto.edLucro->editingFinished();
    produto.btSalvar->click();
    d.accept();
  });
  f->btCadastrarProduto->click();
  EXPECT_EQ(f->edProduto->text(), "AGUA");
  EXPECT_EQ(f->edDescricao->text(), "ÁGUA");
  EXPECT_DOUBLE_EQ(Valor(*f, "valor_unitario").toDouble(), 1.1);
  EXPECT_EQ(Valor(*f, "cfop").toString(), "1403");
  // A user without the right to the products register does not get it.
  msgs.mensagens.clear();
  // The right is withdrawn while the editor is already open, so it must be read at the click and
  // not remembered from the opening.
  tdb.Exec("update usuarios set b_acesso_produtos = false");
  f->btCadastrarProduto->click();
  EXPECT_EQ(Mensagens(), QStringList{QStringLiteral("Acesso negado para o usuário ANA!")});
  EXPECT_TRUE(msgs.dialogos.empty());
}

// The lines of sales whose prices do not divide evenly, typed in the editor
// (the discount and the extra netted, as one line takes only one of them): the
// header the editor's totals sum keeps the very figures of its lines.
TEST_F(ItemNotaEntrada, TheHeaderOfTypedLinesIsTheSumOfTheLines) {
  // Formats a number with a fixed count of decimals and a decimal comma, the way the editor's
  // boxes are typed.
  const auto Br = [](double v, int casas) { return QString::number(v, 'f', casas).replace(u'.', u','); };
  for (const auto& v : vendas_que_somam::Vendas()) {
    SCOPED_TRACE(v.nome);
    // Cleared for each sale, so that the sums below cover the lines of that sale alone.
    tdb.Exec("delete from nota_entrada_item");
    std::vector<double> bases;
    double soma = 0;
    for (const auto& l : v.linhas)
      if (l.total > 0) bases.push_back(l.total), soma += l.total;
    // Above zero the net amount is typed as expenses, below zero as a discount. The split works on
    // its absolute value, and the sign picks the box.
    const double liquido = v.acrescimo - v.desconto;
    // The shares are whole cents, one per entry of bases, so a line can be given its part without
    // a fraction of a cent.
    const std::vector<long long> partes = RateiaEmCentavos(std::fabs(liquido), bases, soma);
    std::size_t k = 0;
    for (const auto& l : v.linhas) {
      auto f = Editor();
      Digita(f->edProduto, QStringLiteral("10"));
      f->edQuantidade->setText(Br(l.quantidade, 3));
      f->edValorUnitario->setText(Br(l.preco, 4));
      if (l.total > 0) {
        (liquido < 0 ? f->edDesconto : f->edDespesas)->setText(Br(double(partes[k++]) / 100, 2));
      }
      f->btSalvar->click();
      ASSERT_TRUE(Mensagens().isEmpty());
    }
    // Cents are compared as integers, so a sum of doubles cannot fail or pass by a binary
    // remainder.
    EXPECT_EQ(Texto("select sum(round(valor_total * 100)) from nota_entrada_item"),
              QString::number(std::llround(v.Total() * 100)));
    TQueryCadastro nota;
    nota.SQL = QStringLiteral("select * from nota_entrada where id_nota_entrada = 1 and id_empresa = :id_empresa");
    nota.SetParam(QStringLiteral("id_empresa"), 1);
    nota.Open();
    // The query is put in edit mode before the totals are written to its fields; the values are
    // read from it without being posted.
    nota.Edit();
    AtualizaTotalNota(nota);
    const auto centavos = [&nota](const char* c) {
      return std::llround(nota.Value(QString::fromLatin1(c)).toDouble() * 100);
    };
    EXPECT_EQ(centavos("valor_produtos"), std::llround(v.Itens() * 100));
    EXPECT_EQ(centavos("valor_total"), std::llround(v.Total() * 100));
    // The header must also close in itself: products minus discount plus expenses equals the
    // total, to the cent.
    EXPECT_EQ(centavos("valor_produtos") - centavos("valor_desconto") + centavos("valor_despesas"),
              centavos("valor_total"));
    // The header's ICMS is the sum of the amounts already rounded line by line. Applying the rate
    // to the summed base could differ by some cents.
    EXPECT_EQ(QString::number(centavos("valor_icms")),
              Texto("select sum(round(valor_icms * 100)) from nota_entrada_item"));
    // Drops the computed header, so the next sale starts from the note as it is stored.
    nota.Cancel();
  }
}

}  // namespace
