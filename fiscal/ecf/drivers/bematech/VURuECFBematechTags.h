#pragma once
// The Bematech control sequences of the formatting and barcode tags. They
// take the driver that prints them: the ESC/ECF driver uses them too, and its
// printers are never of the old firmware the Bematech driver checks for.

#include "VURuECFClass.h"

// The sequence of a formatting tag ("<e>", "</n>", ...); "" for any other.
AnsiString ConverteTagFormatacao(const AnsiString& ATag);
// The barcode of a block tag ("<ean13>" and its content); the content itself
// for a tag that is no barcode; "" for a code the printer cannot print.
AnsiString ConverteTagCodBarras(const AnsiString& ATag, const AnsiString& Conteudo, TVURuECFClass& Driver);
// Width, height, margin and caption from the component's barcode settings,
// then the code of Tipo, left-padded with '0' to Comprimento when above 0.
AnsiString MontaSequenciaCodBarras(char Tipo, const AnsiString& Codigo, int Comprimento, TVURuECFClass& Driver);
// The code trimmed, with '*' at its start and end where missing.
AnsiString DelimitaCode39(const AnsiString& Codigo);
