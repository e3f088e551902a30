#pragma once
// TVURuNFeDANFCeFortes: the NFC-e receipt on the roll (the DANFC-e), sale and
// cancellation layouts, to the printer, a preview or a PDF. The layouts are
// reports of the engine, described in TVURuNFeDANFCeFortesFr from the note.

#include "Relatorio.h"
#include "VURuNFeDANFCEClass.h"

class TNFe;

using TVURuNFeDANFCeFiltro = TVURuDFeFiltro;

class TVURuNFeDANFCeFortes : public TVURuNFeDANFCEClass {
 public:
  explicit TVURuNFeDANFCeFortes(TComponent* AOwner = nullptr);
  ~TVURuNFeDANFCeFortes() override;
  std::string ClassName() const override { return "TVURuNFeDANFCeFortes"; }

  int TamanhoLogoHeight = 50;  // px
  int TamanhoLogoWidth = 77;   // px
  TFonte FonteLinhaItem;       // "Lucida Console", 7 pt

  // The note given, else the first of the linked component's.
  void ImprimirDANFE(TNFe* NFE = nullptr) override;
  void ImprimirDANFECancelado(TNFe* NFE = nullptr) override;
  void ImprimirDANFEResumido(TNFe* NFE = nullptr) override;
  void ImprimirDANFEPDF(TNFe* NFE = nullptr) override;
  void ImprimirDANFEResumidoPDF(TNFe* NFE = nullptr) override;
  void ImprimirEVENTO(TNFe* NFE = nullptr) override;
  void ImprimirEVENTOPDF(TNFe* NFE = nullptr) override;

  // The report the layout would print, laid out from the note (tests and the
  // preview read it).
  TRelatorio MontarRelatorio(TNFe& ANFe, bool Cancelamento, bool Resumido);
  // The job title of the last print.
  const std::string& TituloUltimaImpressao() const { return FTitulo; }

 protected:
  void DefinirNFe(TNFe* NFE);
  void ImprimirVenda(bool Resumido, TVURuNFeDANFCeFiltro AFiltro);
  void ImprimirCancelamento(bool Resumido, TVURuNFeDANFCeFiltro AFiltro);
  void ImprimirInterno(bool Cancelamento, bool Resumido, TVURuNFeDANFCeFiltro AFiltro);

 private:
  TNFe* FpNFe = nullptr;  // held by reference, never freed here
  std::string FTitulo;
};
