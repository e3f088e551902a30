#pragma once
// Drawing laid-out pages on any paint device (PDF writer, printer, preview image).
// Positions are millimetres on the page; the device's resolution turns them into
// its pixels, and fonts keep their point sizes, so a page looks the same on all.

#include <QFont>

struct TFonte;
struct TPaginaRelatorio;
class QPainter;

// The resolution at which the layout measures wrapped text: that of the PDF and
// of most printers, so line breaks fall where they are drawn.
inline constexpr double kDpiMedida = 1200;

QFont FonteQt(const TFonte& f);

// Draws the page with its top left corner at the painter's origin; `dpi` is the
// device's pixels per inch (times the preview's zoom).
void DesenhaPagina(QPainter& p, const TPaginaRelatorio& pagina, double dpi);
