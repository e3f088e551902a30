/*
 * Keeps the two-way link between a receipt printer and the SAT component, and builds the text of
 * the receipt's QR code. The print calls here only choose the documents and the layout; derived
 * printers do the output from what these calls recorded. A call without a document uses the one
 * held by the linked component, so it needs the link to be set first.
 */
#include "VURuSATExtratoClass.h"

#include <charconv>

#include "VURuDinheiro.h"
#include "VURuSAT.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

TVURuSATExtratoClass::TVURuSATExtratoClass(TComponent* AOwner) : TVURuDFeReport(AOwner) {
  FormularioContinuo = true;
}

TVURuSATExtratoClass::~TVURuSATExtratoClass() {
  AvisarLiberacao();
  // Undoes the link on both sides, so the SAT component does not keep a pointer to a destroyed
  // printer.
  SetVURuSAT(nullptr);
}

void TVURuSATExtratoClass::SetVURuSAT(TComponent* Value) {
  auto* sat = dynamic_cast<TVURuSAT*>(Value);
  // Null is accepted and means unlinking. A component of another type is refused before anything
  // changes, so the current link survives.
  if (Value && !sat) throw EVURuSATErro("VURuSATExtrato.SAT deve ser do tipo TVURuSAT");
  if (sat == fpSAT) return;
  TVURuSAT* antigo = fpSAT;
  // Set before the other side is told. If SetExtrato calls back here with the same component, the
  // test above finds it already in place and returns, which ends the mutual calls.
  fpSAT = sat;
  if (antigo) {
    RemoveFreeNotification(antigo);
    if (antigo->Extrato() == this) antigo->SetExtrato(nullptr);
  }
  if (sat) {
    FreeNotification(sat);
    if (sat->Extrato() != this) sat->SetExtrato(this);
  }
}

void TVURuSATExtratoClass::Notification(TComponent* AComponent, TOperation Operation) {
  TVURuDFeReport::Notification(AComponent, Operation);
  // The component is being destroyed, so the pointer is just dropped; going through SetVURuSAT
  // would call into it.
  if (Operation == opRemove && AComponent != nullptr && AComponent == fpSAT) fpSAT = nullptr;
}

void TVURuSATExtratoClass::VerificarVURuSAT() const {
  if (!fpSAT) throw EVURuSATErro("Componente VURuSAT não atribuído");
}

void TVURuSATExtratoClass::AtribuirCFe(VURuCFe::TCFe* ACFe) {
  if (!ACFe) {
    VerificarVURuSAT();
    ACFe = &fpSAT->CFe();
  }
  fpCFe = ACFe;
}

void TVURuSATExtratoClass::AtribuirCFeCanc(VURuCFeCanc::TCFeCanc* ACFeCanc) {
  if (!ACFeCanc) {
    VerificarVURuSAT();
    ACFeCanc = &fpSAT->CFeCanc();
  }
  fpCFeCanc = ACFeCanc;
}

void TVURuSATExtratoClass::ImprimirExtrato(VURuCFe::TCFe* ACFe) {
  // Comes before the layout is set: if no document was given and no component is linked, it throws
  // and the previous layout stays.
  AtribuirCFe(ACFe);
  fpLayOut = lCompleto;
}

void TVURuSATExtratoClass::ImprimirExtratoResumido(VURuCFe::TCFe* ACFe) {
  AtribuirCFe(ACFe);
  fpLayOut = lResumido;
}

void TVURuSATExtratoClass::ImprimirExtratoCancelamento(VURuCFe::TCFe* ACFe, VURuCFeCanc::TCFeCanc* ACFeCanc) {
  AtribuirCFe(ACFe);
  AtribuirCFeCanc(ACFeCanc);
  fpLayOut = lCancelamento;
}

std::string TVURuSATExtratoClass::CalcularConteudoQRCode(const std::string& ID, TDateTime dEmi_hEmi, double Valor,
                                                         const std::string& CNPJCPF,
                                                         const std::string& assinaturaQRCODE) {
  // to_chars never looks at the locale: the consumer's app reads a point.
  char valor[64];
  // Rounded to cents, then written with two decimals: 1234.5 gives "1234.50". to_chars adds no
  // terminator, so the text is taken up to r.ptr.
  const auto r = std::to_chars(valor, valor + sizeof valor, ArredondarPara(Valor, -2), std::chars_format::fixed, 2);
  return ID + "|" + FormatarDataHoraBrasil(dEmi_hEmi, "YYYYMMDDhhnnss") + "|" + std::string(valor, r.ptr) + "|" +
         Trim(CNPJCPF) + "|" + assinaturaQRCODE;
}

std::string TVURuSATExtratoClass::ConteudoQRCode(const VURuCFe::TCFe& c) {
  // Date and time are kept apart in the document; their sum is the full moment, as TDateTime
  // counts days and holds the time as a fraction.
  return CalcularConteudoQRCode(c.infCFe.ID, c.ide.dEmi() + c.ide.hEmi(), DoubleDeCurrency(c.Total.vCFe),
                                Trim(c.Dest.CNPJCPF), c.ide.assinaturaQRCODE);
}

std::string TVURuSATExtratoClass::ConteudoQRCode(const VURuCFeCanc::TCFeCanc& c) {
  return CalcularConteudoQRCode(c.infCFe.ID, c.ide.dEmi() + c.ide.hEmi(), DoubleDeCurrency(c.Total.vCFe),
                                Trim(c.Dest.CNPJCPF), c.ide.assinaturaQRCODE);
}

std::string TVURuSATExtratoClass::ComporPastaPDF(const std::string& APasta) {
  return CaminhoComBarra(APasta) + "SAT";
}

TVURuSATExtratoReportClass::TVURuSATExtratoReportClass(TComponent* AOwner) : TVURuSATExtratoClass(AOwner) {
  SetMargemInferior(4);
  SetMargemSuperior(2);
  SetMargemEsquerda(2);
  SetMargemDireita(2);
}
