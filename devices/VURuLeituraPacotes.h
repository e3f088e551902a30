#pragma once
// Reads of a count and up to a terminator over a port that hands out packets
// (USB device files, Bluetooth sockets): packets go into the caller's buffer
// until it holds what was asked or the time-out has passed; what comes beyond
// stays buffered for the next read. A time-out is no error.

#include <functional>

#include "VURuTypes.h"

// Reads one packet, waiting at most the milliseconds given; empty on time-out.
using TVURuLerPacote = std::function<AnsiString(int TimeOutMs)>;

// The first NumBytes of the buffer (fewer when fewer came); nothing below 1.
AnsiString LerContagemDePacotes(AnsiString& Buffer, int NumBytes, int TimeOutMs, const TVURuLerPacote& Ler);
// The bytes before the terminator, which is taken out too; nothing (the buffer
// kept) when it did not come in time, or for an empty terminator.
AnsiString LerAteTerminadorDePacotes(AnsiString& Buffer, const AnsiString& Terminador, int TimeOutMs,
                                     const TVURuLerPacote& Ler);
