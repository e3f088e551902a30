#pragma once
// Whether a tab number may take a sale: it must be registered for the company
// and active; a blocked tab (status 5) is refused, and so is a number with no
// comanda row. Every screen that opens a tab asks here, so the rule lives once.
#include <QSqlDatabase>

enum class TSituacaoComanda { Inexistente, Bloqueada, Utilizavel };

TSituacaoComanda SituacaoComanda(QSqlDatabase conexao, int empresa, int numero);
inline bool ComandaUtilizavel(QSqlDatabase conexao, int empresa, int numero) {
  return SituacaoComanda(conexao, empresa, numero) == TSituacaoComanda::Utilizavel;
}
