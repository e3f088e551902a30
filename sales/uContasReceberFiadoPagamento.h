#pragma once
// "Contas a Receber - Fiado - Pagamento": a customer's payment of the selected
// credit-account receivables at the cash desk, with interest, discount and
// addition per receivable, the change and a payment receipt. Its rules live in
// TRegrasContasReceberFiado. The creation aborts (after "Nenhum item
// selecionado!") when nothing was selected; Tag 1 when payments were recorded.

#include <QDialog>
#include <memory>
#include <vector>

#include "uRegrasContasReceberFiado.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class TServicosMenu;

class TfrmContasReceberFiadoPagamento : public QDialog {
  Q_OBJECT

 public:
  TfrmContasReceberFiadoPagamento(QWidget* sender, const std::vector<int>& ItensSelecionados,
                                  int id_usuario_pagamento, TServicosMenu* servicos = nullptr);
  ~TfrmContasReceberFiadoPagamento() override;
  int Tag = 0;
  std::unique_ptr<TRegrasContasReceberFiado> regras;

  QTableWidget* grContas;
  QLineEdit* edValorPagamentoCaixa;
  QComboBox* cbFormaPagamento;
  QLineEdit* meObservacao;
  QLabel* lbTroco;
  QLabel* lbTotais;

  void CalcularTroco();
  void edValorPagamentoCaixaEnter();
  void edValorPagamentoCaixaExit();
  void btConfirmaClick();
  void Mostra();

 private:
  void Imprime();
  TServicosMenu* servicos_;
  bool impressora_modo_pos = false;
  bool mostrando_ = false;
};
