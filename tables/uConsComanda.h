#pragma once
// The tab registers: the list of active tabs "Comandas" (TfrmConsComanda), the
// single tab form "Cadastro de Comandas" (TfrmDetalheComandaNovo) and the range
// generator "GERAR COMANDAS" (TfrmDetalheComanda). Their rules are
// TRegrasComanda's.
#include "uCadastroRegistro.h"
#include "uConsCadastros.h"
#include "uFrmModelo.h"
#include "uRegrasMesaComanda.h"

class QLineEdit;
class QPushButton;

class TfrmConsComanda : public TfrmConsCadastro {
  Q_OBJECT

 public:
  explicit TfrmConsComanda(QWidget* sender);
  static void Abre(QWidget* parent);

  TRegrasComanda Regras;
  QPushButton* btExcluir;
  QPushButton* btGerar;
  QPushButton* btExcluirTodos;

  void btExcluirClick();
  void btGerarClick();
  void btExcluirTodosClick();
};

class TfrmDetalheComandaNovo : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  TfrmDetalheComandaNovo(QWidget* Sender, int id);

  TRegrasComanda Regras;
  QLineEdit* edCodigo;
  QLineEdit* edDescricao;
  QLineEdit* edNumero;

  void btNovoClick() override;
  void btEditarClick() override;
  void btExcluirClick() override;

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistro() override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
};

class TfrmDetalheComanda : public TfrmModelo {
  Q_OBJECT

 public:
  explicit TfrmDetalheComanda(QWidget* Sender);

  TRegrasComanda Regras;
  QLineEdit* edDescricao;
  QLineEdit* edNumeroInicial;
  QLineEdit* edNumeroFinal;
  QPushButton* btGerar;
  QPushButton* btCancelar;

  void btGerarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
