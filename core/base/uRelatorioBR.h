#pragma once
// The report engine's formatter over the station's pt-BR format object: every
// report the program prints formats its numbers and dates through it.
//
//   TRelatorio r;
//   r.Formatador = &FormatadorRelatorioBR();

#include "Relatorio.h"

const TFormatador& FormatadorRelatorioBR();
