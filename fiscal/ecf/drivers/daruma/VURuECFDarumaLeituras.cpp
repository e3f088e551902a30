// The Daruma readings: counters, totals, dates and identification. The MFD
// family reads one numbered register each; the FS-2000 and the FS-345/FS-315
// read fixed positions of a few status replies (positions count from 1 at the
// reply's ':').

#include "VURuECF.h"
#include "VURuECFDaruma.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace daruma;

namespace {


// A date and time from digit fields; false when they name no moment.
bool Momento(int Dia, int Mes, int Ano, int Hora, int Minuto, int Segundo, TDateTime& Result) {
  TDateTime d = 0, t = 0;
  if (!TryEncodeDate(Ano, Mes, Dia, d) || !TryEncodeTime(Hora, Minuto, Segundo, 0, t)) return false;
  Result = d + t;
  return true;
}
int SeculoAtual() {
  int ano = 0, mes = 0, dia = 0;
  DecodeDate(Now(), ano, mes, dia);
  return ano / 100 * 100;
}
// "ddmmyyyyhhnnss"; 0 when it names no moment.
TDateTime DataHora14(const AnsiString& t) {
  TDateTime r = 0;
  if (t.size() < 14 || !SoDigitos(t.substr(0, 14))) return 0;
  Momento(Inteiro(t.substr(0, 2)), Inteiro(t.substr(2, 2)), Inteiro(t.substr(4, 4)), Inteiro(t.substr(8, 2)),
          Inteiro(t.substr(10, 2)), Inteiro(t.substr(12, 2)), r);
  return r;
}
// "ddmmyyhhnnss", the century the computer's clock is in; 0 when it names no moment.
TDateTime DataHora12(const AnsiString& t) {
  TDateTime r = 0;
  if (t.size() < 12 || !SoDigitos(t.substr(0, 12))) return 0;
  Momento(Inteiro(t.substr(0, 2)), Inteiro(t.substr(2, 2)), SeculoAtual() + Inteiro(t.substr(4, 2)),
          Inteiro(t.substr(6, 2)), Inteiro(t.substr(8, 2)), Inteiro(t.substr(10, 2)), r);
  return r;
}
// The 12 characters before a reply's last one.
AnsiString Doze(const AnsiString& r) { return r.size() >= 13 ? r.substr(r.size() - 13, 12) : AnsiString(); }

}  // namespace

AnsiString TVURuECFDaruma::ComPrefixo(const AnsiString& cmd, const AnsiString& Prefixo) {
  const AnsiString r = EnviaComando(cmd);
  return r.compare(0, Prefixo.size() + 1, ":" + Prefixo) == 0 ? r : AnsiString();
}

AnsiString TVURuECFDaruma::LeRetornoStatus() {
  if (fsRet244.empty()) {
    const AnsiString r = EnviaComando("\x1B\xF4");
    if (r.compare(0, 3, ":\x1B\xF4") == 0) fsRet244 = r;
  }
  return fsRet244;
}

// ---- Counters ----

std::string TVURuECFDaruma::GetNumCupom() {
  if (fpMFD) return !Trim(fsNumCupom).empty() ? Trim(fsNumCupom) : std::string(Registrador(26));
  if (FS2000()) {
    if (!fsNumCupom.empty()) return fsNumCupom;
    const AnsiString r = ComPrefixo("\x1B\xEB", "");
    return r.empty() ? "" : InteiroComZeros(InteiroEm(r, 8, 6), 6);
  }
  const AnsiString r = ComPrefixo("\x1B\xEF", "\x1B\xEF");
  if (r.empty()) return "";
  // While a coupon is open (state '2') the counter already names the next one.
  return InteiroComZeros(InteiroEm(r, 9, 6) - (Posicoes(r, 8, 1) == "2" ? 1 : 0), 6);
}

std::string TVURuECFDaruma::GetNumCCF() {
  if (fpMFD) return !fsNumCCF.empty() ? fsNumCCF : std::string(Registrador(30));
  return GetNumCupom();
}

std::string TVURuECFDaruma::GetNumReducoesZRestantes() { return Registrador(25); }

std::string TVURuECFDaruma::GetNumGNF() {
  if (fpMFD) return Registrador(28);
  if (FS2000()) return Posicoes(ComPrefixo("\x1B\xED", ""), 19, 6);
  return Posicoes(LeRetornoStatus(), 16, 6);
}

std::string TVURuECFDaruma::GetNumGRG() { return fpMFD ? std::string(Registrador(33)) : "0"; }
std::string TVURuECFDaruma::GetNumCDC() { return fpMFD ? std::string(Registrador(45)) : "0"; }
std::string TVURuECFDaruma::GetNumCFC() { return fpMFD ? std::string(Registrador(39)) : "0"; }

std::string TVURuECFDaruma::GetNumECF() {
  if (!Trim(fsNumECF).empty()) return fsNumECF;
  if (fpMFD) fsNumECF = Registrador(107);
  else if (FS2000()) fsNumECF = Posicoes(EnviaComando("\x1B\xE9"), 29, 4);
  else fsNumECF = Posicoes(ComPrefixo("\x1B\xEF", "\x1B\xEF"), 4, 4);
  return fsNumECF;
}

std::string TVURuECFDaruma::GetNumLoja() {
  if (!Trim(fsNumLoja).empty()) return fsNumLoja;
  fsNumLoja = fpMFD ? std::string(Registrador(129)) : TVURuECFClass::GetNumLoja();
  return fsNumLoja;
}

std::string TVURuECFDaruma::GetNumCRO() {
  if (fpMFD) return Registrador(23);
  if (FS2000()) {
    if (fsNumCRO.empty()) fsNumCRO = Posicoes(ComPrefixo("\x1B\xED", ""), 49, 6);
    return fsNumCRO;
  }
  return Posicoes(LeRetornoStatus(), 38, 4);
}

std::string TVURuECFDaruma::GetNumCRZ() {
  if (fpMFD) return Registrador(24);
  if (FS2000()) return Posicoes(ComPrefixo("\x1B\xED", ""), 55, 6);
  return Posicoes(LeRetornoStatus(), 42, 4);
}

std::string TVURuECFDaruma::GetNumCOOInicial() {
  if (fpMFD) return IntToStr(Inteiro(Registrador(27)) + 1);
  if (FS2000()) return Posicoes(ComPrefixo("\x1B\xED", ""), 7, 6);
  return Posicoes(LeRetornoStatus(), 4, 6);
}

std::string TVURuECFDaruma::GetNumSerie() {
  if (fpMFD) return Registrador(78);
  if (FS2000()) return Posicoes(EnviaComando("\x1B\xE9"), 17, 8);
  const AnsiString r = EnviaComando("\x1B\xEC");
  if (r.compare(0, 2, ":V") != 0) return "";
  return Posicoes(r, 3, StrToIntDef(fsNumVersao, 0) > 344 ? 8 : 6);
}

std::string TVURuECFDaruma::GetNumSerieMFD() { return Registrador(77); }

// ---- Totals ----

double TVURuECFDaruma::GetGrandeTotal() {
  if (fpMFD) return Dinheiro(Registrador(1));
  if (FS2000()) return DinheiroEm(ComPrefixo("\x1B\xEB", ""), 41, 18);
  return DinheiroEm(ComPrefixo("\x1B\xEF", "\x1B\xEF"), 43, 18);
}

double TVURuECFDaruma::GetVendaBruta() {
  const double gt = GetGrandeTotal();
  double inicio = 0;
  if (fpMFD) inicio = Dinheiro(Registrador(2));
  else if (FS2000()) inicio = DinheiroEm(ComPrefixo("\x1B\xEC", ""), 7, 18);
  else inicio = DinheiroEm(ComPrefixo("\x1B\xF0", "\x1B\xF0"), 4, 18);
  return ArredondarPara(gt - inicio, -2);
}

// The third family's ESC 0xF0 reply holds these totals above version 344.
#define VURU_DARUMA_TOTAL(Nome, Reg, PosF0)                                                          \
  double TVURuECFDaruma::Nome() {                                                                    \
    if (fpMFD) return Dinheiro(Registrador(Reg));                                                    \
    if (!Antiga345()) return 0;                                                                      \
    return DinheiroEm(ComPrefixo("\x1B\xF0", "\x1B\xF0"), PosF0, 14);                             \
  }
VURU_DARUMA_TOTAL(GetTotalAcrescimos, 12, 316)
VURU_DARUMA_TOTAL(GetTotalCancelamentos, 13, 36)
VURU_DARUMA_TOTAL(GetTotalDescontos, 11, 22)
#undef VURU_DARUMA_TOTAL

double TVURuECFDaruma::GetTotalTroco() {
  if (fpMFD) return Dinheiro(Registrador(7));
  return DinheiroEm(LeRetornoStatus(), 274, 14);
}

#define VURU_DARUMA_SO_MFD(Nome, Reg) \
  double TVURuECFDaruma::Nome() { return fpMFD ? Dinheiro(Registrador(Reg)) : 0; }
VURU_DARUMA_SO_MFD(GetTotalAcrescimosISSQN, 15)
VURU_DARUMA_SO_MFD(GetTotalCancelamentosISSQN, 16)
VURU_DARUMA_SO_MFD(GetTotalDescontosISSQN, 14)
VURU_DARUMA_SO_MFD(GetTotalAcrescimosOPNF, 18)
VURU_DARUMA_SO_MFD(GetTotalCancelamentosOPNF, 19)
VURU_DARUMA_SO_MFD(GetTotalDescontosOPNF, 17)
#undef VURU_DARUMA_SO_MFD

// The MFD models sum the totalizer table; of the older ones only the FS-345
// gives the three ICMS totals, in its 0xF0 reply.
double TVURuECFDaruma::NaoTributado(const std::string& Prefixo, std::size_t PosF0) {
  if (fpMFD) return TotalNaoTributadoLido(Prefixo);
  if (PosF0 == 0 || !Antiga345()) return 0;
  return DinheiroEm(ComPrefixo("\x1B\xF0", "\x1B\xF0"), PosF0, 14);
}
double TVURuECFDaruma::GetTotalSubstituicaoTributaria() { return NaoTributado("F", 78); }
double TVURuECFDaruma::GetTotalIsencao() { return NaoTributado("I", 50); }
double TVURuECFDaruma::GetTotalNaoTributado() { return NaoTributado("N", 64); }
double TVURuECFDaruma::GetTotalSubstituicaoTributariaISSQN() { return NaoTributado("FS", 0); }
double TVURuECFDaruma::GetTotalIsencaoISSQN() { return NaoTributado("IS", 0); }
double TVURuECFDaruma::GetTotalNaoTributadoISSQN() { return NaoTributado("NS", 0); }

// ---- Identification ----

std::string TVURuECFDaruma::GetCNPJ() {
  if (fpMFD) return Trim(Registrador(90));
  return Antiga345() ? std::string(Posicoes(ComPrefixo("\x1B\xFB" "00", ""), 7, 18)) : "";
}
std::string TVURuECFDaruma::GetIE() {
  if (fpMFD) return Trim(Registrador(91));
  return Antiga345() ? std::string(Posicoes(ComPrefixo("\x1B\xFB" "00", ""), 30, 15)) : "";
}
std::string TVURuECFDaruma::GetIM() {
  if (fpMFD) return Posicoes(Registrador(92), 6, 20);
  return Antiga345() ? std::string(Posicoes(ComPrefixo("\x1B\xFB" "00", ""), 56, 15)) : "";
}
AnsiString TVURuECFDaruma::GetCliche() {
  if (fpMFD) return Trim(Registrador(132));
  return Antiga345() ? Posicoes(ComPrefixo("\x1B\xE8", ""), 2, 144) : AnsiString();
}

std::string TVURuECFDaruma::GetUsuarioAtual() {
  if (fpMFD) {
    fsUsuarioAtual = Trim(Registrador(94));
  } else if (Antiga345() && fsUsuarioAtual.empty()) {
    // The users are asked one by one; the first slot answering "??" is past the last.
    for (int n = 1; n <= 50; ++n) {
      const AnsiString r = ComPrefixo("\x1B\xFB" + InteiroComZeros(n, 2), "");
      if (!r.empty() && Posicoes(r, 2, 2) == "??") {
        fsUsuarioAtual = InteiroComZeros(n - 1, 2);
        break;
      }
    }
  }
  return fsUsuarioAtual;
}

std::string TVURuECFDaruma::GetSubModeloECF() {
  if (Trim(fsSubModeloECF).empty()) fsSubModeloECF = Trim(Registrador(81));
  return fsSubModeloECF;
}

std::string TVURuECFDaruma::GetPAF() { return Registrador(131); }
bool TVURuECFDaruma::GetParamDescontoISSQN() { return fpMFD && Registrador(109) == "1"; }

bool TVURuECFDaruma::GetHorarioVerao() {
  if (fpMFD) return Registrador(108) == "1";
  return Posicoes(EnviaComando("\x1B\xE5"), FS2000() ? 9 : 7, 1) == "1";
}

bool TVURuECFDaruma::GetArredonda() {
  if (fsArredonda == ' ') {
    if (fpMFD || FS2000()) fsArredonda = 'N';
    else fsArredonda = Posicoes(EnviaComando("\x1B\xE5"), 6, 1) == "1" ? 'S' : 'N';
  }
  return fsArredonda == 'S';
}

// ---- Dates ----

TDateTime TVURuECFDaruma::GetDataHora() {
  const TDateTime r = fpMFD ? DataHora14(Registrador(66)) : DataHora12(Doze(EnviaComando("\x1B\xE6")));
  if (r == 0) throw EConvertError(TextoNativo("Data e hora inválidas na impressora " + fpModeloStr));
  return r;
}

TDateTime TVURuECFDaruma::GetDataHoraSB() {
  const TDateTime r = fpMFD ? DataHora14(Registrador(85)) : DataHora12(Doze(EnviaComando("\x1B\xDD")));
  if (r == 0) throw EConvertError(TextoNativo("Data e hora do software básico inválidas na impressora " + fpModeloStr));
  return r;
}

TDateTime TVURuECFDaruma::GetDataMovimento() {
  if (fpMFD) {
    const AnsiString t = Registrador(70);
    // 01/01/2000 stands for a printer that has never had a movement.
    if (t == "01012000") return 0;
    return DataHora14(t.substr(0, 8) + "000000");
  }
  if (!Antiga345()) return 0;
  const AnsiString t = Posicoes(ComPrefixo("\x1B\xFA", ""), 2, 6);
  return DataHora12(t + "000000");
}

TDateTime TVURuECFDaruma::GetDataHoraUltimaReducaoZ() { return fpMFD ? DataHora14(Registrador(154)) : 0; }

// ---- The last Z reduction (register 140 of the MFD family) ----

std::string TVURuECFDaruma::GetDadosUltimaReducaoZ() {
  if (!fpMFD) return "";
  IniciaDadosReducaoZ();
  TVURuECFAliquotas& aliquotas = Aliquotas();
  TVURuECFComprovantesNaoFiscais& cnfs = ComprovantesNaoFiscais();
  TVURuECFRelatoriosGerenciais& rgs = RelatoriosGerenciais();
  TVURuECFDadosRZ& z = DadosReducaoZClass();
  z.DataHoraEmissao = GetDataHoraUltimaReducaoZ();

  const AnsiString r = Registrador(140);
  auto valor = [&](std::size_t p, std::size_t n = 14) { return DinheiroEm(r, p, n); };
  auto contador = [&](std::size_t p, std::size_t n) { return InteiroEm(r, p, n); };
  TDateTime movimento = 0;
  if (TryEncodeDate(2000 + contador(7, 2), contador(3, 2), contador(1, 2), movimento)) z.SetDataDoMovimento(movimento);
  z.ValorGrandeTotal = valor(9, 18);
  const double g0 = valor(27, 18);
  z.DescontoICMS = valor(45);
  z.DescontoISSQN = valor(59);
  z.CancelamentoICMS = valor(73);
  z.CancelamentoISSQN = valor(87);
  z.AcrescimoICMS = valor(101);
  z.AcrescimoISSQN = valor(115);
  z.SubstituicaoTributariaICMS = ArredondarPara(valor(353) + valor(367), -2);
  z.IsentoICMS = ArredondarPara(valor(381) + valor(395), -2);
  z.NaoTributadoICMS = ArredondarPara(valor(409) + valor(423), -2);
  z.SubstituicaoTributariaISSQN = ArredondarPara(valor(437) + valor(451), -2);
  z.IsentoISSQN = ArredondarPara(valor(465) + valor(479), -2);
  z.NaoTributadoISSQN = ArredondarPara(valor(493) + valor(507), -2);
  z.DescontoOPNF = valor(801);
  z.CancelamentoOPNF = valor(815);
  z.AcrescimoOPNF = valor(829);
  z.CRO = contador(923, 4);
  z.CRZ = contador(927, 4);
  z.COO = contador(935, 6);
  z.GNF = contador(941, 6);
  z.CCF = contador(947, 6);
  z.GRG = contador(959, 6);
  z.CFD = contador(965, 6);
  z.CFC = contador(985, 4);
  z.NCN = contador(997, 4);
  z.CDC = contador(1001, 4);
  z.ValorVendaBruta = ArredondarPara(z.ValorGrandeTotal - g0, -2);

  for (int i = 0; i < aliquotas.Count(); ++i) {
    auto* a = new TVURuECFAliquota;
    a->Assign(*aliquotas[i]);
    a->Total = valor(129 + 14 * static_cast<std::size_t>(i));
    z.AdicionaAliquota(a);
  }
  for (int i = 0; i < cnfs.Count(); ++i) {
    auto* c = new TVURuECFComprovanteNaoFiscal;
    c->Assign(*cnfs[i]);
    c->Total = valor(521 + 14 * static_cast<std::size_t>(i));
    c->Contador = contador(1005 + 4 * static_cast<std::size_t>(i), 4);
    z.TotalizadoresNaoFiscais().Add(c);
  }
  for (int i = 0; i < rgs.Count(); ++i) {
    auto* g = new TVURuECFRelatorioGerencial;
    g->Assign(*rgs[i]);
    g->Contador = contador(1085 + 4 * static_cast<std::size_t>(i), 4);
    z.RelatorioGerencial().Add(g);
  }
  z.CalculaValoresVirtuais();
  return z.MontaDadosReducaoZ();
}
