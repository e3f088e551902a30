/*
 * Gives a query the assembled text, then fills its parameters by name, ignoring case; values
 * without a match are skipped.
 */
#include "uMontadorSQL.h"

#include "Funcao_DB.h"

void TMontadorSQL::Prepara(TQuery& query) const {
  query.SetSQL(Texto());
  for (int i = 0; i < query.ParamCount(); ++i) {
    TParam& p = query.Params(i);
    for (auto it = valores_.constBegin(); it != valores_.constEnd(); ++it)
      if (it.key().compare(p.Name, Qt::CaseInsensitive) == 0) p.Value = it.value();
  }
}
