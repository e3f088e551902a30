// Where the printing operations meet the RFD detail files. The operations call
// these only where their rules say (after the printer accepted); the files are
// written by their own object, so until it comes each of these does nothing,
// which is how the program runs. The auxiliary file's share lives with the PAF
// services (VURuECFPaf.cpp), the receipt mirror's steps in VURuECFMemo.cpp.

#include "VURuECF.h"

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
