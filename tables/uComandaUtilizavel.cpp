#include "uComandaUtilizavel.h"

#include "Funcao_DB.h"

TSituacaoComanda SituacaoComanda(QSqlDatabase conexao, int empresa, int numero) {
  // One number may have been registered twice over time (an old blocked row and
  // a new active one): any active row makes the tab usable.
  TQuery q(conexao);
  if (!AbreSQL(q,
               QStringLiteral("select max(case when sit_001=4 then 1 else 0 end) from comanda"
                              " where emp_001=:E and com_003=:N having count(*) > 0"),
               {empresa, numero}))
    return TSituacaoComanda::Inexistente;
  return q.Fields(0).AsInteger() == 1 ? TSituacaoComanda::Utilizavel : TSituacaoComanda::Bloqueada;
}
