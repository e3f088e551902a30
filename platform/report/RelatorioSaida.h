#pragma once
// Where a laid-out report goes: a PDF file, or a queue of the print spooler (CUPS).
// Failures throw std::runtime_error with the Portuguese message the caller shows.

#include <QString>

#include <vector>

struct TRelatorio;
struct TPaginaRelatorio;

// Writes the pages to a PDF file (each page its own size: a roll's page is as
// tall as its content). Throws when the file cannot be written.
void SalvaPDF(const std::vector<TPaginaRelatorio>& paginas, const QString& arquivo,
              const QString& titulo = {});
void SalvaRelatorioPDF(const TRelatorio& relatorio, const QString& arquivo);

// Prints the pages on the spooler's queue `impressora` ("" the default queue),
// `copias` times. Throws "Impressora não encontrada [nome]" for an unknown queue
// and when there is no default one.
void ImprimePaginas(const std::vector<TPaginaRelatorio>& paginas, const QString& impressora, int copias,
                    const QString& titulo = {});
void ImprimeRelatorio(const TRelatorio& relatorio);
