#pragma once
// Wires the main menu's sale commands to the screens of this folder.
void RegistraTelasVendas();
