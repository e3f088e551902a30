#pragma once
// The on-screen QWERTY keyboard of the touch stations: large keys that type into
// the focused control of their window (they never take the focus themselves).
// Holding a vowel key (or C) opens its accented variants.

#include <QString>
#include <QWidget>

class QToolButton;

// Sends one key (press and release) to the focused control of `janela`: `texto`
// is typed, or `tecla` (Backspace, Return) acts. Nothing without a focused control.
void EnviaTeclaTouch(QWidget* janela, int tecla, const QString& texto = {});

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

// The numeric keypad of the touch closings: 7 8 9 / 4 5 6 / 1 2 3 / "," 0 "Del",
// typing into the focused amount of its window ("Del" erases one character); its
// keys never take the focus.
class TTecladoNumerico : public QWidget {
  Q_OBJECT

 public:
  explicit TTecladoNumerico(QWidget* parent = nullptr);

  static constexpr int kTecla = 60;  // a finger's key, square

  // The key "0".."9", "," or "Del"; nullptr for any other text.
  QToolButton* Tecla(const QString& texto) const;
};
