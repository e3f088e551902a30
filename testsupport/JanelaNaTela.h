#pragma once
// Whether a shown window lies whole on its screen, frame included (the Qt
// tests run on a 1366x768 screen), with the widget the user must reach
// inside it.
#include <gtest/gtest.h>

#include <QRect>
#include <QScreen>
#include <QWidget>

inline ::testing::AssertionResult CabeNaTela(const QWidget& janela, const QWidget* alcance = nullptr) {
  const QRect livre = janela.screen()->availableGeometry();
  if (!livre.contains(janela.frameGeometry()))
    return ::testing::AssertionFailure() << janela.objectName().toStdString() << ": " << janela.frameGeometry().width()
                                         << "x" << janela.frameGeometry().height() << " at "
                                         << janela.frameGeometry().y() << " on " << livre.width() << "x"
                                         << livre.height();
  if (alcance) {
    const QRect r(alcance->mapTo(&janela, QPoint(0, 0)), alcance->size());
    if (!janela.rect().contains(r) || !alcance->isVisible())
      return ::testing::AssertionFailure() << alcance->objectName().toStdString() << " at " << r.y() << " in "
                                           << janela.height();
  }
  return ::testing::AssertionSuccess();
}
