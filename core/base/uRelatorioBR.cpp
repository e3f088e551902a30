/*
 * Puts the report engine's formatter interface over FormatoBR() and hands out a single shared
 * instance. A variant that yields no valid date is printed as the text it carries.
 */
#include "uRelatorioBR.h"

#include <QDate>
#include <QDateTime>

#include "uFormatoBR.h"

namespace {

class TFormatadorBR final : public TFormatador {
 public:
  QString Numero(double valor, int casas, bool milhar) const override {
    return FormatoBR().FormataNumero(valor, casas, milhar);
  }
  QString Data(const QVariant& data) const override {
    // A timestamp is cut to its day here.
    const QDate d = data.metaType().id() == QMetaType::QDateTime ? data.toDateTime().date() : data.toDate();
    return d.isValid() ? FormatoBR().FormataData(d) : data.toString();
  }
  QString DataHora(const QVariant& dataHora) const override {
    const QDateTime d = dataHora.toDateTime();
    return d.isValid() ? FormatoBR().FormataDataHora(d) : dataHora.toString();
  }
};

}  // namespace

// Built on first use and kept for the process, so reports may hold its address.
const TFormatador& FormatadorRelatorioBR() {
  static const TFormatadorBR f;
  return f;
}
