// The DataRegis receipt, the non-fiscal voucher and the sale state file. No
// command opens or closes a receipt: the first item begins it on the printer
// and the payments end it, so the open sale is kept here and in the file.

#include <cmath>
#include <filesystem>
#include <memory>

#include "VURuECFDataRegis.h"
#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace dataregis {
namespace {
// Rounds halves to the even neighbour, as every field of this family does.
std::int64_t Redondo(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }
// The INI values are written and read in one pinned format, whatever the
// station's locale, so a file written on one station reads the same on the next.
std::string Numero(double v) { return FloatToStr(v, FormatoBrasileiro()); }
// A missing or unreadable value counts as 0, so a damaged file gives an empty sale instead of
// stopping the activation.
double LeNumero(const TMemIniFile& Ini, const std::string& Chave) {
  return StrToFloatDef(Ini.ReadString("Variaveis", Chave, "0"), 0, FormatoBrasileiro());
}
// TMemIniFile changes live in memory only. Every group of writes must end here, where the whole
// text replaces the file.
void Grava(const TMemIniFile& Ini) {
  TStringList linhas;
  Ini.GetStrings(linhas);
  GravarArquivoInteiro(Ini.FileName(), linhas.Text());
}
}  // namespace
}  // namespace dataregis

// ---- The state file ----

void TVURuECFDataRegis::ZeraEstadoCupom() {
  // Everything is cleared before the file is written, so memory and file agree. The footer and the
  // net due may stay, as they are read only while a subtotal or a kept payment is in force.
  fsPagamentoFinal.clear();
  fsSubtotalizado = false;
  fsPagoNoCupom = 0;
  fsItensCupom.Clear();
  fsTotalPago = 0;
  fsDescontoAcrescimo = 0;
  fsTotalAcumulado = 0;
  GravaEstadoCupom();
}

void TVURuECFDataRegis::GravaEstadoCupom() {
  // Before Ativar has fixed the path there is no file to write, and the state lives in memory
  // alone.
  if (fsArqINI.empty()) return;
  if (fsNumSerie.empty()) GetNumSerie();
  TMemIniFile ini(fsArqINI);
  ini.WriteString("ECF", "NumECF", fsNumECF);
  ini.WriteString("ECF", "NumSerie", fsNumSerie);
  ini.WriteString("Variaveis", "TotalPago", dataregis::Numero(fsTotalPago));
  ini.WriteString("Variaveis", "DescontoAcrescimo", dataregis::Numero(fsDescontoAcrescimo));
  ini.WriteString("Variaveis", "TotalAcumulado", dataregis::Numero(fsTotalAcumulado));
  // The section is rebuilt from the list, otherwise items of an earlier, longer sale would remain
  // behind the new ones.
  ini.EraseSection("Itens");
  // Once payment began no item can be cancelled: none is kept.
  if (fsTotalPago != 0) {
    fsItensCupom.Clear();
  } else {
    // Keys run 000, 001, 002 without gaps, because LeEstadoCupom stops at the first one missing.
    for (int i = 0; i < fsItensCupom.Count(); ++i) ini.WriteString("Itens", InteiroComZeros(i, 3), fsItensCupom[i]);
  }
  dataregis::Grava(ini);
}

void TVURuECFDataRegis::LeEstadoCupom() {
  // The fields are zeroed before anything is asked, since GetSubtotal adds the amount paid and the
  // pending discount to the printer's figure.
  fsItensCupom.Clear();
  fsDescontoAcrescimo = 0;
  fsTotalPago = 0;
  fsTotalAcumulado = 0;
  const TVURuECFEstado estado = GetEstado();
  if (!std::filesystem::exists(fsArqINI)) {
    // With no file the printer can still tell the total of a sale in progress, but not its items,
    // so the list stays empty.
    if (estado == estVenda) fsTotalAcumulado = GetSubtotal();
    return;
  }
  if (fsNumECF.empty()) GetNumECF();
  if (fsNumSerie.empty()) GetNumSerie();
  TMemIniFile ini(fsArqINI);
  // A file another printer left is not this printer's sale.
  if (Trim(ini.ReadString("ECF", "NumECF", "")) != Trim(fsNumECF) ||
      Trim(ini.ReadString("ECF", "NumSerie", "")) != Trim(fsNumSerie))
    return;
  fsTotalPago = dataregis::LeNumero(ini, "TotalPago");
  fsDescontoAcrescimo = dataregis::LeNumero(ini, "DescontoAcrescimo");
  fsTotalAcumulado = dataregis::LeNumero(ini, "TotalAcumulado");
  if (fsTotalAcumulado > 0) {
    const double subtotal = GetSubtotal();
    // The printer has the last word on the total: the file may have missed an item or a
    // cancellation if the station stopped between the command and the write.
    if (subtotal != fsTotalAcumulado) fsTotalAcumulado = subtotal;
  }
  // Items matter only while the printer is still selling, when they can be cancelled. In any other
  // state the stored ones are erased, so that they cannot turn up in the next sale.
  if (estado == estVenda) {
    for (int i = 0;; ++i) {
      const std::string chave = InteiroComZeros(i, 3);
      if (!ini.ValueExists("Itens", chave)) break;
      fsItensCupom.Add(ini.ReadString("Itens", chave, ""));
    }
  } else {
    ini.EraseSection("Itens");
    ini.WriteString("Variaveis", "TotalAcumulado", dataregis::Numero(0));
    dataregis::Grava(ini);
  }
}

// ---- The receipt ----

std::string TVURuECFDataRegis::ObservacaoPagamento(const AnsiString& Observacao) {
  const dataregis::Geracao g = GeracaoECF();
  return g == dataregis::Geracao::G03 || g == dataregis::Geracao::G04 ? CompletarDireita(Observacao, 18) : "";
}

void TVURuECFDataRegis::AbreCupom() {
  // Nothing is sent to open the receipt. When the printer is free, closing with no payment kept
  // only clears what an earlier sale left behind and saves that.
  if (GetEstado() == estLivre) FechaCupom("", 0);
}

void TVURuECFDataRegis::VendeItem(const std::string& Codigo, const std::string& Descricao,
                                  const std::string& AliquotaECF, double Qtd, double ValorUnitario,
                                  double ValorDescontoAcrescimo, const std::string&  Unidade,
                                  const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                  int) {
  // The quantity travels as thousandths in six digits: 1.5 becomes 001500 and 999.999 fills the
  // field.
  if (Qtd > 999.999) throw EVURuECFCMDInvalido("Quantidade acima de 999,999 não permitida");
  const std::string unidade = CompletarDireita(Unidade, 2);
  std::string codigo = Codigo;
  // Codes shorter than six characters are filled with zeros on the left, so 123 becomes 000123;
  // longer ones go whole.
  if (TamanhoTexto(Trim(codigo)) < 6) codigo = CompletarEsquerda(Trim(codigo), 6, U'0');
  std::string descricao =
      codigo + " " + InteiroComZeros(fsItensCupom.Count() + 1, 3) + " " + Trim(Descricao);
  // The description is a fixed field of 36 or 76 characters that also holds the code and the item
  // number. The long form is used only when DescricaoGrande is on and the text exceeds 36;
  // otherwise it is brought to 36.
  descricao = CompletarDireita(descricao, DescricaoGrande && TamanhoTexto(descricao) > 36 ? 76 : 36);
  const std::string qtd = Digitos(dataregis::Redondo(Qtd * 1000), 6);
  // The item's field is a percentage with two decimals: a value discount goes
  // only when one of them gives it exactly, to the cent, else it is refused
  // rather than printed as another value.
  std::int64_t percentual = 0;
  if (TipoDescontoAcrescimo == "%") {
    // Two decimals are kept as an integer: 5.5 % becomes 550, sent as 0550.
    percentual = dataregis::Redondo(ValorDescontoAcrescimo * 100);
  } else if (ValorDescontoAcrescimo > 0) {
    const std::int64_t itemCentavos = dataregis::Redondo(Qtd * ValorUnitario * 100);
    const std::int64_t descontoCentavos = dataregis::Redondo(ValorDescontoAcrescimo * 100);
    // The percentage is computed in hundredths and checked by multiplying back. A discount of 1.50
    // on 10.00 gives 150 * 10000 / 1000 = 1500, that is 15.00 %, and is exact. 1.00 on 3.00 gives
    // 3333, and 300 * 3333 is not 1000000, so it is refused. An item worth 0 gives 0 and so
    // refuses any discount.
    percentual = itemCentavos > 0 ? dataregis::Redondo(static_cast<double>(descontoCentavos) * 10000 / itemCentavos) : 0;
    if (itemCentavos * percentual != descontoCentavos * 10000)
      throw EVURuECFCMDInvalido("A Impressora " + fpModeloStr + " dá desconto no item só em percentual: R$ " +
                                FormatFloat("0.00", ValorDescontoAcrescimo, FormatoBrasileiro()) +
                                " não é um percentual exato do item");
  }
  const std::string desconto = Digitos(percentual, 4);
  const bool acrescimo = DescontoAcrescimo == "A";
  // A price that changes when rounded to cents needs the three-decimal commands: 2.599 goes as
  // 000002599 with a or w, while 2.59 goes as 000000259 with A or v. The letter also tells
  // discount from surcharge.
  const bool tresCasas = ValorUnitario != ArredondarPara(ValorUnitario, -2);
  std::string letra, preco, fecho;
  if (tresCasas) {
    letra = acrescimo ? "w" : "a";
    preco = Digitos(dataregis::Redondo(ValorUnitario * 1000), 9);
    fecho = "A";
  } else {
    letra = acrescimo ? "v" : "A";
    preco = Digitos(dataregis::Redondo(ValorUnitario * 100), 9);
  }
  // This text, without the command letter, is what the list and the file keep, because
  // CancelaItemVendido sends it again behind its own letter.
  std::string item = descricao + AliquotaECF + qtd + preco + desconto;
  std::string comando = letra + item + fecho;
  // Generation 05/06 also wants the unit's index. An unknown unit falls back to UN, and if that is
  // missing too the sale stops before anything is sent.
  if (GeracaoECF() == dataregis::Geracao::G0506) {
    TVURuECFUnidadeMedida* u = AchaUMDDescricao(unidade);
    if (!u) u = AchaUMDDescricao("UN");
    if (!u) throw EVURuECFErro("Unidade de Medida não cadastrada");
    item += u->Indice;
    comando += u->Indice;
  }
  const bool primeiro = fsItensCupom.Count() == 0;
  if (primeiro) {
    // The first item begins the receipt on paper, so it is sent with the print wait; the following
    // ones are plain commands.
    EnviaImprimindo(comando, 10);
  } else {
    EnviaComando(comando);
  }
  // The state changes only after the printer took the item, so a refused item leaves the list and
  // the total as they were.
  fsDescontoAcrescimo = 0;
  fsTotalPago = 0;
  fsItensCupom.Add(item);
  const double total = Qtd * ValorUnitario;
  // Three-decimal prices are rounded to the cent by the ABNT rule, the others are truncated.
  fsTotalAcumulado += tresCasas ? ArredondarNormaABNT(total, -2) : TruncarComCorrecao(total * 100) / 100.0;
  if (primeiro) {
    // The first item writes the whole file, which also clears the items of the previous sale.
    // Later ones add only their own key and the new total.
    GravaEstadoCupom();
  } else if (!fsArqINI.empty()) {
    TMemIniFile ini(fsArqINI);
    ini.WriteString("Variaveis", "TotalAcumulado", dataregis::Numero(fsTotalAcumulado));
    // The item is already in the list, so its key is the count less one: the second item is stored
    // under 001.
    ini.WriteString("Itens", InteiroComZeros(fsItensCupom.Count() - 1, 3), item);
    dataregis::Grava(ini);
  }
}

void TVURuECFDataRegis::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) {
  // A payment already made fixes the discount, so a second subtotal is refused from then on.
  if (fsTotalPago != 0) throw EVURuECFErro("SubTotalizaCupom já efetuado");
  // The discount must be stored before GetSubtotal runs, because the printer does not know it yet
  // and GetSubtotal adds it. With 100.00 sold and -5.00 here, an S reply gives a net due of 95.00.
  fsDescontoAcrescimo = DescontoAcrescimo;
  fsTotalPago = 0;
  fsRodapeSubtotal = MensagemRodape;
  fsAPagar = GetSubtotal();
  fsPagoNoCupom = 0;
  fsSubtotalizado = true;
  fsPagamentoFinal.clear();
  GravaEstadoCupom();
}

void TVURuECFDataRegis::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                        bool, int) {
  const std::string obs = ObservacaoPagamento(Observacao);
  const std::string valor = Digitos(dataregis::Redondo(Valor * 100), 14);
  std::string comando;
  if (fsDescontoAcrescimo != 0) {
    const double pendente = ArredondarPara(std::fabs(fsDescontoAcrescimo), -4);
    // The pending discount or surcharge rides on the first payment sent, as an absolute value plus
    // D or A. A payment of 50.00 with -5.00 pending sends 00000000005000, then 00000000000500,
    // then D.
    comando = "c" + CodFormaPagto + obs + valor + Digitos(dataregis::Redondo(pendente * 100), 14) +
              (fsDescontoAcrescimo > 0 ? "A" : "D");
  } else {
    comando = "D" + CodFormaPagto + obs + valor;
  }
  // The comparison is made in whole cents, so binary fractions cannot make an exact payment look
  // short. With 95.00 due, 50.00 is sent at once; 45.00 then reaches 9500 and is kept, as is a
  // larger amount that leaves change.
  if (fsSubtotalizado && fsPagamentoFinal.empty() &&
      dataregis::Redondo((fsPagoNoCupom + Valor) * 100) >= dataregis::Redondo(fsAPagar * 100)) {
    fsPagamentoFinal = comando;
    // The value and the discount are kept beside the command so that GetTotalPago can already
    // count this payment, although the printer has not received it.
    fsValorFinal = Valor;
    fsPendenteFinal = fsDescontoAcrescimo;
    return;
  }
  EnviaImprimindo(comando, 15);
  fsPagoNoCupom += Valor;
  PagamentoFeito(Valor);
}

// The amount paid is measured against the gross total: 50.00 with a discount of 5.00 pending
// counts as 55.00. The discount is zeroed right after, so it is counted once. Saving then drops
// the stored items, as the total paid is no longer zero.
void TVURuECFDataRegis::PagamentoFeito(double Valor) {
  fsTotalAcumulado = 0;
  fsTotalPago += Valor - fsDescontoAcrescimo;
  fsDescontoAcrescimo = 0;
  GravaEstadoCupom();
}

AnsiString TVURuECFDataRegis::RodapeComConsumidor(const AnsiString& Texto) {
  TStringList linhas;
  linhas.SetText(AjustarTextoColunas(Texto, fpColunas, 6));
  const std::string documento = Trim(Consumidor().GetDocumento());
  // The document is searched for in the wrapped lines, not in the raw text, so one that fell
  // beyond the sixth line counts as missing. It then takes the last line, after at most five lines
  // of text.
  if (documento.empty() || linhas.Text().find(documento) != std::string::npos) return Texto;
  // The consumer is on the coupon whatever else the six lines had to leave.
  AnsiString r;
  for (int i = 0; i < std::min(linhas.Count(), 5); ++i) r += linhas[i] + "\n";
  return r + TextoParaBytesAnsi("CPF/CNPJ consumidor: " + documento);
}

// The closing text, then the payment that ends the receipt.
void TVURuECFDataRegis::FechaCupom(const AnsiString& Observacao, int) {
  if (!fsPagamentoFinal.empty()) {
    // A blank closing text falls back on the footer given at the subtotal.
    EnviaMensagemRodape(RodapeComConsumidor(Trim(Observacao).empty() ? fsRodapeSubtotal : Observacao));
    EnviaImprimindo(fsPagamentoFinal, 15);
    // The kept payment is dropped only once the printer took it. If the send throws, it is still
    // here for another FechaCupom.
    fsPagamentoFinal.clear();
    PagamentoFeito(fsValorFinal);
  }
  fsSubtotalizado = false;
  fsPagoNoCupom = 0;
  fsItensCupom.Clear();
  fsTotalPago = 0;
  fsDescontoAcrescimo = 0;
  GravaEstadoCupom();
}

void TVURuECFDataRegis::CancelaCupom(int) {
  // A payment kept for the closing never went out: the cancellation pays
  // the receipt itself.
  fsPagamentoFinal.clear();
  fsSubtotalizado = false;
  bool envia = true;
  switch (GetEstado()) {
    case estVenda: {
      const double subtotal = GetSubtotal();
      SubtotalizaCupom(0, "");
      // SubtotalizaCupom has just switched this on again. Left on, EfetuaPagamento would keep the
      // payment for the closing instead of sending it, and the receipt would stay open.
      fsSubtotalizado = false;
      EfetuaPagamento("00", subtotal, "", false, 0);
      // A receipt whose subtotal is zero gets the payment but no F afterwards.
      envia = subtotal != 0;
      break;
    }
    case estPagamento:
      // Only what is still due is paid here, and it goes out at once because the subtotal flag was
      // cleared above.
      EfetuaPagamento("00", GetSubtotal(), "", false, 0);
      break;
    default:
      break;
  }
  if (envia) EnviaImprimindo("F", 20);
  ZeraEstadoCupom();
}

void TVURuECFDataRegis::CancelaItemVendido(int NumItem) {
  // Items count from 1. Once a payment is made the list is empty, so every number is refused.
  if (NumItem < 1 || NumItem > fsItensCupom.Count())
    throw EVURuECFErro("Item (" + InteiroComZeros(NumItem, 3) + ") não encontrado");
  // The printer identifies the item by its full text, sent exactly as it was sold. The entry stays
  // in the list, so the numbers of the later items do not shift.
  EnviaComando("b" + fsItensCupom[NumItem - 1]);
  fsTotalAcumulado = GetSubtotal();
}

double TVURuECFDataRegis::GetSubtotal() {
  const AnsiString r = EnviaComando("C");
  // The first letter tells how to combine the value with the amount already paid; any other reply
  // counts as 0.
  if (r.empty() || (r[0] != 'S' && r[0] != 'T')) return 0;
  // The value fills 14 positions from the second one on. The pending discount is added because the
  // printer learns of it only with the payment.
  const double valor = dataregis::Valor(dataregis::Trecho(r, 2, 14)) + fsDescontoAcrescimo;
  return ArredondarPara(r[0] == 'S' ? fsTotalPago + valor : fsTotalPago - valor, -2);
}

void TVURuECFDataRegis::EnviaMensagemRodape(const AnsiString& Texto) {
  // A blank text sends nothing, leaving the printer without a footer command.
  if (Trim(Texto).empty()) return;
  TStringList linhas;
  linhas.SetText(AjustarTextoColunas(Texto, fpColunas, 6));
  AnsiString comando = "S";
  for (int i = 0; i < 6; ++i) {
    // The command has a fixed length: all six lines go, a used one as S plus its text and an
    // unused one as N plus blanks. With 40 columns that is 1 + 6 * 41 = 247 characters.
    comando += i < linhas.Count() ? "S" + CompletarDireitaAnsi(linhas[i], fpColunas)
                                  : "N" + AnsiString(static_cast<std::size_t>(fpColunas), ' ');
  }
  EnviaComando(comando);
}

// ---- The non-fiscal voucher ----

void TVURuECFDataRegis::AbreNaoFiscal(const std::string&, const std::string&, const std::string&) {
  // Nothing is sent: the voucher begins on the printer with its first item, and only the payment
  // figures are reset here.
  fsTotalPago = 0;
  fsDescontoAcrescimo = 0;
}

void TVURuECFDataRegis::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) {
  std::string obs = Trim(Obs);
  // The text field cannot go empty, so a line of 36 underscores stands in for it. Otherwise it is
  // fitted to 36 or 76 characters, like an item's description.
  if (obs.empty()) obs = std::string(36, '_');
  obs = CompletarDireita(obs, TamanhoTexto(obs) > 36 ? 76 : 36);
  const int codigo = StrToInt(Trim(CodCNF));
  if (codigo < 90 || codigo > 99) throw EVURuECFErro("CodCnf fora da faixa permitida de 90 a 99");
  // The voucher is sent with the item command A: the voucher code takes the place of the tax rate
  // index, the quantity is fixed at 001000, that is 1.000, and the price has nine digits in cents.
  EnviaImprimindo("A" + obs + CodCNF + "001000" + Digitos(dataregis::Redondo(Valor * 100), 9) + "000000",
                  GetTimeOut());
}

void TVURuECFDataRegis::SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& MensagemRodape) {
  // The printer has no discount on a voucher: one given is refused, not lost.
  if (DescontoAcrescimo != 0) ErroNaoImplementado("SubtotalizaNaoFiscal");
  EnviaMensagemRodape(MensagemRodape);
  if (fsTotalPago != 0) throw EVURuECFErro("SubTotalizaCupom já efetuado");
  fsTotalPago = 0;
}

void TVURuECFDataRegis::EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor,
                                                 const AnsiString& Observacao, bool) {
  // This payment goes out immediately and none is kept for the closing, unlike on a receipt. The
  // state file is not written either.
  EnviaImprimindo("D" + CodFormaPagto + ObservacaoPagamento(Observacao) + Digitos(dataregis::Redondo(Valor * 100), 14), 15);
  fsTotalAcumulado = 0;
  fsTotalPago += Valor - fsDescontoAcrescimo;
  fsDescontoAcrescimo = 0;
}

void TVURuECFDataRegis::FechaNaoFiscal(const AnsiString& Observacao, int) { EnviaMensagemRodape(Observacao); }

void TVURuECFDataRegis::CancelaNaoFiscal() { throw EVURuECFErro("Impressora Dataregis não possui esse recurso"); }

void TVURuECFDataRegis::NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                                          const AnsiString& Obs, int) {
  AbreNaoFiscal("", "", "");
  // Obs becomes the text of the single item; the closing text stays empty, so no footer command is
  // sent. The payment equals the item's value.
  RegistraItemNaoFiscal(CodCNF, Valor, Obs);
  SubtotalizaNaoFiscal(0, "");
  EfetuaPagamentoNaoFiscal(CodFormaPagto, Valor, "", false);
  FechaNaoFiscal("", 0);
}
