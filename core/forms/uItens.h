#pragma once
// The borderless panel that lists the sale screens' keyboard shortcuts. The
// program creates one hidden at start; the PDV screen shows an instance of its own.

#include <QWidget>

class QAction;
class QPushButton;

class TfrmItens : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmItens(QWidget* parent = nullptr);

  QPushButton* btSair;
  QAction* actSair;  // "Sair", Esc

  void btSairClick();
  void actSairExecute();
};

extern TfrmItens* frmItens;
