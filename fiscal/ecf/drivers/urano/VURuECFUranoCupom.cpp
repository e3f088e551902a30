// The Urano receipt, non-fiscal voucher, reports, drawer, paper feed, fiscal
// memory and tables.

#include <cmath>
#include <memory>

#include "VURuECF.h"
#include "VURuECFUrano.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using urano::kFim;

namespace urano {
namespace {
// Rounds to the nearest integer instead of cutting: 19.99 * 100 is slightly under 1999 as a
// double, and truncation would lose a cent.
std::int64_t Redondo(double v) { return static_cast<std::int64_t>(std::nearbyint(v)); }
// Counts calendar days, ignoring the time of day and the order of the dates: day 1 at 18:00 to day
// 3 at 08:00 is 2.
int DiasEntre(TDateTime a, TDateTime b) {
  return static_cast<int>(std::fabs(std::floor(static_cast<double>(b)) - std::floor(static_cast<double>(a))));
}
}  // namespace
}  // namespace urano

std::string TVURuECFUrano::OperadorCampo() const { return CompletarDireita(Operador, 8); }

// ---- The receipt ----

void TVURuECFUrano::AbreCupom() {
  try {
    EnviaComando("00XXXXX");
  } catch (const EVURuECFSemResposta&) {
    // The header already printed: a receipt is open and the sale goes on.
    if (fpRespostaComando.empty() || fpRespostaComando[0] != 'I') throw;
  }
  // Reached both for a new receipt and for one found open, so the paid total starts from zero in
  // either case.
  fsTotalPago = 0;
}

void TVURuECFUrano::VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF,
                              double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                              const std::string& Unidade, const std::string& TipoDescontoAcrescimo,
                              const std::string& DescontoAcrescimo, int) {
  // Both refusals come before the first command, so a rejected sale leaves nothing on the receipt.
  if (Qtd > 9999) throw EVURuECFCMDInvalido("Quantidade deve ser inferior a 9999.");
  if (ValorDescontoAcrescimo > 0 && DescontoAcrescimo == "A")
    throw EVURuECFCMDInvalido("ECF " + fpModeloStr + " não permite Acréscimo por Item");
  const urano::CamposItem c = urano::CamposDoItem(Qtd, ValorUnitario);
  // The fields have no separators, so the printer finds each by position: a long description is
  // cut to 66 and a short one padded. AliquotaECF goes in as received and must already be in the
  // printer's form.
  EnviaComando("01" + CompletarDireita(Codigo, 13) + CompletarDireita(InicioTexto(Descricao, 66), 66) + c.Quantidade +
                   c.Preco + AliquotaECF + CompletarDireita(Unidade, 2) + c.Tipo + kFim,
               20);
  // The discount is a command of its own, sent after the item's; an item that raises never gets
  // one.
  if (ValorDescontoAcrescimo > 0) {
    // Multiplying by the percentage without dividing by 100 already gives cents: 2 units at 10.00
    // with 5 % is 100, that is 1.00. An absolute discount is in currency and needs the factor 100.
    const std::string valor = TipoDescontoAcrescimo == "%"
                                  ? Digitos(urano::Redondo(ValorUnitario * Qtd * ValorDescontoAcrescimo), 11)
                                  : Digitos(urano::Redondo(ValorDescontoAcrescimo * 100), 9);
    EnviaComando("030" + CompletarDireita("Desconto Aplicado", 26) + valor + kFim);
  }
  fsTotalPago = 0;
}

void TVURuECFUrano::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString&) {
  // The command code carries the direction, so the field takes the value without its sign: -1.50
  // goes as "0000000150" under 100, +1.50 with the same digits under 090. Zero sends nothing.
  const std::string valor = Digitos(std::llabs(urano::Redondo(DescontoAcrescimo * 100)), 10);
  if (DescontoAcrescimo > 0) {
    EnviaComando("090" + std::string(10, ' ') + valor + kFim);
  } else if (DescontoAcrescimo < 0) {
    EnviaComando("100" + std::string(10, ' ') + valor + kFim);
  }
  fsTotalPago = 0;
}

void TVURuECFUrano::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                    bool ImprimeVinculado, int) {
  // CodFormaPagto is neither padded nor checked here; the indices CarregaFormasPagamento builds
  // have two digits.
  EnviaComando("04" + CodFormaPagto + CompletarDireitaAnsi(Observacao, 17) + Digitos(urano::Redondo(Valor * 100), 11) +
               (ImprimeVinculado ? "1" : "0") + kFim);
  // Added only after the command returned, so a payment that raised does not count as paid.
  fsTotalPago += ArredondarPara(Valor, -2);
}

void TVURuECFUrano::FechaCupom(const AnsiString& Observacao, int) {
  const std::string documento = Trim(Consumidor().GetDocumento());
  if (!documento.empty()) {
    EnviaComando("34" + CompletarDireita("IDENTIFICACAO DO CONSUMIDOR", 42) +
                 (TamanhoTexto(documento) == 11 ? "0" : "1") + CompletarDireita(documento, 18) +
                 std::string(84, ' ') + kFim);
  }
  // A line break after the last line would only take room in the field.
  AnsiString obs = Observacao;
  while (!obs.empty() && (obs.back() == '\n' || obs.back() == '\r')) obs.pop_back();
  // Trim only decides whether there is a message; the text sent keeps its leading spaces. Consumer
  // and message must go before command 050, which closes the receipt.
  if (!Trim(obs).empty()) EnviaComando("170" + CompletarDireitaAnsi(obs, 192) + kFim, 10);
  EnviaComando("050" + OperadorCampo() + kFim, 10);
  fsTotalPago = 0;
}

void TVURuECFUrano::CancelaCupom(int) {
  // The state is read from the printer now, because the command depends on it: 081 when no receipt
  // is open, 07 during the sale or payment. In other states no cancellation is sent.
  switch (GetEstado()) {
    case estLivre:
      EnviaComando("081" + OperadorCampo() + kFim, 20);
      break;
    case estVenda:
    case estPagamento:
      EnviaComando("07" + OperadorCampo() + kFim, 20);
      break;
    default:
      break;
  }
  // Asks for the state again and closes a report only if one is open, so it does nothing after an
  // ordinary cancellation.
  FechaRelatorio();
  fsTotalPago = 0;
}

void TVURuECFUrano::CancelaItemVendido(int NumItem) {
  // The item number takes three digits: item 7 goes as "007".
  EnviaComando("02" + CompletarDireita("Item Cancelado", 22) + Digitos(NumItem, 3) + kFim);
}

// ---- The non-fiscal voucher ----

void TVURuECFUrano::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString&) {
  // The value goes in cents over nine digits: 12.50 becomes "000001250".
  EnviaComando("41" + CodCNF + std::string(20, ' ') + Digitos(urano::Redondo(Valor * 100), 9) + kFim);
}

// The voucher is a receipt on this printer: an item, a receipt payment and
// the receipt's closing, each through the component when there is one.
void TVURuECFUrano::NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                                      const AnsiString& Obs, int) {
  TVURuECF* c = ComponenteECFDoDriver(this);
  if (c) {
    c->RegistraItemNaoFiscal(CodCNF, Valor, "");
  } else {
    RegistraItemNaoFiscal(CodCNF, Valor, "");
  }
  // The item is registered outside this block: if it fails, no cancellation is tried. From here on
  // a failure of the payment or the closing cancels the voucher.
  try {
    if (c) {
      c->EfetuaPagamento(CodFormaPagto, Valor, "", false);
      c->FechaCupom(Obs, 0);
    } else {
      EfetuaPagamento(CodFormaPagto, Valor, "", false, 0);
      FechaCupom(Obs, 0);
    }
  } catch (...) {
    try {
      if (c) {
        c->CancelaNaoFiscal();
      } else {
        CancelaNaoFiscal();
      }
    } catch (const std::exception&) {
      // The first failure is the one to tell.
    }
    // The inner handler has ended by now, so this raises the payment or closing error again, not
    // the cancellation's.
    throw;
  }
}

// ---- Reports, drawer and paper ----

void TVURuECFUrano::AbreGaveta() { EnviaComando("19XXXXX", 5); }
void TVURuECFUrano::LeituraX() { EnviaComando("110XXXXX", 35); }
void TVURuECFUrano::ReducaoZ(TDateTime) { EnviaComando("111XXXXX", 35); }

void TVURuECFUrano::LinhaRelatorioGerencial(const AnsiString& Linha, int) {
  // Each block is a command of its own, sent in order; an error stops the rest, with the earlier
  // blocks already sent.
  for (const AnsiString& bloco : urano::BlocosRelatorio(Linha, fpColunas)) EnviaComando("06" + bloco + kFim, 35);
}

void TVURuECFUrano::LinhaCupomVinculado(const AnsiString& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TVURuECFUrano::AbreCupomVinculado(const std::string&, const std::string& CodFormaPagto, const std::string&,
                                       double) {
  // The form must be known before the voucher is opened; an unknown one is raised without sending
  // anything.
  if (!AchaFPGIndice(CodFormaPagto))
    throw EVURuECFErro("Forma de Pagamento: " + CodFormaPagto + " não foi cadastrada.");
  EnviaComando("4400000001XXXXX");
}

void TVURuECFUrano::FechaRelatorio() {
  if (GetEstado() == estRelatorio) EnviaComando("12" + OperadorCampo() + kFim, 5);
}

void TVURuECFUrano::PulaLinhas(int NumLinhas) {
  // Zero means the configured LinhasEntreCupons, not an empty feed.
  EnviaComando("200" + Digitos(NumLinhas == 0 ? LinhasEntreCupons : NumLinhas, 2) + kFim);
}

// ---- Fiscal memory ----

void TVURuECFUrano::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool) {
  // Both readings share one layout of 12 date positions and 8 reduction positions. This one, by
  // dates, leaves the reductions blank; the one by reductions leaves the dates blank.
  EnviaComando("160" + FormatDateTime("ddmmyy", DataInicial) + FormatDateTime("ddmmyy", DataFinal) +
                   std::string(8, ' ') + kFim,
               30 * urano::DiasEntre(DataInicial, DataFinal));
}

void TVURuECFUrano::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool) {
  // Both ends are counted in the time-out: reductions 10 to 12 are three, so 90.
  EnviaComando("161" + std::string(12, ' ') + Digitos(ReducaoInicial, 4) + Digitos(ReducaoFinal, 4) + kFim,
               30 * (ReducaoFinal - ReducaoInicial + 1));
}

void TVURuECFUrano::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                               bool) {
  // Cleared before the command, so a failed reading leaves an empty list and not the previous
  // report.
  Linhas.Clear();
  // The report's length is unknown, so -1 makes VerificaFimLeitura end it by silence. It holds for
  // the next command only.
  fsBytesResp = -1;
  // The time-out grows with the period by whole division: 31 days add 6, fewer than 5 add nothing.
  const AnsiString r = EnviaComando("16" + FormatDateTime("ddmmyy", DataInicial) + FormatDateTime("ddmmyy", DataFinal) +
                                        std::string(8, '0') + kFim,
                                    urano::DiasEntre(DataInicial, DataFinal) / 5 + GetTimeOut());
  Linhas.SetText(r);
}

// ---- Tables ----

void TVURuECFUrano::CarregaAliquotas() {
  // The base call comes first because the loop below adds to fpAliquotas.
  TVURuECFClass::CarregaAliquotas();
  try {
    for (int i = 0; i <= 6; ++i) {
      const std::string r = Registro(urano::kRegAliquota + i);
      // An entry that holds no rate reads as none.
      double aliquota = 0;
      if (!vuruecf::TentaDecimal(r, 2, ',', aliquota)) aliquota = 0;
      if (aliquota <= 0) continue;
      auto a = std::make_unique<TVURuECFAliquota>();
      // The index keeps the printer's slot, not the place in the list: if slot 2 holds no rate,
      // the next entry is still "03".
      a->Indice = InteiroComZeros(i, 2);
      a->Aliquota = aliquota;
      if (r.size() >= 4 && r[3] == 'S') a->SetTipo('S');
      // The list takes ownership here; until then the unique_ptr frees the entry if a step throws.
      fpAliquotas->Add(a.release());
    }
  } catch (...) {
    // A half-read table is dropped, not kept: LerTotaisAliquota loads it again only when the
    // pointer is null.
    fpAliquotas.reset();
    throw;
  }
}

void TVURuECFUrano::LerTotaisAliquota() {
  if (!fpAliquotas) CarregaAliquotas();
  for (int p = 0; p < fpAliquotas->Count(); ++p)
    (*fpAliquotas)[p]->Total = urano::ValorRegistro(Registro(urano::kRegTotalAliquota + p));
}

TVURuECFAliquota* TVURuECFUrano::AchaICMSAliquota(std::string& AliquotaICMS) {
  const std::string u = UpperCase(Trim(AliquotaICMS));
  // 16, 17 and 18 are the ICMS totalizers F, I and N; there are no ISSQN ones.
  if (const char k = vuruecf::LetraNaoTributadoSoICMS(AliquotaICMS, fpModeloStr)) {
    // For these totalizers the answer is the code written into AliquotaICMS; the null return only
    // says that no table entry goes with it.
    AliquotaICMS = k == 'F' ? "16" : k == 'I' ? "17" : "18";
    return nullptr;
  }
  // At most two characters after the T are kept, filled with zeros on the left: "t5" becomes "T05"
  // and "T1800" becomes "T18". The base class then searches with that text.
  if (!u.empty() && u[0] == 'T') AliquotaICMS = "T" + CompletarEsquerda(u.substr(1, 2), 2, U'0');
  return TVURuECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TVURuECFUrano::CarregaFormasPagamento() {
  TVURuECFClass::CarregaFormasPagamento();
  try {
    for (int j = 0; j <= 9; ++j) {
      // The description is the first 22 characters of the register; a blank one marks an unused
      // slot, which is skipped without renumbering those after it.
      const std::string descricao = Trim(InicioTexto(Registro(urano::kRegForma + j), 22));
      if (descricao.empty()) continue;
      auto f = std::make_unique<TVURuECFFormaPagamento>();
      f->Indice = InteiroComZeros(j, 2);
      f->Descricao = descricao;
      fpFormasPagamentos->Add(f.release());
    }
  } catch (...) {
    // Dropped whole on failure, so the next LerTotaisFormaPagamento reads all ten slots again.
    fpFormasPagamentos.reset();
    throw;
  }
}

void TVURuECFUrano::LerTotaisFormaPagamento() {
  if (!fpFormasPagamentos) CarregaFormasPagamento();
  for (int p = 0; p < fpFormasPagamentos->Count(); ++p)
    (*fpFormasPagamentos)[p]->Total = urano::ValorRegistro(Registro(urano::kRegTotalForma + p));
}

void TVURuECFUrano::CarregaComprovantesNaoFiscais() {
  TVURuECFClass::CarregaComprovantesNaoFiscais();
  try {
    // Fifteen slots, read like the payment forms: the index is the slot number, and blank
    // descriptions are left out.
    for (int i = 0; i <= 14; ++i) {
      const std::string descricao = Trim(InicioTexto(Registro(urano::kRegComprovante + i), 22));
      if (descricao.empty()) continue;
      auto c = std::make_unique<TVURuECFComprovanteNaoFiscal>();
      c->Indice = InteiroComZeros(i, 2);
      c->Descricao = descricao;
      fpComprovantesNaoFiscais->Add(c.release());
    }
  } catch (...) {
    // A failure part way leaves no list at all, so a shortened one cannot pass for the printer's
    // full table.
    fpComprovantesNaoFiscais.reset();
    throw;
  }
}
