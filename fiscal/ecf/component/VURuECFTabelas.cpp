// The printer's tables as the component shows them: the driver owns the lists;
// the component labels each call, trims index arguments and keeps
// descriptions in the program's text, converting them to the printer's code
// page only on the wire.

#include "VURuECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace {

// Flags in the labels are written as -1 for true and 0 for false, so ProgramaFormaPagamento called
// with "Vale", true and "05" is labelled "ProgramaFormaPagamento( Vale , -1 , 05 )".
std::string Logico(bool b) { return b ? "-1" : "0"; }

}  // namespace

// Descriptions come from the printer in its code page.
// Only a list the load left: one it did not is the table getter's error to tell.
template <class L>
void TVURuECF::DecodificaDescricoes(L* Lista) {
  // The conversion overwrites Descricao in place and leaves no mark that it ran, so it belongs
  // once after each fresh load; a second pass over the same items would convert text that is
  // already converted. With Count() at 0 the loop does nothing.
  if (!Lista) return;
  for (int i = 0; i < Lista->Count(); ++i) (*Lista)[i]->Descricao = DecodificarPaginaDeCodigoECF((*Lista)[i]->Descricao);
}

// No copy is made here: this getter and the four below pass on the reference the driver returns,
// so a change made through it reaches the driver's object. fsECF must already point to a driver.
TVURuECFAliquotas& TVURuECF::Aliquotas() {
  Rotulo("Aliquotas");
  return fsECF->Aliquotas();
}
TVURuECFFormasPagamento& TVURuECF::FormasPagamento() {
  Rotulo("FormasPagamento");
  return fsECF->FormasPagamento();
}
TVURuECFRelatoriosGerenciais& TVURuECF::RelatoriosGerenciais() {
  Rotulo("RelatoriosGerenciais");
  return fsECF->RelatoriosGerenciais();
}
TVURuECFComprovantesNaoFiscais& TVURuECF::ComprovantesNaoFiscais() {
  Rotulo("ComprovantesNaoFiscais");
  return fsECF->ComprovantesNaoFiscais();
}
TVURuECFUnidadesMedida& TVURuECF::UnidadesMedida() {
  Rotulo("UnidadesMedida");
  return fsECF->UnidadesMedida();
}

// ---- Rates ----

void TVURuECF::CarregaAliquotas() {
  Rotulo("CarregaAliquotas");
  fsECF->CarregaAliquotas();
}
void TVURuECF::LerTotaisAliquota() {
  Rotulo("LerTotaisAliquota");
  fsECF->LerTotaisAliquota();
}
// AliquotaICMS is a non-const reference handed straight on, so the driver is able to rewrite the
// caller's string; the label is built first and shows the text as it came in.
TVURuECFAliquota* TVURuECF::AchaICMSAliquota(std::string& AliquotaICMS) {
  RotuloSeVazio("AchaICMSAliquota( " + AliquotaICMS + " )");
  return fsECF->AchaICMSAliquota(AliquotaICMS);
}
TVURuECFAliquota* TVURuECF::AchaICMSAliquota(double Aliquota, char Tipo) {
  RotuloSeVazio("AchaICMSAliquota( " + FloatToStr(Aliquota) + " , " + std::string(1, Tipo) + " )");
  return fsECF->AchaICMSAliquota(Aliquota, Tipo);
}
TVURuECFAliquota* TVURuECF::AchaICMSIndice(const std::string& Indice) {
  RotuloSeVazio("AchaICMSIndice( " + Indice + " )");
  // Only the driver gets the trimmed index. For " 03 " the search is for "03", while the label
  // above still carries the spaces.
  return fsECF->AchaICMSIndice(Trim(Indice));
}
void TVURuECF::ProgramaAliquota(double Aliquota, char Tipo, const std::string& Posicao) {
  Rotulo("ProgramaAliquota( " + FloatToStr(Aliquota) + " , " + std::string(1, Tipo) + " , " + Posicao + " )");
  fsECF->ProgramaAliquota(Aliquota, Tipo, Posicao);
}

// ---- Non-taxed totalizers ----

void TVURuECF::CarregaTotalizadoresNaoTributados() {
  Rotulo("CarregaTotalizadoresNaoTributados");
  fsECF->CarregaTotalizadoresNaoTributados();
}
void TVURuECF::LerTotaisTotalizadoresNaoTributados() {
  Rotulo("LerTotaisTotalizadoresNaoTributados");
  fsECF->LerTotaisTotalizadoresNaoTributados();
}
TVURuECFTotalizadorNaoTributado* TVURuECF::AchaTotalizadorNaoTributadoIndice(const std::string& Indice) {
  RotuloSeVazio("AchaTotalizadorNaoTributadoIndice( " + Indice + " )");
  return fsECF->AchaTotalizadorNaoTributadoIndice(Trim(Indice));
}
double TVURuECF::SomaTotalizadorNaoTributadoIndice(const std::string& Indice) {
  // Trimmed as in the lookup above, so "03 " and "03" ask for the same total.
  return fsECF->SomaTotalizadorNaoTributadoIndice(Trim(Indice));
}

// ---- Payment forms ----

void TVURuECF::CarregaFormasPagamento() {
  Rotulo("CarregaFormasPagamento");
  fsECF->CarregaFormasPagamento();
  // Decoding has to follow the load, because it works on the items the load has just left in the
  // list. If the load throws, this step is skipped.
  DecodificaDescricoes(fsECF->ListaFormasPagamento());
}
void TVURuECF::LerTotaisFormaPagamento() {
  Rotulo("LerTotaisFormaPagamento");
  fsECF->LerTotaisFormaPagamento();
}
TVURuECFFormaPagamento* TVURuECF::AchaFPGDescricao(const std::string& Descricao, bool BuscaExata, bool IgnorarCase,
                                                   bool IgnorarAcentos) {
  RotuloSeVazio("AchaFPGDescricao( " + Descricao + ", " + Logico(BuscaExata) + ", " + Logico(IgnorarCase) + ", " +
                Logico(IgnorarAcentos) + " )");
  // Descricao goes on in the program's text, the form the load left the list's descriptions in;
  // encoding it here could make accented names miss. Unlike an index it is not trimmed, so outer
  // spaces reach the driver.
  return fsECF->AchaFPGDescricao(Descricao, BuscaExata, IgnorarCase, IgnorarAcentos);
}
TVURuECFFormaPagamento* TVURuECF::AchaFPGIndice(const std::string& Indice) {
  RotuloSeVazio("AchaFPGIndice( " + Indice + " )");
  return fsECF->AchaFPGIndice(Trim(Indice));
}
void TVURuECF::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado, const std::string& Posicao) {
  Rotulo("ProgramaFormaPagamento( " + Descricao + " , " + Logico(PermiteVinculado) + " , " + Posicao + " )");
  // The label is built before this line and so keeps the program's text. Descricao is the caller's
  // own string: after the call it holds the printer's code page, and a caller that still wants to
  // show the text needs a copy made beforehand.
  Descricao = CodificarPaginaDeCodigoECF(Descricao);
  fsECF->ProgramaFormaPagamento(Descricao, PermiteVinculado, Posicao);
}

// ---- Management reports ----

void TVURuECF::CarregaRelatoriosGerenciais() {
  Rotulo("CarregaRelatoriosGerenciais");
  fsECF->CarregaRelatoriosGerenciais();
  DecodificaDescricoes(fsECF->ListaRelatoriosGerenciais());
}
void TVURuECF::LerTotaisRelatoriosGerenciais() {
  Rotulo("LerTotaisRelatoriosGerenciais");
  fsECF->LerTotaisRelatoriosGerenciais();
}
TVURuECFRelatorioGerencial* TVURuECF::AchaRGDescricao(const std::string& Descricao, bool BuscaExata,
                                                      bool IgnorarCase) {
  RotuloSeVazio("AchaRGDescricao( " + Descricao + ", " + Logico(BuscaExata) + ", " + Logico(IgnorarCase) + " )");
  // The caller chooses only exactness and case here; there is no accent flag as in the payment
  // form search.
  return fsECF->AchaRGDescricao(Descricao, BuscaExata, IgnorarCase);
}
TVURuECFRelatorioGerencial* TVURuECF::AchaRGIndice(const std::string& Indice) {
  RotuloSeVazio("AchaRGIndice( " + Indice + " )");
  return fsECF->AchaRGIndice(Trim(Indice));
}
void TVURuECF::ProgramaRelatoriosGerenciais(std::string& Descricao, const std::string& Posicao) {
  Rotulo("ProgramaRelatoriosGerenciais( " + Descricao + " , " + Posicao + " )");
  // This too leaves the caller's string encoded, so passing the same variable to a second call
  // would encode it twice.
  Descricao = CodificarPaginaDeCodigoECF(Descricao);
  fsECF->ProgramaRelatorioGerencial(Descricao, Posicao);
}

// ---- Non-fiscal receipt kinds ----

void TVURuECF::CarregaComprovantesNaoFiscais() {
  Rotulo("CarregaComprovantesNaoFiscais");
  fsECF->CarregaComprovantesNaoFiscais();
  DecodificaDescricoes(fsECF->ListaComprovantesNaoFiscais());
}
void TVURuECF::LerTotaisComprovanteNaoFiscal() {
  Rotulo("LerTotaisComprovanteNaoFiscal");
  fsECF->LerTotaisComprovanteNaoFiscal();
}
TVURuECFComprovanteNaoFiscal* TVURuECF::AchaCNFDescricao(const std::string& Descricao, bool BuscaExata,
                                                         bool IgnorarCase) {
  RotuloSeVazio("AchaCNFDescricao( " + Descricao + ", " + Logico(BuscaExata) + ", " + Logico(IgnorarCase) + " )");
  return fsECF->AchaCNFDescricao(Descricao, BuscaExata, IgnorarCase);
}
TVURuECFComprovanteNaoFiscal* TVURuECF::AchaCNFIndice(const std::string& Indice) {
  RotuloSeVazio("AchaCNFIndice( " + Indice + " )");
  return fsECF->AchaCNFIndice(Trim(Indice));
}
TVURuECFComprovanteNaoFiscal* TVURuECF::AchaCNFFormaPagamento(const std::string& CodFPG) {
  Rotulo("AchaCNFFormaPagamento( " + CodFPG + " )");
  // The code is trimmed as an index would be, so "02 " and "02" are the same search.
  return fsECF->AchaCNFFormaPagamento(Trim(CodFPG));
}
void TVURuECF::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& Tipo,
                                            const std::string& Posicao) {
  Rotulo("ProgramaComprovanteNaoFiscal( " + Descricao + " , " + Tipo + " , " + Posicao + " )");
  // Only Descricao is converted; Tipo and Posicao go to the driver exactly as given, neither
  // encoded nor trimmed.
  Descricao = CodificarPaginaDeCodigoECF(Descricao);
  fsECF->ProgramaComprovanteNaoFiscal(Descricao, Tipo, Posicao);
}

// ---- Units ----

void TVURuECF::CarregaUnidadesMedida() {
  Rotulo("CarregaUnidadesMedida");
  fsECF->CarregaUnidadesMedida();
  // Decoded here so that the list's descriptions are in the same encoding as the text later given
  // to AchaUMDDescricao.
  DecodificaDescricoes(fsECF->ListaUnidadesMedida());
}
TVURuECFUnidadeMedida* TVURuECF::AchaUMDDescricao(const std::string& Descricao) {
  RotuloSeVazio("AchaUMDDescricao( " + Descricao + " )");
  return fsECF->AchaUMDDescricao(Descricao);
}
TVURuECFUnidadeMedida* TVURuECF::AchaUMDIndice(const std::string& Indice) {
  RotuloSeVazio("AchaUMDIndice( " + Indice + " )");
  return fsECF->AchaUMDIndice(Trim(Indice));
}
void TVURuECF::ProgramaUnidadeMedida(std::string& Descricao) {
  Rotulo("ProgramaUnidadeMedida( " + Descricao + " )");
  // Converted in the caller's string before the driver sees it. No position is taken, so this call
  // has no say in where the unit is stored.
  Descricao = CodificarPaginaDeCodigoECF(Descricao);
  fsECF->ProgramaUnidadeMedida(Descricao);
}
