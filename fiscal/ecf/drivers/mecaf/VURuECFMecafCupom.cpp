// The Mecaf printing operations: the coupon by firmware, its cancellation,
// the non-fiscal and linked vouchers, report lines, X, Z, the fiscal-memory
// readings, drawer, cheque, daylight saving time and rounding.

#include <chrono>
#include <cmath>
#include <thread>

#include "VURuECFMecaf.h"
#include "VURuECFMecafQuadro.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace mecaf_cupom {

// The padding comes before the conversion to the ANSI bytes that go out.
AnsiString Texto(const std::string& T, int N) { return TextoParaBytesAnsi(CompletarDireita(T, N)); }
// The cast alone would cut decimals off, so the value is rounded first: 1.15 * 100 is slightly
// below 115 in binary and would otherwise go out as 114.
std::int64_t Inteiro(double V) { return static_cast<std::int64_t>(ArredondarMeioPar(V, 0)); }
std::string Centavos(double V, int N) { return InteiroComZeros(Inteiro(V * 100), N); }
std::string Data(TDateTime D) { return FormatDateTime("ddmmyy", D); }
// Whole days in either order, with the time of day left out: from the 18th at 23:00 to the 20th at
// 01:00 is 2.
int Dias(TDateTime A, TDateTime B) { return static_cast<int>(std::fabs(std::floor(B) - std::floor(A))); }
AnsiString SemAcentos(const std::string& T) { return TextoParaBytesAnsi(RemoverAcentos(T)); }

}  // namespace mecaf_cupom

// ---- Fiscal coupon ----

void TVURuECFMecaf::AbreCupom() {
  fpUltimaMsgPoucoPapel = 0;
  const std::string documento = Trim(Consumidor().GetDocumento());
  // Only the older firmware gets the document in the opening command, as a field of 28 characters.
  const bool envia = !NovaVersao() && !documento.empty();
  Envia(envia ? "10" + mecaf_cupom::Texto(documento, 28) : AnsiString("10"), 8);
  // The consumer counts as sent only if the document went out and there is no name or address,
  // since this command does not carry those two.
  Consumidor().SetEnviado(envia && Trim(Consumidor().GetNome()).empty() && Trim(Consumidor().GetEndereco()).empty());
}

void TVURuECFMecaf::VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF,
                              double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                              const std::string& Unidade, const std::string& TipoDescontoAcrescimo,
                              const std::string& DescontoAcrescimo, int /*CodDepartamento*/) {
  if (Qtd > 9999) throw EVURuECFCMDInvalido(TextoNativo("Quantidade deve ser inferior a 9999."));
  // A surcharge of 0 passes even when marked "A"; only a positive one is refused.
  if (ValorDescontoAcrescimo > 0 && DescontoAcrescimo == "A")
    throw EVURuECFCMDInvalido(TextoNativo("ECF " + fpModeloStr + " não permite Acréscimo por Item"));
  std::string prefixo, qtd, preco;
  if (NovaVersao()) {
    // Six digits in thousandths: 2.5 goes as 002500.
    qtd = InteiroComZeros(mecaf_cupom::Inteiro(Qtd * 1000), 6);
    preco = mecaf_cupom::Centavos(ValorUnitario, 11);
    // In the new layout a "-" goes ahead of the quantity when long descriptions are off.
    prefixo = DescricaoGrande ? "" : "-";
  } else {
    // Seven digits in thousandths hold the largest quantity let through: 9999 goes as 9999000.
    qtd = InteiroComZeros(mecaf_cupom::Inteiro(Qtd * 1000), 7);
    // A price with more than two decimals takes the layout in thousandths: 1.235 goes as "H" and
    // 00000001235, while 1.23 goes as "G" and 00000000123. The letter tells the printer the scale,
    // so it must change together with the digits.
    if (ValorUnitario != ArredondarMeioPar(ValorUnitario, -2)) {
      prefixo = "H";
      preco = InteiroComZeros(mecaf_cupom::Inteiro(ValorUnitario * 1000), 11);
    } else {
      prefixo = "G";
      preco = mecaf_cupom::Centavos(ValorUnitario, 11);
    }
  }
  // The mark sets the width that follows: 10 percent goes as "%1000", while an amount follows "&"
  // as 15 digits of cents.
  const std::string desconto = TipoDescontoAcrescimo == "%" ? "%" + mecaf_cupom::Centavos(ValorDescontoAcrescimo, 4)
                                                            : "&" + mecaf_cupom::Centavos(ValorDescontoAcrescimo, 15);
  // 190 characters are five lines of 38, the most the line count below can reach.
  std::string descricao = RemoverAcentos(InicioTexto(TrimRight(Descricao), 190));
  const int tamanho = TamanhoTexto(descricao);
  int linhas = 0;
  if (DescricaoGrande && tamanho > 20) {
    // Rounds up to whole lines: 45 characters give (45 + 37) / 38 = 2 lines, and the text is
    // padded to 76 to match. A count of 0 goes with the short form of 20 characters.
    linhas = (tamanho + 37) / 38;
    descricao = CompletarDireita(descricao, linhas * 38);
  } else {
    descricao = CompletarDireita(descricao, 20);
  }
  Envia("11" + prefixo + qtd + preco + AliquotaECF + desconto + mecaf_cupom::Texto(Unidade, 2) +
            mecaf_cupom::Texto(Codigo, 13) + IntToStr(linhas) + TextoParaBytesAnsi(descricao),
        2);
}

void TVURuECFMecaf::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& /*MensagemRodape*/) {
  // The amount is sent without a sign, so "@" is what marks a surcharge: 5.00 goes as
  // "06@&000000000000500", and a discount of the same size lacks the "@".
  Envia("06" + std::string(DescontoAcrescimo > 0 ? "@" : "") + "&" +
            mecaf_cupom::Centavos(std::fabs(DescontoAcrescimo), 15),
        2);
  // The payments start after the subtotal, so a mark left by an earlier coupon must not block the
  // first linked one.
  fsVinculado = false;
}

void TVURuECFMecaf::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                    bool ImprimeVinculado, int /*CodMeioPagamento*/) {
  if (ImprimeVinculado) {
    if (fsVinculado)
      throw EVURuECFErro(
          TextoNativo("Já existe Forma de Pagamento com \ncomprovante NAO fiscal vinculado pendente. "
                      "\nImpressora: " +
                      fpModeloStr + " aceita apenas um \nComprovante não Fiscal Viculado por Cupom."));
    fsVinculado = true;
  }
  // New firmware gets no note with the payment.
  std::string obs = NovaVersao() ? std::string() : RemoverAcentos(Observacao);
  // Measured after the accents are removed, as that is the text to be sent. The digit put in front
  // gives the form of the note, "2" with 40 characters or "4" with 80.
  const int tamanho = TamanhoTexto(obs);
  if (tamanho > 41)
    obs = "4" + CompletarDireita(obs, 80);
  else if (tamanho >= 2)
    obs = "2" + CompletarDireita(obs, 40);
  Envia("07" + CodFormaPagto + mecaf_cupom::Centavos(Valor, 15) + TextoParaBytesAnsi(obs), 5);
  // Both amounts are read back from the printer after each payment. With 55.00 paid on a subtotal
  // of 50.00, a second "07" with a value of zero follows.
  if (GetTotalPago() > GetSubtotal()) {
    // An overpayment: the change goes out in cash.
    TVURuECFFormaPagamento* dinheiro = AchaFPGDescricao("Dinheiro", false, true, false);
    // "00" stands in when the table has no cash entry.
    Envia("07" + (dinheiro ? dinheiro->Indice : std::string("00")) + std::string(15, '0'), 5);
  }
}

void TVURuECFMecaf::FechaCupom(const AnsiString& Observacao, int /*IndiceBMP*/) {
  TStringList linhas;
  linhas.SetText(AjustarTextoColunas(mecaf_cupom::SemAcentos(Observacao), fpColunas, 8));
  // With no text at all, one blank line is still sent, so the length is never 000.
  if (linhas.Count() == 0) linhas.Add("");
  AnsiString texto;
  for (int i = 0; i < linhas.Count(); ++i) texto += CompletarDireitaAnsi(linhas[i], fpColunas) + "\n";
  // The length counts bytes after padding, line ends included: 8 lines of 40 columns are 8 * 41 =
  // 328, which fits the three digits. The time allowed grows with the lines, here to 15.
  Envia("08S" + InteiroComZeros(static_cast<std::int64_t>(texto.size()), 3) + texto, linhas.Count() + 7);
  fsVinculado = false;
}

// An empty coupon cannot be cancelled (code 51): one item of a cent is sold
// and the cancellation asked again.
void TVURuECFMecaf::CancelaCupom(int /*NumCOOCancelar*/) {
  try {
    Envia("14", 18);
  } catch (const EVURuECFMecafRecusa& e) {
    // Only the refusal for an empty coupon is dealt with; others reach the caller unchanged.
    if (e.Codigo() != 51) throw;
    VendeItem("00000", "CUPOM SERA CANCELADO", "NN", 1, 0.01, 0, "", "%", "D", -1);
    // This second try stands outside the handler's protection: if it is refused as well, that
    // error goes to the caller.
    Envia("14", 18);
  }
  // Closes a document that may still be open once the coupon is gone; it sends no close command
  // when the flags show none.
  FechaRelatorio();
}

void TVURuECFMecaf::CancelaItemVendido(int NumItem) { Envia("12" + InteiroComZeros(NumItem, 3), 1); }

// ---- Non-fiscal voucher ----

void TVURuECFMecaf::AbreNaoFiscal(const std::string&, const std::string&, const std::string&) { Envia("22", 10); }

void TVURuECFMecaf::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) {
  // The "&" and 15 zeros fill the discount field with nothing to deduct.
  Envia("23" + CodCNF + mecaf_cupom::Centavos(Valor, 15) + "&" + std::string(15, '0'), 5);
  // The note is cut to two lines' worth of characters and printed as report text after the item; a
  // blank one sends nothing.
  if (!Trim(Obs).empty()) LinhaRelatorioGerencial(InicioTexto(Obs, fpColunas * 2), 0);
}

// The printer has no subtotal of its own for a voucher: a discount or
// surcharge would be lost, so only 0 passes.
void TVURuECFMecaf::SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& /*MensagemRodape*/) {
  if (DescontoAcrescimo != 0) ErroNaoImplementado("SubtotalizaNaoFiscal");
}

// The same "21" that FechaRelatorio uses, but sent without asking first whether something is open.
void TVURuECFMecaf::FechaNaoFiscal(const AnsiString&, int) { Envia("21", 12); }
void TVURuECFMecaf::CancelaNaoFiscal() { Envia("25", 10); }

// ---- Drawer, reports and readings ----

void TVURuECFMecaf::AbreGaveta() {
  vuruecf::Pausa(300);
  // The escape stops before 'P', which is not a hexadecimal digit, so byte 0x14 and the letter go
  // out separately.
  Envia("240\x14P");
}

void TVURuECFMecaf::LeituraX() { Envia("150", 40); }
void TVURuECFMecaf::ReducaoZ(TDateTime /*DataHora*/) { Envia("160", 40); }
// Differs from the X reading in its last digit alone; the report stays open for lines until
// FechaRelatorio.
void TVURuECFMecaf::AbreRelatorioGerencial(int /*Indice*/) { Envia("151", 40); }

void TVURuECFMecaf::LinhaRelatorioGerencial(const AnsiString& Linha, int /*IndiceBMP*/) {
  // "260" is the command put ahead of the text when it is printed line by line.
  ImprimeLinhaALinha(mecaf_cupom::SemAcentos(Linha), "260");
}

// Linked vouchers take their lines through the same command as reports.
void TVURuECFMecaf::LinhaCupomVinculado(const AnsiString& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TVURuECFMecaf::AbreCupomVinculado(const std::string&, const std::string&, const std::string&, double) {
  Envia("20", 8);
}

void TVURuECFMecaf::FechaRelatorio() {
  // The same flags that GetEstado reads for an open report are tested first, so a call with
  // nothing open sends the query and no close.
  if (mecaf::Byte(Envia("34M84"), mecaf::registro::Sinais) & 0x07) Envia("21", 12);
}

void TVURuECFMecaf::ImprimeCheque(const std::string& /*Banco*/, double Valor, const std::string& Favorecido,
                                  const std::string& Cidade, TDateTime Data, const std::string& Observacao) {
  const AnsiString obs = mecaf_cupom::SemAcentos(InicioTexto(Observacao, 160));
  Envia("011");
  // Amount, payee, city and date have fixed widths. The observation has none, so it has to come
  // last.
  Envia("02" + AnsiString("\x24\x4B\x48\x0A\x24\x0A\x24\x24\x28\x24\x24\x4B") + mecaf_cupom::Centavos(Valor, 15) +
            mecaf_cupom::Texto(Favorecido, 80) + mecaf_cupom::Texto(Cidade, 20) + "1" + FormatDateTime("ddmmyy", Data) +
            obs,
        10);
}

void TVURuECFMecaf::CancelaImpressaoCheque() { Envia("04"); }

// The printer is asked for its present setting and sent the opposite one; the overload below sets
// a given value without asking.
void TVURuECFMecaf::MudaHorarioVerao() { MudaHorarioVerao(!GetHorarioVerao()); }
void TVURuECFMecaf::MudaHorarioVerao(bool EHorarioVerao) { Envia(EHorarioVerao ? "27+" : "27-", 3); }
void TVURuECFMecaf::MudaArredondamento(bool Arredondar) { Envia(Arredondar ? "501" : "500"); }

// ---- Fiscal memory ----

void TVURuECFMecaf::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool /*Simplificada*/) {
  // The time allowed grows by one for each day covered: a range of 30 days gives 430.
  Envia("17" + mecaf_cupom::Data(DataInicial) + mecaf_cupom::Data(DataFinal),
        mecaf_cupom::Dias(DataInicial, DataFinal) + 400);
}

void TVURuECFMecaf::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool /*Simplificada*/) {
  // Here the range is in Z reductions: from 10 to 50 gives 40 + 400 = 440.
  Envia("18" + InteiroComZeros(ReducaoInicial, 4) + InteiroComZeros(ReducaoFinal, 4),
        ReducaoFinal - ReducaoInicial + 400);
}

void TVURuECFMecaf::LeituraMemoriaSerial(const AnsiString& Comando, int TimeOut, TStringList& Linhas) {
  // Emptied before the command goes out, so a failure leaves no lines of an earlier reading
  // behind.
  Linhas.Clear();
  // Null bytes are taken out of the reply before it is split into lines.
  Linhas.SetText(mecaf::RemoveNulos(Envia(Comando, TimeOut)));
}

void TVURuECFMecaf::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                               bool /*Simplificada*/) {
  // The returned reading starts from 60 and not from the 400 of the printed one: 30 days give 90.
  LeituraMemoriaSerial("36" + mecaf_cupom::Data(DataInicial) + mecaf_cupom::Data(DataFinal),
                       mecaf_cupom::Dias(DataInicial, DataFinal) + 60, Linhas);
}

void TVURuECFMecaf::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                               bool /*Simplificada*/) {
  // Both limits are sent as four digits, so reductions 7 to 12 go as "3700070012" with a limit of
  // 65.
  LeituraMemoriaSerial("37" + InteiroComZeros(ReducaoInicial, 4) + InteiroComZeros(ReducaoFinal, 4),
                       ReducaoFinal - ReducaoInicial + 60, Linhas);
}
