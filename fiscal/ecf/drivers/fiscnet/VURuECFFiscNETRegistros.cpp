// The FiscNET properties that are one named register of the printer: dates,
// counters, day totals, sensors, state and the last document's type.

#include <cmath>
#include <functional>

#include "VURuECF.h"
#include "VURuECFFiscNET.h"
#include "VURuECFFiscNETReducaoZ.h"
#include "VURuPlataforma.h"

namespace fiscnet_registros {
// The printers of this first version answer no time and no paper or
// daylight-saving sensor; the computer's clock and "no" stand in.
constexpr const char* kVersaoSemSensores = "01.00.01";
}  // namespace fiscnet_registros

TDateTime TVURuECFFiscNET::GetDataHora() {
  const TDateTime data = LeData("Data");
  TDateTime hora = 0;
  try {
    hora = LeHora("Hora");
  } catch (const EVURuECFErro&) {
    if (GetNumVersao() != fiscnet_registros::kVersaoSemSensores) throw;
    const TDateTime agora = Now();
    hora = agora - std::floor(agora);
  }
  return std::floor(data) + hora;
}

std::string TVURuECFFiscNET::GetNumCupom() { return Contador("COO", 6); }
std::string TVURuECFFiscNET::GetNumCCF() { return Contador("CCF", 6); }
std::string TVURuECFFiscNET::GetNumReducoesZRestantes() { return Contador("CRZRestantes", 6); }
std::string TVURuECFFiscNET::GetNumCRO() { return Contador("CRO", 6); }
std::string TVURuECFFiscNET::GetNumGRG() { return Contador("GRG", 6); }
std::string TVURuECFFiscNET::GetNumGNF() { return Contador("GNF", 6); }
std::string TVURuECFFiscNET::GetNumCDC() { return Contador("CDC", 6); }
std::string TVURuECFFiscNET::GetNumCFC() { return Contador("CFC", 6); }
std::string TVURuECFFiscNET::GetNumCRZ() { return Contador("CRZ", 6); }
std::string TVURuECFFiscNET::GetNumCOOInicial() { return Contador("COOInicioDia", 6); }
std::string TVURuECFFiscNET::GetUsuarioAtual() { return Contador("ContadorProprietarios", 3); }
int TVURuECFFiscNET::GetNumUltItem() { return LeRegistradorInteiro("ContadorDocUltimoItemVendido"); }

std::string TVURuECFFiscNET::GetNumLoja() {
  if (fsNumLoja.empty()) fsNumLoja = Contador("Loja", 3);
  return fsNumLoja;
}

std::string TVURuECFFiscNET::GetNumECF() {
  if (fsNumECF.empty()) fsNumECF = Contador("ECF", 5);
  return fsNumECF;
}

std::string TVURuECFFiscNET::GetNumVersao() {
  if (fsNumVersao.empty()) fsNumVersao = LeRegistradorTexto("VersaoSW");
  return fsNumVersao;
}

std::string TVURuECFFiscNET::GetNumSerie() { return Trim(LeRegistradorTexto("NumeroSerieECF")); }
std::string TVURuECFFiscNET::GetNumSerieMFD() { return LeRegistradorTexto("NumeroSerieMFD"); }
std::string TVURuECFFiscNET::GetCNPJ() { return LeRegistradorTexto("CNPJ"); }
std::string TVURuECFFiscNET::GetIE() { return LeRegistradorTexto("IE"); }
std::string TVURuECFFiscNET::GetIM() { return LeRegistradorTexto("IM"); }
AnsiString TVURuECFFiscNET::GetCliche() { return LeRegistradorTexto("Cliche"); }
std::string TVURuECFFiscNET::GetSubModeloECF() { return fsModeloECF; }

std::string TVURuECFFiscNET::GetPAF() {
  fsPAF = LeRegistradorTexto("TextoLivre");
  return fsPAF;
}

double TVURuECFFiscNET::GetTotalPago() { return LeRegistradorMoeda("TotalDocValorPago"); }
double TVURuECFFiscNET::GetSubtotal() { return LeRegistradorMoeda("TotalDocLiquido"); }
double TVURuECFFiscNET::GetGrandeTotal() { return LeRegistradorMoeda("GT"); }
double TVURuECFFiscNET::GetVendaBruta() { return LeRegistradorMoeda("TotalDiaVendaBruta"); }
double TVURuECFFiscNET::GetTotalAcrescimos() { return LeRegistradorMoeda("TotalDiaAcrescimos"); }
double TVURuECFFiscNET::GetTotalAcrescimosISSQN() { return LeRegistradorMoeda("TotalDiaAcrescimosISSQN"); }
double TVURuECFFiscNET::GetTotalAcrescimosOPNF() { return LeRegistradorMoeda("TotalDiaAcrescimosNaoFiscais"); }
double TVURuECFFiscNET::GetTotalCancelamentos() { return LeRegistradorMoeda("TotalDiaCancelamentosIcms"); }
double TVURuECFFiscNET::GetTotalCancelamentosISSQN() { return LeRegistradorMoeda("TotalDiaCancelamentosISSQN"); }
double TVURuECFFiscNET::GetTotalCancelamentosOPNF() {
  return LeRegistradorMoeda("TotalDiaCancelamentosNaoFiscais");
}
double TVURuECFFiscNET::GetTotalDescontos() { return LeRegistradorMoeda("TotalDiaDescontos"); }
double TVURuECFFiscNET::GetTotalDescontosISSQN() { return LeRegistradorMoeda("TotalDiaDescontosISSQN"); }
double TVURuECFFiscNET::GetTotalDescontosOPNF() { return LeRegistradorMoeda("TotalDiaDescontosNaoFiscais"); }
double TVURuECFFiscNET::GetTotalTroco() { return LeRegistradorMoeda("TotalDiaTroco"); }
double TVURuECFFiscNET::GetTotalSubstituicaoTributaria() {
  return LeRegistradorMoeda("TotalDiaSubstituicaoTributariaICMS");
}
double TVURuECFFiscNET::GetTotalSubstituicaoTributariaISSQN() {
  return LeRegistradorMoeda("TotalDiaSubstituicaoTributariaISSQN");
}
double TVURuECFFiscNET::GetTotalIsencao() { return LeRegistradorMoeda("TotalDiaIsencaoICMS"); }
double TVURuECFFiscNET::GetTotalIsencaoISSQN() { return LeRegistradorMoeda("TotalDiaIsencaoISSQN"); }
double TVURuECFFiscNET::GetTotalNaoTributado() { return LeRegistradorMoeda("TotalDiaNaoTributadoICMS"); }
double TVURuECFFiscNET::GetTotalNaoTributadoISSQN() { return LeRegistradorMoeda("TotalDiaNaoTributadoISSQN"); }

bool TVURuECFFiscNET::GetGavetaAberta() { return LeIndicador("SensorGaveta"); }
bool TVURuECFFiscNET::GetChequePronto() { return LeIndicador("SensorCheque"); }

bool TVURuECFFiscNET::GetPoucoPapel() {
  try {
    return LeIndicador("SensorPoucoPapel");
  } catch (const EVURuECFErro&) {
    if (GetNumVersao() == fiscnet_registros::kVersaoSemSensores) return false;
    throw;
  }
}

bool TVURuECFFiscNET::GetHorarioVerao() {
  try {
    return LeIndicador("HorarioVerao");
  } catch (const EVURuECFErro&) {
    if (GetNumVersao() == fiscnet_registros::kVersaoSemSensores) return false;
    throw;
  }
}

TDateTime TVURuECFFiscNET::GetDataMovimento() {
  const bool aberto = LeIndicador("DiaAberto", "ValorTextoIndicador");
  const bool fechado = LeIndicador("DiaFechado", "ValorTextoIndicador");
  return LeData(aberto || fechado ? "DataAbertura" : "Data");
}

TDateTime TVURuECFFiscNET::GetDataHoraUltimaReducaoZ() {
  const std::string n = std::to_string(vuruecf::Contador(GetNumCRZ()));
  TDateTime r = LeData("DataReducao[" + n + "]");
  try {
    r = std::floor(r) + LeHora("HoraReducao[" + n + "]");
  } catch (const EVURuECFFiscNET& e) {
    if (e.CodRetorno != 11000) throw;
  }
  return r;
}

TVURuECFEstado TVURuECFFiscNET::GetEstado() {
  if (!fpAtivo) {
    fpEstado = estNaoInicializada;
    return fpEstado;
  }
  TVURuECFEstado e = estDesconhecido;
  switch (LeRegistradorInteiro("EstadoFiscal")) {
    case 1: e = estLivre; break;
    case 2: e = estVenda; break;
    case 4:
    case 8:
    case 16: e = estPagamento; break;
    case 32:
    case 64: e = estRelatorio; break;
    case 128: e = estNaoFiscal; break;
    default: break;
  }
  if (e == estVenda && fsEmPagamento) e = estPagamento;
  if (e == estDesconhecido || e == estLivre) {
    const int indicadores = LeRegistradorInteiro("Indicadores");
    if (indicadores & 32)
      e = estBloqueada;
    else if (indicadores & 128)
      e = estRequerZ;
  }
  fpEstado = e;
  return e;
}

bool TVURuECFFiscNET::GetArredonda() {
  if (fsArredonda == -1) {
    try {
      fsArredonda = LeRegistradorInteiro("Arredondamento");
    } catch (const EVURuECFFiscNET& e) {
      if (e.NomeErro != "ErroProtNomeRegistrador") throw;
      fsArredonda = 1;
    }
  }
  return fsArredonda == 0 || fsArredonda == 2;
}

bool TVURuECFFiscNET::GetParamDescontoISSQN() {
  try {
    return LeRegistradorInteiro("PermiteISS") == 15;
  } catch (const EVURuECFFiscNET& e) {
    if (e.NomeErro != "ErroProtNomeRegistrador") throw;
    return false;
  }
}

TVURuECFTipoDocumento TVURuECFFiscNET::TipoDocumento(int Codigo) {
  switch (Codigo) {
    case 1: return docLX;
    case 2: return docRZ;
    case 3: return docCF;
    case 4:
    case 5:
    case 6: return docCNF;
    case 7:
    case 8: return docCFCancelamento;
    case 9: return docCNFCancelamento;
    case 10: return docCupomAdicional;
    case 11: return docLMF;
    case 12:
    case 13:
    case 14: return docCCD;
    case 15: return docRG;
    case 16: return docEstornoPagto;
    case 17: return docEstornoCCD;
    default: return docNenhum;
  }
}

TVURuECFTipoDocumento TVURuECFFiscNET::GetTipoUltimoDocumento() {
  return TipoDocumento(LeRegistradorInteiro("TipoUltimoDocEmitido"));
}

// The last reduction from a few registers and the printer's fixed-width
// text; the counters, date and gross sale never stop it, the text does.
std::string TVURuECFFiscNET::GetDadosUltimaReducaoZ() {
  TVURuECF* c = ComponenteECFDoDriver(this);
  IniciaDadosReducaoZ();
  const TVURuECFAliquotas* aliquotas = &Aliquotas();
  const TVURuECFComprovantesNaoFiscais* comprovantes = &ComprovantesNaoFiscais();

  auto contador = [&](const std::function<std::string()>& Ler) {
    try {
      return vuruecf::Contador(Ler());
    } catch (const std::exception&) {
      return -1;
    }
  };
  const int crz = contador([&] { return c ? c->GetNumCRZ() : GetNumCRZ(); });
  const int cro = contador([&] { return c ? c->GetNumCRO() : GetNumCRO(); });
  TDateTime dataHora = 0;
  try {
    dataHora = c ? c->GetDataHoraUltimaReducaoZ() : GetDataHoraUltimaReducaoZ();
  } catch (const std::exception&) {
  }
  double vendaBruta = -1;
  try {
    vendaBruta = LeRegistradorMoeda("VendaBrutaReducao[" + std::to_string(crz) + "]");
  } catch (const std::exception&) {
  }
  const std::string texto = LeRegistradorTexto("DadosUltimaReducaoZ");

  TVURuECFDadosRZ& z = DadosReducaoZClass();
  z.DataHoraEmissao = dataHora;
  z.CRO = cro;
  z.CRZ = crz;
  z.ValorVendaBruta = vendaBruta;
  fiscnet::LeDadosReducaoZ(z, texto, aliquotas, comprovantes);
  z.CalculaValoresVirtuais();
  return z.MontaDadosReducaoZ();
}
