#pragma once

#include <QString>

// The version text of a file: for the running program (or an empty name) the
// version compiled into it, for any other file "" (no version resources here).
QString VersaoArquivo(const QString& arquivo = {});
