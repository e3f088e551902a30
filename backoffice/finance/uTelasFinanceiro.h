#pragma once
// Wires the main menu's finance register commands to the screens of this folder.
void RegistraTelasFinanceiro();
