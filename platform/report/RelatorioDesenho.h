#pragma once
// Drawing laid-out pages on any paint device (PDF writer, printer, preview image).
// Positions are millimetres on the page; the device's resolution turns them into
// its pixels, and fonts keep their point sizes, so a page looks the same on all.

#include <QFont>

#include <cstddef>
#include <memory>

struct TFonte;
struct TPaginaRelatorio;
class QPainter;

// The resolution at which the layout measures wrapped text: that of the PDF and
// of most printers, so line breaks fall where they are drawn.
inline constexpr double kDpiMedida = 1200;

QFont FonteQt(const TFonte& f);

// The texts of a report laid out and shaped once, for all its pages: product
// names, formatted numbers and headings repeat, and shaping them is most of the
// cost of drawing a page. Kept by the one who draws the pages; the texts are
// shaped for one resolution, and drawing at another (the preview's zoom)
// shapes them anew for it.
class TTextosDesenhados {
 public:
  TTextosDesenhados();
  ~TTextosDesenhados();
  TTextosDesenhados(const TTextosDesenhados&) = delete;
  TTextosDesenhados& operator=(const TTextosDesenhados&) = delete;

  // How many texts were shaped so far, each time one was not at hand.
  std::size_t Formados() const;

  struct Dados;
  std::unique_ptr<Dados> d;
};

// Draws the page with its top left corner at the painter's origin; `dpi` is the
// device's pixels per inch (times the preview's zoom). With `textos`, each text
// is shaped once for every page drawn with them.
void DesenhaPagina(QPainter& p, const TPaginaRelatorio& pagina, double dpi, TTextosDesenhados* textos = nullptr);
