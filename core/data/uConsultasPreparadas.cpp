#include "uConsultasPreparadas.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlField>
#include <QTime>
#include <QUuid>
#include <atomic>
#include <libpq-fe.h>

#include "Transacao.h"
#include "uConexaoBanco.h"

namespace {

// Statements kept per connection; the least used one goes when a new text comes.
constexpr int kMaximoPorConexao = 256;

struct Preparada {
  QString nome;
  quint64 uso = 0;
};

// What one connection has prepared, and the session it was prepared in: a
// connection closed and opened again is a new session on the server, without
// any of them.
struct Sessao {
  QPointer<QSqlDriver> driver;
  const PGconn* pg = nullptr;
  int pid = 0;
  quint64 relogio = 0;
  QHash<QString, Preparada> preparadas;
};

// Per connection name and thread, as a Qt connection is used only by the thread
// that opened it.
QHash<QString, Sessao>& Sessoes() {
  thread_local QHash<QString, Sessao> s;
  return s;
}

// The connection's libpq handle, when it is an open PostgreSQL connection.
PGconn* ConexaoPg(const QSqlDatabase& conexao) {
  PGconn* pg = HandlePostgres(conexao);
  return pg && PQstatus(pg) == CONNECTION_OK ? pg : nullptr;
}

Sessao& SessaoDe(const QSqlDatabase& conexao, const PGconn* pg) {
  QHash<QString, Sessao>& sessoes = Sessoes();
  auto it = sessoes.find(conexao.connectionName());
  if (it == sessoes.end()) {
    // Connections removed since (one per fiscal record, a test's) leave nothing behind.
    sessoes.removeIf([](const QHash<QString, Sessao>::iterator& s) { return s->driver.isNull(); });
    it = sessoes.insert(conexao.connectionName(), Sessao{});
  }
  Sessao& s = *it;
  const int pid = PQbackendPID(pg);
  if (s.driver.data() != conexao.driver() || s.pg != pg || s.pid != pid) {
    s.preparadas.clear();
    s.driver = conexao.driver();
    s.pg = pg;
    s.pid = pid;
  }
  return s;
}

QString NovoNome() {
  static std::atomic<quint64> contador{0};
  return QStringLiteral("quorvi_%1").arg(++contador);
}

// A statement forgotten; dropped on the server too unless the transaction has
// failed (it would refuse), in which case it only stays until the session ends.
void Libera(const QSqlDatabase& conexao, PGconn* pg, const QString& nome) {
  const PGTransactionStatusType t = PQtransactionStatus(pg);
  if (t != PQTRANS_IDLE && t != PQTRANS_INTRANS) return;
  QSqlQuery q(conexao);
  q.exec(QStringLiteral("DEALLOCATE ") + nome);
}

void Guarda(Sessao& s, const QSqlDatabase& conexao, PGconn* pg, const QString& texto, const QString& nome) {
  if (s.preparadas.size() >= kMaximoPorConexao) {
    auto menos = s.preparadas.begin();
    for (auto it = s.preparadas.begin(); it != s.preparadas.end(); ++it)
      if (it->uso < menos->uso) menos = it;
    const QString velho = menos->nome;
    s.preparadas.erase(menos);
    Libera(conexao, pg, velho);
  }
  s.preparadas.insert(texto, Preparada{nome, ++s.relogio});
}

// The statement's "?" numbered "$1", "$2"... outside quoted text, as the driver
// numbers them for its own PREPARE.
QString Numerado(const QString& texto) {
  QString r;
  r.reserve(texto.size() + texto.size() / 4);
  QChar aspas;
  int n = 0;
  for (const QChar c : texto) {
    if (!aspas.isNull()) {
      if (c == aspas) aspas = QChar();
      r += c;
    } else if (c == u'?') {
      r += u'$';
      r += QString::number(++n);
    } else {
      if (c == u'\'' || c == u'"' || c == u'`') aspas = c;
      r += c;
    }
  }
  return r;
}

// Whether the driver sends a bound value as NULL: a null variant, and also a null
// text or byte array, an invalid date, time or date-time and a null uuid.
bool ValorNulo(const QVariant& v) {
  if (v.isNull()) return true;
  switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QUuid: return v.toUuid().isNull();
    default: return false;
  }
}

// "EXECUTE name (v1, v2...)" with each value as the driver's literal of it.
QString TextoExecute(const QString& nome, const QVariantList& valores, const QSqlDriver* driver) {
  QString params;
  for (const QVariant& v : valores) {
    QSqlField f;
    f.setMetaType(v.metaType());
    if (ValorNulo(v))
      f.clear();
    else
      f.setValue(v);
    if (!params.isNull()) params += QStringLiteral(", ");
    params += driver->formatValue(f);
  }
  if (params.isEmpty()) return QStringLiteral("EXECUTE ") + nome;
  return QStringLiteral("EXECUTE ") + nome + QStringLiteral(" (") + params + u')';
}

}  // namespace

QSqlError ExecutaPreparada(QSqlQuery& consulta, const QSqlDatabase& conexao, const QString& texto,
                           const QVariantList& valores) {
  PGconn* pg = ConexaoPg(conexao);
  if (!pg) {
    if (consulta.prepare(texto)) {
      for (int i = 0; i < valores.size(); ++i) consulta.bindValue(i, valores[i]);
      if (consulta.exec()) return {};
    }
    // A driver that closed itself (the server ended the connection) leaves no
    // error on a statement it did not run: not run is a failure all the same.
    QSqlError e = consulta.lastError();
    if (!e.isValid())
      e = QSqlError(QStringLiteral("no connection to the server"), {}, QSqlError::ConnectionError);
    return e;
  }
  Sessao& s = SessaoDe(conexao, pg);
  for (int tentativa = 0;; ++tentativa) {
    auto it = s.preparadas.find(texto);
    const bool nova = it == s.preparadas.end();
    QString nome;
    if (nova) {
      nome = NovoNome();
      QSqlQuery preparo(conexao);
      if (!preparo.exec(QStringLiteral("PREPARE ") + nome + QStringLiteral(" AS ") + Numerado(texto))) {
        const QSqlError e = preparo.lastError();
        return QSqlError(QStringLiteral("QPSQL: ") +
                             QCoreApplication::translate("QPSQLResult", "Unable to prepare statement"),
                         e.databaseText(), QSqlError::StatementError, e.nativeErrorCode());
      }
      Guarda(s, conexao, pg, texto, nome);
    } else {
      nome = it->nome;
      it->uso = ++s.relogio;
    }
    if (consulta.exec(TextoExecute(nome, valores, conexao.driver()))) return {};
    const QSqlError e = consulta.lastError();
    // A statement kept from before that the server no longer has (26000), or
    // whose result columns changed with the table under it (0A000, "cached plan
    // must not change result type"): forgotten, and, where nothing else depends
    // on the failed statement (no transaction), prepared again and run once more.
    const QString codigo = e.nativeErrorCode();
    if (nova || tentativa > 0 || (codigo != QLatin1String("26000") && codigo != QLatin1String("0A000"))) return e;
    s.preparadas.remove(texto);
    if (codigo == QLatin1String("0A000")) Libera(conexao, pg, nome);
    if (PQtransactionStatus(pg) != PQTRANS_IDLE) return e;
  }
}

bool ConexaoEmTransacao(const QSqlDatabase& conexao) {
  if (PGconn* pg = ConexaoPg(conexao)) return PQtransactionStatus(pg) != PQTRANS_IDLE;
  return TransacaoBanco::Ativa(conexao);
}

int ConsultasPreparadasDaConexao(const QSqlDatabase& conexao) {
  const auto it = Sessoes().constFind(conexao.connectionName());
  return it == Sessoes().constEnd() ? 0 : int(it->preparadas.size());
}
