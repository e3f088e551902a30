#pragma once
// "BLOQUEAR / DESBLOQUEAR COMANDA": a tab number blocked for consumption or
// released again. The rules are TRegrasComanda's.
#include "uFrmModelo.h"
#include "uRegrasMesaComanda.h"

class QLineEdit;
class QPushButton;

class TfrmBloqueiocomanda : public TfrmModelo {
  Q_OBJECT

 public:
  explicit TfrmBloqueiocomanda(QWidget* Sender);

  TRegrasComanda Regras;
  QLineEdit* edComanda;
  QPushButton* btBloquear;
  QPushButton* btDesbloquear;

  void btBloquearClick();
  void btDesbloquearClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Limpa();
};
