// Forms on a small screen: a body taller or wider than the screen scrolls inside
// a window that stays on the screen with its buttons, and a body that fits is
// laid out as it would be without the scroll area.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "uAreaRolagem.h"
#include "uCaminhos.h"
#include "uFrmModelo.h"
#include "uPadrao.h"

namespace {

class FormModelo : public TfrmModelo {
 public:
  explicit FormModelo(QSize corpo) {
    auto* l = new QVBoxLayout(pnPrincipal);
    bloco = new QWidget(pnPrincipal);
    bloco->setMinimumSize(corpo);
    l->addWidget(bloco);
    btSalvar = AdicionaBotao("btSalvar", "Salvar");
  }
  QPushButton* btSalvar;
  QWidget* bloco;
};

// The button is wholly inside its window and the window inside the screen.
void NaTela(QWidget& janela, QWidget* botao) {
  const QRect livre = janela.screen()->availableGeometry();
  EXPECT_TRUE(livre.contains(janela.frameGeometry())) << janela.width() << "x" << janela.height();
  const QRect r(botao->mapTo(&janela, QPoint(0, 0)), botao->size());
  EXPECT_TRUE(janela.rect().contains(r)) << r.y() << " in " << janela.height();
}

TEST(AreaRolagem, ATallOrWideBodyScrollsAndTheButtonsStayOnTheScreen) {
  const QSize tela = QGuiApplication::primaryScreen()->availableGeometry().size();
  for (QSize corpo : {QSize(400, tela.height() + 400), QSize(tela.width() + 300, 200)}) {
    SCOPED_TRACE(corpo.width());
    FormModelo f(corpo);
    f.show();
    NaTela(f, f.btSalvar);
    auto* area = f.findChild<QScrollArea*>("sbCorpo");
    ASSERT_TRUE(area);
    QScrollBar* barra = corpo.height() > tela.height() ? area->verticalScrollBar() : area->horizontalScrollBar();
    EXPECT_GT(barra->maximum(), 0);
    // The body's far corner is reached by scrolling.
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    const QPoint canto = f.bloco->mapTo(area->viewport(), QPoint(corpo.width() - 1, corpo.height() - 1));
    EXPECT_TRUE(area->viewport()->rect().contains(canto)) << canto.x() << "," << canto.y();
  }
}

TEST(AreaRolagem, ABodyThatFitsKeepsItsOwnSizeWithoutScrollBars) {
  FormModelo f(QSize(300, 200));
  f.show();
  auto* area = f.findChild<QScrollArea*>("sbCorpo");
  ASSERT_TRUE(area);
  EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
  EXPECT_GE(f.pnPrincipal->height(), 200);
  EXPECT_LT(f.height(), 200 + 49 + 60);
  NaTela(f, f.btSalvar);
}

TEST(AreaRolagem, AWindowSizedSmallerThanItsBodyGrowsToItInsteadOfScrolling) {
  FormModelo f(QSize(600, 300));
  f.resize(292, 200);  // a size drawn for other fonts
  f.show();
  auto* area = f.findChild<QScrollArea*>("sbCorpo");
  ASSERT_TRUE(area);
  EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
  EXPECT_GE(f.bloco->width(), 600);
  NaTela(f, f.btSalvar);
}

TEST(AreaRolagem, ASettingsAwareFormSizedPastTheScreenIsBroughtOnIt) {
  QTemporaryDir pasta;
  quorvi::internal::DefinePastaPrograma(pasta.path());
  {
    TfrmPadrao f;
    auto* fim = new QPushButton("Fim");
    auto* bloco = new QWidget;
    bloco->setMinimumHeight(1500);
    f.findChild<QScrollArea*>("sbCorpo")->widget()->layout()->addWidget(bloco);
    f.findChild<QScrollArea*>("sbCorpo")->widget()->layout()->addWidget(fim);
    // A form that asks for the whole 1366x768 screen (as the settings window does)
    // and one far past the screen both end up on it.
    for (QSize pedido : {QSize(1366, 768), QSize(2000, 1600)}) {
      f.resize(pedido);
      f.hide();
      f.show();
      const QRect livre = f.screen()->availableGeometry();
      EXPECT_TRUE(livre.contains(f.frameGeometry())) << f.width() << "x" << f.height();
    }
  }
  quorvi::internal::DefinePastaPrograma({});
}

}  // namespace
