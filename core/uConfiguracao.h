#pragma once
// The station's settings files: CONF/CONFIGURACAO.XML and the files of the same
// format (printer profiles, per-form files). One row per key with the columns
// NOME (text 50), NUMERO (real), TEXTO (text 500), LOGICO (Boolean), DATA
// (date-time); a row carries its value in the one column of its kind.
//
// Nothing is cached: every read opens the file, finds the row and lets go, so a
// value saved by the settings window counts at the next read. Every write rewrites
// the whole file atomically.
//
// Keys that hold a password, token or code (SegredoConfiguracao) are kept
// protected in the file, under the key file SEGREDOS.KEY of the settings file's
// folder (CONF); the readers give them back in clear and the writers protect
// them, so callers never see the protected text.

#include <QString>

#include "uMemDataSet.h"

// The five columns of a settings file.
QList<TCampoDataSet> CamposConfiguracao();

// Column names of a settings file.
namespace ColunasConfiguracao {
inline const QString kNome = QStringLiteral("NOME");
inline const QString kNumero = QStringLiteral("NUMERO");
inline const QString kTexto = QStringLiteral("TEXTO");
inline const QString kLogico = QStringLiteral("LOGICO");
}  // namespace ColunasConfiguracao

// Integer reading of a real cell: to nearest, ties to even, as the platform's
// conversion of a float field did; out-of-range values are clamped.
int NumeroConfiguracaoParaInteiro(double v);

// True for the keys whose values are stored protected (upper-case key).
bool SegredoConfiguracao(const QString& chave);

// The main window's settings data set (`cdsCFG`): the table and its file.
class TConfiguracaoXML {
 public:
  TMemDataSet DataSet;
  QString FileName;

  // Creates the folder CONF under the program's folder when missing, points
  // FileName at CONF/CONFIGURACAO.XML and, when that file does not exist, writes
  // it with its one row VERSAO = `versaoPrograma`.
  void AbreXMLCFG(const QString& versaoPrograma);

  // Readers of the main window: the key is used exactly as given (callers pass
  // upper case); the default when the file or the row is missing, false or empty
  // when the column is null.
  QString LerTexto(const QString& nome, const QString& padrao) const;
  bool LerLogico(const QString& nome, bool padrao) const;
};

// The process-wide settings: the main window sets its own instance at creation
// (and tests theirs); nullptr clears it.
void DefineConfiguracaoAtual(TConfiguracaoXML* cfg);
TConfiguracaoXML* ConfiguracaoAtual();

// Path of the station settings file: the FileName of the process-wide instance,
// or CONF/CONFIGURACAO.XML under the program's folder when none is set.
QString ArquivoConfiguracao();

// Readers: the key is upper-cased; the file is not written. A missing file or key
// gives the default; a row whose column is null gives "", 0 or false. A file that
// cannot be read throws EDataPacket.
QString LerConfigTexto(const QString& chave, const QString& arquivo, const QString& padrao);
int LerConfigInteiro(const QString& chave, const QString& arquivo, int padrao);
double LerConfigReal(const QString& chave, const QString& arquivo, double padrao);
bool LerConfigLogico(const QString& chave, const QString& arquivo, bool padrao);

// The same on the station settings file (ArquivoConfiguracao()).
QString LerConfigTexto(const QString& chave, const QString& padrao);
int LerConfigInteiro(const QString& chave, int padrao);
double LerConfigReal(const QString& chave, double padrao);
bool LerConfigLogico(const QString& chave, bool padrao);

// Writers: the key is upper-cased, one row per key. A text that is empty after
// trimming deletes the key's row; 0 and false are written like any value.
void GravaConfigTexto(const QString& chave, const QString& valor, const QString& arquivo);
void GravaConfigInteiro(const QString& chave, int valor, const QString& arquivo);
void GravaConfigLogico(const QString& chave, bool valor, const QString& arquivo);

void GravaConfigTexto(const QString& chave, const QString& valor);
void GravaConfigInteiro(const QString& chave, int valor);
void GravaConfigLogico(const QString& chave, bool valor);
