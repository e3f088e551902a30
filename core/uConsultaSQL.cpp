#include "uConsultaSQL.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "Funcao_DB.h"
#include "uFormatoBR.h"

namespace {

bool UsaParametro(const QString& sql, const QString& nome) {
  const QString marca = u':' + nome;
  for (qsizetype i = sql.indexOf(marca, 0, Qt::CaseInsensitive); i >= 0;
       i = sql.indexOf(marca, i + 1, Qt::CaseInsensitive)) {
    const qsizetype fim = i + marca.size();
    const bool antesOk = i == 0 || sql.at(i - 1) != u':';
    const bool depoisOk = fim >= sql.size() || !(sql.at(fim).isLetterOrNumber() || sql.at(fim) == u'_');
    if (antesOk && depoisOk) return true;
  }
  return false;
}

QString ListaParametros(const QVariantMap& p) {
  QString t;
  for (auto it = p.cbegin(); it != p.cend(); ++it)
    t += it.key() + QStringLiteral(" : ") + it.value().toString() + QStringLiteral("\r\n");
  return t;
}

}  // namespace

TConsultaSQL::TConsultaSQL(QObject* parent) : QSqlQueryModel(parent) {}

void TConsultaSQL::Open() {
  Close();
  const QString texto = SQL.join(u'\n');
  QSqlQuery q(Conexao);
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  bool ok = q.prepare(texto);
  if (ok) {
    for (auto it = Params.cbegin(); it != Params.cend(); ++it)
      if (UsaParametro(texto, it.key())) q.bindValue(u':' + it.key(), it.value());
    ok = q.exec();
  }
  if (!ok) throw EDatabaseError(q.lastError().text(), texto, ListaParametros(Params));
  setQuery(std::move(q));
  ativa_ = true;
  const QSqlRecord r = record();
  reais_.fill(false, r.count());
  for (int i = 0; i < r.count(); ++i) {
    const int t = r.field(i).metaType().id();
    reais_[i] = t == QMetaType::Double || t == QMetaType::Float;
  }
}

void TConsultaSQL::Close() {
  if (!ativa_) return;
  clear();
  ativa_ = false;
}

TConsultaSQL::TipoCampo TConsultaSQL::Tipo(int coluna) const {
  switch (record().field(coluna).metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
      return TipoCampo::Numerico;
    case QMetaType::QString:
    case QMetaType::QChar:
      return TipoCampo::Texto;
    default:
      return TipoCampo::Outro;
  }
}

QVariant TConsultaSQL::Valor(int linha, int coluna) {
  while (linha >= rowCount() && canFetchMore()) fetchMore();
  return record(linha).value(coluna);
}

QVariant TConsultaSQL::data(const QModelIndex& index, int role) const {
  QVariant v = QSqlQueryModel::data(index, role);
  if (role == Qt::DisplayRole && index.column() < reais_.size() && reais_[index.column()] &&
      !v.isNull())
    return FormatoBR().FormataNumero(v.toDouble(), 2);
  return v;
}
