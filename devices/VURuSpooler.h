#pragma once
// The print spooler as the spooler back end sees it: the installed printers in
// the system's order, the default one, and one raw job per call. The program
// talks to CUPS; tests may put a spooler of their own in its place.

#include <memory>
#include <string>
#include <vector>

#include "VURuTypes.h"

enum class TVURuResultadoSpooler {
  Impresso,
  ImpressoraNaoEncontrada,  // the printer could not be opened
  Falhou,                   // the job could not be started, written or ended
};

class TVURuSpooler {
 public:
  virtual ~TVURuSpooler() = default;
  virtual std::vector<std::string> Impressoras() = 0;
  // "" when no default printer is set.
  virtual std::string ImpressoraPadrao() = 0;
  // One job of raw bytes named Documento. On failure Erro tells the spooler's reason.
  virtual TVURuResultadoSpooler ImprimirRaw(const std::string& Impressora, const std::string& Documento,
                                            const AnsiString& Dados, std::string& Erro) = 0;
};

// The spooler in use (CUPS unless one was set).
TVURuSpooler& SpoolerAtual();
// Puts another spooler in place; nullptr brings CUPS back.
void DefinirSpooler(std::shared_ptr<TVURuSpooler> Spooler);
std::unique_ptr<TVURuSpooler> CriarSpoolerCups();
