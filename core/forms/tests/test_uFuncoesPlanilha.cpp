// The spreadsheet export: a query of every column type written to XLSX and read
// back from the workbook's own XML (sheet, shared strings, styles), and the save
// dialog answered from a script.
#include <gtest/gtest.h>

#include <unzip.h>

#include <QFile>
#include <QFileDialog>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uFuncoes.h"

namespace {

// One entry of a zip file, "" when missing.
QByteArray EntradaZip(const QString& arquivo, const char* nome) {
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

struct TCelula {
  bool numero = false;
  QString valor;  // the text, or the number as written in the sheet
  int estilo = 0;
};

// The sheet's cells by reference ("B2"), shared strings resolved.
struct TPlanilhaLida {
  QMap<QString, TCelula> celulas;
  QString nomeFolha;
  QStringList fontesDosEstilos;  // per cell style: "<font name>[ bold]"
  QStringList formatosDosEstilos;  // per cell style: its number format code ("" general)
  int linhas = 0, colunas = 0;

  explicit TPlanilhaLida(const QString& arquivo) {
    QStringList compartilhadas;
    QXmlStreamReader ss(EntradaZip(arquivo, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
      if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t") compartilhadas << ss.readElementText();

    QXmlStreamReader wb(EntradaZip(arquivo, "xl/workbook.xml"));
    while (!wb.atEnd())
      if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == u"sheet")
        nomeFolha = wb.attributes().value("name").toString();

    QStringList fontes;
    QMap<int, QString> formatos;
    QXmlStreamReader st(EntradaZip(arquivo, "xl/styles.xml"));
    bool emXfs = false;
    while (!st.atEnd()) {
      const auto t = st.readNext();
      if (t == QXmlStreamReader::StartElement && st.name() == u"numFmt")
        formatos[st.attributes().value("numFmtId").toInt()] = st.attributes().value("formatCode").toString();
      if (t == QXmlStreamReader::StartElement && st.name() == u"font") fontes << QString();
      if (t == QXmlStreamReader::StartElement && st.name() == u"b" && !fontes.isEmpty()) fontes.back() += " bold";
      if (t == QXmlStreamReader::StartElement && st.name() == u"name" && !fontes.isEmpty())
        fontes.back().prepend(st.attributes().value("val").toString());
      if (st.name() == u"cellXfs") emXfs = t == QXmlStreamReader::StartElement;
      if (t == QXmlStreamReader::StartElement && emXfs && st.name() == u"xf") {
        fontesDosEstilos << fontes.value(st.attributes().value("fontId").toInt());
        const int id = st.attributes().value("numFmtId").toInt();
        formatosDosEstilos << (id == 0 ? QString() : formatos.value(id, QString::number(id)));
      }
    }

    QXmlStreamReader sh(EntradaZip(arquivo, "xl/worksheets/sheet1.xml"));
    QString ref;
    TCelula c;
    while (!sh.atEnd()) {
      const auto t = sh.readNext();
      if (t == QXmlStreamReader::StartElement && sh.name() == u"c") {
        ref = sh.attributes().value("r").toString();
        c = TCelula{};
        c.numero = sh.attributes().value("t").isEmpty();
        c.estilo = sh.attributes().value("s").toInt();
        celulas[ref] = c;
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
  QString Texto(const QString& ref) const { return celulas.value(ref).valor; }
};

class Planilha : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_planilha"));
    q = std::make_unique<TQuery>(db);
    q->SetSQL(
        "select * from (values"
        " (42, ' Água ', 1234.5::float8, 2.675::numeric(9,3), true, date '2026-12-16', time '08:05:09',"
        "  timestamp '2026-12-16 08:05:09', null::text),"
        " (43, 'Pão', -0.0004::float8, 1000::numeric(9,3), false, null, null, null, 'x'),"
        " (44, 'Café', null, null, null, null, null, null, null))"
        " t(id, nome, valor, preco, ativo, dia, hora, quando, obs) order by id");
    q->Open();
  }
  void TearDown() override {
    q.reset();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_planilha"));
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  std::unique_ptr<TQuery> q;
  QTemporaryDir pasta;
  GravadorMensagens msgs;
  const QList<TColunaPlanilha> colunas = {
      {"nome", " Produto ", true, ""},
      {"preco", "Preço", true, "#,##0.00"},
      {"valor", "   ", true, ""},  // a blank caption: the field's name heads it
      {"quando", "Quando", false, ""},
      {"hora", "Hora", false, ""},
      {"obs", "Obs", false, ""},
  };
};

}  // namespace

TEST_F(Planilha, CaptionsHeadTheColumnsAndEachTypeBecomesItsCell) {
  const QString arquivo = pasta.filePath("lista.xlsx");
  ASSERT_TRUE(GravaPlanilha(*q, false, arquivo, colunas));
  EXPECT_TRUE(q->Eof());
  const TPlanilhaLida p(arquivo);
  EXPECT_EQ(p.nomeFolha, "Planilha 1");
  ASSERT_EQ(p.linhas, 4);
  ASSERT_EQ(p.colunas, 9);
  QStringList titulos;
  for (char c = 'A'; c <= 'I'; ++c) titulos << p.Texto(QString(c) + "1");
  EXPECT_EQ(titulos, (QStringList{"id", "Produto", "valor", "Preço", "ativo", "dia", "Hora", "Quando", "Obs"}));

  struct Caso {
    const char* ref;
    bool numero;
    const char* valor;
    const char* formato;  // number format of the cell's style
  } casos[] = {
      {"A2", false, "42", ""},  // integers are text, as every field but reals
      {"B2", false, " Água ", ""},
      {"C2", true, "1234.5", "0.000"},  // "#0.000" without a display format
      {"D2", true, "2.68", "#,##0.00"},  // rounded as the display format shows it
      {"E2", false, "VERDADEIRO", ""},
      // Dates are date cells: days since 30/12/1899, shown in the station's format.
      {"F2", true, "46372", "dd/mm/yyyy"},
      {"G2", false, "08:05:09", ""},
      {"H2", true, "46372.3369097222", "dd/mm/yyyy hh:mm:ss"},
      {"C3", true, "0", "0.000"},
      {"D3", true, "1000", "#,##0.00"},
      {"E3", false, "FALSO", ""},
      {"I3", false, "x", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ref);
    ASSERT_TRUE(p.celulas.contains(c.ref));
    const TCelula& cel = p.celulas[c.ref];
    EXPECT_EQ(cel.numero, c.numero);
    EXPECT_EQ(cel.numero ? QString::number(cel.valor.toDouble(), 'g', 15) : cel.valor, QString::fromUtf8(c.valor));
    EXPECT_EQ(p.formatosDosEstilos.value(cel.estilo), c.formato);
    EXPECT_EQ(p.fontesDosEstilos.value(cel.estilo), "Tahoma");
  }
  // Nulls are empty cells.
  for (const char* ref : {"I2", "F3", "C4", "D4", "E4"}) EXPECT_TRUE(p.Texto(ref).isEmpty()) << ref;
  EXPECT_EQ(p.fontesDosEstilos.value(p.celulas["A1"].estilo), "Tahoma bold");
}

TEST_F(Planilha, TheVisibleOnlyFlagLeavesHiddenColumnsOut) {
  const QString arquivo = pasta.filePath("visiveis.xlsx");
  ASSERT_TRUE(GravaPlanilha(*q, true, arquivo, colunas));
  const TPlanilhaLida p(arquivo);
  EXPECT_EQ(p.linhas, 4);
  ASSERT_EQ(p.colunas, 6);
  EXPECT_EQ(p.Texto("F1"), "dia");

  // No column to write: no file.
  QList<TColunaPlanilha> nenhuma;
  for (const char* nome : {"id", "nome", "valor", "preco", "ativo", "dia", "hora", "quando", "obs"})
    nenhuma.push_back({nome, {}, false, {}});
  EXPECT_FALSE(GravaPlanilha(*q, true, pasta.filePath("vazia.xlsx"), nenhuma));
  EXPECT_FALSE(QFile::exists(pasta.filePath("vazia.xlsx")));
  EXPECT_THROW(GravaPlanilha(*q, false, pasta.filePath("sem/pasta/x.xlsx")), Exception);
}

TEST_F(Planilha, TheSaveDialogNamesTheFileAndAQueryWithoutRowsAsksNothing) {
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& f = dynamic_cast<QFileDialog&>(d);
    EXPECT_EQ(f.nameFilters(), QStringList{"MS Office OpenXML (*.xlsx)"});
    f.selectFile(pasta.filePath("exportada"));
    d.accept();  // QFileDialog's own accept, through the public one of QDialog
  });
  ExportaPlanilha(*q, true, colunas);
  ASSERT_TRUE(QFile::exists(pasta.filePath("exportada.xlsx")));  // the default extension
  EXPECT_EQ(TPlanilhaLida(pasta.filePath("exportada.xlsx")).linhas, 4);

  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  ExportaPlanilha(*q, true, colunas);
  EXPECT_EQ(msgs.dialogosExecutados.size(), 2u);

  q->SetSQL("select 1 as id where false");
  q->Open();
  ExportaPlanilha(*q, false);
  EXPECT_EQ(msgs.dialogosExecutados.size(), 2u);
  EXPECT_TRUE(msgs.mensagens.empty());
}
