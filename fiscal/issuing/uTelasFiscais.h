#pragma once
// The commands that open fiscal issuing's screens from the folders below it:
// the main menu's "CUPONS EMITIDOS" and the PDV's Ctrl+W (the fiscal sales
// console). The program calls it at start, before the main window is made.
void RegistraTelasFiscais();
