#pragma once
// The Epson formatting tags and barcodes as printer bytes. The three text
// attributes (bold, underline, expanded) are state of the whole process: the
// Epson driver and the ESC/ECF driver, which prints through the same escape
// sequences, share them. The ESC/ECF driver passes EscECF for its variant of
// the code-128 content and of the barcode's end.

#include "VURuDevice.h"
#include "VURuTypes.h"

class TVURuECFClass;

extern bool EpsonTagNegrito;
extern bool EpsonTagSublinhado;
extern bool EpsonTagExpandido;

// ESC and the attribute byte (1 bold + 2 underline + 4 expanded) after one of
// "<n>", "</n>", "<s>", "</s>", "<e>", "</e>"; 0 becomes a blank on a library
// port. Any other tag gives nothing and leaves the flags alone.
AnsiString EpsonTraduzirTag(const AnsiString& ATag, const TVURuECFClass* ECF);
// Barcode and QR blocks; any other tag gives the content unchanged.
AnsiString EpsonTraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo, const TVURuECFClass* ECF,
                                 bool EscECF = false);
// ESC 0x80, kind, height (32 when 0, else 1..255), bar width (2..6), '2' to
// show the digits or '0', '0', the data (and 0x00 for the ESC/ECF driver).
AnsiString EpsonCodigoBarras(char Tipo, const AnsiString& Dados, const TVURuECFConfigBarras& Config,
                             bool EscECF = false);
// ESC 0x40 0xB1, the length in two bytes least significant first, '2', 0x03,
// '0', the data.
AnsiString EpsonQRCode(const AnsiString& Dados);
