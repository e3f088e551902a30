// The Schalter driver's construction, activation, the send-and-read cycle,
// the two end tests and the readings of the status, information, version,
// user and X-data blocks.

#include "VURuECFSchalter.h"

#include "VURuECF.h"

#include "VURuECFSchalterQuadro.h"
#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace schalter_driver {

// Puts the reply length back to one byte however the command ends.
vuruecf::AoSair VoltaBytesResp(int& Bytes) {
  // The lambda holds a reference to the caller's field, so the guard must not outlive the driver
  // object that owns it.
  return vuruecf::AoSair([&Bytes] { Bytes = 1; });
}

// A counter field: digits only.
int Inteiro(const AnsiString& Texto) { return static_cast<int>(vuruecf::Inteiro(Texto)); }

}  // namespace schalter_driver

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloSchalter{"Schalter", "SC", {9600, 8, pEven, s1, hsRTS_CTS}, 48, 0, false, false, false, false};
}  // namespace

void RegistraModelosSchalter() { RegistraModeloECF<TVURuECFSchalter>(ecfSchalter, kModeloSchalter); }

TVURuECFSchalter::TVURuECFSchalter(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloSchalter) {}

// ---- Protocol ----

AnsiString TVURuECFSchalter::Envia(const AnsiString& Comando, int Bytes, int TimeOut, bool Imprime) {
  // The guard is set up before the length changes, so an exception from the command cannot leave a
  // block length behind for the next plain command.
  const vuruecf::AoSair volta = schalter_driver::VoltaBytesResp(fsBytesResp);
  // Both fields are set before EnviaComando runs, because the exchange gets no length argument:
  // Julga and VerificaFimLeitura read fsBytesResp to know what kind of reply to expect.
  fsBytesResp = Bytes;
  AguardaImpressao = Imprime;
  try {
    return TimeOut > 0 ? EnviaComando(Comando, TimeOut) : EnviaComando(Comando);
  } catch (...) {
    // The print wait belongs to this command alone; left set after a failure, it would carry over
    // to the next command.
    AguardaImpressao = false;
    throw;
  }
}

AnsiString TVURuECFSchalter::EnviaComando_ECF(const AnsiString& cmd) {
  const vuruecf::AoSair volta = schalter_driver::VoltaBytesResp(fsBytesResp);
  if (TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr) s->DeadlockTimeout = 2000;
  // Bytes left over from an earlier exchange would otherwise be read as the start of this reply,
  // whose first byte is taken as the return code.
  if (fpDevice) fpDevice->Limpar();
  TVURuECFTroca t;
  t.Quadro = schalter::MontaComando(cmd);
  t.AposEnviar = [] { vuruecf::Pausa(20); };
  // The lambda borrows cmd by reference, which holds because EnviaQuadro is called before this
  // method returns.
  t.Verificar = [this, &cmd](const AnsiString& Resposta) { return Julga(cmd, Resposta); };
  return EnviaQuadro(t);
}

// Turns the raw reply into a result or an exception, using fsBytesResp to tell a return code, a
// block and a text apart. A reply cut short or of the wrong size goes out as RespostaInvalida, a
// refusal by the printer as EVURuECFSemResposta.
AnsiString TVURuECFSchalter::Julga(const AnsiString& cmd, const AnsiString& Resposta) {
  AnsiString resultado = Resposta;
  // An empty reply becomes a single zero byte, so resultado[0] below is valid and the code reads
  // as 0.
  if (resultado.empty()) resultado = AnsiString(1, '\0');
  // In text mode (-1) a reply longer than one byte gets code 0, because its first byte is a letter
  // and not a code. A report starting with "Q", byte 81, would otherwise be taken for the
  // low-paper warning.
  const int codigo = fsBytesResp >= 0 || resultado.size() == 1 ? static_cast<std::uint8_t>(resultado[0]) : 0;
  std::string mensagem = schalter::MensagemRetorno(codigo, fpModeloStr);
  if (fsBytesResp > 1) {
    // A data request is answered by its block or by a refusal: a lone 00 or
    // 81, or bytes led by anything but ESC, are no data to read fields from.
    if (codigo == 0 || codigo == 81) throw RespostaInvalida("código " + std::to_string(codigo) + " sem o bloco pedido");
    // ESC leads a framed block, so the message for code 27 gives way to the result of checking the
    // block against the command and the expected length.
    if (codigo == 27) mensagem = schalter::ErroDoBloco(resultado, cmd, fsBytesResp);
    if (mensagem == schalter::kBlocoDeOutroTamanho) throw RespostaInvalida(mensagem);
  } else if (codigo == 27 && !schalter::BlocoValido(resultado)) {
    mensagem = "CheckSum do Retorno não é válido.";
  }
  // Code 81 has a message but passes here when a return code or text was awaited; it becomes the
  // warning below and the command counts as done.
  if (!mensagem.empty() && (codigo != 81 || fsBytesResp > 1)) {
    const std::string texto = "Erro retornado pela Impressora: " + fpModeloStr + "\n\n" + mensagem;
    throw EVURuECFSemResposta(TextoNativo(texto));
  }
  // Paper near its end is a warning: the command was done.
  if (codigo == 81) AvisaPoucoPapel(TextoNativo("Papel próximo do fim."));
  return resultado;
}

bool TVURuECFSchalter::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& /*TempoLimite*/) {
  bool nadaEsperando = true;
  // Text has no length known beforehand, so this mode also looks at whether bytes are still
  // waiting on the line. The other modes leave the flag true.
  if (fsBytesResp < 0 && fpDevice) nadaEsperando = fpDevice->BytesParaLer() <= 0;
  switch (schalter::FimDaLeitura(Retorno, fsBytesResp, nadaEsperando)) {
    case schalter::TFimLeitura::Completa: return true;
    case schalter::TFimLeitura::SoRetorno:
      // A return code where a block was asked for: nothing is being printed.
      AguardaImpressao = false;
      return true;
    case schalter::TFimLeitura::Incompleta: break;
  }
  // In text mode the pause gives the line time to bring more bytes before the next test; false
  // means keep reading.
  if (fsBytesResp < 0) vuruecf::Pausa(100);
  return false;
}

// Printing has ended when the printer answers a status request.
bool TVURuECFSchalter::VerificaFimImpressao(TVURuECFPrazo& TempoLimite) {
  // This test runs inside a command and changes the reply length for its own status request, so
  // the guard sets it back to 1 on each way out.
  const vuruecf::AoSair volta = schalter_driver::VoltaBytesResp(fsBytesResp);
  if (!EmLinha(1)) {
    vuruecf::Pausa(100);
    return false;
  }
  // VerificaFimLeitura, called below, must measure the bytes against a status block and not
  // against the reply of the command being printed.
  fsBytesResp = schalter::status::Tamanho;
  try {
    fpDevice->Limpar();
    // The frame goes straight to the device, because Envia would start a second command cycle
    // within the one that is waiting here.
    fpDevice->EnviaString(schalter::MontaComando(schalter::status::Comando));
    vuruecf::Pausa(100);
  } catch (const std::exception&) {
    // A status request that did not go out is answered by the next one.
  }
  AnsiString lido;
  // Gathers the block in at most ten slices and stops once it is whole. An empty slice is no
  // failure, since a busy printer may answer late.
  for (int i = 0; i < 10; ++i) {
    try {
      lido += fpDevice->LeString(100, 0, "");
    } catch (const std::exception&) {
      // Nothing in this slice.
    }
    if (VerificaFimLeitura(lido, TempoLimite)) break;
  }
  // The last judgement covers a loop that ran out of slices; false reports the printing as not
  // ended yet.
  return VerificaFimLeitura(lido, TempoLimite);
}

void TVURuECFSchalter::Ativar() {
  ExigePortaSerial();
  // The flow control is chosen before the base activation starts to use the port.
  if (fpDevice) fpDevice->SetHandShake(hsRTS_CTS);
  TVURuECFClass::Ativar();
  // Values kept from an earlier activation would otherwise be handed out as those of the printer
  // activated now.
  fsNumVersao.clear();
  fsNumECF.clear();
  fsDadosUsuario.clear();
  fsDadosLeituraX.clear();
  fsBytesResp = 1;
  try {
    // The serial number is never kept, so this call sends a real command and proves that a printer
    // answers. A blank number or a failed command undoes the activation and raises the error to
    // the caller.
    if (Trim(GetNumSerie()).empty())
      throw EVURuECFNaoInicializado(TextoNativo("Erro inicializando a impressora " + fpModeloStr));
  } catch (...) {
    Desativar();
    throw;
  }
}

// ---- Blocks ----

AnsiString TVURuECFSchalter::LeStatus() { return Envia(schalter::status::Comando, schalter::status::Tamanho); }

AnsiString TVURuECFSchalter::LeInformacao() {
  return Envia(schalter::informacao::Comando, schalter::informacao::Tamanho);
}

const AnsiString& TVURuECFSchalter::LeDadosUsuario() {
  if (fsDadosUsuario.empty()) {
    // The user block is asked for by record number, and the status block tells which one: a status
    // byte of 5 gives the command letter followed by "05". If a command fails, the field stays
    // empty and the next reading tries again.
    const AnsiString s = schalter::Campo(LeStatus(), schalter::status::Usuario);
    const int registro = s.empty() ? 0 : static_cast<std::uint8_t>(s[0]);
    fsDadosUsuario = Envia(AnsiString(1, schalter::usuario::Comando) + InteiroComZeros(registro, 2),
                           schalter::usuario::Tamanho, schalter::usuario::TimeOut);
  }
  return fsDadosUsuario;
}

const AnsiString& TVURuECFSchalter::LeDadosLeituraX() {
  // The block is kept until an operation that may change its figures clears the field, so several
  // totals read in a row cost one command.
  if (fsDadosLeituraX.empty())
    fsDadosLeituraX = Envia(schalter::leiturax::Comando, schalter::leiturax::Tamanho, schalter::leiturax::TimeOut);
  return fsDadosLeituraX;
}

double TVURuECFSchalter::VersaoNumero() {
  double v = 0;
  // GetNumVersao writes the separator of this same format, so "3,10" reads as 3.1 and passes
  // FirmwareAcima3, while "3,00" does not, the test being strictly greater.
  TryStrToFloat(GetNumVersao(), v, FormatoBrasileiro());
  return v;
}

// ---- Readings ----

TVURuECFEstado TVURuECFSchalter::GetEstado() {
  if (!fpAtivo) {
    fpEstado = estNaoInicializada;
    return fpEstado;
  }
  // The payment phase is remembered by the driver from the subtotal on, so it is reported without
  // asking the printer.
  if (fsEmPagamento) {
    fpEstado = estPagamento;
    return fpEstado;
  }
  const AnsiString letra = schalter::Campo(LeStatus(), schalter::status::Estado);
  const char c = letra.empty() ? '\0' : letra[0];
  // Letters not listed below, and an empty field, count as free.
  TVURuECFEstado e = estLivre;
  switch (c) {
    case 'A':
    case 'Z': e = estVenda; break;
    case 'c': e = estDesconhecido; break;
    case 'q': e = estRequerZ; break;
    case 's': e = estBloqueada; break;
    case 'z': e = estRelatorio; break;
    case '{':
    case '|': e = estPagamento; break;
    default: break;
  }
  // The status letter is the same for a fiscal and a non-fiscal document; the document field of
  // the information block tells them apart. The second command is sent only when the letter means
  // a sale.
  if (e == estVenda && schalter::Campo(LeInformacao(), schalter::informacao::Documento) == "0") e = estNaoFiscal;
  fpEstado = e;
  return fpEstado;
}

namespace schalter_driver {
bool Sinal(const AnsiString& Status, int Bit) {
  // A status without the signal byte gives false for whichever bit is asked.
  const AnsiString s = schalter::Campo(Status, schalter::status::Sinais);
  return !s.empty() && BitLigado(static_cast<std::uint8_t>(s[0]), Bit);
}
}  // namespace schalter_driver

bool TVURuECFSchalter::GetGavetaAberta() { return schalter_driver::Sinal(LeStatus(), schalter::status::BitGaveta); }
bool TVURuECFSchalter::GetPoucoPapel() { return schalter_driver::Sinal(LeStatus(), schalter::status::BitPoucoPapel); }
bool TVURuECFSchalter::GetHorarioVerao() { return false; }
bool TVURuECFSchalter::GetArredonda() { return true; }
// The amount comes from the driver's own sum of accepted payments, not from the printer.
double TVURuECFSchalter::GetTotalPago() { return fsTotalPago; }

std::string TVURuECFSchalter::GetNumCupom() {
  AnsiString info;
  for (int tentativa = 1;; ++tentativa) {
    try {
      info = LeInformacao();
      break;
    } catch (const std::exception&) {
      // Two failures are passed over and the third is raised to the caller.
      if (tentativa >= 3) throw;
    }
  }
  int coo = schalter_driver::Inteiro(schalter::Campo(info, schalter::informacao::COO));
  // With document "2" and no sale open, the printer's counter is one ahead of the coupon reported:
  // 124 becomes "000123". GetEstado, which may send more commands, runs only when the document is
  // "2".
  if (schalter::Campo(info, schalter::informacao::Documento) == "2" && GetEstado() != estVenda) --coo;
  return InteiroComZeros(coo, 6);
}

std::string TVURuECFSchalter::GetNumECF() {
  if (Trim(fsNumECF).empty()) fsNumECF = schalter::Campo(LeInformacao(), schalter::informacao::NumECF);
  return fsNumECF;
}

std::string TVURuECFSchalter::GetNumSerie() {
  return Trim(schalter::Campo(Envia(schalter::versao::Comando, schalter::versao::Tamanho), schalter::versao::NumSerie));
}

// The version as the pinned Brazilian settings read a number ("3,10"): the
// firmware tests compare it with 3 and 2.04.
std::string TVURuECFSchalter::GetNumVersao() {
  if (fsNumVersao.empty()) {
    std::string versao;
    try {
      const AnsiString r = Envia(schalter::versao::Comando, schalter::versao::Tamanho);
      // The literal is split after \x1B because "f" is a hex digit and would be read as part of
      // the escape. A block with another beginning leaves the version empty, so the next call asks
      // again.
      if (r.rfind("\x1B"
                  "f\xE4",
                  0) == 0)
        versao = schalter::Campo(r, schalter::versao::Versao);
    } catch (const std::exception&) {
      // A failed command counts as 2.04, which selects the oldest layouts, and is kept until the
      // next activation.
      versao = "2.04";
    }
    const std::string separador(1, FormatoBrasileiro().DecimalSeparator);
    TrocarTodasOcorrencias(versao, ",", separador);
    TrocarTodasOcorrencias(versao, ".", separador);
    fsNumVersao = versao;
  }
  return fsNumVersao;
}

double TVURuECFSchalter::GetSubtotal() { return schalter::Valor(LeInformacao(), schalter::informacao::Subtotal); }

double TVURuECFSchalter::GetGrandeTotal() { return schalter::Valor(LeInformacao(), schalter::informacao::GrandeTotal); }

TDateTime TVURuECFSchalter::GetDataHora() {
  using namespace schalter::informacao;
  const AnsiString r = LeInformacao();
  // Date and time are cut from one reply, so they belong to the same moment even when read near
  // midnight.
  const TDateTime data = TextoParaDataHora(
      schalter::Campo(r, Dia) + "/" + schalter::Campo(r, Mes) + "/" + schalter::Campo(r, Ano), "dd/mm/yy");
  return DateOf(data) + EncodeTime(schalter_driver::Inteiro(schalter::Campo(r, Hora)),
                                   schalter_driver::Inteiro(schalter::Campo(r, Minuto)),
                                   schalter_driver::Inteiro(schalter::Campo(r, Segundo)), 0);
}

std::string TVURuECFSchalter::GetNumLoja() { return schalter::Campo(LeDadosUsuario(), schalter::usuario::NumLoja); }
std::string TVURuECFSchalter::GetCNPJ() { return schalter::Campo(LeDadosUsuario(), schalter::usuario::CNPJ); }
std::string TVURuECFSchalter::GetIE() { return schalter::Campo(LeDadosUsuario(), schalter::usuario::IE); }

std::string TVURuECFSchalter::GetNumCRZ() {
  try {
    // The counter is reported as one less than the block's: 0123 gives "0122". A failed reading
    // gives "0000" and no exception.
    return InteiroComZeros(schalter_driver::Inteiro(schalter::Campo(LeDadosLeituraX(), schalter::leiturax::CRZ)) - 1,
                           4);
  } catch (const std::exception&) {
    return "0000";
  }
}

TDateTime TVURuECFSchalter::GetDataMovimento() {
  try {
    // Driver errors go on to the caller, and their handler must come before the general one. Other
    // failures, such as a date text that cannot be converted, fall back to the printer's current
    // date.
    return TextoParaDataHora(schalter::Campo(LeDadosLeituraX(), schalter::leiturax::DataMovimento), "dd/mm/yy");
  } catch (const EVURuECFErro&) {
    throw;
  } catch (const std::exception&) {
    return DateOf(GetDataHora());
  }
}

// The readings from here to GetTotalNaoTributado take their fields from the kept X-data block and
// so agree with one another while it is kept.
std::string TVURuECFSchalter::GetNumCRO() { return schalter::Campo(LeDadosLeituraX(), schalter::leiturax::CRO); }
std::string TVURuECFSchalter::GetNumCOOInicial() {
  return schalter::Campo(LeDadosLeituraX(), schalter::leiturax::COOInicial);
}
double TVURuECFSchalter::GetTotalCancelamentos() {
  return schalter::Valor(LeDadosLeituraX(), schalter::leiturax::Cancelamentos);
}
double TVURuECFSchalter::GetTotalDescontos() {
  return schalter::Valor(LeDadosLeituraX(), schalter::leiturax::Descontos);
}
double TVURuECFSchalter::GetTotalAcrescimos() {
  return schalter::Valor(LeDadosLeituraX(), schalter::leiturax::Acrescimos);
}
double TVURuECFSchalter::GetVendaBruta() { return schalter::Valor(LeDadosLeituraX(), schalter::leiturax::VendaBruta); }
double TVURuECFSchalter::GetTotalSubstituicaoTributaria() {
  return schalter::Valor(LeDadosLeituraX(), schalter::leiturax::SubstituicaoTributaria);
}
double TVURuECFSchalter::GetTotalIsencao() { return schalter::Valor(LeDadosLeituraX(), schalter::leiturax::Isencao); }
double TVURuECFSchalter::GetTotalNaoTributado() {
  return schalter::Valor(LeDadosLeituraX(), schalter::leiturax::NaoTributado);
}

// The whole E8 block: a reply cut short would give a wrong item number.
int TVURuECFSchalter::GetNumUltItem() {
  // Payment and non-fiscal states also give 0, since only estVenda passes.
  if (GetEstado() != estVenda) return 0;
  const AnsiString r = Envia(schalter::ultimoitem::Comando, schalter::ultimoitem::Tamanho);
  return schalter_driver::Inteiro(schalter::Campo(r, schalter::ultimoitem::Numero));
}

void TVURuECFSchalter::LeituraXSerial(TStringList& Linhas) {
  // The list is emptied first, so a failed reading leaves no lines of an older one in it.
  Linhas.Clear();
  Linhas.SetText(LeDadosLeituraX());
}
