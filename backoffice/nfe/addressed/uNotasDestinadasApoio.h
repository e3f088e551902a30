#pragma once
// Conversions the service module's units share at the boundary with the
// component library.

#include <QDateTime>
#include <QString>
#include <string>

#include "VURuTypes.h"

namespace notas_destinadas {

// A component date-time (days since 30/12/1899) as a local date-time; the
// component's zero (no value) as an invalid one.
QDateTime DataHora(TDateTime v);
std::string Texto(const QString& s);
QString Texto(const std::string& s);
QString SoDigitos(const QString& s);

}  // namespace notas_destinadas
