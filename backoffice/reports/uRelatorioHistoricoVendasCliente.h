#pragma once
// "Histórico  de Vendas": a customer's (or every customer's) sales in a period,
// per sale, per sale with its lines, or summed per customer. "Filtrar" lists the
// sales and their number; "Imprimir" prints them. Rules in
// TRegrasHistoricoVendasCliente.

#include <QDialog>

#include <memory>

#include "uRegrasRelatoriosCliente.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TfrmRelatorioHistoricoVendasCliente : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmRelatorioHistoricoVendasCliente(QWidget* owner);
  ~TfrmRelatorioHistoricoVendasCliente() override;

  QGroupBox* rgFiltroVenda;
  QButtonGroup* rgFiltroVendaItens;  // "Todos" 0, "Mesa", "Delivery", "Balcão", "Comanda", "PDV"
  QGroupBox* rgFiltroSituacao;
  QButtonGroup* rgFiltroSituacaoItens;  // "Todas" 0, "Em aberto" 1, "Encerradas" 2
  QDateEdit* dtpDataInicial;
  QDateEdit* dtpDataFinal;
  QPushButton* btHoje;
  QPushButton* btOntem;
  QPushButton* btMesAtual;
  QPushButton* btMesAnterior;
  QLineEdit* edCodCliente;
  QPushButton* btBuscaCliente;
  QLabel* lbCliente;
  QComboBox* cbRelatorio;
  QPushButton* btPesquisar;
  QPushButton* btConfirma;
  QPushButton* btCancelar;
  QTableView* gdVendas;
  QLabel* lnNroVendas;

  int cod_cliente = 0;
  TRegrasHistoricoVendasCliente regras;
  // The sales found by the last "Filtrar", and their totals.
  std::unique_ptr<TQuery> qrVenda;
  std::unique_ptr<TQuery> qrTotais;

  void FormShow();
  void Periodo(TPeriodoRapido periodo);
  void edCodClienteExit();
  void acBuscaClienteExecute();
  void btPesquisarClick();
  void qrVendaAfterOpen();
  void btConfirmaClick();

  TFiltrosHistorico LeFiltros() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QStandardItemModel* modelo_;
  std::shared_ptr<TDadosMemoria> vendas_;
};
