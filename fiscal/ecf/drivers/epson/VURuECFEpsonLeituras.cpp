// The Epson driver's readings: identity, clock, counters and totals (the
// 0906, 0907 and 080A replies kept until a command changes them), the state,
// the kind of the last document and the data of the last Z reduction.

#include "VURuECF.h"
#include "VURuECFEpson.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// "ddmmyyyy" and "hhnnss"; a field that is not a number raises.
TDateTime EpsonDataHora(const std::string& Data, const std::string& Hora) {
  // "25122024" with "143005" gives 25 December 2024, 14:30:05. An empty time is accepted and means
  // midnight, but a date under 8 characters or a non-empty time under 6 raises; anything past
  // those lengths is ignored.
  const std::string d = Trim(Data);
  const std::string h = Trim(Hora);
  if (d.size() < 8) throw EConvertError("'" + Data + "' não é uma data válida");
  TDateTime r = EncodeDate(StrToInt(d.substr(4, 4)), StrToInt(d.substr(2, 2)), StrToInt(d.substr(0, 2)));
  if (!h.empty()) {
    if (h.size() < 6) throw EConvertError("'" + Hora + "' não é uma hora válida");
    r += EncodeTime(StrToInt(h.substr(0, 2)), StrToInt(h.substr(2, 2)), StrToInt(h.substr(4, 2)), 0);
  }
  return r;
}

// Lets a reading turn the refusals it expects into a plain result while the others are raised
// again. Codes are compared as exact text.
bool EpsonRecusaCom(const EVURuECFEpsonRecusa& e, std::initializer_list<const char*> Codigos) {
  for (const char* c : Codigos)
    if (e.Retorno == c) return true;
  return false;
}

}  // namespace

// ---- Cached replies ----

const TVURuECFEpsonResposta& TVURuECFEpson::Cache(AnsiString& Guardada, const std::string& Cmd) {
  // An empty Guardada means nothing is kept, so the command is sent. Otherwise the kept reply is
  // put back into fsEpsonResposta, the same object that live commands fill: the returned
  // reference, and Campo too, show this reply only until the next command or Cache call, so take
  // the fields at once.
  if (Guardada.empty()) {
    Comando(Cmd);
    Envia();
    Guardada = fsEpsonResposta->Resposta();
  } else {
    fsEpsonResposta->SetResposta(Guardada);
  }
  return *fsEpsonResposta;
}

std::string TVURuECFEpson::CampoTexto(AnsiString& Guardada, const std::string& Cmd, int Indice) {
  return Cache(Guardada, Cmd).Campo(Indice);
}

double TVURuECFEpson::CampoValor(AnsiString& Guardada, const std::string& Cmd, int Indice) {
  return EpsonCentesimos(CampoTexto(Guardada, Cmd, Indice));
}

// ---- Identity ----

std::string TVURuECFEpson::LerDadosImpressora(int Indice) {
  // Sent on each call, and the sub-model and version are stored on the way, whichever index was
  // asked for. An index past the end is clamped: 8 in a reply of 6 fields returns field 5, so a
  // caller that must have field 8 reads it with Campo.
  Comando("0402");
  Envia();
  const TStringList& p = fsEpsonResposta->Params();
  if (p.Count() == 0) return "";
  if (p.Count() > 3) fsSubModeloECF = p[3];
  if (p.Count() > 5) fsNumVersao = p[5];
  return p[std::clamp(Indice, 0, p.Count() - 1)];
}

// One 0507 reply fills all the identity fields, so the first getter called pays for the others.
void TVURuECFEpson::LerIdentificacao() {
  Comando("0507");
  Envia();
  fsNumLoja = FiltrarDigitos(Campo(9));
  fsCNPJ = Trim(Campo(5));
  fsIE = Trim(Campo(6));
  fsCliche = Trim(Campo(0));
  fsIM = Trim(Campo(7));
  fsUsuarioAtual = Trim(Campo(11));
  fsNumECF = Campo(8);
}

std::string TVURuECFEpson::GetNumLoja() {
  if (fsNumLoja.empty()) LerIdentificacao();
  return fsNumLoja;
}
std::string TVURuECFEpson::GetNumECF() {
  // The getters from here to GetUsuarioAtual go through GetNumLoja, which sends 0507 only while
  // the store number is empty. Once that is filled, a field the printer left blank is returned
  // blank with no new command.
  if (fsNumECF.empty()) GetNumLoja();
  return fsNumECF;
}
std::string TVURuECFEpson::GetCNPJ() {
  if (fsCNPJ.empty()) GetNumLoja();
  return fsCNPJ;
}
std::string TVURuECFEpson::GetIE() {
  if (fsIE.empty()) GetNumLoja();
  return fsIE;
}
std::string TVURuECFEpson::GetIM() {
  if (fsIM.empty()) GetNumLoja();
  return fsIM;
}
AnsiString TVURuECFEpson::GetCliche() {
  if (fsCliche.empty()) GetNumLoja();
  return fsCliche;
}
std::string TVURuECFEpson::GetUsuarioAtual() {
  if (fsUsuarioAtual.empty()) GetNumLoja();
  return fsUsuarioAtual;
}

std::string TVURuECFEpson::GetNumSerie() { return LerDadosImpressora(0); }
std::string TVURuECFEpson::GetNumSerieMFD() { return LerDadosImpressora(1); }
std::string TVURuECFEpson::GetSubModeloECF() {
  // Called for its side effect; the serial number it returns is not used.
  if (fsSubModeloECF.empty()) LerDadosImpressora(0);
  return fsSubModeloECF;
}
std::string TVURuECFEpson::GetNumVersao() {
  if (fsNumVersao.empty()) GetNumSerie();
  return fsNumVersao;
}

TDateTime TVURuECFEpson::GetDataHoraSB() {
  try {
    return TVURuECFClass::GetDataHoraSB();
  } catch (const std::exception&) {
    // Used when the base class cannot give the date. Campo(8) is read instead of the returned
    // value, which may be a clamped neighbour, and the empty time makes it midnight.
    LerDadosImpressora(8);
    return EpsonDataHora(Campo(8), "");
  }
}

// The MD5 comes first and the name and version second, as IdentificaPAF stored them, each cut
// there to 42 characters.
std::string TVURuECFEpson::GetPAF() { return CompletarDireita(fsPAF1, 42) + "|" + CompletarDireita(fsPAF2, 42); }

// ---- Clock and fiscal day ----

TDateTime TVURuECFEpson::GetDataHora() {
  // Not cached, since the clock moves. EnviaReducaoZ relies on this to hold its date within five
  // minutes of the printer's.
  Comando("0502");
  Envia();
  return EpsonDataHora(Campo(0), Campo(1));
}

TDateTime TVURuECFEpson::GetDataMovimento() {
  // Fields 0 and 1 are the movement's date and time, 2 and 3 those of the last reduction. Both
  // getters share the kept 080A reply.
  const auto& r = Cache(fsRet080A, "080A");
  return EpsonDataHora(r.Campo(0), r.Campo(1));
}
TDateTime TVURuECFEpson::GetDataHoraUltimaReducaoZ() {
  const auto& r = Cache(fsRet080A, "080A");
  return EpsonDataHora(r.Campo(2), r.Campo(3));
}
std::string TVURuECFEpson::GetNumCOOInicial() { return CampoTexto(fsRet080A, "080A", 4); }
std::string TVURuECFEpson::GetNumReducoesZRestantes() { return CampoTexto(fsRet080A, "080A", 7); }

// ---- Counters (0907) ----

std::string TVURuECFEpson::GetNumCupom() { return CampoTexto(fsRet0907, "0907", 0); }
std::string TVURuECFEpson::GetNumCRZ() { return CampoTexto(fsRet0907, "0907", 1); }
std::string TVURuECFEpson::GetNumCRO() { return CampoTexto(fsRet0907, "0907", 2); }
std::string TVURuECFEpson::GetNumGNF() { return CampoTexto(fsRet0907, "0907", 3); }
std::string TVURuECFEpson::GetNumCDC() { return CampoTexto(fsRet0907, "0907", 4); }
std::string TVURuECFEpson::GetNumGNFC() { return CampoTexto(fsRet0907, "0907", 5); }
std::string TVURuECFEpson::GetNumGRG() { return CampoTexto(fsRet0907, "0907", 6); }
std::string TVURuECFEpson::GetNumCCF() { return CampoTexto(fsRet0907, "0907", 7); }
std::string TVURuECFEpson::GetNumCFC() { return CampoTexto(fsRet0907, "0907", 8); }
std::string TVURuECFEpson::GetNumCFD() { return CampoTexto(fsRet0907, "0907", 9); }
std::string TVURuECFEpson::GetNumNCN() { return CampoTexto(fsRet0907, "0907", 11); }

// ---- Totals (0906) ----

double TVURuECFEpson::GetGrandeTotal() { return CampoValor(fsRet0906, "0906", 0); }
double TVURuECFEpson::GetVendaBruta() { return CampoValor(fsRet0906, "0906", 1); }
double TVURuECFEpson::GetTotalCancelamentos() { return CampoValor(fsRet0906, "0906", 2); }
double TVURuECFEpson::GetTotalDescontos() { return CampoValor(fsRet0906, "0906", 3); }
double TVURuECFEpson::GetTotalCancelamentosISSQN() { return CampoValor(fsRet0906, "0906", 5); }
double TVURuECFEpson::GetTotalDescontosISSQN() { return CampoValor(fsRet0906, "0906", 6); }
double TVURuECFEpson::GetTotalAcrescimos() { return CampoValor(fsRet0906, "0906", 8); }
double TVURuECFEpson::GetTotalAcrescimosISSQN() { return CampoValor(fsRet0906, "0906", 9); }
double TVURuECFEpson::GetTotalCancelamentosOPNF() { return CampoValor(fsRet0906, "0906", 11); }
double TVURuECFEpson::GetTotalDescontosOPNF() { return CampoValor(fsRet0906, "0906", 12); }
double TVURuECFEpson::GetTotalAcrescimosOPNF() { return CampoValor(fsRet0906, "0906", 13); }
double TVURuECFEpson::GetTotalTroco() { return CampoValor(fsRet0906, "0906", 14); }
double TVURuECFEpson::GetTotalSubstituicaoTributaria() { return CampoValor(fsRet0906, "0906", 15); }
double TVURuECFEpson::GetTotalIsencao() { return CampoValor(fsRet0906, "0906", 16); }
double TVURuECFEpson::GetTotalNaoTributado() { return CampoValor(fsRet0906, "0906", 17); }
double TVURuECFEpson::GetTotalSubstituicaoTributariaISSQN() { return CampoValor(fsRet0906, "0906", 18); }
double TVURuECFEpson::GetTotalIsencaoISSQN() { return CampoValor(fsRet0906, "0906", 19); }
double TVURuECFEpson::GetTotalNaoTributadoISSQN() { return CampoValor(fsRet0906, "0906", 20); }

// ---- The open document ----

double TVURuECFEpson::GetSubtotal() {
  // Item, discount and cancellation commands leave the subtotal of their own reply here, and it is
  // used without asking the printer again.
  if (const TVURuInformacao* s = RespostasComando().FindFieldByName("SubTotal")) return s->GetAsFloat();
  try {
    // GetEstado sends commands of its own; as an argument it has finished before this Comando
    // starts to build the new one.
    Comando(GetEstado() == estNaoFiscal ? "0E03" : "0A03");
    Envia();
    TVURuInformacao* s = RespostasComando().AddField("SubTotal", Trim(Campo(0)));
    s->SetFloatDecimalDigits(2);
    return EpsonCentesimos(Campo(0));
  } catch (const EVURuECFEpsonRecusa& e) {
    // These two refusals count as nothing to total and give 0; others go up to the caller.
    if (EpsonRecusaCom(e, {"0102", "0A13"})) return 0;
    throw;
  }
}

double TVURuECFEpson::GetTotalPago() {
  try {
    Comando(GetEstado() == estNaoFiscal ? "0E0B" : "0A0A");
    Envia();
    return EpsonCentesimos(Campo(2));
  } catch (const EVURuECFEpsonRecusa& e) {
    // When the printer refuses with these codes, the driver's own sum stands in. EnviaPagamento
    // adds to it: payments of 10.00 and 5.50 give 15.50, until an opening, item, subtotal, closing
    // or cancellation sets it back to zero.
    if (EpsonRecusaCom(e, {"0102", "0202"})) return fsTotalPago;
    throw;
  }
}

int TVURuECFEpson::GetNumUltItem() {
  try {
    Comando("0903");
    Envia();
    const int n = vuruecf::Contador(Campo(0));
    // Kept under the same name that VendeItem uses for the number in its reply.
    RespostasComando().AddField("NumUltItem", IntToStr(n));
    return n;
  } catch (const EVURuECFEpsonRecusa& e) {
    if (EpsonRecusaCom(e, {"0102"})) return 0;
    throw;
  }
}

// ---- State and flags ----

TVURuECFEstado TVURuECFEpson::GetEstado() {
  // Queries the printer each time and replaces the current reply, so callers must take what they
  // need from an earlier reply first. An inactive driver sends nothing. The state is set to
  // unknown before the query, and stays so if 0810 is refused.
  fpEstado = estNaoInicializada;
  if (!fpAtivo) return fpEstado;
  fpEstado = estDesconhecido;
  try {
    Comando("0810");
    Envia();
  } catch (const EVURuECFEpsonRecusa& e) {
    if (EpsonRecusaCom(e, {"0106"})) return fpEstado;
    throw;
  }
  // In "1100000000000001" the leading "11" lets the decoding go on and the last four characters,
  // "0001", tell which document is open. Any other leading pair leaves the state unknown.
  const std::string bits = InteiroParaTextoBinario(fsEpsonResposta->StatusFiscal(), 16);
  if (bits.compare(0, 2, "11") != 0) return fpEstado;
  // Taken now because the 0A0A sent below for an open coupon replaces the reply.
  const std::string estado0810 = fsEpsonResposta->Params().Count() > 0 ? Campo(0) : "";
  const std::string doc = bits.substr(12, 4);
  if (doc == "0001") {
    Comando("0A0A");
    Envia();
    // SubtotalizaCupom sets the flag, so a subtotalled coupon counts as in payment before any
    // payment is made. Without the flag field 10 decides, compared as text: "1" or an empty field
    // means selling, "2" means payment.
    if (fsEmPagamento)
      fpEstado = estPagamento;
    else
      fpEstado = Campo(10) < "2" ? estVenda : estPagamento;
  } else if (doc == "1000") {
    fpEstado = estNaoFiscal;
  } else if (doc == "0010" || doc == "0011" || doc == "0100") {
    fpEstado = estRelatorio;
  } else if (estado0810 == "2") {
    fpEstado = estBloqueada;
  } else if (estado0810 == "4") {
    fpEstado = estRequerZ;
  } else if (estado0810 == "3") {
    fpEstado = estRequerX;
  } else {
    fpEstado = doc == "0000" ? estLivre : estDesconhecido;
  }
  return fpEstado;
}

bool TVURuECFEpson::GetGavetaAberta() {
  Comando("0708");
  Envia();
  return Campo(0) == "S";
}

bool TVURuECFEpson::GetPoucoPapel() {
  Comando("0001");
  Envia();
  const int s = fsEpsonResposta->StatusPrinter();
  // Either bit is enough.
  return BitLigado(s, 0) || BitLigado(s, 2);
}

bool TVURuECFEpson::GetHorarioVerao() {
  Comando("0511");
  Envia();
  return Campo(0) == "S";
}

bool TVURuECFEpson::GetParamDescontoISSQN() {
  Comando("0513");
  Envia();
  return Campo(0) == "S";
}

TVURuECFTipoDocumento TVURuECFEpson::GetTipoUltimoDocumento() {
  Comando("0908");
  Envia();
  // Kinds not listed become docNenhum. EstornaCCD goes ahead only on 27, so that case decides
  // whether vouchers can be reversed.
  switch (vuruecf::Contador(Campo(0))) {
    case 1: return docCF;
    case 2: return docRZ;
    case 3: return docLX;
    case 5: return docLMF;
    case 14:
    case 29: return docRG;
    case 22: return docCupomAdicional;
    case 23: return docCFCancelamento;
    case 24: return docCNF;
    case 25: return docCNFCancelamento;
    case 26: return docEstornoPagto;
    case 27: return docCCD;
    case 28: return docEstornoCCD;
    default: return docNenhum;
  }
}

// ---- The last Z reduction ----

std::string TVURuECFEpson::GetDadosUltimaReducaoZ() {
  // With an owning component the readings go through it; a driver used alone answers for itself.
  TVURuECF* c = ComponenteECFDoDriver(this);
  TVURuECFDadosRZ& z = DadosReducaoZClass();
  IniciaDadosReducaoZ();
  // The rates must be there before the pairs below are matched against them. This and the three
  // readings that follow may talk to the printer, so they all come before 090D, whose reply has to
  // stay current while its fields are copied.
  if (!ListaAliquotas()) c ? c->CarregaAliquotas() : CarregaAliquotas();
  const TDateTime movimento = c ? c->GetDataMovimento() : GetDataMovimento();
  const TVURuECFEstado estado = c ? c->GetEstado() : GetEstado();
  const std::string crz = c ? c->GetNumCRZ() : GetNumCRZ();

  Comando("090D").AddParamString(crz);
  Envia();
  const TVURuECFEpsonResposta& p = *fsEpsonResposta;
  auto valor = [&](int i) { return EpsonCentesimos(p.Campo(i)); };
  z.CRZ = vuruecf::Contador(p.Campo(0));
  z.COO = vuruecf::Contador(p.Campo(1));
  z.CRO = vuruecf::Contador(p.Campo(2));
  z.ValorVendaBruta = valor(3);
  z.SubstituicaoTributariaICMS = valor(4);
  z.IsentoICMS = valor(5);
  z.NaoTributadoICMS = valor(6);
  z.SubstituicaoTributariaISSQN = valor(7);
  z.IsentoISSQN = valor(8);
  z.NaoTributadoISSQN = valor(9);
  z.CancelamentoICMS = valor(10);
  z.CancelamentoISSQN = valor(11);
  z.CancelamentoOPNF = valor(12);
  z.DescontoICMS = valor(13);
  z.DescontoISSQN = valor(14);
  z.DescontoOPNF = valor(15);
  z.AcrescimoICMS = valor(16);
  z.AcrescimoISSQN = valor(17);
  z.AcrescimoOPNF = valor(18);
  z.TotalOperacaoNaoFiscal = valor(21);
  z.DataHoraEmissao = EpsonDataHora(p.Campo(22), p.Campo(23));
  z.ValorGrandeTotal = valor(24);

  // A reduction made before the movement date closed the day before: on the
  // same calendar day that is the end of the previous day.
  TDateTime dataMovimento = movimento;
  // With the movement at 10 March 08:00, a reduction of 9 March 22:00 gives that same moment, and
  // one of 10 March 00:30 gives 9 March 23:59:59.999. In the two states excluded here, or when the
  // reduction is not earlier, the movement date stands.
  if (estado != estBloqueada && estado != estRequerX && z.DataHoraEmissao < movimento) {
    if (DateOf(z.DataHoraEmissao) != DateOf(movimento))
      dataMovimento = z.DataHoraEmissao;
    else
      dataMovimento = DateOf(z.DataHoraEmissao) - EncodeTime(0, 0, 0, 1);
  }
  z.SetDataDoMovimento(dataMovimento);

  // Reads whichever reply is current, so it must run right after the 090D for its type. From field
  // 25 on come pairs of rate and total; a last field without its partner is left out, and a rate
  // not found in the driver's table is skipped.
  auto pares = [&](char Tipo) {
    const TStringList& q = fsEpsonResposta->Params();
    for (int i = 25; i + 1 < q.Count(); i += 2) {
      const TVURuECFAliquota* a = AchaICMSAliquota(EpsonCentesimos(q[i]), Tipo);
      if (!a) continue;
      // A copy, so the day's total does not overwrite the one in the driver's own rate table; the
      // new object is handed over to z.
      auto* copia = new TVURuECFAliquota();
      copia->Assign(*a);
      copia->Total = EpsonCentesimos(q[i + 1]);
      z.AdicionaAliquota(copia);
    }
  };
  pares('T');
  // The second reply replaces the first in the object p refers to, so the general fields and the
  // 'T' pairs must already have been taken.
  Comando("090D", "0001").AddParamString(crz);
  Envia();
  pares('S');
  // Comes after both passes, so that the rates of both types are in z when it calculates.
  z.CalculaValoresVirtuais();
  return z.MontaDadosReducaoZ();
}
