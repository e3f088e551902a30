#include "uTraducoesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool CarregaTraducoesQt() {
  static QTranslator* traducao = nullptr;
  if (traducao) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  // "qtbase" holds the widgets' texts; the Debian package of Qt's translations
  // puts it in the folder Qt reports.
  if (!t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  traducao = t;
  return true;
}
