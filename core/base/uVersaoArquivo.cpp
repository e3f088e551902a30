/*
 * Compares canonical paths, so a relative name or symbolic link to the running executable still
 * gets the compiled-in version, trimmed.
 */
#include "uVersaoArquivo.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "QuorviVersion.h"

QString VersaoArquivo(const QString& arquivo) {
  if (!arquivo.isEmpty()) {
    const QString programa = QCoreApplication::applicationFilePath();
    if (programa.isEmpty() || QFileInfo(arquivo).canonicalFilePath() !=
                                  QFileInfo(programa).canonicalFilePath())
      return {};
  }
  return QStringLiteral(QUORVI_VERSION).trimmed();
}
