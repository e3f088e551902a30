#pragma once
// The station's settings files: CONF/CONFIGURACAO.XML and the files of the same
// format (printer profiles, per-form files). One row per key with the columns
// NOME (text 50), NUMERO (real), TEXTO (text 500), LOGICO (Boolean), DATA
// (date-time); a row carries its value in the one column of its kind.
//
// The readers keep a file once read and read it again only when it changed (see
// ConfiguracaoLida: one stat per read), so a value saved by the settings
// window, another process or another station counts at the next read. Every
// write rewrites the whole file atomically.
//
// Keys that hold a password, token or code (SegredoConfiguracao) are kept
// protected in the file, under the key file SEGREDOS.KEY of the settings file's
// folder (CONF); the readers give them back in clear and the writers protect
// them, so callers never see the protected text.

#include <QDateTime>
#include <QString>

#include <memory>

#include "uMemDataSet.h"

class QFile;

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

// What differs between the files of the settings format.
struct TOpcoesArquivoConfiguracao {
  // The key upper-cased (the station settings file); off: used exactly as given.
  bool ChaveMaiuscula = true;
  // A text that is empty after trimming every character up to the blank removes
  // the key's row; off: only the empty text does.
  bool TextoEmBrancoRemove = true;
};

// One file in the settings format, read whole, looked up or changed in memory and
// written back whole: the one reader and writer of the station settings, the
// per-form files and the printer profiles. What differs between them are its
// options.
//
// Reads of a key without a row give the reader's default; a row whose cell is
// null (or a file without that column) gives "", 0, false or an invalid date.
// Texts of secret keys (SegredoConfiguracao) are stored protected and read in
// clear. Keys are cut to the width of NOME, so a longer key finds the row it wrote.
class TArquivoConfiguracao {
 public:
  using Opcoes = TOpcoesArquivoConfiguracao;

  // Nothing is read yet. With `dataSet` the table lives there (a form's own data
  // set), else inside this object.
  explicit TArquivoConfiguracao(QString arquivo, Opcoes opcoes = Opcoes(), TMemDataSet* dataSet = nullptr);
  TArquivoConfiguracao(const TArquivoConfiguracao&) = delete;
  TArquivoConfiguracao& operator=(const TArquivoConfiguracao&) = delete;

  const QString& Arquivo() const { return arquivo_; }
  TMemDataSet& DataSet() { return *cds_; }

  // Reads the file; a missing one is an empty table of the five columns. Throws
  // EDataPacket when the file cannot be read or has no NOME column (and then the
  // table is left empty, so a write that follows can never replace the file).
  void Carrega();
  // The same from `arquivo` (opened here unless it is open), which must exist.
  void Carrega(QFile& arquivo);
  // Writes the whole table to the file, atomically.
  void Salva() const;

  bool Existe(const QString& chave) const;
  QString LerTexto(const QString& chave, const QString& padrao) const;
  int LerInteiro(const QString& chave, int padrao) const;
  double LerReal(const QString& chave, double padrao) const;
  bool LerLogico(const QString& chave, bool padrao) const;
  QDateTime LerDataHora(const QString& chave, const QDateTime& padrao) const;

  // One row per key (appended when missing); the value goes to the column of its
  // kind. Throws EDataPacket when the file lacks that column.
  void GravaTexto(const QString& chave, const QString& valor);
  void GravaInteiro(const QString& chave, int valor);
  void GravaReal(const QString& chave, double valor);
  void GravaLogico(const QString& chave, bool valor);
  void GravaDataHora(const QString& chave, const QDateTime& valor);
  void Remove(const QString& chave);

 private:
  QString Nome(const QString& chave) const;
  int Linha(const QString& nome) const;
  // The cell of a key; false when the key has no row.
  bool Celula(const QString& chave, const QString& coluna, QVariant* valor) const;
  void Grava(const QString& chave, const QString& coluna, const QVariant& valor);
  QString ArquivoChave() const;
  void AjustaAoFormato();

  QString arquivo_;
  Opcoes opcoes_;

  TMemDataSet proprio_;
  TMemDataSet* cds_;
};

// The settings files as last read, so that a reader does not open and parse the
// whole file for every key (a sale's NFC-e reads some thirty settings).
//
// A file read is kept with the identity and stamp of what was read (device,
// inode, size, modification and change times to the nanosecond, taken from the
// open file itself) and the file stays open while it is kept, so its inode
// cannot be handed to another file. Every use first looks at the path (one
// stat): a file that is no longer the one read, because it was replaced (written
// whole through a temporary file and a rename, by this process, another one or
// another station) or rewritten in place, is read again. Whatever this process
// writes through the settings classes drops what is kept at once.
//
// A missing file, and a file that cannot be read or parsed, is never kept: the
// next read finds it missing or fails again, as a fresh read would.
//
// Safe to use from any thread: what is kept is shared read-only.
//
// The file as it stands, loaded; nullptr when there is no file at the path. A
// file that cannot be read throws EDataPacket, as TArquivoConfiguracao::Carrega.
std::shared_ptr<const TArquivoConfiguracao> ConfiguracaoLida(const QString& arquivo,
                                                             const TOpcoesArquivoConfiguracao& opcoes);

// Drops every file kept: called by every write of a settings file.
void EsqueceConfiguracoesLidas();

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

// Many keys of one settings file read from one reading of it (one look at the
// file for all of them, and all from the same version of it), with the
// readers' rules above. The file is read when the object is made.
class TLeituraConfiguracao {
 public:
  explicit TLeituraConfiguracao(const QString& arquivo = ::ArquivoConfiguracao());
  QString Texto(const QString& chave, const QString& padrao) const;
  int Inteiro(const QString& chave, int padrao) const;
  bool Logico(const QString& chave, bool padrao) const;

 private:
  std::shared_ptr<const TArquivoConfiguracao> lido_;
};

// Writers: the key is upper-cased, one row per key. A text that is empty after
// trimming deletes the key's row; 0 and false are written like any value.
void GravaConfigTexto(const QString& chave, const QString& valor, const QString& arquivo);
void GravaConfigInteiro(const QString& chave, int valor, const QString& arquivo);
void GravaConfigLogico(const QString& chave, bool valor, const QString& arquivo);

void GravaConfigTexto(const QString& chave, const QString& valor);
void GravaConfigInteiro(const QString& chave, int valor);
void GravaConfigLogico(const QString& chave, bool valor);
