/*
 * Turns a typed time setting into milliseconds, telling the unit by size alone.
 */
#include "uTempoConfiguracao.h"

#include "VURuTypes.h"
#include "uFuncoes.h"

std::uint32_t MilissegundosConfiguracao(const QString& texto, const QString& padrao) {
  const QString t = (TextoVazio(texto) ? padrao : texto).trimmed();
  bool ok = false;
  const int v = t.toInt(&ok);
  if (!ok) throw EConvertError(("'" + t + "' is not a valid integer value").toStdString());
  if (v < 0) return 0;
  // "30" gives 30000 and "999" gives 999000, while "1000" already counts as milliseconds and stays
  // 1000.
  return v < 1000 ? std::uint32_t(v) * 1000u : std::uint32_t(v);
}
