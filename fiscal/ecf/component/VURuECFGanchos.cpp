// Where the printing operations meet the PAF-ECF files. The operations call
// these only where their rules say (the grand-total update after a surcharge
// only, the RFD after the printer accepted); this component attaches no
// auxiliary file or RFD writer yet, so each does nothing, which is how the
// program runs. The receipt mirror's steps live in VURuECFMemo.cpp.

#include "VURuECF.h"

void TVURuECF::VerificaReCarregarAAC() {}
void TVURuECF::DoVerificaValorGT() {}
void TVURuECF::DoAtualizarValorGT() {}
void TVURuECF::ArredondarPorQtd(double&, double, int) {}

bool TVURuECF::RFDEmUso() { return false; }
void TVURuECF::RFDVerificaParametros() {}
void TVURuECF::RFDAbreCupom() {}
void TVURuECF::RFDVendeItem(const std::string&, const std::string&, double, double, const std::string&, double,
                            const std::string&) {}
void TVURuECF::RFDCancelaItemVendido(int) {}
void TVURuECF::RFDSubTotalizaCupom(double) {}
void TVURuECF::RFDEfetuaPagamento(const std::string&, double) {}
void TVURuECF::RFDFechaCupom() {}
void TVURuECF::RFDCancelaCupom(int) {}

void TVURuECF::RFDDocumento(const std::string&) {}
void TVURuECF::RFDReducaoZ(const std::string&) {}
