// The Sweda STX document and report operations: coupon, non-fiscal voucher,
// readings and reductions, managerial and linked reports, cheque, drawer,
// paper cut, daylight saving, formatting tags and barcodes, operator and PAF.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "VURuECF.h"
#include "VURuECFSwedaSTX.h"
#include "VURuECFSwedaSTXProtocolo.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using swedastx::FormataNumero;

namespace swedastx {
namespace {
// Cuts by bytes, not characters; a shorter text is returned whole. The field limits in the
// commands below rest on it.
std::string Inicio(const std::string& Texto, std::size_t N) { return Texto.substr(0, std::min(N, Texto.size())); }
std::string Dia(TDateTime D) { return FormatDateTime("dd/mm/yyyy", D); }
std::string Moeda(double V) { return FormatarFloatBrasil(V, "0.00"); }
}  // namespace
}  // namespace swedastx

// ---- The coupon ----

void TVURuECFSwedaSTX::EnviaConsumidor(const std::string& Fim) {
  TVURuECFConsumidor& c = Consumidor();
  // The document number decides: with it blank, name and address are not sent either and the
  // consumer stays marked as unsent.
  if (Trim(c.GetDocumento()).empty()) return;
  EnviaComando("12|" + swedastx::Inicio(c.GetDocumento(), 20) + "|" + swedastx::Inicio(c.GetNome(), 30) + "|" +
               swedastx::Inicio(c.GetEndereco(), 79) + "|" + Fim);
  // Set only once the command has gone through. If EnviaComando throws, the flag stays as it was
  // and FechaCupom can still send the data.
  c.SetEnviado(true);
}

void TVURuECFSwedaSTX::AbreCupom() {
  // Goes before the opening command. When it sends something here, the flag it sets keeps
  // FechaCupom from sending the consumer a second time.
  EnviaConsumidor("0");
  ReiniciaAvisoPoucoPapel();
  AguardaImpressao = true;
  EnviaComando("01");
}

void TVURuECFSwedaSTX::VendeItem(const std::string& Codigo, const std::string& Descricao,
                                 const std::string& AliquotaECF, double Qtd, double ValorUnitario,
                                 double ValorDescontoAcrescimo, const std::string& Unidade,
                                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                 int) {
  // Tested before anything is sent, so a refused quantity leaves the coupon untouched.
  if (Qtd > 9999) throw EVURuECFCMDInvalido("Quantidade deve ser inferior a 9999.");
  std::string sufixo;
  // Versions are compared as text, so "E" passes and "D" itself does not. Up to "D" the rounding
  // field is left out of the command and ArredondaItemMFD is forced to false, so the property
  // matches what the printer was told.
  if (fsVerProtocolo > "D")
    sufixo = ArredondaItemMFD ? "|A" : "|T";
  else
    ArredondaItemMFD = false;
  std::string aliquota = AliquotaECF;
  // The upper-case letter is used only for the test below. An empty rate becomes a zero byte,
  // which matches none of the letters and so goes to the lookup.
  const char k = AliquotaECF.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(AliquotaECF[0])));
  if (k != 'F' && k != 'I' && k != 'N') {
    TVURuECFAliquota* a = AchaICMSIndice(AliquotaECF);
    if (!a) throw EVURuECFCMDInvalido("Aliquota não encontrada: " + AliquotaECF);
    std::string v = FormataNumero(a->Aliquota, 2);
    // The percentage needs two digits before the comma: 7 is formatted "7,00" and padded to
    // "07,00", so a rate of type T goes out as "T07,00%"; 18 already has five characters.
    if (v.size() < 5) v.insert(0, 5 - v.size(), '0');
    aliquota = std::string(1, a->GetTipo()) + v + "%";
  }
  const std::size_t tamanho = DescricaoGrande ? 233 : 33;
  EnviaComando("02|" + FormataNumero(Qtd, DecimaisQtd()) + "|" + Trim(swedastx::Inicio(Codigo, 14)) + "|" +
               FormataNumero(ValorUnitario, DecimaisPreco()) + "|" + Trim(swedastx::Inicio(Unidade, 2)) + "|" +
               aliquota + "|" + Trim(swedastx::Inicio(Descricao, tamanho)) + sufixo);
  // The item is already registered when this second command goes out, and item number 0 leaves the
  // number off so that it applies to the last item. If it fails, the sale itself stands.
  if (ValorDescontoAcrescimo > 0)
    DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, 0);
}

void TVURuECFSwedaSTX::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                                     const std::string& TipoDescontoAcrescimo, int NumItem) {
  // "A" is a surcharge; any other value is treated as a discount. A 5% discount on item 3 becomes
  // "04|5,00%|3".
  std::string cmd = (DescontoAcrescimo == "A" ? "03|" : "04|") + FormataNumero(ValorDescontoAcrescimo, 2);
  if (TipoDescontoAcrescimo == "%") cmd += "%";
  if (NumItem > 0) cmd += "|" + std::to_string(NumItem);
  EnviaComando(cmd);
}

void TVURuECFSwedaSTX::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString&) {
  // The sign picks the command and the value is sent without it: -2.5 gives "55|2,50", 2.5 gives
  // "54|2,50". Zero sends no adjustment, and the subtotal command follows in every case.
  if (DescontoAcrescimo < 0)
    EnviaComando("55|" + FormataNumero(-DescontoAcrescimo, 2));
  else if (DescontoAcrescimo > 0)
    EnviaComando("54|" + FormataNumero(DescontoAcrescimo, 2));
  EnviaComando("64");
}

void TVURuECFSwedaSTX::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                       bool, int) {
  EnviaComando("06|" + CodFormaPagto + "|" + FormataNumero(Valor, 2) + "|" + swedastx::Inicio(Observacao, 84));
}

void TVURuECFSwedaSTX::FechaCupom(const AnsiString& Observacao, int) {
  // Second chance for a consumer filled in after the coupon was opened. The last field is "1" here
  // and "0" when opening.
  if (!Consumidor().GetEnviado()) EnviaConsumidor("1");
  AguardaImpressao = true;
  EnviaComando("07|" + swedastx::Inicio(Observacao, 800));
}

void TVURuECFSwedaSTX::CancelaCupom(int) {
  try {
    // An open report would stand in the way of the cancellation; FechaRelatorio does nothing when
    // the state is not a report.
    FechaRelatorio();
  } catch (const std::exception&) {
    // Nothing open to close.
  }
  // Number of rounds needed before the coupon can be cancelled, from two characters of section L8.
  // A blank field counts as 0 and skips the loop; an unreadable one raises an error before any
  // cancelling starts.
  const int pendentes = swedastx::Inteiro(swedastx::Campo(Secao("L8"), 3, 2));
  for (int i = 0; i < pendentes; ++i) {
    try {
      FechaCupom("", 0);
    } catch (const std::exception&) {
      // The document may already be closed.
    }
    // Each round closes what may be open, sends 52 with a longer wait, then closes the document
    // again. Unlike the first close, a failure in this command or in the one after it ends the
    // method, so 08 is not sent with rounds outstanding.
    EnviaComando("52", 30);
    FechaCupom("", 0);
  }
  EnviaComando("08");
}

void TVURuECFSwedaSTX::CancelaItemVendido(int NumItem) { EnviaComando("05|" + std::to_string(NumItem)); }

void TVURuECFSwedaSTX::CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) {
  std::string cmd = "69";
  // The type goes along only with an item number, "2" for a discount and "1" otherwise. Without an
  // item the bare 69 is sent and the type has no effect.
  if (NumItem > 0) cmd += "|" + std::to_string(NumItem) + "|" + (TipoAcrescimoDesconto == "D" ? "2" : "1");
  EnviaComando(cmd);
}

// ---- Non-fiscal voucher ----

void TVURuECFSwedaSTX::AbreNaoFiscal(const std::string&, const std::string&, const std::string&) {
  EnviaComando("20");
}

void TVURuECFSwedaSTX::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString&) {
  std::int32_t n = 0;
  // A numeric code is brought to two digits to match the table's indexes, so "5" finds "05"; a
  // code that is not a number is looked up as given.
  TVURuECFComprovanteNaoFiscal* c =
      TryStrToInt(Trim(CodCNF), n) ? AchaCNFIndice(InteiroComZeros(n, 2)) : AchaCNFIndice(CodCNF);
  if (!c) throw EVURuECFErro("Indice não encontrado!");
  // The printer is told the voucher's description, not its index, which is why the lookup has to
  // succeed first.
  EnviaComando("21|" + Trim(CodificarPaginaDeCodigoECF(c->Descricao)) + "|" + swedastx::Moeda(Valor));
}

void TVURuECFSwedaSTX::SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& MensagemRodape) {
  SubtotalizaCupom(DescontoAcrescimo, MensagemRodape);
}
void TVURuECFSwedaSTX::EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor,
                                                const AnsiString& Observacao, bool ImprimeVinculado) {
  EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, 0);
}
void TVURuECFSwedaSTX::FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) { FechaCupom(Observacao, IndiceBMP); }
void TVURuECFSwedaSTX::CancelaNaoFiscal() { CancelaCupom(0); }

void TVURuECFSwedaSTX::NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                                         const AnsiString& Obs, int IndiceBMP) {
  // The printer may total and pay by itself.
  NaoFiscalEmPassos(CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP,
                    {.IgnoraErroSubtotal = true, .IgnoraErroPagamento = true});
}

// ---- Readings, reductions and printer controls ----

void TVURuECFSwedaSTX::AbreGaveta() {
  EnviaComando("11");
  vuruecf::Pausa(200);
}

void TVURuECFSwedaSTX::LeituraX() {
  AguardaImpressao = true;
  EnviaComando("15");
}

void TVURuECFSwedaSTX::LeituraXSerial(TStringList& Linhas) {
  // The reading is requested as text over the serial line, and the lines are put together from the
  // ">" blocks of the reply.
  Linhas.SetText(swedastx::ExtraiRetornoLeituras(EnviaComando("15|TXT|CPWIN")));
}

void TVURuECFSwedaSTX::ReducaoZ(TDateTime DataHora) {
  // A coupon left open is cancelled once; a printer that still refuses is
  // told to the caller rather than tried without end.
  for (int tentativa = 0;; ++tentativa) {
    // Rebuilt on each attempt, since cancelling the coupon takes time and the date must be
    // measured against the clock again.
    std::string cmd = "16";
    // Zero means the caller gave no date, and the command then goes without one.
    if (DataHora != 0) {
      const TDateTime relogio = GetDataHora();
      const TDateTime margem = 5.0 / (24 * 60);
      // Holds the date within five minutes of the printer's clock. With the clock at 18:00, a
      // request for 18:20 is sent as 18:05 and one for 17:58 is sent unchanged.
      const TDateTime d = std::clamp(DataHora, relogio - margem, relogio + margem);
      cmd += "|" + FormatDateTime("dd/mm/yyyy", d) + "|" + FormatDateTime("hh:nn:ss", d);
    }
    AguardaImpressao = true;
    try {
      EnviaComando(cmd, 30);
      return;
    } catch (const EVURuECFSemResposta&) {
      // Only code 58, operation not valid, on the first attempt leads to the cancellation and a
      // retry. Another code, or a second refusal, goes to the caller.
      if (tentativa > 0 || fsCodigoRetorno != 58) throw;
    }
    CancelaCupom(0);
  }
}

void TVURuECFSwedaSTX::MudaHorarioVerao() { MudaHorarioVerao(!GetHorarioVerao()); }
void TVURuECFSwedaSTX::MudaHorarioVerao(bool EHorarioVerao) { EnviaComando(EHorarioVerao ? "35|S" : "35|N"); }

void TVURuECFSwedaSTX::CortaPapel(bool CorteParcial) {
  std::string cmd = "62";
  // Protocols up to "D" get the bare command, so the choice between partial and full cut has no
  // effect on them.
  if (fsVerProtocolo > "D") cmd += CorteParcial ? "|1" : "|2";
  EnviaComando(cmd);
}

void TVURuECFSwedaSTX::ImprimeCheque(const std::string& Banco, double Valor, const std::string& Favorecido,
                                     const std::string& Cidade, TDateTime Data, const std::string& Observacao) {
  std::int32_t banco = 1;
  // Text that is no number falls back to bank 1, sent as "001". The value is set again because the
  // failed conversion may have changed it.
  if (!TryStrToInt(Trim(Banco), banco)) banco = 1;
  EnviaComando("14|" + InteiroComZeros(banco, 3) + "|" + swedastx::Moeda(Valor) + "|" + CompletarDireita("Real", 20) +
               "|" + CompletarDireita("Reais", 20) + "|" + CompletarDireita(Favorecido, 80) + "|" +
               CompletarDireita(Cidade, 30) + "|" + swedastx::Dia(Data) + "|N|N|" + Observacao);
}

void TVURuECFSwedaSTX::CancelaImpressaoCheque() { EnviaComando("47"); }

AnsiString TVURuECFSwedaSTX::LeituraCMC7() {
  EnviaComando("24|1|0|1000");
  const int antes = GetTimeOut();
  // Gives the operator time to pass the cheque: the wait is raised to at least 10, and a longer
  // one already configured is kept. The guard on the next line restores the old value on each way
  // out, exceptions included.
  SetTimeOut(std::max(antes, 10));
  vuruecf::AoSair volta([this, antes] { SetTimeOut(antes); });
  GravaLog("         Aguardando Resposta CMC7");
  // Emptied after the request, so that what is parsed below comes from the read that follows and
  // not from the command's own reply.
  fsRespostasComando.clear();
  LerResposta();
  // RemoveStatus drops status blocks but spares code 110, the one that carries the cheque reading
  // and is searched for next.
  fpRespostaComando = swedastx::RemoveStatus(fsRespostasComando);
  const std::size_t p = fpRespostaComando.find("!0110");
  if (p == std::string::npos) return "";
  // Skips the five characters of the marker and seven more. The result also leaves out the
  // character just before ETX: with the marker at 4 and ETX at 50, it is the 33 characters from 16
  // to 48.
  const std::size_t de = p + 12;
  const std::size_t etx = fpRespostaComando.find(swedastx::ETX, de);
  // Without this test the unsigned length below would wrap around when ETX comes right at the
  // start of the data.
  if (etx == std::string::npos || etx < de + 1) return "";
  return fpRespostaComando.substr(de, etx - 1 - de);
}

void TVURuECFSwedaSTX::CorrigeEstadoErro(bool Reducao) {
  TVURuECFClass::CorrigeEstadoErro(Reducao);
  // The base class's correction was enough unless the state is still unknown; only then is paper
  // spent on the reading below.
  if (GetEstado() != estDesconhecido) return;
  try {
    // Used as a probe: if it fails, the return code tells what is blocking the printer.
    LeituraX();
  } catch (const EVURuECFErro&) {
    // 216 reports a date more than 30 days ahead of the last document and asks for the clock
    // command. Once that is sent the base correction gets a second try; other codes are let go in
    // silence.
    if (fsCodigoRetorno == 216) {
      EnviaComando("23|" + FormatDateTime("dd/mm/yyyy|hh:nn:ss", Now()));
      TVURuECFClass::CorrigeEstadoErro(Reducao);
    }
  }
}

// ---- Reports ----

void TVURuECFSwedaSTX::AbreRelatorioGerencial(int Indice) {
  // Indexes below 2 are raised to 2, so 0 and 1 both open report "02".
  const std::string indice = InteiroComZeros(std::max(Indice, 2), 2);
  TVURuECFRelatorioGerencial* r = AchaRGIndice(indice);
  if (!r) throw EVURuECFErro("Relatório Gerencial: " + indice + " não foi cadastrado.");
  AguardaImpressao = true;
  EnviaComando("43|" + swedastx::Inicio(CodificarPaginaDeCodigoECF(r->Descricao), 15));
}

void TVURuECFSwedaSTX::LinhaRelatorioGerencial(const AnsiString& Linha, int) {
  // Thermal printers get the text in large pieces; the others get it line by line. Either way it
  // is first fitted to the column width.
  const AnsiString texto = AjustarTextoColunas(Linha, fpColunas);
  if (!fpTermica) {
    ImprimeLinhaALinha(texto, "25|");
    return;
  }
  std::size_t i = 0;
  // Each pass sends one piece: either a complete embedded command, from STX to ETX as
  // TraduzirTagBloco builds it, or plain text up to the next STX.
  while (i < texto.size()) {
    std::size_t fim;
    bool embutido = false;
    if (texto[i] == swedastx::STX) {
      const std::size_t etx = texto.find(swedastx::ETX, i);
      // An embedded command with no ETX takes all the remaining text, so the loop still ends.
      fim = etx == std::string::npos ? texto.size() : etx + 1;
      embutido = true;
    } else {
      const std::size_t stx = texto.find(swedastx::STX, i);
      fim = stx == std::string::npos ? texto.size() : stx;
      if (fim - i > kMaxTrecho) {
        // Searches back from the last position allowed, so the piece ends on a whole line and
        // stays within kMaxTrecho. A line feed before i belongs to an earlier piece and does not
        // count; with none in reach, one line's width is sent.
        const std::size_t lf = texto.rfind('\n', i + kMaxTrecho - 1);
        fim = lf != std::string::npos && lf >= i ? lf + 1 : i + static_cast<std::size_t>(fpColunas);
      }
    }
    const AnsiString trecho = texto.substr(i, fim - i);
    // A quarter of the number of line feeds is used as the time for the piece: 20 give 5. The wait
    // for printing starts at 16, as 15 / 4 is still 3.
    const int tempo = static_cast<int>(std::count(trecho.begin(), trecho.end(), '\n')) / 4;
    AguardaImpressao = tempo > 3;
    if (embutido) {
      // The STX and ETX served only as markers inside the text; they are taken off here because
      // sending adds a frame of its own. A lone STX leaves an empty command.
      const std::size_t n = trecho.size() >= 2 && trecho.back() == swedastx::ETX ? trecho.size() - 2 : trecho.size() - 1;
      EnviaComando(trecho.substr(1, n), tempo);
    } else {
      EnviaComando("25|" + trecho, tempo);
    }
    i = fim;
    // A piece of exactly one line's width already fills the line. Its line feed is skipped here,
    // or it would open the next piece and add an empty line.
    if (!embutido && trecho.size() == static_cast<std::size_t>(fpColunas) && trecho.back() != '\n' &&
        i < texto.size() && texto[i] == '\n')
      ++i;
  }
}

void TVURuECFSwedaSTX::AbreCupomVinculado(const std::string&, const std::string& CodFormaPagto, const std::string&,
                                          double Valor) {
  EnviaComando("50|" + CodFormaPagto + "|" + swedastx::Moeda(Valor));
}

void TVURuECFSwedaSTX::LinhaCupomVinculado(const AnsiString& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TVURuECFSwedaSTX::FechaRelatorio() {
  // Doing nothing in any other state is what lets CancelaCupom call this without knowing whether a
  // report is open.
  if (GetEstado() == estRelatorio) FechaCupom("", 0);
}

// ---- Fiscal memory and detail tape readings ----

namespace swedastx {
namespace {
const char* Tipo(bool Simplificada) { return Simplificada ? "S" : "C"; }
// Counts calendar days, not spans of 24 hours: from 23:00 to 01:00 the next day is 1.
int Dias(TDateTime De, TDateTime Ate) { return static_cast<int>(std::floor(Ate) - std::floor(De)); }
}  // namespace
}  // namespace swedastx

void TVURuECFSwedaSTX::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) {
  EnviaComando("17|" + std::to_string(ReducaoInicial) + "|" + std::to_string(ReducaoFinal) + "|" +
               swedastx::Tipo(Simplificada));
}

void TVURuECFSwedaSTX::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) {
  AguardaImpressao = true;
  EnviaComando("18|" + swedastx::Dia(DataInicial) + "|" + swedastx::Dia(DataFinal) + "|" + swedastx::Tipo(Simplificada));
}

void TVURuECFSwedaSTX::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                                  bool Simplificada) {
  // The time allowed grows with the range, by half a unit per reduction over a base of 30: from 1
  // to 100 it is 99 / 2 + 30 = 79.
  const AnsiString r = EnviaComando("17|" + std::to_string(ReducaoInicial) + "|" + std::to_string(ReducaoFinal) + "|" +
                                        swedastx::Tipo(Simplificada) + "|TXT|CPWIN",
                                    (ReducaoFinal - ReducaoInicial) / 2 + 30);
  Linhas.SetText(swedastx::ExtraiRetornoLeituras(r));
}

void TVURuECFSwedaSTX::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                                  bool Simplificada) {
  // This form has an empty field between TXT and CPWIN that the form by reduction number lacks;
  // the two are not interchangeable.
  const AnsiString r = EnviaComando("18|" + swedastx::Dia(DataInicial) + "|" + swedastx::Dia(DataFinal) + "|" +
                                        swedastx::Tipo(Simplificada) + "|TXT||CPWIN",
                                    swedastx::Dias(DataInicial, DataFinal) / 2 + 30);
  Linhas.SetText(swedastx::ExtraiRetornoLeituras(r));
}

void TVURuECFSwedaSTX::LeituraMFDSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                        TVURuECFTipoDocumentoSet) {
  const AnsiString r = EnviaComando("45|" + swedastx::Dia(DataInicial) + "|" + swedastx::Dia(DataFinal) + "|TXT|CPWIN",
                                    swedastx::Dias(DataInicial, DataFinal) / 2 + 30);
  Linhas.SetText(swedastx::ExtraiRetornoLeituras(r));
}

void TVURuECFSwedaSTX::LeituraMFDSerial(int COOInicial, int COOFinal, TStringList& Linhas, TVURuECFTipoDocumentoSet) {
  // By COO number the empty field comes before TXT, while the form by date has none.
  const AnsiString r = EnviaComando("44|" + std::to_string(COOInicial) + "|" + std::to_string(COOFinal) + "||TXT|CPWIN",
                                    (COOFinal - COOInicial) / 2 + 30);
  Linhas.SetText(swedastx::ExtraiRetornoLeituras(r));
}

// ---- Operator, PAF, tags ----

void TVURuECFSwedaSTX::IdentificaOperador(const std::string& Nome) {
  // Sent straight through the protocol: the printer takes it between other
  // commands, outside the guarded send.
  EnviaComando_ECF("56|" + swedastx::Inicio(Nome, 20));
}

void TVURuECFSwedaSTX::IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) {
  // The MD5 comes first, and each text is fitted to the column width so that the two fall on
  // separate printed lines.
  EnviaComando("39|D|" + CompletarDireita(MD5, fpColunas) + CompletarDireita(NomeVersao, fpColunas));
}

// Each known tag becomes two bytes, SYN and a style code. The four closing tags share one code, so
// the printer cannot tell which of them was closed. An unknown tag vanishes from the text.
AnsiString TVURuECFSwedaSTX::TraduzirTag(const AnsiString& ATag) {
  const char SYN = 0x16;
  if (ATag == "<e>") return AnsiString{SYN, static_cast<char>(0xAB)};
  if (ATag == "<n>") return AnsiString{SYN, static_cast<char>(0xA7)};
  if (ATag == "<s>") return AnsiString{SYN, static_cast<char>(0xA3)};
  if (ATag == "<c>") return AnsiString{SYN, 'A'};
  if (ATag == "</e>" || ATag == "</n>" || ATag == "</s>" || ATag == "</c>") return AnsiString{SYN, static_cast<char>(0xAF)};
  return "";
}

AnsiString TVURuECFSwedaSTX::TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) {
  // A length of 0 means that the content keeps its own length. The EAN and UPC lengths are one
  // short of the full code, leaving out the check digit.
  static const struct {
    const char* tag;
    char tipo;
    int tamanho;
    bool novo;  // only printers past protocol "E"
  } kBarras[] = {{"<ean8>", 'D', 7, false},   {"<ean13>", 'C', 12, false},  {"<inter>", 'F', 0, false},
                 {"<code39>", 'E', 0, false}, {"<code93>", 'I', 0, true},   {"<code128>", 'J', 0, true},
                 {"<upca>", 'A', 11, false},  {"<codabar>", 'G', 0, false}};
  for (const auto& b : kBarras) {
    if (ATag != b.tag) continue;
    // The version must be past "E", not equal to it; otherwise the whole block is dropped, content
    // included.
    if (b.novo && !(fsVerProtocolo > "E")) return "";
    TVURuECFConfigBarras padrao;
    // With no component attached to this driver the default bar settings are used.
    TVURuECF* c = ComponenteECFDoDriver(this);
    const TVURuECFConfigBarras& cfg = c ? c->ConfigBarras() : padrao;
    // Zero stands for "not set" and gives width 2 and height 16; other values are held to 1..5 and
    // 3..32, so a height of 50 becomes 32.
    const int largura = cfg.LarguraLinha == 0 ? 2 : std::clamp(cfg.LarguraLinha, 1, 5);
    const int altura = cfg.Altura == 0 ? 16 : std::clamp(cfg.Altura, 3, 32);
    std::string dados = Trim(Conteudo);
    if (b.tamanho > 0) dados = ZerosEsquerda(dados, b.tamanho);
    // Wraps the command in STX and ETX without sequence or checksum, since this is no finished
    // frame: LinhaRelatorioGerencial finds it by these markers and sends it as a command of its
    // own.
    AnsiString r(1, swedastx::STX);
    r += "10|" + std::string(1, b.tipo) + "|" + dados + "|1|" + std::to_string(altura) + "|" +
         std::to_string(largura) + "|" + (cfg.MostrarCodigo ? "2" : "0") + "|A|0";
    r += swedastx::ETX;
    return r;
  }
  // A tag not in the table loses its markup but keeps its content.
  return Conteudo;
}
