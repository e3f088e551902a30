#pragma once
// What the two files of the portrait form share: amounts, texts and units.

#include <QString>

#include <string>

#include "Relatorio.h"
#include "VURuDFeReportFortes.h"
#include "VURuDinheiro.h"
#include "VURuTypes.h"
#include "VURuUtilNumeros.h"

namespace retrato {

using E = TElementoRelatorio;

inline QString Qs(const std::string& s) { return QString::fromStdString(s); }
inline QString Vr(double v) { return Qs(FormatarFloatBrasil(v, ",0.00")); }
inline QString Vr3(double v) { return Qs(FormatarFloatBrasil(v, ",0.000")); }
// The form is drawn in units of 96 per inch, as the national model is measured.
inline double U(double unidades) { return PxParaMm(unidades); }
inline QString LinhasR(std::string s) {
  for (std::size_t i = 0; (i = s.find("\r\n", i)) != std::string::npos;) s.replace(i, 2, "\n");
  return Qs(s);
}
inline QString EnderecoR(const std::string& lgr, const std::string& nro, const std::string& cpl, const char* sepCpl) {
  std::string r = lgr;
  if (nro != "0") r += ", " + nro;
  if (!cpl.empty()) r += sepCpl + cpl;
  return Qs(r);
}
inline QString DataR(TDateTime d) { return d == 0 ? QString() : Qs(FormatarDataBrasil(d)); }

}  // namespace retrato
