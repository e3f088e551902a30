/*
 * Reads and writes the server's INI file and turns its BANCO section into a PostgreSQL connection.
 * Each function opens its own QSettings on the path it is given, so no state is shared between
 * calls and a later read sees what an earlier write synced. The password passes through the
 * uSegredos functions in both directions, and loading the connection settings can itself rewrite
 * the file.
 */
#include "uConfiguracaoMicroTerminal.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include "uCaminhos.h"
#include "uSegredos.h"

QString ArquivoIniMicroTerminal(TVersaoMicroTerminal versao) {
  return CaminhoPrograma(versao == TVersaoMicroTerminal::Zorbal ? QStringLiteral("Zorbal.ini")
                                                                : QStringLiteral("Kestin.ini"));
}

QString LeImpressoraMicroTerminal(const QString& arquivo) {
  QSettings ini(arquivo, QSettings::IniFormat);
  // A missing key gives an empty string, and EnviaPDFParaFila takes an empty name as the default
  // CUPS queue.
  return ini.value(QStringLiteral("IMPRESSORA/Caminho")).toString();
}

TRedeMicroTerminal LeRedeMicroTerminal(const QString& arquivo) {
  QSettings ini(arquivo, QSettings::IniFormat);
  TRedeMicroTerminal r;
  r.Endereco = ini.value(QStringLiteral("SERVIDOR/Endereco")).toString().trimmed();
  // QSettings reads an unquoted "a, b" as a list: both forms are taken.
  const QVariant v = ini.value(QStringLiteral("SERVIDOR/Terminais"));
  // An unquoted "a, b" arrives as a two-item list and is joined to "a,b"; a quoted one arrives as
  // text. Both then go through the same split, which drops empty parts.
  const QString texto = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
  for (const QString& e : texto.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts))
    r.Terminais << e.trimmed();
  return r;
}

void GravaImpressoraMicroTerminal(const QString& arquivo, const QString& caminho) {
  QSettings ini(arquivo, QSettings::IniFormat);
  ini.setValue(QStringLiteral("IMPRESSORA/Caminho"), caminho);
  ini.sync();
}

TConexaoMicroTerminal LeConexaoMicroTerminal(const QString& arquivo) {
  TConexaoMicroTerminal c;
  QSettings ini(arquivo, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("BANCO"));
  c.Servidor = ini.value(QStringLiteral("Servidor"), c.Servidor).toString();
  // The default covers only a missing key: text that is not a number gives 0.
  c.Porta = ini.value(QStringLiteral("Porta"), c.Porta).toInt();
  c.Banco = ini.value(QStringLiteral("Banco"), c.Banco).toString();
  c.Usuario = ini.value(QStringLiteral("Usuario"), c.Usuario).toString();
  const QString guardada = ini.value(QStringLiteral("Senha")).toString();
  // The group must be closed before the write below, which names the full key; inside the group it
  // would land under BANCO/BANCO.
  ini.endGroup();
  c.Senha = DesprotegeSegredo(guardada);
  // Rewrites only a non-empty password still in clear, and only when the key file exists, because
  // ProtegeSegredo throws without a key and reading the settings would then fail.
  if (!guardada.isEmpty() && !TextoProtegido(guardada) && QFile::exists(ArquivoChaveSegredos())) {
    ini.setValue(QStringLiteral("BANCO/Senha"), ProtegeSegredo(c.Senha));
    ini.sync();
  }
  return c;
}

void GravaConexaoMicroTerminal(const QString& arquivo, const TConexaoMicroTerminal& c) {
  // Protected before the file is touched: if this throws, the stored settings stay as they were.
  const QString senha = ProtegeSegredo(c.Senha);
  QSettings ini(arquivo, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("BANCO"));
  ini.setValue(QStringLiteral("Servidor"), c.Servidor);
  ini.setValue(QStringLiteral("Porta"), c.Porta);
  ini.setValue(QStringLiteral("Banco"), c.Banco);
  ini.setValue(QStringLiteral("Usuario"), c.Usuario);
  ini.setValue(QStringLiteral("Senha"), senha);
  ini.endGroup();
  ini.sync();
}

QSqlDatabase CriaConexaoMicroTerminal(const TConexaoMicroTerminal& c, const QString& nome) {
  // Qt replaces a connection already registered under the same name, so each simultaneous user
  // needs its own `nome`.
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nome);
  db.setHostName(c.Servidor);
  db.setPort(c.Porta);
  db.setDatabaseName(c.Banco);
  db.setUserName(c.Usuario);
  db.setPassword(c.Senha);
  // Numeric columns come back as double instead of the driver's text form.
  db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  return db;
}
