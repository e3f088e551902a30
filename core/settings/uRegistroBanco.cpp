/*
 * Registers a callback that appends each database failure text, stamped with the time, to a log
 * named after the current day; the name is worked out per text, so the first one after midnight
 * starts a new file.
 */
#include "uRegistroBanco.h"

#include <QDateTime>
#include <QFile>

#include "uCaminhos.h"
#include "uConexaoBanco.h"

QString ArquivoLogBanco() {
  return CaminhoPrograma(QStringLiteral("Log\\BancoDados_") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) +
                         QStringLiteral(".log"));
}

void InstalaRegistroBanco() {
  DefineRegistroBanco([](const QString& texto) {
    CriaPastaPrograma(QStringLiteral("Log"));
    QFile f(ArquivoLogBanco());
    // A log that cannot be opened drops the text without raising an error.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    QString linha = texto;
    // CRLF goes first, or its CR would stay behind in the line.
    linha.replace(QStringLiteral("\r\n"), QStringLiteral(" | ")).replace(QLatin1Char('\n'), QStringLiteral(" | "));
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral("  ") +
             linha + QStringLiteral("\r\n"))
                .toUtf8());
  });
}
