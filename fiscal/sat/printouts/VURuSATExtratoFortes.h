#pragma once
// TVURuSATExtratoFortes: the CF-e receipt as a report of the engine, on a roll
// as wide as LarguraBobina: the sale layout (full or summary) and the
// cancellation layout, printed to a queue of the spooler (with the preview when
// asked) or written as a PDF or HTML file. The layouts are described in
// TVURuSATExtratoFortesFr from the documents of the print call.

#include <string>

#include "Relatorio.h"
#include "VURuSATExtratoClass.h"

class TVURuSATExtratoFortes : public TVURuSATExtratoReportClass {
 public:
  explicit TVURuSATExtratoFortes(TComponent* AOwner = nullptr);

  void ImprimirExtrato(VURuCFe::TCFe* ACFe = nullptr) override;
  void ImprimirExtratoResumido(VURuCFe::TCFe* ACFe = nullptr) override;
  void ImprimirExtratoCancelamento(VURuCFe::TCFe* ACFe = nullptr, VURuCFeCanc::TCFeCanc* ACFeCanc = nullptr) override;

  // The report of the current documents and layout, as it prints (the preview
  // and the tests read it).
  TRelatorio MontarRelatorio();
  // "CFe-" or "CFeCan-" and the key in groups of four joined by "_".
  std::string TituloRelatorio() const;

 private:
  void Imprimir();
};
