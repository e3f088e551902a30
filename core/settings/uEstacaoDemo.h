#pragma once
// The settings of a demo station: what a fresh machine needs to sell at once
// without a printer. The sale modules are allowed and every printing place
// prints in ESC/POS text mode into a file of the program folder's IMPRESSOES/
// (COZINHA.TXT, BAR.TXT, CAIXA.TXT, ...), with production printing on and the
// lines launched on tables and tabs sent to production as they are launched, so
// the kitchen and bar tickets, receipts and cash slips can be read there.

#include <QString>

// The folder the demo places print into.
QString PastaImpressoesDemo();

// Writes the demo settings when the station has no settings file yet and
// returns true; a station already set up (CONF/CONFIGURACAO.XML present) is left
// as it is and false is returned. Profiles of places are written only where
// none exists.
bool GravaEstacaoDemo();
