// The NCR coupon, non-fiscal voucher, reports, cheque, daylight saving,
// fiscal-memory readings and the printer's tables.

#include <cctype>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "VURuECFNCR.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace ncr_cupom {

// Keeps the leading zero, so rate 3 becomes "03" both in the parameter of command 161 and in the
// Indice stored for it.
std::string Dois(int V) { return InteiroComZeros(V, 2); }
// Day, month and the last two digits of the year, without separators: day 5 of month 3 starts as
// "0503".
std::string DDMMYY(TDateTime D) { return FormatDateTime("ddmmyy", D, FormatoBrasileiro()); }

}  // namespace ncr_cupom

// ---- Coupon ----

void TVURuECFNCR::AbreCupom() {
  // Cleared before the command and set again only after it succeeds, so an opening that throws
  // leaves the paid total unknown instead of carrying over the previous coupon's sum.
  fsPagoConhecido = false;
  Comando("21");
  Envia({"4"});
  fsPagoConhecido = true;
  fsPagoCentavos = 0;
}

void TVURuECFNCR::VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF,
                            double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                            const std::string& Unidade, const std::string& TipoDescontoAcrescimo,
                            const std::string& DescontoAcrescimo, int /*CodDepartamento*/) {
  // Whole cents cut, not rounded; the product is first brought to 9 decimals
  // so 3 × 1.10 is not cut to 3.29.
  const double total =
      ArredondarNormaABNT(TruncarCasas(ArredondarPara(ValorUnitario * Qtd * 100, -9), 0) / 100.0, -2);
  // These defaults stay for a letter that is neither F nor N, such as "I1": kind "2" with a zero
  // rate.
  std::string tipo = "2", taxa = "0,00";
  int n = 0;
  // A number is the 1-based position in the rate table, not the rate itself. With 18% in second
  // place, "2" sends kind "1" and "18,00". "0" fails the n >= 1 test and is treated as a letter.
  if (TryStrToInt(Trim(AliquotaECF), n) && n >= 1) {
    TVURuECFAliquotas& aliquotas = Aliquotas();
    if (n <= aliquotas.Count()) {
      tipo = "1";
      taxa = FormatFloat("###,##0.00", aliquotas[n - 1]->Aliquota, FormatoBrasileiro());
    }
  } else {
    // The component passes "F1", "I1", "N1"; a caller of the driver may
    // write the bare letter. The printer has ICMS totalizers only: an ISSQN
    // item is refused rather than booked as ICMS.
    vuruecf::LetraNaoTributadoSoICMS(AliquotaECF, fpModeloStr);
    vuruecf::TVURuECFNaoTributado t;
    const std::string texto = Trim(AliquotaECF);
    if (texto == "F" || texto == "N") t.Tipo = texto[0];
    else vuruecf::NaoTributado(texto, t);
    if (t.Tipo == 'F') tipo = "3";
    if (t.Tipo == 'N') tipo = "4";
  }
  // The parameters other than the description, in sending order; the description goes in after the
  // first. They are built beforehand because their lengths decide how much description fits.
  const std::vector<std::string> outros = {InicioTexto(Codigo, 14), ncr::Numero(Qtd), InicioTexto(Unidade, 3),
                                           ncr::Numero(ValorUnitario), ncr::Numero(total), tipo, taxa};
  // The description takes what is left of the area the one-byte length can
  // tell, each parameter closed by a backslash.
  std::size_t ocupado = outros.size() + 1;
  // The count starts at one separator per parameter, 7 + 1 = 8. If the seven texts add up to 16
  // bytes, 24 are taken and 231 remain, so a 233-byte description loses its last two.
  for (const std::string& p : outros) ocupado += p.size();
  std::string descricao = InicioTexto(Descricao, 233);
  // The subtraction is unsigned and would wrap to a huge number once 255 is reached; the test
  // gives 0 instead, and the description is then shortened until it is empty.
  const std::size_t resto = ocupado < 255 ? 255 - ocupado : 0;
  while (descricao.size() > resto) descricao = InicioTexto(descricao, TamanhoTexto(descricao) - 1);
  Comando("30");
  fsNCRComando.AddParam(outros[0]);
  fsNCRComando.AddParam(descricao);
  for (std::size_t i = 1; i < outros.size(); ++i) fsNCRComando.AddParam(outros[i]);
  Envia();

  // The adjustment is a second command on an item already registered: if it is refused, the
  // exception leaves the item on the coupon. The amount is a positive number; its direction comes
  // from DescontoAcrescimo, "D" for discount and any other text for surcharge.
  if (ValorDescontoAcrescimo > 0) {
    double valor = ValorDescontoAcrescimo;
    // The percentage is turned into money over the total already cut to cents, so 10% of 3.30 goes
    // out as 0.33.
    if (TipoDescontoAcrescimo == "%") valor = ArredondarPara(total * valor / 100, -2);
    Comando(DescontoAcrescimo == "D" ? "31" : "33");
    Envia({"0", ncr::Numero(valor)});
  }
}

// The sign chooses the command and only the magnitude is sent: -1.50 becomes command 38 with
// "1,5". Zero sends no adjustment, just the subtotal.
void TVURuECFNCR::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& /*MensagemRodape*/) {
  if (DescontoAcrescimo != 0) {
    Comando(DescontoAcrescimo < 0 ? "38" : "40");
    Envia({ncr::Numero(std::fabs(DescontoAcrescimo))});
  }
  Comando("36");
  Envia();
}

void TVURuECFNCR::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                  bool /*ImprimeVinculado*/, int /*CodMeioPagamento*/) {
  // Rounded to whole cents so that later comparisons are exact; 19.90 * 100 may fall just below
  // 1990 in floating point, and plain truncation would lose a cent.
  const long long centavos = std::llround(Valor * 100);
  // While this is not -1 a payment is in progress, which is what DestinoPeloTotalPago needs to
  // know when a reply is lost. The resend counter restarts with it, so the limit applies to each
  // payment separately.
  fsPagamentoCentavos = centavos;
  fsReenviosPagamento = 0;
  // Runs on success and on exceptions alike; without it a later command could be taken for a
  // payment.
  vuruecf::AoSair fim([this] { fsPagamentoCentavos = -1; });
  try {
    Comando("42");
    Envia({CodFormaPagto, "1", ncr::Numero(Valor), Observacao});
  } catch (...) {
    // After a failure the printer may or may not have booked the amount, so the running sum can no
    // longer serve as a reference until another coupon is opened.
    fsPagoConhecido = false;
    throw;
  }
  fsPagoCentavos += centavos;
}

void TVURuECFNCR::FechaCupom(const AnsiString& Observacao, int /*IndiceBMP*/) {
  // Cleared before anything is sent, so the total counts as unknown even when the closing fails
  // partway.
  fsPagoConhecido = false;
  TVURuECFConsumidor& c = Consumidor();
  // The consumer's data goes out once. The mark is set only after command 207 succeeds, so a
  // failed attempt is repeated at the next closing.
  if (!c.GetEnviado()) {
    const std::string endereco = c.GetEndereco();
    Comando("207");
    // The address is split over two fields of 40 and 39: one of 50 characters goes as 40 and 10.
    // The second part starts at the byte length of the first, so nothing is skipped or repeated at
    // the cut.
    Envia({InicioTexto(c.GetDocumento(), 20), InicioTexto(c.GetNome(), 30), InicioTexto(endereco, 40),
           TamanhoTexto(endereco) > 40 ? InicioTexto(endereco.substr(InicioTexto(endereco, 40).size()), 39) : ""});
    c.SetEnviado(true);
  }
  // A blank note sends no command 233. Otherwise the text is wrapped at 42 columns and the first
  // two lines are sent, the second being empty when there is only one.
  if (!Trim(Observacao).empty()) {
    TStringList linhas;
    linhas.SetText(AjustarTextoColunas(Observacao, 42));
    Comando("233");
    Envia({linhas.Lines.size() > 0 ? linhas.Lines[0] : "", linhas.Lines.size() > 1 ? linhas.Lines[1] : ""});
  }
  Comando("22");
  Envia();
}

// Asks for the number of entries, then reads them one by one until the first match, whose own
// number is returned. The count comes from field 1 for an empty code and field 3 otherwise, and
// must be saved before the loop because Campo sees only the last reply.
std::string TVURuECFNCR::AchaNumPagamento(const std::string& CodFormaPagto) {
  Comando("224");
  Envia();
  const int quantos = ncr::Inteiro(CodFormaPagto.empty() ? Campo(1) : Campo(3));
  for (int i = 1; i <= quantos; ++i) {
    Comando("225");
    Envia({std::to_string(i)});
    if (CodFormaPagto.empty() ? Campo(3) == "2" : Campo(4) == CodFormaPagto) return Campo(1);
  }
  return {};
}

void TVURuECFNCR::CancelaCupom(int /*NumCOOCancelar*/) {
  fsPagoConhecido = false;
  Comando("68");
  Envia();
  // Checked before any command that changes the printer's state, so with nothing to cancel the
  // method stops here.
  if (Campo(1) == "0") throw EVURuECFErro(TextoNativo("Não existe documento para ser cancelado."));
  const std::string pagamento = AchaNumPagamento("");
  // A payment in state "2" is dealt with first, by 211 and the closing 22. If either is refused
  // the exception skips command 37 and the coupon is not cancelled.
  if (!pagamento.empty()) {
    Comando("211");
    Envia({pagamento, "1", "0"});
    Comando("22");
    Envia();
  }
  Comando("37");
  Envia();
}

void TVURuECFNCR::CancelaItemVendido(int NumItem) {
  Comando("35");
  Envia({std::to_string(NumItem)});
}

// ---- Non-fiscal voucher ----

void TVURuECFNCR::AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& /*Nome*/,
                                const std::string& /*Endereco*/) {
  // The document is only stored here; FechaCupom sends it with command 207. A blank one leaves the
  // stored consumer untouched.
  if (!Trim(CPF_CNPJ).empty()) Consumidor().AtribuiConsumidor(CPF_CNPJ, "", "");
  Comando("21");
  Envia({"07"});
}

void TVURuECFNCR::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& /*Obs*/) {
  Comando("201");
  Envia({CodCNF, "", ncr::Numero(Valor)});
}

// Vouchers share the coupon's subtotal, payment, closing and cancelling, so a change to those
// coupon methods changes vouchers too.
void TVURuECFNCR::SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& MensagemRodape) {
  SubtotalizaCupom(DescontoAcrescimo, MensagemRodape);
}
void TVURuECFNCR::EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor,
                                           const AnsiString& Observacao, bool ImprimeVinculado) {
  EfetuaPagamento(CodFormaPagto, Valor, Observacao, ImprimeVinculado, 0);
}
void TVURuECFNCR::FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) { FechaCupom(Observacao, IndiceBMP); }
void TVURuECFNCR::CancelaNaoFiscal() { CancelaCupom(0); }

void TVURuECFNCR::NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                                    const AnsiString& Obs, int IndiceBMP) {
  NaoFiscalEmPassos(CodCNF, Valor, CodFormaPagto, Obs, IndiceBMP,
                    {.IgnoraErroSubtotal = true, .IgnoraErroPagamento = true});
}

// ---- Drawer, readings and reports ----

void TVURuECFNCR::AbreGaveta() {
  Comando("206");
  Envia();
}

void TVURuECFNCR::LeituraX() {
  // Uses the state already held in fpEstado without asking the printer again, so the choice of
  // command is only as recent as the last reading.
  Comando(fpEstado == estRequerX ? "18" : "19");
  Envia({}, TempoInicioMsg + 2);
}

void TVURuECFNCR::ReducaoZ(TDateTime /*DataHora*/) {
  Comando("17");
  Envia({"0", "0"}, TempoInicioMsg + 2);
}

void TVURuECFNCR::MudaHorarioVerao() { MudaHorarioVerao(!GetHorarioVerao()); }

void TVURuECFNCR::MudaHorarioVerao(bool EHorarioVerao) {
  Comando("11");
  Envia({EHorarioVerao ? "1" : "0"});
  // The stored value describes the setting before the change, so it is dropped, but only once the
  // printer has accepted the command.
  fsHorarioVerao.clear();
}

void TVURuECFNCR::AbreRelatorioGerencial(int /*Indice*/) {
  Comando("28");
  Envia({"1"});
}

void TVURuECFNCR::LinhaRelatorioGerencial(const AnsiString& Linha, int /*IndiceBMP*/) {
  TStringList linhas;
  // One call may print several lines: the text is wrapped to the model's width and each piece is a
  // separate command. A failure midway leaves the earlier pieces sent.
  linhas.SetText(AjustarTextoColunas(Linha, fpColunas));
  for (const std::string& l : linhas.Lines) {
    Comando("204");
    Envia({l});
  }
}

void TVURuECFNCR::AbreCupomVinculado(const std::string& /*COO*/, const std::string& CodFormaPagto,
                                     const std::string& /*CodComprovanteNaoFiscal*/, double /*Valor*/) {
  // The printer links the document to a payment by its number, not by the form's code, hence the
  // look-up. Without a matching payment nothing is opened.
  const std::string pagamento = AchaNumPagamento(CodFormaPagto);
  if (pagamento.empty())
    throw EVURuECFErro(TextoNativo("Não registrado nenhum pagamento para comprovante vinculado."));
  Comando("210");
  Envia({pagamento, "1", "0"});
}

void TVURuECFNCR::LinhaCupomVinculado(const AnsiString& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TVURuECFNCR::FechaRelatorio() {
  try {
    FechaCupom("", 0);
  } catch (const EVURuECFSemResposta& e) {
    // The condition recognised by EhRepouso counts as already closed, so this can be called with
    // no report open. Other errors still reach the caller.
    if (!ncr::EhRepouso(e)) throw;
  }
}

void TVURuECFNCR::PulaLinhas(int NumLinhas) {
  Comando("205");
  // Zero asks for the configured spacing, not for no lines.
  Envia({std::to_string(NumLinhas == 0 ? LinhasEntreCupons : NumLinhas)});
}

void TVURuECFNCR::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada) {
  Comando(Simplificada ? "24" : "26");
  Envia({std::to_string(ReducaoInicial), std::to_string(ReducaoFinal)});
}

void TVURuECFNCR::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool Simplificada) {
  Comando(Simplificada ? "23" : "25");
  Envia({ncr_cupom::DDMMYY(DataInicial), ncr_cupom::DDMMYY(DataFinal)});
}

void TVURuECFNCR::CorrigeEstadoErro(bool Reducao) {
  TVURuECFClass::CorrigeEstadoErro(Reducao);
  // The state is read again after the base class has tried its own correction; command 20 is sent
  // only if the printer is still not free. The pause follows even when that command fails.
  if (GetEstado() != estLivre) {
    try {
      Comando("20");
      Envia();
    } catch (const std::exception&) {
      // The printer's own recovery; what it says is not needed.
    }
    vuruecf::Pausa(500);
  }
}

// ---- Cheque and CMC-7 ----

void TVURuECFNCR::ImprimeCheque(const std::string& /*Banco*/, double Valor, const std::string& Favorecido,
                                const std::string& Cidade, TDateTime /*Data*/, const std::string& Observacao) {
  // A model without this feature returns silently, so the caller gets no error and no cheque;
  // LeituraCMC7 likewise returns an empty text.
  if (!fsImprimeCheque) return;
  Comando("232");
  Envia({ncr::Numero(Valor), InicioTexto(Favorecido, 40), InicioTexto(Cidade, 30), Observacao});
}

AnsiString TVURuECFNCR::LeituraCMC7() {
  if (!fsLeituraCMC7) return {};
  Comando("216");
  Envia({"0", ""});
  return Campo(1);
}

// ---- Tables ----

void TVURuECFNCR::CarregaAliquotas() {
  TVURuECFClass::CarregaAliquotas();
  try {
    CarregaAliquotasDaImpressora();
  } catch (...) {
    // A table read halfway is no table: the next use reads it again.
    fpAliquotas.reset();
    throw;
  }
}

void TVURuECFNCR::CarregaAliquotasDaImpressora() {
  Comando("160");
  Envia({"1"});
  const int quantas = ncr::Inteiro(Campo(1));
  for (int i = 1; i <= quantas; ++i) {
    Comando("161");
    Envia({"1", ncr_cupom::Dois(i)});
    // Kept in a variable because command 72 replaces the reply. That second reply supplies the
    // total, so each rate costs two exchanges. The loop's order matters: VendeItem finds a rate by
    // its position in this list.
    const double aliquota = Dinheiro(1);
    Comando("72");
    Envia({"1", ncr::Numero(aliquota)});
    auto a = std::make_unique<TVURuECFAliquota>();
    a->Indice = ncr_cupom::Dois(i);
    a->SetTipo('T');
    a->Aliquota = aliquota;
    a->Total = Dinheiro(2);
    fpAliquotas->Add(a.release());
  }
}

// Totals are read in the same loop as the rates, so refreshing them reloads the whole table.
void TVURuECFNCR::LerTotaisAliquota() { CarregaAliquotas(); }

TVURuECFAliquota* TVURuECFNCR::AchaICMSAliquota(std::string& AliquotaICMS) {
  vuruecf::LetraNaoTributadoSoICMS(AliquotaICMS, fpModeloStr);
  return TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TVURuECFNCR::ProgramaAliquota(double Aliquota, char Tipo, const std::string& /*Posicao*/) {
  Comando("100");
  // The type is accepted in either case; the cast is needed because toupper is undefined for
  // negative char values. The position is not sent, so the reload that follows shows where the
  // printer put the rate.
  Envia({std::toupper(static_cast<unsigned char>(Tipo)) == 'T' ? "1" : "0", ncr::Numero(Aliquota)});
  CarregaAliquotas();
}

void TVURuECFNCR::CarregaFormasPagamento() {
  TVURuECFClass::CarregaFormasPagamento();
  try {
    Comando("167");
    Envia();
    const int quantas = ncr::Inteiro(Campo(1));
    // Sent once before the loop. Command 169 takes no index and yields the next code at each call,
    // so the order 167, 168, then 169 must be kept.
    Comando("168");
    Envia();
    for (int i = 0; i < quantas; ++i) {
      Comando("169");
      Envia();
      // Copied before command 166 overwrites the reply it came from.
      const std::string codigo = Campo(1);
      Comando("166");
      Envia({codigo});
      auto f = std::make_unique<TVURuECFFormaPagamento>();
      f->Indice = codigo;
      f->Descricao = Campo(2);
      f->PermiteVinculado = Campo(1) == "1";
      fpFormasPagamentos->Add(f.release());
    }
  } catch (...) {
    // A half-loaded list is not kept: the next use loads it again.
    fpFormasPagamentos.reset();
    throw;
  }
}

void TVURuECFNCR::LerTotaisFormaPagamento() {
  if (!ListaFormasPagamento()) CarregaFormasPagamento();
  TVURuECFFormasPagamento& lista = *ListaFormasPagamento();
  for (int k = 0; k < lista.Count(); ++k) {
    Comando("74");
    Envia({lista[k]->Indice});
    lista[k]->Total = Dinheiro(1);
  }
}

void TVURuECFNCR::ProgramaFormaPagamento(std::string& Descricao, bool PermiteVinculado,
                                         const std::string& Posicao) {
  // A position from 1 to 20 is used as given. Blank, non-numeric or out-of-range text means the
  // first free one from 2 up: with 2 and 3 taken, 4 is chosen. Position 1 is never picked by the
  // search.
  int pos = StrToIntDef(Trim(Posicao), 0);
  if (pos < 1 || pos > 20) {
    if (!ListaFormasPagamento()) CarregaFormasPagamento();
    pos = 0;
    for (int p = 2; p <= 20 && pos == 0; ++p)
      if (!AchaFPGIndice(std::to_string(p))) pos = p;
    if (pos == 0) throw EVURuECFErro(TextoNativo("Não há espaço para programar novas Formas de Pagamento"));
  }
  const std::string descricao = InicioTexto(Descricao, 15);
  Comando("109");
  Envia({std::to_string(pos), PermiteVinculado ? "1" : "0", descricao});
  // A loaded list gets the new form without another reading; if none is loaded, the next load
  // brings it from the printer.
  if (TVURuECFFormasPagamento* lista = ListaFormasPagamento()) {
    auto f = std::make_unique<TVURuECFFormaPagamento>();
    f->Indice = std::to_string(pos);
    f->Descricao = descricao;
    lista->Add(f.release());
  }
}

void TVURuECFNCR::CarregaComprovantesNaoFiscais() {
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  try {
    Comando("163");
    Envia();
    const int quantos = ncr::Inteiro(Campo(1));
    // Same walk as for the payment forms: 164 once, then 165 for each code and 162 for its
    // description.
    Comando("164");
    Envia();
    for (int i = 0; i < quantos; ++i) {
      Comando("165");
      Envia();
      const std::string codigo = Campo(1);
      Comando("162");
      Envia({codigo});
      auto c = std::make_unique<TVURuECFComprovanteNaoFiscal>();
      c->Indice = codigo;
      c->Descricao = Campo(1);
      fpComprovantesNaoFiscais->Add(c.release());
    }
  } catch (...) {
    fpComprovantesNaoFiscais.reset();
    throw;
  }
}

void TVURuECFNCR::LerTotaisComprovanteNaoFiscal() {
  if (!ListaComprovantesNaoFiscais()) CarregaComprovantesNaoFiscais();
  TVURuECFComprovantesNaoFiscais& lista = *ListaComprovantesNaoFiscais();
  for (int k = 0; k < lista.Count(); ++k) {
    Comando("76");
    Envia({lista[k]->Indice});
    lista[k]->Contador = ncr::Inteiro(Campo(1));
    lista[k]->Total = Dinheiro(2);
  }
}

void TVURuECFNCR::ProgramaComprovanteNaoFiscal(std::string& Descricao, const std::string& /*Tipo*/,
                                               const std::string& /*Posicao*/) {
  // The list must be loaded before the search, which takes the first free position from 1 to 20;
  // the caller's position is ignored. The reload at the end then brings the list in line with the
  // printer.
  if (!ListaComprovantesNaoFiscais()) CarregaComprovantesNaoFiscais();
  int pos = 0;
  for (int p = 1; p <= 20 && pos == 0; ++p)
    if (!AchaCNFIndice(std::to_string(p))) pos = p;
  if (pos == 0) throw EVURuECFErro(TextoNativo("Não há espaço para programar novos Comprovantes não Fiscais"));
  Comando("104");
  Envia({std::to_string(pos), Descricao});
  CarregaComprovantesNaoFiscais();
}
