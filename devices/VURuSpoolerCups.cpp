// The spooler over CUPS: the server of the environment (CUPS_SERVER, client.conf
// or the local scheduler), the printers it has installed, and raw jobs
// (application/vnd.cups-raw), which the queue hands to the printer unfiltered.

#include <cups/cups.h>

#include <mutex>

#include "VURuSpooler.h"

namespace {

class TSpoolerCups : public TVURuSpooler {
 public:
  std::vector<std::string> Impressoras() override {
    // Asking the scheduler for its printers, rather than listing destinations,
    // keeps network printers that are merely discovered out of the list (and
    // avoids the discovery's wait).
    std::vector<std::string> nomes;
    ipp_t* pedido = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char* const atributos[] = {"printer-name"};
    ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr,
                  atributos);
    ipp_t* resposta = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, "/");
    if (!resposta) return nomes;
    for (ipp_attribute_t* a = ippFindAttribute(resposta, "printer-name", IPP_TAG_NAME); a;
         a = ippFindNextAttribute(resposta, "printer-name", IPP_TAG_NAME))
      if (const char* n = ippGetString(a, 0, nullptr)) nomes.emplace_back(n);
    ippDelete(resposta);
    return nomes;
  }

  std::string ImpressoraPadrao() override {
    cups_dest_t* destinos = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
    std::string nome;
    if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, destinos)) nome = d->name;
    cupsFreeDests(n, destinos);
    return nome;
  }

  TVURuResultadoSpooler ImprimirRaw(const std::string& Impressora, const std::string& Documento,
                                    const AnsiString& Dados, std::string& Erro) override {
    cups_option_t* opcoes = nullptr;
    int numOpcoes = cupsAddOption("raw", "true", 0, &opcoes);
    int job = cupsCreateJob(CUPS_HTTP_DEFAULT, Impressora.c_str(), Documento.c_str(), numOpcoes, opcoes);
    cupsFreeOptions(numOpcoes, opcoes);
    if (job == 0) {
      Erro = cupsLastErrorString() ? cupsLastErrorString() : "";
      return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? TVURuResultadoSpooler::ImpressoraNaoEncontrada
                                                          : TVURuResultadoSpooler::Falhou;
    }
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, Impressora.c_str(), job, Documento.c_str(),
                                CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    if (ok && !Dados.empty())
      ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, Dados.data(), Dados.size()) == HTTP_STATUS_CONTINUE;
    // The document is always ended, so the connection is left clean; its answer
    // is what says whether the scheduler took the job.
    ipp_status_t fim = cupsFinishDocument(CUPS_HTTP_DEFAULT, Impressora.c_str());
    ok = ok && fim <= IPP_STATUS_OK_EVENTS_COMPLETE;
    if (ok) return TVURuResultadoSpooler::Impresso;
    Erro = cupsLastErrorString() ? cupsLastErrorString() : "";
    // A half-sent job must not print a part of the receipt later.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, Impressora.c_str(), job, 0);
    return TVURuResultadoSpooler::Falhou;
  }
};

std::mutex gMutex;
std::shared_ptr<TVURuSpooler> gSpooler;

}  // namespace

std::unique_ptr<TVURuSpooler> CriarSpoolerCups() { return std::make_unique<TSpoolerCups>(); }

TVURuSpooler& SpoolerAtual() {
  std::lock_guard<std::mutex> g(gMutex);
  if (!gSpooler) gSpooler = CriarSpoolerCups();
  return *gSpooler;
}

void DefinirSpooler(std::shared_ptr<TVURuSpooler> Spooler) {
  std::lock_guard<std::mutex> g(gMutex);
  gSpooler = std::move(Spooler);
}
