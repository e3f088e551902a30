#pragma once
// In-memory data set kept in the XML data-packet file format of the station's
// settings files (CONF/CONFIGURACAO.XML, the printer profiles, the per-form files)
// and of the connection file CONF/SERVER.XML:
//
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="NOME" fieldtype="string" WIDTH="50"/> ...
//   </FIELDS><PARAMS/></METADATA><ROWDATA>
//     <ROW NOME="VERSAO" TEXTO="1.0.0.0"/> ...
//   </ROWDATA></DATAPACKET>
//
// A row's attributes are its non-null columns. Booleans are "TRUE"/"FALSE", date-times
// "yyyymmddThh:mm:" + milliseconds of the minute in five digits, reals are written
// with "." and read with "." or "," (files written on stations whose decimal point
// was a comma). Rows of a file saved with a change log (RowState attribute) are
// read as the data stood after the changes; this class never writes a change log.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

#include "VURuTypes.h"
#include "uArquivoAtomico.h"

class QFile;

// A file that cannot be read or parsed, or a packet that makes no sense.
class EDataPacket : public Exception {
 public:
  using Exception::Exception;
};

enum class TTipoCampo { Texto, Real, Inteiro, Logico, DataHora };

struct TCampoDataSet {
  QString Nome;
  TTipoCampo Tipo = TTipoCampo::Texto;
  int Largura = 0;      // text fields: at most this many characters are kept (0: no limit)
  QString TipoArquivo;  // the fieldtype in the file ("string", "r8", ...); empty: the usual one of Tipo
};

TCampoDataSet CampoTexto(const QString& nome, int largura);
TCampoDataSet CampoReal(const QString& nome);
TCampoDataSet CampoLogico(const QString& nome);
TCampoDataSet CampoDataHora(const QString& nome);

class TMemDataSet {
 public:
  TMemDataSet() = default;
  explicit TMemDataSet(QList<TCampoDataSet> campos) { CreateDataSet(std::move(campos)); }

  // An empty table with these columns.
  void CreateDataSet(QList<TCampoDataSet> campos);
  // Drops every row, keeps the columns.
  void EmptyDataSet() { linhas_.clear(); }

  // Replaces columns and rows with those of the file. Throws EDataPacket when the
  // file cannot be read or is not a data packet.
  void LoadFromFile(const QString& arquivo);
  // The same from `f`, opened for reading here unless it is open already (then
  // read from where it stands); errors name f.fileName().
  void LoadFromFile(QFile& f);
  void LoadFromXml(const QByteArray& xml);

  // The whole table as a data packet (UTF-8), and written atomically to a file.
  QByteArray SaveToXml() const;
  void SaveToFile(const QString& arquivo, int modo = kManterModo) const;

  const QList<TCampoDataSet>& Fields() const { return campos_; }
  int FieldIndex(const QString& nome) const;  // -1 when there is no such column
  int RecordCount() const { return static_cast<int>(linhas_.size()); }

  // A null cell is an invalid QVariant. Text cells hold QString, Real double,
  // Inteiro qlonglong, Logico bool, DataHora QDateTime.
  QVariant Value(int linha, int campo) const;
  QVariant Value(int linha, const QString& campo) const;
  bool IsNull(int linha, int campo) const { return !Value(linha, campo).isValid(); }

  // Stores `valor` converted to the column's type; an invalid QVariant makes the
  // cell null; a text longer than the column's width is cut to it.
  void SetValue(int linha, int campo, const QVariant& valor);
  void SetValue(int linha, const QString& campo, const QVariant& valor);

  // Appends a row of nulls and returns its index.
  int Append();
  void Delete(int linha);

  // First row whose column `campo` equals `valor` exactly (case-sensitive, whole
  // value); -1 when none does.
  int Locate(int campo, const QString& valor) const;

  // Gives column `campo` the width `largura` (0: none) without touching its
  // cells: a reader whose own columns are wider than a file declares keeps its
  // values whole from then on.
  void DefineLargura(int campo, int largura);

 private:
  int ExigeCampo(const QString& nome) const;
  void ExigeLinha(int linha) const;

  QList<TCampoDataSet> campos_;
  std::vector<QList<QVariant>> linhas_;
};
