// The touch counter's item dialogs offscreen: the weight typed on the keypad
// with its net weight, total and refusals; the note keyboard; the optionals
// picker by type, without duplicates, with its total.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "VendaBalcaoFixture.h"
#include "uDialogosVendaTouch.h"
#include "uTecladoTouch.h"

// GoogleTest finds a PrintTo overload by the argument's own namespace. QString is in the global
// one, so this declaration stays outside the anonymous namespace below, where it would name a
// different, file-local function.
void PrintTo(const QString& s, std::ostream* os);

namespace {

TEST(PesoManualTouch, NetWeightTotalAndRefusals) {
  const struct {
    // The rows also fix the order of the refusals. Weight 0 gives a total of (0 - 0.25) * 40 = -10
    // yet is refused for the weight, and price 0 gives a total of 0 yet is refused for the
    // product, so the total is checked after both.
    double peso, tara, preco;
    double quantidade, resultado;
    const char* recusa;  // its start, nullptr when accepted
  } casos[] = {
      {1.25, 0.25, 40, 1.0, 40, nullptr},
      {0.2, 0.25, 40, -0.05, -2, "VALOR DO TOTAL NÃO PODE SER 0"},
      {0, 0.25, 40, -0.25, -10, "VALOR DO PESO NÃO PODE SER 0"},
      {1, 0, 0, 1, 0, "VALOR DO PRODUTO NÃO PODE SER 0"},
      {0.25, 0.25, 40, 0, 0, "VALOR DO TOTAL NÃO PODE SER 0"},
  };
  for (const auto& c : casos) {
    const TPesoManual p{c.peso, c.tara, c.preco};
    SCOPED_TRACE(c.peso);
    EXPECT_NEAR(p.quantidade(), c.quantidade, 1e-9);
    EXPECT_NEAR(p.resultado(), c.resultado, 1e-9);
    const auto r = p.Recusa();
    // A mismatch ends the whole test, not just this row. Past it, a refusal in r guarantees that
    // c.recusa is not null for fromUtf8.
    ASSERT_EQ(r.has_value(), c.recusa != nullptr);
    if (r) {
      EXPECT_TRUE(r->startsWith(QString::fromUtf8(c.recusa))) << r->toStdString();
    }
  }
  // Point and comma both mark decimals, so "1.250" is one and a quarter, not a thousand. Text that
  // is no number gives an empty optional rather than zero.
  EXPECT_EQ(LePesoDigitado(QStringLiteral("1.250")), 1.25);
  EXPECT_EQ(LePesoDigitado(QStringLiteral("0,5")), 0.5);
  EXPECT_FALSE(LePesoDigitado(QStringLiteral("1.2.3")).has_value());
  EXPECT_FALSE(LePesoDigitado(QString()).has_value());
}

TEST(SelecaoOpcionaisTouch, OneOfEachInTypeAndDescriptionOrder) {
  TSelecaoOpcionais s;
  EXPECT_FALSE(s.Adiciona({3, QStringLiteral("Mel"), 2, 4}).has_value());
  EXPECT_FALSE(s.Adiciona({2, QStringLiteral("Granola"), 1, 3}).has_value());
  EXPECT_FALSE(s.Adiciona({1, QStringLiteral("Leite condensado"), 1.5, 3}).has_value());
  // A duplicate comes back as the message to show and leaves the list as it was, still three
  // items.
  EXPECT_EQ(s.Adiciona({2, QStringLiteral("Granola"), 1, 3}), QStringLiteral("Opcional já adicionado!"));
  ASSERT_EQ(s.Itens.size(), 3u);
  EXPECT_EQ(s.Itens[0].descricao, "Granola");
  EXPECT_EQ(s.Itens[1].descricao, "Leite condensado");
  EXPECT_EQ(s.Itens[2].descricao, "Mel");
  EXPECT_DOUBLE_EQ(s.Total(), 4.5);
  // Remove takes a row position, not an id: row 1 is the 1.50 item, which leaves 1 + 2 = 3.
  s.Remove(1);
  s.Remove(7);  // no such row
  EXPECT_DOUBLE_EQ(s.Total(), 3);
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class DialogosTouch : public VendaBalcaoFixture {};

TEST_F(DialogosTouch, WeightTypedOnTheKeypadIsConfirmedWithoutLeavingTheField) {
  TfrmVendabalcaotouchbalanca d(nullptr, 13);
  d.show();
  EXPECT_EQ(d.lbProduto->text(), "13 - Buffet por quilo");
  EXPECT_EQ(d.edValorKg->text(), "69,90");
  EXPECT_EQ(d.edTara->text(), "0,250");
  d.edPeso->setFocus();
  for (const char* t : {"1", ".", "2", "5", "0"}) d.findChild<QToolButton*>(QStringLiteral("tecla_") + t)->click();
  EXPECT_EQ(d.edPeso->text(), "1.250");
  // click() moves no focus, so the weight field is never left and the confirmation has to work
  // from the text as typed: (1.250 - 0.250) * 69.90 = 69.90.
  d.btConfirma->click();
  EXPECT_EQ(d.Tag, 1);
  EXPECT_DOUBLE_EQ(d.quantidade, 1.0);
  EXPECT_DOUBLE_EQ(d.resultado, 69.9);
  EXPECT_EQ(d.edTotal->text(), "69,90");

  // Below the tare: refused, the dialog stays open.
  TfrmVendabalcaotouchbalanca t(nullptr, 13);
  t.show();
  t.edPeso->setText(QStringLiteral("0.2"));
  t.btConfirma->click();
  // Tag becomes 1 only on a confirmation that is accepted; a refusal or a cancel leaves it at 0.
  EXPECT_EQ(t.Tag, 0);
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_EQ(msgs.mensagens.back().titulo, "Alerta");
  EXPECT_EQ(msgs.mensagens.back().icone, IconeMensagem::Pergunta);
  EXPECT_TRUE(msgs.mensagens.back().texto.contains(QStringLiteral("MAIOR QUE O DA TARA")));
  // No weight at all: the field is emptied.
  t.edPeso->setText(QStringLiteral("0"));
  t.btConfirma->click();
  EXPECT_TRUE(t.edPeso->text().isEmpty());
  EXPECT_TRUE(msgs.mensagens.back().texto.startsWith(QStringLiteral("VALOR DO PESO")));
  t.findChild<QToolButton*>(QStringLiteral("tecla_Delete"))->click();  // nothing to delete: no harm
  t.btCancelar->click();
  EXPECT_EQ(t.Tag, 0);
}

TEST_F(DialogosTouch, NoteKeepsAnExistingNoteAndTypesCapitals) {
  TfrmObservacaoTouch d(nullptr, QStringLiteral("SEM CEBOLA"));
  d.show();
  // A child of a window not yet shown also reports itself invisible, so this check means something
  // only after show().
  EXPECT_EQ(d.kbTeclado->Tecla(QStringLiteral("1"))->isVisible(), false);  // no digits for a note
  d.btConfirmar->click();
  EXPECT_EQ(d.Tag, 1);
  EXPECT_EQ(d.Observacao(), "SEM CEBOLA");

  TfrmObservacaoTouch e(nullptr, QString());
  e.show();
  e.mmObservacao->setFocus();
  for (const char* t : {"P", "O", "N", "T", "O", " "}) e.kbTeclado->Tecla(QString::fromLatin1(t))->click();
  e.btPontoVirgula->click();
  // This text bypasses the keyboard, so the capitals in the result cannot come from the keys
  // alone.
  e.mmObservacao->insertPlainText(QStringLiteral("mal"));
  EXPECT_EQ(e.Observacao(), "PONTO ;MAL");
  e.btLimpar->click();
  EXPECT_TRUE(e.Observacao().isEmpty());
  e.btCancelar->click();
  EXPECT_EQ(e.Tag, 0);
}

TEST_F(DialogosTouch, OptionalsByTypeWithoutDuplicates) {
  GravaConfigLogico(QStringLiteral("ckTrabalharTipoOpcionais"), true);
  // The caller's buffer already holds the honey.
  TfrmVendaComplementoTouch d(nullptr, {{3, QStringLiteral("Mel"), 2, 4}});
  // The product is set after construction and before show(); without it no optionals are offered,
  // as the last dialog here shows.
  d.iProduto = 12;
  d.show();
  EXPECT_TRUE(d.btTipo[0]->isVisible());
  EXPECT_EQ(d.btTipo[3]->text(), "Comple-mentos");
  // Type 1 first: the juice has none of it.
  EXPECT_TRUE(d.Opcionais.empty());
  EXPECT_FALSE(d.btAdicionar->isEnabled());
  d.btTipo[3]->click();
  ASSERT_EQ(d.Opcionais.size(), 2u);  // the inactive one is not offered
  EXPECT_EQ(d.Opcionais[0].descricao, "Granola");
  EXPECT_TRUE(d.Tiles[0]->text().startsWith(QStringLiteral("Granola\n1,00")));
  // There are more tiles than optionals of this type, and the spare ones are hidden.
  EXPECT_FALSE(d.Tiles[2]->isVisible());
  // Selects the condensed milk. The first add takes it and the second is refused as a duplicate.
  d.Tiles[1]->click();
  d.btAdicionar->click();
  d.btAdicionar->click();
  EXPECT_EQ(msgs.Textos().back(), "Opcional já adicionado!");
  d.btTipo[0]->click();  // "Geral": type 0 only
  ASSERT_EQ(d.Opcionais.size(), 1u);
  EXPECT_EQ(d.Opcionais[0].descricao, "Canela");
  // No tile was clicked since the type changed, so the first optional of the new type is already
  // selected.
  d.btAdicionar->click();
  ASSERT_EQ(d.grSelecionados->rowCount(), 3);
  EXPECT_EQ(d.grSelecionados->item(0, 0)->text(), "Canela");
  // The honey's 2.00 and the condensed milk's 1.50 leave 0.50 for the cinnamon; removing the honey
  // then gives 2.00.
  EXPECT_EQ(d.lbTotal->text(), "Total: 4,00");
  // Emitting the signal runs the handler without a mouse event. The honey has moved to row 2, as
  // the list is kept sorted.
  emit d.grSelecionados->cellClicked(2, 2);  // the honey's remove button
  EXPECT_EQ(d.lbTotal->text(), "Total: 2,00");
  d.btConfirmar->click();
  EXPECT_EQ(d.Tag, 1);
  ASSERT_EQ(d.cdsOpcionaisSelecionados.Itens.size(), 2u);
  EXPECT_EQ(d.cdsOpcionaisSelecionados.Itens[1].descricao, "Leite condensado");

  // Without the setting: no type buttons, every optional; no product, none.
  GravaConfigLogico(QStringLiteral("ckTrabalharTipoOpcionais"), false);
  TfrmVendaComplementoTouch g(nullptr, {});
  g.iProduto = 12;
  g.show();
  EXPECT_FALSE(g.btTipo[1]->isVisible());
  // More than the two of type 3 and the one of type 0 together: no type filter applies here.
  EXPECT_EQ(g.Opcionais.size(), 4u);
  TfrmVendaComplementoTouch n(nullptr, {});
  n.show();
  EXPECT_TRUE(n.Opcionais.empty());
}

}  // namespace
