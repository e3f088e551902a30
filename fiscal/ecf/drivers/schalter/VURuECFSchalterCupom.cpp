// The Schalter printing operations: the fiscal coupon by firmware, the
// non-fiscal and linked vouchers, report lines, X, Z, the fiscal-memory
// readings, drawer, feed, clock and the recovery of pending linked vouchers.

#include <chrono>
#include <cmath>

#include "VURuECFSchalter.h"
#include "VURuECFSchalterQuadro.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace schalter_cupom {

// text(n) in the printer's code page.
AnsiString Texto(const std::string& T, int N) { return TextoParaBytesAnsi(CompletarDireita(T, N)); }
// N must not be negative: the cast to an unsigned size would ask for an enormous string.
AnsiString Brancos(int N) { return AnsiString(static_cast<std::size_t>(N), ' '); }
// A whole number to the nearest integer, halves to the even neighbour.
std::int64_t Inteiro(double V) { return static_cast<std::int64_t>(ArredondarMeioPar(V, 0)); }
// Amounts travel as whole cents: 0.125 gives 12 and 0.375 gives 38, as halves go to the even
// neighbour.
std::int64_t Centavos(double V) { return Inteiro(V * 100); }
std::string Digitos(std::int64_t V, int N) { return InteiroComZeros(V, N); }
std::string DataCurta(TDateTime D) { return FormatDateTime("ddmmyy", D); }

// The consumer command: a long document (a company's) in the first field,
// a short one in the second.
AnsiString ComandoConsumidor(const std::string& Documento) {
  const AnsiString inicio("\x05\x20\x20", 3);
  // The length counts punctuation too: 11 bare digits go to the second field, 12 characters or
  // more to the first. The unused field is filled with blanks, so the command has the same length
  // either way.
  if (TamanhoTexto(Documento) > 11) return inicio + Texto(Documento, 18) + Brancos(11);
  return inicio + Brancos(18) + Texto(Documento, 11);
}

// Opens the paper for the fiscal coupon, the non-fiscal voucher and the linked voucher alike; what
// follows it tells them apart.
const AnsiString kAbre("\x01\x92", 2);

}  // namespace schalter_cupom

// The name is padded at each call, so a change of operator shows in the next command.
AnsiString TVURuECFSchalter::OperadorCampo() const { return schalter_cupom::Texto(Operador, 8); }

// ---- Fiscal coupon ----

void TVURuECFSchalter::AbreCupom() {
  fpUltimaMsgPoucoPapel = 0;
  const std::string documento = Trim(Consumidor().GetDocumento());
  Envia(schalter_cupom::kAbre, 1, 10, true);
  // The payment state is cleared after the opening was accepted; a refused opening raises first
  // and leaves it as it was.
  fsTotalPago = 0;
  fsEmPagamento = false;
  if (FirmwareAcima3()) {
    const int timeOut = GetTimeOut();
    // The guard gives the component its own time limit back even if something below raises.
    const vuruecf::AoSair volta([this, timeOut] { SetTimeOut(timeOut); });
    // A short limit makes a printer busy with the heading fail quickly, so the waiting is done by
    // the loop below. The queries in that loop run under the same one-second limit.
    SetTimeOut(1);
    if (!documento.empty()) {
      try {
        Envia(schalter_cupom::ComandoConsumidor(documento), 1, 0, true);
      } catch (const std::exception&) {
        // The printer may still be printing the heading: wait until it tells
        // its coupon number and state again, for no longer than TimeOut.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(timeOut, 1));
        while (std::chrono::steady_clock::now() < limite) {
          try {
            const std::string coo = GetNumCupom();
            if (!coo.empty() && GetEstado() != estDesconhecido) break;
          } catch (const std::exception&) {
            vuruecf::Pausa(200);
          }
        }
      }
    }
    // The command carries the document alone. A consumer with a name or an address is not marked
    // as sent, because those have not reached the printer.
    Consumidor().SetEnviado(!documento.empty() && Trim(Consumidor().GetNome()).empty() &&
                            Trim(Consumidor().GetEndereco()).empty());
  } else if (VersaoNumero() > 2.04) {
    Envia("n" + schalter_cupom::Texto("Item  Codigo      Descricao", fpColunas));
    Envia("n" + schalter_cupom::Texto("                    Qtd            Preco", fpColunas));
  }
  // Each operation that changes the day's figures drops the kept X data, so the next reading asks
  // the printer again.
  fsDadosLeituraX.clear();
}

void TVURuECFSchalter::VendeItem(const std::string& Codigo, const std::string& Descricao,
                                 const std::string& AliquotaECF, double Qtd, double ValorUnitario,
                                 double ValorDescontoAcrescimo, const std::string& Unidade,
                                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                 int /*CodDepartamento*/) {
  // Both refusals come before the first command, so a rejected item leaves the coupon untouched.
  if (Qtd > 99999) throw EVURuECFCMDInvalido(TextoNativo("Quantidade deve ser inferior a 99999."));
  if (ValorDescontoAcrescimo > 0 && DescontoAcrescimo == "A")
    throw EVURuECFCMDInvalido(TextoNativo("ECF " + fpModeloStr + " não permite Acréscimo por Item"));
  const TFormatSettings& fmt = FormatoBrasileiro();
  AnsiString cmd;
  if (FirmwareAcima3()) {
    std::string qtd = FloatToStr(Qtd, fmt);
    // The quantity field holds seven characters, so decimals are rounded to what fits. For
    // 12.34567 the text "12,34567" has eight characters; the whole part and comma take three, four
    // decimals remain, and "12,3457" is sent.
    if (qtd.size() > 7) {
      const std::size_t p = qtd.find(fmt.DecimalSeparator);
      const int casas = p == std::string::npos ? 0 : 7 - static_cast<int>(p + 1);
      qtd = FloatToStr(ArredondarPara(Qtd, -std::max(casas, 0)), fmt);
    }
    TrocarTodasOcorrencias(qtd, std::string(1, fmt.DecimalSeparator), ",");
    // Short quantities are filled with zeros on the left: 1.5 goes as "00001,5".
    qtd = qtd.size() > 7 ? qtd.substr(0, 7) : std::string(7 - qtd.size(), '0') + qtd;
    const std::string preco = FloatToStr(ValorUnitario, fmt);
    const std::size_t sep = preco.find(fmt.DecimalSeparator);
    // A price with more than two decimals is sent with three, others with two, and this digit goes
    // ahead of the price so it can be scaled back. 1.999 goes as 3 and 000001999, while 2.50 goes
    // as 2 and 000000250.
    const int decimais = sep != std::string::npos && preco.size() - sep - 1 > 2 ? 3 : 2;
    cmd = AnsiString("\xD0\x20\x20\x20\x20") + schalter_cupom::Texto(Codigo, 13) + " " +
          schalter_cupom::Texto(Descricao, 62) + qtd + "x" + schalter_cupom::Texto(Unidade, 2) +
          schalter_cupom::Brancos(9) + IntToStr(decimais) +
          schalter_cupom::Digitos(schalter_cupom::Inteiro(ValorUnitario * std::pow(10.0, decimais)), 9) + AliquotaECF;
  } else {
    // The older layout has shorter code and description fields, takes quantity and price as
    // formatted text, and needs the item total worked out here: 2 at 1.50 adds "0000000300".
    cmd = AnsiString("\xD6") + schalter_cupom::Texto(Codigo, 10) + schalter_cupom::Texto(Descricao, 48) +
          CompletarEsquerda(FormatFloat("##,##0.00", Qtd, fmt), 9) +
          CompletarEsquerda(FormatFloat("###,##0.00", ValorUnitario, fmt), 10) +
          schalter_cupom::Digitos(schalter_cupom::Centavos(Qtd * ValorUnitario), 10) + AliquotaECF;
  }
  Envia(cmd);
  fsTotalPago = 0;
  fsEmPagamento = false;
  fsDadosLeituraX.clear();
  if (ValorDescontoAcrescimo > 0) {
    // The result is in cents, so the division by 100 of the percentage and the multiplication by
    // 100 of the amount cancel out. 10% on 2 items at 5.00 is 10 * 5 * 2 = 100 cents, or 1.00.
    const std::int64_t valor = TipoDescontoAcrescimo == "%"
                                   ? schalter_cupom::Inteiro(ValorDescontoAcrescimo * ValorUnitario * Qtd)
                                   : schalter_cupom::Centavos(ValorDescontoAcrescimo);
    // The discount is a second command applied after the sale; if it is refused, the item has
    // already been sold. The explicit length 4 keeps the zero byte, which would otherwise end the
    // text.
    Envia(AnsiString("\xD3\x03\x20\x00", 4) + schalter_cupom::Brancos(65) + schalter_cupom::Digitos(valor, 9));
  }
}

void TVURuECFSchalter::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& /*MensagemRodape*/) {
  Envia("\xD1\x20", 1, 0, true);
  // The sign picks the discount or surcharge form, and the amount itself is sent as positive:
  // -2.50 goes as "Desconto:" with 0000000250. Zero sends the subtotal alone.
  if (DescontoAcrescimo < 0)
    Envia(AnsiString("\xD9\x00\x00", 3) + schalter_cupom::Texto("Desconto:", 25) +
              schalter_cupom::Digitos(schalter_cupom::Centavos(-DescontoAcrescimo), 10),
          1, 0, true);
  else if (DescontoAcrescimo > 0)
    Envia(AnsiString("\xD9\x01\x00", 3) + schalter_cupom::Texto("Acrescimo:", 25) +
              schalter_cupom::Digitos(schalter_cupom::Centavos(DescontoAcrescimo), 10),
          1, 0, true);
  fsTotalPago = 0;
  fsDadosLeituraX.clear();
  // From here GetEstado answers estPagamento without asking the printer, until a closing, a
  // cancellation or a new sale clears the flag.
  fsEmPagamento = true;
}

void TVURuECFSchalter::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                       bool /*ImprimeVinculado*/, int /*CodMeioPagamento*/) {
  const bool acima3 = FirmwareAcima3();
  // The newer firmware prints the note as a line of its own after the payment, up to 48
  // characters. The older layout carries neither the note nor the payment code.
  const std::string obs = InicioTexto(Observacao, acima3 ? 48 : 10);
  AnsiString cmd;
  if (acima3)
    cmd = AnsiString("\xD5\x00", 2) + (obs.empty() ? '\x00' : '\x01') + '\x00' + schalter_cupom::Brancos(10) +
          CodFormaPagto + schalter_cupom::Digitos(schalter_cupom::Centavos(Valor), 10);
  else
    cmd = AnsiString("\xD5\x00\x00\x00", 4) + schalter_cupom::Brancos(10) + schalter_cupom::Brancos(2) +
          schalter_cupom::Digitos(schalter_cupom::Centavos(Valor), 10);
  Envia(cmd, 1, 5, true);
  // Added once the printer has accepted the payment, because CancelaCupom works out the unpaid
  // rest from this sum.
  fsTotalPago += Valor;
  fsEmPagamento = true;
  fsDadosLeituraX.clear();
  if (acima3 && !obs.empty()) Envia("n" + schalter_cupom::Texto(obs, fpColunas));
}

void TVURuECFSchalter::FechaCupom(const AnsiString& Observacao, int /*IndiceBMP*/) {
  // A text of blanks or line breaks alone prints no line.
  if (!Trim(Observacao).empty())
    ImprimeLinhaALinha(AjustarTextoColunas(TextoParaBytesAnsi(Observacao), fpColunas, 8), "n");
  // The closing comes after the message lines, which must still print inside the coupon.
  Envia(AnsiString("\x06\x20\x20") + OperadorCampo(), 1, 10, true);
  fsTotalPago = 0;
  fsEmPagamento = false;
  fsDadosLeituraX.clear();
  PulaLinhas(0);
}

void TVURuECFSchalter::CancelaCupom(int /*NumCOOCancelar*/) {
  const AnsiString fecha = AnsiString("\x06\x20\x20") + OperadorCampo();
  const AnsiString cancelaUltimo = AnsiString("\xC7\x20\x20") + OperadorCampo();
  // An open sale is cancelled directly. A coupon in payment is first paid up and closed, then
  // cancelled as the last one. In other states the last coupon is cancelled.
  switch (GetEstado()) {
    case estVenda: Envia(AnsiString("\x07\x20\x20") + OperadorCampo() + schalter_cupom::Brancos(4), 1, 15, true); break;
    case estPagamento: {
      const double subtotal = GetSubtotal();
      // Pays just what is missing: a subtotal of 50.00 with 20.00 paid sends 30.00. A coupon
      // already covered goes straight to the closing.
      if (subtotal > 0 && subtotal > fsTotalPago) {
        try {
          // Cash is preferred, then the first form in the table; with an empty table the payment
          // goes out with an empty code.
          TVURuECFFormaPagamento* fp = AchaFPGDescricao("DINHEIRO", false, true, false);
          if (!fp && FormasPagamento().Count() > 0) fp = FormasPagamento()[0];
          EfetuaPagamento(fp ? fp->Indice : std::string(), subtotal - fsTotalPago, "CUPOM SERA CANCELADO", false, 0);
        } catch (const std::exception&) {
          // The closing below is tried whether the rest was paid or not.
        }
      }
      // The order matters: the second command cancels the last coupon, so this one has to be
      // closed before it.
      Envia(fecha, 1, 15, true);
      Envia(cancelaUltimo, 1, 15, true);
      break;
    }
    default: Envia(cancelaUltimo, 1, 15, true); break;
  }
  fsDadosLeituraX.clear();
  fsEmPagamento = false;
  fsTotalPago = 0;
  PulaLinhas(0);
  // Closes a document the printer still reports as open after the cancellation.
  FechaRelatorio();
}

void TVURuECFSchalter::CancelaItemVendido(int NumItem) {
  // The item number travels as four digits, so item 7 goes as "0007".
  Envia(AnsiString("\xD4") + schalter_cupom::Digitos(NumItem, 4) + schalter_cupom::Brancos(30));
  fsDadosLeituraX.clear();
}

// ---- Non-fiscal voucher ----

void TVURuECFSchalter::AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& /*Nome*/,
                                     const std::string& /*Endereco*/) {
  fpUltimaMsgPoucoPapel = 0;
  Envia(schalter_cupom::kAbre, 1, 10, true);
  // The voucher opens in two steps, the shared opening and then the command that makes it
  // non-fiscal; the consumer document can follow only after both.
  Envia("\xDD\x20", 1, 5, true);
  const std::string documento = Trim(CPF_CNPJ);
  if (!documento.empty()) {
    fsTotalPago = 0;
    fsEmPagamento = false;
    Envia(schalter_cupom::ComandoConsumidor(documento), 1, 5, true);
  }
  fsDadosLeituraX.clear();
}

void TVURuECFSchalter::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) {
  // This shares its lead byte with the older item sale. 78 characters of text and 9 digits make
  // 87, the same as the fields before the tax rate there, so the voucher code sits in the rate's
  // position.
  Envia(AnsiString("\xD6") + schalter_cupom::Texto(Obs, 78) +
            schalter_cupom::Digitos(schalter_cupom::Centavos(Valor), 9) + CodCNF,
        1, 5, true);
  fsDadosLeituraX.clear();
}

// The printer has no subtotal of its own for a voucher: a discount or
// surcharge would be lost, so only 0 passes.
void TVURuECFSchalter::SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& /*MensagemRodape*/) {
  if (DescontoAcrescimo != 0) ErroNaoImplementado("SubtotalizaNaoFiscal");
}

// ---- Drawer, reports and readings ----

void TVURuECFSchalter::AbreGaveta() {
  Envia("\xFA\x20\x20", 1, 0, true);
  // Gives the drawer a moment before the next command goes out.
  vuruecf::Pausa(100);
}

void TVURuECFSchalter::LeituraX() {
  Envia(AnsiString("\x14") + OperadorCampo(), 1, 35, true);
  PulaLinhas(0);
}

void TVURuECFSchalter::ReducaoZ(TDateTime /*DataHora*/) {
  // The Z report takes long to print, hence the 45 seconds. It closes the day's figures, so the
  // kept X data is dropped before anything reads it again.
  Envia(AnsiString("\x13") + OperadorCampo(), 1, 45, true);
  fsDadosLeituraX.clear();
  PulaLinhas(0);
  // Runs after the report and its feed, so the cancelled vouchers print on paper of their own.
  CancelaVinculadosPendentes();
}

void TVURuECFSchalter::AbreRelatorioGerencial(int /*Indice*/) {
  Envia(AnsiString("\x10") + OperadorCampo(), 1, 35, true);
}

void TVURuECFSchalter::LinhaRelatorioGerencial(const AnsiString& Linha, int /*IndiceBMP*/) {
  // Text is converted to the printer's code page before being split into lines, each sent with the
  // "n" text command.
  ImprimeLinhaALinha(TextoParaBytesAnsi(Linha), "n");
}

// Lines of a linked voucher print just like report lines.
void TVURuECFSchalter::LinhaCupomVinculado(const AnsiString& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TVURuECFSchalter::AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                                          const std::string& CodComprovanteNaoFiscal, double Valor) {
  // Payment form, voucher and the voucher's permission are checked before the opening command, so
  // a refused request prints nothing.
  TVURuECFFormaPagamento* fp = AchaFPGIndice(CodFormaPagto);
  if (!fp) throw EVURuECFErro(TextoNativo("Forma de Pagamento: " + CodFormaPagto + " não foi cadastrada."));
  TVURuECFComprovanteNaoFiscal* cnf = nullptr;
  if (!CodComprovanteNaoFiscal.empty()) {
    cnf = AchaCNFIndice(CodComprovanteNaoFiscal);
    if (!cnf)
      throw EVURuECFErro(TextoNativo("Comprovante NÃO Fiscal: " + CodComprovanteNaoFiscal + " não cadastrado."));
  } else {
    // Without a voucher code, the one tied to the payment form is used.
    cnf = AchaCNFFormaPagamento(fp->Indice);
    if (!cnf)
      throw EVURuECFErro(
          TextoNativo("Não existe nenhum Comprovante NÃO Fiscal  associado a Forma de Pagamento: " + fp->Indice));
  }
  if (!cnf->PermiteVinculado)
    throw EVURuECFErro(
        TextoNativo("O Comprovante não Fiscal: " + cnf->Descricao + " não permite Cupom NÃO Fiscal Vinculado"));
  Envia(schalter_cupom::kAbre, 1, 10, true);
  // The coupon number is filled to six digits, so "123" goes as "000123", and the voucher goes by
  // its table index, not by the code passed in.
  Envia(AnsiString("\xDE") + ZerosEsquerda(Trim(COO), 6) + cnf->Indice +
            schalter_cupom::Digitos(schalter_cupom::Centavos(Valor), 9),
        1, 10, true);
  fsDadosLeituraX.clear();
}

void TVURuECFSchalter::FechaRelatorio() {
  // The status is requested with the print wait on, so lines still printing are finished before
  // the state is judged. The raw letter is used because GetEstado would answer from the payment
  // flag alone.
  const AnsiString letra =
      schalter::Campo(Envia(schalter::status::Comando, schalter::status::Tamanho, 10, true), schalter::status::Estado);
  // Other letters leave the document alone: with "A", which GetEstado reads as a sale, nothing is
  // closed. This makes the call harmless when no report is open.
  if (letra == "Z" || letra == "z" || letra == "|") {
    Envia(AnsiString("\x06\x20\x20") + OperadorCampo(), 1, 10);
    PulaLinhas(0);
  }
  fsDadosLeituraX.clear();
}

void TVURuECFSchalter::PulaLinhas(int NumLinhas) {
  // 0 stands for the configured gap between coupons, which is how the closing operations call it.
  Envia(AnsiString("\xEC\x31") + schalter_cupom::Digitos(NumLinhas == 0 ? LinhasEntreCupons : NumLinhas, 2));
}

void TVURuECFSchalter::MudaHorarioVerao() { MudaHorarioVerao(true); }

void TVURuECFSchalter::MudaHorarioVerao(bool /*EHorarioVerao*/) {
  // The time is taken once, so the hour and the date sent cannot fall on different sides of
  // midnight.
  const TDateTime agora = Now();
  const std::string hora = FormatDateTime("hh:nn:ss", agora);
  // The clock field runs backwards, seconds first: 14:05:30 goes as "300514", followed by a blank
  // and the date. The flag has no part in the command.
  Envia(AnsiString("\x16") + hora.substr(6, 2) + hora.substr(3, 2) + hora.substr(0, 2) + " " +
        schalter_cupom::DataCurta(agora));
}

void TVURuECFSchalter::CorrigeEstadoErro(bool Reducao) {
  try {
    CancelaVinculadosPendentes();
  } catch (const std::exception&) {
    // What the pending vouchers left is the base's recovery to mend.
  }
  // The base recovery runs even when the vouchers could not be cancelled.
  TVURuECFClass::CorrigeEstadoErro(Reducao);
}

// A linked voucher the printer still waits for blocks the day: each is
// printed with one line and its coupon cancelled.
void TVURuECFSchalter::CancelaVinculadosPendentes() {
  // Older firmware is not asked for pending vouchers.
  if (!FirmwareAcima3()) return;
  TStringList texto;
  texto.Add("** CANCELANDO VINCULO PENDENTE **");
  // Asks for entries 00 to 29 one at a time and passes over those not marked "S". An exception
  // ends the scan and goes to the caller, which CorrigeEstadoErro swallows and ReducaoZ does not.
  for (int entrada = 0; entrada <= 29; ++entrada) {
    using namespace schalter::vinculadopendente;
    const AnsiString r = Envia(AnsiString(1, Comando) + schalter_cupom::Digitos(entrada, 2), Tamanho);
    if (schalter::Campo(r, Pendente) != "S") continue;
    double valor = schalter::Valor(r, Valor);
    // The amount may stand in either of two fields; the second is read when the first is zero.
    if (valor == 0) valor = schalter::Valor(r, ValorAlternativo);
    // The empty voucher code is the case in which AbreCupomVinculado finds the voucher by its
    // payment form, as the printer's entry supplies just the form, the coupon number and the
    // amount.
    CupomVinculado(schalter::Campo(r, COO), schalter::Campo(r, FormaPagamento), "", valor, texto, 1);
    CancelaCupom(0);
  }
  fsDadosLeituraX.clear();
}

// ---- Fiscal memory ----

namespace schalter_cupom {
// The whole part of a TDateTime counts days, so the time of day is dropped; dates given in reverse
// order still yield a positive number.
int DiasEntre(TDateTime A, TDateTime B) { return static_cast<int>(std::fabs(std::floor(B) - std::floor(A))); }
}  // namespace schalter_cupom

void TVURuECFSchalter::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool /*Simplificada*/) {
  // One command serves both kinds of range: the second byte says which, and the unused fields are
  // zeros, here the two four-digit reduction numbers. The time limit grows by a second per day, so
  // a range from the 1st to the 31st waits 70 seconds.
  Envia(AnsiString("\x15\x01") + schalter_cupom::DataCurta(DataInicial) + schalter_cupom::DataCurta(DataFinal) +
            "00000000",
        1, schalter_cupom::DiasEntre(DataInicial, DataFinal) + 40, true);
}

void TVURuECFSchalter::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool /*Simplificada*/) {
  // Twelve zeros fill the two date fields. Reductions 10 to 20 wait 50 seconds.
  Envia(AnsiString("\x15\x02") + "000000000000" + schalter_cupom::Digitos(ReducaoInicial, 4) +
            schalter_cupom::Digitos(ReducaoFinal, 4),
        1, ReducaoFinal - ReducaoInicial + 40, true);
}

void TVURuECFSchalter::LeituraMemoriaSerial(const AnsiString& Comando, int TimeOut, TStringList& Linhas) {
  Linhas.Clear();
  // Length -1 selects text mode, in which the end is found by EOT and the first letter of a longer
  // reply is not taken as a return code.
  std::string texto = Envia(Comando, -1, TimeOut);
  // The printer's bare line feeds become the CR LF pairs of a text list.
  TrocarTodasOcorrencias(texto, "\n", "\r\n");
  Linhas.SetText(texto);
}

void TVURuECFSchalter::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                                  bool /*Simplificada*/) {
  // Second bytes 3 and 4 send the report down the line where 1 and 2 print it; the fields are the
  // same, and the base wait is 60 seconds instead of 40.
  LeituraMemoriaSerial(AnsiString("\x15\x03") + schalter_cupom::DataCurta(DataInicial) +
                           schalter_cupom::DataCurta(DataFinal) + "00000000",
                       schalter_cupom::DiasEntre(DataInicial, DataFinal) + 60, Linhas);
}

void TVURuECFSchalter::LeituraMemoriaFiscalSerial(int ReducaoInicial, int ReducaoFinal, TStringList& Linhas,
                                                  bool /*Simplificada*/) {
  LeituraMemoriaSerial(AnsiString("\x15\x04") + "000000000000" + schalter_cupom::Digitos(ReducaoInicial, 4) +
                           schalter_cupom::Digitos(ReducaoFinal, 4),
                       ReducaoFinal - ReducaoInicial + 60, Linhas);
}
