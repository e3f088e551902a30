#pragma once
// Port names carried over from Windows stations ("COM3", "LPT1", "\\.\COM10")
// and the Linux devices they stand for. One table with defaults (COMn is
// /dev/ttyS<n-1>, LPTn is /dev/lp<n-1>) that the station settings may override
// name by name, e.g. COM3=/dev/ttyUSB0 for a USB serial adapter.

#include <string>

#include "VURuTypes.h"

// The device path for a port name: an overridden or default path for COMn and
// LPTn (any case, also after "\\.\"), the text itself for anything else.
std::string CaminhoDispositivoPorta(const std::string& Porta);
// Overrides one name ("COM3", "LPT2"); an empty path brings the default back.
void DefinirCaminhoPorta(const std::string& Nome, const std::string& Caminho);
// Name=path lines of a settings section; the previous overrides are dropped.
void CarregarMapaPortas(const TStringList& Linhas);
void LimparMapaPortas();
