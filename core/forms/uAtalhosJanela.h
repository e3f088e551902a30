#pragma once
// A text field takes the editing keys of its platform before the window's
// shortcuts see them: Ctrl+A selects all, Ctrl+U deletes the line, and an
// action of the window on the same key never runs while the field holds the
// focus. Installed on a field, this lets every enabled action of the field's
// window keep its shortcut; the field keeps every other key.

class QWidget;

void AtalhosDaJanelaAntesDoCampo(QWidget* campo);
