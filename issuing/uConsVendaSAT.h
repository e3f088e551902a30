#pragma once
// "Consulta de vendas Fiscais": the company's sales that carry a fiscal
// document (SAT, NFC-e, ECF or MF-e) in a date range, with the reprint, the
// cancellation of the document together with its sale, the voiding of NFC-e
// numbers, the receipt e-mailed as PDF and the sending of the NFC-e issued in
// contingency. The rules live in uConsVendaSATRegras; this is the window.

#include <QAbstractTableModel>
#include <QDateTime>
#include <functional>
#include <vector>

#include "uConsVendaSATRegras.h"
#include "uFrmModelo.h"

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TServicosMenu;
class TVURuSATExtratoFortes;

// The list's rows for the grid: the cancelled ones on the red background.
class TModeloVendasFiscais final : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum TColuna { Venda, Data, Hora, Cupom, Cliente, Valor, Tipo, TipoFiscal, EnvioSefaz, Colunas };
  using QAbstractTableModel::QAbstractTableModel;
  void Define(std::vector<TVendaFiscal> vendas);
  const std::vector<TVendaFiscal>& Vendas() const { return vendas_; }
  int rowCount(const QModelIndex& pai = {}) const override;
  int columnCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& indice, int papel) const override;
  QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

 private:
  std::vector<TVendaFiscal> vendas_;
};

class TfrmConsVendaSAT : public TfrmModelo {
  Q_OBJECT

 public:
  // `servicos` asks for the supervisor of a cancellation (the main window's
  // when none is given).
  explicit TfrmConsVendaSAT(QWidget* Sender, TServicosMenu* servicos = nullptr);
  ~TfrmConsVendaSAT() override;

  QDateEdit* dtpDataInicial;
  QDateEdit* dtpDataFinal;
  QLineEdit* edNomeCliente;
  QLineEdit* edCupom;
  QGroupBox* rgFiltroSituacao;
  QGroupBox* rgFiltroTipo;
  QGroupBox* rgFiltroTipoFiscal;
  QButtonGroup* grupoSituacao;
  QButtonGroup* grupoTipo;
  QButtonGroup* grupoTipoFiscal;
  QTableView* cxGrid2DBTableView1;
  TModeloVendasFiscais* qrVendasSAT;
  QLabel* lbChaveAcesso;
  QLabel* lbChaveCancelamento;
  QLabel* lbMotivoPendencia;
  QLabel* lbSatTotal;
  // The NFC-e numbers left without a note, until they are voided.
  QLabel* lbNumerosInutilizar;
  QPushButton* btPesquisar;
  QPushButton* btCancelar;
  QPushButton* btImprimir;
  QPushButton* btExcluir;
  QPushButton* btInutilizacaoNFCe;
  QPushButton* btEnviarEmail;
  QPushButton* btEnviarNFCEContingencia;

  // The clock the state of the notes is worked out against.
  std::function<QDateTime()> Relogio;
  // Sees the receipt of a CF-e before it prints (tests: its output).
  std::function<void(TVURuSATExtratoFortes&)> OnPrepararExtrato;
  // Sees each GerarCFe of a cancellation before it asks the device (tests).
  std::function<void(GerarCFe&)> OnCriarGerarCFe;
  // Opens the contingency log (the desktop's program for it by default).
  std::function<void(const QString&)> AbreArquivo;

  // Selects a radio item by index.
  static void DefineItem(QButtonGroup* grupo, int indice);
  static int Item(QButtonGroup* grupo);

  TFiltroVendasFiscais Filtro() const;
  // The row under the cursor (nullptr with an empty list).
  const TVendaFiscal* VendaAtual() const;
  void SelecionaLinha(int linha);

  void FormShow();
  void btPesquisarClick();
  void rgFiltroTipoFiscalClick();
  void btImprimirClick();
  void btExcluirClick();
  void btInutilizacaoNFCeClick();
  void btEnviarEmailClick();
  void btEnviarNFCEContingenciaClick();
  void btCancelarClick();
  // Sends the contingency NFC-e among the rows; `qtde_notas` those tried. True
  // when none failed.
  bool EnviaNFCeContingencia(const QList<TVendaContingencia>& dsVendas, int& qtde_notas);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void MostraDadosCupom();
  bool ImprimeCFe(const TVendaFiscal& venda, const QString& pdf);
  TServicosMenu* servicos_;
  bool mostrada_ = false;
};
