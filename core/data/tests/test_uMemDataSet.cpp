// The data-packet file: exact bytes, escapes, date form, change-log rows, reals
// with "," or ".", damaged files, and the atomic write.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <limits>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "uConfiguracao.h"
#include "uMemDataSet.h"

namespace {

// Holds the XML form of TMemDataSet to exact bytes when writing and to strict rules when reading.
// Most packet tests build their input from kCabecalho plus a few rows and a closing tag, load it,
// and check either the cells or the EDataPacket raised. Others fill a set column by column through
// Append and SetValue and compare or reload what SaveToXml returns. The AtomicWrite fixture gives
// each of its tests a temporary folder, where SaveToFile is checked for content, file mode and
// leftovers.
QByteArray LeArquivoDataSet(const QString& arquivo) {
  QFile f(arquivo);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
  return f.readAll();
}

// The columns of CamposConfiguracao() in their order, up to the opened ROWDATA. The byte
// comparison below depends on it, so a change to a name, type, width or the order of those columns
// must be made here too.
const char kCabecalho[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"50\"/>"
    "<FIELD attrname=\"NUMERO\" fieldtype=\"r8\"/>"
    "<FIELD attrname=\"TEXTO\" fieldtype=\"string\" WIDTH=\"500\"/>"
    "<FIELD attrname=\"LOGICO\" fieldtype=\"boolean\"/>"
    "<FIELD attrname=\"DATA\" fieldtype=\"dateTime\"/>"
    "</FIELDS><PARAMS/></METADATA><ROWDATA>";

TEST(DataPacket, WritesTheExactFormatAndReadsItBack) {
  TMemDataSet cds(CamposConfiguracao());
  int r = cds.Append();
  cds.SetValue(r, "NOME", "ESCAPES");
  // Holds the characters that need an escape beside plain accented ones. CR, LF and tab must be
  // written as character references, because an XML reader turns raw ones inside an attribute into
  // blanks. The accented letters and the euro sign stay as UTF-8 bytes.
  const QString texto = QString::fromUtf8("a<b>c&d'e\"f\r\ng\th\\i ção €");
  cds.SetValue(r, "TEXTO", texto);
  r = cds.Append();
  cds.SetValue(r, "NOME", "NUM");
  cds.SetValue(r, "NUMERO", 1234.5);
  cds.SetValue(r, "LOGICO", false);
  r = cds.Append();
  cds.SetValue(r, "NOME", "QUANDO");
  const QDateTime quando(QDate(2024, 3, 5), QTime(14, 7, 45, 123));
  // DATA is set before LOGICO and NUMERO on purpose of the check: attributes follow the column
  // order and not the order of assignment. In the date form the milliseconds stand right behind
  // the seconds, so 14:07:45.123 becomes 14:07:45123.
  cds.SetValue(r, "DATA", quando);
  cds.SetValue(r, "LOGICO", true);
  cds.SetValue(r, "NUMERO", -0.1);

  const QByteArray esperado =
      QByteArray(kCabecalho) +
      "<ROW NOME=\"ESCAPES\" TEXTO=\"a&lt;b&gt;c&amp;d&apos;e&quot;f&#013;&#010;g&#009;h&#092;i \xC3\xA7\xC3\xA3o "
      "\xE2\x82\xAC\"/>"
      "<ROW NOME=\"NUM\" NUMERO=\"1234.5\" LOGICO=\"FALSE\"/>"
      "<ROW NOME=\"QUANDO\" NUMERO=\"-0.1\" LOGICO=\"TRUE\" DATA=\"20240305T14:07:45123\"/>"
      "</ROWDATA></DATAPACKET>\n";
  EXPECT_EQ(cds.SaveToXml(), esperado);

  // Built without columns, so names, types and widths have to come from the packet itself.
  TMemDataSet lido;
  lido.LoadFromXml(esperado);
  ASSERT_EQ(lido.RecordCount(), 3);
  ASSERT_EQ(lido.Fields().size(), 5);
  EXPECT_EQ(lido.Fields()[2].Largura, 500);
  EXPECT_EQ(lido.Value(0, "TEXTO").toString(), texto);
  // A null cell is written as no attribute at all, and a missing attribute is read back as null.
  EXPECT_TRUE(lido.IsNull(0, lido.FieldIndex("NUMERO")));
  EXPECT_DOUBLE_EQ(lido.Value(1, "NUMERO").toDouble(), 1234.5);
  EXPECT_EQ(lido.Value(1, "LOGICO"), QVariant(false));
  EXPECT_EQ(lido.Value(2, "DATA").toDateTime(), quando);
  EXPECT_DOUBLE_EQ(lido.Value(2, "NUMERO").toDouble(), -0.1);
  EXPECT_EQ(lido.SaveToXml(), esperado);
}

TEST(DataPacket, RealsAreWrittenWithAPointWhateverTheDefaultLocale) {
  const QLocale antes;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TMemDataSet cds(CamposConfiguracao());
  cds.SetValue(cds.Append(), "NUMERO", 2.75);
  const QByteArray xml = cds.SaveToXml();
  // The default locale belongs to the whole process and is put back before the check, so later
  // tests do not run with a decimal comma.
  QLocale::setDefault(antes);
  EXPECT_TRUE(xml.contains("NUMERO=\"2.75\"")) << xml.constData();
}

TEST(DataPacket, ReadsRealsWithCommaOrPoint) {
  // Comma and point are both decimal marks here, also before an exponent: "1,5E-3" is 0.0015.
  const struct { const char* texto; double valor; } casos[] = {
      {"3,5", 3.5}, {"3.5", 3.5}, {"-0,25", -0.25}, {"30", 30.0}, {"1E20", 1e20}, {"1,5E-3", 0.0015}};
  for (const auto& c : casos) {
    TMemDataSet cds;
    cds.LoadFromXml(QByteArray(kCabecalho) + "<ROW NOME=\"X\" NUMERO=\"" + c.texto + "\"/></ROWDATA></DATAPACKET>");
    EXPECT_DOUBLE_EQ(cds.Value(0, "NUMERO").toDouble(), c.valor) << c.texto;
  }
}

TEST(DataPacket, ChangeLogRowsAreReadAsTheDataStoodAndNeverWritten) {
  // Inserted row (4), an original (1) followed by its modification (8) that
  // changes TEXTO only, a deleted row (2) and a plain row.
  const QByteArray xml = QByteArray(kCabecalho).replace("<PARAMS/>", "<PARAMS CHANGE_LOG=\"1 0 4 2 0 8 3 0 2\"/>") +
                         "<ROW RowState=\"4\" NOME=\"NOVO\" LOGICO=\"TRUE\"/>"
                         "<ROW RowState=\"1\" NOME=\"ALTERADO\" NUMERO=\"7\" TEXTO=\"antes\"/>"
                         "<ROW RowState=\"8\" TEXTO=\"depois\"/>"
                         "<ROW RowState=\"2\" NOME=\"APAGADO\" TEXTO=\"x\"/>"
                         "<ROW NOME=\"COMUM\" TEXTO=\"y\"/>"
                         "</ROWDATA></DATAPACKET>";
  TMemDataSet cds;
  cds.LoadFromXml(xml);
  // Five ROW elements give three records: the inserted row, the original merged with its
  // modification, and the plain row.
  ASSERT_EQ(cds.RecordCount(), 3);
  EXPECT_EQ(cds.Value(0, "NOME").toString(), "NOVO");
  EXPECT_EQ(cds.Value(1, "NOME").toString(), "ALTERADO");
  EXPECT_EQ(cds.Value(1, "TEXTO").toString(), "depois");
  // The modification row has no NUMERO attribute, so the 7 of the original row must survive the
  // merge.
  EXPECT_DOUBLE_EQ(cds.Value(1, "NUMERO").toDouble(), 7.0);
  EXPECT_EQ(cds.Value(2, "NOME").toString(), "COMUM");
  EXPECT_EQ(cds.Locate(cds.FieldIndex("NOME"), "APAGADO"), -1);

  const QByteArray saida = cds.SaveToXml();
  // The saved packet holds final rows only; state marks left in it would make the next reading
  // apply the changes again.
  EXPECT_FALSE(saida.contains("RowState"));
  EXPECT_FALSE(saida.contains("CHANGE_LOG"));
}

TEST(DataPacket, DamagedPacketsAreRefused) {
  const QByteArray corpo = QByteArray(kCabecalho) + "<ROW NOME=\"X\"/></ROWDATA></DATAPACKET>";
  // The last 23 characters of corpo close ROWDATA and DATAPACKET, so cutting 20 leaves "</R" and
  // broken XML. The other cases, apart from the empty one, are well-formed but have the wrong
  // root, no columns, a value its column type cannot read, or a document type declaration, which
  // is refused even though its entity is never used.
  const struct { const char* caso; QByteArray xml; } casos[] = {
      {"vazio", ""},
      {"cortado", corpo.left(corpo.size() - 20)},
      {"outra raiz", "<?xml version=\"1.0\"?><CONFIG><ROW/></CONFIG>"},
      {"sem campos", "<DATAPACKET Version=\"2.0\"><ROWDATA/></DATAPACKET>"},
      {"logico", QByteArray(kCabecalho) + "<ROW NOME=\"X\" LOGICO=\"SIM\"/></ROWDATA></DATAPACKET>"},
      {"real", QByteArray(kCabecalho) + "<ROW NOME=\"X\" NUMERO=\"1,2,3\"/></ROWDATA></DATAPACKET>"},
      {"data", QByteArray(kCabecalho) + "<ROW NOME=\"X\" DATA=\"2024-03-05\"/></ROWDATA></DATAPACKET>"},
      {"dtd", "<?xml version=\"1.0\"?><!DOCTYPE DATAPACKET [<!ENTITY e \"x\">]>" + corpo.mid(corpo.indexOf("<DATAPACKET"))},
  };
  for (const auto& c : casos) {
    TMemDataSet cds;
    EXPECT_THROW(cds.LoadFromXml(c.xml), EDataPacket) << c.caso;
  }
}

TEST(DataPacket, TextIsCutToTheColumnWidth) {
  TMemDataSet cds(CamposConfiguracao());
  const int r = cds.Append();
  cds.SetValue(r, "NOME", QString(60, 'K'));
  cds.SetValue(r, "TEXTO", QString(600, 'x'));
  // Widths come from the column definitions: 60 characters are cut to 50 and 600 to 500 without an
  // error, whereas an unknown column name raises one.
  EXPECT_EQ(cds.Value(r, "NOME").toString().size(), 50);
  EXPECT_EQ(cds.Value(r, "TEXTO").toString().size(), 500);
  EXPECT_THROW(cds.SetValue(r, "NAOEXISTE", 1), EDataPacket);
}

TEST(DataPacket, ColumnsDeclaredAfterRowsAreRefused) {
  // A second METADATA block (after rows, or before them) would leave the rows
  // read so far shorter than the columns.
  for (const char* arquivo : {"settings-packet-second-metadata.xml", "settings-packet-short-rows.xml"}) {
    TMemDataSet cds;
    EXPECT_THROW(cds.LoadFromFile(QStringLiteral(QUORVI_TEST_DATA_DIR "/") + arquivo), EDataPacket) << arquivo;
  }
  TMemDataSet cds;
  // Here the row comes before any column is declared.
  EXPECT_THROW(cds.LoadFromXml("<DATAPACKET><ROWDATA><ROW/></ROWDATA><METADATA><FIELDS><FIELD attrname=\"NOME\"/>"
                               "</FIELDS></METADATA></DATAPACKET>"),
               EDataPacket);
  // Columns that rows could not carry as attributes: not an XML name, or twice.
  for (const char* campos : {"<FIELD attrname=\":OME\"/>", "<FIELD attrname=\"A B\"/>", "<FIELD attrname=\"1A\"/>",
                             "<FIELD attrname=\"A\"/><FIELD attrname=\"A\"/>"}) {
    // XML forbids the same attribute twice in one element, so with two columns named A a saved row
    // could not be read again.
    EXPECT_THROW(cds.LoadFromXml(QByteArray("<DATAPACKET><METADATA><FIELDS>") + campos +
                                 "</FIELDS></METADATA><ROWDATA/></DATAPACKET>"),
                 EDataPacket)
        << campos;
  }
  // A second METADATA block is refused even when no row was read in between.
  EXPECT_THROW(cds.LoadFromXml("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/></FIELDS></METADATA>"
                               "<METADATA><FIELDS><FIELD attrname=\"B\"/></FIELDS></METADATA></DATAPACKET>"),
               EDataPacket);
}

TEST(DataPacket, AValueTheColumnCannotHoldIsRefusedAndTheFileStaysReadable) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("CONFIGURACAO.XML");
  // A file whose LOGICO column was declared as a date by whoever wrote it.
  QByteArray xml = QByteArray(kCabecalho) + "<ROW NOME=\"CHAVE\" TEXTO=\"ok\"/></ROWDATA></DATAPACKET>\n";
  xml.replace("attrname=\"LOGICO\" fieldtype=\"boolean\"", "attrname=\"LOGICO\" fieldtype=\"dateTime\"");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
  }
  // Writing the key needs a boolean in a column declared as a date. The refusal has to come before
  // the file is replaced, which the unchanged bytes below confirm.
  EXPECT_THROW(GravaConfigLogico("OUTRA", true, arquivo), EDataPacket);
  EXPECT_EQ(LeArquivoDataSet(arquivo), xml);
  EXPECT_EQ(LerConfigTexto("CHAVE", arquivo, "padrao"), "ok");

  TMemDataSet cds(CamposConfiguracao());
  const int r = cds.Append();
  // The packet's date form has four digits for the year, so year 10000 does not fit. The other
  // entries have no conversion to the column's type, or, like infinity, no finite number to write.
  const struct { const char* campo; QVariant valor; } recusados[] = {
      {"DATA", true},
      {"DATA", QStringLiteral("ontem")},
      {"DATA", QDateTime(QDate(10000, 1, 1), QTime(0, 0))},
      {"NUMERO", QStringLiteral("doze")},
      {"NUMERO", std::numeric_limits<double>::infinity()},
      {"LOGICO", QDateTime::currentDateTime()},
  };
  for (const auto& c : recusados) {
    EXPECT_THROW(cds.SetValue(r, c.campo, c.valor), EDataPacket) << c.campo << " " << c.valor.toString().toStdString();
    // A refused value leaves the cell as it was, here null, and not half converted.
    EXPECT_TRUE(cds.IsNull(r, cds.FieldIndex(c.campo))) << c.campo;
  }
  // What converts is converted.
  cds.SetValue(r, "NUMERO", QStringLiteral("12.5"));
  cds.SetValue(r, "LOGICO", 1);
  // A date without a time is stored as midnight of that day.
  cds.SetValue(r, "DATA", QDate(2024, 3, 5));
  TMemDataSet relido;
  relido.LoadFromXml(cds.SaveToXml());
  EXPECT_DOUBLE_EQ(relido.Value(0, "NUMERO").toDouble(), 12.5);
  EXPECT_TRUE(relido.Value(0, "LOGICO").toBool());
  EXPECT_EQ(relido.Value(0, "DATA").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
}

// Each test gets its own folder, removed with the fixture. Conteudo lists hidden files too, so a
// temporary file with a leading dot would also be noticed.
class AtomicWrite : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString arquivo() const { return dir.filePath("CONFIGURACAO.XML"); }
  QStringList Conteudo() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(AtomicWrite, AFailedWriteLeavesTheOldFileIntactAndNoTemporary) {
  TMemDataSet velho(CamposConfiguracao());
  velho.SetValue(velho.Append(), "NOME", "VERSAO");
  velho.SaveToFile(arquivo());
  const QByteArray antes = LeArquivoDataSet(arquivo());

  TMemDataSet novo(CamposConfiguracao());
  // 200 rows of 400 characters make at least 80000 bytes, far beyond the 4096 allowed below, so
  // the write cannot finish.
  for (int i = 0; i < 200; ++i) novo.SetValue(novo.Append(), "TEXTO", QString(400, 'n'));

  // A file-size limit makes the write itself fail half-way (as a full disk would),
  // even for root.
  struct rlimit antigo;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antigo), 0);
  // By default SIGXFSZ ends the process when the limit is passed. Ignored, it lets the write
  // return an error that SaveToFile can report.
  auto sinal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limite = antigo;
  // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
  // without privileges.
  limite.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limite), 0);
  bool falhou = false;
  try {
    novo.SaveToFile(arquivo());
  } catch (const Exception&) {
    // Only a flag is set here, so that the limit and the signal handler are restored before any
    // check can leave the test.
    falhou = true;
  }
  setrlimit(RLIMIT_FSIZE, &antigo);
  std::signal(SIGXFSZ, sinal);

  EXPECT_TRUE(falhou);
  EXPECT_EQ(LeArquivoDataSet(arquivo()), antes);
  EXPECT_EQ(Conteudo(), QStringList{"CONFIGURACAO.XML"});
}

TEST_F(AtomicWrite, KeepsTheModeOfTheReplacedFileOrAppliesTheOneAsked) {
  TMemDataSet cds(CamposConfiguracao());
  cds.SaveToFile(arquivo());
  // The mode is set explicitly, so the test does not depend on the umask of the process.
  ASSERT_EQ(chmod(QFile::encodeName(arquivo()).constData(), 0640), 0);
  cds.SetValue(cds.Append(), "NOME", "A");
  cds.SaveToFile(arquivo());
  struct stat st;
  ASSERT_EQ(stat(QFile::encodeName(arquivo()).constData(), &st), 0);
  // The mask drops the file type bits of st_mode. The content was replaced, yet the mode of the
  // earlier file remains.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A mode passed by the caller wins over the 0640 the file has now.
  cds.SaveToFile(arquivo(), 0600);
  ASSERT_EQ(stat(QFile::encodeName(arquivo()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Conteudo(), QStringList{"CONFIGURACAO.XML"});
}

TEST_F(AtomicWrite, AMissingFolderIsReportedAsAnError) {
  TMemDataSet cds(CamposConfiguracao());
  // Saving does not create the missing folder but fails.
  EXPECT_THROW(cds.SaveToFile(dir.filePath("nao/existe.xml")), Exception);
  EXPECT_THROW(cds.LoadFromFile(dir.filePath("nao/existe.xml")), EDataPacket);
}

}  // namespace
