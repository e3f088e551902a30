#pragma once
// Where a laid-out report goes: a PDF file, or a queue of the print spooler (CUPS).
// Failures throw std::runtime_error with the Portuguese message the caller shows.

#include <QString>

#include <vector>

struct TRelatorio;
struct TPaginaRelatorio;
struct TAndamentoRelatorio;

// Writes the pages to a PDF file (each page its own size: a roll's page is as
// tall as its content). The pages go to a temporary file beside it that takes
// the file's name only once the last page is written, so a failure or a cancel
// (ERelatorioCancelado, asked by `andamento` between pages) leaves no file and
// keeps an older one of that name whole. Throws when the file cannot be written.
void SalvaPDF(const std::vector<TPaginaRelatorio>& paginas, const QString& arquivo,
              const QString& titulo = {}, const TAndamentoRelatorio* andamento = nullptr);
// Lays out and writes, both stages told to `andamento`.
void SalvaRelatorioPDF(const TRelatorio& relatorio, const QString& arquivo,
                       const TAndamentoRelatorio* andamento = nullptr);

// Prints the pages on the spooler's queue `impressora` ("" the default queue),
// `copias` times. Throws "Impressora não encontrada [nome]" for an unknown queue
// and when there is no default one.
void ImprimePaginas(const std::vector<TPaginaRelatorio>& paginas, const QString& impressora, int copias,
                    const QString& titulo = {});
void ImprimeRelatorio(const TRelatorio& relatorio);
