// The Bematech driver's fiscal coupon: opening (also as a passenger ticket),
// the three item layouts the printers know, item and subtotal discounts,
// payments, the closing text and the cancellation.

#include <cmath>
#include <string>

#include "VURuECFBematech.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// Money, quantities and percentages go out as integers of their last decimal:
// Valor times 10 to the Casas, halves to even.
std::int64_t Escala(double Valor, int Casas) {
  // The rounding goes to a whole number before the cast, which would otherwise just cut the
  // fraction. Escala(0.125, 2) gives 12.5 and so 12, while Escala(0.375, 2) gives 37.5 and so 38.
  return static_cast<std::int64_t>(ArredondarMeioPar(Valor * std::pow(10.0, Casas), 0));
}
AnsiString Campo(const AnsiString& Texto, int N) { return CompletarDireitaAnsi(Texto, N); }
// Built by count and character, since a string literal holding only a zero byte would give an
// empty string. It ends the variable-length fields of the item commands and is itself the code
// that opens a coupon.
const AnsiString kNulo(1, '\0');
const std::string kCampoDesconto = "Desconto/acréscimo";
// The register of the last item sold, which each sale moves by one.
constexpr int kUltimoItem = 12;
// The register of the total paid, which each payment moves by its cents.
constexpr int kTotalPago = 22;

char CodigoTipoBilhete(TVURuECFTipoBilhete Tipo) {
  const int t = static_cast<int>(Tipo);
  // The range is tested before the arithmetic below, because the code takes exactly one digit in a
  // record whose fields are found by position.
  if (t < tbRodIntermun || t > tbAquInternac)
    throw EVURuECFErro(TextoNativo("Tipo de Bilhete de passagem desconhecido!"));
  return static_cast<char>('0' + t);
}

void ConfereQuantidade(double Qtd) {
  // Layout C sends a whole quantity in four digits, so 9999 is the largest that fits there.
  // Callers test this before anything is sent.
  if (Qtd > 9999) throw EVURuECFCMDInvalido(TextoNativo("Quantidade deve ser inferior a 9999."));
}

}  // namespace

void TVURuECFBematech::AbreCupom() {
  TVURuECFConsumidor& c = Consumidor();
  std::string texto;
  // The fields have fixed widths and no separators, so each is sent only when the one before it is
  // there: an address without a name is left out, and without a document the coupon opens with no
  // consumer at all.
  if (!Trim(c.GetDocumento()).empty()) {
    texto = CompletarDireita(c.GetDocumento(), 29);
    if (fs25MFD && !Trim(c.GetNome()).empty()) {
      texto += CompletarDireita(c.GetNome(), 30);
      if (!Trim(c.GetEndereco()).empty()) texto += CompletarDireita(c.GetEndereco(), 80);
    }
  }
  fpUltimaMsgPoucoPapel = 0;
  Comando(kNulo + CodificarPaginaDeCodigoECF(texto), 0, 10, true);
  // Set only once the command has come back without an exception. FechaCupom looks at this mark
  // and prints the consumer in the closing text when the opening did not carry it.
  c.SetEnviado(!texto.empty());
  fsTotalPago = 0;
  ContagensDoCupomAberto();
}

void TVURuECFBematech::AbreBilhetePassagem(const std::string& Origem, const std::string& Destino,
                                           const std::string& Linha, const std::string& Agencia, TDateTime DataHora,
                                           const std::string& Poltrona, const std::string& Plataforma,
                                           TVURuECFTipoBilhete Tipo, const std::string& UFDestino,
                                           const std::string& PassageiroRG, const std::string& PassageiroNome,
                                           const std::string& PassageiroEnd) {
  // Converted first, so that an unknown type throws before any state is changed or a command goes
  // out.
  const char tipo = CodigoTipoBilhete(Tipo);
  // One positional record: a change in any width shifts every field after it. In the time format
  // "nn" stands for minutes, as "mm" already means the month, and tipo is a char so that it is
  // appended as one digit.
  const std::string texto = CompletarDireita(Origem, 40) + CompletarDireita(Destino, 40) +
                            CompletarDireita(Linha, 40) + std::string(80, ' ') + CompletarDireita(Agencia, 40) +
                            FormatDateTime("ddmmyy", DataHora) + FormatDateTime("hhnnss", DataHora) +
                            CompletarDireita(Poltrona, 2) + CompletarDireita(Plataforma, 3) + tipo +
                            CompletarDireita(UFDestino, 2) + CompletarDireita(PassageiroRG, 29) +
                            CompletarDireita(PassageiroNome, 30) + CompletarDireita(PassageiroEnd, 80);
  fpUltimaMsgPoucoPapel = 0;
  Comando("%011" + CodificarPaginaDeCodigoECF(texto), 0, 10, true);
  // The passenger comes from the parameters and not from Consumidor(), so a consumer set there
  // still counts as unsent and FechaCupom prints it.
  Consumidor().SetEnviado(false);
  fsTotalPago = 0;
  ContagensDoCupomAberto();
}

void TVURuECFBematech::VendeItem(const std::string& Codigo, const std::string& DescricaoItem,
                                 const std::string& AliquotaECF, double Qtd, double ValorUnitario,
                                 double ValorDescontoAcrescimo, const std::string& UnidadeItem,
                                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                 int CodDepartamento) {
  // Three layouts follow. A is tried on printers with fpMFD while ArredondaItemMFD holds; B serves
  // fs25MFD printers and the surcharges C has no field for; C takes the rest.
  ConfereQuantidade(Qtd);
  const AnsiString Descricao = Trim(DescricaoItem);
  const AnsiString Unidade = Campo(UnidadeItem, 2);
  const double D = ValorDescontoAcrescimo;
  const bool percentual = TipoDescontoAcrescimo == "%";

  if (fpMFD && ArredondaItemMFD) {
    // Layout A: the item command that rounds the item's total.
    AnsiString desconto = "0000" + kNulo, acrescimo = "0000" + kNulo;
    // With no discount both fields keep four zeros. Otherwise only one is replaced, and its width
    // tells the kind: 5.5 as a percentage is "0550", as an amount "00000550". Here whatever is not
    // "A" counts as a discount.
    if (D != 0) {
      const AnsiString campo = Digitos(kCampoDesconto, D, 2, percentual ? 4 : 8) + kNulo;
      (DescontoAcrescimo == "A" ? acrescimo : desconto) = campo;
    }
    const AnsiString cmd = ">I" + Campo(Codigo, 14) + AliquotaECF + Unidade + Digitos("Quantidade", Qtd, 3, 7) +
                           Digitos("Preço unitário", ValorUnitario, 3, 8) + desconto + acrescimo + Descricao + kNulo;
    try {
      ComandoComContador(cmd, kUltimoItem, 1);
    } catch (const EVURuECFSemResposta&) {
      // A printer that does not know the command takes one of the others.
      if (!(fsST1 & 4)) throw;
      // Must be switched off before the call below, which would otherwise choose layout A again
      // and recurse without end. Later sales then skip the failed attempt too.
      ArredondaItemMFD = false;
      VendeItem(Codigo, DescricaoItem, AliquotaECF, Qtd, ValorUnitario, ValorDescontoAcrescimo, UnidadeItem,
                TipoDescontoAcrescimo, DescontoAcrescimo, CodDepartamento);
      // The inner call has sold the item and reset the totals, so nothing is left to do here.
      return;
    }
  } else if (fs25MFD || (DescontoAcrescimo != "D" && D > 0)) {
    // Layout B: a discount or surcharge always as an amount in cents.
    ArredondaItemMFD = false;
    std::int64_t v = 0;
    // An amount only needs scaling to cents, 2.50 becoming 250, while a percentage has to be
    // worked out on the item's total.
    if (!percentual) {
      v = Escala(D, 2);
    } else {
      // The total is rounded to cents first. Multiplying it by the percentage gives cents
      // directly, since dividing by 100 and converting to cents cancel out: 10 percent of 25.00 is
      // 10 * 25.00 = 250 cents.
      const double total = ArredondarNormaABNT(Qtd * ValorUnitario, -2);
      // Follows the printer's own rounding or truncating mode, so that the amount sent agrees with
      // the way the printer calculates.
      v = GetArredonda() ? static_cast<std::int64_t>(ArredondarMeioPar(D * total, 0)) : TruncarComCorrecao(D * total);
    }
    const std::string zeros(10, '0');
    const std::string valor = Digitos(kCampoDesconto, v, 10);
    // Here whatever is not "D" goes to the surcharge field, the reverse of layout A's default, so
    // callers should pass exactly "A" or "D".
    const bool desconto = DescontoAcrescimo == "D";
    ComandoComContador("?" + AliquotaECF + Digitos("Preço unitário", ValorUnitario, 3, 9) + Digitos("Quantidade", Qtd, 3, 7) +
            (desconto ? valor : zeros) + (desconto ? zeros : valor) + "01" + std::string(20, '0') + Unidade +
            Trim(Codigo) + kNulo + Descricao.substr(0, 200) + kNulo, kUltimoItem, 1);
  } else {
    // Layout C: the ESC printers' item, with a discount only.
    ArredondaItemMFD = false;
    // A whole quantity goes in four digits without decimals, another in seven with three: 3 is
    // "0003" and 1.5 is "0001500".
    const std::string qtd = Qtd == std::floor(Qtd) ? Digitos("Quantidade", Qtd, 0, 4) : Digitos("Quantidade", Qtd, 3, 7);
    // The price decides the command code as well as the decimals, and the two must stay in step:
    // 2.50 goes under \x09 as "00000250", 2.499 under '8' as "00002499".
    const bool centavos = ArredondarMeioPar(ValorUnitario, -2) == ValorUnitario;
    const std::string preco = Digitos("Preço unitário", ValorUnitario, centavos ? 2 : 3, 8);
    const std::string desconto = Digitos(kCampoDesconto, D, 2, percentual ? 4 : 8);
    // A version that is not a number counts as 0, which leaves out the two optional commands
    // below.
    const int versao = StrToIntDef(GetNumVersao(), 0);
    // This layout has no field for the unit, so it goes ahead in a command of its own, before the
    // item it belongs to.
    if (versao >= 300 && !Trim(Unidade).empty()) Comando(">3" + Unidade);
    // The item's own field holds 29 characters, so the long form is sent only for descriptions
    // that would not fit there.
    if (DescricaoGrande && Descricao.size() >= 30 && versao >= 300) Comando(">4" + Descricao.substr(0, 200));
    ComandoComContador(AnsiString(1, centavos ? '\x09' : '8') + Campo(Codigo, 13) + Campo(Descricao, 29) + AliquotaECF + qtd +
            preco + desconto, kUltimoItem, 1);
  }
  // A sale makes both stale: the driver's own sum of payments starts over, and the emptied cache
  // makes the next partial total read the printer again. An exception above leaves them as they
  // were.
  fsTotalPago = 0;
  fsTotalizadoresParciais.clear();
}

void TVURuECFBematech::VendeItemEx(const TVURuECFItemEx& I) {
  ConfereQuantidade(I.Qtd);
  auto d = [&](const std::string& Nome, double v, int n) { return Digitos(Nome, v, 2, n); };
  // An empty string gives one blank, which keeps the later fields in their places.
  auto primeiro = [&](const std::string& s) { return Campo(s.substr(0, 1), 1); };
  // No field has a terminator, so the order and the widths are the format. The numbers written
  // with std::to_string are not padded and must have a single digit, or everything after them
  // shifts.
  const AnsiString cmd =
      AnsiString("\x0a") + Campo(I.Codigo, 14) + Campo(I.EAN13, 13) + Campo(I.Descricao, 120) +
      Campo(I.AliquotaICMS, 2) + Campo(I.Unidade, 2) + Digitos("Quantidade", I.Qtd, I.CasasDecimaisQtde, 7) +
      Digitos("Preço unitário", I.ValorUnitario, I.CasasDecimaisValor, 8) + I.ArredondaTrunca +
      primeiro(I.TipoDescontoAcrescimo) + d("Desconto/acréscimo", I.ValorDescontoAcrescimo, 8) + Campo(I.NCM, 8) + Campo(I.CFOP, 4) +
      Campo(I.CST_ICMS, 2) + std::to_string(I.OrigemProduto) + Campo(I.CSOSN, 3) + d("Base de cálculo SN", I.ValorBaseCalculoSN, 8) +
      d("ICMS retido SN", I.ValorICMSRetidoSN, 8) + Campo(I.InformacaoAdicional, 80) + primeiro(I.DescontoAcrescimo) +
      ZerosEsquerda(Trim(I.CodigoIBGE), 7) + std::to_string(I.ModalidadeBCICMS) + d("Redução da base do ICMS", I.PercentualReducaoBCICMS, 4) +
      std::to_string(I.ModalidadeBCICMSST) + d("Margem do ICMS ST", I.PercentualMargemICMSST, 4) + d("Redução da base do ICMS ST", I.PercentualReducaoBCICMSST, 4) +
      d("Valor da redução da base do ICMS ST", I.ValorReducaoBCICMSST, 15) + d("Alíquota do ICMS ST", I.AliquotaICMSST, 4) + d("Valor do ICMS ST", I.ValorICMSST, 15) + d("ICMS desonerado", I.ValorICMSDesonerado, 15) +
      Digitos("Motivo da desoneração do ICMS", I.MotivoDesoneracaoICMS, 2) + d("Alíquota do crédito SN", I.AliquotaCalculoCreditoSN, 4) + d("Crédito de ICMS SN", I.ValorCreditoICMSSN, 15) +
      d("Total dos tributos", I.TotalDosTributos, 8) + Campo(I.CST_PIS, 2) + d("Base do PIS", I.BaseCalculoPIS, 15) + d("Alíquota do PIS", I.AliquotaPIS, 4) +
      d("Valor do PIS", I.ValorPIS, 15) + d("Quantidade do PIS", I.QuantidadeVendidaPIS, 15) + d("Valor da alíquota do PIS", I.ValorAliquotaPIS, 15) + Campo(I.CST_COFINS, 2) +
      d("Base da COFINS", I.BaseCalculoCOFINS, 15) + d("Alíquota da COFINS", I.AliquotaCOFINS, 4) + d("Valor da COFINS", I.ValorCOFINS, 15) + d("Quantidade da COFINS", I.QuantidadeVendidaCOFINS, 15) +
      d("Valor da alíquota da COFINS", I.ValorAliquotaCOFINS, 15);
  ComandoComContador(cmd, kUltimoItem, 1);
  fsTotalPago = 0;
  fsTotalizadoresParciais.clear();
  const std::string cest = FiltrarDigitos(I.CEST);
  // Goes after the sale because it names the item by the number the printer has just given it. The
  // code is filled with zeros on the left to seven digits; without digits no command is sent.
  if (!cest.empty())
    Comando(">_C" + Digitos("Item", GetNumUltItem(), 3) + ZerosEsquerda(cest, 7).substr(0, 7));
}

void TVURuECFBematech::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo,
                                                     const std::string& DescontoAcrescimo,
                                                     const std::string& TipoDescontoAcrescimo, int NumItem) {
  // The ESC printers have no such command: refused, never taken as given.
  if (!fs25MFD) ErroNaoImplementado("DescontoAcrescimoItemAnterior");
  // Zero stands for the last item sold, whose number is asked of the printer.
  if (NumItem == 0) NumItem = GetNumUltItem();
  // The width again tells a percentage (four digits) from an amount (eight), and any kind other
  // than "A" is sent as a discount.
  Comando("]" + std::string(DescontoAcrescimo == "A" ? "A" : "D") + Digitos("Item", NumItem, 3) +
          Digitos(kCampoDesconto, ValorDescontoAcrescimo, 2, TipoDescontoAcrescimo == "%" ? 4 : 8));
  fsTotalizadoresParciais.clear();
}

void TVURuECFBematech::CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) {
  if (!fs25MFD) ErroNaoImplementado("CancelaDescontoAcrescimoItem");
  if (NumItem == 0) NumItem = GetNumUltItem();
  Comando("r" + std::string(TipoAcrescimoDesconto == "A" ? "A" : "D") + Digitos("Item", NumItem, 3));
  fsTotalizadoresParciais.clear();
}

void TVURuECFBematech::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString&) {
  // The sign picks the letter and the value goes without it: -1.50 is 'd' with "00000000000150".
  // Zero goes as a surcharge of nothing.
  Comando(std::string(" ") + (DescontoAcrescimo < 0 ? 'd' : 'a') + Digitos(kCampoDesconto, std::fabs(DescontoAcrescimo), 2, 14));
  fsTotalPago = 0;
  fsTotalizadoresParciais.clear();
}

void TVURuECFBematech::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                       bool, int) {
  // The same digits are sent and then read back as the expected movement, so the two cannot differ
  // by a rounding: 10.50 is "00000000001050" and moves the register by 1050.
  const std::string valor = Digitos("Valor do pagamento", Valor, 2, 14);
  // The printer's total paid (register 22) moves by the cents sent.
  ComandoComContador("H" + CodFormaPagto + valor + Observacao.substr(0, 80), kTotalPago, std::stoll(valor));
  // Added only after the command succeeded, and rounded to cents. GetTotalPago falls back on this
  // sum.
  fsTotalPago += ArredondarMeioPar(Valor, -2);
}

void TVURuECFBematech::FechaCupom(const AnsiString& Observacao, int) {
  const TVURuECFConsumidor& c = Consumidor();
  std::string t;
  if (!c.GetEnviado() && !c.GetDocumento().empty()) {
    t = "CNPJ/CPF: " + c.GetDocumento() + "\n";
    if (!c.GetNome().empty()) {
      t += "Nome: " + c.GetNome() + "\n";
      if (!c.GetEndereco().empty()) t += "Endereco: " + c.GetEndereco() + "\n";
    }
  }
  // Only the driver's own text is converted to the printer's code page; Observacao is already an
  // AnsiString and is added as it comes.
  AnsiString o = CodificarPaginaDeCodigoECF(t) + Observacao;
  if (!Operador.empty()) {
    if (!o.empty()) o += '\n';
    o += CodificarPaginaDeCodigoECF("Operador: " + Operador);
  }
  if (o.empty() || o.back() != '\n') o += '\n';
  // Cuts after the operator's line was added, so a long text loses its end, that line first.
  o = o.substr(0, 492);
  Comando("\"" + o, 0, 15, true);
  fsTotalPago = 0;
}

void TVURuECFBematech::CancelaCupom(int) {
  const int f = PrimeiroByte(17);
  // With this bit set the cancel command goes straight out. Otherwise some printers need a step
  // before it.
  if (!(f & 0x20)) {
    if (fs25MFD) {
      int g = 0;
      try {
        g = PrimeiroByte(65);
      } catch (const std::exception&) {
      }
      // A failure of this step is swallowed, as is one in reading register 65, because the cancel
      // command below decides the outcome.
      if (g & 0x40) {
        try {
          Comando("f", 0, 5, true);
        } catch (const std::exception&) {
        }
      }
    } else if (f & 1) {
      // An ESC printer cancels an open coupon only once it holds an item.
      vuruecf::Restaura<bool> semLeitura(fsLeContagem, false);
      // The smallest sale possible, one unit at 0.01 with no discount. fsLeContagem is off
      // meanwhile and comes back when the guard leaves its scope.
      VendeItem("00000", "CUPOM SERA CANCELADO", "NN", 1, 0.01, 0, "", "%", "D", -1);
    }
  }
  // Not caught: if the printer refuses, the caller gets the exception and the totals below stay
  // untouched.
  Comando("\x0e", 0, 15, true);
  fsTotalPago = 0;
  fsTotalizadoresParciais.clear();
  // The coupon is cancelled: closing a report left open is only tidying up.
  try {
    // GetEstado reports a report only on printers with fpMFD, so the others are sent the closing
    // without being asked.
    if (!fpMFD || GetEstado() == estRelatorio) FechaRelatorio();
  } catch (const std::exception&) {
  }
}

void TVURuECFBematech::CancelaItemVendido(int NumItem) {
  // This command takes the item in four digits where the others take three, and zero is not turned
  // into the last item.
  Comando("\x1f" + Digitos("Item", NumItem, 4));
  fsTotalizadoresParciais.clear();
}
