// The counter screens offscreen on a real database: refused openings, the
// keyboard screen ringing up by code with a note and a promotion drawn in the
// discount style, leaving with an open sale; the touch screen at 1024 x 768
// with its tiles, keypads and line cancel button, and its layouts by setting;
// the main menu's counter command opening the screen the station chooses.
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>

#include "VendaBalcaoFixture.h"
#include "MenuTeste.h"
#include "uArquivoServidor.h"
#include "uMenuComandos.h"
#include "uTelasVendas.h"
#include "uVendaBalcao.h"
#include "uVendaBalcaoTouch.h"
#include "uVendaSelecao.h"

// Declared outside the namespaces because googletest finds PrintTo through the namespace of its
// argument, and QString is global. It makes failed comparisons print the text itself.
void PrintTo(const QString& s, std::ostream* os);

namespace {

class TelaBalcao : public VendaBalcaoFixture {};

TEST_F(TelaBalcao, NoAccessOrNoOpenRegisterCreatesNoScreen) {
  tdb.Exec("update usuarios set b_acesso_venda_balcao = false where usu_001 = 1");
  // The refusal is an exception from the constructor, so no half-built screen is left to destroy.
  // The message has already been shown by then.
  EXPECT_THROW(TfrmVendaBalcao(nullptr, *s), EAbort);
  EXPECT_EQ(msgs.Textos().back(), "Acesso negado para o usuário Ana!");
  // The access is given back first, so the second refusal can come only from the missing register.
  tdb.Exec("update usuarios set b_acesso_venda_balcao = true where usu_001 = 1");
  SessaoAtual.iIDCaixa = 0;
  EXPECT_THROW(TfrmVendaBalcaoTouch(nullptr, *s), EAbort);
  EXPECT_EQ(msgs.Textos().back(), "Não existe caixa aberto para o usuário Ana!");
}

TEST_F(TelaBalcao, KeyboardScreenRingsUpByCodeAndShowsTheLines) {
  TfrmVendaBalcao f(nullptr, *s);
  f.show();
  EXPECT_TRUE(f.acAberturaVenda->isEnabled());
  EXPECT_FALSE(f.acFecharVenda->isEnabled());
  EXPECT_FALSE(f.acDelivery->isEnabled());  // no delivery desk in this build
  // The number before the asterisk is the quantity and the rest is the product's code: two of
  // product 10 at 5,00 make 10,00.
  f.edCodigo->setText(QStringLiteral("2*10"));
  // Called directly, since setText does not move the focus and the field is never really left.
  f.edCodigoExit();
  EXPECT_EQ(f.lbProduto->text(), "Refrigerante");
  EXPECT_EQ(f.edQuantidade->text(), "2,000");
  EXPECT_EQ(f.lbValorTotalItem->text(), "10,00");
  EXPECT_FALSE(f.edValorUnitario->isEnabled());
  f.edQuantidade->setText(QStringLiteral("3,000"));
  // setText does not emit textEdited, which Qt keeps for typing by the user, so the signal is sent
  // by hand to have the total recalculated: 3 x 5,00 = 15,00.
  emit f.edQuantidade->textEdited(f.edQuantidade->text());
  EXPECT_EQ(f.lbValorTotalItem->text(), "15,00");
  f.edObservacao->setText(QStringLiteral("sem gelo"));
  f.InsereItem();
  EXPECT_TRUE(f.edCodigo->text().isEmpty());
  EXPECT_TRUE(f.edObservacao->text().isEmpty());
  EXPECT_TRUE(f.lbProduto->text().isEmpty());
  f.edCodigo->setText(QStringLiteral("3*123"));
  f.edCodigoExit();
  f.InsereItem();

  EXPECT_FALSE(f.acAberturaVenda->isEnabled());
  EXPECT_TRUE(f.acFecharVenda->isEnabled());
  EXPECT_TRUE(f.acCancelarVenda->isEnabled());
  EXPECT_FALSE(f.acCancelaItem->isEnabled());  // the item-actions dialog is not installed
  EXPECT_EQ(f.lbPainelSenha->text(), "Painel de senha: 1");
  // 15,00 for the first line plus 9,00 for the three units of code 123.
  EXPECT_EQ(f.lbTotalVenda->text(), "R$ 24,00");
  ASSERT_EQ(f.gdItens->topLevelItemCount(), 2);
  QTreeWidgetItem* l1 = f.gdItens->topLevelItem(0);
  EXPECT_EQ(l1->text(1), "Refrigerante");
  EXPECT_EQ(l1->text(2), "3,000");
  EXPECT_EQ(l1->text(4), "15,00");
  ASSERT_EQ(l1->childCount(), 1);
  EXPECT_TRUE(l1->isExpanded());
  // The note is a child row of its item, so the top-level count stays at one row per item sold.
  EXPECT_EQ(l1->child(0)->text(1), "Observações: sem gelo");
  QTreeWidgetItem* l2 = f.gdItens->topLevelItem(1);
  EXPECT_EQ(l2->text(4), "9,00");
  // Only the promotional line takes the discount style. The plain line must have no brush at all,
  // which the next check confirms.
  EXPECT_EQ(l2->background(1).color(), EstiloGrade(QStringLiteral("cxDesconto"))->Fundo);
  EXPECT_EQ(l1->background(1).style(), Qt::NoBrush);

  // Leaving with lines asks; No keeps the screen open.
  msgs.respostas.push_back(false);
  // The queued false is the answer No. The close must then be ignored, which shows in the window
  // still being visible.
  f.close();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.mensagens.back().texto, "A venda atual está em aberto, gostaria de cancelar?");
}

TEST_F(TelaBalcao, TouchScreenAt1024x768) {
  GravaConfigLogico(QStringLiteral("CKBALCAOMODOTOUCH"), true);
  GravaConfigLogico(QStringLiteral("CKEXIBECODPRODUTOBALCAOTOUCH"), true);
  TfrmVendaBalcaoTouch f(nullptr, *s);
  // A maximised or full-screen window would not keep the size asked for, so the state is reset
  // before resizing.
  f.setWindowState(Qt::WindowNoState);
  f.resize(1024, 768);
  f.show();
  // Lets the pending layout work finish, as the positions measured below are not settled straight
  // after show.
  QCoreApplication::processEvents();
  // Everything a cashier touches is on the screen, not squeezed away.
  const QRect tela = f.rect();
  for (QWidget* w : std::initializer_list<QWidget*>{f.edCodigo, f.sbCategorias, f.sbProdutos, f.gdItens,
                                                   f.edQuantidade, f.edValorUnitario, f.btInserir, f.btObservacao,
                                                   f.btOpcionais, f.pnTeclado, f.pnTecladoNumerico, f.btFecharVenda,
                                                   f.btCancelarVenda, f.btSalvarVenda, f.btInserirCliente,
                                                   f.btBuscarVenda, f.btSair, f.btProdutoProximo,
                                                   f.btCategoriaProxima}) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_TRUE(w->isVisible());
    // mapTo turns the widget's corner into the form's coordinates, so widgets nested in panels can
    // be compared with the form's own rectangle.
    const QRect r(w->mapTo(&f, QPoint(0, 0)), w->size());
    EXPECT_TRUE(tela.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    EXPECT_GE(r.height(), 30);
  }
  EXPECT_GE(f.sbProdutos->height(), f.kLinhasProdutos * 34);
  EXPECT_GE(f.gdItens->height(), 100);

  ASSERT_EQ(f.TilesCategorias.size(), 2u);
  EXPECT_EQ(f.TilesCategorias[0]->text(), "Lanches");
  EXPECT_TRUE(f.TilesCategorias[0]->font().bold());
  f.TilesCategorias[1]->click();
  EXPECT_EQ(f.lbProdutosLocalizados->text(), "Total de 2 produtos localizados");
  ASSERT_EQ(f.TilesProdutos.size(), 2u);
  EXPECT_EQ(f.TilesProdutos[0]->text(), "Refrigerante\n5,00");
  f.TilesProdutos[0]->click();
  EXPECT_EQ(f.lbProduto->text(), "10 - Refrigerante");
  EXPECT_EQ(f.edQuantidade->text(), "1,000");
  EXPECT_EQ(f.focusWidget(), f.edQuantidade);
  // With the text selected, the key replaces "1,000" instead of adding to it, and the quantity
  // becomes "3,000".
  f.edQuantidade->selectAll();
  f.findChild<QToolButton*>(QStringLiteral("num_3"))->click();
  EXPECT_EQ(f.edQuantidade->text(), "3,000");
  EXPECT_EQ(f.lbValorTotalItem->text(), "15,00");
  f.btLimparNumerico->click();
  EXPECT_EQ(f.edQuantidade->text(), "1,000");
  // No selection is made this time: after the clear key the next digit must replace the 1 by
  // itself. The line then totals 2 x 5,00 = 10,00.
  f.findChild<QToolButton*>(QStringLiteral("num_2"))->click();
  f.btInserir->click();
  EXPECT_TRUE(f.TilesProdutos.empty());  // no tiles until a category is touched again
  ASSERT_EQ(f.gdItens->topLevelItemCount(), 1);
  EXPECT_EQ(f.gdItens->topLevelItem(0)->text(4), "10,00");
  EXPECT_EQ(f.lbTotalVenda->text(), "R$ 10,00");
  EXPECT_TRUE(f.lbPainelSenha->text().startsWith(QStringLiteral("Painel de senha: ")));

  // The line's cancel button.
  msgs.respostas.push_back(true);
  // The click is sent as a signal for column 5, where the cancel button is drawn. The true queued
  // above accepts the question, and the line and its amount disappear.
  emit f.gdItens->itemClicked(f.gdItens->topLevelItem(0), 5);
  EXPECT_EQ(f.gdItens->topLevelItemCount(), 0);
  EXPECT_EQ(f.lbTotalVenda->text(), "R$ 0,00");

  // A typed code shows the product's tile and waits for the price or quantity.
  f.edCodigo->setText(QStringLiteral("12"));
  f.edCodigoExit();
  ASSERT_EQ(f.TilesProdutos.size(), 1u);
  EXPECT_EQ(f.lbProdutosLocalizados->text(), "Total de 1 produtos localizados");
  EXPECT_EQ(f.lbProduto->text(), "12 - Suco");
}

TEST_F(TelaBalcao, TouchLayoutsBySetting) {
  GravaConfigLogico(QStringLiteral("CKBALCAOMODOTOUCH"), true);
  GravaConfigLogico(QStringLiteral("ckOcultaObsTecladoBalcaoTouch"), true);
  TfrmVendaBalcaoTouch f(nullptr, *s);
  f.setWindowState(Qt::WindowNoState);
  f.resize(1024, 768);
  f.show();
  EXPECT_FALSE(f.pnCodigo->isVisible());  // the code panel is off by default
  EXPECT_FALSE(f.pnTeclado->isVisible());
  EXPECT_FALSE(f.lbObservacao->isVisible());
  // Pins the paging step that goes with this layout, where the letter keyboard and the note are
  // hidden but the numeric keypad stays.
  EXPECT_EQ(f.PassoPaginacao(), 12);
  EXPECT_TRUE(f.pnTecladoNumerico->isVisible());
}

class MenuBalcao : public VendaBalcaoFixture {
 protected:
  void SetUp() override {
    VendaBalcaoFixture::SetUp();
    quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  }
  void TearDown() override {
    // The form goes before the menu is cut off from the test database, the reverse of the order in
    // which they were set up.
    frm.reset();
    quorvi::test::DesligaMenuDoBancoDeTeste();
    VendaBalcaoFixture::TearDown();
  }
  std::unique_ptr<TfrmMenu> frm;
};

TEST_F(MenuBalcao, CounterCommandOpensTheScreenTheStationChooses) {
  // The screens are registered and both access settings saved before the menu is built, and its
  // two buttons are then expected to be enabled.
  RegistraTelasVendas();
  GravaConfigLogico(QStringLiteral("ckPermiteacessobalcao"), true);
  GravaConfigLogico(QStringLiteral("ckPermiteacessopdv"), true);
  frm = std::make_unique<TfrmMenu>();
  frm->show();
  QCoreApplication::processEvents();
  auto* pdv = frm->findChild<QAction*>(QStringLiteral("btPdv"));
  ASSERT_NE(pdv, nullptr);
  EXPECT_TRUE(pdv->isEnabled());  // the PDV screen is wired beside the counter
  // Both passes use the same menu form and change only the setting, so the screen has to be chosen
  // when the command runs and not when the menu is built.
  for (bool touch : {false, true}) {
    SCOPED_TRACE(touch);
    GravaConfigLogico(QStringLiteral("CKBALCAOMODOTOUCH"), touch);
    SessaoAtual.iUsuario = 1;
    // The counter screens refuse to open without a register, so the session gets one before each
    // trigger.
    SessaoAtual.iIDCaixa = 3;
    auto* a = frm->findChild<QAction*>(QStringLiteral("btBalcao"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled());
    QString aberta;
    // Notes which dialog opened and rejects it at once, so that trigger can return and the name
    // can be compared.
    msgs.dialogos.push_back([&aberta](QDialog& d) {
      aberta = d.objectName();
      d.reject();
    });
    a->trigger();
    EXPECT_EQ(aberta, touch ? "frmVendaBalcaoTouch" : "frmVendaBalcao");
  }
  // Takes the counter command's opening away again, as the registration is not tied to the life of
  // the menu form.
  DefineAberturaComando("btBalcao", nullptr);
}

}  // namespace
