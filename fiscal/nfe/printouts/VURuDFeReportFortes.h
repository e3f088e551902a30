#pragma once
// TDFeReportFortes: what every fiscal layout does with the printout settings on
// a report of the engine: printer, copies and margins, the PDF file's folder,
// the logo, a text shrinking to fit, column texts spread over a width.
// Widths in pixels are at 96 per inch, as the layouts are designed.

#include <QByteArray>

#include <string>

#include "Relatorio.h"

class TVURuDFeReport;
class TExpandeLogoMarcaConfig;

inline constexpr double kPixelsPorMm = 3.7795275590551181;
inline double PxParaMm(double px) { return px / kPixelsPorMm; }
// A font height in pixels (a layout's character height) in points.
inline double PxParaPontos(double px) { return px * 72.0 / 96.0; }

class TDFeReportFortes {
 public:
  static void AjustarReport(TRelatorio& FReport, TVURuDFeReport& AConfig);
  static void AjustarMargem(TRelatorio& FReport, TVURuDFeReport& AConfig);
  // The full name of the PDF to write: a bare name goes beside the program; the
  // folder is created with its parents. Raises "Erro ao gerar PDF. ..." texts.
  static std::string AjustarFiltroPDF(TVURuDFeReport& AConfig, const std::string& AFile);
  // The logo's picture: the file it names, or the text itself as picture bytes;
  // false (and no picture) when neither is a picture.
  static bool CarregarLogo(QByteArray& ALogoImage, const std::string& ALogo);
  static void DiminuirFonteSeNecessario(TElementoRelatorio& ARLMemo, int TamanhoMinimo);
  // The column texts of AText ("|" between them) spread as wide as fits under
  // AWidth pixels with the font.
  static std::string EspacejarTextoGrafico(const std::string& AText, int AWidth, const TFonte& AFonte);
  static void AjustarLogo(TElementoRelatorio& ALogoImage, const TExpandeLogoMarcaConfig& APropExpandeLogoMarca);
};
