#pragma once
// "Relatórios": the one window from which the back office prints its sales,
// fiscal, cash and account reports. The user picks a report, the period and the
// filters that report applies, and "Imprimir" runs it and shows it in the
// preview. The main menu opens it on a report; its rules live in
// TRegrasRelatorioVendas.

#include <QDialog>

#include <functional>
#include <memory>

#include "Relatorio.h"
#include "uRegrasRelatorioVendas.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressDialog;
class QPushButton;

class TfrmRelatorioVendas : public QDialog {
  Q_OBJECT

 public:
  TfrmRelatorioVendas(QWidget* owner, int i_relatorio);
  ~TfrmRelatorioVendas() override;

  QComboBox* cbRelatorio;
  QDateEdit* dtpDataInicial;
  QDateEdit* dtpDataFinal;
  QGroupBox* rgFiltro;
  QButtonGroup* rgFiltroItens;  // "Todos", "Mesa", "Delivery", "Balcão", "Comanda", "PDV": ids 0 to 5
  QGroupBox* rgImpressora;
  QButtonGroup* rgImpressoraItens;  // "Gráfica A4" 0, "Térmica (bobina)" 1
  QGroupBox* gbCategoria;
  QComboBox* cbFiltroCategoria;
  QGroupBox* gbSituacao;
  QComboBox* cbFiltroSituacao;
  QGroupBox* gbFiltroNFe;
  QLineEdit* edCodCliente;
  QLabel* lbNomeCliente;
  QLineEdit* edCFOP;
  QLabel* lbDescricaoCFOP;
  QGroupBox* gbFornecedor;
  QLineEdit* edCodigofornecedor;
  QLabel* lbNomeFornecedor;
  QGroupBox* gbCliente;
  QLineEdit* edCodigoCliente;
  QLabel* lbCliente;
  QPushButton* btBuscaCFOP;
  QPushButton* btBuscaCliente;
  QPushButton* btBuscafornecedor;
  QPushButton* btCliente;
  QPushButton* btImprimir;
  QPushButton* btCancelar;

  // Kept values of the NF-e filter.
  int cod_cliente = 0;
  int cfop = 0;

  TRegrasRelatorioVendas regras;

  // Told how far a report has come while it is laid out and written, and asked
  // whether to go on (false stops it: no preview, no file). The window's own
  // shows a progress dialog with a cancel button; tests replace it.
  std::function<bool(TEtapaRelatorio etapa, int feito, int total)> MostraAndamento;

  void FormShow();
  void cbRelatorioChange();
  void btImprimirClick();
  void acBuscaCFOPExecute();
  void acBuscaClienteExecute();
  void acBuscafornecedorExecute();
  void acClienteExecute();
  void edCFOPExit();
  void edCodClienteExit();
  void edCodigoClienteExit();
  void edCodigofornecedorExit();

  // The filters as the controls hold them.
  TFiltrosRelatorio LeFiltros() const;

  // A fiscal document report over a period (uGeraRelatorioCFe.cpp): shown in
  // the preview, or written to `caminho_pdf` without a question; false when the
  // period holds no document. The window may stay hidden.
  bool GeraRelatorioCFe(int indice_rel, QDate data_inicial, QDate data_final, const QString& tipo_fiscal,
                        bool exporta_pdf, const QString& caminho_pdf, const QString& cfop_rep);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool AndamentoPadrao(TEtapaRelatorio etapa, int feito, int total);
  TAndamentoRelatorio Andamento();
  std::unique_ptr<QProgressDialog> progresso_;
};
