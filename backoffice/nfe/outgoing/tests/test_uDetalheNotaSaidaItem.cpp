// The outgoing note's item editor offscreen on PostgreSQL: the product fill with
// its CFOP by the note's purpose and the customer's state, the consignment
// CFOPs, automatic calculation switched off, the header text of a reduced-base
// item, the product id refusals and the default of automatic calculation.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "NotaSaidaFixture.h"
#include "uBuscaRegistro.h"
#include "uDetalheNotaSaida.h"
#include "uDetalheNotaSaidaItem.h"
#include "uNotaSaidaTotais.h"
#include "JanelaNaTela.h"

namespace {

// The tests work on note 1, which starts without items here, so the first item saved gets number
// 1.
class ItemNotaSaida : public NotaSaidaFixture {
 protected:
  void SetUp() override {
    NotaSaidaFixture::SetUp();
    // Product 10 costs 10.00 and has ICMS of 18 %, PIS of 1.65 % and COFINS of 7.6 %, the source
    // of the amounts expected below. Its return CFOP for another state is null, which forces the
    // fallback to the note's CFOP. Product 12 differs in being inactive, for the refusal and for
    // the look-up that must not offer it.
    tdb.Exec(
        "select fn_empresa_inicializa(1);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, id_setor, mat_008, sit_001,"
        " utiliza_combo, ncm, cst_consumidor, cso_codigo, pis_codigo_saida, cof_codigo_saida, icms, pis, cofins,"
        " cfop_consumidor, cfop_venda_outra_uf, cfop_devolucao, cfop_devolucao_outra_uf, cfop_garantia,"
        " cfop_garantia_outra_uf) values"
        " (10, 1, 'CERVEJA', 'CV', 1, 1, 10, 4, false, '22030000', 0, 102, 1, 1, 18, 1.65, 7.6,"
        "  '5102', '6102', '5202', null, '5949', '6108'),"
        " (12, 1, 'REFRIGERANTE', 'RF', 1, 1, 6, 3, false, '22021000', 0, 102, 1, 1, 18, 0, 0,"
        "  '5102', '6102', null, null, null, null);"
        "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values (10, 1, 1, 7);");
  }
  // The open header the item editor works for, in edit mode.
  std::unique_ptr<TQueryCadastro> Cabecalho() {
    auto q = std::make_unique<TQueryCadastro>();
    q->Conexao = db;
    q->SQL = QStringLiteral("select * from nota_saida where id_nota_saida = 1 and id_empresa = :id_empresa");
    q->SetParam(QStringLiteral("id_empresa"), 1);
    q->Open();
    // Edit() needs the record that Open() has just read. Edit mode is what lets both the test and
    // the item editor put a text into info_complementar.
    q->Edit();
    return q;
  }
  // Item 0 starts a new line and any other number opens a stored one. efetuar is the automatic
  // calculation a new line starts with; a stored line keeps its own flag, as the reopening of item
  // 1 with the default true shows. nota is the header record that may receive the reduced-base
  // text, or null when there is none.
  std::unique_ptr<TfrmDetalheNotaSaidaItem> Editor(int item = 0, bool efetuar = true,
                                                   TQueryCadastro* nota = nullptr) {
    auto f = std::make_unique<TfrmDetalheNotaSaidaItem>(nullptr, 1, item, efetuar, nota);
    f->show();
    return f;
  }
  static void Digita(QLineEdit* ed, const QString& texto) {
    // Setting the text does not emit editingFinished, on which the editor looks up the product and
    // the codes, so the signal is sent by hand.
    ed->setText(texto);
    emit ed->editingFinished();
  }
  static QVariant Valor(TfrmDetalheNotaSaidaItem& f, const char* campo) {
    return f.qrCadastro->Value(QString::fromLatin1(campo));
  }
};

// On a 1366x768 screen the item window is whole on it, "Salvar" in reach.
TEST_F(ItemNotaSaida, TheWindowFitsTheScreen) {
  auto f = Editor();
  EXPECT_TRUE(CabeNaTela(*f, f->btSalvar));
}

TEST_F(ItemNotaSaida, TheCfopFollowsThePurposeAndTheCustomersState) {
  const struct {
    const char* caso;
    int finalidade, cliente;
    const char* cfop_digitado;  // typed before the product
    const char* esperado;
  } casos[] = {
      // Customer 1's state is written "pe": the same state as the company's.
      {"sale, same state", 0, 1, "", "5102"},
      {"sale, other state", 0, 2, "", "6102"},
      {"return, same state", 3, 1, "", "5202"},
      {"return, other state without its CFOP: the note's", 3, 2, "", "5929"},
      {"warranty, same state", 9, 1, "", "5949"},
      {"warranty, other state", 9, 2, "", "6108"},
      {"entry: the product's CFOPs ignored, the note's", 8, 1, "", "5929"},
      {"entry keeps a CFOP already typed", 8, 2, "1949", "1949"},
      {"return entry: the note's", 7, 2, "", "5929"},
  };
  for (const auto& c : casos) {
    // 5929 is not among the product's CFOPs, so finding it in the item proves that the note's was
    // taken. Purpose 0 uses the sale codes, 3 the return ones and 9 the warranty ones, each with a
    // second code for a customer in another state; 7 and 8 do not use the product's.
    tdb.Exec("update nota_saida set cfop = '5929', finalidade = " + std::to_string(c.finalidade) +
             ", id_cliente = " + std::to_string(c.cliente));
    auto f = Editor();
    // Typed before the product, because filling the product is what chooses a CFOP. With purpose 8
    // a code already there must survive that step.
    if (*c.cfop_digitado) Digita(f->edCFOP, QString::fromLatin1(c.cfop_digitado));
    Digita(f->edProduto, QStringLiteral("10"));
    EXPECT_TRUE(Textos().empty()) << c.caso;
    EXPECT_EQ(Valor(*f, "cfop").toString(), QString::fromLatin1(c.esperado)) << c.caso;
    EXPECT_FALSE(f->edCFOPDescricao->text().isEmpty()) << c.caso;
  }
  // And the rest of the product's data.
  auto f = Editor();
  Digita(f->edProduto, QStringLiteral("10"));
  EXPECT_EQ(f->edDescricao->text(), "CERVEJA");
  EXPECT_EQ(f->edCodigo->text(), "CV");
  // The 7 units put in stock for sector 1, the product's own sector.
  EXPECT_EQ(f->edEstoque->text(), "7,000");
  EXPECT_EQ(f->edUnidade->text(), "UN");
  EXPECT_EQ(f->edNCM->text(), "22030000");
  EXPECT_EQ(f->edCSTDescricao->text(), "Tributada integralmente");
  EXPECT_EQ(f->edCSOSN->text(), "102");
  EXPECT_EQ(f->edCSTPISDescricao->text(), "Operação Tributável com Alíquota Básica");
  EXPECT_DOUBLE_EQ(Valor(*f, "valor_unitario").toDouble(), 10);
  // 18 % ICMS, 1.65 % PIS and 7.6 % COFINS of 10.00.
  EXPECT_EQ(f->edIcmsBase->text(), "10,00");
  EXPECT_EQ(f->edIcmsValor->text(), "1,80");
  EXPECT_EQ(f->edPisValor->text(), "0,16");  // 0.165, half to even
  EXPECT_EQ(f->edCofinsValor->text(), "0,76");
}

TEST_F(ItemNotaSaida, TheConsignmentCfopsMakeTheItemExemptWithoutIcms) {
  for (const char* cfop : {"2917", "1917"}) {
    auto f = Editor();
    Digita(f->edProduto, QStringLiteral("10"));
    // The item must have ICMS first, or the zeroes checked below would prove nothing about the
    // change of CFOP.
    ASSERT_EQ(f->edIcmsValor->text(), "1,80");
    Digita(f->edCFOP, QString::fromLatin1(cfop));
    EXPECT_EQ(Valor(*f, "cst").toInt(), 40) << cfop;
    EXPECT_EQ(Valor(*f, "csosn").toInt(), 400) << cfop;
    EXPECT_EQ(f->edCSTDescricao->text(), "Isenta");
    EXPECT_DOUBLE_EQ(Valor(*f, "valor_base_icms").toDouble(), 0) << cfop;
    EXPECT_DOUBLE_EQ(Valor(*f, "valor_icms").toDouble(), 0) << cfop;
  }
  // An unknown CFOP is told and cleared; an empty one clears the description.
  auto f = Editor();
  // A known code goes in first, so that there is a value and a description for the unknown one to
  // clear. The single message expected next also shows that the loop above raised none.
  Digita(f->edCFOP, QStringLiteral("5102"));
  Digita(f->edCFOP, QStringLiteral("5999"));
  EXPECT_EQ(Textos(), std::vector<QString>{"CFOP não encontrada(o)!"});
  EXPECT_TRUE(Valor(*f, "cfop").isNull());
  EXPECT_TRUE(f->edCFOPDescricao->text().isEmpty());
  Digita(f->edCST, QStringLiteral("99"));
  Digita(f->edCSOSN, QStringLiteral("999"));
  EXPECT_EQ(Textos(), (std::vector<QString>{"CST não encontrada(o)!", "CSOSN não encontrada(o)!"}));
}

TEST_F(ItemNotaSaida, AutomaticCalculationOffZeroesTheTaxesOnceAndLeavesTypedValuesAlone) {
  auto f = Editor();
  Digita(f->edProduto, QStringLiteral("10"));
  f->edQuantidade->setText(QStringLiteral("2"));
  f->edAliqST->setText(QStringLiteral("12"));
  f->edIsentas->setText(QStringLiteral("5"));
  // 18 % of 2 x 10.00. The rate and the exempt amount set above are there to show what the switch
  // leaves alone.
  ASSERT_EQ(f->edIcmsValor->text(), "3,60");
  f->ckEfetuarCalculos->click();
  EXPECT_FALSE(Valor(*f, "efetuar_calculos").toBool());
  for (const char* c : {"icms_aliq", "valor_base_icms", "icms_aliq_reducao", "valor_icms", "mvast",
                        "valor_base_icms_sub", "valor_icms_sub", "valor_base_ipi", "ipi_aliq", "valor_ipi",
                        "valor_base_pis_cofins", "pis_aliq", "valor_pis", "cofins_aliq", "valor_cofins"})
    EXPECT_DOUBLE_EQ(Valor(*f, c).toDouble(), 0) << c;
  // The substitution rate and the exempt amount are not among the taxes cleared.
  EXPECT_DOUBLE_EQ(Valor(*f, "icms_aliq_sub").toDouble(), 12);
  EXPECT_DOUBLE_EQ(Valor(*f, "valor_icms_isento").toDouble(), 5);
  // Typed by hand, they stay as typed while the line changes.
  f->edIcmsAliq->setText(QStringLiteral("12"));
  f->edIcmsBase->setText(QStringLiteral("15"));
  f->edIcmsValor->setText(QStringLiteral("1,99"));
  // Only the tax calculation is off: the line's total still follows the quantity, 3 x 10.00 =
  // 30.00, while the typed ICMS base of 15 stays.
  f->edQuantidade->setText(QStringLiteral("3"));
  EXPECT_EQ(f->edTotal->text(), "30,00");
  EXPECT_DOUBLE_EQ(Valor(*f, "valor_base_icms").toDouble(), 15);
  EXPECT_DOUBLE_EQ(Valor(*f, "valor_icms").toDouble(), 1.99);
  EXPECT_DOUBLE_EQ(Valor(*f, "valor_pis").toDouble(), 0);
  f->btSalvar->click();
  EXPECT_TRUE(Textos().empty());
  EXPECT_EQ(Linhas("select efetuar_calculos, valor_total, valor_base_icms, valor_icms from nota_saida_item"),
            "false/30.00/15.00/1.99");
  // Opening it again does not clear what was typed.
  auto lido = Editor(1);
  EXPECT_FALSE(lido->ckEfetuarCalculos->isChecked());
  EXPECT_EQ(lido->edIcmsValor->text(), "1,99");
}

TEST_F(ItemNotaSaida, AReducedBaseItemFillsOnlyAnEmptyHeaderText) {
  const struct {
    const char* caso;
    const char* cst;
    const char* texto;  // the header's before
    int fecha;          // 0 "Salvar", 1 "Cancelar", 2 the window's button
    bool recebe;
  } casos[] = {
      {"CST 20 saved, empty text", "20", "", 0, true},
      {"CST 20 cancelled, empty text", "20", "", 1, true},
      {"CST 20 closed, empty text", "20", "", 2, true},
      {"CST 20, the header has a text", "20", "ENTREGA NO BALCÃO", 0, false},
      {"CST 0", "0", "", 0, false},
  };
  for (const auto& c : casos) {
    // A fresh header for each case, so a text received in one does not make the next start with a
    // filled field.
    auto nota = Cabecalho();
    nota->SetValue(QStringLiteral("info_complementar"), *c.texto ? QVariant(QString::fromUtf8(c.texto)) : QVariant());
    auto f = Editor(0, true, nota.get());
    Digita(f->edProduto, QStringLiteral("10"));
    // The CST comes after the product, since the product fills in its own CST 0 and would replace
    // a 20 typed earlier.
    Digita(f->edCST, QString::fromLatin1(c.cst));
    if (c.fecha == 2)
      f->close();
    else
      (c.fecha == 0 ? f->btSalvar : f->btCancelar)->click();
    EXPECT_FALSE(f->isVisible()) << c.caso;
    // The text reaches the header whichever way the window closes, even when the item itself is
    // cancelled. A text already there is left whole, with nothing added to it.
    EXPECT_EQ(nota->Value(QStringLiteral("info_complementar")).toString(),
              c.recebe ? TextoRICMSBaseReduzida() : QString::fromUtf8(c.texto))
        << c.caso;
  }
  EXPECT_TRUE(Textos().empty());
  // The reduction of CST 20 is 90 %: 18 % of a tenth of 10.00.
  auto f = Editor();
  Digita(f->edProduto, QStringLiteral("10"));
  Digita(f->edCST, QStringLiteral("20"));
  EXPECT_DOUBLE_EQ(Valor(*f, "icms_aliq_reducao").toDouble(), 90);
  EXPECT_EQ(f->edIcmsBase->text(), "1,00");
  EXPECT_EQ(f->edIcmsValor->text(), "0,18");
}

TEST_F(ItemNotaSaida, AProductIdThatIsNoNumberOrNoActiveProductIsRefused) {
  const struct {
    const char* id;
    const char* mensagem;
  } casos[] = {
      {"12a", "Código inválido!"},
      {"99", "Produto não encontrado!"},
      {"12", "Não é possível adicionar estes item pois o produto encontra-se inativo!"},
  };
  for (const auto& c : casos) {
    auto f = Editor();
    Digita(f->edProduto, QString::fromLatin1(c.id));
    EXPECT_EQ(Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)}) << c.id;
    // After a refusal the record has no product and the description is empty, so a bad id cannot
    // be saved along with the line.
    EXPECT_TRUE(Valor(*f, "id_material").isNull()) << c.id;
    EXPECT_TRUE(f->edDescricao->text().isEmpty()) << c.id;
  }
  // Empty is accepted by the field; the save then asks for the product.
  auto f = Editor();
  Digita(f->edProduto, QString());
  EXPECT_TRUE(Textos().empty());
  f->btSalvar->click();
  EXPECT_EQ(Textos(), std::vector<QString>{"O campo obrigatório ID Material não foi preenchido!"});
  EXPECT_TRUE(f->Editando());
  EXPECT_EQ(Linhas("select count(*) from nota_saida_item"), "0");
}

TEST_F(ItemNotaSaida, TheChecksBeforeTheSave) {
  // Equal weights pass and a net weight of one thousandth more is refused. A discount and a
  // surcharge exclude each other, while a discount alone is fine: 10.00 - 1.00 = 9.00.
  const struct {
    const char *bruto, *liquido, *desconto, *despesas;
    const char* mensagem;  // nullptr: saved
  } casos[] = {
      {"0,500", "0,501", "0", "0", "O peso líquido informado deve ser menor que o peso bruto!"},
      {"0,500", "0,500", "0", "0", nullptr},
      {"0", "0", "1,00", "0,50", "Não é possível informar desconto e acréscimo simultâneamente no item!"},
      {"0", "0", "1,00", "0", nullptr},
  };
  for (const auto& c : casos) {
    auto f = Editor();
    Digita(f->edProduto, QStringLiteral("10"));
    f->edPesoBruto->setText(QString::fromLatin1(c.bruto));
    f->edPesoLiquido->setText(QString::fromLatin1(c.liquido));
    f->edDesconto->setText(QString::fromLatin1(c.desconto));
    f->edDespesas->setText(QString::fromLatin1(c.despesas));
    f->btSalvar->click();
    if (c.mensagem) {
      EXPECT_EQ(Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)});
      EXPECT_TRUE(f->Editando());
    } else {
      EXPECT_TRUE(Textos().empty()) << c.liquido;
      EXPECT_EQ(f->result(), QDialog::Accepted);
    }
  }
  // The refused cases used up no number, so the two saved items are 1 and 2.
  EXPECT_EQ(Linhas("select string_agg(item || ':' || valor_total, ' ' order by item) from nota_saida_item"),
            "1:10.00 2:9.00");
}

TEST_F(ItemNotaSaida, ANoteSentElsewhereRefusesTheSaveAndWritesNothing) {
  auto f = Editor();
  // The product is filled while the note is still open for editing, so the changed state is all
  // the save can object to.
  Digita(f->edProduto, QStringLiteral("10"));
  // Another station sends the note between this screen's read and its save.
  tdb.Exec("update nota_saida set id_situacao = 11");
  f->btSalvar->click();
  EXPECT_EQ(Textos(), std::vector<QString>{TextoNotaSaidaNaoEditavel()});
  EXPECT_EQ(Linhas("select count(*) from nota_saida_item"), "0");
}

TEST_F(ItemNotaSaida, EachLookUpOffersItsRowsAndFillsThePickedCode) {
  tdb.Exec("insert into cest (cest_codigo, ncm_codigo, cest_descricao) values ('0300100', '22030000', 'Cerveja')");
  auto f = Editor();
  // In linhas a 0 accepts any count above none, and a null esperada accepts any description that
  // is not empty. The product is picked first because it fills in codes of its own, which the
  // later picks then replace.
  const struct {
    QPushButton* botao;
    const char* valor;
    QLineEdit *codigo, *descricao;
    const char* esperada;
    int linhas;  // what the dialog offers
  } casos[] = {
      {f->btBuscaProduto, "10", f->edProduto, f->edDescricao, "CERVEJA", 1},  // the inactive one is not offered
      {f->btBuscaCST, "20", f->edCST, f->edCSTDescricao, "Com redução de base de cálculo", 11},
      {f->btBuscaCFOP, "5405", f->edCFOP, f->edCFOPDescricao, nullptr, 0},
      {f->btBuscaCSOSN, "500", f->edCSOSN, f->edCSOSNDescricao, nullptr, 10},
      {f->btBuscaCSTPIS, "1", f->edCSTPIS, f->edCSTPISDescricao, "Operação Tributável com Alíquota Básica", 0},
      {f->btBuscaCSTCOFINS, "1", f->edCSTCOFINS, f->edCSTCOFINSDescricao, nullptr, 0},
      {f->btBuscaCEST, "0300100", f->edCEST, f->edCESTDescricao, "Cerveja", 1},
  };
  for (const auto& c : casos) {
    int linhas = -1;
    // Queued before the click, as the look-up is modal and the click returns only once it has
    // closed. Setting valor_retorno and Tag to 1 stands for picking a row.
    msgs.dialogos.push_back([&](QDialog& d) {
      auto& busca = dynamic_cast<TfrmBuscaRegistro&>(d);
      linhas = busca.cxGrid1->model()->rowCount();
      busca.valor_retorno = QString::fromLatin1(c.valor);
      busca.Tag = 1;
      d.accept();
    });
    c.botao->click();
    EXPECT_TRUE(Textos().empty()) << c.valor;
    if (c.linhas)
      EXPECT_EQ(linhas, c.linhas) << c.valor;
    else
      EXPECT_GT(linhas, 0) << c.valor;
    EXPECT_EQ(c.codigo->text(), QString::fromLatin1(c.valor));
    if (c.esperada)
      EXPECT_EQ(c.descricao->text(), QString::fromUtf8(c.esperada)) << c.valor;
    else
      EXPECT_FALSE(c.descricao->text().isEmpty()) << c.valor;
  }
  // Only while the line is edited.
  auto lido = Editor(0);
  lido->qrCadastro->Cancel();
  lido->btBuscaCST->click();
  EXPECT_TRUE(msgs.dialogos.empty());
  // Still the seven look-ups of the table: with the edit cancelled, the CST button opened no
  // dialog.
  EXPECT_EQ(msgs.dialogosExecutados.size(), 7u);
}

TEST_F(ItemNotaSaida, ANewItemStartsWithTheAutomaticCalculationOfTheNotesLastItem) {
  const struct {
    const char* caso;
    const char* itens;  // efetuar_calculos of the note's items, in order
    bool esperado;
  } casos[] = {
      {"no items", "", true},
      {"last item off", "true false", false},
      {"last item on", "false true", true},
  };
  for (const auto& c : casos) {
    tdb.Exec("delete from nota_saida_item");
    int n = 0;
    // Skipping empty parts matters for the first case: splitting an empty text would otherwise
    // give one empty part, and with it a row to insert.
    for (const QString& e : QString::fromLatin1(c.itens).split(u' ', Qt::SkipEmptyParts))
      tdb.Exec("insert into nota_saida_item (id_nota_saida, id_empresa, item, id_material, efetuar_calculos)"
               " values (1, 1, " + std::to_string(++n) + ", 10, " + e.toStdString() + ")");
    TfrmDetalheNotaSaida nota(nullptr, 1, 5);
    nota.show();
    // Starts as the opposite of what is expected, so the check fails if the item dialog does not
    // open and set it.
    bool marcado = !c.esperado;
    int numero = 0;
    msgs.dialogos.push_back([&](QDialog& d) {
      auto& item = dynamic_cast<TfrmDetalheNotaSaidaItem&>(d);
      marcado = item.ckEfetuarCalculos->isChecked();
      numero = item.qrCadastro->Value(QStringLiteral("item")).toInt();
      item.btCancelar->click();
    });
    nota.btAdicionarItem->click();
    EXPECT_EQ(msgs.dialogosExecutados.back(), "frmDetalheNotaSaidaItem") << c.caso;
    EXPECT_EQ(marcado, c.esperado) << c.caso;
    // The note's editor takes the flag from its last item, not the first, and hands it to the
    // dialog; both ends are checked. The new item is numbered after the existing ones, 3 when
    // there are two.
    EXPECT_EQ(nota.ultima_flag_efetuar, c.esperado) << c.caso;
    EXPECT_EQ(numero, n + 1) << c.caso;
  }
}

}  // namespace
