#pragma once
// Wires the main menu's purchase invoice command to the invoice list, and the
// stock movement window's NF-e import and supplier picker.
void RegistraTelasNotaEntrada();
