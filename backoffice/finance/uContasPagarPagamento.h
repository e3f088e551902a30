#pragma once
// "Contas a Pagar - Pagamento": pays the payables ticked in the payables window
// in one go, from the open cash register or from a bank account. The rules
// live in TRegrasContasPagarPagamento; `result()` is 1 after a payment.

#include <QDialog>
#include <memory>
#include <vector>

#include "uRegrasContasPagar.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TCampoCodigo;
class TServicosMenu;

class TfrmContasPagarPagamento : public QDialog {
  Q_OBJECT

 public:
  // Empty `ids`: "Nenhum item selecionado!" and `Valido()` false.
  TfrmContasPagarPagamento(QWidget* owner, int id_usuario_contas_pagar, const std::vector<int>& ids,
                           TServicosMenu* servicos = nullptr);
  ~TfrmContasPagarPagamento() override;
  bool Valido() const { return valido_; }

  std::unique_ptr<TRegrasContasPagarPagamento> regras;
  QTableWidget* grCPagar;
  QLabel* lbTotais;
  QLineEdit* edHistorico;  // "Dados da conta" of the current payable
  QLineEdit* edConta;
  QLabel* lbConta;
  QRadioButton* rbContaBancaria;
  QRadioButton* rbCaixa;
  QLineEdit* edContaCorrente;
  QPushButton* btBuscaContaCorrente;
  QLabel* lbContaCorrente;
  QLineEdit* edValorBanco;
  QLineEdit* edValorCaixa;
  QComboBox* cbFormaPgto;
  QLineEdit* edObservacoes;
  QPushButton* btConfirma;
  QPushButton* btCancelar;
  TCampoCodigo* campoContaCorrente;

  void btConfirmaClick();
  void MudaLado();

 private:
  void MostraContas();
  void CelulaAlterada(int linha, int coluna);
  void MostraDadosConta();
  void DadosContaAlterados();
  bool b_calculando = false;
  bool valido_ = false;
  TServicosMenu* servicos_;
};
