#pragma once
// A touch tile: a push button whose text is wrapped over as many lines as its
// height takes (at word breaks, and inside a word longer than a line), beside
// its picture, instead of one line cut at both ends. text() stays the text given.

#include <QPushButton>

class TBotaoTile : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;
  // A tile of at least `minimo` that never takes the focus (the field being
  // typed into keeps it); it widens with its column.
  static TBotaoTile* Cria(const QString& nome, QWidget* pai, QSize minimo);

  // The flags the text is drawn with; a test measures with them.
  static constexpr int kAlinhamento = Qt::AlignCenter | Qt::TextWordWrap;
  // Where the text goes: the button less its frame and picture.
  QRect AreaTexto() const;
  // The text as drawn: with a line break inside each word too long for a line.
  QString TextoDesenhado() const;
  // The tile's size does not follow its text: the layout gives it its room.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
};
