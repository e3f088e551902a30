#pragma once
// The program's log of database failures: Log\BancoDados_ddMMyyyy.log in the
// program's folder, one line per failure (a statement with its values, a lost
// connection and its reopening), where the values go instead of the screen.

#include <QString>

QString ArquivoLogBanco();
// Installs the writer of the data floor's failures (RegistraBanco).
void InstalaRegistroBanco();
