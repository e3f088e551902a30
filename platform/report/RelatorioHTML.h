#pragma once
// A laid-out report as one HTML file: each page a box of its size in mm, every
// text, line, box and picture placed where the PDF draws it (CSS2 absolute
// positions), barcodes and QR codes as inline pictures of their modules, so a
// browser shows the same layout the PDF and the printer get.

#include <QString>

#include <vector>

struct TPaginaRelatorio;

// Writes the pages to `arquivo` (UTF-8). Throws std::runtime_error when the file
// cannot be written.
void SalvaHTML(const std::vector<TPaginaRelatorio>& paginas, const QString& arquivo, const QString& titulo = {});
