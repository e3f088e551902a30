/*
 * Keeps a table in memory and reads and writes it as DATAPACKET XML. Loading collects the columns
 * and then the rows in local lists, and replaces the table only when the whole document has been
 * accepted, so a failed load leaves the earlier contents in place. A change log in the file is
 * merged during the load, and saving writes the resulting rows without any state. A null cell is
 * an invalid QVariant and has no attribute in its row. Columns must be set before rows are added,
 * because a row gets one cell per column at that moment.
 */
#include "uMemDataSet.h"

#include <QFile>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Change-log states of a row (RowState bit flags of the format).
constexpr int kRowOriginal = 0x01;  // the values before the row's modification
// A row with this bit is not loaded.
constexpr int kRowDeleted = 0x02;
// Together with kRowModified it makes a row of its own, not a change to the row before.
constexpr int kRowNew = 0x04;
constexpr int kRowModified = 0x08;  // the changed values of the row just before

// The text travels as UTF-8, which LoadFromFile relies on when it decodes what() to add the file
// name.
[[noreturn]] void Erro(const QString& texto) { throw EDataPacket(texto.toStdString()); }

// Names are compared case-sensitively, and a type not listed here is kept as text. The caller also
// keeps the file's own name in TipoArquivo, so saving does not turn a "fixed" column into "r8".
TTipoCampo TipoDoArquivo(const QString& tipo) {
  if (tipo == QLatin1String("r8") || tipo == QLatin1String("r4") || tipo == QLatin1String("fixed") ||
      tipo == QLatin1String("fixedFMT"))
    return TTipoCampo::Real;
  if (tipo == QLatin1String("i1") || tipo == QLatin1String("i2") || tipo == QLatin1String("i4") ||
      tipo == QLatin1String("i8") || tipo == QLatin1String("ui1") || tipo == QLatin1String("ui2") ||
      tipo == QLatin1String("ui4"))
    return TTipoCampo::Inteiro;
  if (tipo == QLatin1String("boolean")) return TTipoCampo::Logico;
  if (tipo == QLatin1String("dateTime") || tipo == QLatin1String("date") || tipo == QLatin1String("SQLdateTime"))
    return TTipoCampo::DataHora;
  return TTipoCampo::Texto;
}

// Gives the file's type name for a column that has no TipoArquivo of its own, and names the type
// in SetValue's error text.
QString TipoPadrao(TTipoCampo tipo) {
  switch (tipo) {
    case TTipoCampo::Texto: return QStringLiteral("string");
    case TTipoCampo::Real: return QStringLiteral("r8");
    case TTipoCampo::Inteiro: return QStringLiteral("i4");
    case TTipoCampo::Logico: return QStringLiteral("boolean");
    case TTipoCampo::DataHora: return QStringLiteral("dateTime");
  }
  return QStringLiteral("string");
}

// A width of 0 or less means no limit. Length counts UTF-16 units: two letters followed by a
// surrogate pair take 4 units, and cutting them to 3 would leave half of the pair, so only the two
// letters remain.
QString CortaTexto(QString s, int largura) {
  if (largura <= 0 || s.size() <= largura) return s;
  qsizetype n = largura;
  if (s.at(n - 1).isHighSurrogate()) --n;  // never split a character in two
  s.truncate(n);
  return s;
}

// Reads exactly `n` ASCII digits from `pos`; signs and blanks are refused, which toInt would let
// through. `*valor` changes only on success.
bool LeDigitos(QStringView s, qsizetype pos, int n, int* valor) {
  if (pos + n > s.size()) return false;
  int v = 0;
  for (int i = 0; i < n; ++i) {
    const QChar c = s.at(pos + i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    v = v * 10 + (c.unicode() - '0');
  }
  *valor = v;
  return true;
}

// "20240315T14:30:45123" (milliseconds of the minute in five digits) or "20240315".
bool LeDataHora(QStringView s, QDateTime* resultado) {
  int ano, mes, dia, hora = 0, minuto = 0, msMinuto = 0;
  if (!LeDigitos(s, 0, 4, &ano) || !LeDigitos(s, 4, 2, &mes) || !LeDigitos(s, 6, 2, &dia)) return false;
  // A date alone is complete as it stands: the time variables keep their zeros, which gives
  // midnight.
  if (s.size() == 8) {
  } else if (s.size() == 20 && s.at(8) == QLatin1Char('T') && s.at(11) == QLatin1Char(':') &&
             s.at(14) == QLatin1Char(':')) {
    if (!LeDigitos(s, 9, 2, &hora) || !LeDigitos(s, 12, 2, &minuto) || !LeDigitos(s, 15, 5, &msMinuto))
      return false;
  } else {
    return false;
  }
  const QDate data(ano, mes, dia);
  // The last five digits hold seconds and milliseconds together: 45123 gives 45 s and 123 ms. A
  // value of 60000 or more gives second 60 or higher, which makes the QTime invalid and is refused
  // below.
  const QTime tempo(hora, minuto, msMinuto / 1000, msMinuto % 1000);
  if (!data.isValid() || !tempo.isValid()) return false;
  *resultado = QDateTime(data, tempo);
  return true;
}

// Rows carry their cells as attributes named after the columns, so a column
// name must be an XML name without a prefix; any other would be written into a
// file that no reader can parse.
bool NomeDeCampoValido(const QString& nome) {
  if (nome.isEmpty()) return false;
  for (qsizetype i = 0; i < nome.size(); ++i) {
    const QChar c = nome.at(i);
    const bool inicio = c.isLetter() || c == QLatin1Char('_');
    // The first character is held to a stricter rule than the rest: "VIA-2" passes, "2VIA" does
    // not.
    if (i == 0 ? !inicio : !(inicio || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.'))) return false;
  }
  return true;
}

// Turns an attribute's text into the column's type or throws. It runs only for attributes that are
// present, so an empty text is a value in a text column and an error in a number, Boolean or date
// column; null is the absence of the attribute.
QVariant LeValor(const TCampoDataSet& campo, const QString& texto) {
  switch (campo.Tipo) {
    case TTipoCampo::Texto:
      return texto;
    case TTipoCampo::Real: {
      QString t = texto;
      // Accepts a decimal comma: "12,50" reads as 12.5. Thousands separators are not supported,
      // since "1.234,5" becomes "1.234.5" and fails.
      t.replace(QLatin1Char(','), QLatin1Char('.'));
      bool ok = false;
      const double v = t.toDouble(&ok);  // QString::toDouble is locale-independent
      if (!ok) Erro(QStringLiteral("Valor real inválido '%1' no campo %2").arg(texto, campo.Nome));
      return v;
    }
    case TTipoCampo::Inteiro: {
      bool ok = false;
      const qlonglong v = texto.trimmed().toLongLong(&ok);
      if (!ok) Erro(QStringLiteral("Valor inteiro inválido '%1' no campo %2").arg(texto, campo.Nome));
      return v;
    }
    case TTipoCampo::Logico:
      if (texto.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return true;
      if (texto.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return false;
      // Erro does not return, so control cannot fall through into the date case.
      Erro(QStringLiteral("Valor lógico inválido '%1' no campo %2").arg(texto, campo.Nome));
    case TTipoCampo::DataHora: {
      QDateTime dt;
      if (!LeDataHora(texto, &dt))
        Erro(QStringLiteral("Data inválida '%1' no campo %2").arg(texto, campo.Nome));
      return dt;
    }
  }
  return {};
}

// Escapes of the format: the five XML characters, CR, LF, TAB and backslash. Other
// control characters cannot stand in XML 1.0 even as references (the file would be
// unreadable afterwards), so they are left out.
void EscreveEscapado(QString& out, const QString& valor) {
  for (const QChar c : valor) {
    switch (c.unicode()) {
      case '<': out += QLatin1String("&lt;"); break;
      case '>': out += QLatin1String("&gt;"); break;
      case '&': out += QLatin1String("&amp;"); break;
      case '\'': out += QLatin1String("&apos;"); break;
      case '"': out += QLatin1String("&quot;"); break;
      // CR, LF and TAB go out as references because an XML parser turns the raw characters into
      // blanks inside an attribute value.
      case '\r': out += QLatin1String("&#013;"); break;
      case '\n': out += QLatin1String("&#010;"); break;
      case '\t': out += QLatin1String("&#009;"); break;
      case '\\': out += QLatin1String("&#092;"); break;
      default:
        if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) out += c;
    }
  }
}

// Expects a non-null cell already in the column's type; SaveToXml skips the null ones. The forms
// written here must stay readable by LeValor.
void EscreveValor(QString& out, const TCampoDataSet& campo, const QVariant& v) {
  switch (campo.Tipo) {
    case TTipoCampo::Texto:
      EscreveEscapado(out, v.toString());
      break;
    case TTipoCampo::Real: {
      // Shortest text that reads back to the same double, always with ".".
      char buf[64];
      // to_chars ignores the locale and writes no terminating zero, so the length comes from
      // r.ptr.
      const auto r = std::to_chars(buf, buf + sizeof buf, v.toDouble());
      out += QLatin1String(buf, r.ptr - buf);
      break;
    }
    case TTipoCampo::Inteiro:
      out += QString::number(v.toLongLong());
      break;
    case TTipoCampo::Logico:
      out += v.toBool() ? QLatin1String("TRUE") : QLatin1String("FALSE");
      break;
    case TTipoCampo::DataHora: {
      const QDateTime dt = v.toDateTime();
      const QDate d = dt.date();
      const QTime t = dt.time();
      char buf[32];
      // The reverse of LeDataHora: 14:30:45.123 ends in "T14:30:45123". The time is written even
      // for a column whose file type is "date", so midnight becomes "T00:00:00000".
      std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d:%02d:%05d", d.year(), d.month(), d.day(), t.hour(),
                    t.minute(), t.second() * 1000 + t.msec());
      out += QLatin1String(buf);
      break;
    }
  }
}

}  // namespace

// The values are given by position, so the order of TCampoDataSet's members matters here and in
// the three functions below. A width of 0 sets no limit.
TCampoDataSet CampoTexto(const QString& nome, int largura) {
  return {nome, TTipoCampo::Texto, largura, QStringLiteral("string")};
}
TCampoDataSet CampoReal(const QString& nome) { return {nome, TTipoCampo::Real, 0, QStringLiteral("r8")}; }
TCampoDataSet CampoLogico(const QString& nome) {
  return {nome, TTipoCampo::Logico, 0, QStringLiteral("boolean")};
}
TCampoDataSet CampoDataHora(const QString& nome) {
  return {nome, TTipoCampo::DataHora, 0, QStringLiteral("dateTime")};
}

// The rows are dropped because their cells match the former columns by position.
void TMemDataSet::CreateDataSet(QList<TCampoDataSet> campos) {
  campos_ = std::move(campos);
  linhas_.clear();
}

// The comparison is case-sensitive. Returns -1 when no column has the name; ExigeCampo throws
// instead.
int TMemDataSet::FieldIndex(const QString& nome) const {
  for (int i = 0; i < campos_.size(); ++i)
    if (campos_[i].Nome == nome) return i;
  return -1;
}

int TMemDataSet::ExigeCampo(const QString& nome) const {
  const int i = FieldIndex(nome);
  if (i < 0) Erro(QStringLiteral("Campo '%1' não encontrado").arg(nome));
  return i;
}

void TMemDataSet::ExigeLinha(int linha) const {
  if (linha < 0 || linha >= RecordCount()) Erro(QStringLiteral("Registro %1 inexistente").arg(linha));
}

QVariant TMemDataSet::Value(int linha, int campo) const {
  ExigeLinha(linha);
  if (campo < 0 || campo >= campos_.size()) Erro(QStringLiteral("Campo %1 inexistente").arg(campo));
  return linhas_[linha][campo];
}

QVariant TMemDataSet::Value(int linha, const QString& campo) const { return Value(linha, ExigeCampo(campo)); }

// The value is converted first and stored last, so a refused value leaves the cell as it was.
void TMemDataSet::SetValue(int linha, int campo, const QVariant& valor) {
  ExigeLinha(linha);
  if (campo < 0 || campo >= campos_.size()) Erro(QStringLiteral("Campo %1 inexistente").arg(campo));
  QVariant& celula = linhas_[linha][campo];
  // Any null becomes an invalid QVariant, because Locate and SaveToXml test cells with isValid
  // alone.
  if (!valor.isValid() || valor.isNull()) {
    celula = QVariant();
    return;
  }
  const TCampoDataSet& c = campos_[campo];
  // A value the column's type cannot hold is refused here: stored as it came, it
  // would be written in a form the next load rejects, and the whole file with it.
  bool ok = true;
  QVariant convertido;
  switch (c.Tipo) {
    // Text that is too long is cut without an error, unlike values of the other types, which are
    // refused.
    case TTipoCampo::Texto: convertido = CortaTexto(valor.toString(), c.Largura); break;
    case TTipoCampo::Real: {
      const double v = valor.toDouble(&ok);
      // Infinity and NaN are refused although the conversion itself succeeds.
      ok = ok && std::isfinite(v);
      convertido = v;
      break;
    }
    case TTipoCampo::Inteiro: convertido = valor.toLongLong(&ok); break;
    case TTipoCampo::Logico:
      ok = valor.canConvert<bool>();
      convertido = valor.toBool();
      break;
    case TTipoCampo::DataHora: {
      const QDateTime dt = valor.toDateTime();
      // The file's form has four digits for the year.
      ok = dt.isValid() && dt.date().year() >= 1 && dt.date().year() <= 9999;
      convertido = dt;
      break;
    }
  }
  if (!ok)
    Erro(QStringLiteral("Valor '%1' não pode ser gravado no campo %2 (%3)")
             .arg(valor.toString(), c.Nome, TipoPadrao(c.Tipo)));
  celula = std::move(convertido);
}

void TMemDataSet::SetValue(int linha, const QString& campo, const QVariant& valor) {
  SetValue(linha, ExigeCampo(campo), valor);
}

// The new row starts with every cell null. The returned index holds until a row before it is
// deleted.
int TMemDataSet::Append() {
  linhas_.emplace_back(campos_.size());
  return RecordCount() - 1;
}

// Later rows move down by one, so a loop that deletes several rows must go from the last to the
// first. No trace of the deleted row is kept for saving.
void TMemDataSet::Delete(int linha) {
  ExigeLinha(linha);
  linhas_.erase(linhas_.begin() + linha);
}

// Compares the cell's text form exactly, case included, and returns the first match. Null cells do
// not match, not even an empty `valor`. A column out of range gives -1 rather than an exception,
// so a failed FieldIndex can be passed straight in.
int TMemDataSet::Locate(int campo, const QString& valor) const {
  if (campo < 0 || campo >= campos_.size()) return -1;
  for (int i = 0; i < RecordCount(); ++i) {
    const QVariant& v = linhas_[i][campo];
    if (v.isValid() && v.toString() == valor) return i;
  }
  return -1;
}

// Applies to later SetValue calls and to the WIDTH that is saved; texts already stored are not cut
// again.
void TMemDataSet::DefineLargura(int campo, int largura) {
  if (campo < 0 || campo >= campos_.size()) Erro(QStringLiteral("Campo %1 inexistente").arg(campo));
  campos_[campo].Largura = largura;
}

void TMemDataSet::LoadFromFile(const QString& arquivo) {
  QFile f(arquivo);
  LoadFromFile(f);
}

// A file that is already open is read from its current position. It is left open in either case,
// and closing it is up to the owner of `f`.
void TMemDataSet::LoadFromFile(QFile& f) {
  const QString arquivo = f.fileName();
  if (!f.isOpen() && !f.open(QIODevice::ReadOnly))
    Erro(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(arquivo, f.errorString()));
  const QByteArray xml = f.readAll();
  // readAll returns the bytes it got even when reading fails, so only error() tells a failed read
  // from a short or empty file.
  if (f.error() != QFileDevice::NoError)
    Erro(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(arquivo, f.errorString()));
  try {
    LoadFromXml(xml);
  } catch (const EDataPacket& e) {
    Erro(QStringLiteral("%1: %2").arg(arquivo, QString::fromUtf8(e.what())));
  }
}

void TMemDataSet::LoadFromXml(const QByteArray& xml) {
  QList<TCampoDataSet> campos;
  std::vector<QList<QVariant>> linhas;
  bool temRaiz = false, temCampos = false, temMetadados = false, temLinhas = false;
  int original = -1;  // row that a following modified row updates

  QXmlStreamReader r(xml);
  // Where the reader stands: the known element at each depth (only the first
  // levels matter), without keeping names.
  enum Elemento { Outro, Raiz, Metadados, Campos, Linhas };
  // Entry 0 is the root. A FIELD stands at depth 4 (DATAPACKET, METADATA, FIELDS, FIELD) and a ROW
  // at depth 3, so four entries are enough.
  Elemento caminho[4] = {Outro, Outro, Outro, Outro};
  int profundidade = 0;
  while (!r.atEnd()) {
    const auto token = r.readNext();
    if (token == QXmlStreamReader::DTD) Erro(QStringLiteral("Pacote de dados com DTD não é aceito"));
    if (token == QXmlStreamReader::EndElement) {
      --profundidade;
      continue;
    }
    if (token != QXmlStreamReader::StartElement) continue;
    const QStringView nome = r.name();
    // Must be read before the depth is increased: at this point `profundidade` is still the
    // parent's depth. Below the fourth level the parent counts as Outro, so nothing there is
    // recognised.
    const Elemento pai = profundidade > 0 && profundidade <= 4 ? caminho[profundidade - 1] : Outro;
    // An unknown element stays Outro, which also makes the load skip everything inside it.
    Elemento este = Outro;
    ++profundidade;
    if (profundidade == 1) {
      if (nome != QLatin1String("DATAPACKET")) Erro(QStringLiteral("Arquivo não é um pacote de dados"));
      temRaiz = true;
      este = Raiz;
    } else if (pai == Raiz && nome == QLatin1String("METADATA")) {
      // One METADATA, before the rows: columns added after rows were read would
      // leave those rows shorter than the table.
      if (temMetadados || temLinhas)
        Erro(QStringLiteral("Pacote de dados com METADATA repetido ou depois de ROWDATA"));
      temMetadados = true;
      este = Metadados;
    } else if (pai == Raiz && nome == QLatin1String("ROWDATA")) {
      temLinhas = true;
      este = Linhas;
    } else if (pai == Metadados && nome == QLatin1String("FIELDS")) {
      temCampos = true;
      este = Campos;
    } else if (pai == Campos && nome == QLatin1String("FIELD")) {
      const auto a = r.attributes();
      TCampoDataSet c;
      c.Nome = a.value(QLatin1String("attrname")).toString();
      c.TipoArquivo = a.value(QLatin1String("fieldtype")).toString();
      c.Tipo = TipoDoArquivo(c.TipoArquivo);
      // A missing or unreadable WIDTH gives 0, which means no limit.
      c.Largura = a.value(QLatin1String("WIDTH")).toInt();
      if (c.Nome.isEmpty()) Erro(QStringLiteral("Campo sem nome no pacote de dados"));
      if (!NomeDeCampoValido(c.Nome)) Erro(QStringLiteral("Nome de campo inválido '%1' no pacote de dados").arg(c.Nome));
      // With two columns of one name FieldIndex would find only the first, and a saved row would
      // repeat an attribute, which XML forbids.
      for (const TCampoDataSet& outro : campos)
        if (outro.Nome == c.Nome) Erro(QStringLiteral("Campo %1 repetido no pacote de dados").arg(c.Nome));
      campos.append(c);
    } else if (pai == Linhas && nome == QLatin1String("ROW")) {
      // All cells start null, and only attributes that are present fill them.
      QList<QVariant> linha(campos.size());
      int estado = 0;
      const auto attrs = r.attributes();
      for (const QXmlStreamAttribute& at : attrs) {
        // Without this attribute the state stays 0 and the row is stored as an ordinary one.
        if (at.name() == QLatin1String("RowState")) {
          estado = at.value().toInt();
          continue;
        }
        // An attribute that matches no column is ignored.
        int idx = -1;
        for (int i = 0; i < campos.size(); ++i)
          if (campos[i].Nome == at.name()) { idx = i; break; }
        if (idx >= 0) linha[idx] = LeValor(campos[idx], at.value().toString());
      }
      // A row with state 1, NOME="A" and VALOR="5", followed by one with state 8 and VALOR="7",
      // loads as the single row A, 7. A deleted row clears `original`, so that a modification
      // after it cannot change an earlier, unrelated row.
      if (estado & kRowDeleted) {
        original = -1;
      } else if ((estado & kRowModified) && !(estado & kRowNew) && original >= 0) {
        // The modification carries the columns it changed; the others keep the
        // original's values.
        QList<QVariant>& alvo = linhas[original];
        for (int i = 0; i < linha.size(); ++i)
          if (linha[i].isValid()) alvo[i] = linha[i];
        // One original takes one modification. A further row with state 8 finds no original and is
        // stored as a row of its own.
        original = -1;
      } else {
        linhas.push_back(std::move(linha));
        // Only an original or new row can be changed by the row after it. The index is kept rather
        // than a reference, because push_back may move the rows in memory.
        original = (estado & (kRowOriginal | kRowNew)) ? static_cast<int>(linhas.size()) - 1 : -1;
      }
    }
    // Overwrites the previous sibling's entry, so the children that follow see this element as
    // their parent.
    if (profundidade <= 4) caminho[profundidade - 1] = este;
  }
  // The reader also ends the loop when it meets malformed XML. Without this test a truncated file
  // would load with just the rows before the break.
  if (r.hasError())
    Erro(QStringLiteral("Pacote de dados inválido (linha %1): %2").arg(r.lineNumber()).arg(r.errorString()));
  if (!temRaiz || !temCampos) Erro(QStringLiteral("Arquivo não é um pacote de dados"));
  campos_ = std::move(campos);
  linhas_ = std::move(linhas);
}

QByteArray TMemDataSet::SaveToXml() const {
  QString out;
  // A rough size estimate that spares reallocations; the text may grow beyond it.
  out.reserve(256 + 64 * campos_.size() + 96 * static_cast<qsizetype>(linhas_.size()));
  out += QLatin1String(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
  for (const TCampoDataSet& c : campos_) {
    out += QLatin1String("<FIELD attrname=\"");
    EscreveEscapado(out, c.Nome);
    out += QLatin1String("\" fieldtype=\"");
    // The type name from the file takes precedence, so a loaded column keeps its exact type when
    // saved.
    EscreveEscapado(out, c.TipoArquivo.isEmpty() ? TipoPadrao(c.Tipo) : c.TipoArquivo);
    out += QLatin1Char('"');
    if (c.Largura > 0) {
      out += QLatin1String(" WIDTH=\"");
      out += QString::number(c.Largura);
      out += QLatin1Char('"');
    }
    out += QLatin1String("/>");
  }
  out += QLatin1String("</FIELDS><PARAMS/></METADATA><ROWDATA>");
  for (const QList<QVariant>& linha : linhas_) {
    out += QLatin1String("<ROW");
    for (int i = 0; i < campos_.size(); ++i) {
      // A null cell is left out and loads as null again, while an empty text is written as ="" and
      // stays an empty text.
      if (!linha[i].isValid()) continue;
      out += QLatin1Char(' ');
      // The name is written unescaped. LoadFromXml has checked the names it read, but names given
      // to CreateDataSet must already be valid XML names: a blank in one would break the row's
      // attributes.
      out += campos_[i].Nome;
      out += QLatin1String("=\"");
      EscreveValor(out, campos_[i], linha[i]);
      out += QLatin1Char('"');
    }
    out += QLatin1String("/>");
  }
  out += QLatin1String("</ROWDATA></DATAPACKET>\n");
  return out.toUtf8();
}

// The whole document is built before GravaArquivoAtomico is called, so an error while building it
// does not reach the file.
void TMemDataSet::SaveToFile(const QString& arquivo, int modo) const {
  GravaArquivoAtomico(arquivo, SaveToXml(), modo);
}
