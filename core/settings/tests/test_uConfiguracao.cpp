// The station settings file and its readers and writers, the protected keys, and
// the program-folder paths they rest on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uSegredos.h"

namespace {

QByteArray Le(const QString& arquivo) {
  QFile f(arquivo);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
  return f.readAll();
}

unsigned Modo(const QString& arquivo) {
  struct stat st;
  if (stat(QFile::encodeName(arquivo).constData(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

class Configuracao : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    cfg.AbreXMLCFG("1.2.3.4");
    DefineConfiguracaoAtual(&cfg);
  }
  void TearDown() override {
    DefineConfiguracaoAtual(nullptr);
    quorvi::internal::DefinePastaPrograma(QString());
  }
  // Rows of the file as it stands.
  TMemDataSet Arquivo() const {
    TMemDataSet cds;
    cds.LoadFromFile(cfg.FileName);
    return cds;
  }
  QTemporaryDir dir;
  TConfiguracaoXML cfg;
};

TEST_F(Configuracao, AFreshStationGetsConfWithOnlyTheVersionRowAndReadsDefaults) {
  EXPECT_EQ(cfg.FileName, dir.path() + "/CONF/CONFIGURACAO.XML");
  EXPECT_EQ(ArquivoConfiguracao(), cfg.FileName);
  TMemDataSet cds = Arquivo();
  ASSERT_EQ(cds.RecordCount(), 1);
  EXPECT_EQ(cds.Value(0, "NOME").toString(), "VERSAO");
  EXPECT_EQ(cds.Value(0, "TEXTO").toString(), "1.2.3.4");
  EXPECT_TRUE(cds.IsNull(0, cds.FieldIndex("NUMERO")));

  EXPECT_EQ(LerConfigTexto("EDQUALQUER", "padrao"), "padrao");
  EXPECT_EQ(LerConfigInteiro("CBXGP", 7), 7);
  EXPECT_DOUBLE_EQ(LerConfigReal("EDTAXA", 10.5), 10.5);
  EXPECT_TRUE(LerConfigLogico("ckPermiteacessopdv", true));
  EXPECT_FALSE(LerConfigLogico("ckPermiteacessopdv", false));

  // Opening again keeps what the file holds.
  GravaConfigInteiro("CBXGP", 3);
  TConfiguracaoXML outra;
  outra.AbreXMLCFG("9.9.9.9");
  EXPECT_EQ(LerConfigInteiro("CBXGP", 0), 3);
  EXPECT_EQ(LerConfigTexto("VERSAO", ""), "1.2.3.4");
}

TEST_F(Configuracao, KeysAreUpperCasedByTheReadersAndWriters) {
  GravaConfigLogico("ckImprimePedidosCozinha", true, cfg.FileName);
  TMemDataSet cds = Arquivo();
  EXPECT_GE(cds.Locate(cds.FieldIndex("NOME"), "CKIMPRIMEPEDIDOSCOZINHA"), 0);
  EXPECT_TRUE(LerConfigLogico("ckImprimePedidosCozinha", cfg.FileName, false));
  EXPECT_TRUE(LerConfigLogico("CKIMPRIMEPEDIDOSCOZINHA", cfg.FileName, false));
  // The main window's own readers take the key as given.
  EXPECT_TRUE(cfg.LerLogico("CKIMPRIMEPEDIDOSCOZINHA", false));
  EXPECT_FALSE(cfg.LerLogico("ckImprimePedidosCozinha", false));
}

TEST_F(Configuracao, ANullColumnReadsAsEmptyNotAsTheDefault) {
  GravaConfigTexto("EDPRAZO", "abc");
  EXPECT_EQ(LerConfigInteiro("EDPRAZO", 30), 0);
  EXPECT_DOUBLE_EQ(LerConfigReal("EDPRAZO", 30.0), 0.0);
  EXPECT_FALSE(LerConfigLogico("EDPRAZO", true));
  GravaConfigInteiro("CBNUM", 5);
  EXPECT_EQ(LerConfigTexto("CBNUM", "padrao"), "");
}

TEST_F(Configuracao, WritersKeepOneRowPerKeyAndBlankTextDeletesIt) {
  GravaConfigTexto("EDNOME", "primeiro");
  GravaConfigTexto("edNome", "  segundo ");
  GravaConfigInteiro("SEZERO", 0);
  GravaConfigLogico("CKFALSO", false);
  TMemDataSet cds = Arquivo();
  EXPECT_EQ(cds.RecordCount(), 4);  // VERSAO and the three keys
  EXPECT_EQ(LerConfigTexto("EDNOME", ""), "  segundo ");  // stored untrimmed
  EXPECT_EQ(LerConfigInteiro("SEZERO", 9), 0);
  const int zero = cds.Locate(cds.FieldIndex("NOME"), "SEZERO");
  ASSERT_GE(zero, 0);
  EXPECT_EQ(cds.Value(zero, "NUMERO"), QVariant(0.0));
  EXPECT_FALSE(LerConfigLogico("CKFALSO", true));

  GravaConfigTexto("EDNOME", "   ");
  EXPECT_EQ(LerConfigTexto("EDNOME", "padrao"), "padrao");
  EXPECT_EQ(Arquivo().RecordCount(), 3);

  // A key longer than NOME is kept cut and still finds its own row.
  const QString longa(60, 'L');
  GravaConfigInteiro(longa, 1);
  GravaConfigInteiro(longa, 2);
  EXPECT_EQ(Arquivo().RecordCount(), 4);
  EXPECT_EQ(LerConfigInteiro(longa, 0), 2);
}

TEST_F(Configuracao, RealsWrittenWithACommaByAnOldStationAreRead) {
  QFile f(cfg.FileName);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray xml = f.readAll();
  f.close();
  xml.replace("</ROWDATA>",
              "<ROW NOME=\"EDTAXA\" NUMERO=\"12,5\"/><ROW NOME=\"EDPESO\" NUMERO=\"0.75\"/>"
              "<ROW NOME=\"CBPOS\" NUMERO=\"2,5\"/></ROWDATA>");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(xml);
  f.close();
  EXPECT_DOUBLE_EQ(LerConfigReal("EDTAXA", 0), 12.5);
  EXPECT_DOUBLE_EQ(LerConfigReal("EDPESO", 0), 0.75);
  EXPECT_EQ(LerConfigInteiro("CBPOS", 0), 2);  // ties go to the even integer
  GravaConfigInteiro("OUTRO", 1);
  EXPECT_TRUE(Le(cfg.FileName).contains("NUMERO=\"12.5\""));
}

TEST_F(Configuracao, AMissingFileGivesDefaultsAndADamagedOneFails) {
  const QString outro = dir.filePath("CONF/IMP_CAIXA.xml");
  EXPECT_EQ(LerConfigTexto("EDIMPRESSORA", outro, "nenhuma"), "nenhuma");
  EXPECT_FALSE(QFileInfo::exists(outro));  // readers never write
  GravaConfigTexto("EDIMPRESSORA", "EPSON", outro);  // a writer creates it
  EXPECT_EQ(LerConfigTexto("edImpressora", outro, ""), "EPSON");

  QFile f(cfg.FileName);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
  f.close();
  EXPECT_THROW(LerConfigTexto("X", ""), EDataPacket);
  EXPECT_THROW(GravaConfigTexto("X", "y"), EDataPacket);
}

// One reading for many keys answers as the readers do (upper-cased keys,
// defaults, secrets in clear), all from the file as it was when it was read.
TEST_F(Configuracao, OneReadingAnswersAsTheReadersFromTheFileAsItWas) {
  CriaChaveSegredos();
  GravaConfigTexto("EDNFCETOKEN", "CSC-123");
  GravaConfigInteiro("CBNFCEVERSAODF", 3);
  GravaConfigLogico("CKNFCESALVAR", true);
  const TLeituraConfiguracao leitura;
  EXPECT_EQ(leitura.Texto("ednfcetoken", "x"), "CSC-123");
  EXPECT_EQ(leitura.Inteiro("CBNFCEVERSAODF", 0), 3);
  EXPECT_TRUE(leitura.Logico("CKNFCESALVAR", false));
  EXPECT_EQ(leitura.Texto("AUSENTE", "padrão"), "padrão");
  EXPECT_EQ(leitura.Inteiro("AUSENTE", 7), 7);
  GravaConfigInteiro("CBNFCEVERSAODF", 4);
  EXPECT_EQ(leitura.Inteiro("CBNFCEVERSAODF", 0), 3);
  EXPECT_EQ(TLeituraConfiguracao().Inteiro("CBNFCEVERSAODF", 0), 4);
  const TLeituraConfiguracao semArquivo(dir.filePath("CONF/NAO_HA.xml"));
  EXPECT_EQ(semArquivo.Texto("EDNFCETOKEN", "padrão"), "padrão");
  EXPECT_FALSE(semArquivo.Logico("CKNFCESALVAR", false));
}

TEST_F(Configuracao, SecretKeysAreStoredProtectedAndReadInClear) {
  const QString senha = QString::fromUtf8("s3nh@ çá<&>");
  CriaChaveSegredos();
  GravaConfigTexto("camPass", senha);
  GravaConfigTexto("EDNFCETOKEN", "CSC-123");
  const QByteArray xml = Le(cfg.FileName);
  EXPECT_FALSE(xml.contains("s3nh"));
  EXPECT_FALSE(xml.contains("CSC-123"));
  EXPECT_TRUE(xml.contains(QByteArray("TEXTO=\"") + kMarcaSegredo));
  EXPECT_EQ(LerConfigTexto("CAMPASS", ""), senha);
  EXPECT_EQ(cfg.LerTexto("CAMPASS", ""), senha);
  EXPECT_EQ(LerConfigTexto("EDNFCETOKEN", ""), "CSC-123");
  EXPECT_EQ(Modo(ArquivoChaveSegredos()), 0600u);
  EXPECT_EQ(ArquivoChaveSegredos(), dir.path() + "/CONF/SEGREDOS.KEY");
}

TEST_F(Configuracao, ASecretFoundInClearIsReadAndProtectedAtTheNextWrite) {
  TMemDataSet cds = Arquivo();
  const int r = cds.Append();
  cds.SetValue(r, "NOME", "EDSATCODATIVACAO");
  cds.SetValue(r, "TEXTO", "12345678");
  cds.SaveToFile(cfg.FileName);

  EXPECT_EQ(LerConfigTexto("EDSATCODATIVACAO", ""), "12345678");
  CriaChaveSegredos();
  GravaConfigTexto("EDSATCODATIVACAO", LerConfigTexto("EDSATCODATIVACAO", ""));
  EXPECT_FALSE(Le(cfg.FileName).contains("12345678"));
  EXPECT_EQ(LerConfigTexto("EDSATCODATIVACAO", ""), "12345678");
  // A key that holds no secret is stored as it stands.
  GravaConfigTexto("EDSATCODIGO", "12345678");
  EXPECT_TRUE(Le(cfg.FileName).contains("TEXTO=\"12345678\""));
}

TEST_F(Configuracao, ProgramPathsKeepTheNamesCaseUnderTheProgramFolder) {
  EXPECT_EQ(CaminhoPrograma("CONF\\SERVER.XML"), dir.path() + "/CONF/SERVER.XML");
  EXPECT_EQ(CaminhoPrograma("Log\\Vendas\\erro.Txt"), dir.path() + "/Log/Vendas/erro.Txt");
  EXPECT_EQ(CaminhoPrograma("/var/tmp/x"), "/var/tmp/x");
  EXPECT_EQ(CriaPastaPrograma("Log\\Sub"), dir.path() + "/Log/Sub");
  EXPECT_TRUE(QFileInfo(dir.path() + "/Log/Sub").isDir());

  quorvi::internal::DefinePastaPrograma(QString());
  EXPECT_EQ(PastaPrograma(), QCoreApplication::applicationDirPath());
  EXPECT_EQ(CaminhoPrograma("CONF\\X.XML"), QCoreApplication::applicationDirPath() + "/CONF/X.XML");
}

}  // namespace

namespace {

// The one settings-file class under the three kinds of file: what its options
// change, and that a file it could not read is never written over.
TEST_F(Configuracao, TheSettingsFileClassOptionsDecideKeysAndBlankTexts) {
  const QString arquivo = dir.filePath("CONF/frmOpcoes.XML");
  struct Caso {
    TOpcoesArquivoConfiguracao opcoes;
    bool achaEmMaiuscula;  // a key written "Titulo" is found as "TITULO"
    bool brancoRemove;     // a text of blanks removes the row
  } casos[] = {{{true, true}, true, true}, {{false, false}, false, false}, {{false, true}, false, true}};
  for (const Caso& c : casos) {
    QFile::remove(arquivo);
    TArquivoConfiguracao a(arquivo, c.opcoes);
    a.Carrega();
    a.GravaTexto("Titulo", "Vendas");
    a.GravaTexto("Nota", "   ");
    a.GravaInteiro(QString(60, u'k'), 1);
    a.GravaInteiro(QString(60, u'k'), 2);  // cut to NOME's width, finds its own row
    a.Salva();
    TArquivoConfiguracao b(arquivo, c.opcoes);
    b.Carrega();
    EXPECT_EQ(b.LerTexto("TITULO", "-") == "Vendas", c.achaEmMaiuscula);
    EXPECT_EQ(b.LerTexto("Titulo", "-"), "Vendas");
    EXPECT_EQ(!b.Existe("Nota"), c.brancoRemove);
    EXPECT_EQ(b.LerInteiro(QString(60, u'k'), 0), 2);
    EXPECT_EQ(b.DataSet().RecordCount(), c.brancoRemove ? 2 : 3);
  }

  QFile danificado(arquivo);
  ASSERT_TRUE(danificado.open(QIODevice::WriteOnly | QIODevice::Truncate));
  danificado.write("<DATAPACKET");
  danificado.close();
  TArquivoConfiguracao a(arquivo);
  EXPECT_THROW(a.Carrega(), EDataPacket);
  EXPECT_EQ(a.DataSet().RecordCount(), 0);
  EXPECT_EQ(Le(arquivo), "<DATAPACKET");
}

}  // namespace

// Files found by fuzzing: the first byte chose the file kind for the fuzzer and is
// not part of the file.
QByteArray ArquivoRodada3(const char* nome) {
  QFile f(QStringLiteral(QUORVI_TEST_DATA_DIR "/round-3/") + QString::fromLatin1(nome));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
  return f.readAll().mid(1);
}

void Escreve(const QString& arquivo, const QByteArray& dados) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(dados);
}

// A file that declares NOME or TEXTO narrower than ours is read and written with
// our widths: a key and a long value read back whole after a save, never as the
// default.
TEST_F(Configuracao, AFilesOwnNarrowWidthsCutNeitherKeysNorValues) {
  const QString arquivo = dir.filePath("CONF/DECLARA.XML");
  QByteArray xml = ArquivoRodada3("largura-texto-5");
  xml.replace("WIDTH=\"50\"", "WIDTH=\"1\"");  // NOME one character wide as well
  Escreve(arquivo, xml);
  const QString longo = QString(480, u'x') + QStringLiteral("fim");
  GravaConfigTexto("VERSAO", "1.0.0.0", arquivo);
  GravaConfigTexto("EDCAMINHO", longo, arquivo);
  GravaConfigInteiro("SECOLUNAS", 48, arquivo);
  EXPECT_EQ(LerConfigTexto("VERSAO", arquivo, ""), "1.0.0.0");
  EXPECT_EQ(LerConfigTexto("EDCAMINHO", arquivo, ""), longo);
  EXPECT_EQ(LerConfigInteiro("SECOLUNAS", arquivo, 0), 48);
  TMemDataSet cds;
  cds.LoadFromFile(arquivo);
  EXPECT_EQ(cds.RecordCount(), 3);
}

// Files whose columns are declared of other kinds or widths than ours (found by
// fuzzing) stay readable, and what is written to them reads back whole.
TEST_F(Configuracao, FilesDeclaringOtherKindsStayReadableAndCutNothing) {
  for (const char* nome : {"largura-nome-1-min-124B", "fuzz-crash-58dc3453"}) {
    SCOPED_TRACE(nome);
    const QString arquivo = dir.filePath("CONF/TIPO.XML");
    Escreve(arquivo, ArquivoRodada3(nome));
    // NUMERO is declared as text by both files (no kind, or an unknown one).
    GravaConfigInteiro("SECOLUNAS", 48, arquivo);
    EXPECT_EQ(LerConfigInteiro("SECOLUNAS", arquivo, 0), 48);
    TMemDataSet cds;
    cds.LoadFromFile(arquivo);
    if (cds.FieldIndex("TEXTO") < 0) continue;  // the shorter file has no TEXTO column
    const QString longo = QString(300, u'v') + QStringLiteral("fim");
    GravaConfigTexto("VERSAO", longo, arquivo);
    EXPECT_EQ(LerConfigTexto("VERSAO", arquivo, ""), longo);
  }
}

// A key written twice reads as its first row (as before), and once that row is
// removed the stale second one does not show through.
TEST_F(Configuracao, AKeyWrittenTwiceIsFoldedIntoItsFirstRow) {
  const QString arquivo = dir.filePath("CONF/IMP_CAIXA.xml");
  QByteArray xml = Le(cfg.FileName);
  xml.replace("</ROWDATA>",
              "<ROW NOME=\"PORTA\" TEXTO=\"/dev/usb/lp0\"/><ROW NOME=\"COLUNAS\" NUMERO=\"48\"/>"
              "<ROW NOME=\"PORTA\" TEXTO=\"NULL\"/></ROWDATA>");
  Escreve(arquivo, xml);
  EXPECT_EQ(LerConfigTexto("PORTA", arquivo, ""), "/dev/usb/lp0");
  GravaConfigTexto("PORTA", "", arquivo);  // a blank text removes the key
  EXPECT_EQ(LerConfigTexto("PORTA", arquivo, "nenhuma"), "nenhuma");
  EXPECT_FALSE(Le(arquivo).contains("NULL"));
  EXPECT_EQ(LerConfigInteiro("COLUNAS", arquivo, 0), 48);
}
