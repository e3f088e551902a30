#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus of the edits)
// in Brazilian Portuguese, as every other text of the program.

// Installs Qt's pt_BR translations from the folder Qt was installed with, once
// per process; false when they are not there (the dialogs stay in English).
bool CarregaTraducoesQt();
