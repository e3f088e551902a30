// The Bematech driver's readings: clock and dates, counters, identification,
// totals (the partial totals from one cached reading), the printer's state
// and flags, and the data of the last Z reduction in both memory layouts.

#include <algorithm>

#include "VURuECF.h"
#include "VURuECFBematech.h"
#include "VURuECFBematechProtocolo.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// Turns the printer's whole cents into an amount, 12345 into 123.45, rounded to cents after the
// division.
double Centavos(long long v) { return ArredondarMeioPar(static_cast<double>(v) / 100.0, -2); }

// Digits [De, De + N) counted from 1; "" beyond the text.
std::string Trecho(const std::string& d, std::size_t De, std::size_t N) {
  // Positions count from 1 to match the offsets used in the readings: Trecho("123456", 3, 2) is
  // "34". The test keeps substr from throwing on a short reply, and a field cut off by the end
  // comes back shorter.
  return De >= 1 && De <= d.size() ? d.substr(De - 1, N) : std::string();
}
long long Numero(const std::string& d, std::size_t De, std::size_t N) { return bematech::NumeroDaResposta(Trecho(d, De, N)); }
double Valor(const std::string& d, std::size_t De, std::size_t N) { return Centavos(Numero(d, De, N)); }

// "ddmmyy" or "ddmmyyhhnnss" as the printer's clock gives them (years of 2000).
TDateTime DataDigitos(const std::string& d) {
  auto campo = [&](std::size_t p) { return vuruecf::Contador(d.substr(p, 2)); };
  // Tested before any field is cut out, since substr throws past the end of the text. Zero is the
  // answer for no valid date throughout these readings.
  if (d.size() < 6) return 0;
  TDateTime data = 0;
  // Checks the date without throwing, so a garbled reply gives 0. The time is added only when all
  // twelve digits came.
  if (!TryEncodeDate(2000 + campo(4), campo(2), campo(0), data)) return 0;
  if (d.size() >= 12) data = EncodeDateTime(2000 + campo(4), campo(2), campo(0), campo(6), campo(8), campo(10), 0);
  return data;
}

}  // namespace

TDateTime TVURuECFBematech::GetDataHora() { return DataDigitos(RetornaInfoECF("23")); }

// The reply packs two decimal digits in each byte, so three bytes give a six-digit number.
std::string TVURuECFBematech::GetNumCupom() { return Trim(BytesBCDParaDigitos(Comando("\x1e", 3))); }

std::string TVURuECFBematech::GetNumECF() {
  // Read once and kept; an empty string means not read yet. The shop number and the CRO below work
  // the same way.
  if (fsNumECF.empty()) fsNumECF = RetornaInfoECF("14");
  return fsNumECF;
}

std::string TVURuECFBematech::GetNumLoja() {
  if (fsNumLoja.empty()) fsNumLoja = RetornaInfoECF("15");
  return fsNumLoja;
}

std::string TVURuECFBematech::GetNumCRO() {
  if (fsNumCRO.empty()) fsNumCRO = RetornaInfoECF("10");
  return fsNumCRO;
}

std::string TVURuECFBematech::GetNumSerie() {
  // Tries register 40 first and falls back on register 0 when that fails, so a failure here is not
  // an error for the caller.
  if (fs25MFD) {
    try {
      return SemRetentar([&] { return Trim(RetornaInfoECF("40")); });
    } catch (const std::exception&) {
    }
  }
  return Trim(RetornaInfoECF("0"));
}

std::string TVURuECFBematech::GetNumSerieMFD() { return fpMFD ? RetornaInfoECF("58") : ""; }

double TVURuECFBematech::GetSubtotal() {
  std::string digitos;
  // Bit 1 of register 65 marks an open non-fiscal receipt, as in GetEstado, and its subtotal is in
  // register 66. Testing fpMFD first keeps the other printers from being asked for register 65.
  if (fpMFD && (PrimeiroByte(65) & 1))
    digitos = RetornaInfoECF("66");
  else
    digitos = Trim(BytesBCDParaDigitos(Comando("\x1d", 7)));
  return static_cast<double>(bematech::NumeroDaResposta(digitos)) / 100.0;
}

double TVURuECFBematech::GetTotalPago() {
  const std::string r = RetornaInfoECF("22");
  // The printer's figure wins; the sum kept by EfetuaPagamento serves only when the reply is not
  // made of digits. A communication error still goes up to the caller.
  if (!SoDigitos(r)) return fsTotalPago;
  return Centavos(bematech::NumeroDaResposta(r));
}

double TVURuECFBematech::RegistradorValor(int Registrador) { return Centavos(RegistradorInteiro(Registrador)); }

std::string TVURuECFBematech::GetNumReducoesZRestantes() { return fpMFD ? RetornaInfoECF("59") : ""; }

std::string TVURuECFBematech::GetCNPJ() {
  // Without fs25MFD the three registrations share register 2, in fields of 18 characters that
  // begin at 1, 19 and 37.
  return fs25MFD ? RetornaInfoECF("42") : Trecho(Trim(RetornaInfoECF("2")), 1, 18);
}
std::string TVURuECFBematech::GetIE() {
  return fs25MFD ? RetornaInfoECF("43") : Trecho(Trim(RetornaInfoECF("2")), 19, 18);
}
std::string TVURuECFBematech::GetIM() {
  return fs25MFD ? RetornaInfoECF("44") : Trecho(Trim(RetornaInfoECF("2")), 37, 18);
}

AnsiString TVURuECFBematech::GetCliche() { return RetornaInfoECF("13"); }
std::string TVURuECFBematech::GetUsuarioAtual() { return RetornaInfoECF("11"); }

TDateTime TVURuECFBematech::GetDataHoraSB() {
  // The base class is asked only while the printer is free; in any other state the result is 0.
  return GetEstado() == estLivre ? TVURuECFClass::GetDataHoraSB() : 0;
}

std::string TVURuECFBematech::GetSubModeloECF() {
  if (!fs25MFD) {
    // Emptied so that a value read earlier is not kept when the flag is off.
    fsSubModeloECF.clear();
    return "";
  }
  if (fsSubModeloECF.empty()) fsSubModeloECF = Trim(RetornaInfoECF("60"));
  return fsSubModeloECF;
}

TDateTime TVURuECFBematech::GetDataMovimento() {
  const std::string d = RetornaInfoECF("27");
  // Six zeros mean that no movement is open. GetEstado relies on the 0 returned here to leave such
  // a printer as free.
  return d == "000000" ? 0 : DataDigitos(d.substr(0, 6));
}

TDateTime TVURuECFBematech::GetDataHoraUltimaReducaoZ() {
  const std::string d = RetornaInfoECF("26");
  // Only the date part is compared, because this reading brings the time as well.
  return d.compare(0, 6, "000000") == 0 ? 0 : DataDigitos(d);
}

double TVURuECFBematech::GetGrandeTotal() { return RegistradorValor(3); }

namespace {
// A counter only printers with a detail memory keep; "" when it cannot be read.
template <typename F>
std::string SeLido(bool MFD, F f) {
  // The reading is passed as a function so that it is not even sent when the printer has no such
  // counter. The getters that do not go through here let a failed reading throw.
  if (!MFD) return "";
  try {
    return f();
  } catch (const std::exception&) {
    return "";
  }
}
}  // namespace

std::string TVURuECFBematech::GetNumCCF() { return SeLido(fpMFD, [&] { return RetornaInfoECF("55"); }); }
std::string TVURuECFBematech::GetNumGRG() { return SeLido(fpMFD, [&] { return RetornaInfoECF("54"); }); }
std::string TVURuECFBematech::GetNumCDC() { return SeLido(fpMFD, [&] { return RetornaInfoECF("52"); }); }
std::string TVURuECFBematech::GetNumGNF() { return RetornaInfoECF("7"); }
std::string TVURuECFBematech::GetNumCFC() { return RetornaInfoECF("8"); }
std::string TVURuECFBematech::GetNumGNFC() { return RetornaInfoECF("53"); }
std::string TVURuECFBematech::GetNumCRZ() { return RetornaInfoECF("9"); }
std::string TVURuECFBematech::GetNumCFD() { return RetornaInfoECF("56"); }
std::string TVURuECFBematech::GetNumNCN() { return RetornaInfoECF("57"); }
std::string TVURuECFBematech::GetNumCCDC() { return "0000"; }

double TVURuECFBematech::GetVendaBruta() {
  double gtUltimaZ = 0;
  try {
    // Also fills fsNumCOOInicial: GetNumCOOInicial calls this method for that effect alone, so the
    // line has to stay although the result does not use it. A last coupon of 000120 gives "121".
    const std::string d = BytesBCDParaDigitos(Comando(">7", 308, 5));
    gtUltimaZ = Valor(d, 3, 18);
    fsNumCOOInicial = std::to_string(Numero(d, 569, 6) + 1);
  } catch (const std::exception&) {
    gtUltimaZ = 0;
  }
  // The sales since the last Z are the grand total now less the one it recorded: 1000.00 less
  // 850.00 is 150.00. When that record cannot be read it counts as zero and the whole grand total
  // is returned.
  return ArredondarMeioPar(GetGrandeTotal() - gtUltimaZ, -2);
}

double TVURuECFBematech::GetTotalTroco() {
  const AnsiString r = Comando(AnsiString("#") + char(32), 1925, 8);
  // The field is ten bytes from offset 1343, so the reply must have at least 1353; a shorter one
  // is treated as empty instead of making substr throw.
  const std::string d = BytesBCDParaDigitos(r.size() >= 1353 ? r.substr(1343, 10) : AnsiString());
  // This total has four decimals, unlike the others: 125000 is 12.5.
  return ArredondarMeioPar(static_cast<double>(bematech::NumeroDaResposta(d)) / 10000.0, -4);
}

double TVURuECFBematech::GetTotalAcrescimos() { return RegistradorValor(30); }
double TVURuECFBematech::GetTotalCancelamentos() { return RegistradorValor(4); }
double TVURuECFBematech::GetTotalDescontos() { return RegistradorValor(5); }

AnsiString TVURuECFBematech::LeTotalizadoresParciais() {
  // One reading serves all the partial totals until a sale, discount, payment subtotal or
  // cancellation empties the cache. A new operation that changes the totals must empty it too.
  if (fsTotalizadoresParciais.empty()) {
    if (fpMFD || fs25MFD)
      fsTotalizadoresParciais = Comando("W", 436, 5);
    else
      // The prefix and the command's own code 27: the prefix alone is no
      // command at all.
      fsTotalizadoresParciais = Comando(AnsiString(2, bematech::ESC), 219, 15);
  }
  return fsTotalizadoresParciais;
}

double TVURuECFBematech::TotalizadorParcial(int Posicao) {
  const AnsiString r = LeTotalizadoresParciais();
  const std::size_t p = static_cast<std::size_t>(Posicao);
  // Posicao counts bytes from 1 and the field takes seven, so its last byte is at p + 6. The
  // shorter reply of 219 bytes ends before the OPNF totals at 407 and beyond, which therefore read
  // as 0.
  if (p < 1 || p + 6 > r.size()) return 0;
  // Seven bytes unpack to fourteen digits of cents.
  return static_cast<double>(bematech::NumeroDaResposta(BytesBCDParaDigitos(r.substr(p - 1, 7)))) / 100.0;
}

double TVURuECFBematech::GetTotalIsencao() { return TotalizadorParcial(113); }
double TVURuECFBematech::GetTotalNaoTributado() { return TotalizadorParcial(120); }
double TVURuECFBematech::GetTotalSubstituicaoTributaria() { return TotalizadorParcial(127); }
double TVURuECFBematech::GetTotalIsencaoISSQN() { return TotalizadorParcial(134); }
double TVURuECFBematech::GetTotalNaoTributadoISSQN() { return TotalizadorParcial(141); }
double TVURuECFBematech::GetTotalSubstituicaoTributariaISSQN() { return TotalizadorParcial(148); }
double TVURuECFBematech::GetTotalDescontosISSQN() { return TotalizadorParcial(176); }
double TVURuECFBematech::GetTotalAcrescimosISSQN() { return TotalizadorParcial(183); }
double TVURuECFBematech::GetTotalCancelamentosISSQN() { return TotalizadorParcial(190); }
double TVURuECFBematech::GetTotalDescontosOPNF() { return TotalizadorParcial(407); }
double TVURuECFBematech::GetTotalAcrescimosOPNF() { return TotalizadorParcial(414); }
double TVURuECFBematech::GetTotalCancelamentosOPNF() { return TotalizadorParcial(421); }

std::string TVURuECFBematech::GetNumCOOInicial() {
  if (fpMFD) {
    try {
      long long n = Numero(RetornaInfoECF("72"), 7, 6);
      // Never goes past the current coupon: a reading of 000100 gives 102, but 101 when the
      // printer is still at 101. Zero means nothing was read and leaves the earlier value alone.
      if (n > 0) n = std::min<long long>(n + 2, bematech::NumeroDaResposta(GetNumCupom()));
      if (n > 0) fsNumCOOInicial = Digitos(n, 6);
    } catch (const std::exception&) {
    }
  }
  // Called for its side effect only, and only while there is still no number.
  if (fsNumCOOInicial.empty()) GetVendaBruta();
  return fsNumCOOInicial;
}

int TVURuECFBematech::GetNumUltItem() { return vuruecf::Contador(RetornaInfoECF("12")); }

TVURuECFEstado TVURuECFBematech::GetEstado() {
  fpEstado = estNaoInicializada;
  // An inactive driver answers at once, without sending anything to the printer.
  if (!fpAtivo) return fpEstado;
  fpEstado = estDesconhecido;
  const int f = PrimeiroByte(17);
  // The order matters: when the payment and the sale bits are both set, payment wins.
  if (f & 2)
    fpEstado = estPagamento;
  else if (f & 1)
    fpEstado = estVenda;
  else if (f & 8)
    fpEstado = estBloqueada;
  else if (fpMFD && fpTermica) {
    // A failure here leaves the state unknown, and the test on the movement date below settles it.
    try {
      const int g = PrimeiroByte(65);
      if (g & 1)
        fpEstado = estNaoFiscal;
      else if (g & 6)
        fpEstado = estRelatorio;
    } catch (const std::exception&) {
    }
  }
  if (fpEstado == estDesconhecido) {
    fpEstado = estLivre;
    // Reached only when no flag decided, so an open coupon costs no date readings. The clock is
    // read only if a movement is open.
    const TDateTime movimento = GetDataMovimento();
    if (movimento > 0) {
      const TDateTime agora = GetDataHora();
      int a, m, d, h, mi, s, ms;
      DecodeDateTime(agora, a, m, d, h, mi, s, ms);
      // The day after an open movement asks for its Z from 03:00 on.
      if (DateOf(movimento) < DateOf(agora) && h > 2) fpEstado = estRequerZ;
    }
  }
  return fpEstado;
}

bool TVURuECFBematech::GetGavetaAberta() {
  const AnsiString r = Comando("\x17", 1);
  // Any value other than zero means open; an empty reply counts as closed.
  return !r.empty() && r[0] != 0;
}

// Looks at the status byte the driver already holds and sends no command, so it is only as recent
// as that byte.
bool TVURuECFBematech::GetPoucoPapel() { return (fsST1 & 0x40) != 0; }
bool TVURuECFBematech::GetHorarioVerao() { return (PrimeiroByte(17) & 4) != 0; }

bool TVURuECFBematech::GetArredonda() {
  // A blank means not read yet. VendeItem asks for this at each percentage in layout B, and the
  // kept answer saves a reading each time.
  if (fsArredonda == ' ') fsArredonda = PrimeiroByte(28) != 0 ? 'S' : 'N';
  return fsArredonda == 'S';
}

bool TVURuECFBematech::GetParamDescontoISSQN() { return fpMFD && (PrimeiroByte(76) & 0x10) != 0; }

std::string TVURuECFBematech::GetDadosUltimaReducaoZ() {
  TVURuECF* c = ComponenteECFDoDriver(this);
  IniciaDadosReducaoZ();
  TVURuECFAliquotas& aliquotas = Aliquotas();
  TVURuECFComprovantesNaoFiscais& comprovantes = ComprovantesNaoFiscais();
  // Null without a detail memory, which is why the loop over the reports tests the pointer.
  TVURuECFRelatoriosGerenciais* relatorios = fpMFD ? &RelatoriosGerenciais() : nullptr;
  TVURuECFDadosRZ& z = DadosReducaoZClass();
  auto inteiro = [](const std::string& d, std::size_t De, std::size_t N) {
    return static_cast<std::int32_t>(Numero(d, De, N));
  };
  // Rates and vouchers are copies: the reduction record owns what it is given.
  auto aliquota = [&](int i, double Total) {
    auto* a = new TVURuECFAliquota;
    a->Assign(*aliquotas[i]);
    // Set after Assign, so that the figure from this reduction replaces whatever the copy brought.
    a->Total = Total;
    z.AdicionaAliquota(a);
  };
  auto comprovante = [&](int i, double Total, std::int32_t Contador) {
    auto* cnf = new TVURuECFComprovanteNaoFiscal;
    cnf->Assign(*comprovantes[i]);
    cnf->Total = Total;
    cnf->Contador = Contador;
    z.TotalizadoresNaoFiscais().Add(cnf);
  };

  if (fpMFD) {
    z.DataHoraEmissao = c ? c->GetDataHoraUltimaReducaoZ() : GetDataHoraUltimaReducaoZ();
    ComandoLOG = "GetDadosUltimaReducaoZ_MFD";
    // 621 bytes unpack to 1242 digits, and the offsets below count those digits from 1. The
    // movement date at 1237 takes the last six.
    const std::string d = BytesBCDParaDigitos(Comando("X", 621, 5));
    z.SetDataDoMovimento(DataDigitos(Trecho(d, 1237, 6)));
    z.CRO = inteiro(d, 3, 4);
    z.CRZ = inteiro(d, 7, 4);
    z.COO = inteiro(d, 11, 6);
    z.GNF = inteiro(d, 17, 6);
    z.CCF = inteiro(d, 23, 6);
    z.GRG = inteiro(d, 29, 6);
    z.CFD = inteiro(d, 35, 6);
    z.GNFC = inteiro(d, 41, 4);
    z.CFC = inteiro(d, 45, 4);
    z.CDC = inteiro(d, 289, 4);
    z.NCN = inteiro(d, 293, 4);
    z.CCDC = inteiro(d, 297, 4);
    z.ValorGrandeTotal = Valor(d, 301, 18);
    // The record has sixteen slots of fourteen digits: the third rate is at 319 + 28 = 347, and
    // the slots end where the exempt total starts, 319 + 224 = 543.
    for (int i = 0; i < aliquotas.Count() && i < 16; ++i) aliquota(i, Valor(d, 319 + 14 * i, 14));
    z.IsentoICMS = Valor(d, 543, 14);
    z.NaoTributadoICMS = Valor(d, 557, 14);
    z.SubstituicaoTributariaICMS = Valor(d, 571, 14);
    z.IsentoISSQN = Valor(d, 585, 14);
    z.NaoTributadoISSQN = Valor(d, 599, 14);
    z.SubstituicaoTributariaISSQN = Valor(d, 613, 14);
    z.DescontoICMS = Valor(d, 627, 14);
    z.DescontoISSQN = Valor(d, 641, 14);
    z.AcrescimoICMS = Valor(d, 655, 14);
    z.AcrescimoISSQN = Valor(d, 669, 14);
    z.CancelamentoICMS = Valor(d, 683, 14);
    z.CancelamentoISSQN = Valor(d, 697, 14);
    z.DescontoOPNF = Valor(d, 1131, 14);
    z.AcrescimoOPNF = Valor(d, 1145, 14);
    z.CancelamentoOPNF = Valor(d, 1159, 14);
    for (int i = 0; i < comprovantes.Count(); ++i) {
      // SA and SU first, then the numbered vouchers by their slot.
      const int k = i < 2 ? i : StrToIntDef(comprovantes[i]->Indice, -1) + 1;
      // Both stay zero for a voucher whose slot is outside the record; it is still added to the
      // list.
      double total = 0;
      std::int32_t contador = 0;
      if (k >= 0 && k < 2) {
        total = Valor(d, 1103 + 14 * k, 14);
        contador = inteiro(d, 161 + 4 * k, 4);
      } else if (k >= 2 && k < 30) {
        // There are 28 numbered slots. Index 3 gives k = 4, with its total at 711 + 28 = 739 and
        // its counter at 49 + 8 = 57. The totals end at 1103 and the counters at 161, where SA and
        // SU begin.
        total = Valor(d, 711 + 14 * (k - 2), 14);
        contador = inteiro(d, 49 + 4 * (k - 2), 4);
      }
      comprovante(i, total, contador);
    }
    for (int i = 0; relatorios && i < relatorios->Count(); ++i) {
      auto* rg = new TVURuECFRelatorioGerencial;
      rg->Assign(*(*relatorios)[i]);
      // Thirty counters fit between 169 and 289, where the CDC starts. Reports beyond them are
      // listed with a counter of zero.
      rg->Contador = i < 30 ? inteiro(d, 169 + 4 * i, 4) : 0;
      z.RelatorioGerencial().Add(rg);
    }
  } else {
    // These two come from registers of their own, as this branch takes only totals, the date and
    // the COO from the record.
    z.CRZ = vuruecf::Contador(c ? c->GetNumCRZ() : GetNumCRZ());
    z.CRO = vuruecf::Contador(c ? c->GetNumCRO() : GetNumCRO());
    ComandoLOG = "GetDadosUltimaReducaoZ";
    const std::string d = BytesBCDParaDigitos(Comando(">7", 308, 5));
    z.SetDataDoMovimento(DataDigitos(Trecho(d, 583, 6)));
    z.COO = inteiro(d, 569, 6);
    z.ValorGrandeTotal = Valor(d, 3, 18);
    z.CancelamentoICMS = Valor(d, 21, 14);
    z.DescontoICMS = Valor(d, 35, 14);
    // Same sixteen slots at another offset, ending at 113 + 224 = 337, where the exempt total
    // starts.
    for (int i = 0; i < aliquotas.Count() && i < 16; ++i) aliquota(i, Valor(d, 113 + 14 * i, 14));
    z.IsentoICMS = Valor(d, 337, 14);
    z.NaoTributadoICMS = Valor(d, 351, 14);
    z.SubstituicaoTributariaICMS = Valor(d, 365, 14);
    // Eleven totals are read here, by the order of the list and not by index. Later vouchers get
    // zero, and no counter is taken from this layout.
    for (int i = 0; i < comprovantes.Count(); ++i) comprovante(i, i < 11 ? Valor(d, 379 + 14 * i, 14) : 0, 0);
    z.AcrescimoICMS = Valor(d, 589, 14);
  }
  // Works on the filled record, so a new field has to be set above this line to count in the
  // calculation and in the text returned.
  z.CalculaValoresVirtuais();
  return z.MontaDadosReducaoZ();
}
