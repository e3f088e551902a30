#pragma once
// Wires the main menu's purchase invoice command to the invoice list.
void RegistraTelasNotaEntrada();
