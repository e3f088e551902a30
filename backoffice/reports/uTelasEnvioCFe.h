#pragma once
// Wires the main menu's "ENVIO DE DOCUMENTOS FISCAIS" to the accountant's export.

void RegistraTelasEnvioCFe();
