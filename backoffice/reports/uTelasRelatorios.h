#pragma once
// Wires the main menu's report commands to the sales report selector, each on
// its report (app/main.cpp calls this before the main window is made).

void RegistraTelasRelatorios();
