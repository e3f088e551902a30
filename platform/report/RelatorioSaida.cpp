#include "RelatorioSaida.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <stdexcept>

#include "Relatorio.h"
#include "RelatorioDesenho.h"

namespace {

QPageSize TamanhoPagina(const TPaginaRelatorio& p) {
  return QPageSize(QSizeF(p.Largura, p.Altura), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

void Andamento(const TAndamentoRelatorio* a, int feito, int total) {
  if (!a) return;
  if (a->Progresso) a->Progresso(TEtapaRelatorio::Gravacao, feito, total);
  if (a->Cancela && a->Cancela()) throw ERelatorioCancelado();
}

// Draws every page on a paged device already set to the first page's size.
template <class Dispositivo>
void DesenhaPaginas(Dispositivo& d, QPainter& p, const std::vector<TPaginaRelatorio>& paginas,
                    const TAndamentoRelatorio* andamento = nullptr) {
  const int total = static_cast<int>(paginas.size());
  for (size_t i = 0; i < paginas.size(); ++i) {
    Andamento(andamento, static_cast<int>(i), total);
    if (i > 0) {
      d.setPageSize(TamanhoPagina(paginas[i]));
      d.newPage();
    }
    DesenhaPagina(p, paginas[i], d.resolution());
  }
  Andamento(andamento, total, total);
}

}  // namespace

void SalvaPDF(const std::vector<TPaginaRelatorio>& paginas, const QString& arquivo, const QString& titulo,
              const TAndamentoRelatorio* andamento) {
  if (paginas.empty()) throw std::runtime_error("Relatório sem páginas");
  const std::string erro = "Não foi possível gravar o arquivo " + arquivo.toStdString();
  // Destroyed without commit() (a throw on the way), the temporary file goes.
  QSaveFile saida(arquivo);
  if (!saida.open(QIODevice::WriteOnly)) throw std::runtime_error(erro);
  QPdfWriter pdf(&saida);
  pdf.setTitle(titulo);
  pdf.setCreator(QStringLiteral("Quorvi"));
  pdf.setResolution(static_cast<int>(kDpiMedida));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setPageSize(TamanhoPagina(paginas.front()));
  QPainter p;
  if (!p.begin(&pdf)) throw std::runtime_error(erro);
  try {
    DesenhaPaginas(pdf, p, paginas, andamento);
  } catch (...) {
    p.end();
    throw;
  }
  if (!p.end() || !saida.commit()) throw std::runtime_error(erro);
}

void SalvaRelatorioPDF(const TRelatorio& relatorio, const QString& arquivo, const TAndamentoRelatorio* andamento) {
  SalvaPDF(PreparaRelatorio(relatorio, andamento), arquivo, relatorio.Nome, andamento);
}

void ImprimePaginas(const std::vector<TPaginaRelatorio>& paginas, const QString& impressora, int copias,
                    const QString& titulo) {
  if (paginas.empty()) throw std::runtime_error("Relatório sem páginas");
  const QPrinterInfo fila =
      impressora.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(impressora);
  if (fila.isNull()) throw std::runtime_error("Impressora não encontrada [" + impressora.toStdString() + "]");
  QPrinter printer(fila, QPrinter::HighResolution);
  printer.setDocName(titulo.isEmpty() ? QStringLiteral("Quorvi") : titulo);
  printer.setCopyCount(std::max(copias, 1));
  printer.setFullPage(true);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  printer.setPageSize(TamanhoPagina(paginas.front()));
  QPainter p;
  if (!p.begin(&printer))
    throw std::runtime_error("Erro ao imprimir na impressora [" + fila.printerName().toStdString() + "]");
  DesenhaPaginas(printer, p, paginas);
  if (!p.end() || printer.printerState() == QPrinter::Error)
    throw std::runtime_error("Erro ao imprimir na impressora [" + fila.printerName().toStdString() + "]");
}

void ImprimeRelatorio(const TRelatorio& relatorio) {
  ImprimePaginas(PreparaRelatorio(relatorio), relatorio.Impressora, relatorio.Copias, relatorio.Nome);
}
