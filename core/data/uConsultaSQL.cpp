/*
 * Runs one select through a TQuery, hands its result to the Qt model and builds the condition by
 * which a search narrows that select. Open binds Params into the joined SQL lines and notes which
 * result columns are real; data reads those notes when a view asks for text. CondicaoBuscaConsulta
 * and MostraColunasConsulta look at the columns of the current result, so they need an earlier
 * Open. The condition takes effect only once it stands in SQL and Open runs again.
 */
#include "uConsultaSQL.h"

#include <QHeaderView>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uFormatoBR.h"

TConsultaSQL::TConsultaSQL(QObject* parent) : QSqlQueryModel(parent) {}

void TConsultaSQL::Open() {
  // Closed before anything is sent, so a statement the server refuses leaves the model empty and
  // Active() false instead of showing the former rows.
  Close();
  const QString texto = SQL.join(u'\n');
  // Bound and reported as every data helper does: the SQL's own parameters, in
  // the order they stand, with their values in the station's format.
  TQuery q(Conexao);
  q.SetSQL(texto);
  AtribuiParametrosPorNome(q, Params);
  q.Open();
  setQuery(q.TomaResultado());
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

// Judged by the type the driver gave the result column; one outside the result has no type and
// falls to Outro, as booleans and times do.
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
    case QMetaType::QDate:
    case QMetaType::QDateTime:
      return TipoCampo::Data;
    default:
      return TipoCampo::Outro;
  }
}

QVariant TConsultaSQL::Valor(int linha, int coluna) {
  while (linha >= rowCount() && canFetchMore()) fetchMore();
  // record reads through data() with the edit role, so a real comes back as the number, not as its
  // formatted text.
  return record(linha).value(coluna);
}

// Only the display text of a non-null real is replaced: a null stays blank rather than showing as
// zero.
QVariant TConsultaSQL::data(const QModelIndex& index, int role) const {
  QVariant v = QSqlQueryModel::data(index, role);
  if (role == Qt::DisplayRole && index.column() < reais_.size() && reais_[index.column()] &&
      !v.isNull())
    return FormatoBR().FormataNumero(v.toDouble(), 2);
  return v;
}

void MostraColunasConsulta(QTableView& grade, TConsultaSQL& consulta, const QList<int>& colunas,
                           const QStringList& captions, int larguraMinima) {
  const bool comCaptions = captions.size() == colunas.size();
  const int total = consulta.FieldCount();
  for (int c = 0; c < total; ++c) grade.setColumnHidden(c, true);
  // Shown in the visible order: the grid moves each column to its place.
  QHeaderView* h = grade.horizontalHeader();
  if (larguraMinima > 0) h->setMinimumSectionSize(larguraMinima);
  for (int i = 0; i < colunas.size(); ++i) {
    const int c = colunas[i];
    if (c < 0 || c >= total) continue;
    grade.setColumnHidden(c, false);
    if (comCaptions) consulta.setHeaderData(c, Qt::Horizontal, captions[i]);
    // The visual index is asked again each turn, since every move shifts other sections. From the
    // order 0,1,2, colunas {2, 0} moves 2 to place 0, giving 2,0,1, and then finds 0 already at
    // place 1.
    h->moveSection(h->visualIndex(c), i);
  }
  if (!colunas.isEmpty()) {
    grade.resizeColumnToContents(colunas.first());
    grade.resizeColumnToContents(colunas.last());
  }
}

QString CondicaoBuscaConsulta(TConsultaSQL& consulta, int coluna, const QString& termo,
                              const QString& prefixoTexto, BuscaNumerica numerica,
                              QWidget* campo) {
  const QString nome = consulta.FieldName(coluna);
  switch (consulta.Tipo(coluna)) {
    case TConsultaSQL::TipoCampo::Numerico: {
      const auto numero = FormatoBR().LeNumero(termo);
      if (!numero) {
        if (campo) campo->setFocus();
        Abort();
      }
      // Compared as numeric, so that 12,5 on an integer column matches nothing rather
      // than 13.
      consulta.Params.insert(QStringLiteral("numero"),
                             numerica == BuscaNumerica::TextoTresDecimais
                                 ? QVariant(QString::asprintf("%.3f", *numero))
                                 : QVariant(*numero));
      // With TextoTresDecimais, 12,5 travels as the text "12.500": asprintf writes a point
      // whatever the locale, which is what the cast expects.
      return QStringLiteral(" and ") + nome + QStringLiteral("= cast(:numero as numeric) ");
    }
    case TConsultaSQL::TipoCampo::Texto:
      consulta.Params.insert(QStringLiteral("busca"), QString(prefixoTexto + termo + u'%'));
      return QStringLiteral(" and upper(") + nome + QStringLiteral(") like upper(:busca) ");
    case TConsultaSQL::TipoCampo::Data: {
      // Read in the station's format and bound as a date, so the server's DateStyle
      // never decides what "10/03/2021" means. A date alone finds the whole day.
      const QString t = termo.trimmed();
      // The date alone is tried first; casting the column drops its time, so 10/03/2021 also finds
      // a row of 14:30 that day.
      if (const auto data = FormatoBR().LeData(t)) {
        consulta.Params.insert(QStringLiteral("data"), *data);
        return QStringLiteral(" and cast(") + nome + QStringLiteral(" as date) = :data ");
      }
      const auto dataHora = FormatoBR().LeDataHora(t);
      if (!dataHora) {
        if (campo) campo->setFocus();
        Abort();
      }
      consulta.Params.insert(QStringLiteral("data"), *dataHora);
      return QStringLiteral(" and ") + nome + QStringLiteral(" = :data ");
    }
    case TConsultaSQL::TipoCampo::Outro:
      break;
  }
  consulta.Params.insert(QStringLiteral("busca"), termo);
  return QStringLiteral(" and ") + nome + QStringLiteral(" = :busca ");
}
