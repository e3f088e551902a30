#pragma once
// Where a laid-out report goes: a PDF file, or a queue of the print spooler (CUPS).
// Failures throw std::runtime_error with the Portuguese message the caller shows.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "Relatorio.h"

class QPrinter;

// Writes the pages to a PDF file (each page its own size: a roll's page is as
// tall as its content). The pages go to a temporary file beside it that takes
// the file's name only once the last page is written, so a failure or a cancel
// (ERelatorioCancelado, asked by `andamento` between pages) leaves no file and
// keeps an older one of that name whole. Throws when the file cannot be written.
// `palavrasChave` non-empty: the document information carries them (pdfinfo's
// Keywords) beside the title.
void SalvaPDF(const std::vector<TPaginaRelatorio>& paginas, const QString& arquivo,
              const QString& titulo = {}, const TAndamentoRelatorio* andamento = nullptr,
              const QString& palavrasChave = {});
// Lays out and writes, both stages told to `andamento`.
void SalvaRelatorioPDF(const TRelatorio& relatorio, const QString& arquivo,
                       const TAndamentoRelatorio* andamento = nullptr);

// Prints the pages on the spooler's queue `impressora` ("" the default queue),
// `copias` times. Throws "Impressora não encontrada [nome]" for an unknown queue
// and when there is no default one.
// `opcoes`: the print dialog before anything prints (cancelled, nothing is
// printed), duplex off, the progress window while the pages are written.
void ImprimePaginas(const std::vector<TPaginaRelatorio>& paginas, const QString& impressora, int copias,
                    const QString& titulo = {}, const TOpcoesImpressao& opcoes = {});
void ImprimeRelatorio(const TRelatorio& relatorio);

// The print dialog the options ask for: true to print, with the queue and
// copies as the user left them. By default QPrintDialog in a widgets
// application; without one there is nobody to ask and the job prints as set.
using TDialogoImpressao = std::function<bool(QPrinter& impressora)>;
// The progress window the options ask for, told of every page written and
// asked whether to stop. By default a QProgressDialog in a widgets
// application; without one, none.
using TJanelaStatus = std::function<std::shared_ptr<TAndamentoRelatorio>(const QString& titulo)>;
// Each returns the one it replaces; an empty one restores the default (tests).
TDialogoImpressao DefineDialogoImpressao(TDialogoImpressao dialogo);
TJanelaStatus DefineJanelaStatus(TJanelaStatus janela);
// Asks the user for a print queue through the print dialog: true with the queue
// chosen in `impressora`, false when cancelled or when there is nobody to ask.
bool EscolheImpressora(QPrinter& impressora);
// A progress window for a job of that title (nullptr when none can be shown).
std::shared_ptr<TAndamentoRelatorio> JanelaStatus(const QString& titulo);
