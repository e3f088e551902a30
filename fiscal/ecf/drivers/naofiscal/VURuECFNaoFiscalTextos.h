#pragma once
// Small text helpers shared by the plain-printer emulation's documents.

#include <string>

#include "VURuECFClass.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace naofiscal {

// Money and quantities as printed: the pattern in the Brazilian format.
inline std::string Fmt(const char* Formato, double v) { return FormatFloat(Formato, v, FormatoBrasileiro()); }
[[noreturn]] inline void Erro(const std::string& Texto) { throw EVURuECFErro(TextoNativo(Texto)); }

// The drawer and cut commands of a state file that names none, and those a
// new state file is made with.
inline const AnsiString kComandoGaveta = "\x1Bv\x96";
inline const AnsiString kComandoCorteCompleto = "\x1Bw";
inline const AnsiString kComandoCorteParcial = "\x1Bm";

}  // namespace naofiscal
