#pragma once
// "Contas a Receber - Fiado": who owes the house on store credit, the customer's
// instalments and their partial payments, the payment through the receivable
// payment dialog, the pending-payments ticket, the reports, the reprint and the
// manual receivable entry. The creation asks for the finance right (no window
// when refused). Its rules live in TRegrasControleContasReceberFiado.

#include <QDialog>
#include <memory>

#include "uRegrasControleContasReceberFiado.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TServicosMenu;

class TfrmControleContasReceberFiado : public QDialog {
  Q_OBJECT

 public:
  TfrmControleContasReceberFiado(QWidget* owner, TServicosMenu* servicos = nullptr);
  ~TfrmControleContasReceberFiado() override;
  // Creates the window (when the right is confirmed), runs it and frees it.
  static void Abre(QWidget* owner, TServicosMenu* servicos);

  int id_usuario_contas_pagar = 0;
  std::unique_ptr<TRegrasControleContasReceberFiado> regras;

  QComboBox* cbFiltroSituacaoConta;
  QComboBox* cbFiltroTipoData;
  QDateEdit* edInicio;
  QDateEdit* edFim;
  QLineEdit* edCliente;
  QComboBox* cbFiltroSituacao;
  QTableWidget* grClientes;
  QTableWidget* grCReceber;
  QTableWidget* grParcelas;
  QLabel* lbTotalSelecionado;
  QPushButton* btPesquisar;
  QPushButton* btTodas;
  QPushButton* btNenhuma;
  QPushButton* btPagamento;
  QPushButton* btIncluir;
  QPushButton* btPendentes;
  QPushButton* btRelatorio;
  QPushButton* RelConta;
  QPushButton* btReimprimircupom;

  void FormShow();
  void btPesquisarClick();
  void btTodasClick();
  void btNenhumaClick();
  void btPagamentoClick();
  void btIncluirClick();
  void btPendentesClick();
  void btRelatorioClick();
  void RelContaClick();
  void btReimprimircupomClick();

 private:
  void LeFiltro();
  void MostraClientes();
  void MostraContas();
  void MostraParcelas();
  void AtualizaTotal();
  TServicosMenu* servicos_;
  bool mostrando_ = false;
};
