#pragma once
// Paths under the program's folder. The program's files are named as relative
// Windows paths ("CONF\SERVER.XML", "Log\..."); these helpers turn them into paths
// under the folder of the executable, with "/" and the names' letter case kept.

#include <QString>

// The program's folder, without a trailing "/": the executable's folder unless a
// test pointed it elsewhere.
QString PastaPrograma();

// `relativo` ("CONF\CONFIGURACAO.XML") as a path under the program's folder
// ("<pasta>/CONF/CONFIGURACAO.XML"). An absolute path is returned as it stands,
// only with "\" turned into "/".
QString CaminhoPrograma(const QString& relativo);

// Creates the folder `relativo` under the program's folder, with any missing
// parents, and returns its path. Throws Exception when it cannot be created.
QString CriaPastaPrograma(const QString& relativo);

namespace quorvi::internal {
// Points the program's folder at `pasta` (tests use a temporary folder); an empty
// text goes back to the executable's folder.
void DefinePastaPrograma(const QString& pasta);
}  // namespace quorvi::internal
