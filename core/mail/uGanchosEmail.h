#pragma once
// The program's side of the e-mail component's background sends: their events
// run on the user-interface thread, and a failure that no OnMailException
// handler took is written to the program's e-mail log ("Log\Email_ddMMyyyy.log")
// and shown to the user. Installed once, when the program starts.

#include <QString>

void InstalaGanchosEmail();

// The log file of a day's failed background sends.
QString ArquivoLogEmail();
