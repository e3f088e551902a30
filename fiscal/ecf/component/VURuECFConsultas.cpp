// The printer queries of the component: each sets its log label (always, or
// only when no operation has set one, so a look-up inside an operation keeps
// the operation's), asks the driver, and brings money to the cent with halves
// to even.

#include <algorithm>

#include "VURuECF.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

std::string TVURuECF::GetModeloStr() { return fsECF->GetModeloStr(); }
std::string TVURuECF::GetNumCupom() {
  RotuloSeVazio("NumCupom");
  return fsECF->GetNumCupom();
}
std::string TVURuECF::GetNumECF() {
  RotuloSeVazio("NumECF");
  return fsECF->GetNumECF();
}
std::string TVURuECF::GetNumLoja() {
  RotuloSeVazio("NumLoja");
  return fsECF->GetNumLoja();
}
std::string TVURuECF::GetNumSerie() {
  RotuloSeVazio("NumSerie");
  return fsECF->GetNumSerie();
}
std::string TVURuECF::GetNumSerieMFD() {
  Rotulo("NumSerieMFD");
  return fsECF->GetNumSerieMFD();
}
std::string TVURuECF::GetNumVersao() {
  Rotulo("NumVersao");
  return fsECF->GetNumVersao();
}
std::string TVURuECF::GetNumReducoesZRestantes() {
  Rotulo("NumReducoesZRestantes");
  return fsECF->GetNumReducoesZRestantes();
}
std::string TVURuECF::GetNumCRO() {
  Rotulo("NumCRO");
  return fsECF->GetNumCRO();
}
std::string TVURuECF::GetNumCCF() {
  Rotulo("NumCCF");
  return fsECF->GetNumCCF();
}
std::string TVURuECF::GetNumGNF() {
  Rotulo("NumGNF");
  return fsECF->GetNumGNF();
}
std::string TVURuECF::GetNumGNFC() {
  Rotulo("NumGNFC");
  return fsECF->GetNumGNFC();
}
std::string TVURuECF::GetNumGRG() {
  Rotulo("NumGRG");
  return fsECF->GetNumGRG();
}
std::string TVURuECF::GetNumCDC() {
  Rotulo("NumCDC");
  return fsECF->GetNumCDC();
}
std::string TVURuECF::GetNumCFC() {
  Rotulo("NumCFC");
  return fsECF->GetNumCFC();
}
TVURuECFCancelados TVURuECF::LeCancelados() {
  Rotulo("NumCFC");
  TVURuECFCancelados c = fsECF->LeCancelados();
  c.Total = ArredondarMeioPar(c.Total, -2);
  return c;
}
std::string TVURuECF::GetNumCFD() {
  Rotulo("NumCFD");
  return fsECF->GetNumCFD();
}
std::string TVURuECF::GetNumNCN() {
  Rotulo("NumNCN");
  return fsECF->GetNumNCN();
}
std::string TVURuECF::GetNumCCDC() {
  Rotulo("NumCCDC");
  return fsECF->GetNumCCDC();
}
std::string TVURuECF::GetNumCRZ() {
  Rotulo("NumCRZ");
  return fsECF->GetNumCRZ();
}
std::string TVURuECF::GetNumCOOInicial() {
  Rotulo("NumCOOInicial");
  return fsECF->GetNumCOOInicial();
}
TDateTime TVURuECF::GetDataHora() {
  RotuloSeVazio("DataHora");
  return fsECF->GetDataHora();
}
TDateTime TVURuECF::GetDataMovimento() {
  RotuloSeVazio("DataMovimento");
  return fsECF->GetDataMovimento();
}
TDateTime TVURuECF::GetDataHoraUltimaReducaoZ() {
  RotuloSeVazio("DataHoraUltimaReducaoZ");
  return fsECF->GetDataHoraUltimaReducaoZ();
}
TDateTime TVURuECF::GetDataHoraSB() {
  Rotulo("DataHoraSB");
  return fsECF->GetDataHoraSB();
}
std::string TVURuECF::GetCNPJ() {
  RotuloSeVazio("CNPJ");
  return Trim(fsECF->GetCNPJ());
}
std::string TVURuECF::GetIE() {
  RotuloSeVazio("IE");
  return Trim(fsECF->GetIE());
}
std::string TVURuECF::GetIM() {
  Rotulo("IM");
  return Trim(fsECF->GetIM());
}
std::string TVURuECF::GetUsuarioAtual() {
  RotuloSeVazio("UsuarioAtual");
  return fsECF->GetUsuarioAtual();
}
std::string TVURuECF::GetSubModeloECF() {
  Rotulo("SubModeloECF");
  return fsECF->GetSubModeloECF();
}
std::string TVURuECF::GetPAF() {
  Rotulo("PAF");
  return fsECF->GetPAF();
}
double TVURuECF::GetVendaBruta() {
  Rotulo("VendaBruta");
  return ArredondarMeioPar(fsECF->GetVendaBruta(), -2);
}
double TVURuECF::GetTotalCancelamentos() {
  Rotulo("TotalCancelamentos");
  return ArredondarMeioPar(fsECF->GetTotalCancelamentos(), -2);
}
double TVURuECF::GetTotalCancelamentosEmAberto() {
  Rotulo("TotalCancelamentosEmAberto");
  return ArredondarMeioPar(fsECF->GetTotalCancelamentosEmAberto(), -2);
}
double TVURuECF::GetTotalDescontos() {
  Rotulo("TotalDescontos");
  return ArredondarMeioPar(fsECF->GetTotalDescontos(), -2);
}
double TVURuECF::GetTotalAcrescimos() {
  Rotulo("TotalAcrescimos");
  return ArredondarMeioPar(fsECF->GetTotalAcrescimos(), -2);
}
double TVURuECF::GetTotalTroco() {
  Rotulo("TotalTroco");
  return ArredondarMeioPar(fsECF->GetTotalTroco(), -2);
}
double TVURuECF::GetTotalSubstituicaoTributaria() {
  Rotulo("TotalSubstituicaoTributaria");
  return ArredondarMeioPar(fsECF->GetTotalSubstituicaoTributaria(), -2);
}
double TVURuECF::GetTotalNaoTributado() {
  Rotulo("TotalNaoTributado");
  return ArredondarMeioPar(fsECF->GetTotalNaoTributado(), -2);
}
double TVURuECF::GetTotalIsencao() {
  Rotulo("TotalIsencao");
  return ArredondarMeioPar(fsECF->GetTotalIsencao(), -2);
}
double TVURuECF::GetTotalNaoFiscal() {
  Rotulo("TotalNaoFiscal");
  return ArredondarMeioPar(fsECF->GetTotalNaoFiscal(), -2);
}
double TVURuECF::GetTotalCancelamentosISSQN() {
  Rotulo("TotalCancelamentosISSQN");
  return ArredondarMeioPar(fsECF->GetTotalCancelamentosISSQN(), -2);
}
double TVURuECF::GetTotalDescontosISSQN() {
  Rotulo("TotalDescontosISSQN");
  return ArredondarMeioPar(fsECF->GetTotalDescontosISSQN(), -2);
}
double TVURuECF::GetTotalAcrescimosISSQN() {
  Rotulo("TotalAcrescimosISSQN");
  return ArredondarMeioPar(fsECF->GetTotalAcrescimosISSQN(), -2);
}
double TVURuECF::GetTotalSubstituicaoTributariaISSQN() {
  Rotulo("TotalSubstituicaoTributariaISSQN");
  return ArredondarMeioPar(fsECF->GetTotalSubstituicaoTributariaISSQN(), -2);
}
double TVURuECF::GetTotalNaoTributadoISSQN() {
  Rotulo("TotalNaoTributadoISSQN");
  return ArredondarMeioPar(fsECF->GetTotalNaoTributadoISSQN(), -2);
}
double TVURuECF::GetTotalIsencaoISSQN() {
  Rotulo("TotalIsencaoISSQN");
  return ArredondarMeioPar(fsECF->GetTotalIsencaoISSQN(), -2);
}
double TVURuECF::GetTotalCancelamentosOPNF() {
  Rotulo("TotalCancelamentosOPNF");
  return ArredondarMeioPar(fsECF->GetTotalCancelamentosOPNF(), -2);
}
double TVURuECF::GetTotalDescontosOPNF() {
  Rotulo("TotalDescontosOPNF");
  return ArredondarMeioPar(fsECF->GetTotalDescontosOPNF(), -2);
}
double TVURuECF::GetTotalAcrescimosOPNF() {
  Rotulo("TotalAcrescimosOPNF");
  return ArredondarMeioPar(fsECF->GetTotalAcrescimosOPNF(), -2);
}
double TVURuECF::GetSubtotal() {
  Rotulo("Subtotal");
  return ArredondarMeioPar(fsECF->GetSubtotal(), -2);
}
double TVURuECF::GetTotalPago() {
  Rotulo("TotalPago");
  return ArredondarMeioPar(fsECF->GetTotalPago(), -2);
}
int TVURuECF::GetNumUltItem() {
  Rotulo("NumUltimoItem");
  return fsECF->GetNumUltItem();
}
bool TVURuECF::GetPoucoPapel() {
  RotuloSeVazio("PoucoPapel");
  return fsECF->GetPoucoPapel();
}
bool TVURuECF::GetHorarioVerao() {
  RotuloSeVazio("HorarioVerao");
  return fsECF->GetHorarioVerao();
}
bool TVURuECF::GetArredonda() {
  RotuloSeVazio("Arredonda");
  return fsECF->GetArredonda();
}
bool TVURuECF::GetParamDescontoISSQN() {
  Rotulo("ParamDescontoISSQNClass");
  return fsECF->GetParamDescontoISSQN();
}
TVURuECFTipoDocumento TVURuECF::GetTipoUltimoDocumento() {
  RotuloSeVazio("TipoUltimoDocumento");
  return fsECF->GetTipoUltimoDocumento();
}
bool TVURuECF::GetChequePronto() {
  Rotulo("ChequePronto");
  return fsECF->GetChequePronto();
}
std::string TVURuECF::GetDadosReducaoZ() {
  RotuloSeVazio("DadosReducaoZ");
  return fsECF->GetDadosReducaoZ();
}
std::string TVURuECF::GetDadosUltimaReducaoZ() {
  RotuloSeVazio("DadosUltimaReducaoZ");
  return fsECF->GetDadosUltimaReducaoZ();
}

std::string TVURuECF::GetCliche() {
  Rotulo("Cliche");
  AnsiString c = fsECF->GetCliche();
  c.erase(std::remove(c.begin(), c.end(), '\0'), c.end());
  return DecodificarPaginaDeCodigoECF(c);
}

std::string TVURuECF::GetMFAdicional() {
  RotuloSeVazio("MF Adicional");
  const std::string s = fsECF->GetNumSerie();
  if (!s.empty() && CaractereLetra(static_cast<unsigned char>(s.back()))) return s.substr(s.size() - 1);
  return "";
}

double TVURuECF::GetGrandeTotal() {
  RotuloSeVazio("GrandeTotal");
  const bool ignorava = fsECF->IgnorarErroSemPapel;
  fsECF->IgnorarErroSemPapel = true;
  double r = 0;
  try {
    r = fsECF->GetGrandeTotal();
  } catch (...) {
    fsECF->IgnorarErroSemPapel = ignorava;
    throw;
  }
  fsECF->IgnorarErroSemPapel = ignorava;
  return ArredondarMeioPar(r, -2);
}

bool TVURuECF::GetGavetaAberta() {
  Rotulo("GavetaAberta");
  const bool aberta = fsECF->GetGavetaAberta();
  return GavetaSinalInvertido ? !aberta : aberta;
}

TVURuECFDadosRZ& TVURuECF::DadosReducaoZClass() {
  RotuloSeVazio("DadosReducaoZClass");
  return fsECF->DadosReducaoZClass();
}

TVURuECFTotalizadoresNaoTributados& TVURuECF::TotalizadoresNaoTributados() {
  Rotulo("TotalizadoresNaoTributados");
  return fsECF->TotalizadoresNaoTributados();
}
