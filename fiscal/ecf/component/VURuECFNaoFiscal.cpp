// The non-fiscal receipt, the cash withdrawal and supply, the card-voucher
// reversal and the drawer through the component. Like the coupon's, each step
// brings money to the cent, labels the log, refuses what the tables lack
// before any event or byte, calls the driver inside its error guard and only
// then hands the step to the grand total, the mirror and the RFD. A driver
// that composes a whole receipt calls these steps back, so each step of it
// passes the same way.

#include "VURuECF.h"
#include "VURuECFInterno.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace vuruecf;

// ---- The whole receipt ----

void TVURuECF::NaoFiscalCompleto(const std::string& CodCNF, double Valor, const std::string& CodFormaPagto,
                                 const AnsiString& Obs, int IndiceBMP) {
  const std::string cnf = Trim(CodCNF);
  const std::string forma = Trim(CodFormaPagto);
  Valor = ArredondarMeioPar(Valor, -2);
  const std::string obs = TrimRight(Obs);
  SetComandoLOG("NaoFiscalCompleto(" + cnf + " , " + NumRotulo(Valor) + " , " + forma + " , " + obs + " )");
  const bool rfd = RFDEmUso();
  if (rfd) RFDVerificaParametros();
  fsNumSerieCache.clear();
  DoVerificaValorGT();
  // Not guarded: a printer's own complete receipt has no events to answer.
  fsECF->NaoFiscalCompleto(cnf, Valor, forma, obs, IndiceBMP);
  // A driver that composed the receipt opened it through AbreNaoFiscal, which
  // registered it already.
  if (rfd && !fsRegistrouRFDCNF) RFDDocumento("CN");
  fsRegistrouRFDCNF = false;
}

// ---- The steps ----

void TVURuECF::AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) {
  SetComandoLOG("AbreNaoFiscal( " + CPF_CNPJ + "," + Nome + "," + Endereco + " )");
  if (RFDEmUso()) RFDVerificaParametros();
  fsNumSerieCache.clear();
  DoVerificaValorGT();
  if (EventosAbreNaoFiscal.OnAntes) EventosAbreNaoFiscal.OnAntes(CPF_CNPJ, Nome, Endereco);
  ExecutaComTratamento(EventosAbreNaoFiscal.OnError, [&] { fsECF->AbreNaoFiscal(CPF_CNPJ, Nome, Endereco); });
  if (MemoEmUso()) {
    MemoItens = 0;
    fsSubTotalPagto = 0;
    fsTotalPago = 0;
    MemoSeguro([&] { MemoAbreNaoFiscal(CPF_CNPJ); });
  }
  if (RFDEmUso()) {
    RFDDocumento("CN");
    fsRegistrouRFDCNF = true;
  }
  if (EventosAbreNaoFiscal.OnDepois) EventosAbreNaoFiscal.OnDepois(CPF_CNPJ, Nome, Endereco);
}

void TVURuECF::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) {
  const std::string cnf = Trim(CodCNF);
  Valor = ArredondarMeioPar(Valor, -2);
  const std::string obs = TrimRight(Obs);
  SetComandoLOG("RegistraItemNaoFiscal( " + cnf + " , " + NumRotulo(Valor) + " , " + obs + " )");
  const TVURuECFComprovanteNaoFiscal* comprovante = AchaCNFIndice(cnf);
  if (!comprovante) throw EVURuECFErro(TextoNativo("Comprovante não fiscal: " + cnf + " inválido"));
  // The driver may reload its tables on the way: the description is kept by value.
  const std::string descricao = comprovante->Descricao;
  fsECF->RegistraItemNaoFiscal(cnf, Valor, obs);
  DoAtualizarValorGT();
  if (MemoEmUso()) MemoSeguro([&] { MemoRegistraItemNaoFiscal(descricao, Valor, obs); });
}

void TVURuECF::CancelaItemNaoFiscal(int AItem) {
  SetComandoLOG("CancelaItemNaoFiscal");
  if (EventosCancelaItemNaoFiscal.OnAntes) EventosCancelaItemNaoFiscal.OnAntes(AItem);
  ExecutaComTratamento(EventosCancelaItemNaoFiscal.OnError, [&] { fsECF->CancelaItemNaoFiscal(AItem); });
  if (MemoEmUso()) MemoSeguro([&] { MemoCancelaItemNaoFiscal(AItem); });
  if (EventosCancelaItemNaoFiscal.OnDepois) EventosCancelaItemNaoFiscal.OnDepois(AItem);
}

void TVURuECF::SubtotalizaNaoFiscal(double DescontoAcrescimo, const AnsiString& MensagemRodape) {
  DescontoAcrescimo = ArredondarMeioPar(DescontoAcrescimo, -2);
  fsMensagemRodape = BarrasEmLinhas(MensagemRodape);
  const std::string rotulo =
      "SubtotalizaNaoFiscal( " + NumRotulo(DescontoAcrescimo) + " , " + fsMensagemRodape + " )";
  SetComandoLOG(rotulo);
  double devido = 0;
  // A reading the printer fails is the mirror's loss, not the receipt's.
  const bool memo =
      MemoEmUso() && MemoSeguro([&] { devido = ArredondarMeioPar(GetSubtotal() + DescontoAcrescimo, -2); });
  // The reading labelled itself: the command that follows is the subtotal.
  if (MemoEmUso()) SetComandoLOG(rotulo);
  if (EventosSubtotalizaNaoFiscal.OnAntes) EventosSubtotalizaNaoFiscal.OnAntes(DescontoAcrescimo, MensagemRodape);
  ExecutaComTratamento(EventosSubtotalizaNaoFiscal.OnError,
                       [&] { fsECF->SubtotalizaNaoFiscal(DescontoAcrescimo, fsMensagemRodape); });
  if (DescontoAcrescimo > 0) DoAtualizarValorGT();
  if (memo) {
    fsSubTotalPagto = devido;
    MemoSeguro([&] { MemoLinhasSubtotal(DescontoAcrescimo); });
  }
  if (EventosSubtotalizaNaoFiscal.OnDepois) EventosSubtotalizaNaoFiscal.OnDepois(DescontoAcrescimo, MensagemRodape);
}

void TVURuECF::EfetuaPagamentoNaoFiscal(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                        bool ImprimeVinculado) {
  const std::string codigo = Trim(CodFormaPagto);
  const std::string obs = ObservacaoPagamento(Observacao);
  Valor = ArredondarMeioPar(Valor, -2);
  const std::string rotulo = "EfetuaPagamentoNaoFiscal( " + codigo + " , " + NumRotulo(Valor) + " , " + obs + ", " +
                             LogicoRotulo(ImprimeVinculado) + " )";
  SetComandoLOG(rotulo);

  const TVURuECFFormaPagamento* forma = AchaFPGIndice(codigo);
  if (!forma) throw EVURuECFErro(TextoNativo("Forma de Pagamento: " + codigo + " inválida"));
  if (ImprimeVinculado && !forma->PermiteVinculado)
    throw EVURuECFErro(TextoNativo("Forma de Pagamento: " + codigo + " \nnão permite Cupom Vinculado"));
  const std::string descricaoForma = forma->Descricao;
  const std::string indiceECF = forma->Indice;  // as the driver's table has it

  double pago = 0;
  const bool memo = MemoEmUso() && MemoSeguro([&] { pago = ArredondarMeioPar(GetTotalPago() + Valor, -2); });
  if (MemoEmUso()) SetComandoLOG(rotulo);
  if (EventosEfetuaPagamentoNaoFiscal.OnAntes)
    EventosEfetuaPagamentoNaoFiscal.OnAntes(codigo, Valor, obs, ImprimeVinculado);
  ExecutaComTratamento(EventosEfetuaPagamentoNaoFiscal.OnError,
                       [&] { fsECF->EfetuaPagamentoNaoFiscal(indiceECF, Valor, obs, ImprimeVinculado); });
  if (memo) {
    fsTotalPago = pago;
    MemoSeguro([&] { MemoLinhasPagamento(descricaoForma, obs, Valor); });
  }
  if (RFDEmUso()) RFDEfetuaPagamento(descricaoForma, Valor);
  if (EventosEfetuaPagamentoNaoFiscal.OnDepois)
    EventosEfetuaPagamentoNaoFiscal.OnDepois(codigo, Valor, obs, ImprimeVinculado);
}

void TVURuECF::FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) {
  std::string obs = Observacao.empty() ? fsMensagemRodape : Observacao;
  obs = BarrasEmLinhas(TrimRight(obs));
  SetComandoLOG("FechaNaoFiscal( " + obs + " )");
  if (EventosFechaNaoFiscal.OnAntes) EventosFechaNaoFiscal.OnAntes(obs, IndiceBMP);
  ExecutaComTratamento(EventosFechaNaoFiscal.OnError,
                       [&] { fsECF->FechaNaoFiscal(DecodificarTagsFormatacao(obs, true), IndiceBMP); });
  LimpaCupom();
  if (MemoEmUso()) {
    obs = AjustarColunasTexto(obs, fsMemoColunas, 8);
    MemoSeguro([&] { MemoFechaNaoFiscal(obs); });
  }
  // As for the coupon, the handler gets the program's text; only the driver
  // saw the printer's bytes.
  if (EventosFechaNaoFiscal.OnDepois) EventosFechaNaoFiscal.OnDepois(obs, IndiceBMP);
}

void TVURuECF::CancelaNaoFiscal() {
  SetComandoLOG("CancelaNaoFiscal");
  // Only the mirror needs to know what is being cancelled.
  TVURuECFEstado estadoAnterior = estDesconhecido;
  double subtotalAnterior = 0;
  std::string coo;
  const bool memo = MemoEmUso() && MemoSeguro([&] {
    estadoAnterior = GetEstado();
    subtotalAnterior = GetSubtotal();
    coo = InteiroComZeros(StrToInt(Trim(GetNumCupom())), 6);
  });
  if (MemoEmUso()) SetComandoLOG("CancelaNaoFiscal");
  if (EventosCancelaNaoFiscal.OnAntes) EventosCancelaNaoFiscal.OnAntes();
  ExecutaComTratamento(EventosCancelaNaoFiscal.OnError, [&] { fsECF->CancelaNaoFiscal(); });
  if (memo) MemoSeguro([&] { MemoCancelaNaoFiscal(estadoAnterior, subtotalAnterior, coo); });
  if (RFDEmUso()) RFDDocumento("NC");
  if (EventosCancelaNaoFiscal.OnDepois) EventosCancelaNaoFiscal.OnDepois();
}

// ---- Cash movements ----

void TVURuECF::MovimentoCaixa(bool EhSangria, double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                              const std::string& DescricaoFPG, int IndiceBMP) {
  Valor = ArredondarMeioPar(Valor, -2);
  const std::string obs = TrimRight(Obs);
  const std::string cnf = DescricaoCNF.empty() ? (EhSangria ? "SANGRIA" : "SUPRIMENTO") : DescricaoCNF;
  const std::string fpg = DescricaoFPG.empty() ? "DINHEIRO" : DescricaoFPG;
  SetComandoLOG(std::string(EhSangria ? "Sangria" : "Suprimento") + "( " + NumRotulo(Valor) + ", " + obs + ", " + cnf +
                ", " + fpg + " )");
  VerificaReCarregarAAC();
  TVURuECFEventosGrupo<TVURuECFOnMovimentoCaixa>& ev = EhSangria ? EventosSangria : EventosSuprimento;
  if (ev.OnAntes) ev.OnAntes(Valor, obs, cnf, fpg);
  ExecutaComTratamento(ev.OnError, [&] {
    if (EhSangria)
      fsECF->Sangria(Valor, obs, cnf, fpg, IndiceBMP);
    else
      fsECF->Suprimento(Valor, obs, cnf, fpg, IndiceBMP);
  });
  if (ev.OnDepois) ev.OnDepois(Valor, obs, cnf, fpg);
}

void TVURuECF::Sangria(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                       const std::string& DescricaoFPG, int IndiceBMP) {
  MovimentoCaixa(true, Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
}

void TVURuECF::Suprimento(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                          const std::string& DescricaoFPG, int IndiceBMP) {
  MovimentoCaixa(false, Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
}

// ---- Card vouchers and the drawer ----

int TVURuECF::EstornaCCD(bool Todos) {
  const std::string rotulo = "EstornaCCD( " + LogicoRotulo(Todos) + " )";
  SetComandoLOG(rotulo);
  VerificaReCarregarAAC();
  int coo = -1;
  const bool memo = MemoEmUso() && MemoSeguro([&] { coo = StrToInt(Trim(GetNumCupom())); });
  if (MemoEmUso()) SetComandoLOG(rotulo);
  if (EventosCancelaNaoFiscal.OnAntes) EventosCancelaNaoFiscal.OnAntes();
  int estornados = 0;
  ExecutaComTratamento(EventosCancelaNaoFiscal.OnError, [&] { estornados = fsECF->EstornaCCD(Todos); });
  // The printer reversed the vouchers of the latest documents, newest first.
  if (memo)
    MemoSeguro([&] {
      for (int i = 0; i < estornados; ++i) MemoEstornaCCD(coo - i);
    });
  if (RFDEmUso()) RFDDocumento("NC");
  if (EventosCancelaNaoFiscal.OnDepois) EventosCancelaNaoFiscal.OnDepois();
  return estornados;
}

void TVURuECF::AbreGaveta() {
  SetComandoLOG("AbreGaveta");
  fsECF->AbreGaveta();
}
