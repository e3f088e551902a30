#pragma once
// Wires the fiscal-issuing screens into the program: the closings' fiscal-choice
// window, the main menu's "CANCELAR CUPOM", "REIMPRIMIR CUPOM" and "CUPONS
// EMITIDOS", and the PDV's Ctrl+P, Ctrl+Q and Ctrl+W (the fiscal sales console).
// The program calls it at start, before the main window is made.
void RegistraTelasFiscais();
