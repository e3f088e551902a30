#pragma once
// Data placed inside tag-language text. A receipt or ticket is written as tag
// text with data fields in it (a customer's name, an address, a note typed at
// the counter). Such a field must print as the characters it holds: it must never
// become a tag (a note "<corte>" would cut the paper, a name holding "</ce>"
// would end the centred block around it) nor carry raw control bytes to the
// printer (an ESC in a name would start a printer command).

#include <string>

#include "VURuTypes.h"

// The data text made safe to place anywhere in tag text, also inside blocks:
// every "<", and every character the code page turns into "<" (U+2329, U+3008,
// U+FF1C ...), is wrapped in an <ignorar_tags> block of its own, so the decoder
// prints it and nothing after it can complete a tag; control bytes other than
// line feed and carriage return become blanks. What is printed is the text as
// given ("a<n>b" prints "a<n>b"); only with tag translation switched off, when
// no tag is decoded at all, does the wrapping print as written.
AnsiString TextoSeguroParaTags(const std::string& Texto);
