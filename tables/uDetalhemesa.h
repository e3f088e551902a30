#pragma once
// "CADASTRO DE MESAS": the establishment's tables created in numbered ranges and
// deleted all at once. The rules are TRegrasDetalhemesa's.
#include "uFrmModelo.h"
#include "uRegrasMesaComanda.h"

class QLineEdit;
class QPushButton;

class TfrmDetalhemesa : public TfrmModelo {
  Q_OBJECT

 public:
  explicit TfrmDetalhemesa(QWidget* Sender);

  TRegrasDetalhemesa Regras;

  QLineEdit* edNome;
  QLineEdit* edNumeroInicial;
  QLineEdit* edNumeroFinal;
  QPushButton* btNovo;
  QPushButton* btEditar;
  QPushButton* btExcluir;
  QPushButton* btSalvar;
  QPushButton* btCancelar;

  void btNovoClick();
  void btExcluirClick();
  void btSalvarClick();
  void btCancelarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // The fields cleared and disabled, the buttons of the state after a save
  // (`salvo`) or after showing / cancelling.
  void Fecha(bool salvo);
};
