#pragma once
// The layout base of most dialogs: a client panel `pnPrincipal` and, at the
// bottom, a 49-pixel button panel `pnBotoes` whose buttons flow from right to left
// (the first one added sits at the right edge). The client panel scrolls when
// the form would not fit on the screen, so the buttons are always on it.

#include <QDialog>

class QHBoxLayout;
class QPushButton;

class TfrmModelo : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmModelo(QWidget* parent = nullptr);

  QWidget* pnPrincipal;
  QWidget* pnBotoes;

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;
  // A button of pnBotoes, placed left of those added before it.
  QPushButton* AdicionaBotao(const QString& nome, const QString& caption);
  QHBoxLayout* layoutBotoes;
};
