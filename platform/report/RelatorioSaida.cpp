/*
 * Draws laid-out pages onto a PDF writer or a printer through one shared loop, which reports
 * progress and turns a cancel request into ERelatorioCancelado. Both outputs set the device's size
 * from the first page before the painter begins; the loop changes it ahead of the later pages. A
 * PDF is committed to its final name as the last step, after a detour through memory when keywords
 * must be appended. The print dialog and the progress window come from two process-wide functions
 * that can be replaced, with Qt's own widgets as defaults.
 */
#include "RelatorioSaida.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSaveFile>

#include <stdexcept>
#include <utility>

#include "Relatorio.h"
#include "RelatorioDesenho.h"

namespace {

// ExactMatch keeps Qt from swapping the size for a standard one that is nearly equal; a roll page
// of 80 x 523 mm must stay just that.
QPageSize TamanhoPagina(const TPaginaRelatorio& p) {
  return QPageSize(QSizeF(p.Largura, p.Altura), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// Progress is told before the cancel question, because the default window handles its pending
// clicks while being told. A null `a`, or an empty function in it, skips that part.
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
  TTextosDesenhados textos;
  for (size_t i = 0; i < paginas.size(); ++i) {
    // Three pages give (0,3), (1,3) and (2,3) before the drawing and (3,3) after it, so a cancel
    // is still honoured once the last page is drawn.
    Andamento(andamento, static_cast<int>(i), total);
    if (i > 0) {
      // The new size applies to the page that newPage() starts, so it has to be set first. Page 0
      // was already started by the caller's begin().
      d.setPageSize(TamanhoPagina(paginas[i]));
      d.newPage();
    }
    DesenhaPagina(p, paginas[i], d.resolution(), &textos);
  }
  Andamento(andamento, total, total);
}

TDialogoImpressao& DialogoInstalado() {
  static TDialogoImpressao d;
  return d;
}
TJanelaStatus& JanelaInstalada() {
  static TJanelaStatus j;
  return j;
}
// False for a plain QCoreApplication and when no application exists; creating a widget there would
// abort the process.
bool ComJanelas() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// A text of the document information: UTF-16 big-endian with its mark, in hex.
QByteArray TextoPDF(const QString& t) {
  // "Pão" becomes <FEFF005000E3006F>. Hex needs no escaping of parentheses, and a character beyond
  // 16 bits comes out as its two surrogates.
  QByteArray r = "<FEFF";
  for (const QChar c : t) r += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
  return r + '>';
}

// QPdfWriter has no keywords: they go into new document information appended as
// an incremental update (the information object, a cross-reference section for
// it and a trailer pointing back to the first), which every reader applies.
QByteArray ComPalavrasChave(QByteArray pdf, const QString& titulo, const QString& palavras) {
  // The last trailer and startxref describe the document's current state, so the search runs from
  // the end. The comparison also catches a missing startxref, which gives -1.
  const qsizetype trailer = pdf.lastIndexOf("trailer");
  const qsizetype inicio = pdf.lastIndexOf("startxref");
  if (trailer < 0 || inicio < trailer) throw std::runtime_error("PDF sem trailer");
  const QString dic = QString::fromLatin1(pdf.mid(trailer, inicio - trailer));
  const auto tamanho = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(dic);
  const auto raiz = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(dic);
  const auto anterior = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)")).match(QString::fromLatin1(pdf.mid(inicio)));
  if (!tamanho.hasMatch() || !raiz.hasMatch() || !anterior.hasMatch()) throw std::runtime_error("PDF sem trailer");
  // /Size is one more than the highest object number, hence the first free one: with /Size 12 the
  // new object is 12 and the new /Size 13.
  const int objeto = tamanho.captured(1).toInt();
  if (!pdf.endsWith('\n')) pdf += '\n';
  // Cross-references count bytes from the start of the file, so each position is taken just before
  // its section is appended.
  const qsizetype posObjeto = pdf.size();
  // This dictionary replaces the earlier one instead of merging with it, so title, creator,
  // producer and date are written again beside the keywords.
  pdf += QByteArray::number(objeto) + " 0 obj\n<<\n/Title " + TextoPDF(titulo) + "\n/Creator " +
         TextoPDF(QStringLiteral("Quorvi")) + "\n/Producer " + TextoPDF(QStringLiteral("Quorvi")) + "\n/Keywords " +
         TextoPDF(palavras) + "\n/CreationDate (D:" +
         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z)\n>>\nendobj\n";
  const qsizetype posXref = pdf.size();
  // A cross-reference entry is exactly 20 bytes long: the ten-digit offset and the space before
  // the line feed are both part of the format.
  pdf += "xref\n" + QByteArray::number(objeto) + " 1\n" + QByteArray::number(posObjeto).rightJustified(10, '0') +
         " 00000 n \ntrailer\n<<\n/Size " + QByteArray::number(objeto + 1) + "\n/Root " + raiz.captured(1).toLatin1() +
         "\n/Info " + QByteArray::number(objeto) + " 0 R\n/Prev " + anterior.captured(1).toLatin1() +
         "\n>>\nstartxref\n" + QByteArray::number(posXref) + "\n%%EOF\n";
  return pdf;
}

// The default progress window: a QProgressDialog over the pages, whose cancel
// button stops the job.
struct TJanelaProgresso : TAndamentoRelatorio {
  std::unique_ptr<QProgressDialog> janela;
};

std::shared_ptr<TAndamentoRelatorio> JanelaPadrao(const QString& titulo) {
  if (!ComJanelas()) return nullptr;
  // The shared pointer remembers the derived type, so releasing it through the base type still
  // destroys the dialog.
  auto j = std::make_shared<TJanelaProgresso>();
  j->janela = std::make_unique<QProgressDialog>(titulo, QStringLiteral("Cancelar"), 0, 0);
  j->janela->setWindowTitle(QStringLiteral("Imprimindo"));
  // By default the dialog waits some seconds before it appears, and a short job would end unseen.
  j->janela->setMinimumDuration(0);
  // The two functions hold a plain pointer, valid while the returned object lives, since that
  // object owns the dialog.
  QProgressDialog* d = j->janela.get();
  j->Progresso = [d](TEtapaRelatorio, int feito, int total) {
    d->setMaximum(total);
    d->setValue(feito);
    QCoreApplication::processEvents();
  };
  j->Cancela = [d] { return d->wasCanceled(); };
  return j;
}

}  // namespace

TDialogoImpressao DefineDialogoImpressao(TDialogoImpressao dialogo) {
  return std::exchange(DialogoInstalado(), std::move(dialogo));
}

TJanelaStatus DefineJanelaStatus(TJanelaStatus janela) { return std::exchange(JanelaInstalada(), std::move(janela)); }

// An installed function is used even without a widgets application; just the default depends on
// ComJanelas().
std::shared_ptr<TAndamentoRelatorio> JanelaStatus(const QString& titulo) {
  return JanelaInstalada() ? JanelaInstalada()(titulo) : JanelaPadrao(titulo);
}

void SalvaPDF(const std::vector<TPaginaRelatorio>& paginas, const QString& arquivo, const QString& titulo,
              const TAndamentoRelatorio* andamento, const QString& palavrasChave) {
  if (paginas.empty()) throw std::runtime_error("Relatório sem páginas");
  const std::string erro = "Não foi possível gravar o arquivo " + arquivo.toStdString();
  // Destroyed without commit() (a throw on the way), the temporary file goes.
  QSaveFile saida(arquivo);
  if (!saida.open(QIODevice::WriteOnly)) throw std::runtime_error(erro);
  // With keywords the document is made in memory first, to be completed.
  QBuffer memoria;
  memoria.open(QIODevice::WriteOnly);
  QIODevice* destino = palavrasChave.isEmpty() ? static_cast<QIODevice*>(&saida) : &memoria;
  QPdfWriter pdf(destino);
  pdf.setTitle(titulo);
  pdf.setCreator(QStringLiteral("Quorvi"));
  pdf.setResolution(static_cast<int>(kDpiMedida));
  // Item positions already include the report's margins, counted from the paper's corner; a device
  // margin would shift everything.
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setPageSize(TamanhoPagina(paginas.front()));
  // Declared after the writer and its devices, so that it is destroyed before them.
  QPainter p;
  if (!p.begin(&pdf)) throw std::runtime_error(erro);
  try {
    DesenhaPaginas(pdf, p, paginas, andamento);
  } catch (...) {
    p.end();
    // Rethrown unchanged, so the caller can tell a cancel from an error; `saida` is left
    // uncommitted.
    throw;
  }
  // Ending the painter completes the document: before this, `memoria` has no trailer for
  // ComPalavrasChave to find.
  if (!p.end()) throw std::runtime_error(erro);
  if (!palavrasChave.isEmpty()) {
    const QByteArray completo = ComPalavrasChave(memoria.data(), titulo, palavrasChave);
    if (saida.write(completo) != completo.size()) throw std::runtime_error(erro);
  }
  // commit() also fails if an earlier write to the file did, which covers what the PDF writer sent
  // straight to it.
  if (!saida.commit()) throw std::runtime_error(erro);
}

bool EscolheImpressora(QPrinter& impressora) {
  if (DialogoInstalado()) return DialogoInstalado()(impressora);
  if (!ComJanelas()) return false;
  QPrintDialog dialogo(&impressora);
  return dialogo.exec() == QDialog::Accepted;
}

void SalvaRelatorioPDF(const TRelatorio& relatorio, const QString& arquivo, const TAndamentoRelatorio* andamento) {
  // Layout finishes before the file is opened, so a report that is refused creates nothing on
  // disk.
  SalvaPDF(PreparaRelatorio(relatorio, andamento), arquivo, relatorio.Nome, andamento);
}

void ImprimePaginas(const std::vector<TPaginaRelatorio>& paginas, const QString& impressora, int copias,
                    const QString& titulo, const TOpcoesImpressao& opcoes) {
  if (paginas.empty()) throw std::runtime_error("Relatório sem páginas");
  const QPrinterInfo fila =
      impressora.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(impressora);
  // Covers both an unknown name and an empty one with no default queue.
  if (fila.isNull()) throw std::runtime_error("Impressora não encontrada [" + impressora.toStdString() + "]");
  QPrinter printer(fila, QPrinter::HighResolution);
  printer.setDocName(titulo.isEmpty() ? QStringLiteral("Quorvi") : titulo);
  // Zero or negative counts print one copy.
  printer.setCopyCount(std::max(copias, 1));
  printer.setFullPage(true);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  printer.setPageSize(TamanhoPagina(paginas.front()));
  if (opcoes.SemDuplex) printer.setDuplex(QPrinter::DuplexNone);
  // Asked after the settings above, so the user's choices override them, and before begin(), so a
  // refusal starts no job.
  if (opcoes.MostraDialogo) {
    if (DialogoInstalado()) {
      if (!DialogoInstalado()(printer)) return;
    } else if (ComJanelas()) {
      QPrintDialog dialogo(&printer);
      if (dialogo.exec() != QDialog::Accepted) return;
    }
  }
  const std::shared_ptr<TAndamentoRelatorio> status = opcoes.MostraStatus ? JanelaStatus(titulo) : nullptr;
  QPainter p;
  if (!p.begin(&printer))
    throw std::runtime_error("Erro ao imprimir na impressora [" + fila.printerName().toStdString() + "]");
  try {
    DesenhaPaginas(printer, p, paginas, status.get());
  } catch (...) {
    // Stopped from the progress window: the job goes unfinished.
    printer.abort();
    // Ended after abort(), so that closing the painter does not complete the job.
    p.end();
    throw;
  }
  if (!p.end() || printer.printerState() == QPrinter::Error)
    throw std::runtime_error("Erro ao imprimir na impressora [" + fila.printerName().toStdString() + "]");
}

void ImprimeRelatorio(const TRelatorio& relatorio) {
  // Layout runs without progress here; the status window covers the writing of the pages.
  ImprimePaginas(PreparaRelatorio(relatorio), relatorio.Impressora, relatorio.Copias, relatorio.Nome,
                 relatorio.Opcoes);
}
