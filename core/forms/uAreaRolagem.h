#pragma once
// The body of a form inside a scroll area, so that a form taller or wider than
// the screen (1366x768 at a small desk, 1024x768 at a touch station) keeps every
// control reachable and its bottom buttons on the screen. While the body fits,
// nothing shows: no frame, no scroll bars, and the form takes the body's own
// size as before.

#include <QScrollArea>

class QWidget;

class TAreaRolagem : public QScrollArea {
  Q_OBJECT

 public:
  // Takes `corpo` as its widget.
  TAreaRolagem(QWidget* corpo, QWidget* parent);

  // The body's size (the whole body, not the scroll area's usual few hundred
  // pixels), so that a form that fits is laid out exactly as without it.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
};

// Keeps a top-level window, frame included, on the available area of its
// screen: a window larger than it shrinks to it (its body scrolls) and one
// past an edge moves in. Call it when the window is shown.
void AjustaJanelaATela(QWidget* janela);
