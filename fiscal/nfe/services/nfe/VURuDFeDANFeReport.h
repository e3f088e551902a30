#pragma once
// What the NF-e component and its note collection call on a DANFE printer: the
// note, summary, cancelled, event and voiding prints (on paper or to PDF), the
// last PDF written and the print type preset on new notes. The printers derive
// from it; this base prints nothing and names the operation it lacks.
//
// The link to the component is kept on both sides and dropped by whichever goes
// first.

#include <string>

#include "VURuBase.h"
#include "VURuConversao.h"

class TNFe;

class TVURuDFeDANFeReport : public TVURuComponent {
 public:
  explicit TVURuDFeDANFeReport(TComponent* AOwner = nullptr) : TVURuComponent(AOwner) {}
  ~TVURuDFeDANFeReport() override;

  virtual std::string ClassName() const { return "TVURuDFeDANFeReport"; }

  // A null note prints every note of the component.
  virtual void ImprimirDANFE(TNFe* NFE = nullptr);
  virtual void ImprimirDANFECancelado(TNFe* NFE = nullptr);
  virtual void ImprimirDANFEResumido(TNFe* NFE = nullptr);
  virtual void ImprimirDANFEPDF(TNFe* NFE = nullptr);
  virtual void ImprimirDANFEResumidoPDF(TNFe* NFE = nullptr);
  virtual void ImprimirEVENTO(TNFe* NFE = nullptr);
  virtual void ImprimirEVENTOPDF(TNFe* NFE = nullptr);
  virtual void ImprimirINUTILIZACAO(TNFe* NFE = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(TNFe* NFE = nullptr);

  // The PDF file the last PDF print wrote.
  const std::string& ArquivoPDF() const { return FArquivoPDF; }
  TVURuTipoImpressao TipoDANFE = tiRetrato;

  TComponent* VURuNFe() const { return FVURuNFe; }
  void SetVURuNFe(TComponent* Value);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  [[noreturn]] void NaoImplementado(const std::string& Operacao) const;

  std::string FArquivoPDF;

 private:
  TComponent* FVURuNFe = nullptr;
};
