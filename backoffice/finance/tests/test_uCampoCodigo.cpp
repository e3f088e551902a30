// The code look-up fields as one table over the six look-ups, each on a small
// window on a real database: a known code shows its description, an unknown one
// warns and leaves nothing, a pick from the search dialog (which lists only the
// company's active rows of that use) runs the exit logic, F2 opens the search and
// Enter moves on.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "BaseFinanceiro.h"
#include "uBuscaRegistro.h"
#include "uCampoCodigo.h"
#include "uConsultaSQL.h"

namespace {

struct Janela {
  QWidget w;
  QLineEdit* ed = new QLineEdit(&w);
  QPushButton* bt = new QPushButton(&w);
  QLabel* lb = new QLabel(&w);
  QLineEdit* proximo = new QLineEdit(&w);
  TCampoCodigo* campo;
  std::vector<int> saidas;
  explicit Janela(TBuscaCodigo b) {
    auto* l = new QVBoxLayout(&w);
    for (QWidget* c : {static_cast<QWidget*>(ed), static_cast<QWidget*>(bt), static_cast<QWidget*>(lb),
                       static_cast<QWidget*>(proximo)})
      l->addWidget(c);
    campo = new TCampoCodigo(ed, bt, lb, BuscaCodigo(b), true, &w);
    QObject::connect(campo, &TCampoCodigo::Saiu, &w, [this](int c) { saidas.push_back(c); });
    w.show();
  }
};

using CampoCodigo = BaseFinanceiro;

TEST_F(CampoCodigo, EveryLookUpFindsWarnsAndPicks) {
  struct Caso {
    const char* nome;
    TBuscaCodigo busca;
    int codigo;          // the company's one active row of that use
    const char* label;
    int outro;           // a code that exists but is not to be found here
    const char* aviso;
  } casos[] = {
      {"customer", TBuscaCodigo::Cliente, 7, "JOÃO", 8, "Clientes não encontrada(o)!"},
      {"account for receivables", TBuscaCodigo::ContaReceber, 2, "VENDAS", 1, "Conta não encontrada(o)!"},
      {"account for payables", TBuscaCodigo::ContaPagar, 1, "ALUGUEL", 3, "Conta não encontrada(o)!"},
      {"supplier", TBuscaCodigo::Fornecedor, 3, "DISTRIBUIDORA", 99, "Fornecedor não encontrada(o)!"},
      {"bank account for a payment", TBuscaCodigo::ContaCorrentePagamento, 4, "AG: 0001 | CC: 123-4 | BANCO X", 1,
       "Conta corrente não encontrada(o)!"},
      {"bank account for the statement", TBuscaCodigo::ContaCorrenteExtrato, 4,
       " Banco:  BANCO X Agencia: 0001 Conta:  123-4 Titular:  CASA", 1, "CONTA CORRENTE NÃO ENCONTRADA"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    msgs.mensagens.clear();
    Janela j(c.busca);

    j.ed->setText(QString::number(c.codigo));
    j.campo->Sai();
    EXPECT_EQ(j.lb->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(j.campo->Codigo(), c.codigo);
    EXPECT_TRUE(msgs.mensagens.empty());

    // Another company's row, an inactive one or one of the other use is unknown here.
    j.ed->setText(QString::number(c.outro));
    j.campo->Sai();
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].texto, QString::fromUtf8(c.aviso));
    EXPECT_EQ(msgs.mensagens[0].titulo, kTituloAtencao);
    EXPECT_EQ(j.ed->text(), "");
    EXPECT_EQ(j.lb->text(), "");
    EXPECT_EQ(j.campo->Codigo(), 0);
    EXPECT_EQ(j.saidas.back(), 0);

    // The search lists only the one row the field accepts; picking it runs the exit logic.
    msgs.dialogos.push_back([&](QDialog& d) {
      auto& busca = dynamic_cast<TfrmBuscaRegistro&>(d);
      EXPECT_EQ(busca.qrBusca->rowCount(), 1);
      busca.btConfirma->click();
    });
    j.bt->click();
    EXPECT_EQ(j.ed->text(), QString::number(c.codigo));
    EXPECT_EQ(j.lb->text(), QString::fromUtf8(c.label));
    EXPECT_EQ(j.saidas.back(), c.codigo);
    EXPECT_EQ(msgs.mensagens.size(), 1u);
  }
}

TEST_F(CampoCodigo, EmptyFieldClearsF2SearchesAndEnterMovesOn) {
  Janela j(TBuscaCodigo::ContaPagar);
  j.ed->setText("1");
  j.campo->Sai();
  ASSERT_EQ(j.lb->text(), "ALUGUEL");
  j.ed->setText("  ");
  j.campo->Sai();
  EXPECT_EQ(j.lb->text(), "");
  EXPECT_EQ(j.campo->Codigo(), 0);
  EXPECT_TRUE(msgs.mensagens.empty());  // an empty field is no error
  j.ed->clear();

  // F2 opens the search; a cancelled search changes nothing.
  msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmBuscaRegistro&>(d).btCancela->click(); });
  QTest::keyClick(j.ed, Qt::Key_F2);
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
  EXPECT_EQ(j.ed->text(), "");

  // Letters never reach the field; Enter leaves it for the next control.
  j.w.activateWindow();
  QApplication::setActiveWindow(&j.w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&j.w));
  j.ed->setFocus();
  QTest::keyClicks(j.ed, "1a");
  EXPECT_EQ(j.ed->text(), "1");
  QTest::keyClick(j.ed, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), j.proximo);
  // Leaving ran the exit logic.
  EXPECT_EQ(j.lb->text(), "ALUGUEL");
}

}  // namespace
