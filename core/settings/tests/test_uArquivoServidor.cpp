// The connection file CONF/SERVER.XML.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uCifra.h"
#include "uConfiguracao.h"

namespace {

class ArquivoServidor_ : public ::testing::Test {
 protected:
  void SetUp() override { quorvi::internal::DefinePastaPrograma(dir.path()); }
  void TearDown() override { quorvi::internal::DefinePastaPrograma(QString()); }
  QByteArray Conteudo() const {
    QFile f(ArquivoServidor());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  void Escreve(const QByteArray& xml) const {
    QFile f(ArquivoServidor());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(xml);
  }
  QTemporaryDir dir;
};

TEST_F(ArquivoServidor_, WritesTheServerAndTheEncipheredPasswordForItsOwnerOnly) {
  EXPECT_EQ(ArquivoServidor(), dir.path() + "/CONF/SERVER.XML");
  GravaArquivoServidor("db.local", "p@ss<w>rd");
  const QByteArray xml = Conteudo();
  EXPECT_TRUE(xml.contains("<FIELD attrname=\"SERVER\" fieldtype=\"string\" WIDTH=\"256\"/>"
                           "<FIELD attrname=\"SENHA\" fieldtype=\"string\" WIDTH=\"100\"/>"));
  EXPECT_TRUE(xml.contains("SERVER=\"db.local\""));
  EXPECT_FALSE(xml.contains("p@ss"));
  struct stat st;
  ASSERT_EQ(stat(QFile::encodeName(ArquivoServidor()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  TMemDataSet cds;
  AbreArquivoServidor(cds);
  ASSERT_EQ(cds.RecordCount(), 1);
  EXPECT_EQ(CifraTexto("D", cds.Value(0, "SENHA").toString()), "p@ss<w>rd");

  const TDadosServidor d = LerArquivoServidor();
  EXPECT_EQ(d.Servidor, "db.local");
  EXPECT_EQ(d.Senha, "p@ss<w>rd");

  // A second write edits the one row.
  GravaArquivoServidor("10.0.0.5", "outra");
  AbreArquivoServidor(cds);
  EXPECT_EQ(cds.RecordCount(), 1);
  EXPECT_EQ(LerArquivoServidor().Servidor, "10.0.0.5");
  EXPECT_EQ(LerArquivoServidor().Senha, "outra");
}

TEST_F(ArquivoServidor_, MissingDamagedOrUndecipherableFilesReadAsEmpty) {
  TDadosServidor d = LerArquivoServidor();
  EXPECT_TRUE(d.Servidor.isEmpty());
  EXPECT_TRUE(d.Senha.isEmpty());
  TMemDataSet cds;
  AbreArquivoServidor(cds);
  EXPECT_EQ(cds.RecordCount(), 0);
  EXPECT_GE(cds.FieldIndex("SENHA"), 0);

  GravaArquivoServidor("db", "x");
  Escreve(Conteudo().left(60));
  d = LerArquivoServidor();
  EXPECT_TRUE(d.Servidor.isEmpty());

  GravaArquivoServidor("db", "x");  // replaces the damaged file
  QByteArray xml = Conteudo();
  const int i = xml.indexOf("SENHA=\"") + 7;
  xml.replace(i, xml.indexOf('"', i) - i, "3A");  // only the seed
  Escreve(xml);
  d = LerArquivoServidor();
  EXPECT_EQ(d.Servidor, "db");
  EXPECT_TRUE(d.Senha.isEmpty());
}

TEST_F(ArquivoServidor_, PasswordsTheCipherCannotKeepAreRefused) {
  GravaArquivoServidor("db", QString(kTamanhoMaximoSenhaServidor, 'a'));
  EXPECT_EQ(LerArquivoServidor().Senha, QString(kTamanhoMaximoSenhaServidor, 'a'));
  EXPECT_THROW(GravaArquivoServidor("db", QString(kTamanhoMaximoSenhaServidor + 1, 'a')), Exception);
  EXPECT_THROW(GravaArquivoServidor("db", QString::fromUtf8("senha€")), Exception);
  EXPECT_EQ(LerArquivoServidor().Senha, QString(kTamanhoMaximoSenhaServidor, 'a'));
}

TEST_F(ArquivoServidor_, TheCipherKeyIsTheOneOfTheFilesConfFolder) {
  // A tool running from another folder writes the program's file with the
  // program's key.
  QTemporaryDir programa;
  const QString conf = programa.filePath("CONF");
  QDir().mkpath(conf);
  GravaConfigTexto(kChaveCifraConfig, "CHAVE DA LOJA 42", conf + "/CONFIGURACAO.XML");
  GravaArquivoServidor("db", "senha", conf + "/SERVER.XML");
  TMemDataSet cds;
  AbreArquivoServidor(cds, conf + "/SERVER.XML");
  const QString cifrado = cds.Value(0, "SENHA").toString();
  EXPECT_EQ(CifraTexto("D", cifrado, "CHAVE DA LOJA 42"), "senha");
  EXPECT_EQ(LerArquivoServidor(conf + "/SERVER.XML").Senha, "senha");
}

}  // namespace
