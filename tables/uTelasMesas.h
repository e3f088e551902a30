#pragma once
// Wires the main menu's table and tab commands to the map.
void RegistraTelasMesas();
