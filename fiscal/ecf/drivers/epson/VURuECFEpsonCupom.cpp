// The Epson driver's fiscal coupon: opening with the consumer, items with
// their discounts (the FBIII generation has its own item and discount
// commands), subtotal, payments, closing with observation and PAF lines,
// and the cancellations.

#include "VURuECF.h"
#include "VURuECFEpson.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// Characters Inicio+1 to Inicio+N of a text (UTF-8 characters, not bytes).
std::string EpsonTrecho(const std::string& Texto, int Inicio, int N) {
  return InicioTexto(Texto.substr(InicioTexto(Texto, Inicio).size()), N);
}

}  // namespace

void TVURuECFEpson::GuardaResposta(const std::string& Nome, int Indice) {
  if (fsEpsonResposta->Params().Count() > Indice) RespostasComando().AddField(Nome, Campo(Indice));
}

// The consumer's document, name and address (two lines of 40), at the
// opening (0001) or the end (0002) of a document.
void TVURuECFEpson::EnviaConsumidor(const std::string& Extensao) {
  const TVURuECFConsumidor& c = Consumidor();
  auto& cmd = Comando("0A20", Extensao);
  cmd.AddParamString(InicioTexto(c.GetDocumento(), 20));
  cmd.AddParamString(InicioTexto(c.GetNome(), 30));
  cmd.AddParamString(EpsonTrecho(c.GetEndereco(), 0, 40));
  cmd.AddParamString(EpsonTrecho(c.GetEndereco(), 40, 40));
  Envia();
}

// The observation wrapped at the printer's columns, its first eight lines
// in one command (the printer has room for no more).
void TVURuECFEpson::EnviaObservacao(const AnsiString& Observacao) {
  TStringList linhas;
  linhas.SetText(AjustarTextoColunas(Observacao, fpColunas));
  auto& cmd = Comando("0A22");
  for (int i = 0; i < 8; ++i) cmd.AddParamString(i < linhas.Count() ? linhas[i] : "");
  Envia();
}

void TVURuECFEpson::ImprimeLinhasPAF() {
  if ((fsPAF1 + fsPAF2).empty()) return;
  try {
    auto& cmd = Comando("0A23");
    cmd.AddParamString(fsPAF1);
    cmd.AddParamString(fsPAF2);
    Envia();
  } catch (const std::exception&) {
    // The PAF lines are printed where the printer allows them.
  }
}

void TVURuECFEpson::AbreCupom() {
  if (Consumidor().GetAtribuido()) EnviaConsumidor("0001");
  auto& cmd = Comando("0A01");
  cmd.AddParamString("");
  cmd.AddParamString("");
  Envia();
  Consumidor().SetEnviado(true);
  LimpaCache(true);
  fsEmPagamento = false;
  fsTotalPago = 0;
}

void TVURuECFEpson::VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaECF,
                              double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                              const std::string& Unidade, const std::string& TipoDescontoAcrescimo,
                              const std::string& DescontoAcrescimo, int) {
  const std::string codigo = FiltrarLetrasDigitos(InicioTexto(Codigo, 14));
  const std::string unidade = Trim(InicioTexto(FiltrarLetrasDigitos(Unidade), 3));
  const std::string descricao = InicioTexto(Descricao, 233);
  auto& cmd = Comando(fsIsFBIII ? "0A12" : "0A02");
  cmd.AddParamString(codigo);
  cmd.AddParamString(descricao);
  cmd.AddParamDouble(Qtd, fpDecimaisQtd);
  cmd.AddParamString(unidade);
  cmd.AddParamDouble(ValorUnitario, fpDecimaisPreco);
  cmd.AddParamString(AliquotaECF);
  if (fsIsFBIII) {
    cmd.AddParamInteger(fpDecimaisQtd);
    cmd.AddParamInteger(fpDecimaisPreco);
    cmd.AddParamBool(ArredondaItemMFD);
    cmd.AddParamBool(false);
  } else {
    ArredondaItemMFD = false;
  }
  Envia();
  LimpaCache(true);
  fsEmPagamento = false;
  fsTotalPago = 0;
  GuardaResposta("NumUltItem", 0);
  if (ValorDescontoAcrescimo > 0)
    DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, 0);
}

// FBIII: 0A07 with the item number; older printers: 0A04 on the last item.
// The extension says discount or surcharge, percent or amount.
void TVURuECFEpson::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                                  const std::string& TipoDescontoAcrescimo, int NumItem) {
  const bool desconto = DescontoAcrescimo == "D";
  const bool percentual = TipoDescontoAcrescimo == "%";
  static const char* const kFBIII[2][2] = {{"0011", "0010"}, {"0001", "0000"}};  // [percent][discount]
  static const char* const kOutras[2][2] = {{"0005", "0004"}, {"0001", "0000"}};
  const char* extensao = (fsIsFBIII ? kFBIII : kOutras)[percentual ? 1 : 0][desconto ? 1 : 0];
  auto& cmd = Comando(fsIsFBIII ? "0A07" : "0A04", extensao);
  if (fsIsFBIII) cmd.AddParamInteger(NumItem);
  cmd.AddParamDouble(ValorDescontoAcrescimo, 2);
  Envia();
  LimpaCache(false);
  GuardaResposta("SubTotal", 0);
  fsEmPagamento = false;
}

void TVURuECFEpson::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString&) {
  fsTotalPago = 0;
  if (DescontoAcrescimo != 0) {
    Comando("0A04", DescontoAcrescimo < 0 ? "0006" : "0007").AddParamDouble(std::abs(DescontoAcrescimo), 2);
    Envia();
    LimpaCache(true);
    GuardaResposta("SubTotal", 0);
  }
  fsEmPagamento = true;
}

// A payment of the coupon (0A05) or of the voucher (0E1A): the form, the
// amount and the observation in two lines of 40.
void TVURuECFEpson::EnviaPagamento(const std::string& Cmd, const std::string& CodFormaPagto, double Valor,
                                   const AnsiString& Observacao) {
  auto& cmd = Comando(Cmd);
  cmd.AddParamString(CodFormaPagto);
  cmd.AddParamDouble(Valor, 2);
  cmd.AddParamString(EpsonTrecho(Observacao, 0, 40));
  cmd.AddParamString(EpsonTrecho(Observacao, 40, 40));
  Envia();
  fsTotalPago += ArredondarPara(Valor, -2);
  LimpaCache(true);
  GuardaResposta("TotalAPagar", 0);
  GuardaResposta("TotalTroco", 1);
}

void TVURuECFEpson::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                    bool, int) {
  EnviaPagamento("0A05", CodFormaPagto, Valor, Observacao);
}

void TVURuECFEpson::FechaCupom(const AnsiString& Observacao, int) {
  if (!Consumidor().GetEnviado()) {
    try {
      EnviaConsumidor("0002");
    } catch (const std::exception&) {
      // The coupon closes without the consumer the printer would not take.
    }
    Consumidor().SetEnviado(true);
  }
  if (!Trim(Observacao).empty()) EnviaObservacao(Observacao);
  ImprimeLinhasPAF();
  Comando("0A06", "0001");
  Envia();
  LimpaCache(true);
  fsEmPagamento = false;
  fsTotalPago = 0;
  GuardaResposta("NumCCF", 0);
  GuardaResposta("TotalPago", 1);
  GuardaResposta("TotalTroco", 2);
}

void TVURuECFEpson::EnviaCancelamentoCupom() {
  LimpaCache(true);
  fsEmPagamento = false;
  fsTotalPago = 0;
  Comando("0A18", "0008").AddParamInteger(1);
  Envia();
  GuardaResposta("SubTotal", 0);
  GuardaResposta("ValorCancelado", 1);
}

// A refusal is recovered from once: credit and debit vouchers reversed when
// the printer asks for it, an open report closed; the cancellation is then
// sent once more and its refusal, if any, is the operator's to see.
void TVURuECFEpson::CancelaCupom(int) {
  try {
    EnviaCancelamentoCupom();
    return;
  } catch (const EVURuECFEpsonRecusa& e) {
    if (e.Retorno == "0A15") {
      TVURuECF* c = ComponenteECFDoDriver(this);
      c ? c->EstornaCCD(true) : EstornaCCD(true);
    } else if (GetEstado() == estRelatorio) {
      try {
        FechaRelatorio();
      } catch (const std::exception&) {
        throw EVURuECFErro(e.what());
      }
    } else {
      throw;
    }
  }
  EnviaCancelamentoCupom();
}

void TVURuECFEpson::CancelaItemVendido(int NumItem) {
  Comando("0A18", "0004").AddParamInteger(NumItem);
  Envia();
  LimpaCache(true);
  GuardaResposta("SubTotal", 0);
  GuardaResposta("ValorCancelado", 1);
}

void TVURuECFEpson::CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) {
  Comando("0A18", TipoAcrescimoDesconto == "D" ? "0000" : "0001").AddParamInteger(NumItem);
  Envia();
  LimpaCache(true);
  GuardaResposta("SubTotal", 0);
  GuardaResposta("ValorCancelado", 1);
}

void TVURuECFEpson::IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) {
  fsPAF1 = InicioTexto(MD5, 42);
  fsPAF2 = InicioTexto(NomeVersao, 42);
}
