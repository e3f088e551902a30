#pragma once
// Reading printed PDFs back in tests with the command-line tools of poppler and
// zbar: the lines as laid out (pdftotext -layout), the symbols on the pages
// (zbarimg over pdftoppm's images) and the page sizes (pdfinfo).

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace pdfteste {

inline bool TemFerramentas() {
  for (const char* p : {"pdftotext", "pdftoppm", "pdfinfo", "zbarimg"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(p)).isEmpty()) return false;
  return true;
}

// The program's standard output; empty when it is missing or does not finish.
inline QString Ferramenta(const QString& programa, const QStringList& args) {
  if (QStandardPaths::findExecutable(programa).isEmpty()) return {};
  QProcess p;
  p.start(programa, args);
  if (!p.waitForFinished(30000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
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

// The PDF's lines, every page one after the other.
inline QStringList LinhasPDF(const std::string& arquivo) {
  QStringList r;
  for (const QStringList& p : PaginasPDF(arquivo)) r << p;
  return r;
}

inline bool Contem(const QStringList& linhas, const QString& t) {
  for (const QString& l : linhas)
    if (l.contains(t)) return true;
  return false;
}

// The first page at 300 dpi in grey as a PNG beside the PDF; its file name.
inline QString PaginaPNG(const std::string& arquivo) {
  const QString base = QString::fromStdString(arquivo) + "-pagina";
  Ferramenta("pdftoppm", {"-r", "300", "-gray", "-png", "-singlefile", QString::fromStdString(arquivo), base});
  return base + ".png";
}

// The one QR code of the first page, as zbarimg gives its text.
inline QString QRDoPDF(const std::string& arquivo) {
  QString lido = Ferramenta("zbarimg", {"--raw", "-q", PaginaPNG(arquivo)});
  if (lido.endsWith(u'\n')) lido.chop(1);
  return lido;
}

// Every symbol zbar reads on the first page (or on its top `alturaMm` only,
// which reads faster), one text per entry.
inline QStringList CodigosDoPDF(const std::string& arquivo, int alturaMm = 0) {
  const QString base = QString::fromStdString(arquivo) + "-pagina";
  QStringList args{"-r", "300", "-gray", "-png", "-singlefile"};
  if (alturaMm > 0)
    args << "-x" << "0" << "-y" << "0" << "-W" << "2480" << "-H" << QString::number(static_cast<int>(alturaMm * 300 / 25.4));
  Ferramenta("pdftoppm", args << QString::fromStdString(arquivo) << base);
  return Ferramenta("zbarimg", {"--raw", "-q", base + ".png"}).split(u'\n', Qt::SkipEmptyParts);
}

// Every symbol of the first page as "TYPE:data" lines ("QR-Code:...",
// "CODE-128:...").
inline QStringList SimbolosDoPDF(const std::string& arquivo) {
  return Ferramenta("zbarimg", {"-q", PaginaPNG(arquivo)}).split(u'\n', Qt::SkipEmptyParts);
}

// Width and height of the first page in millimetres (pdfinfo gives points);
// {0, 0} when it cannot be read.
inline std::pair<double, double> TamanhoPaginaMm(const std::string& arquivo) {
  const QString info = Ferramenta("pdfinfo", {QString::fromStdString(arquivo)});
  const auto m = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(info);
  if (!m.hasMatch()) return {0, 0};
  return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

}  // namespace pdfteste
