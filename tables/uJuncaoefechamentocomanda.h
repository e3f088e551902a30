#pragma once
// "JUNÇÃO DE COMANDAS": the cashier types a main tab, joins further tabs of the
// same party in memory, prints their joint bill, merges them into the main tab's
// sale, cancels or moves items and closes the bill. The rules are
// TRegrasJuncaoComanda's; the form forwards to them.
#include <memory>

#include "uFrmModelo.h"
#include "uRegrasJuncaoComanda.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TServicosMenu;

class TfrmJuncaoefechamentocomanda : public TfrmModelo {
  Q_OBJECT

 public:
  // The creation checks the logged user's right "b_acesso_venda_comanda" and the
  // open cash register; either refusal (its message shown) gives nothing.
  static std::unique_ptr<TfrmJuncaoefechamentocomanda> Cria(QWidget* Sender, TServicosMenu& servicos);
  TfrmJuncaoefechamentocomanda(QWidget* Sender, TServicosMenu& servicos);

  TServicosMenu& Servicos;
  TRegrasJuncaoComanda Regras;

  QLineEdit* edComanda;
  QLineEdit* edComandaJuntar;
  QTableWidget* grItens;
  QLabel* lbProdutos;
  QLabel* lbServicos;
  QLabel* lbDescontos;
  QLabel* lbTotal;
  QPushButton* btPesquisarProduto;
  QPushButton* btExcluirProdutos;
  QPushButton* btTransferencia;
  QPushButton* btSolicitacaoConta;
  QPushButton* btFecharConta;
  QPushButton* btSalvarVenda;
  QPushButton* btPDV;
  QPushButton* btSair;

  void edComandaEnter();
  void edComandaJuntarEnter();
  void btPesquisarProdutoClick();
  void btPDVClick();
  void btExcluirProdutosClick();
  void btTransferenciaClick();
  void btSolicitacaoContaClick();
  void btFecharContaClick();
  void btSalvarVendaClick();
  void btSairClick();
  // The grid, the totals and the buttons from the rules' state.
  void AtualizaTela();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  void Tecla(const QString& tecla);
  void Limpa();
};
