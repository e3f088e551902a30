#pragma once
// Wires the main menu's table and tab commands to the map and the production
// monitor commands to the monitor in its two modes.
void RegistraTelasMesas();
