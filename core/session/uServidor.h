#pragma once
// The server dialog: asks for the database server and its password when the
// connection file lacks either. Confirm refuses a blank server or password with
// a message and keeps the dialog open.

#include "uPadrao.h"

class QLabel;
class QLineEdit;

class TfrmServidor : public TfrmPadrao {
  Q_OBJECT

 public:
  explicit TfrmServidor(QWidget* parent = nullptr);

  QLabel* lbServidor;
  QLabel* lbSenha;
  QLineEdit* edServidor;
  QLineEdit* edSenha;

  void act_confirmarExecute();
  void act_cancelarExecute();
};
