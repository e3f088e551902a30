// The Quattro driver's register reads and the printer's state. A reply
// without the start its register has reads as the neutral value (0, empty,
// today) instead of failing.

#include <algorithm>

#include "VURuECFQuattro.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using quattro::Reg;

// Turns the printer's fixed-position replies into amounts, texts, dates and the receipt state.
// LeRegistro, LeCampo and LeDinheiro take a register's command and layout from the table behind
// quattro::Registro, and most getters are thin calls on them; Status() parses the "28" reply that
// the clock, the subtotal, the amount paid and the state share. Nearly every call asks the printer
// again, but the ECF number, version, CRO and rounding flag stay in members once read. GetEstado
// stores its answer in fpEstado, which it falls back on.
AnsiString TVURuECFQuattro::LeRegistro(Reg Campo) {
  const quattro::CampoRegistro& c = quattro::Registro(Campo);
  const AnsiString r = EnviaComando(c.Comando);
  return quattro::Comeca(r, c.Inicio) ? r : AnsiString();
}

AnsiString TVURuECFQuattro::LeCampo(Reg Campo) {
  return quattro::LeCampo(EnviaComando(quattro::Registro(Campo).Comando), Campo);
}

// Going through LeRegistro means the digits of a reply with the wrong start are never taken for
// money.
double TVURuECFQuattro::LeDinheiro(Reg Campo) {
  const quattro::CampoRegistro& c = quattro::Registro(Campo);
  return quattro::CampoDinheiro(LeRegistro(Campo), c.Posicao, c.Tamanho);
}

quattro::Status28 TVURuECFQuattro::Status() { return quattro::LeStatus28(EnviaComando("28")); }

TDateTime TVURuECFQuattro::GetDataHora() {
  const quattro::Status28 s = Status();
  if (!s.Valido) return 0;
  const TDateTime d = quattro::DataDDMMYY(s.Data);
  TDateTime h = 0;
  // An hour that cannot be encoded counts as midnight, so the date is still returned.
  if (!TryEncodeTime(s.Hora, s.Minuto, 0, 0, h)) h = 0;
  // Without a date the hour is dropped too, which keeps 0 as the one value for "unknown".
  return d == 0 ? 0 : d + h;
}

std::string TVURuECFQuattro::GetNumCupom() {
  const AnsiString f = LeCampo(Reg::COO);
  // Six blanks keep an unread number apart from a real 000000; a field of 123 gives 000123.
  return f.empty() ? std::string(6, ' ') : ZerosEsquerda(f, 6);
}

std::string TVURuECFQuattro::GetNumECF() {
  // A failed read leaves the member empty, so the next call asks again.
  if (Trim(fsNumECF).empty()) {
    const AnsiString f = LeCampo(Reg::NumECF);
    fsNumECF = f.empty() ? std::string() : ZerosEsquerda(f, 4);
  }
  return fsNumECF;
}

std::string TVURuECFQuattro::GetNumSerie() { return Trim(LeCampo(Reg::NumSerie)); }

std::string TVURuECFQuattro::GetNumVersao() {
  if (fsNumVersao.empty()) fsNumVersao = LeCampo(Reg::Versao);
  return fsNumVersao;
}

double TVURuECFQuattro::GetSubtotal() {
  const quattro::Status28 s = Status();
  return s.Valido ? s.Subtotal : 0;
}

namespace {
// "5608": an 'S' in positions 5-6 means the receipt is in payment.
bool EmPagamento(const AnsiString& Resposta) { return quattro::CampoBrancos(Resposta, 5, 2).find('S') != std::string::npos; }
}  // namespace

double TVURuECFQuattro::GetTotalPago() {
  if (!EmPagamento(EnviaComando("5608"))) return 0;
  const quattro::Status28 s = Status();
  if (!s.Valido) return 0;
  // A subtotal of 5.00 with 4.00 remaining gives 1.00 paid; a remainder above the subtotal gives
  // 0, not a negative amount.
  return std::max(0.0, ArredondarPara(s.Subtotal - s.Restante, -2));
}

// Walks up to ten owner records, two on each of the pages A to E, and returns the last one in use.
// With three filled and dashes in the fourth, it stops at page B's second position and returns the
// third.
std::string TVURuECFQuattro::CampoUsuario(int Posicao1, int Posicao2, int Tamanho) {
  std::string r;
  for (char pagina = 'A'; pagina <= 'E'; ++pagina) {
    const AnsiString reg = EnviaComando(std::string("29") + pagina);
    if (!quattro::Comeca(reg, ".+T")) continue;
    for (int posicao : {Posicao1, Posicao2}) {
      const AnsiString f = quattro::Campo(reg, posicao, Tamanho);
      // A field of dashes (or none) is the first owner record not in use.
      if (f.find_first_not_of('-') == std::string::npos) return Trim(BytesAnsiParaTexto(r));
      r = f;
    }
  }
  return Trim(BytesAnsiParaTexto(r));
}

std::string TVURuECFQuattro::GetCNPJ() { return CampoUsuario(8, 61, 22); }
// In both records the IE starts where the CNPJ ends: 8 + 22 = 30 and 61 + 22 = 83.
std::string TVURuECFQuattro::GetIE() { return CampoUsuario(30, 83, 21); }

TDateTime TVURuECFQuattro::GetDataMovimento() {
  const TDateTime d = quattro::DataDDMMYY(LeCampo(Reg::DataMovimento));
  // The fallback is the computer's date, not the printer's.
  return d != 0 ? d : Date();
}

double TVURuECFQuattro::GetGrandeTotal() { return LeDinheiro(Reg::GrandeTotal); }

std::string TVURuECFQuattro::GetNumCRO() {
  if (Trim(fsNumCRO).empty()) fsNumCRO = LeCampo(Reg::CRO);
  return fsNumCRO;
}

std::string TVURuECFQuattro::GetNumCCF() {
  const AnsiString f = LeCampo(Reg::CCF);
  return f.empty() ? std::string() : ZerosEsquerda(f, 6);
}

std::string TVURuECFQuattro::GetNumCRZ() { return LeCampo(Reg::CRZ); }
double TVURuECFQuattro::GetVendaBruta() { return LeDinheiro(Reg::VendaBruta); }
double TVURuECFQuattro::GetTotalAcrescimos() { return LeDinheiro(Reg::Acrescimos); }

// Both amounts are cut from the one Cancelamentos reply; the ISS entry supplies only its position
// and size, and its own command is not sent.
double TVURuECFQuattro::GetTotalCancelamentos() {
  const AnsiString r = LeRegistro(Reg::Cancelamentos);
  const quattro::CampoRegistro& a = quattro::Registro(Reg::Cancelamentos);
  const quattro::CampoRegistro& b = quattro::Registro(Reg::CancelamentosISS);
  return ArredondarPara(
      quattro::CampoDinheiro(r, a.Posicao, a.Tamanho) + quattro::CampoDinheiro(r, b.Posicao, b.Tamanho), -2);
}

double TVURuECFQuattro::GetTotalDescontos() { return LeDinheiro(Reg::Descontos); }
double TVURuECFQuattro::GetTotalSubstituicaoTributaria() { return LeDinheiro(Reg::Substituicao); }
double TVURuECFQuattro::GetTotalNaoTributado() { return LeDinheiro(Reg::NaoTributado); }
double TVURuECFQuattro::GetTotalIsencao() { return LeDinheiro(Reg::Isento); }
std::string TVURuECFQuattro::GetNumCOOInicial() { return LeCampo(Reg::COOInicial); }

int TVURuECFQuattro::GetNumUltItem() {
  const AnsiString r = EnviaComando("28");
  // The four characters after ".+" hold the item number: ".+0012" gives 12.
  return quattro::Comeca(r, ".+0") ? quattro::Inteiro(quattro::Campo(r, 3, 4)) : 0;
}

// The first match wins, so the order of the tests is their priority. Further commands go out only
// while the state is undecided; a free printer costs four: "28", "5608", "5606" and "5605".
TVURuECFEstado TVURuECFQuattro::GetEstado() {
  if (!fpAtivo) return fpEstado = estNaoInicializada;
  const quattro::Status28 s = Status();
  // A reply that is no status leaves the state as last known.
  if (!s.Valido) return fpEstado;
  TVURuECFEstado e = estDesconhecido;
  if (s.Fase == 'F')
    e = estRequerZ;
  else if (s.RequerX)
    e = estRequerX;
  else if (s.Fase == 'S')
    e = estBloqueada;
  else if (fsFechando)
    e = estPagamento;
  if (e == estDesconhecido && EmPagamento(EnviaComando("5608"))) e = estPagamento;
  if (e == estDesconhecido) {
    const AnsiString r = EnviaComando("5606");
    if (quattro::Comeca(r, ".+06S")) {
      // ".+06SS" is a sale and ".+06S S" a report; ".+06NN" fails the start test above and leaves
      // the question to "5605".
      if (quattro::CampoBrancos(r, 6, 1) == "S")
        e = estVenda;
      else if (quattro::CampoBrancos(r, 7, 1) == "S")
        e = estRelatorio;
    }
  }
  if (e == estDesconhecido && quattro::Comeca(EnviaComando("5605"), ".+05S")) e = estRelatorio;
  if (e == estDesconhecido) e = estLivre;
  return fpEstado = e;
}

// Only ".+G000" means closed; any other reply counts as open.
bool TVURuECFQuattro::GetGavetaAberta() { return !quattro::Comeca(EnviaComando("22"), ".+G000"); }

bool TVURuECFQuattro::GetPoucoPapel() { return quattro::CampoBrancos(EnviaComando("23"), 6, 1) == "5"; }

bool TVURuECFQuattro::GetHorarioVerao() { return Status().HorarioVerao; }

bool TVURuECFQuattro::GetArredonda() {
  // A blank means not read yet. An empty field keeps it blank, so this call returns false and the
  // next one asks again.
  if (fsArredonda == ' ') {
    const AnsiString r = EnviaComando(quattro::Registro(Reg::Arredonda).Comando, 6);
    const AnsiString f = quattro::LeCampo(r, Reg::Arredonda);
    if (!f.empty()) fsArredonda = f[0];
  }
  return fsArredonda == 'S';
}
