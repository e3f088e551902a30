// Protection of the stored secrets under the establishment's key.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "VURuTypes.h"
#include "uSegredos.h"

namespace {

// The key path is passed explicitly to every call, so these tests need neither a program folder
// nor a settings file.
class Segredos : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString chave() const { return dir.filePath("CONF/SEGREDOS.KEY"); }
  // The establishment's key, as the setup tool leaves it.
  QString chaveCriada() const {
    // The result is ignored on purpose: when the key exists already, the call leaves it alone and
    // returns false.
    CriaChaveSegredos(chave());
    return chave();
  }
};

TEST_F(Segredos, TheKeyFileIsCreatedOnceReadableByItsOwnerOnly) {
  // The CONF folder does not exist yet, so creating the key must also create its folder.
  EXPECT_TRUE(CriaChaveSegredos(chave()));
  QFile f(chave());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray antes = f.readAll();
  f.close();
  EXPECT_EQ(antes.trimmed().size(), 64);
  struct stat st;
  ASSERT_EQ(stat(QFile::encodeName(chave()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A second call must keep the same bytes, since a new key would make every secret already stored
  // unreadable.
  EXPECT_FALSE(CriaChaveSegredos(chave()));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), antes);
}

TEST_F(Segredos, RoundTripWithAFreshNonceEachTime) {
  const QString texto = QString::fromUtf8("senha com acentuação € e \"aspas\"");
  // chaveCriada() has to run first; the later calls take the bare path and rely on the key it
  // made.
  const QString a = ProtegeSegredo(texto, chaveCriada());
  const QString b = ProtegeSegredo(texto, chave());
  EXPECT_TRUE(TextoProtegido(a));
  // Equal secrets give different stored values, so two stored values can't be compared to see
  // whether the secrets match.
  EXPECT_NE(a, b);
  EXPECT_FALSE(a.contains("senha"));
  EXPECT_EQ(DesprotegeSegredo(a, chave()), texto);
  EXPECT_EQ(DesprotegeSegredo(b, chave()), texto);
  // Empty text stays empty, without the mark, and text without the mark is returned as it stands.
  EXPECT_EQ(ProtegeSegredo("", chave()), "");
  EXPECT_EQ(DesprotegeSegredo("em claro", chave()), "em claro");
}

TEST_F(Segredos, TheLongestAllowedSecretFitsA500CharacterColumn) {
  const QString maior(kTamanhoMaximoSegredo, 'x');
  const QString protegido = ProtegeSegredo(maior, chaveCriada());
  EXPECT_LE(protegido.size(), 500);
  EXPECT_EQ(DesprotegeSegredo(protegido, chave()), maior);
  // One character over the limit throws; a value cut to fit its column could not be read back.
  EXPECT_THROW(ProtegeSegredo(QString(kTamanhoMaximoSegredo + 1, 'x'), chave()), Exception);
}

TEST_F(Segredos, AnotherKeyOrATamperedValueIsRefused) {
  const QString protegido = ProtegeSegredo("segredo", chaveCriada());
  const QString outra = dir.filePath("OUTRA.KEY");
  CriaChaveSegredos(outra);
  EXPECT_THROW(DesprotegeSegredo(protegido, outra), Exception);
  // A missing key file is an error as well, never a reason to return the protected text as if it
  // were clear.
  EXPECT_THROW(DesprotegeSegredo(protegido, dir.filePath("FALTA.KEY")), Exception);

  QString alterado = protegido;
  const qsizetype meio = alterado.size() / 2;
  // Choosing between A and B guarantees that the character really changes, whatever stood there.
  alterado[meio] = alterado[meio] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  EXPECT_THROW(DesprotegeSegredo(alterado, chave()), Exception);
  // Once the mark is present the rest must be a valid protected value; it does not fall back to
  // being read as clear text.
  EXPECT_THROW(DesprotegeSegredo(QString(kMarcaSegredo) + "!!", chave()), Exception);
  EXPECT_THROW(DesprotegeSegredo(QString(kMarcaSegredo) + "AAAA", chave()), Exception);
}

TEST_F(Segredos, ADamagedKeyFileIsReported) {
  // QFile does not create missing folders, so CONF is made by hand here.
  QDir().mkpath(dir.filePath("CONF"));
  QFile f(chave());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("curta\n");
  f.close();
  EXPECT_THROW(ProtegeSegredo("x", chave()), Exception);
}

// A station never makes a key of its own (its secrets would be unreadable at every
// other station): it takes the establishment's copy, and a copy never replaces
// another key.
TEST_F(Segredos, AStationUsesTheEstablishmentsKeyAndNeverMakesOne) {
  const QString primeira = chaveCriada();
  const QString segunda = dir.filePath("ESTACAO2/CONF/SEGREDOS.KEY");
  // A plain EXPECT_THROW would not do, because the message must also name the command that creates
  // the key.
  try {
    ProtegeSegredo("senha", segunda);
    ADD_FAILURE() << "a secret was protected without the establishment's key";
  } catch (const Exception& e) {
    EXPECT_TRUE(QString::fromStdString(e.what()).contains("quorvi-servidor --chave")) << e.what();
  }
  // The failed attempt must not leave a key behind, or a later copy would find another key in the
  // way.
  EXPECT_FALSE(QFile::exists(segunda));

  const QString protegido = ProtegeSegredo("senha smtp", primeira);
  EXPECT_TRUE(CopiaChaveSegredos(primeira, segunda));
  EXPECT_EQ(DesprotegeSegredo(protegido, segunda), "senha smtp");
  // Values pass in both directions, which shows that the copy is the same key.
  EXPECT_EQ(DesprotegeSegredo(ProtegeSegredo("token", segunda), primeira), "token");
  struct stat st;
  ASSERT_EQ(stat(QFile::encodeName(segunda).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(CopiaChaveSegredos(primeira, segunda));  // already there

  const QString outra = dir.filePath("OUTRA/SEGREDOS.KEY");
  CriaChaveSegredos(outra);
  // The same key already in place gives false, but a different one throws, and the station's key
  // stays usable.
  EXPECT_THROW(CopiaChaveSegredos(outra, segunda), Exception);
  EXPECT_EQ(DesprotegeSegredo(protegido, segunda), "senha smtp");  // left as it was
  EXPECT_THROW(CopiaChaveSegredos(dir.filePath("FALTA.KEY"), dir.filePath("X/SEGREDOS.KEY")), Exception);
}

}  // namespace
