#pragma once
// A spooler with a fixed printer list that records the jobs it is given.

#include <memory>
#include <string>
#include <vector>

#include "VURuSpooler.h"

struct FakeSpooler : TVURuSpooler {
  std::vector<std::string> lista;
  std::string padrao;
  TVURuResultadoSpooler resposta = TVURuResultadoSpooler::Impresso;
  struct Job {
    std::string impressora, documento;
    AnsiString dados;
  };
  std::vector<Job> jobs;

  std::vector<std::string> Impressoras() override { return lista; }
  std::string ImpressoraPadrao() override { return padrao; }
  TVURuResultadoSpooler ImprimirRaw(const std::string& Impressora, const std::string& Documento,
                                    const AnsiString& Dados, std::string& Erro) override {
    jobs.push_back({Impressora, Documento, Dados});
    if (resposta != TVURuResultadoSpooler::Impresso) Erro = "recusado pelo teste";
    return resposta;
  }
};

// Installs a fake spooler for the life of a test and brings CUPS back after.
struct SpoolerDeTeste {
  std::shared_ptr<FakeSpooler> fake = std::make_shared<FakeSpooler>();
  SpoolerDeTeste() { DefinirSpooler(fake); }
  ~SpoolerDeTeste() { DefinirSpooler(nullptr); }
};
