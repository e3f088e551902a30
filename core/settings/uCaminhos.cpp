/*
 * Turns the program's relative Windows paths into paths under one base folder: the text
 * DefinePastaPrograma stored in a function-local static or, while that is empty, the executable's
 * folder.
 */
#include "uCaminhos.h"

#include <QCoreApplication>
#include <QDir>

#include "VURuTypes.h"

namespace {
QString& PastaDefinida() {
  static QString pasta;
  return pasta;
}
}  // namespace

QString PastaPrograma() {
  const QString& definida = PastaDefinida();
  if (!definida.isEmpty()) return definida;
  return QCoreApplication::applicationDirPath();
}

QString CaminhoPrograma(const QString& relativo) {
  QString caminho = relativo;
  caminho.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (QDir::isAbsolutePath(caminho)) return caminho;
  QString base = PastaPrograma();
  // A stored folder of "/" alone keeps its slash, so "CONF" becomes "/CONF" here and not "//CONF".
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return base + caminho;
}

QString CriaPastaPrograma(const QString& relativo) {
  const QString caminho = CaminhoPrograma(relativo);
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(caminho))
    throw Exception(QStringLiteral("Não foi possível criar a pasta %1").arg(caminho).toStdString());
  return caminho;
}

namespace quorvi::internal {
void DefinePastaPrograma(const QString& pasta) {
  QString p = pasta;
  while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  PastaDefinida() = p;
}
}  // namespace quorvi::internal
