#pragma once
// The server's settings file: beside the program, named after it with ".ini".
// Section IMPRESSORA, key Caminho: the ticket printer (a CUPS queue). Section
// BANCO: the database connection (Servidor, Porta, Banco, Usuario, Senha); the
// password is kept protected as every station secret is (uSegredos.h), never in
// clear, and there is no built-in one.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "uPedidoMicroTerminal.h"

// "<program folder>/Kestin.ini" or ".../Zorbal.ini".
QString ArquivoIniMicroTerminal(TVersaoMicroTerminal versao);

QString LeImpressoraMicroTerminal(const QString& arquivo);

// Section SERVIDOR: where the server listens and who may connect. Endereco: the
// local address to listen on (empty, the default: every address); Terminais:
// the terminals' addresses allowed to connect, separated by commas or blanks
// (empty, the default: any terminal).
struct TRedeMicroTerminal {
  QString Endereco;
  QStringList Terminais;
};
TRedeMicroTerminal LeRedeMicroTerminal(const QString& arquivo);
void GravaImpressoraMicroTerminal(const QString& arquivo, const QString& caminho);

struct TConexaoMicroTerminal {
  QString Servidor = QStringLiteral("localhost");
  int Porta = 5432;
  QString Banco = QStringLiteral("brisel");
  QString Usuario = QStringLiteral("postgres");
  QString Senha;  // clear text, in memory only
};

// Reads section BANCO (defaults for what is missing). A password still written in
// clear (put there by hand) is read as it stands and written back protected when
// the station has its key.
TConexaoMicroTerminal LeConexaoMicroTerminal(const QString& arquivo);
// Writes section BANCO, the password protected. Throws Exception when the
// station has no key to protect it with.
void GravaConexaoMicroTerminal(const QString& arquivo, const TConexaoMicroTerminal& c);

// A QPSQL connection with those settings, under `nome`, not yet opened.
QSqlDatabase CriaConexaoMicroTerminal(const TConexaoMicroTerminal& c, const QString& nome);
