#pragma once
// Reading back what the printouts wrote: the lines of a PDF (pdftotext
// -layout), page by page, and the barcodes and QR codes on its pages (zbarimg
// over pdftoppm's pictures).

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <string>

namespace apoio_impressao {

inline QString Ferramenta(const QString& programa, const QStringList& args) {
  if (QStandardPaths::findExecutable(programa).isEmpty()) return {};
  QProcess p;
  p.start(programa, args);
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool TemFerramentas() {
  for (const char* f : {"pdftotext", "pdftoppm", "zbarimg"})
    if (QStandardPaths::findExecutable(f).isEmpty()) return false;
  return true;
}

// The lines of each page with runs of blanks made one, empty lines dropped.
inline std::vector<QStringList> PaginasPDF(const std::string& arquivo) {
  std::vector<QStringList> r;
  const QStringList paginas =
      Ferramenta("pdftotext", {"-layout", QString::fromStdString(arquivo), "-"}).split(u'\f');
  for (const QString& p : paginas) {
    QStringList linhas;
    for (QString l : p.split(u'\n')) {
      l = l.simplified();
      if (!l.isEmpty()) linhas << l;
    }
    if (!linhas.isEmpty()) r.push_back(linhas);
  }
  return r;
}

inline QStringList LinhasPDF(const std::string& arquivo) {
  QStringList r;
  for (const QStringList& p : PaginasPDF(arquivo)) r << p;
  return r;
}

// Every symbol zbar reads on the PDF's first page (or on its top `alturaMm`
// only, which reads faster), one per entry.
inline QStringList CodigosDoPDF(const std::string& arquivo, int alturaMm = 0) {
  const QString base = QString::fromStdString(arquivo) + "-pagina";
  QStringList args{"-r", "300", "-gray", "-png", "-singlefile"};
  if (alturaMm > 0) args << "-x" << "0" << "-y" << "0" << "-W" << "2480" << "-H" << QString::number(static_cast<int>(alturaMm * 300 / 25.4));
  Ferramenta("pdftoppm", args << QString::fromStdString(arquivo) << base);
  return Ferramenta("zbarimg", {"--raw", "-q", base + ".png"}).split(u'\n', Qt::SkipEmptyParts);
}

inline bool Contem(const QStringList& linhas, const QString& t) {
  for (const QString& l : linhas)
    if (l.contains(t)) return true;
  return false;
}

}  // namespace apoio_impressao
