// main() of the Qt test executables: widgets need a QApplication, and tests run
// without a display, on a screen of the smallest size the program is laid out
// for (1366x768): a window that fits in the tests fits at the station.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
  if (plataforma.isEmpty() || plataforma == "offscreen")
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QUORVI_TELA_TESTE);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
