// The ESC/ECF readings: counters, totals and identification texts read from
// the printer's registers (amounts as integers with two implied decimals),
// the document state by brand, and the data of the last Z reduction.

#include <cctype>

#include "VURuECF.h"
#include "VURuECFCampos.h"
#include "VURuECFEscECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace escecf_leituras {

// Rounds to hundredths, which clears the binary residue a subtraction of amounts can leave.
double Cent(double Valor) { return ArredondarPara(Valor, -2); }


}  // namespace escecf_leituras


// The same reply ends in V during summer time, which GetHorarioVerao reads.
TDateTime TVURuECFEscECF::GetDataHora() { return DataHoraEscECF(RetornaInfoECF("9")); }

std::string TVURuECFEscECF::GetNumCupom() {
  // Right after a document the printer may still report another register
  // type in field 0: asked again, a few times.
  std::string r;
  for (int i = 0; i < 5 && r.empty(); ++i) {
    RetornaInfoECF("1|1");
    const TStringList& p = fsEscECFResposta->Params();
    // Field 0 must repeat the register type asked for. A reply of "1" and "000123" gives "000123";
    // one starting with "4" is dropped and the question repeated. After five misses the result is
    // an empty string.
    if (p.Count() >= 2 && p[0] == "1") r = p[1];
  }
  return r;
}

std::string TVURuECFEscECF::GetNumECF() { return fsNumECF; }

std::string TVURuECFEscECF::GetNumLoja() {
  // Read from the printer once and then kept. A brand without a case below, or a blank answer,
  // leaves the field blank, and the next call tries again.
  if (Trim(fsNumLoja).empty()) {
    if (IsBematech())
      fsNumLoja = Campo("99|5", 1);
    else if (IsEpson())
      fsNumLoja = Campo("99|15", 9);
    else if (IsDaruma())
      fsNumLoja = RetornaInfoECF("200|129");
  }
  return fsNumLoja;
}

std::string TVURuECFEscECF::GetNumSerie() { return RetornaInfoECF("15|4"); }
std::string TVURuECFEscECF::GetCNPJ() { return RetornaInfoECF("15|8"); }
std::string TVURuECFEscECF::GetIE() { return RetornaInfoECF("15|9"); }
std::string TVURuECFEscECF::GetIM() { return RetornaInfoECF("15|10"); }
std::string TVURuECFEscECF::GetNumVersao() { return fsNumVersao; }

double TVURuECFEscECF::GetSubtotal() { return ValorMemoria("SubTotal", 0); }

double TVURuECFEscECF::GetTotalPago() {
  // The default of -1 tells a total that was not recorded from a recorded zero, which is returned
  // as it is.
  const double pago = ValorMemoria("TotalPago", -1);
  if (pago >= 0) return pago;
  const double aPagar = ValorMemoria("TotalAPagar", 0);
  // Worked out from what is left to pay: a subtotal of 50.00 with 20.00 still due gives 30.00.
  // Both values come from the saved answers, not from a new reading.
  if (aPagar > 0) return escecf_leituras::Cent(GetSubtotal() - aPagar);
  return 0;
}

std::string TVURuECFEscECF::GetNumReducoesZRestantes() { return Campo("1|15", 1); }

AnsiString TVURuECFEscECF::GetCliche() {
  return RetornaInfoECF("15|15") + "\r\n" + RetornaInfoECF("15|16") + "\r\n" + RetornaInfoECF("15|17");
}

std::string TVURuECFEscECF::GetUsuarioAtual() { return "1"; }

TDateTime TVURuECFEscECF::GetDataHoraSB() {
  // Zero marks a date not yet read; if the base class also returns zero, the next call asks it
  // again.
  if (fsDataHoraSB == 0) fsDataHoraSB = TVURuECFClass::GetDataHoraSB();
  return fsDataHoraSB;
}

std::string TVURuECFEscECF::GetSubModeloECF() { return fsModeloECF; }
std::string TVURuECFEscECF::GetPAF() { return fsPAF; }

TDateTime TVURuECFEscECF::GetDataMovimento() {
  try {
    return DataEscECF(Campo("8", 0));
  } catch (const EConvertError&) {
    // A malformed or missing date becomes 0. Other exceptions go on to the caller.
    return 0;
  } catch (const std::out_of_range&) {
    return 0;
  }
}

double TVURuECFEscECF::GetGrandeTotal() { return ValorCampo("4|1", 1); }
double TVURuECFEscECF::GetVendaBruta() { return ValorCampo("4|2", 1); }

std::string TVURuECFEscECF::GetNumCRO() {
  // Kept after the first successful reading, so a counter that changes later is seen only once
  // fsNumCRO is blank again.
  if (Trim(fsNumCRO).empty()) fsNumCRO = Campo("1|3", 1);
  return fsNumCRO;
}

// In the counter replies field 0 is the register type, as GetNumCupom checks, and the number
// itself is field 1.
std::string TVURuECFEscECF::GetNumCCF() { return Campo("1|5", 1); }
std::string TVURuECFEscECF::GetNumGNF() { return Campo("1|2", 1); }
std::string TVURuECFEscECF::GetNumGRG() { return Campo("1|9", 1); }
std::string TVURuECFEscECF::GetNumCDC() { return Campo("1|8", 1); }
std::string TVURuECFEscECF::GetNumCFC() { return Campo("1|11", 1); }
std::string TVURuECFEscECF::GetNumGNFC() { return Campo("1|10", 1); }
std::string TVURuECFEscECF::GetNumCRZ() { return Campo("1|4", 1); }
std::string TVURuECFEscECF::GetNumCFD() { return Campo("1|7", 1); }
std::string TVURuECFEscECF::GetNumNCN() { return Campo("1|14", 1); }

double TVURuECFEscECF::GetTotalTroco() { return ValorCampo("7|21", 1); }
double TVURuECFEscECF::GetTotalAcrescimos() { return ValorCampo("4|8", 1); }
double TVURuECFEscECF::GetTotalCancelamentos() { return ValorCampo("4|3", 1); }
double TVURuECFEscECF::GetTotalDescontos() { return ValorCampo("4|4", 1); }
double TVURuECFEscECF::GetTotalAcrescimosISSQN() { return ValorCampo("4|9", 1); }
double TVURuECFEscECF::GetTotalCancelamentosISSQN() { return ValorCampo("4|5", 1); }
double TVURuECFEscECF::GetTotalDescontosISSQN() { return ValorCampo("4|6", 1); }

// Register 8 serves three methods: field 0 is the movement date, field 1 the reduction state used
// by GetEstado, and field 2 this number.
std::string TVURuECFEscECF::GetNumCOOInicial() { return Campo("8", 2); }

int TVURuECFEscECF::GetNumUltItem() {
  if (IsEpson()) return vuruecfcampos::CampoContador(Campo("99|03", 0));
  const TVURuInformacao* f = RespostasComando().FindFieldByName("NumUltItem");
  return f ? vuruecfcampos::CampoContador(f->GetAsString()) : 0;
}

TVURuECFEstado TVURuECFEscECF::GetEstado() {
  // The state is built in layers: the document code first, then the maker's byte, the payment
  // flag, the blocked day and the reduction state. Later steps refine what earlier ones set, so
  // their order matters.
  fpEstado = estNaoInicializada;
  if (!fpAtivo) return fpEstado;
  fpEstado = estDesconhecido;
  const std::string estado = RetornaInfoECF("16|5");
  // A blank answer becomes -1, which matches no case and leaves estDesconhecido.
  switch (Trim(estado).empty() ? -1 : vuruecf::Contador(estado)) {
    case 0: fpEstado = estLivre; break;
    case 10: fpEstado = estVenda; break;
    case 11: case 12: case 13: case 21: case 22: case 23: fpEstado = estPagamento; break;
    case 20: fpEstado = estNaoFiscal; break;
    case 30: case 31: case 32: fpEstado = estRelatorio; break;
    default: break;
  }
  // A Daruma flags a blocked day and a due reduction in the maker's byte.
  if (IsDaruma() && fpEstado == estLivre) {
    // This byte belongs to the reply to 16|5, so it has to be read before another reading replaces
    // that reply. Bit 4 wins over bit 5: 32 gives estRequerZ, but 48 gives estBloqueada.
    const std::uint8_t fab = fsEscECFResposta->RET().Fabricante();
    if (fab & (1 << 4)) return fpEstado = estBloqueada;
    if (fab & (1 << 5)) return fpEstado = estRequerZ;
  }
  if (fpEstado == estVenda && fsEmPagamento) fpEstado = estPagamento;
  // An open document is not tested for a blocked day, so a sale, payment, voucher or report keeps
  // its state.
  if (fpEstado == estDesconhecido || fpEstado == estLivre) {
    if (vuruecfcampos::CampoContador(RetornaInfoECF("16|4")) == 3) fpEstado = estBloqueada;
  }
  if (fpEstado == estLivre || fpEstado == estBloqueada) {
    const int z = vuruecfcampos::CampoContador(Campo("8", 1));
    if (z == 2) {
      fpEstado = estRequerZ;
      if (IsBematech() && BitLigado(vuruecfcampos::CampoContador(Campo("99|10", 0)), 3)) fpEstado = estBloqueada;
    } else if (fpEstado == estBloqueada && z == 0 && IsEpson()) {
      RetornaInfoECF("99|21");
      const TStringList& p = fsEscECFResposta->Params();
      // Index 11 is the twelfth field. Without "S" there, or with a shorter reply, the Epson stays
      // blocked.
      if (p.Count() > 11 && p[11] == "S") fpEstado = estRequerZ;
    } else if (fpEstado == estBloqueada && (z == 0 || z == 1)) {
      // A blocked answer is taken back when field 1 of register 8 is 1, or 0 on a brand other than
      // Epson. A Daruma blocked by its maker's byte has already returned and is not affected.
      fpEstado = estLivre;
    }
  }
  return fpEstado;
}

bool TVURuECFEscECF::GetGavetaAberta() { return RetornaInfoECF("16|1") == "1"; }
// A text comparison: "1" and "2" count as low paper, "0" and an empty answer do not.
bool TVURuECFEscECF::GetPoucoPapel() { return RetornaInfoECF("16|2") > "0"; }

bool TVURuECFEscECF::GetHorarioVerao() {
  const AnsiString r = RetornaInfoECF("9");
  // The empty test must come first, since back() on an empty string is undefined.
  return !r.empty() && std::toupper(static_cast<unsigned char>(r.back())) == 'V';
}

bool TVURuECFEscECF::GetParamDescontoISSQN() { return true; }

TVURuECFTipoDocumento TVURuECFEscECF::GetTipoUltimoDocumento() {
  if (!IsEpson()) return TVURuECFClass::GetTipoUltimoDocumento();
  switch (vuruecfcampos::CampoContador(Campo("99|09", 0))) {
    case 1: return docCF;
    case 2: return docRZ;
    case 3: return docLX;
    case 5: return docLMF;
    case 22: return docCupomAdicional;
    case 23: return docCFCancelamento;
    case 24: return docCNF;
    case 25: return docCNFCancelamento;
    case 26: return docEstornoPagto;
    case 27: return docCCD;
    case 28: return docEstornoCCD;
    case 29: return docRG;
    default: return docNenhum;
  }
}
