#pragma once
// "Contas a Pagar": the payables workplace, opened from the menu. Lists and
// filters the company's payables and, from the ticked rows, opens the entry,
// edit and payment windows, reverses payments, cancels payables and prints the
// payables report. The creation asks for the finance right (no window when
// refused). Its rules live in TRegrasControleContasPagar.

#include <QDialog>
#include <memory>

#include "uRegrasControleContasPagar.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TCampoCodigo;

class TfrmControleContasPagar : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmControleContasPagar(QWidget* owner);
  ~TfrmControleContasPagar() override;
  static void Abre(QWidget* owner);

  int id_usuario_contas_pagar = 0;
  std::unique_ptr<TRegrasControleContasPagar> regras;

  QRadioButton* rbTodasDatas;
  QRadioButton* rbIntervaloDatas;
  QComboBox* cbFiltroData;
  QDateEdit* edInicio;
  QDateEdit* edFim;
  QComboBox* cbFiltroCampo;
  QLineEdit* edFiltro;
  QComboBox* cbFiltroSituacao;
  QLineEdit* edFornecedor;
  QPushButton* btBuscaFornecedor;
  QLabel* lbFornecedor;
  QLineEdit* edConta;
  QPushButton* btBuscaConta;
  QLabel* lbConta;
  QTableWidget* grCPagar;
  QLabel* lbDetalhe;
  QPushButton* btPesquisar;
  QPushButton* btIncluir;
  QPushButton* btEditar;
  QPushButton* btExcluir;
  QPushButton* btPagamento;
  QPushButton* btEstorno;
  QPushButton* btRelatorio;
  QPushButton* btSair;
  TCampoCodigo* campoFornecedor;
  TCampoCodigo* campoConta;

  void btPesquisarClick();
  void rbIntervaloDatasClick();
  void btIncluirClick();
  void btEditarClick();
  void btExcluirClick();
  void btPagamentoClick();
  void btEstornoClick();
  void btRelatorioClick();

 private:
  std::vector<int> Selecionados();
  void MostraLista();
  void MostraDetalhe();
};
