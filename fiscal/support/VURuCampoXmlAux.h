#pragma once
// Small conversions shared by the XML writer and reader: number and date texts
// of the layouts, and the cleaning and restoring of field text (trimming, ASCII
// upper case and the UTF-8 and Windows-1252 conversions are the library's).
// Internal to the support library.

#include <cstdint>
#include <string>
#include <string_view>

#include "VURuTypes.h"

namespace campoxml {

// Number text in either notation: the last "." or "," is the decimal separator,
// the others are thousands separators; an exponent is accepted. Kept beside
// TextoParaFloat, which allocates and follows the process-wide decimal separator.
bool LerReal(std::string_view s, double& v);

// General text of a real number: up to 15 significant digits, "." as decimal.
void AcrescentarRealGeral(std::string& out, double v);
// Exactly n decimals (n >= 0), the separator given, no grouping, rounded half
// away from zero on the value's shortest decimal form (FloatParaTextoSeparador
// with MascaraFloat), with a quick path for values that sit on their decimals.
void AcrescentarDecimais(std::string& out, double v, int n, char sep);
// The same for a fixed-point amount of four decimals, exactly.
void AcrescentarDecimaisMoeda(std::string& out, std::int64_t raw, int n, char sep);

struct PartesDataHora {
  int ano = 1899, mes = 12, dia = 30, hora = 0, minuto = 0, segundo = 0;
  std::int64_t dias = 0;  // whole days since 30/12/1899
};
// DecodeDateTime in one call, with the whole days beside the parts; a value
// beyond about year 10000 is the zero date (an empty field). Encoding is the
// platform's TryEncodeDate and TryEncodeTime.
PartesDataHora DecodificarDataHora(TDateTime v);

// Whether the cleaning below leaves the text as it is: plain ASCII, nothing to
// encode, no blank at either end nor (collapsing blanks) two in a row.
bool TextoLimpoXmlIgual(std::string_view texto, bool retirarEspacos);
// Cleaning of a text before it becomes element content (LimparTextoParaXML),
// appended to out; plain ASCII that needs nothing goes out as it is, and a
// control character that XML does not allow becomes a blank.
void AcrescentarTextoLimpoXml(std::string& out, bool retirarEspacos, std::string_view texto,
                              bool retirarAcentos, bool trocarQuebras, std::string_view quebra);
// RestaurarTextoXml, with a quick path for values without entities or CDATA.
std::string RestaurarTextoXml(std::string_view texto);

}  // namespace campoxml
