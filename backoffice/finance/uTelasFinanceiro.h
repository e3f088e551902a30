#pragma once
// Wires the main menu's finance commands to the screens of this folder.
void RegistraTelasFinanceiro();
