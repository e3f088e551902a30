#pragma once
// Reading a written XLSX workbook back in tests: the first sheet's cells by
// reference ("B2"), shared strings resolved, numbers told from texts.

#include <unzip.h>

#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace planilhateste {

// One entry of a zip file, "" when missing.
inline QByteArray EntradaZip(const QString& arquivo, const char* nome) {
  unzFile z = unzOpen(arquivo.toLocal8Bit().constData());
  if (!z) return {};
  QByteArray dados;
  if (unzLocateFile(z, nome, 1) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
    char buf[8192];
    int n;
    while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0) dados.append(buf, n);
    unzCloseCurrentFile(z);
  }
  unzClose(z);
  return dados;
}

struct Celula {
  bool numero = false;
  QString valor;  // the text, or the number as the sheet writes it
};

struct Planilha {
  QMap<QString, Celula> celulas;
  int linhas = 0, colunas = 0;

  explicit Planilha(const QString& arquivo) {
    QStringList compartilhadas;
    QXmlStreamReader ss(EntradaZip(arquivo, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
      if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t") compartilhadas << ss.readElementText();
    QXmlStreamReader sh(EntradaZip(arquivo, "xl/worksheets/sheet1.xml"));
    QString ref;
    while (!sh.atEnd()) {
      const auto t = sh.readNext();
      if (t == QXmlStreamReader::StartElement && sh.name() == u"c") {
        ref = sh.attributes().value("r").toString();
        celulas[ref] = Celula{sh.attributes().value("t").isEmpty(), {}};
      } else if (t == QXmlStreamReader::StartElement && sh.name() == u"v") {
        const QString v = sh.readElementText();
        celulas[ref].valor = celulas[ref].numero ? v : compartilhadas.value(v.toInt());
      }
    }
    for (const QString& r : celulas.keys()) {
      colunas = std::max(colunas, r.at(0).unicode() - 'A' + 1);
      linhas = std::max(linhas, r.mid(1).toInt());
    }
  }
  static QString Ref(int coluna, int linha) { return QString(QChar('A' + coluna)) + QString::number(linha); }
  // Row `linha` (1 is the header), its cells joined by "|".
  QString Linha(int linha) const {
    QStringList v;
    for (int c = 0; c < colunas; ++c) v << celulas.value(Ref(c, linha)).valor;
    return v.join(u'|');
  }
};

}  // namespace planilhateste
