#pragma once
// The connection file CONF/SERVER.XML: one row with the database server (SERVER,
// text 256) and its password (SENHA, text 100) enciphered with CifraTexto. The
// file is always written readable by its owner only.

#include <QString>

#include "uMemDataSet.h"

// Longest password that fits SENHA once enciphered (seed + one pair per character).
inline constexpr int kTamanhoMaximoSenhaServidor = 49;

QList<TCampoDataSet> CamposServidor();

// CONF/SERVER.XML under the program's folder.
QString ArquivoServidor();

// Opens the connection data set (`cdsConexao`) on the file; when the file is
// missing or unreadable, an empty table with the two columns instead.
void AbreArquivoServidor(TMemDataSet& cds, const QString& arquivo = ArquivoServidor());

struct TDadosServidor {
  QString Servidor;
  QString Senha;  // deciphered
};

// Server and password of the first row; both empty when the file is missing or
// unreadable, the password empty when it cannot be deciphered (so the caller asks
// for it again instead of failing).
TDadosServidor LerArquivoServidor(const QString& arquivo = ArquivoServidor());

// Sets the first row (appended when the file had none) to the server and the
// enciphered password and writes the file atomically with mode 0600, creating the
// folder when missing. Throws Exception for a password longer than
// kTamanhoMaximoSenhaServidor or with characters outside Latin-1 (the cipher could
// not give it back), or when the file cannot be written.
void GravaArquivoServidor(const QString& servidor, const QString& senha, const QString& arquivo = ArquivoServidor());

// Writes the connection data set to the file, mode 0600.
void SalvaArquivoServidor(const TMemDataSet& cds, const QString& arquivo = ArquivoServidor());
