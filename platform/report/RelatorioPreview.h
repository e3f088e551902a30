#pragma once
// The report preview: the laid-out pages one at a time, with zoom, page buttons,
// printing to the report's queue and saving as PDF.

#include <QDialog>

#include <functional>
#include <vector>

#include "Relatorio.h"
#include "RelatorioDesenho.h"

class QLabel;
class QPushButton;
class QScrollArea;

class TfrmPreviewRelatorio : public QDialog {
  Q_OBJECT

 public:
  // Lays the report out (throws as PreparaRelatorio does) and shows its first page.
  explicit TfrmPreviewRelatorio(const TRelatorio& relatorio, QWidget* parent = nullptr);
  // Pages already laid out (reports chained into one job); `relatorio` gives
  // the queue, copies and title.
  TfrmPreviewRelatorio(const TRelatorio& relatorio, std::vector<TPaginaRelatorio> paginas,
                       QWidget* parent = nullptr);

  QPushButton* btPrimeira;
  QPushButton* btAnterior;
  QPushButton* btProxima;
  QPushButton* btUltima;
  QLabel* lbPagina;  // "Página N de M"
  QPushButton* btZoomMenos;
  QPushButton* btZoomMais;
  QPushButton* btImprimir;
  QPushButton* btSalvarPDF;
  QPushButton* btFechar;
  QScrollArea* sbPagina;
  QLabel* imPagina;

  int Pagina() const { return pagina_; }  // from 0
  int Paginas() const { return static_cast<int>(paginas_.size()); }
  double Zoom() const { return zoom_; }
  void IrPara(int pagina);      // kept within the pages
  void DefineZoom(double zoom); // kept within 25 % and 400 %
  void Imprime();
  void SalvaComoPDF(const QString& arquivo);

  // The file name asked for by "Salvar PDF" ("" cancels) and how errors are
  // shown; tests replace both.
  std::function<QString()> PerguntaArquivo;
  std::function<void(const QString&)> MostraErro;
  // Told of each page written by "Salvar PDF" and asked whether to stop; a
  // stopped save leaves no file and shows nothing. Empty: the save runs through.
  TAndamentoRelatorio Andamento;

  // The report's texts as shaped for the pages shown, kept while the preview
  // shows the report: going back to a page, or redrawing it, shapes nothing.
  const TTextosDesenhados& Textos() const { return textos_; }

 private:
  void Atualiza();

  TRelatorio relatorio_;
  std::vector<TPaginaRelatorio> paginas_;
  TTextosDesenhados textos_;
  int pagina_ = 0;
  double zoom_ = 1.0;
};
