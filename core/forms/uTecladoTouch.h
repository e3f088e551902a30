#pragma once
// The on-screen QWERTY keyboard of the touch stations: large keys that type into
// the focused control of their window (they never take the focus themselves).
// Holding a vowel key (or C) opens its accented variants.

#include <QWidget>

class QToolButton;

class TTecladoTouch : public QWidget {
  Q_OBJECT

 public:
  explicit TTecladoTouch(QWidget* parent = nullptr);

  static constexpr int kLargura = 636;

  // The key of a character ("A", "Á", " ", "⌫"), nullptr when there is none; the
  // accented variants are actions of their vowel's menu.
  QToolButton* Tecla(const QString& texto) const;
  // Types `texto` into the focused control of the window ("⌫" erases one character).
  void Digita(const QString& texto);
};
