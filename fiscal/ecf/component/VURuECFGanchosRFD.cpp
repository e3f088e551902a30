// The detail-file writer's share of the printing operations: its activation
// with the printer's, and each hook handed on to it once the printer accepted
// (or, for the parameter check, before anything is sent). Its link to the
// component is with the PAF services (VURuECFPaf.cpp).

#include "VURuECF.h"
#include "VURuECFRFD.h"
#include "VURuUtilTexto.h"

namespace {

TVURuRFDGanchos* Ganchos(TVURuRFDLigacao* RFD) { return dynamic_cast<TVURuRFDGanchos*>(RFD); }

}  // namespace

void TVURuECF::RFDAtivar() {
  TVURuRFDGanchos* g = Ganchos(fsRFD);
  if (!g || fsModelo == ecfNaoFiscal || fsModelo == ecfECFVirtual) return;
  // A printer with its own detail memory hands its files over itself.
  if (MFD() && g->GetIgnoraEcfMfd()) return;
  try {
    g->Ativar();
  } catch (...) {
    Desativar();
    throw;
  }
}

void TVURuECF::RFDDesativar() {
  if (!RFDEmUso()) return;
  if (TVURuRFDGanchos* g = Ganchos(fsRFD)) g->Desativar();
}

void TVURuECF::RFDVerificaParametros() {
  if (TVURuRFDGanchos* g = Ganchos(fsRFD)) g->VerificaParametros();
}

void TVURuECF::RFDAbreCupom() {
  if (TVURuRFDGanchos* g = Ganchos(fsRFD)) g->AbreCupom();
}

void TVURuECF::RFDVendeItem(const std::string& Codigo, const std::string& Descricao, double Qtd, double ValorUnitario,
                            const std::string& Unidade, double Desconto, const std::string& AliquotaRFD) {
  if (TVURuRFDGanchos* g = Ganchos(fsRFD))
    g->VendeItem(Codigo, Descricao, Qtd, ValorUnitario, Unidade, Desconto, AliquotaRFD);
}

void TVURuECF::RFDCancelaItemVendido(int NumItem) {
  if (TVURuRFDGanchos* g = Ganchos(fsRFD)) g->CancelaItemVendido(NumItem);
}

void TVURuECF::RFDSubTotalizaCupom(double DescontoAcrescimo) {
  if (TVURuRFDGanchos* g = Ganchos(fsRFD)) g->SubTotalizaCupom(DescontoAcrescimo);
}

void TVURuECF::RFDEfetuaPagamento(const std::string& DescricaoFormaPagto, double Valor) {
  if (TVURuRFDGanchos* g = Ganchos(fsRFD)) g->EfetuaPagamento(DescricaoFormaPagto, Valor);
}

void TVURuECF::RFDFechaCupom() {
  if (TVURuRFDGanchos* g = Ganchos(fsRFD)) g->FechaCupom();
}

void TVURuECF::RFDCancelaCupom(int COO) {
  if (TVURuRFDGanchos* g = Ganchos(fsRFD)) g->CancelaCupom(COO);
}

void TVURuECF::RFDDocumento(const std::string& Tipo) {
  if (TVURuRFDGanchos* g = Ganchos(fsRFD)) g->Documento(Tipo);
}

void TVURuECF::RFDReducaoZ(const std::string& DadosReducaoZ) {
  if (TVURuRFDGanchos* g = Ganchos(fsRFD)) g->ReducaoZ(DadosReducaoZ);
}
