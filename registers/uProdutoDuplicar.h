#pragma once
// The copy of a product: the user gives the new product its own code, name, cost,
// margin, price and opening stock; every other value of the source, its recipe and
// its extras are copied (uRegrasDuplicarProduto.h). The window keeps a hidden
// product register of the source for its whole life, which also applies the
// register's right check: without b_acesso_produtos nothing opens.

#include <memory>

#include "uFrmModelo.h"
#include "uRegrasDuplicarProduto.h"

class QLineEdit;
class QPushButton;
class TfrmDetalheProduto;

class TfrmProdutoDuplicar : public TfrmModelo {
  Q_OBJECT

 public:
  // nullptr when the register refused to open (the refusal was shown).
  static std::unique_ptr<TfrmProdutoDuplicar> Cria(QWidget* Sender, int id_material);
  TfrmProdutoDuplicar(QWidget* Sender, int id_material);
  ~TfrmProdutoDuplicar() override;

  QLineEdit* edValorCusto;
  QLineEdit* edLucro;
  QLineEdit* edValorVenda;
  QLineEdit* edCodigo;
  QLineEdit* edDescricao;
  QLineEdit* edQtdeEstoque;
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  std::unique_ptr<TfrmDetalheProduto> frmProduto;  // the source, never shown
  int id_material = 0;
  int id_copia = 0;  // the new product, once confirmed
  bool calculando_valores = false;

  // A change of the cost or the margin (its value already taken).
  void edValorCustoChange();
  void edValorVendaChange();
  void btConfirmaClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void MostraValores();
  TValoresDuplicacao valores_;  // unrounded; the edits show two decimals
  int novoId_ = 0;
};
