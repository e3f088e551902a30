#pragma once
// Wires the main window's sale commands to the screens of this folder.
void RegistraTelasVendas();
