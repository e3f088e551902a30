#pragma once
// "Gráficos": pies of the best and worst selling products, the most frequent
// customers, product profit, service fees per person and the monthly financial
// result. The main menu opens it on one chart, drawn as soon as the window
// shows; "Imprimir" puts the chart on a page of the report engine's preview.
// Its rules live in TRegrasGraficoVendas.

#include <QDialog>

#include "uRegrasGraficoVendas.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

class QChartView;
class QPieSeries;

class TfrmGraficoVendas : public QDialog {
  Q_OBJECT

 public:
  TfrmGraficoVendas(QWidget* owner, int i_grafico);
  ~TfrmGraficoVendas() override;

  QComboBox* cbRelatorio;
  QWidget* pnDatas;  // "Início" and "Fim"
  QDateEdit* dtpDataInicial;
  QDateEdit* dtpDataFinal;
  QGroupBox* rgFiltro;
  QButtonGroup* rgFiltroItens;  // "Todos", "Mesa", "Delivery", "Balcão", "Comanda", "PDV": ids 0 to 5
  QGroupBox* rgFiltroTipo;
  QButtonGroup* rgFiltroTipoItens;  // "Quantidade" 0, "Valor" 1
  QLineEdit* edNroRec;
  QToolButton* btNroRecMais;   // the up-down control of edNroRec
  QToolButton* btNroRecMenos;
  QGroupBox* gbPeriodo;  // "Período" of chart 5
  QComboBox* cbMesInicial;
  QComboBox* cbAnoInicial;
  QComboBox* cbMesFinal;
  QComboBox* cbAnoFinal;
  QCheckBox* ckMostraLegenda;
  QGroupBox* rgFiltroGraficoTipoValor;
  QButtonGroup* rgFiltroGraficoTipoValorItens;  // "Porcentagem" 0, "Valor" 1
  QChartView* DBChart1;
  QChartView* DBChart2;
  QPushButton* btAbrirRegistro;
  QPushButton* btImprimir;
  QPushButton* btCancelar;

  TRegrasGraficoVendas regras;

  void FormCreate();
  void FormShow();
  void cbRelatorioChange();
  void btAbrirRegistroClick();
  void btImprimirClick();
  void btCancelarClick();

  // The series of the chart on display (nullptr when none is shown).
  QPieSeries* SerieExibida() const;
  // The filters as the controls hold them (the row limit as typed is checked
  // by the drawing).
  TFiltrosGrafico LeFiltros() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Desenha(QChartView* grafico, const std::vector<TFatiaGrafico>& fatias);
  // The legend as "Mostrar legenda" and "Opções de gráfico" say.
  void AplicaLegenda();
  void MudaNroRec(int passo);
};
