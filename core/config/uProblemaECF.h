#pragma once
// The fiscal printer test of the settings' confirmation, kept apart from the
// printer component's headers: the rules that call it also see the NF-e
// security layer, whose names clash with the printer's.

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// The printer the search found (model ordinal and port), when it searched.
struct TECFAchado {
  int modelo = 0;
  QString porta;
};

// The printer of the settings keys (`valor` reads a key: CBECFPORTA,
// CBECFMODELO, the serial keys and the component's options), tested as the
// page's "Ativar" does: activated, its state read, deactivated. Nothing when it
// answers; else why it cannot work, in Portuguese.
std::optional<QString> ProblemaECFChaves(const std::function<QVariant(const char*)>& valor, TECFAchado& achado);
