/*
 * Turns SQL text with named parameters into statements run through QtSql, and gives the results
 * back as typed fields. SetSQL() parses the text once into a positional form plus a map from each
 * "?" to its parameter; Executa() then sends it for both Open() and ExecSQL(), checking the
 * connection first and turning driver errors into exceptions. The free routines are layers over
 * that: they build a TQuery, bind values by position or by name, run it and read the first row or
 * the affected count. The order is text, then values, then execution, since values are stored in
 * the parameter list that parsing creates.
 */
#include "Funcao_DB.h"

#include <QSqlError>
#include <QSqlRecord>

#include "Mensagens.h"
#include "uConexaoBanco.h"
#include "uConsultasPreparadas.h"
#include "Transacao.h"
#include "uMemDataSet.h"
#include "uFormatoBR.h"
#include "VURuDinheiro.h"

namespace {

// Characters of a parameter name, the same set QtSql's own placeholder scan uses, so
// that the text we hand it holds nothing it would take for a parameter.
inline bool CaracterDeNome(QChar c) {
  // ASCII only, so an accented letter ends a name just as a space or a comma does.
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
         u == u'_';
}

// Shared by TField::AsString() and the parameter listing, so a value reads the same on screen and
// in the log. Null gives an empty text. Doubles keep at most 15 significant digits: 1234.5 becomes
// "1234,5".
QString TextoDoValor(const QVariant& v) {
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      // The station's decimal comma, as every number the user sees.
      return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
    case QMetaType::QDateTime:
      return FormatoBR().FormataDataHora(v.toDateTime());
    case QMetaType::QDate:
      return FormatoBR().FormataData(v.toDate());
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      return v.toString();
  }
}

}  // namespace

// Characters beyond ASCII are refused before the narrowing to char, which would otherwise keep
// only the low byte: U+0131 would turn into 0x31, the digit "1", and pass as part of an amount.
bool LeNumeric(QStringView texto, Currency& valor) {
  std::string t;
  t.reserve(std::size_t(texto.size()));
  for (QChar c : texto) {
    if (c.unicode() > 0x7f) return false;
    t += char(c.unicode());
  }
  return LerDinheiroDigitos(t, ".", valor);
}

// ---- TField

QString TField::AsString() const { return TextoDoValor(v_); }
// Null and a text that does not convert both come out as 0 here; a caller that must tell null from
// zero has to ask IsNull() first.
int TField::AsInteger() const { return v_.isNull() ? 0 : v_.toInt(); }
qint64 TField::AsLargeInt() const { return v_.isNull() ? 0 : v_.toLongLong(); }
double TField::AsFloat() const { return v_.isNull() ? 0.0 : v_.toDouble(); }
// Integers go through their decimal text, so they and text columns share LeNumeric() as the one
// reader. Any other type, a double included, falls through to the exception instead of being
// rounded silently.
Currency TField::AsCurrency() const {
  if (v_.isNull()) return {};
  Currency c;
  switch (v_.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      if (LeNumeric(QString::number(v_.toLongLong()), c)) return c;
      break;
    case QMetaType::QString:
      if (LeNumeric(v_.toString(), c)) return c;
      break;
    default:
      break;
  }
  throw Exception("Valor monetário ilegível: " + v_.toString().toStdString());
}
bool TField::AsBoolean() const { return !v_.isNull() && v_.toBool(); }
QDateTime TField::AsDateTime() const {
  if (v_.isNull()) return {};
  // A date without time becomes the first moment of that day in local time, which startOfDay()
  // finds even where a clock change skips midnight.
  if (v_.typeId() == QMetaType::QDate) return v_.toDate().startOfDay();
  return v_.toDateTime();
}

// ---- TQuery

TQuery::TQuery(QSqlDatabase conexao) : db_(std::move(conexao)), q_(db_) {}

// One pass over the text, tracking quotes, splits it into literal stretches and parameters. For "a
// = :ID or b = :x or c = :id" it leaves params_ as ID, x, ocorrencias_ as 0, 1, 0 and
// sqlPosicional_ as "a = ? or b = ? or c = ?". References and pointers obtained earlier from
// Params(), ParamByName() or FindParam() are invalid afterwards, because the list is rebuilt.
void TQuery::SetSQL(const QString& sql) {
  Close();
  // The old list is kept aside until the scan ends, because each new parameter looks up its
  // previous value in it.
  QVector<TParam> antigos = std::move(params_);
  params_.clear();
  ocorrencias_.clear();
  sql_ = sql;
  sqlPosicional_.clear();
  const qsizetype n = sql.size();
  QChar aspas;  // the quote that closes the literal or identifier we are in
  qsizetype copiado = 0;  // the text before it is in sqlPosicional_ already
  for (qsizetype i = 0; i < n;) {
    const QChar c = sql.at(i);
    if (!aspas.isNull()) {
      // A doubled quote inside a literal needs no case of its own: in 'it''s :x' the second quote
      // closes the literal and the third opens it again at once, so :x stays plain text.
      if (c == aspas) aspas = QChar();
      ++i;
    } else if (c == u':' && (i == 0 || sql.at(i - 1) != u':') && i + 1 < n &&
               CaracterDeNome(sql.at(i + 1))) {
      // Neither colon of "::text" gets here: the first is not followed by a name character and the
      // second has a colon before it.
      qsizetype fim = i + 1;
      while (fim < n && CaracterDeNome(sql.at(fim))) ++fim;
      const QStringView nome = QStringView(sql).sliced(i + 1, fim - i - 1);
      int idx = -1;
      for (int k = 0; k < params_.size(); ++k)
        if (params_[k].Name.compare(nome, Qt::CaseInsensitive) == 0) {
          idx = k;
          break;
        }
      if (idx < 0) {
        idx = int(params_.size());
        TParam p{nome.toString(), {}};
        for (const TParam& a : antigos)
          if (a.Name.compare(nome, Qt::CaseInsensitive) == 0) p.Value = a.Value;
        params_.push_back(std::move(p));
      }
      // Recorded for every occurrence, repeats included, so that this list has exactly one entry
      // per "?" in the positional text.
      ocorrencias_.push_back(idx);
      // copiado is 0 only until the first parameter, as fim is at least 2 after one. The same test
      // after the loop therefore means that the text has no parameters.
      if (copiado == 0) sqlPosicional_.reserve(n);
      sqlPosicional_ += QStringView(sql).sliced(copiado, i - copiado);
      sqlPosicional_ += u'?';
      i = fim;
      copiado = fim;
    } else {
      if (c == u'\'' || c == u'"' || c == u'`') aspas = c;
      ++i;
    }
  }
  // A text without parameters is shared, not copied.
  if (copiado == 0) sqlPosicional_ = sql;
  else sqlPosicional_ += QStringView(sql).sliced(copiado);
}

TParam& TQuery::Params(int i) {
  if (i < 0 || i >= params_.size())
    throw Exception("Parâmetro " + std::to_string(i) + " inexistente na instrução SQL");
  return params_[i];
}

// The cast only reuses the range check of the other overload, which changes no value; the result
// goes back as const.
const TParam& TQuery::Params(int i) const { return const_cast<TQuery*>(this)->Params(i); }

// Returns a pointer into params_, good until the next SetSQL(); null when the name is absent,
// where ParamByName() throws.
TParam* TQuery::FindParam(const QString& nome) {
  for (TParam& p : params_)
    if (p.Name.compare(nome, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

TParam& TQuery::ParamByName(const QString& nome) {
  if (TParam* p = FindParam(nome)) return *p;
  throw Exception("Parâmetro '" + nome.toStdString() + "' não encontrado");
}

namespace {
// Shared by all TQuery objects and raised before sending, so statements that fail are counted too.
long long consultasExecutadas = 0;
}  // namespace

long long ConsultasExecutadas() { return consultasExecutadas; }

// The single path to the server. Close() runs first, so a failure at any later step leaves the
// query inactive, at end and with zero records, never showing the previous result.
void TQuery::Executa(bool abrir) {
  Close();
  // A connection the server ended while idle is opened again before anything
  // is sent; inside a transaction it stays broken, and the statement fails.
  const bool emTransacao = TransacaoBanco::Ativa(db_);
  GaranteConexao(db_, emTransacao);
  ++consultasExecutadas;
  q_ = QSqlQuery(db_);
  // Numeric columns arrive as doubles under this policy, which is why AsCurrency() needs money
  // selected as text. It is set before execution so that it applies to this result.
  q_.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  QSqlError erro;
  if (params_.isEmpty()) {
    // No parameters: the text goes to the server as it stands.
    if (!q_.exec(sql_)) erro = q_.lastError();
  } else {
    // Prepared once per text on the connection: running it again (one insert per
    // row, the same look-up from another query) only sends the new values.
    QVariantList valores;
    valores.reserve(ocorrencias_.size());
    // Expands the parameters to one value per "?": with ocorrencias_ 0, 1, 0 and values A, B the
    // list sent is A, B, A.
    for (const int i : ocorrencias_) valores.push_back(params_[i].Value);
    erro = ExecutaPreparada(q_, db_, sqlPosicional_, valores);
  }
  if (erro.isValid()) {
    q_ = QSqlQuery(db_);
    // Loss of the connection is tested before the general error, and emTransacao still holds the
    // state from before the statement was sent.
    if (ConexaoPerdida(db_, erro)) LancaConexaoPerdida(db_, emTransacao, erro, sql_);
    throw EDatabaseError(erro.text(), sql_, ParametrosTexto(*this), erro.nativeErrorCode());
  }
  linhasAfetadas_ = q_.numRowsAffected();
  if (abrir) {
    colunas_ = q_.record();
    ativo_ = true;
    // size() is -1 when the driver cannot tell the number of rows, so it is raised to 0; a
    // statement that returns no rows also counts 0.
    registros_ = q_.isSelect() ? std::max(q_.size(), 0) : 0;
    // Moves onto the first row straight away, so fields can be read right after Open() without
    // calling First(). An empty result starts at end.
    eof_ = !q_.first();
  }
}

void TQuery::Open() { Executa(true); }

int TQuery::ExecSQL() {
  Executa(false);
  int n = linhasAfetadas_;
  // ativo_ stays false on this path, so a later Close() would not release the result; it is done
  // here.
  q_.finish();
  return n;
}

// The moved-from query is replaced with a fresh one on the same connection, so this object can be
// used again. The state is reset by hand rather than through Close(), whose finish() would act on
// the result being given away.
QSqlQuery TQuery::TomaResultado() {
  QSqlQuery r = std::move(q_);
  q_ = QSqlQuery(db_);
  ativo_ = false;
  eof_ = true;
  registros_ = 0;
  return r;
}

// Only the result is dropped: the text, the parameters with their values and the last affected
// count remain, so Open() can run again.
void TQuery::Close() {
  if (ativo_) q_.finish();
  ativo_ = false;
  eof_ = true;
  registros_ = 0;
}

void TQuery::First() {
  if (ativo_) eof_ = !q_.first();
}

void TQuery::Next() {
  if (ativo_ && !eof_) eof_ = !q_.next();
}

int TQuery::FieldCount() const { return ativo_ ? colunas_.count() : 0; }

QString TQuery::FieldName(int i) const { return ativo_ ? colunas_.fieldName(i) : q_.record().fieldName(i); }

// A bad index throws, but at end of data a valid one gives a null field, which the typed readers
// turn into zero, false or empty text.
TField TQuery::Fields(int i) const {
  if (!ativo_ || i < 0 || i >= colunas_.count())
    throw Exception("Campo " + std::to_string(i) + " inexistente");
  return TField(eof_ ? QVariant() : q_.value(i));
}

TField TQuery::FieldByName(const QString& nome) const {
  int i = ativo_ ? colunas_.indexOf(nome) : -1;
  if (i < 0) throw Exception("Campo '" + nome.toStdString() + "' não encontrado");
  return TField(eof_ ? QVariant() : q_.value(i));
}

// ---- routines

QString ParametrosTexto(const TQuery& query) {
  QString t;
  for (int i = 0; i < query.ParamCount(); ++i) {
    const TParam& p = query.Params(i);
    t += p.Name;
    t += QStringLiteral(" : ");
    t += TextoDoValor(p.Value);
    t += QStringLiteral("\r\n");
  }
  return t;
}

void AtribuiParametrosPorNome(TQuery& query, const QVariantMap& valores) {
  for (int i = 0; i < query.ParamCount(); ++i) {
    TParam& p = query.Params(i);
    // Cleared first, since SetSQL() may have carried over a value from the previous text.
    p.Value = QVariant();
    // A scan instead of a key look-up, because the map's keys are case-sensitive. If keys differ
    // only in case, the first in map order wins.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
      if (it.key().compare(p.Name, Qt::CaseInsensitive) == 0) {
        p.Value = it.value();
        break;
      }
  }
}

std::unique_ptr<TQuery> CriaQuery(QSqlDatabase conexao) {
  return std::make_unique<TQuery>(std::move(conexao));
}

void DefineSQL(TQuery& query, const QString& sql) { query.SetSQL(sql); }

namespace {

void AtribuiParametros(TQuery& q, const QVariantList& valores) {
  // More values than parameters throws from Params(). With fewer, the remaining parameters keep
  // what they had: null, or a value carried over by SetSQL().
  for (int i = 0; i < valores.size(); ++i) q.Params(i).Value = valores[i];
}

}  // namespace

bool AbreSQL(TQuery& query, const QString& sql, const QVariantList& parametros) {
  DefineSQL(query, sql);
  AtribuiParametros(query, parametros);
  query.Open();
  return query.RecordCount() > 0;
}

int ExecutaSQL(const QString& sql) {
  TQuery q;
  q.SetSQL(sql);
  return q.ExecSQL();
}

int ExecutaSQLParametros(const QString& sql, const QVariantList& valores) {
  return ExecutaSQLParametros(ConexaoPrincipal(), sql, valores);
}

int ExecutaSQLParametros(QSqlDatabase conexao, const QString& sql, const QVariantList& valores) {
  TQuery q(std::move(conexao));
  q.SetSQL(sql);
  AtribuiParametros(q, valores);
  try {
    return q.ExecSQL();
  } catch (const EDatabaseError& e) {
    // Called while q still holds the parameters that the log entry lists; the same exception then
    // continues to the caller.
    MostraErroSQL(q, e);
    throw;
  }
}

void MostraErroSQL(const TQuery& q, const EDatabaseError& e) {
  // The values as they were sent go to the log (a failed statement leaves its
  // parameters); the cashier sees what failed, never a key, register or amount.
  RegistraBanco(QStringLiteral("Erro Executando SQL: ") + e.Mensagem().simplified() + QStringLiteral(" | SQL: ") +
                q.SQL().simplified() + QStringLiteral(" | ") +
                QString(ParametrosTexto(q)).replace(QStringLiteral("\r\n"), QStringLiteral("; ")));
  // A lost connection is told once, by whoever shows the error.
  if (e.SQL().isEmpty()) return;
  const QString primeira = e.Mensagem().trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
  Mensagens().Mostra(QStringLiteral("Erro Executando SQL"),
                     primeira + QStringLiteral("\r\n\r\nOs valores da instrução foram gravados no registro do"
                                               " programa (pasta Log)."),
                     IconeMensagem::Erro);
}

int ExecutaSQLParametros(const QString& sql, const QVariant& valor) {
  // A list wrapped in a QVariant is unpacked into one value per parameter; without this test the
  // whole list would be bound to the first.
  if (valor.typeId() == QMetaType::QVariantList) return ExecutaSQLParametros(sql, valor.toList());
  return ExecutaSQLParametros(sql, QVariantList{valor});
}

namespace {

// Runs a look-up; true with the first column of the first row, else false and the
// warning when asked for.
bool Busca(QVariant& v, const QString& sql, const QString& nome, bool avisa,
           const QVariantList& parametros) {
  TQuery q;
  // A row whose column is null still counts as found: the look-ups then return true with zero,
  // false or empty text.
  if (AbreSQL(q, sql, parametros) && !q.Eof()) {
    v = q.Fields(0).Value();
    return true;
  }
  if (avisa) MostraAviso(nome + QStringLiteral(" não encontrada(o)!"));
  return false;
}

}  // namespace

bool BuscaString(QString& valor, const QString& sql, const QString& nome, bool avisa,
                 const QVariantList& parametros) {
  valor.clear();
  QVariant v;
  if (!Busca(v, sql, nome, avisa, parametros)) return false;
  valor = TField(v).AsString();
  return true;
}

bool BuscaFloat(double& valor, const QString& sql, const QString& nome, bool avisa,
                const QVariantList& parametros) {
  QVariant v;
  if (!Busca(v, sql, nome, avisa, parametros)) return false;
  valor = TField(v).AsFloat();
  return true;
}

bool BuscaInteiro(int& valor, const QString& sql, const QString& nome, bool avisa,
                  const QVariantList& parametros) {
  QVariant v;
  if (!Busca(v, sql, nome, avisa, parametros)) return false;
  valor = TField(v).AsInteger();
  return true;
}

bool BuscaBoolean(bool& valor, const QString& sql, const QString& nome, bool avisa,
                  const QVariantList& parametros) {
  QVariant v;
  if (!Busca(v, sql, nome, avisa, parametros)) return false;
  valor = TField(v).AsBoolean();
  return true;
}

bool BuscaVariant(QVariant& valor, const QString& sql, const QString& nome, bool avisa,
                  const QVariantList& parametros) {
  valor = QVariant();
  return Busca(valor, sql, nome, avisa, parametros);
}

QString SQLExisteRegistro(const QString& tabela, const QStringList& colunas,
                          const QString& condicao) {
  // Each column name also serves as its parameter name: columns A and B give "WHERE A = :A" and
  // "AND B = :B". Names must therefore consist of parameter characters only; "t.ID" would yield a
  // parameter called "t".
  QStringList linhas;
  linhas.reserve(colunas.size() + 3);
  linhas << QStringLiteral(" SELECT COUNT(1) AS CONTADOR ") << QStringLiteral(" FROM ") + tabela;
  for (int i = 0; i < colunas.size(); ++i)
    linhas << (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral("   AND ")) + colunas[i] +
                  QStringLiteral(" = :") + colunas[i];
  if (!condicao.isEmpty()) linhas << condicao;
  return linhas.join(u'\n');
}

bool ExisteRegistro(QSqlDatabase conexao, const QString& tabela, const QStringList& colunas,
                    const QVariantList& valores, const QString& condicao) {
  if (colunas.size() != valores.size())
    throw Exception("ExisteRegistro: listas de colunas e valores de tamanhos diferentes");
  TQuery q(std::move(conexao));
  q.SetSQL(SQLExisteRegistro(tabela, colunas, condicao));
  // Bound by name, which suits repeated parameters. A null value matches nothing, since "= NULL"
  // is never true in SQL.
  for (int i = 0; i < colunas.size(); ++i) q.ParamByName(colunas[i]).Value = valores[i];
  q.Open();
  return q.FieldByName(QStringLiteral("CONTADOR")).AsInteger() > 0;
}

QDateTime DataHoraServidor(QSqlDatabase conexao) {
  TQuery q(std::move(conexao));
  // In PostgreSQL NOW() is the start time of the current transaction, so repeated calls under one
  // guard return the same moment.
  q.SetSQL(QStringLiteral(" SELECT NOW()::TIMESTAMP(0) AS DATA"));
  q.Open();
  return q.FieldByName(QStringLiteral("DATA")).AsDateTime();
}

bool InsereRegistrosDataSet(const TMemDataSet& dados, const QString& tabela) {
  if (dados.RecordCount() == 0) return false;
  const auto& campos = dados.Fields();
  QStringList nomes, marcas;
  nomes.reserve(campos.size());
  marcas.reserve(campos.size());
  for (int i = 0; i < campos.size(); ++i) {
    nomes << campos[i].Nome;
    // Markers are numbered rather than named after the fields, so every field has its own
    // parameter and parameter i is field i, whatever characters the field name has.
    marcas << QStringLiteral(":par%1").arg(i);
  }
  TQuery q;
  q.SetSQL(QStringLiteral(" insert into ") + tabela + QStringLiteral(" ( ") + nomes.join(u',') +
           QStringLiteral(") values (") + marcas.join(u',') + QStringLiteral(")"));
  // The rows are one copy: a row that fails takes the ones before it back too.
  TransacaoBanco transacao(q.Conexao());
  int afetadas = 0;
  for (int linha = 0; linha < dados.RecordCount(); ++linha) {
    // Only the values change from row to row; the text stays the same, so its prepared form can be
    // reused.
    for (int i = 0; i < campos.size(); ++i) q.Params(i).Value = dados.Value(linha, i);
    try {
      afetadas = q.ExecSQL();
    } catch (const EDatabaseError& e) {
      // The rollback comes after this, when the rethrown exception destroys the guard without
      // Commit().
      MostraErroSQL(q, e);
      throw;
    }
  }
  // Inside a caller's guard this only marks the copy as done; the rows become permanent with the
  // outer Commit().
  transacao.Commit();
  return afetadas > 0;
}

QString FloatParaSQL(double valor) {
  // QString::number is locale-independent: always "." and never a group separator.
  return QString::number(valor, 'g', 15);
}

// Elements are joined without quoting or escaping, so one containing a comma would become two. An
// empty vector gives "{}", a valid empty array.
QString ListaArraySQL(const std::vector<QString>& valores) {
  QString s = QStringLiteral("{");
  for (size_t i = 0; i < valores.size(); ++i) {
    if (i) s += u',';
    s += valores[i];
  }
  return s + u'}';
}

void AtualizaEstatisticas(const QStringList& tabelas, QSqlDatabase conexao) {
  // Without table names the statement would be a bare "analyze", which PostgreSQL applies to the
  // whole database.
  if (tabelas.isEmpty()) return;
  QSqlQuery q(conexao);
  q.exec(QStringLiteral("analyze ") + tabelas.join(QStringLiteral(", ")));
}
