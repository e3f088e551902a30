// Where the printing operations meet the PAF-ECF files and the receipt mirror.
// The operations call these only where their rules say (the grand-total update
// after a surcharge only, the RFD and the mirror after the printer accepted);
// the auxiliary file and the mirror writer are not attached yet, so theirs do
// nothing, which is how the program runs. The RFD writer's share is in
// VURuECFGanchosRFD.cpp.

#include "VURuECF.h"

void TVURuECF::VerificaReCarregarAAC() {}
void TVURuECF::DoVerificaValorGT() {}
void TVURuECF::DoAtualizarValorGT() {}
void TVURuECF::ArredondarPorQtd(double&, double, int) {}

void TVURuECF::MemoAbreCupom(const std::string&) {}
void TVURuECF::MemoAbreBilhetePassagem() {}
void TVURuECF::MemoVendeItem(const std::string&, const std::string&, const std::string&, double, double, double,
                             const std::string&, const std::string&, const std::string&) {}
void TVURuECF::MemoDescontoAcrescimoItemAnterior(double, const std::string&, const std::string&, int) {}
void TVURuECF::MemoCancelaItemVendido(int) {}
void TVURuECF::MemoCancelaItemVendidoParcial(int) {}
void TVURuECF::MemoLinhasSubtotal(double) {}
void TVURuECF::MemoLinhasPagamento(const std::string&, const std::string&, double) {}
void TVURuECF::MemoEscreve(const std::string&) {}
void TVURuECF::MemoFechaCupom(const std::string&) {}
void TVURuECF::MemoCancelaCupom(TVURuECFEstado, double, const std::string&) {}

void TVURuECF::MemoAbreNaoFiscal(const std::string&) {}
void TVURuECF::MemoRegistraItemNaoFiscal(const std::string&, double, const std::string&) {}
void TVURuECF::MemoCancelaItemNaoFiscal(int) {}
void TVURuECF::MemoFechaNaoFiscal(const std::string&) {}
void TVURuECF::MemoCancelaNaoFiscal(TVURuECFEstado, double, const std::string&) {}
void TVURuECF::MemoEstornaCCD(int) {}
void TVURuECF::MemoLeituraX() {}
void TVURuECF::MemoReducaoZ() {}
void TVURuECF::MemoAbreRelatorioGerencial() {}
void TVURuECF::MemoLinhaRelatorioGerencial(const std::string&) {}
void TVURuECF::MemoAbreCupomVinculado() {}
void TVURuECF::MemoLinhaCupomVinculado(const std::string&) {}
void TVURuECF::MemoFechaRelatorio() {}
void TVURuECF::MemoPulaLinhas(int) {}
