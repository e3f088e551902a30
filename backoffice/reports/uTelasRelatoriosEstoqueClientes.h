#pragma once
// Wires the main menu's commands of the stock and customer reports: "ESTOQUE
// ATUAL" and "ESTOQUE MINIMO" open the stock reports on reports 0 and 6, and
// the sales history, the account movements and the birthdays their windows.

void RegistraTelasRelatoriosEstoqueClientes();
