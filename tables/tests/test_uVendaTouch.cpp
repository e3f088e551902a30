// The touch table service on a real database, driving its forms offscreen: the
// whole table cycle (open with waiter and couvert, insert with extras and a
// fraction, send to production, pre-bill), the tab numbers the map refuses, two
// stations opening one table, the writing of an order (grouping, order number,
// composition numbers unique in the sale) and the fraction prices.
#include <QPushButton>
#include <QLineEdit>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>

#include "ImpressoraTCP.h"
#include "BalancaPty.h"
#include "MesasFixture.h"
#include "VURuPosPrinter.h"
#include "uBotaoTile.h"
#include "uDinheiro.h"
#include "uHashSenha.h"
#include "uPerfilImpressora.h"
#include "uRegrasItemFracionado.h"
#include "uVendaItemFracionadoTouch.h"
#include "uControleMesaRenomear.h"
#include "uVendaTouch.h"
#include "uVendaTouchAbertura.h"
#include "uTecladoTouch.h"
#include "uVendaTouchInsercao.h"

namespace {

// Fixture shared by the tests below. It adds to the seeded base data the categories, products,
// extras and user rights they rely on, and offers helpers that answer dialogs. Forms open their
// dialogs while a click is still running, so a test must queue its answers (msgs.respostas) and
// dialog scripts (msgs.dialogos) before the click, in the order they will be asked for.
class VendaTouch : public MesasFixture {
 protected:
  void SetUp() override {
    MesasFixture::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // inserts would run against a half-prepared database.
    if (HasFatalFailure()) return;
    // The prices serve the later arithmetic: 18.30 and 18.35 average to 18.325, exactly half a
    // cent. Product 22 sits in category 2 while 20 and 21 sit in 1, which gives both a mixed and a
    // same-category composition. Changing a price or category here changes the expected values in
    // several tests.
    tdb.Exec(
        "update usuarios set b_acesso_venda_touch = true where usu_001 = 1;"
        "update usuarios set usu_004 = '" + GeraHashSenha("pedro1").toStdString() + "' where usu_001 = 7;"
        "update usuarios set usu_004 = '" + GeraHashSenha("rui1").toStdString() +
        "', b_permite_prefechamento_mesa_comanda = true where usu_001 = 9;"
        "update empresas set numero_comanda_inicio = 1, numero_comanda_fim = 100 where emp_001 = 1;"
        "insert into categoria (cat_001, emp_001, cat_002, sit_001) values (1, 1, 'Pizzas', 4), (2, 1, 'Pratos', 4);"
        "update materiais set cat_001 = 1 where mat_001 in (12, 16);"
        "update materiais set cat_001 = 2 where mat_001 in (10, 11, 13, 14);"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, mat_008, mat_021, sit_001, cat_001) values"
        " (20, 1, 'Calabresa', '20', 1, 40, 2, 4, 1), (21, 1, 'Margherita', '21', 1, 50, 2, 4, 1),"
        " (22, 1, 'Frango doce', '22', 1, 50, 2, 4, 2), (23, 1, 'Atum', '23', 1, 18.30, 2, 4, 1),"
        " (24, 1, 'Palmito', '24', 1, 18.35, 2, 4, 1);"
        "insert into opcional (id_opcional, id_empresa, descricao, valor, tipo) values"
        " (1, 1, 'Bacon', 6, 0), (2, 1, 'Borda', 4, 1);"
        "insert into materiais_opcional (id_material, id_empresa, id_opcional) values (10, 1, 1), (12, 1, 2);");
  }

  // Points the CAIXA printer profile at the test's own TCP printer, so what the form prints can be
  // read back from impressora. It has to run before the pre-bill is printed.
  void PerfilCaixa() {
    TPerfilImpressora p;
    p.Modelo = ppEscPosEpson;
    p.Porta = QString::fromStdString(impressora.Endereco());
    p.Colunas = 48;
    GravaPerfilImpressora(p, ArquivoPerfilImpressora(QStringLiteral("CAIXA")));
  }

  // TileClick and Seleciona take a position in Tiles(), not a table number, so tests translate
  // through this. It gives -1 when no tile has the number.
  static int IndiceTile(const TRegrasVendaTouch& r, int numero) {
    const auto t = r.Tiles();
    for (std::size_t i = 0; i < t.size(); ++i)
      if (t[i]->nro_mesa == numero) return int(i);
    return -1;
  }

  // The opening dialog answered with the first waiter and a couvert count.
  static GravadorMensagens::RoteiroDialogo Abre(const char* m, const char* f) {
    // The lambda copies only the two pointers, which is enough because callers pass string
    // literals that live for the whole program. The dynamic_cast to a reference throws if another
    // dialog comes up, so a wrong order of dialogs fails the test instead of passing unnoticed.
    return [=](QDialog& d) {
      auto& a = dynamic_cast<TfrmVendaTouchAbertura&>(d);
      a.btGarcons.at(0)->click();
      a.edCouvertM->setText(QString::fromLatin1(m));
      a.edCouvertF->setText(QString::fromLatin1(f));
      a.btConfirma->click();
    };
  }
  static GravadorMensagens::RoteiroDialogo CancelaInsercao() {
    // Opening a table or tab leads straight into the insertion dialog, so tests that only want the
    // sale opened queue this after Abre. The sale stays open, with no items.
    return [](QDialog& d) { dynamic_cast<TfrmVendaTouchInsercao&>(d).btCancelar->click(); };
  }

  // A member, so it outlives the form in each test body and its address stays valid for the
  // profile that PerfilCaixa writes.
  ImpressoraTCP impressora;
};

// Follows one table from free to pre-billed. The single TileClick runs the question, the opening
// and the insertion as nested dialogs, and everything after it checks what was left in the
// database and on the tile.
TEST_F(VendaTouch, WholeTableCycleOnTouch) {
  GravaConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 1);
  PerfilCaixa();
  TfrmVendaTouch frm(nullptr, *s);
  int producao = 0, pendentes = 0;
  // Replaces the production printing with a probe. The count is taken inside the callback, so it
  // proves the lines were already saved and flagged when production was called, not merely by the
  // end of the test.
  frm.Regras.ImprimeProducao = [&] {
    ++producao;
    pendentes = Inteiro(QStringLiteral("select count(*) from vendaitem where ite_011 = 'S' and ite_008 = 'N'"));
  };
  ASSERT_EQ(frm.lbTipoVenda->text(), QStringLiteral("MESA"));
  const int mesa1 = IndiceTile(frm.Regras, 1);
  ASSERT_GE(mesa1, 0);
  EXPECT_TRUE(frm.acAberturaDeMesa->isEnabled());

  // Answers and dialogs are consumed in order: yes to the question, then the opening with 2 + 1
  // couverts, then the insertion script.
  msgs.respostas.push_back(true);  // open the free table
  msgs.dialogos.push_back(Abre("2", "1"));
  msgs.dialogos.push_back([this](QDialog& d) {
    auto& f = dynamic_cast<TfrmVendaTouchInsercao&>(d);
    EXPECT_EQ(f.lbGarcom->text(), QStringLiteral("Garçom: Pedro"));
    EXPECT_EQ(f.lbVenda->text(), QStringLiteral("MESA 01"));
    // Pratos, the filet with bacon, two of them.
    for (std::size_t i = 0; i < f.Regras.qrCategoria.size(); ++i)
      if (f.Regras.qrCategoria[i].descricao == QLatin1String("Pratos")) f.btCategorias.at(i)->click();
    ASSERT_FALSE(f.Regras.qrBuscaItem.empty());
    for (std::size_t i = 0; i < f.Regras.qrBuscaItem.size(); ++i)
      if (f.Regras.qrBuscaItem[i].id_material == 10) f.btProdutos.at(i)->click();
    ASSERT_TRUE(f.Regras.Produto);
    // The extras' buttons depend on the chosen product: Bacon is linked to product 10 in SetUp, so
    // it must be the first one shown.
    ASSERT_TRUE(f.btOpcionais.at(0)->isVisible());
    EXPECT_EQ(f.btOpcionais.at(0)->text(), QStringLiteral("Bacon (6,00)"));
    f.btOpcionais.at(0)->click();
    // Raises the quantity from 1 to 2 after the extra was chosen, so the extra has to be charged
    // for both units.
    f.btMais->click();
    f.edObservacao->setText(QStringLiteral("ao ponto"));
    f.btAdicionarProduto->click();
    ASSERT_EQ(f.Regras.cdsItensInseridos.size(), 1u);
    // A half-and-half pizza, size G asked once for the composition.
    f.Regras.Seletores.Tamanho = [](int, QString& t) {
      // Stands in for the size question. Returning true accepts the size, which both halves are
      // then expected to carry.
      t = QStringLiteral("G");
      return true;
    };
    // Queued from inside the running insertion script, because the click on btInserirFracionado
    // below opens the composition dialog at once and needs its script ready.
    msgs.dialogos.push_back([](QDialog& c0) {
      auto& c = dynamic_cast<TfrmVendaItemFracionadoTouch&>(c0);
      c.edCodigo->setText(QStringLiteral("12"));
      c.btBuscar->click();
      c.btAdicionarProduto->click();
      c.edCodigo->setText(QStringLiteral("16"));
      c.btBuscar->click();
      c.btAdicionarProduto->click();
      // Half of each pizza at its own price: 55 / 2 + 30 / 2 = 27.50 + 15.00 = 42.50.
      EXPECT_EQ(c.lbValorTotal->text(), QStringLiteral("Valor total do item: R$ 42,50"));
      c.btConfirmar->click();
    });
    f.btInserirFracionado->click();
    // The composition counts as two lines, one for each half, beside the filet.
    ASSERT_EQ(f.Regras.cdsItensInseridos.size(), 3u);
    // 131.80 for the two filets with bacon plus 42.50 for the pizza makes 174.30.
    EXPECT_EQ(f.lbTotalPedido->text(), QStringLiteral("TOTAL PARCIAL DESTE PEDIDO: 174,30"));
    f.btConfirmar->click();
  });
  // Returns only after the opening and insertion dialogs have closed, so the results can be
  // checked right away.
  frm.TileClick(mesa1);
  // An empty queue shows that every scripted dialog really opened. Without this, the checks inside
  // a script that never ran would be silently skipped.
  ASSERT_TRUE(msgs.dialogos.empty());
  EXPECT_TRUE(msgs.mensagens.size() == 1) << msgs.mensagens.back().texto.toStdString();

  // The sale carries the opening's waiter and couvert; the lines went to
  // production at once, all three flagged when the tick ran.
  EXPECT_EQ(Texto(QStringLiteral("select concat_ws('/', sit_001, nro_pessoas, nro_couvert_m, nro_couvert_f,"
                                 " id_garcom_abertura) from venda where ven_025 = 1")),
            QStringLiteral("8/3/2/1/7"));
  // One call for the whole order, not one for each line.
  EXPECT_EQ(producao, 1);
  EXPECT_EQ(pendentes, 3);
  TQuery q(db);
  AbreSQL(q, QStringLiteral("select ite_001, mat_001, ite_002::float8, ite_003::float8, ite_005::float8, gar_001,"
                            " coalesce(item_fracionado, 0), numero_pedido, coalesce(tamanho, ''), ite_006"
                            " from vendaitem order by ite_001"));
  // The extra goes into the total and not into the unit price: 2 × (59.90 + 6.00) = 131.80 with
  // the unit still 59.90. The two halves share composition number 1 and size G, and each has a
  // quantity of 0.5.
  const struct {
    int item, mat;
    double qtd, unit, total;
    int fracionado;
    const char *tamanho, *obs;
  } esperado[] = {{1, 10, 2, 59.9, 131.8, 0, "", "ao ponto"},
                  {2, 12, 0.5, 55, 27.5, 1, "G", ""},
                  {3, 16, 0.5, 30, 15, 1, "G", ""}};
  // Fatal, because the loop below steps through the rows in parallel with the table and would read
  // past the end of a shorter result.
  ASSERT_EQ(q.RecordCount(), 3);
  for (const auto& e : esperado) {
    SCOPED_TRACE(e.item);
    EXPECT_EQ(q.Fields(0).AsInteger(), e.item);
    EXPECT_EQ(q.Fields(1).AsInteger(), e.mat);
    EXPECT_DOUBLE_EQ(q.Fields(2).AsFloat(), e.qtd);
    EXPECT_DOUBLE_EQ(q.Fields(3).AsFloat(), e.unit);
    EXPECT_DOUBLE_EQ(q.Fields(4).AsFloat(), e.total);
    EXPECT_EQ(q.Fields(5).AsInteger(), 7);
    EXPECT_EQ(q.Fields(6).AsInteger(), e.fracionado);
    // The first order of a new sale gets number 1, and all its lines share it.
    EXPECT_EQ(q.Fields(7).AsInteger(), 1);
    EXPECT_EQ(q.Fields(8).AsString(), QString::fromLatin1(e.tamanho));
    EXPECT_EQ(q.Fields(9).AsString(), QString::fromLatin1(e.obs));
    q.Next();
  }
  EXPECT_EQ(Texto(QStringLiteral("select string_agg(id_vendaitem || ':' || id_opcional, ',') from vendaitemopcional")),
            QStringLiteral("1:1"));
  // The tile is read again after the order to show that the map was refreshed: status 8 with three
  // items, which in turn decides the buttons that are enabled below.
  const TTileTouch* t = frm.Regras.Selecionada();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->nro_mesa, 1);
  EXPECT_EQ(t->status, 8);
  EXPECT_EQ(t->nro_itens, 3);
  EXPECT_TRUE(frm.btPreFechamento->isEnabled());
  EXPECT_TRUE(frm.btCancelarItem->isEnabled());
  EXPECT_FALSE(frm.acAberturaDeMesa->isEnabled());

  // The taken table can be renamed through the title dialog.
  ASSERT_TRUE(frm.acAlterarTituloMesa->isEnabled());
  // Set from inside the dialog script, which runs during trigger(), so capturing the local by
  // reference is fine. The dialog is rejected so that no title is changed and the pre-bill still
  // prints MESA 01.
  bool titulo = false;
  msgs.dialogos.push_back([&titulo](QDialog& d) {
    titulo = dynamic_cast<TfrmControleMesaRenomear*>(&d) != nullptr;
    d.reject();
  });
  frm.acAlterarTituloMesa->trigger();
  EXPECT_TRUE(titulo);

  // Pre-bill: printed on the receipt printer, the sale at 21, reopen offered.
  msgs.mensagens.clear();
  // Accepts the one question the pre-bill asks. The message list was cleared just before, so the
  // count below covers this step alone.
  msgs.respostas.push_back(true);
  frm.btPreFechamento->click();
  EXPECT_TRUE(msgs.mensagens.size() == 1) << msgs.mensagens.back().texto.toStdString();
  const std::string b = impressora.Bytes();
  EXPECT_NE(b.find("CUPOM PARA SIMPLES CONFERENCIA"), std::string::npos);
  EXPECT_NE(b.find("MESA 01"), std::string::npos);
  // Database and tile are both checked: the sale must be stored as 21, and the map must have
  // reloaded it for btReabrir to replace btPreFechamento.
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from venda where ven_025 = 1")), 21);
  ASSERT_NE(frm.Regras.Selecionada(), nullptr);
  EXPECT_EQ(frm.Regras.Selecionada()->status, 21);
  EXPECT_TRUE(frm.btReabrir->isEnabled());
  EXPECT_FALSE(frm.btPreFechamento->isEnabled());
}

// A refused number must end in one message, with no dialog opened and no sale created. The same
// field then opens a good tab, which shows that the refusals leave the form usable.
TEST_F(VendaTouch, TabNumbersTheMapRefuses) {
  TfrmVendaTouch frm(nullptr, *s);
  frm.btTipoComanda->click();
  ASSERT_EQ(frm.lbTipoVenda->text(), QStringLiteral("COMANDA"));
  const struct {
    const char *numero, *mensagem;
  } casos[] = {
      {"46", "Comanda bloqueada!"},     // registered but blocked
      {"47", "Comanda inexistente!"},   // in the range, never registered
      {"150", "Comanda inexistente!"},  // outside the company's range
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero);
    // Cleared in each round so that the count of one belongs to the current number only.
    msgs.mensagens.clear();
    frm.edMesa->setText(QString::fromLatin1(c.numero));
    frm.btOK->click();
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].texto, QString::fromUtf8(c.mensagem));
    EXPECT_TRUE(msgs.dialogosExecutados.empty());
  }
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda")), 0);

  // An active tab opens with the dialog at once, no question first.
  msgs.dialogos.push_back(Abre("0", "0"));
  msgs.dialogos.push_back(CancelaInsercao());
  frm.edMesa->setText(QStringLiteral("45"));
  frm.btOK->click();
  // With no couvert at all the sale still counts one person: 0 + 0 is stored as 1, whereas 2 + 1
  // in the table cycle is stored as 3.
  EXPECT_EQ(Texto(QStringLiteral("select concat_ws('/', ven_024, ven_026, sit_001, nro_pessoas) from venda")),
            QStringLiteral("C/45/8/1"));
  ASSERT_NE(frm.Regras.Selecionada(), nullptr);
  EXPECT_EQ(frm.Regras.Selecionada()->nro_mesa, 45);
}

// Both forms are built before either opens the table, so the second one acts on a tile that is out
// of date by the time it is tapped.
TEST_F(VendaTouch, TwoStationsOpeningOneTableGetOneSale) {
  TfrmVendaTouch a(nullptr, *s);
  TfrmVendaTouch b(nullptr, *s);  // its tiles show table 1 free too
  msgs.respostas.push_back(true);
  msgs.dialogos.push_back(Abre("1", "0"));
  msgs.dialogos.push_back(CancelaInsercao());
  a.TileClick(IndiceTile(a.Regras, 1));
  ASSERT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_025 = 1")), 1);

  msgs.mensagens.clear();
  // The second station still gets the free-table question, as its tile says the table is free. The
  // refusal comes only after the yes.
  msgs.respostas.push_back(true);
  b.TileClick(IndiceTile(b.Regras, 1));
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Impossível abrir a venda. A venda já encontra-se ativa!"));
  EXPECT_EQ(msgs.dialogosExecutados.size(), 2u);  // only the first station's dialogs
  // The insert itself stays guarded by the one-open-sale index.
  TDadosAberturaVenda dados;
  // Calls the insert directly, past the check that gave the message. A result of 0 means no sale
  // was created, so two stations passing that check together still end up with one sale.
  EXPECT_EQ(b.Regras.Mapa.InsereVenda(QStringLiteral("M"), 0, 1, &dados), 0);
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_025 = 1")), 1);
  ASSERT_NE(b.Regras.Selecionada(), nullptr);
  EXPECT_EQ(b.Regras.Selecionada()->status, 8);  // the refusal refreshed its tiles
}

// Writes one order into a sale that already has lines, to pin down which items join an existing
// line and how the new ones are numbered.
TEST_F(VendaTouch, AnOrderGroupsNumbersAndKeepsCompositionsApart) {
  GravaConfigLogico(QStringLiteral("CKAGRUPARITENSIGUAISMESA"), true);
  Venda(30, "M", 2, 8);
  tdb.Exec(
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, desconto, sit_001,"
      " numero_pedido, ite_011, ite_008, quantidade_impressao, item_fracionado, tamanho) values"
      " (1, 30, 1, 11, 1, 18, 18, 0, 4, 2, 'N', 'S', 0, null, null),"
      " (1, 30, 2, 14, 1, 2.5, 2.25, 0.25, 4, 2, 'N', 'S', 0, null, null),"
      " (1, 30, 3, 20, 0.5, 40, 20, 0, 4, 1, 'N', 'S', 0, 3, null),"
      " (1, 30, 4, 21, 0.5, 50, 25, 0, 4, 1, 'N', 'S', 0, 3, null)");
  TRegrasVendaTouch r(db, *s);
  std::vector<TItemInseridoTouch> itens(6);
  // Builds an order line whose total is plainly quantity times unit price, so neither a discount
  // nor an extra is included.
  const auto linha = [](int item, int mat, double q, double unit, int frac) {
    TItemInseridoTouch l;
    l.item = item, l.id_material = mat, l.quantidade = q, l.valor_unitario = unit;
    l.valor_total = q * unit, l.item_fracionado = frac;
    return l;
  };
  itens = {linha(1, 11, 2, 18, 0),      // equal to line 1: adds to it
           linha(2, 14, 1, 2.5, 0),     // line 2 has a discount: new line
           linha(3, 11, 1, 19, 0),      // another price: new line
           linha(4, 10, 1, 59.9, 0),    // twice in one order, none before: two lines
           linha(5, 10, 1, 59.9, 0),
           linha(6, 20, 0.5, 40, 1)};   // the order's composition 1
  itens.push_back(linha(7, 21, 0.5, 50, 1));
  r.GravaItens(30, QStringLiteral("M"), 9, itens, {{6, QStringLiteral("Borda"), 2, 4}, {7, QStringLiteral("Borda"), 2, 4}});
  // The grown line has 1 + 2 = 3 units worth 18 + 36 = 54. It is flagged for production again, but
  // with a print quantity of 2, so that the unit already printed is not made twice. It keeps its
  // old order number 2.
  EXPECT_EQ(Texto(QStringLiteral("select concat_ws('/', ite_002::float8, ite_005::float8, quantidade_impressao::float8,"
                                 " ite_011, ite_008, numero_pedido) from vendaitem where ven_001 = 30 and ite_001 = 1")),
            QStringLiteral("3/54/2/S/N/2"));
  EXPECT_EQ(Texto(QStringLiteral("select string_agg(concat_ws(':', ite_001, mat_001, coalesce(item_fracionado, 0),"
                                 " numero_pedido, ite_011), ',' order by ite_001) from vendaitem"
                                 " where ven_001 = 30 and ite_001 > 4")),
            QStringLiteral("5:14:0:3:S,6:11:0:3:S,7:10:0:3:S,8:10:0:3:S,9:20:4:3:S,10:21:4:3:S"));
  EXPECT_EQ(Texto(QStringLiteral("select string_agg(id_vendaitem || ':' || id_opcional, ',' order by id_vendaitem)"
                                 " from vendaitemopcional where id_venda = 30")),
            QStringLiteral("9:2,10:2"));
  EXPECT_GT(Inteiro(QStringLiteral("select round(ven_009) from venda where ven_001 = 30")), 0);
}

// Extras are the line's they were chosen for: an item with extras takes a
// line of its own, and a plain item grows the plain equal line, never the one
// with extras.
TEST_F(VendaTouch, ExtrasKeepTheirLineWhenEqualItemsGroup) {
  GravaConfigLogico(QStringLiteral("CKAGRUPARITENSIGUAISMESA"), true);
  Venda(30, "M", 2, 8);
  tdb.Exec(
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, desconto, sit_001,"
      " numero_pedido, ite_011, ite_008, quantidade_impressao) values"
      " (1, 30, 1, 11, 1, 18, 18, 0, 4, 1, 'N', 'S', 0), (1, 30, 2, 11, 1, 18, 18, 0, 4, 1, 'N', 'S', 0);"
      "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional) values (30, 1, 1, 2)");
  TRegrasVendaTouch r(db, *s);
  std::vector<TItemInseridoTouch> itens(2);
  for (int i = 0; i < 2; ++i) {
    itens[size_t(i)].item = i + 1, itens[size_t(i)].id_material = 11, itens[size_t(i)].quantidade = 1;
    itens[size_t(i)].valor_unitario = itens[size_t(i)].valor_total = 18;
  }
  ASSERT_EQ(r.GravaItens(30, QStringLiteral("M"), 9, itens, {{1, QStringLiteral("Borda"), 2, 4}}), QString());
  EXPECT_EQ(Texto(QStringLiteral("select string_agg(ite_001 || ':' || ite_002::float8, ',' order by ite_001)"
                                 " from vendaitem where ven_001 = 30")),
            QStringLiteral("1:1,2:2,3:1"));
  EXPECT_EQ(Texto(QStringLiteral("select string_agg(id_vendaitem || ':' || id_opcional, ',' order by id_vendaitem)"
                                 " from vendaitemopcional where id_venda = 30")),
            QStringLiteral("1:2,3:2"));
}

// Each case runs the composition rules alone and then passes the result to the insertion rules, so
// both the shares and the final order lines are checked.
TEST_F(VendaTouch, FractionPricesRoundHalfToEven) {
  Venda(40, "M", 2, 8);
  // With maior alone, both halves take the higher price. With cat70 and two categories, each half
  // costs 70% of its price: 40 gives 28, shown as a unit price of 56, and 50 gives 35. With both
  // flags the halves are averaged, (28 + 35) / 2 = 31.50. Products of one category get no 70%, so
  // 40 and 50 average to 22.50 each.
  const struct {
    bool maior, cat70;
    const char *a, *b;
    double unit_a, unit_b, parte_a, parte_b, item;
  } casos[] = {
      {true, false, "20", "21", 50, 50, 25, 25, 50},
      {false, false, "20", "21", 40, 50, 20, 25, 45},
      {false, true, "20", "22", 56, 70, 28, 35, 63},
      {true, true, "20", "22", 56, 70, 31.5, 31.5, 63},
      {true, true, "20", "21", 40, 50, 22.5, 22.5, 45},
      // 18,30 and 18,35 average 18,325: half a cent goes to the even cent.
      {true, true, "23", "24", 18.30, 18.35, 9.16, 9.16, 18.32},
      // The last share takes what is left of the item: 18,32 less 9,15.
      {false, false, "23", "24", 18.30, 18.35, 9.15, 9.17, 18.32},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.a) + "+" + c.b + (c.maior ? " maior" : "") + (c.cat70 ? " 70%" : ""));
    TRegrasVendaItemFracionadoTouch r(db, c.maior, c.cat70, QStringLiteral("M"));
    ASSERT_TRUE(r.Buscar(QString::fromLatin1(c.a)));
    ASSERT_TRUE(r.Adicionar());
    ASSERT_TRUE(r.Buscar(QString::fromLatin1(c.b)));
    ASSERT_TRUE(r.Adicionar());
    // Read only after both products are in, because the shares depend on the whole composition:
    // adding the second one can change the price of the first.
    const auto& p = r.Composicao.cdsItens;
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(p[0].valor_unit, c.unit_a, 1e-9);
    EXPECT_NEAR(p[1].valor_unit, c.unit_b, 1e-9);
    EXPECT_NEAR(p[0].valor_fracionado, c.parte_a, 1e-9);
    EXPECT_NEAR(p[1].valor_fracionado, c.parte_b, 1e-9);
    EXPECT_NEAR(r.Composicao.ValorItem(), c.item, 1e-9);
    // The order lines carry the shares, to the cent.
    TRegrasVendaTouchInsercao ins(db, 7, 40);
    ins.InsereFracionado(r.Composicao, {});
    ASSERT_EQ(ins.cdsItensInseridos.size(), 2u);
    EXPECT_DOUBLE_EQ(ins.cdsItensInseridos[0].valor_total, ArredondaDinheiro(c.parte_a));
    // The first composition of an order is numbered 1; the shift past numbers already used in the
    // sale happens later, in GravaItens.
    EXPECT_EQ(ins.cdsItensInseridos[1].item_fracionado, 1);
  }
}

// Happy hour and promotions follow the sale's own type: a tab's are not a
// table's.
TEST_F(VendaTouch, PricesFollowTheSaleType) {
  // Happy hour and discount are switched on for all seven days, so the result does not depend on
  // the weekday the test runs.
  std::string dias, descontos;
  for (const char* d : {"seg", "ter", "qua", "qui", "sex", "sab", "dom"}) {
    dias += std::string(", hh_dia_") + d + " = true";
    descontos += std::string(", desconto_") + d + "_padrao";
  }
  // Both offers are marked for tabs only. Product 10 gets a fixed happy hour price of 50, and
  // product 11 gets 10 off in each day's discount column.
  tdb.Exec("update materiais set hh_ativar = true, hh_tipo_comanda = true, hh_valor = 50, hh_inicial = '00:00',"
           " hh_final = '23:59:59'" + dias + " where mat_001 = 10;"
           "insert into promocao (id_empresa, id_material, dia_seg, dia_ter, dia_qua, dia_qui, dia_sex, dia_sab,"
           " dia_dom, tipo_comanda, tipo_desconto" + descontos + ") values (1, 11, true, true, true, true, true,"
           " true, true, true, 0, 10, 10, 10, 10, 10, 10, 10)");
  // The same products are sold on a table and on a tab, so the type of the sale is the only thing
  // that differs between the paired cases.
  Venda(60, "M", 2, 8);
  Venda(61, "C", 45, 8);
  // A happy hour replaces the unit price and leaves the discount at zero. A promotion keeps the
  // unit price and fills the discount: 18.00 less 10% is 18.00 - 1.80 = 16.20.
  const struct {
    int venda;
    const char* codigo;
    double unit, desconto, total;
  } casos[] = {
      {60, "10", 59.90, 0, 59.90}, {61, "10", 50, 0, 50},     // happy hour of tabs only
      {60, "11", 18, 0, 18},       {61, "11", 18, 1.80, 16.20},  // 10 % off on tabs only
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.venda) + " " + c.codigo);
    TRegrasVendaTouchInsercao r(db, 7, c.venda);
    ASSERT_TRUE(r.Buscar(QString::fromLatin1(c.codigo)));
    ASSERT_TRUE(r.AdicionarProduto());
    ASSERT_EQ(r.cdsItensInseridos.size(), 1u);
    EXPECT_DOUBLE_EQ(r.cdsItensInseridos[0].valor_unitario, c.unit);
    EXPECT_DOUBLE_EQ(r.cdsItensInseridos[0].desconto, c.desconto);
    EXPECT_DOUBLE_EQ(r.cdsItensInseridos[0].valor_total, c.total);
  }
}

// Every visible key of the touch forms takes a finger on the stations' screens;
// on the map, which does not scroll, every key also lies inside the window.
TEST_F(VendaTouch, EveryKeyTakesAFingerAt1024And1366) {
  Venda(50, "M", 2, 8);
  const auto confere = [](QWidget& w, const QSize& tela, bool dentro) {
    // A maximised or full-screen window would not keep the size asked for, so the state is reset
    // before the resize.
    w.setWindowState(Qt::WindowNoState);
    w.resize(tela);
    w.show();
    // Lets the pending layout work finish; until then the buttons may still have their old
    // geometry.
    QCoreApplication::processEvents();
    const QRect janela(QPoint(0, 0), w.size());
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
      // Buttons without an object name are left out, as are those hidden in the form's current
      // state. A new key therefore needs a name to be covered here.
      if (!b->isVisibleTo(&w) || b->objectName().isEmpty()) continue;
      SCOPED_TRACE(b->objectName().toStdString() + " " + std::to_string(tela.width()));
      EXPECT_GE(b->width(), 60);
      EXPECT_GE(b->height(), 60);
      if (dentro) {
        // A button's own position is relative to its parent, so it is mapped to the window before
        // being compared with the window's rectangle.
        EXPECT_TRUE(janela.contains(QRect(b->mapTo(&w, QPoint(0, 0)), b->size())));
      }
    }
    w.hide();
  };
  for (const QSize tela : {QSize(1024, 768), QSize(1366, 768)}) {
    TfrmVendaTouch mapa(nullptr, *s);
    confere(mapa, tela, true);
    TfrmVendaTouchInsercao insercao(nullptr, 7, 50);
    // Choosing a category and a product first brings up the keys that appear only then, so they
    // are measured too.
    insercao.CategoriaClick(0);
    insercao.ProdutoClick(0);
    confere(insercao, tela, false);
    TfrmVendaItemFracionadoTouch composicao(nullptr, false, false, QStringLiteral("M"));
    composicao.CategoriaClick(0);
    confere(composicao, tela, false);
    auto abertura = TfrmVendaTouchAbertura::Cria(nullptr, true, true, 1);
    ASSERT_TRUE(abertura);
    // The opening dialog does not fill the screen, so it is checked at its own preferred size,
    // with at least 400 × 300.
    confere(*abertura, abertura->sizeHint().expandedTo(QSize(400, 300)), false);
  }
}

// Ctrl+A reopens the selected pre-billed tab (the screen opens on the tabs)
// while the number field holds the focus, rather than selecting its text.
TEST_F(VendaTouch, CtrlAReopensWhileTheNumberFieldHoldsTheFocus) {
  Venda(30, "C", 45, 21);
  TfrmVendaTouch frm(nullptr, *s);
  frm.setWindowState(Qt::WindowNoState);
  frm.resize(1366, 768);
  frm.show();
  // Focus and shortcuts work only in the active window, so the key press below would miss the
  // action if the test did not wait for activation.
  QApplication::setActiveWindow(&frm);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
  const int comanda = IndiceTile(frm.Regras, 45);
  ASSERT_GE(comanda, 0);
  frm.Regras.Seleciona(comanda);  // a tap would ask at once
  // Seleciona changes only the rules' selection. The form has to be updated by hand before
  // acReabrirMesa reflects the chosen tab.
  frm.AtualizaTela();
  ASSERT_TRUE(frm.acReabrirMesa->isEnabled());
  frm.edMesa->setFocus();
  // Puts some text in the field. With an empty field there would be nothing to select, and the
  // last check would pass even if Ctrl+A had gone to the field.
  QTest::keyClicks(frm.edMesa, "5");
  // Declining is enough here: the question itself shows that the shortcut reached the reopen
  // action.
  msgs.respostas.push_back(false);
  QTest::keyClick(frm.edMesa, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(msgs.Textos(),
            std::vector<QString>{"A comanda encontra-se fechada, deseja reabrir a comanda selecionada?"});
  EXPECT_FALSE(frm.edMesa->hasSelectedText());
}

// A station's 1366×768 screen, less a title bar, holds the whole item window:
// nothing scrolls, the order's buttons and the keyboard's lowest row are on
// screen, and every product tile shows its whole name, wrapped.
TEST_F(VendaTouch, TheItemWindowFitsAStationScreenWithEveryNameWhole) {
  // The names are picked to strain the wrapping: several long ones with spaces, and one single
  // long word that can fit only if it is broken inside the word.
  tdb.Exec("insert into categoria (cat_001, emp_001, cat_002, sit_001) values (3, 1, 'Bebidas', 4);"
           "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, mat_008, mat_021, sit_001, cat_001)"
           " values (40, 1, 'REFRIGERANTE LATA 350ML', '40', 1, 6, 3, 4, 3),"
           " (41, 1, 'ÁGUA MINERAL SEM GÁS 500ML', '41', 1, 4, 3, 4, 3),"
           " (42, 1, 'SUCO NATURAL DE LARANJA COM ACEROLA 500ML', '42', 1, 9, 3, 4, 3),"
           " (43, 1, 'CHOPPDEVINHOESPUMANTEDACASA', '43', 1, 15, 3, 4, 3);");
  Venda(50, "M", 2, 8);
  TfrmVendaTouchInsercao f(nullptr, 7, 50);
  f.setWindowState(Qt::WindowNoState);
  // 30 pixels are taken off for the title bar, which leaves 738 of height.
  f.resize(1366, 768 - 30);
  f.show();
  // Selects by the category's id, 3, unlike CategoriaClick, which takes a button position.
  // Choosing a product next shows the window at its fullest.
  f.Regras.SelecionaCategoria(3);
  f.ProdutoClick(0);
  QCoreApplication::processEvents();
  const auto* rolagem = f.findChild<QScrollArea*>(QStringLiteral("rolagem"));
  ASSERT_NE(rolagem, nullptr);
  // A scroll bar with a maximum of 0 has nowhere to go, which means the contents fit the viewport.
  EXPECT_EQ(rolagem->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(rolagem->horizontalScrollBar()->maximum(), 0);
  const QRect tela(QPoint(0, 0), f.size());
  std::vector<QWidget*> devemAparecer = {f.btConfirmar, f.btCancelar, f.btInserirFracionado, f.btAdicionarProduto,
                                         f.edObservacao, f.edCodigo, f.edQuantidade};
  // Samples of the keyboard, with the lowest row among them. Tecla may find no such key, hence the
  // null check in the loop.
  for (const char* t : {"Z", "M", " ", "⌫"}) devemAparecer.push_back(f.Teclado->Tecla(QString::fromUtf8(t)));
  for (QWidget* w : devemAparecer) {
    ASSERT_NE(w, nullptr);
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_TRUE(w->isVisibleTo(&f));
    EXPECT_TRUE(tela.contains(QRect(w->mapTo(&f, QPoint(0, 0)), w->size())));
  }
  ASSERT_EQ(f.Regras.qrBuscaItem.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    // The product buttons and qrBuscaItem share their order, so index i means the same product in
    // both. The cast gives access to the text as it is really drawn.
    auto* b = dynamic_cast<TBotaoTile*>(f.btProdutos[i]);
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE(b->text().toStdString());
    EXPECT_EQ(b->text(), f.Regras.qrBuscaItem[i].descricao_old);
    // Every character drawn, inside the tile.
    EXPECT_EQ(b->TextoDesenhado().remove(u'\n').remove(u' '), b->text().remove(u' '));
    const QRect area = b->AreaTexto();
    // Measures the drawn text with the same alignment flags as the tile, so the height includes
    // every wrapped line.
    const QRect desenho = b->fontMetrics().boundingRect(area, TBotaoTile::kAlinhamento, b->TextoDesenhado());
    EXPECT_TRUE(area.contains(desenho)) << desenho.height() << " in " << area.height();
  }
}

// The touch map's tiles may be 30 seconds old: another station pre-bills,
// closes or cancels the sale, or cancels a line, before this one acts.
TEST_F(VendaTouch, ActionsOnAStaleTileReCheckTheSale) {
  TItemInseridoTouch l;
  l.item = 1, l.id_material = 11, l.quantidade = 1, l.valor_unitario = 18, l.valor_total = 18;
  const struct {
    int situacao;
    const char* mensagem;
  } fechadas[] = {{21, "A venda foi alterada por outra estação"},
                  {1, "Esta venda já foi encerrada!"},
                  {2, "Esta venda foi cancelada por outra estação."}};
  // Each round loads the map while the sale is open and then changes the sale directly in the
  // database, as another station would. The rules object still holds the old state when it acts.
  for (const auto& c : fechadas) {
    SCOPED_TRACE(c.situacao);
    // Sale 30 is created again in each round, so what the previous one left has to go first, lines
    // before their sale.
    tdb.Exec("delete from vendaitem; delete from venda");
    Venda(30, "M", 2, 8);
    TRegrasVendaTouch r(db, *s);
    r.Atualiza();
    tdb.Exec("update venda set sit_001 = " + std::to_string(c.situacao) + " where ven_001 = 30");
    EXPECT_EQ(r.GravaItens(30, QStringLiteral("M"), 9, {l}, {}), QString::fromUtf8(c.mensagem));
    // The refusal must come before anything is written: no line may be left behind in a sale that
    // is closed.
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem")), 0);
    // A sale at 21 is exactly what a reopen is meant for, so only the closed and cancelled cases
    // go on to test its refusal.
    if (c.situacao == 21) continue;
    // A reopen from the tile still showing it pre-billed.
    tdb.Exec("update venda set sit_001 = 21 where ven_001 = 30");
    r.Atualiza();
    r.SelecionaNumero(2, QStringLiteral("M"));
    ASSERT_NE(r.Selecionada(), nullptr);
    ASSERT_EQ(r.Selecionada()->status, 21);
    tdb.Exec("update venda set sit_001 = " + std::to_string(c.situacao) + " where ven_001 = 30");
    msgs.mensagens.clear();
    // Assigned rather than appended, so no answer left from an earlier round can be used up first.
    msgs.respostas = {true};
    r.Reabrir();
    // The yes must not bring the sale back: its state stays as the other station left it.
    EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from venda where ven_001 = 30")), c.situacao);
    EXPECT_EQ(msgs.Textos().back(), QString::fromUtf8(c.mensagem));
  }

  // The equal line was cancelled at another station: the order gets a line of
  // its own instead of growing the cancelled one.
  GravaConfigLogico(QStringLiteral("CKAGRUPARITENSIGUAISMESA"), true);
  tdb.Exec("delete from vendaitem; delete from venda");
  Venda(30, "M", 2, 8);
  // This line equals the order's item in product, price and discount. Only its state of 2 sets it
  // apart, so grouping has to look at the state as well.
  tdb.Exec("insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, desconto, sit_001,"
           " ite_011, ite_008, quantidade_impressao) values (1, 30, 1, 11, 1, 18, 18, 0, 2, 'N', 'S', 0)");
  TRegrasVendaTouch r(db, *s);
  EXPECT_EQ(r.GravaItens(30, QStringLiteral("M"), 9, {l}, {}), QString());
  EXPECT_EQ(Texto(QStringLiteral("select string_agg(ite_001 || ':' || ite_002::float8 || ':' || sit_001, ','"
                                 " order by ite_001) from vendaitem where ven_001 = 30")),
            QStringLiteral("1:1:2,2:1:4"));
  // The total counts the new line alone: 18, not 36, because the cancelled line is left out.
  EXPECT_EQ(Inteiro(QStringLiteral("select round(ven_009) from venda where ven_001 = 30")), 18);
}

}  // namespace

// A weighed product tapped on the touch insertion is read from the station's
// scale: its weight less the tare is the line's quantity, which the waiter may
// not change; a scale that gives no weight says why and shows no product.
TEST_F(VendaTouch, AWeighedProductTappedTakesTheScalesWeight) {
  // At 80 a kilo with a tare of 0.1, a reading of 1.250 gives 1.15 kg and a total of 1.15 × 80 =
  // 92.
  tdb.Exec("insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, mat_008, mat_021, sit_001, cat_001,"
           " b_peso_balanca, tara_balanca) values (30, 1, 'Picanha no peso', '30', 1, 80, 2, 4, 2, true, 0.1)");
  Venda(60, "M", 2, 8);
  // Finds the product's position within its category, because ProdutoClick takes an index. Both
  // scale cases go through the same tap.
  const auto toca = [](TfrmVendaTouchInsercao& frm) {
    frm.Regras.SelecionaCategoria(2);
    for (std::size_t i = 0; i < frm.Regras.qrBuscaItem.size(); ++i)
      if (frm.Regras.qrBuscaItem[i].id_material == 30) frm.ProdutoClick(int(i));
  };
  {
    quorvi::test::BalancaPty balanca;
    // The literal is split on purpose: a hex escape takes in every hex digit that follows, so
    // written as one string the weight's digits would become part of the \x02 escape.
    balanca.Inicia("\x02" "01250" "\x03");  // 1.250 kg on the plate
    TfrmVendaTouchInsercao frm(nullptr, 7, 60);
    toca(frm);
    EXPECT_TRUE(msgs.mensagens.empty());
    ASSERT_TRUE(frm.Regras.Produto.has_value());
    EXPECT_DOUBLE_EQ(frm.Regras.quantidade, 1.15);
    EXPECT_FALSE(frm.edQuantidade->isEnabled());
    // The plus key must do nothing for a weighed product; otherwise the line would charge for more
    // than was on the plate.
    frm.Regras.Mais();  // the weight is the scale's
    EXPECT_DOUBLE_EQ(frm.Regras.quantidade, 1.15);
    frm.btAdicionarProduto->click();
    ASSERT_EQ(frm.Regras.cdsItensInseridos.size(), 1u);
    EXPECT_DOUBLE_EQ(frm.Regras.cdsItensInseridos[0].quantidade, 1.15);
    EXPECT_DOUBLE_EQ(frm.Regras.cdsItensInseridos[0].valor_total, 92);
  }
  // Created only after the block above has ended, so the first scale and its form are gone before
  // the silent one takes over.
  quorvi::test::BalancaPty muda;
  muda.Inicia("");  // a scale that never answers
  TfrmVendaTouchInsercao frm(nullptr, 7, 60);
  // Fills the code field beforehand, so that finding it empty at the end shows the failed reading
  // cleared it.
  frm.edCodigo->setText(QStringLiteral("30"));
  toca(frm);
  EXPECT_FALSE(frm.Regras.Produto.has_value());
  // The first half of the test raised no message, so the one counted here comes from the silent
  // scale.
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith(QStringLiteral("Não foi possível obter o peso da balança.")));
  EXPECT_TRUE(frm.edCodigo->text().isEmpty());
}
