#include "Transacao.h"

#include <QHash>
#include <QSqlError>

#include "uConexaoBanco.h"
#include "uConexaoPrincipal.h"

namespace {

struct Estado {
  int nivel = 0;          // guards alive on the connection
  bool aberta = false;    // a transaction of an outer guard is open
  bool condenada = false; // a joined guard was left without Commit()
};

// Per connection name and thread: a Qt connection is used only by the thread that
// opened it (the program's live on the user-interface thread; a test may drive a
// second station from another thread).
QHash<QString, Estado>& Estados() {
  thread_local QHash<QString, Estado> e;
  return e;
}

}  // namespace

TransacaoBanco::TransacaoBanco() : TransacaoBanco(ConexaoPrincipal()) {}

TransacaoBanco::TransacaoBanco(QSqlDatabase conexao) : db_(std::move(conexao)) {
  Estado& e = Estados()[db_.connectionName()];
  // A guard whose transaction already ended (committed, its object still in
  // scope) has nothing to join: a new guard opens a transaction of its own, or
  // its writes would each commit alone.
  if (!e.aberta) {
    // The start of a transaction is where a connection the server ended is
    // opened again: nothing of the transaction has been sent yet.
    GaranteConexao(db_, false);
    if (!db_.transaction()) {
      const QSqlError erro = db_.lastError();
      if (ConexaoPerdida(db_, erro)) LancaConexaoPerdida(db_, false, erro, QStringLiteral("BEGIN"));
      throw EDatabaseError(erro.text(), QStringLiteral("BEGIN"), {});
    }
    externa_ = true;
    e.aberta = true;
    e.condenada = false;
  }
  ++e.nivel;
}

TransacaoBanco::~TransacaoBanco() {
  auto it = Estados().find(db_.connectionName());
  if (it == Estados().end()) return;
  if (!concluida_) {
    if (externa_) {
      db_.rollback();
      it->aberta = false;
    } else {
      it->condenada = true;
    }
  }
  if (--it->nivel == 0) Estados().erase(it);
}

void TransacaoBanco::Commit() {
  if (concluida_) return;
  Estado& e = Estados()[db_.connectionName()];
  concluida_ = true;
  if (!externa_) return;
  e.aberta = false;
  if (e.condenada) {
    db_.rollback();
    throw EDatabaseError(
        QStringLiteral("A transação foi desfeita: uma operação dentro dela não terminou."),
        QStringLiteral("COMMIT"), {});
  }
  if (!db_.commit()) {
    // The server ended the transaction (a failed COMMIT is a rollback there).
    // A lost connection leaves its fate unknown: told as such, and opened again
    // for the next operation (nothing of this one is sent again).
    const QSqlError erro = db_.lastError();
    if (ConexaoPerdida(db_, erro)) LancaConexaoPerdida(db_, false, erro, QStringLiteral("COMMIT"));
    throw EDatabaseError(erro.text(), QStringLiteral("COMMIT"), {});
  }
}

bool TransacaoBanco::Ativa(const QSqlDatabase& conexao) {
  auto it = Estados().constFind(conexao.connectionName());
  return it != Estados().constEnd() && it->aberta;
}
