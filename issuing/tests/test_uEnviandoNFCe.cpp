// A closing with its NFC-e from a window on the screen (offscreen): while the
// authority takes its time the screens' loop runs (a timer fires, the window
// can paint), a modal line says what is awaited and keeps clicks off the
// window; the note is issued as ever. The station's time-out is the settings'.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include "VendaNFCe.h"

using namespace vendanfce;

namespace {

TEST_F(VendaNFCe, TheWindowKeepsPaintingAndTellsWhatItAwaitsWhileTheAuthorityAnswers) {
  roteiro = [](const std::string& c) {
    return teste::AutoridadeNFe::Roteiro{{teste::AutoridadeNFe::Responder(
        teste::kAutorizacao, teste::RetEnviNFe(104, "Lote processado", teste::ProtNFe(c, "", "135240000000601")),
        0.8)}};
  };
  QWidget janela;
  auto* l = new QVBoxLayout(&janela);
  auto* bt = new QPushButton(QStringLiteral("Confirmar"), &janela);
  l->addWidget(bt);
  int cliques = 0;
  QObject::connect(bt, &QPushButton::clicked, [&] { ++cliques; });
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

  QString visto;
  bool modal = false;
  int ticks = 0;
  QTimer relogio;
  relogio.setInterval(50);
  QObject::connect(&relogio, &QTimer::timeout, [&] {
    ++ticks;
    if (!visto.isEmpty()) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("frmEnviandoNFCe") && w->isVisible()) {
        if (auto* lb = w->findChild<QLabel*>(QStringLiteral("lbEnviandoNFCe"))) visto = lb->text();
        modal = QApplication::activeModalWidget() == w;
        // A click on the window meanwhile never reaches its button.
        QTest::mouseClick(bt, Qt::LeftButton);
      }
  });
  relogio.start();
  const TResultadoEncerramento r = Fechar();
  relogio.stop();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(visto, QString::fromUtf8(kTextoEnviandoNFCe));
  EXPECT_TRUE(modal);
  EXPECT_GE(ticks, 5);
  EXPECT_EQ(cliques, 0);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->objectName() == QLatin1String("frmEnviandoNFCe") && w->isVisible());
}

TEST_F(VendaNFCe, TheStationWaitsForTheAuthorityAsLongAsItsSettingsSay) {
  struct Caso {
    const char* texto;
    int ms;
  };
  for (const Caso c : {Caso{"", 20000}, Caso{"7", 7000}, Caso{"45", 45000}}) {
    SCOPED_TRACE(c.texto);
    GravaConfigTexto("EDNFCETIMEOUT", QString::fromUtf8(c.texto));
    TNFCe n;
    EXPECT_EQ(n.Configuracoes().WebServices().TimeOut(), c.ms);
  }
}

}  // namespace
