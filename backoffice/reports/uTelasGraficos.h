#pragma once
// Wires the main menu's commands of the sales charts, the two ABC curves and
// the house summary (RegistraTelasRelatorios calls this).

void RegistraTelasGraficos();
