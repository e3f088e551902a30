// The database backup with the real pg_dump and 7-Zip on the test database, in
// temporary folders: the archive and its test, the failures that must keep the
// old archives, the password's way to pg_dump, the second folder, the weekly due
// rule and what pruning may touch.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "PgConnection.h"
#include "TestDatabase.h"
#include "uBackup.h"
#include "uConfiguracao.h"
#include "uSegredos.h"

namespace {

// Waits without a time limit and returns standard output alone. A caller that must tell failure
// from empty output passes codigo.
QByteArray RodaBackup(const QString& programa, const QStringList& argumentos, int* codigo = nullptr) {
  QProcess p;
  p.start(programa, argumentos);
  p.waitForFinished(-1);
  if (codigo) *codigo = p.exitCode();
  return p.readAllStandardOutput();
}

// ASSERT_TRUE needs a void function, and a failure leaves this function but not the calling test.
// The file is flushed and closed when f goes out of scope, so the content is on disk on return.
void GravaBackup(const QString& arquivo, const QByteArray& conteudo) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(conteudo);
}

// A file that cannot be opened reads as an empty array, just like an empty file.
QByteArray LeBackup(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test its own database, a program folder with a CONF inside and an empty backup
// folder, with p filled in to match. GoogleTest builds a new fixture per test, so a test may
// change p or plant files without affecting the others.
class BackupBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works with an invalid
    // folder or without pg_dump.
    ASSERT_TRUE(programa.isValid() && backups.isValid());
    QDir(programa.path()).mkpath("CONF");
    GravaBackup(programa.filePath("CONF/CONFIGURACAO.XML"), "<DATAPACKET/>");
    const auto s = quorvi::test::TestDatabase::Server();
    p.CaminhoPgDump = QStandardPaths::findExecutable("pg_dump");
    ASSERT_FALSE(p.CaminhoPgDump.isEmpty());
    p.Repositorio = backups.path();
    p.Servidor = QString::fromStdString(s.host);
    p.Porta = s.port;
    p.Usuario = QString::fromStdString(s.user);
    p.Banco = QString::fromStdString(tdb.Name());
    p.Senha = QString::fromStdString(s.password);
    p.PastaPrograma = programa.path();
  }
  // Sorted names of all the files in the backup folder. Comparing the whole list also catches a
  // leftover dump or an unexpected file.
  QStringList Arquivos() const { return QDir(backups.path()).entryList(QDir::Files, QDir::Name); }
  // A stand-in pg_dump that records its arguments and PGPASSWORD, then writes
  // the file it is given.
  QString PgDumpGravador() {
    // The script writes one argument per line, so an argument with blanks stays on one line, and
    // the password without a newline, so it can be compared as it is. The loop shifts through the
    // arguments until $1 is --file and puts "dump" into the path in $2.
    const QString script = programa.filePath("pg_dump_gravador");
    GravaBackup(script,
          "#!/bin/sh\n"
          "printf '%s\\n' \"$@\" > '" + programa.filePath("argumentos").toUtf8() + "'\n"
          "printf '%s' \"$PGPASSWORD\" > '" + programa.filePath("senha").toUtf8() + "'\n"
          "while [ $# -gt 1 ]; do if [ \"$1\" = --file ]; then echo dump > \"$2\"; fi; shift; done\n");
    // A file created through QFile has no execute permission, and QProcess could not start it.
    chmod(script.toLocal8Bit().constData(), 0755);
    return script;
  }

  quorvi::test::TestDatabase tdb;
  QTemporaryDir programa, backups;
  TParametrosBackup p;
  // A fixed start time makes the names predictable: 15/12/2024 at 09:05 gives BKP_15_12_2024_09_05
  // and Log_15_12_2024_09_05.
  const QDateTime inicio{QDate(2024, 12, 15), QTime(9, 5)};
};

TEST_F(BackupBanco, ARealBackupLeavesATestedArchiveOfTheDumpAndCONFAndTheLog) {
  tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia')");
  std::vector<int> etapas;
  // The callback records each step number, so the comparison below checks both the order and that
  // no step is repeated or skipped.
  const TResultadoBackup r = ExecutaBackupBanco(p, inicio, [&](int e, const QString&) { etapas.push_back(e); });
  ASSERT_TRUE(r.Sucesso) << (r.Mensagens.empty() ? "" : r.Mensagens[0].Texto.toStdString());
  EXPECT_EQ(etapas, (std::vector<int>{0, 1, 2}));
  // The .backup file is absent from the list: after success the dump is found inside the zip and
  // no longer beside it.
  EXPECT_EQ(Arquivos(), (QStringList{"BKP_15_12_2024_09_05.zip", "Log_15_12_2024_09_05.txt"}));
  ASSERT_EQ(r.Mensagens.size(), 1u);
  EXPECT_EQ(r.Mensagens[0].Texto, "Backup criado com sucesso no caminho:\r\n" + backups.path() + "/");
  EXPECT_EQ(r.Mensagens[0].Titulo, "Atenção");
  EXPECT_TRUE(LeBackup(backups.filePath("Log_15_12_2024_09_05.txt")).contains("pg_dump"));

  // -slt prints one "Path = " line per entry, which lets the checks match full names inside the
  // archive.
  const QByteArray lista = RodaBackup("7z", {"l", "-slt", r.Arquivo});
  EXPECT_TRUE(lista.contains("Path = BKP_15_12_2024_09_05.backup"));
  EXPECT_TRUE(lista.contains("Path = CONF/CONFIGURACAO.XML"));
  QTemporaryDir extraido;
  RodaBackup("7z", {"x", "-o" + extraido.path(), r.Arquivo});
  // Starts at -1 so that the 0 expected below has to come from the process.
  int codigo = -1;
  // --list reads the dump's table of contents without a database, which shows that the file is a
  // whole dump pg_restore understands.
  const QByteArray conteudo = RodaBackup("pg_restore", {"--list", extraido.filePath("BKP_15_12_2024_09_05.backup")}, &codigo);
  EXPECT_EQ(codigo, 0);
  EXPECT_TRUE(conteudo.contains("TABLE public empresas"));
}

// A backup holds the settings and the database, both with secrets protected
// under the key: with the key beside them, whoever holds the archive reads them
// all. The key stays out, and a restore with the copy kept apart reads them again.
TEST_F(BackupBanco, TheSecretsKeyStaysOutAndARestoreWithTheKeptKeyReadsTheSecretsAgain) {
  const QString conf = programa.filePath("CONF");
  const QString chave = conf + "/SEGREDOS.KEY";
  ASSERT_TRUE(CriaChaveSegredos(chave));
  QTemporaryDir apartada;
  // The copy is made before the backup and lies outside both the program and the backup folders,
  // as a copy kept apart would.
  ASSERT_TRUE(QFile::copy(chave, apartada.filePath("SEGREDOS.KEY")));
  // Trimmed because a line break in the search text would hide a key stored without one. The
  // searches below look for these 64 characters.
  const QByteArray hexChave = LeBackup(chave).trimmed();
  ASSERT_EQ(hexChave.size(), 64);
  // Removes the placeholder from SetUp, so the settings file is created anew by GravaConfigTexto.
  QFile::remove(conf + "/CONFIGURACAO.XML");
  GravaConfigTexto("CAMPASS", "senha do smtp", conf + "/CONFIGURACAO.XML");
  // Checked before the backup: were the password stored in plain text, reading it back at the end
  // would prove nothing about the key.
  ASSERT_FALSE(LeBackup(conf + "/CONFIGURACAO.XML").contains("senha do smtp"));
  tdb.Exec("insert into empresas (emp_001, emp_002, senha_dropbox) values (1, 'Razão', '" +
           ProtegeSegredo("dropbox 123", chave).toStdString() + "')");

  const TResultadoBackup r = ExecutaBackupBanco(p, inicio);
  ASSERT_TRUE(r.Sucesso) << (r.Mensagens.empty() ? "" : r.Mensagens[0].Texto.toStdString());

  // Listed as it is and as with a password, the key is not there.
  for (const QStringList& lista :
       {QStringList{"l", "-slt", r.Arquivo}, QStringList{"l", "-slt", "-pqualquer", r.Arquivo}}) {
    const QByteArray itens = RodaBackup("7z", lista);
    EXPECT_TRUE(itens.contains("Path = CONF/CONFIGURACAO.XML")) << itens.toStdString();
    EXPECT_TRUE(itens.contains("Path = RESTAURACAO.TXT"));
    // Searches for the bare word, so the key is also noticed under another extension or folder.
    EXPECT_FALSE(itens.contains("SEGREDOS")) << itens.toStdString();
  }
  QTemporaryDir extraido;
  int codigo = -1;
  // No password is given here, so the exit code of 0 also shows that the archive opens without
  // one.
  RodaBackup("7z", {"x", "-o" + extraido.path(), r.Arquivo}, &codigo);
  ASSERT_EQ(codigo, 0);
  for (const QString& nome : {QString("BKP_15_12_2024_09_05.backup"), QString("CONF/CONFIGURACAO.XML")})
    EXPECT_FALSE(LeBackup(extraido.filePath(nome)).contains(hexChave)) << nome.toStdString();
  EXPECT_FALSE(QFileInfo::exists(extraido.filePath("CONF/SEGREDOS.KEY")));
  // Searches the raw bytes of the zip, which would show a key stored without compression; the
  // searches in the extracted files cover compressed entries.
  EXPECT_FALSE(LeBackup(r.Arquivo).contains(hexChave));

  // The instructions in the archive, followed into an empty database.
  const QString instrucoes = QString::fromUtf8(LeBackup(extraido.filePath("RESTAURACAO.TXT")));
  EXPECT_EQ(instrucoes, InstrucoesRestauracaoBackup(inicio));
  EXPECT_TRUE(instrucoes.contains("guarde uma cópia dela à parte")) << instrucoes.toStdString();
  EXPECT_TRUE(instrucoes.contains("--dbname BANCO --no-owner BKP_15_12_2024_09_05.backup"));
  const auto s = quorvi::test::TestDatabase::Server();
  const std::string restaurado = tdb.Name() + "_restaurado";
  // Drops the restored database when the test ends, including when an ASSERT returns early. It is
  // declared before createdb runs, and "if exists" covers the case where the creation failed.
  struct Remove {
    quorvi::db::ConnectionParams servidor;
    std::string banco;
    ~Remove() { quorvi::db::PgConnection(servidor).Exec("drop database if exists \"" + banco + "\""); }
  } remove{s, restaurado};
  QProcess pg;
  // Starts from the system environment so that PATH and the rest stay available, and adds the
  // password for the child processes alone.
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  if (!s.password.empty()) ambiente.insert("PGPASSWORD", QString::fromStdString(s.password));
  pg.setProcessEnvironment(ambiente);
  const QStringList conexao{"--host", QString::fromStdString(s.host), "--port", QString::number(s.port),
                            "--username", QString::fromStdString(s.user)};
  pg.start("createdb", conexao + QStringList{QString::fromStdString(restaurado)});
  ASSERT_TRUE(pg.waitForFinished(-1));
  ASSERT_EQ(pg.exitCode(), 0) << pg.readAllStandardError().toStdString();
  // --no-owner leaves the restored objects with the connecting user, so the role that owned them
  // need not exist on the server.
  pg.start("pg_restore", conexao + QStringList{"--dbname", QString::fromStdString(restaurado), "--no-owner",
                                               extraido.filePath("BKP_15_12_2024_09_05.backup")});
  ASSERT_TRUE(pg.waitForFinished(-1));
  ASSERT_EQ(pg.exitCode(), 0) << pg.readAllStandardError().toStdString();
  QTemporaryDir nova;
  QDir().mkpath(nova.filePath("CONF"));
  // Copies just what came out of the archive, so the new CONF folder starts without the key.
  for (const QString& nome : QDir(extraido.filePath("CONF")).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(extraido.filePath("CONF/" + nome), nova.filePath("CONF/" + nome)));
  // The connection is a temporary that ends with this statement; PostgreSQL refuses to drop a
  // database that still has sessions, and Remove drops this one later.
  const QString senhaDropbox = QString::fromStdString(
      quorvi::db::PgConnection(s.WithDatabase(restaurado)).QueryValue("select senha_dropbox from empresas"));
  // Without the key nothing is read...
  EXPECT_THROW(DesprotegeSegredo(senhaDropbox, nova.filePath("CONF/SEGREDOS.KEY")), Exception);
  // ...with the copy kept apart put back, everything is.
  ASSERT_TRUE(CopiaChaveSegredos(apartada.filePath("SEGREDOS.KEY"), nova.filePath("CONF/SEGREDOS.KEY")));
  EXPECT_EQ(DesprotegeSegredo(senhaDropbox, nova.filePath("CONF/SEGREDOS.KEY")), "dropbox 123");
  // The default is an empty text, so a setting that could not be read would fail the comparison.
  EXPECT_EQ(LerConfigTexto("CAMPASS", nova.filePath("CONF/CONFIGURACAO.XML"), QString()), "senha do smtp");
}

TEST_F(BackupBanco, AFailingDumpIsReportedWithItsReasonAndKeepsTheOldArchive) {
  // Stands for last week's archive; its content is compared after the failed run to show it was
  // not touched.
  GravaBackup(backups.filePath("BKP_08_12_2024_10_00.zip"), "antigo");
  // The real pg_dump runs and ends with code 1, and its own message names the database, which is
  // what the reported text must carry.
  p.Banco = "banco_que_nao_existe";
  const TResultadoBackup r = ExecutaBackupBanco(p, inicio);
  EXPECT_FALSE(r.Sucesso);
  ASSERT_EQ(r.Mensagens.size(), 1u);
  EXPECT_EQ(r.Mensagens[0].Titulo, "Backup");
  EXPECT_EQ(r.Mensagens[0].Icone, IconeMensagem::Erro);
  EXPECT_TRUE(r.Mensagens[0].Texto.startsWith("Erro ao executar o backup!\r\npg_dump: código de saída 1."));
  EXPECT_TRUE(r.Mensagens[0].Texto.contains("banco_que_nao_existe"));
  // The log tells why; no dump and no archive of the failed run.
  EXPECT_EQ(Arquivos(), (QStringList{"BKP_08_12_2024_10_00.zip", "Log_15_12_2024_09_05.txt"}));
  EXPECT_EQ(LeBackup(backups.filePath("BKP_08_12_2024_10_00.zip")), "antigo");

  // A program that cannot be found is a different case from one that fails: it gives a warning
  // with the path, not an error with an exit code.
  p.CaminhoPgDump = programa.filePath("nao/existe/pg_dump");
  const TResultadoBackup semPrograma = ExecutaBackupBanco(p, inicio);
  ASSERT_EQ(semPrograma.Mensagens.size(), 1u);
  EXPECT_EQ(semPrograma.Mensagens[0].Texto,
            "Não foi possível acessar o aplicativo pg_dump no caminho:\r\n" + p.CaminhoPgDump + "!");
  EXPECT_EQ(semPrograma.Mensagens[0].Icone, IconeMensagem::Aviso);
}

TEST_F(BackupBanco, ThePasswordTravelsOnlyInTheChildsEnvironment) {
  p.CaminhoPgDump = PgDumpGravador();
  // Quotes, blanks and semicolons in the password and the user name would be split or executed if
  // the command went through a shell.
  p.Senha = "s3gr3d0 \"; rm -rf /";
  p.Usuario = "dono; echo x";
  const TResultadoBackup r = ExecutaBackupBanco(p, inicio);
  ASSERT_TRUE(r.Sucesso);
  EXPECT_EQ(QString::fromUtf8(LeBackup(programa.filePath("senha"))), p.Senha);
  // The last line ends in a newline, so the split leaves an empty part at the end, which is
  // skipped.
  const QStringList argumentos = QString::fromUtf8(LeBackup(programa.filePath("argumentos"))).split('\n', Qt::SkipEmptyParts);
  // The exact list proves two things: the password is not among the arguments, and "dono; echo x"
  // arrives as one argument.
  EXPECT_EQ(argumentos, (QStringList{"--host", p.Servidor, "--port", QString::number(p.Porta), "--username",
                                     "dono; echo x", "--format", "tar", "--blobs", "--verbose", "--file",
                                     backups.filePath("BKP_15_12_2024_09_05.backup"), p.Banco}));
  // The variable may be set for the test server, so the check is that it does not hold this
  // password in the test's own process.
  EXPECT_FALSE(qEnvironmentVariableIsSet("PGPASSWORD") && qgetenv("PGPASSWORD") == p.Senha.toUtf8());
}

TEST_F(BackupBanco, WithoutTheArchiverTheDumpStaysAndNoSuccessIsReported) {
  p.CaminhoPgDump = PgDumpGravador();
  p.Arquivador = "arquivador_que_nao_existe";
  const TResultadoBackup r = ExecutaBackupBanco(p, inicio);
  EXPECT_FALSE(r.Sucesso);
  ASSERT_EQ(r.Mensagens.size(), 1u);
  EXPECT_TRUE(r.Mensagens[0].Texto.startsWith("Erro ao compactar o arquivo!"));
  // The uncompressed dump is kept, since it is the one copy this run produced; there is no zip.
  EXPECT_EQ(Arquivos(), (QStringList{"BKP_15_12_2024_09_05.backup", "Log_15_12_2024_09_05.txt"}));
}

TEST_F(BackupBanco, TheSecondFolderGetsTheNewFilesAndAMissingOneIsSkippedSilently) {
  p.CaminhoPgDump = PgDumpGravador();
  QTemporaryDir segunda;
  GravaBackup(backups.filePath("BKP_08_12_2024_10_00.zip"), "antigo");
  GravaBackup(segunda.filePath("BKP_08_12_2024_10_00.zip"), "copia mais nova");
  {
    QFile f(segunda.filePath("BKP_08_12_2024_10_00.zip"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Sets the copy in the second folder one hour ahead of the one in the first. Setting the time
    // needs an open file, and the block closes it before the backup runs.
    f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime);
  }
  p.Repositorio2 = segunda.path();
  const TResultadoBackup r = ExecutaBackupBanco(p, inicio, [](int, const QString&) {});
  ASSERT_TRUE(r.Sucesso);
  ASSERT_EQ(r.Mensagens.size(), 1u);
  EXPECT_EQ(QDir(segunda.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{"BKP_08_12_2024_10_00.zip", "BKP_15_12_2024_09_05.zip", "Log_15_12_2024_09_05.txt"}));
  EXPECT_EQ(LeBackup(segunda.filePath("BKP_15_12_2024_09_05.zip")), LeBackup(r.Arquivo));
  // The older file of the same name in the first folder did not replace the newer copy.
  EXPECT_EQ(LeBackup(segunda.filePath("BKP_08_12_2024_10_00.zip")), "copia mais nova");

  p.Repositorio2 = segunda.filePath("nao_existe");
  // One minute later gives names ending in 09_06, so this run does not meet the files of the
  // first.
  const TResultadoBackup semPasta = ExecutaBackupBanco(p, inicio.addSecs(60));
  EXPECT_TRUE(semPasta.Sucesso);
  EXPECT_EQ(semPasta.Mensagens.size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(p.Repositorio2));
}

TEST(BackupAgenda, TheWeeklyBackupIsDueAfterSevenWholeDaysBeforeTodaysMidnight) {
  const QDateTime hoje(QDate(2024, 12, 15), QTime(14, 0));
  // The file name is left empty; the cases differ by date and by whether the entry is an archive
  // or a log.
  auto arquivo = [](const QDateTime& dh, bool compactado = true) { return TArquivoBackup{{}, dh, compactado}; };
  struct Caso {
    const char* Descricao;
    QList<TArquivoBackup> Arquivos;
    bool Vencido;
  };
  // The limit is today's midnight less seven days, 08/12 00:00, and a backup at that instant is
  // already due. From 08/12 10:30 to midnight of 15/12 there are 6 days and 13 and a half hours,
  // so it is not due, although the clock shows 14:00.
  const Caso casos[] = {
      {"no archive", {}, true},
      {"08/12 00:00", {arquivo({QDate(2024, 12, 8), QTime(0, 0)})}, true},
      {"08/12 10:30", {arquivo({QDate(2024, 12, 8), QTime(10, 30)})}, false},
      {"07/12 23:59", {arquivo({QDate(2024, 12, 7), QTime(23, 59)})}, true},
      {"the newest counts", {arquivo({QDate(2024, 11, 1), QTime(0, 0)}), arquivo({QDate(2024, 12, 14), QTime(0, 0)})}, false},
      {"logs do not count", {arquivo({QDate(2024, 12, 14), QTime(0, 0)}, false)}, true},
  };
  for (const Caso& c : casos) EXPECT_EQ(BackupVencido(c.Arquivos, hoje), c.Vencido) << c.Descricao;
}

TEST(BackupAgenda, PruningListsOnlyTheBackupsOwnNamesAndKeepsTheThreeNewestOfEach) {
  QTemporaryDir pasta;
  for (const char* nome : {"BKP_01_12_2024_10_00.zip", "BKP_02_12_2024_10_00.zip", "BKP_03_11_2024_10_00.zip",
                           "BKP_04_12_2024_10_00.zip", "BKP_05_12_2024_10_00.zip", "Log_01_12_2024_10_00.txt",
                           "Log_02_12_2024_10_00.txt", "Log_03_11_2024_10_00.txt", "Log_04_12_2024_10_00.txt",
                           "Log_05_12_2024_10_00.txt", "fotos.zip", "notas.txt", "BKP_31_02_2024_10_00.zip",
                           "BKP_01_12_2024_10_00.txt", "BKP_06_12_2024_10_00.backup"})
    GravaBackup(pasta.filePath(nome), "x");
  const QList<TArquivoBackup> lista = ListaArquivosBackup(pasta.path());
  // Ten of the fifteen names count. The other five are the two foreign files, the 31st of
  // February, a BKP name ending in .txt and an uncompressed .backup.
  EXPECT_EQ(lista.size(), 10);
  QStringList excedentes = ArquivosBackupExcedentes(lista);
  excedentes.sort();
  // Age comes from the date in the name and not from its alphabetical order: 03_11 sorts after
  // 01_12 and 02_12 but is the oldest. The 5th, 4th and 2nd of December stay, and the 1st of
  // December and the 3rd of November go.
  EXPECT_EQ(excedentes, (QStringList{"BKP_01_12_2024_10_00.zip", "BKP_03_11_2024_10_00.zip",
                                     "Log_01_12_2024_10_00.txt", "Log_03_11_2024_10_00.txt"}));
  EXPECT_TRUE(ArquivosBackupExcedentes(lista.mid(0, 3) + lista.mid(5)).isEmpty());  // three archives: nothing goes
}

}  // namespace
