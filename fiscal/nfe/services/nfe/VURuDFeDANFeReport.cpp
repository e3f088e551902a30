#include "VURuDFeDANFeReport.h"

#include "VURuDFeUtil.h"

TVURuDFeDANFeReport::~TVURuDFeDANFeReport() {
  // While still of this class, so the component sees which link goes.
  AvisarLiberacao();
}

void TVURuDFeDANFeReport::NaoImplementado(const std::string& Operacao) const {
  throw EVURuDFeException(Operacao + " não implementado em: " + ClassName());
}

void TVURuDFeDANFeReport::ImprimirDANFE(TNFe*) { NaoImplementado("ImprimirDANFE"); }
void TVURuDFeDANFeReport::ImprimirDANFECancelado(TNFe*) { NaoImplementado("ImprimirDANFECancelado"); }
void TVURuDFeDANFeReport::ImprimirDANFEResumido(TNFe*) { NaoImplementado("ImprimirDANFEResumido"); }
void TVURuDFeDANFeReport::ImprimirDANFEPDF(TNFe*) { NaoImplementado("ImprimirDANFEPDF"); }
void TVURuDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe*) { NaoImplementado("ImprimirDANFEResumidoPDF"); }
void TVURuDFeDANFeReport::ImprimirEVENTO(TNFe*) { NaoImplementado("ImprimirEVENTO"); }
void TVURuDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) { NaoImplementado("ImprimirEVENTOPDF"); }
void TVURuDFeDANFeReport::ImprimirINUTILIZACAO(TNFe*) { NaoImplementado("ImprimirINUTILIZACAO"); }
void TVURuDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe*) { NaoImplementado("ImprimirINUTILIZACAOPDF"); }

void TVURuDFeDANFeReport::SetVURuNFe(TComponent* Value) {
  if (Value == FVURuNFe) return;
  if (FVURuNFe) FVURuNFe->RemoveFreeNotification(this);
  FVURuNFe = Value;
  if (Value) Value->FreeNotification(this);
}

void TVURuDFeDANFeReport::Notification(TComponent* AComponent, TOperation Operation) {
  TVURuComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FVURuNFe) FVURuNFe = nullptr;
}
