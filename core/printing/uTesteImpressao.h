#pragma once
// What the settings window prints to try a production place's printer: a small
// graphic page for the spooler's queues, and a text in the POS printer's tag
// language for a place in ESC/POS mode.

#include <QString>

struct TRelatorio;

// The graphic test page of the place `local` on the queue `impressora`; the
// report's queue is that printer.
TRelatorio RelatorioTesteImpressao(const QString& impressora, const QString& local);

// The tagged test text of the place `local` printed on `impressora`.
QString TextoTesteImpressaoPOS(const QString& impressora, const QString& local);
