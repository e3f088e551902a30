#pragma once
// Wires the fiscal-issuing screens into the program: the closings' fiscal-choice
// window, the main menu's "CANCELAR CUPOM" and "REIMPRIMIR CUPOM", and the PDV's
// Ctrl+P and Ctrl+Q.
void RegistraTelasFiscais();
