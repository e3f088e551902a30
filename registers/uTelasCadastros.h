#pragma once
// Wires the main menu's commands of the registers built in this folder (app/main.cpp
// calls it before the main window is made; tests call it before they make one).
void RegistraTelasCadastros();
