#pragma once
// A period of whole days, as every list and report takes it: from the first day's
// midnight, included, to the midnight after the last day, excluded. A timestamp
// column is compared as  col >= :inicio and col < :fim, so two periods that meet
// never both count what happened at the midnight between them.

#include <QDate>
#include <QDateTime>
#include <QTime>

inline QDateTime InicioPeriodo(const QDate& primeiro) { return QDateTime(primeiro, QTime(0, 0)); }
inline QDateTime FimPeriodo(const QDate& ultimo) { return QDateTime(ultimo.addDays(1), QTime(0, 0)); }
