// The Mecaf driver's construction, activation, the send-and-read cycle and
// the readings of its status, clock and registers.

#include "VURuECFMecaf.h"

#include "VURuECF.h"

#include "VURuECFMecafQuadro.h"
#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace mecaf_driver {

// A counter: digits only; a field the reply did not carry is 0.
int Numero(const AnsiString& Texto) {
  // Blank text is settled here as 0 and does not reach the number parser.
  return Trim(Texto).empty() ? 0 : static_cast<int>(vuruecf::Inteiro(Texto));
}

}  // namespace mecaf_driver

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloMecaf{"Mecaf", "", {9600, 8, pNone, s1, hsRTS_CTS}, 40, 0, false, false, false, false};
}  // namespace

void RegistraModelosMecaf() { RegistraModeloECF<TVURuECFMecaf>(ecfMecaf, kModeloMecaf); }

TVURuECFMecaf::TVURuECFMecaf(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloMecaf) {}

// This looks only at the stored version text and sends nothing. Until GetNumVersao has filled it,
// the answer is false, which selects the older layouts.
bool TVURuECFMecaf::NovaVersao() const {
  for (const char* v : {"201", "301", "400", "302"})
    if (fsNumVersao.find(v) != std::string::npos) return true;
  return false;
}

// ---- Protocol ----

AnsiString TVURuECFMecaf::Envia(const AnsiString& Comando, int TimeOut) {
  // A limit of 0, the default argument, leaves the time to the one-argument overload; a positive
  // one is passed on with the command.
  return TimeOut > 0 ? EnviaComando(Comando, TimeOut) : EnviaComando(Comando);
}

AnsiString TVURuECFMecaf::EnviaComando_ECF(const AnsiString& cmd) {
  if (TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr) s->DeadlockTimeout = 2000;
  if (fpDevice) fpDevice->Limpar();
  TVURuECFTroca t;
  t.Quadro = mecaf::MontaComando(cmd);
  // The line is left alone for 20 ms after the frame has gone out.
  t.AposEnviar = [] { vuruecf::Pausa(20); };
  // The reply is judged against the command that caused it. The command is captured by reference,
  // which holds because the exchange record is local and is used while this call runs.
  t.Verificar = [this, &cmd](const AnsiString& Recebido) { return Julga(cmd, Recebido); };
  return EnviaQuadro(t);
}

// A whole reply to cmd: its data (without its first byte and its ETX), or the
// printer's refusal raised.
AnsiString TVURuECFMecaf::Julga(const AnsiString& cmd, const AnsiString& Recebido) {
  const AnsiString resultado = mecaf::CortaResposta(Recebido);
  const char sinal = resultado.empty() ? '\0' : resultado[0];
  // Neither accepted nor refused: taking it as success would give empty
  // readings and commands that seem done.
  if (sinal != '-' && sinal != '+') throw RespostaInvalida("sem '+' nem '-'");
  const int codigo = mecaf::Codigo(resultado);
  if (sinal == '+') {
    // Code 1 on an accepted command brings the low-paper warning. On a command that merely reads
    // it is passed over.
    if (codigo == 1 && !mecaf::Leitura(cmd)) AvisaPoucoPapel();
    return resultado;
  }
  const std::string texto = "Erro retornado pela Impressora: " + fpModeloStr + "\n\n" + mecaf::MensagemErro(codigo);
  // Code 33 is the one refusal not raised here. It is logged and given to the out-of-paper
  // handling, and if that returns, the caller receives a reply that begins with '-'. Readings must
  // therefore test the sign for themselves.
  if (codigo != 33) throw EVURuECFMecafRecusa(TextoNativo(texto), codigo);
  GravaLog(texto);
  TrataSemPapel();
  return resultado;
}

bool TVURuECFMecaf::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& /*TempoLimite*/) {
  // Only the last byte received counts, so a reply without ETX at its end is still being waited
  // for.
  return !Retorno.empty() && Retorno.back() == mecaf::ETX;
}

void TVURuECFMecaf::Ativar() {
  ExigePortaSerial();
  if (fpDevice) fpDevice->SetHandShake(hsRTS_CTS);
  TVURuECFClass::Ativar();
  // The cached readings are dropped because the port may now lead to another printer. An empty
  // version also forces the query below to go out in earnest.
  fsNumVersao.clear();
  fsNumECF.clear();
  fsNumCRO.clear();
  fsCNPJ.clear();
  fsIE.clear();
  fsArredonda = ' ';
  try {
    // Reading the version doubles as the test that the printer answers. It must come before
    // NovaVersao, which works on the stored text.
    if (GetNumVersao().empty())
      throw EVURuECFNaoInicializado(TextoNativo("Erro inicializando a impressora " + fpModeloStr));
    if (NovaVersao()) fpColunas = 48;
    // Version 302 counts as new and has just been given 48 columns, so this line has to come
    // second to bring it back to 40.
    if (fsNumVersao.find("302") != std::string::npos) fpColunas = 40;
  } catch (...) {
    // A failure in the version check closes the driver before the error goes on, so that a failed
    // activation does not leave it active.
    Desativar();
    throw;
  }
}

// ---- Readings ----

AnsiString TVURuECFMecaf::Registro(const std::string& Registro) {
  const AnsiString r = Envia("34M" + Registro);
  // A refusal can come back as a reply when the paper ran out. It is turned into empty text, so
  // that error data is not read as register fields.
  return !r.empty() && r[0] == '+' ? r : AnsiString();
}

double TVURuECFMecaf::ValorRegistro(const std::string& Registro, int Pos, int Tam) {
  // The parameter hides the method of the same name, hence the explicit this.
  return mecaf::Valor(this->Registro(Registro), {Pos, Tam});
}

// The tests run in order of priority and the first match wins: a pending Z outranks a pending X,
// then a blocked day, an open coupon and an open report. Only when none of them holds is the
// printer free.
TVURuECFEstado TVURuECFMecaf::GetEstado() {
  if (!fpAtivo) {
    fpEstado = estNaoInicializada;
    return fpEstado;
  }
  const AnsiString s = Envia(mecaf::status::Comando);
  const int a = mecaf::Byte(s, mecaf::status::A);
  const int b = mecaf::Byte(s, mecaf::status::B);
  const int c = mecaf::Byte(s, mecaf::status::C);
  std::string movimento;
  // The movement date costs a further query, so it is read only when the bit that makes it matter
  // is set.
  if (BitLigado(a, 2)) movimento = mecaf::Campo(Envia("34M83"), mecaf::registro::DataMovimento);
  TVURuECFEstado e;
  if (BitLigado(a, 5)) {
    e = estRequerZ;
  } else if (BitLigado(b, 7)) {
    e = estRequerX;
  } else if (BitLigado(a, 2) && movimento == FormatDateTime("ddmmyy", Now())) {
    // The bit alone does not block the day; the movement date must also be today's. With "181226"
    // stored the state is blocked on 18 December 2026, but on the 19th the tests go on to the
    // coupon bits.
    e = estBloqueada;
  } else if (BitLigado(a, 0)) {
    // Within an open coupon, any one of the bits 1, 4 and 5 of byte C means that payment has
    // begun; otherwise items are still being sold.
    e = BitLigado(c, 1) || BitLigado(c, 4) || BitLigado(c, 5) ? estPagamento : estVenda;
  } else {
    const int sinais = mecaf::ByteOuPadrao(Envia("34M84"), mecaf::registro::Sinais, 0);
    // Any of the three low bits means a document is open. If the byte is missing the default 0
    // applies and the printer counts as free.
    e = (sinais & 0x07) != 0 ? estRelatorio : estLivre;
  }
  fpEstado = e;
  return fpEstado;
}

bool TVURuECFMecaf::GetGavetaAberta() {
  // The status is asked for again on each call, here and in the three getters below, so two of
  // them in a row cost two exchanges.
  return BitLigado(mecaf::Byte(Envia(mecaf::status::Comando), mecaf::status::D), 1);
}
bool TVURuECFMecaf::GetPoucoPapel() {
  return BitLigado(mecaf::Byte(Envia(mecaf::status::Comando), mecaf::status::D), 6);
}
bool TVURuECFMecaf::GetHorarioVerao() {
  return BitLigado(mecaf::Byte(Envia(mecaf::status::Comando), mecaf::status::A), 6);
}
bool TVURuECFMecaf::GetChequePronto() {
  return BitLigado(mecaf::Byte(Envia(mecaf::status::Comando), mecaf::status::B), 2);
}

bool TVURuECFMecaf::GetArredonda() {
  // A space means not read yet. The first call asks the printer and keeps 'S' or 'N' until the
  // next activation; a missing byte counts as 'N'.
  if (fsArredonda == ' ')
    fsArredonda = BitLigado(mecaf::ByteOuPadrao(Envia("34M84"), mecaf::registro::Sinais, 0), 6) ? 'S' : 'N';
  return fsArredonda == 'S';
}

TDateTime TVURuECFMecaf::GetDataHora() {
  using namespace mecaf::relogio;
  const AnsiString r = Envia(Comando);
  const TDateTime data = TextoParaDataHora(mecaf::Campo(r, Data), "dd/mm/yy");
  // The date part is cut clean before the time is added, and each blank time field counts as 0.
  return DateOf(data) + EncodeTime(mecaf_driver::Numero(mecaf::Campo(r, Hora)),
                                   mecaf_driver::Numero(mecaf::Campo(r, Minuto)),
                                   mecaf_driver::Numero(mecaf::Campo(r, Segundo)), 0);
}

std::string TVURuECFMecaf::GetNumCupom() {
  // The counter is normalised to six digits, so a blank field comes out as "000000".
  return InteiroComZeros(mecaf_driver::Numero(mecaf::Campo(Registro("41"), mecaf::registro::COO)), 6);
}
std::string TVURuECFMecaf::GetNumCCF() { return mecaf::Campo(Registro("82"), mecaf::registro::CCF); }
std::string TVURuECFMecaf::GetNumCOOInicial() { return mecaf::Campo(Registro("82"), mecaf::registro::COOInicial); }

std::string TVURuECFMecaf::GetNumCRO() {
  // The register is asked for while nothing is stored; later calls reuse the four-digit text until
  // an activation clears it.
  if (Trim(fsNumCRO).empty())
    fsNumCRO = InteiroComZeros(mecaf_driver::Numero(mecaf::Campo(Registro("43"), mecaf::registro::CRO)), 4);
  return fsNumCRO;
}

std::string TVURuECFMecaf::GetNumECF() {
  if (Trim(fsNumECF).empty())
    fsNumECF = InteiroComZeros(mecaf_driver::Numero(mecaf::Campo(Registro("48"), mecaf::registro::NumECF)), 4);
  return fsNumECF;
}

std::string TVURuECFMecaf::GetNumCRZ() { return mecaf::Campo(Registro("42"), mecaf::registro::CRZ); }
std::string TVURuECFMecaf::GetNumSerie() { return mecaf::Campo(Registro("49"), mecaf::registro::NumSerie); }

std::string TVURuECFMecaf::GetNumGNF() {
  const AnsiString r = Envia("31");
  // This counter comes from command "31" and not from a register, so the sign test that Registro
  // makes has to be repeated here.
  if (r.empty() || r[0] != '+') return "";
  return InteiroComZeros(mecaf_driver::Numero(mecaf::Campo(r, mecaf::registro::GNF)), 4);
}

std::string TVURuECFMecaf::GetNumVersao() {
  if (fsNumVersao.empty()) fsNumVersao = mecaf::Campo(Registro("47"), mecaf::registro::Versao);
  return fsNumVersao;
}

std::string TVURuECFMecaf::GetCNPJ() {
  // One reply of register 88 carries both numbers, so both are stored from a single query.
  if (Trim(fsCNPJ).empty()) {
    const AnsiString r = Registro("88");
    fsCNPJ = mecaf::Campo(r, mecaf::registro::CNPJ);
    fsIE = mecaf::Campo(r, mecaf::registro::IE);
  }
  return fsCNPJ;
}

std::string TVURuECFMecaf::GetIE() {
  // Called for its side effect: it fills fsIE along with the number it returns.
  GetCNPJ();
  return fsIE;
}

// Register 83 holds the movement date as "ddmmyy", read alike here and in
// the state's test for a blocked day.
TDateTime TVURuECFMecaf::GetDataMovimento() {
  const AnsiString d = mecaf::Campo(Envia("34M83"), mecaf::registro::DataMovimento);
  // "181226" becomes "18/12/26". The start positions are held to the text's length because substr
  // throws when it starts past the end, as it would with an empty date.
  return TextoParaDataHora(d.substr(0, 2) + "/" + d.substr(std::min<std::size_t>(2, d.size()), 2) + "/" +
                               d.substr(std::min<std::size_t>(4, d.size()), 2),
                           "dd/mm/yy");
}

double TVURuECFMecaf::GetSubtotal() { return ValorRegistro("96", 6, 15); }

double TVURuECFMecaf::GetTotalPago() {
  const AnsiString r = Registro("97");
  const double valor = mecaf::Valor(r, mecaf::registro::Valor15);
  const double subtotal = GetSubtotal();
  // The sign comes at the end of the register text, after the digits.
  const bool negativo = !r.empty() && r.back() == '-';
  // Register 97 holds a difference from the subtotal. With a subtotal of 50.00, a reading of 20.00
  // ending in '-' means 30.00 paid, while 5.00 without it means 55.00, five too much.
  return ArredondarMeioPar(negativo ? subtotal - valor : subtotal + valor, -2);
}

// The two running totals are 19 digits wide, against 15 for the other totals.
double TVURuECFMecaf::GetGrandeTotal() { return ValorRegistro("39", 6, 19); }
double TVURuECFMecaf::GetVendaBruta() { return ValorRegistro("40", 6, 19); }
double TVURuECFMecaf::GetTotalIsencao() { return ValorRegistro("32", 6, 15); }
double TVURuECFMecaf::GetTotalNaoTributado() { return ValorRegistro("33", 6, 15); }
double TVURuECFMecaf::GetTotalSubstituicaoTributaria() { return ValorRegistro("34", 6, 15); }
double TVURuECFMecaf::GetTotalDescontos() { return ValorRegistro("36", 6, 15); }
double TVURuECFMecaf::GetTotalAcrescimos() { return ValorRegistro("37", 6, 15); }
double TVURuECFMecaf::GetTotalCancelamentos() { return ValorRegistro("38", 6, 15); }
// Register 87 packs three amounts of 15 digits side by side: they start at 6, 21 and 36, each 15
// past the last.
double TVURuECFMecaf::GetTotalDescontosISSQN() { return ValorRegistro("87", 6, 15); }
double TVURuECFMecaf::GetTotalAcrescimosISSQN() { return ValorRegistro("87", 21, 15); }
double TVURuECFMecaf::GetTotalCancelamentosISSQN() { return ValorRegistro("87", 36, 15); }
