#pragma once
// The justification dialog: a title, a read-only field naming what is being
// justified and a text area that must not be left blank.

#include <QString>

#include "uFrmModelo.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmMemo : public TfrmModelo {
  Q_OBJECT

 public:
  explicit TfrmMemo(QWidget* parent = nullptr);

  // A dialog with the window caption, the title and the field's text.
  static TfrmMemo* Criar_Justificativa(const QString& Nome_Janela, const QString& Titulo,
                                       const QString& Corpo_Titulo, QWidget* parent = nullptr);

  QLabel* lbTitulo;
  QLineEdit* edTitulo;
  QLabel* lbObs;
  QLabel* lbNumCaracteres;
  QPlainTextEdit* Memo1;
  QPushButton* btCancela;
  QPushButton* btConfirma;

  // The text area's lines, each followed by CR LF.
  QString Texto() const;

  void btConfirmaClick();
  void btCancelaClick();
  void Memo1Change();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
};
