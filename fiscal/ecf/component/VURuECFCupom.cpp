// The fiscal coupon through the component: each operation brings its
// arguments to the printer's precision, labels the log, checks what it can
// before any event fires or any byte is sent, raises its Antes event, calls the
// driver inside its error guard, and only after the printer accepted hands the
// operation to the grand total, the mirror and the RFD and raises Depois. The
// footer message, the consumer and the footer record belong to the coupon in
// progress: a closing or cancellation that the printer refused keeps them for
// the next attempt.

#include <cstdio>

#include "VURuECF.h"
#include "VURuECFInterno.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using namespace vuruecf;

namespace {

// A value as the coupon prints it, for the operator's question: "10,00".
std::string Reais(double Valor) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", Valor);
  std::string r = b;
  for (char& c : r)
    if (c == '.') c = ',';
  return r;
}

}  // namespace

// ---- Opening ----

bool TVURuECF::TestaPodeAbrirCupom() {
  SetComandoLOG("TestaPodeAbrirCupom");
  return fsECF->TestaPodeAbrirCupom();
}

void TVURuECF::AbreCupom(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco,
                         bool ModoPreVenda) {
  SetComandoLOG("AbreCupom( " + CPF_CNPJ + ", " + Nome + ", " + Endereco + " )");
  if (RFDEmUso()) RFDVerificaParametros();
  fsNumSerieCache.clear();
  DoVerificaValorGT();
  if (EventosAbreCupom.OnAntes) EventosAbreCupom.OnAntes(CPF_CNPJ, Nome, Endereco);
  if (!Trim(CPF_CNPJ).empty()) IdentificaConsumidor(CPF_CNPJ, Nome, Endereco);
  if (fsIdentificarOperador) {
    try {
      IdentificaOperador(GetOperador());
    } catch (const std::exception&) {
      // A printer that refuses the operator's name still opens the coupon;
      // the next one tries again.
    }
  }
  fsECF->ModoPreVenda = ModoPreVenda;
  ExecutaComTratamento(EventosAbreCupom.OnError, [&] {
    Restaura<std::string> emCurso(fsECF->ComandoEmCurso, "aberto o cupom");
    fsECF->AbreCupom();
  });
  if (MemoEmUso()) {
    MemoItens = 0;
    fsSubTotalPagto = 0;
    fsTotalPago = 0;
    MemoSeguro([&] { MemoAbreCupom(CPF_CNPJ); });
  }
  if (RFDEmUso()) RFDAbreCupom();
  if (EventosAbreCupom.OnDepois) EventosAbreCupom.OnDepois(CPF_CNPJ, Nome, Endereco);
}

void TVURuECF::AbreBilhetePassagem(const std::string& Origem, const std::string& Destino, const std::string& Linha,
                                   const std::string& Agencia, TDateTime DataHora, const std::string& Poltrona,
                                   const std::string& Plataforma, TVURuECFTipoBilhete Tipo,
                                   const std::string& UFDestino, const std::string& PassageiroRG,
                                   const std::string& PassageiroNome, const std::string& PassageiroEnd) {
  SetComandoLOG("AbreBilhetePassagem( " + Origem + ", " + Destino + ", " + Linha + ", " + Agencia + ", " +
                FormatDateTime("dd/mm/yyyy hh:nn:ss", DataHora) + ", " + Poltrona + ", " + Plataforma + ", " +
                IntToStr(static_cast<int>(Tipo)) + ", " + UFDestino + ", " + PassageiroRG + ", " + PassageiroNome +
                ", " + PassageiroEnd + " )");
  fsNumSerieCache.clear();
  DoVerificaValorGT();
  if (OnAntesAbreBilhetePassagem)
    OnAntesAbreBilhetePassagem(Origem, Destino, Linha, Agencia, DataHora, Poltrona, Plataforma, Tipo, UFDestino,
                               PassageiroRG, PassageiroNome, PassageiroEnd);
  ExecutaComTratamento(EventosAbreCupom.OnError, [&] {
    fsECF->AbreBilhetePassagem(Origem, Destino, Linha, Agencia, DataHora, Poltrona, Plataforma, Tipo, UFDestino,
                               PassageiroRG, PassageiroNome, PassageiroEnd);
  });
  if (MemoEmUso()) {
    MemoItens = 0;
    fsSubTotalPagto = 0;
    fsTotalPago = 0;
    MemoSeguro([&] { MemoAbreBilhetePassagem(); });
  }
  if (RFDEmUso()) RFDAbreCupom();
  if (EventosAbreCupom.OnDepois) EventosAbreCupom.OnDepois(PassageiroRG, PassageiroNome, PassageiroEnd);
}

void TVURuECF::IdentificaConsumidor(const std::string& CPF_CNPJ, const std::string& Nome, const std::string& Endereco) {
  // The record keeps what the printer can show (a letter its code page lacks
  // is already what it will print), still as the program's text: each
  // conversion to the printer's bytes then happens once, on the wire.
  const std::string nome = DecodificarPaginaDeCodigoECF(CodificarPaginaDeCodigoECF(Nome));
  const std::string endereco = DecodificarPaginaDeCodigoECF(CodificarPaginaDeCodigoECF(Endereco));
  fsECF->Consumidor().AtribuiConsumidor(CPF_CNPJ, nome, endereco);
}

void TVURuECF::LegendaInmetroProximoItem() {
  SetComandoLOG("LegendaInmetroProximoItem");
  fsECF->LegendaInmetroProximoItem();
}

// ---- Items ----

std::string TVURuECF::PreparaVendeItem(const std::string& Codigo, const std::string& Descricao,
                                       std::string& AliquotaICMS, double& Qtd, double& ValorUnitario,
                                       double ValorDescontoAcrescimo, std::string& Unidade,
                                       std::string& TipoDescontoAcrescimo, std::string& DescontoAcrescimo,
                                       int CodDepartamento) {
  AliquotaICMS = UpperCase(Trim(AliquotaICMS));
  DescontoAcrescimo = UpperCase(Trim(DescontoAcrescimo));
  if (DescontoAcrescimo.empty()) DescontoAcrescimo = "D";
  if (TipoDescontoAcrescimo.empty()) TipoDescontoAcrescimo = "%";
  if (Trim(Unidade).empty()) Unidade = "UN";
  // The printer takes no more decimals than it is set for: the item is sold
  // as it will be printed.
  Qtd = ArredondarMeioPar(Qtd, -GetDecimaisQtd());
  ValorUnitario = ArredondarMeioPar(ValorUnitario, -GetDecimaisPreco());

  SetComandoLOG("VendeItem( " + Codigo + " , " + Descricao + " , " + AliquotaICMS + " , " + NumRotulo(Qtd) + " , " +
                NumRotulo(ValorUnitario) + " , " + NumRotulo(ValorDescontoAcrescimo) + " , " + Unidade + " , " +
                TipoDescontoAcrescimo + " , " + DescontoAcrescimo + " , " + IntToStr(CodDepartamento) + " )");
  VerificaReCarregarAAC();

  if (Qtd <= 0) throw EVURuECFCMDInvalido(TextoNativo("Quantidade deve ser superior a 0."));
  if (ValorUnitario <= 0) throw EVURuECFCMDInvalido(TextoNativo("Valor Unitario deve ser superior a 0."));
  if (ValorDescontoAcrescimo < 0) throw EVURuECFCMDInvalido(TextoNativo("ValorDescontoAcrescimo deve ser positivo"));
  if (AliquotaICMS.empty()) throw EVURuECFCMDInvalido(TextoNativo("Aliquota de ICMS não pode ser vazia."));
  if (DescontoAcrescimo[0] != 'A' && DescontoAcrescimo[0] != 'D')
    throw EVURuECFCMDInvalido(TextoNativo("DescontoAcrescimo deve ser \"A\"-Acrescimo, ou \"D\"-Desconto"));
  if (TipoDescontoAcrescimo[0] != '$' && TipoDescontoAcrescimo[0] != '%')
    throw EVURuECFCMDInvalido(TextoNativo("TipoDescontoAcrescimo deve ser \"%\"-Porcentagem, ou \"$\"-Valor"));

  std::string codigoECF = AliquotaICMS;
  AchaICMSAliquota(codigoECF);
  if (GetArredondaPorQtd() && !GetArredonda()) ArredondarPorQtd(Qtd, ValorUnitario, -2);

  if (EventosVendeItem.OnAntes)
    EventosVendeItem.OnAntes(Codigo, Descricao, codigoECF, Qtd, ValorUnitario, ValorDescontoAcrescimo, Unidade,
                             TipoDescontoAcrescimo, DescontoAcrescimo);
  return codigoECF;
}

void TVURuECF::FinalizaVendeItem(const std::string& Codigo, const std::string& Descricao,
                                 const std::string& AliquotaICMS, double Qtd, double ValorUnitario,
                                 double ValorDescontoAcrescimo, const std::string& Unidade,
                                 const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo) {
  DoAtualizarValorGT();
  if (MemoEmUso())
    MemoSeguro([&] {
      MemoVendeItem(Codigo, Descricao, AliquotaICMS, Qtd, ValorUnitario, ValorDescontoAcrescimo, Unidade,
                    TipoDescontoAcrescimo, DescontoAcrescimo);
    });
  if (EventosVendeItem.OnDepois)
    EventosVendeItem.OnDepois(Codigo, Descricao, AliquotaICMS, Qtd, ValorUnitario, ValorDescontoAcrescimo, Unidade,
                              TipoDescontoAcrescimo, DescontoAcrescimo);
  if (!RFDEmUso()) return;

  std::string aliquotaRFD;
  const char k = AliquotaICMS.empty() ? '\0' : AliquotaICMS[0];
  if (k == 'F' || k == 'I' || k == 'N') {
    aliquotaRFD = std::string(1, k) + "1";
  } else {
    std::string texto = AliquotaICMS;
    if (const TVURuECFAliquota* a = AchaICMSAliquota(texto))
      aliquotaRFD = InteiroComZeros(a->Sequencia, 2) + a->GetTipo() +
                    InteiroComZeros(static_cast<std::int64_t>(ArredondarPara(a->Aliquota * 100, 0)), 4);
  }
  double desconto = ValorDescontoAcrescimo;
  if (desconto > 0 && TipoDescontoAcrescimo == "%")
    desconto = ArredondarPara(ArredondarNormaABNT(Qtd * ValorUnitario, -2) * ValorDescontoAcrescimo / 100, -2);
  if (DescontoAcrescimo == "D") desconto = -desconto;
  RFDVendeItem(Codigo, Descricao, Qtd, ValorUnitario, Unidade, desconto, aliquotaRFD);
}

void TVURuECF::VendeItem(const std::string& Codigo, const std::string& Descricao, const std::string& AliquotaICMS,
                         double Qtd, double ValorUnitario, double ValorDescontoAcrescimo, const std::string& Unidade,
                         const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                         int CodDepartamento) {
  std::string aliquota = AliquotaICMS, unidade = Unidade, tipo = TipoDescontoAcrescimo, da = DescontoAcrescimo;
  const std::string codigoECF = PreparaVendeItem(Codigo, Descricao, aliquota, Qtd, ValorUnitario,
                                                 ValorDescontoAcrescimo, unidade, tipo, da, CodDepartamento);
  ExecutaComTratamento(EventosVendeItem.OnError, [&] {
    Restaura<std::string> emCurso(fsECF->ComandoEmCurso,
                                  "registrado o item " + Trim(Descricao) + " de " + Reais(Qtd * ValorUnitario));
    const AnsiString descricao = CodificarPaginaDeCodigoECF(Descricao);
    fsECF->VendeItem(Codigo, descricao, codigoECF, Qtd, ValorUnitario, ValorDescontoAcrescimo, unidade, tipo, da,
                     CodDepartamento);
  });
  FinalizaVendeItem(Codigo, Descricao, aliquota, Qtd, ValorUnitario, ValorDescontoAcrescimo, unidade, tipo, da);
}

void TVURuECF::VendeItemEx(TVURuECFItemEx Item) {
  std::string aliquota = Item.AliquotaICMS;
  const std::string descricao = Item.Descricao;
  const std::string codigoECF =
      PreparaVendeItem(Item.Codigo, Item.Descricao, aliquota, Item.Qtd, Item.ValorUnitario, Item.ValorDescontoAcrescimo,
                       Item.Unidade, Item.TipoDescontoAcrescimo, Item.DescontoAcrescimo, Item.CodDepartamento);
  if (Item.CasasDecimaisQtde == 0) Item.CasasDecimaisQtde = GetDecimaisQtd();
  if (Item.CasasDecimaisValor == 0) Item.CasasDecimaisValor = GetDecimaisPreco();
  if (Item.ArredondaTrunca != 'A' && Item.ArredondaTrunca != 'T') Item.ArredondaTrunca = GetArredonda() ? 'A' : 'T';
  ExecutaComTratamento(EventosVendeItem.OnError, [&] {
    Restaura<std::string> emCurso(fsECF->ComandoEmCurso, "registrado o item " + Trim(descricao) + " de " +
                                                             Reais(Item.Qtd * Item.ValorUnitario));
    TVURuECFItemEx paraDriver = Item;
    paraDriver.AliquotaICMS = codigoECF;
    paraDriver.Descricao = CodificarPaginaDeCodigoECF(descricao);
    fsECF->VendeItemEx(paraDriver);
  });
  FinalizaVendeItem(Item.Codigo, descricao, aliquota, Item.Qtd, Item.ValorUnitario, Item.ValorDescontoAcrescimo,
                    Item.Unidade, Item.TipoDescontoAcrescimo, Item.DescontoAcrescimo);
}

void TVURuECF::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                             const std::string& TipoDescontoAcrescimo, int NumItem) {
  std::string da = UpperCase(DescontoAcrescimo);
  if (da.empty()) da = "D";
  const std::string tipo = TipoDescontoAcrescimo.empty() ? "%" : TipoDescontoAcrescimo;
  SetComandoLOG("DescontoAcrescimoItemAnterior( " + NumRotulo(ValorDescontoAcrescimo) + " , " + da + " , " + tipo +
                " , " + IntToStr(NumItem) + " )");
  VerificaReCarregarAAC();
  // Unlike an item's own, a discount given on its own must have a value.
  if (ValorDescontoAcrescimo <= 0) throw EVURuECFCMDInvalido(TextoNativo("ValorDescontoAcrescimo deve ser positivo"));
  if (da[0] != 'A' && da[0] != 'D')
    throw EVURuECFCMDInvalido(TextoNativo("DescontoAcrescimo deve ser \"A\"-Acrescimo, ou \"D\"-Desconto"));
  if (tipo[0] != '$' && tipo[0] != '%')
    throw EVURuECFCMDInvalido(TextoNativo("TipoDescontoAcrescimo deve ser \"%\"-Porcentagem, ou \"$\"-Valor"));
  fsECF->DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, da, tipo, NumItem);
  // Only a surcharge raises the grand total.
  if (da != "D") DoAtualizarValorGT();
  if (MemoEmUso()) MemoSeguro([&] { MemoDescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, da, tipo, NumItem); });
}

void TVURuECF::CancelaItemVendido(int NumItem) {
  SetComandoLOG("CancelaItemVendido( " + IntToStr(NumItem) + " )");
  VerificaReCarregarAAC();
  if (EventosCancelaItemVendido.OnAntes) EventosCancelaItemVendido.OnAntes(NumItem);
  ExecutaComTratamento(EventosCancelaItemVendido.OnError, [&] { fsECF->CancelaItemVendido(NumItem); });
  if (MemoEmUso()) MemoSeguro([&] { MemoCancelaItemVendido(NumItem); });
  if (RFDEmUso()) RFDCancelaItemVendido(NumItem);
  if (EventosCancelaItemVendido.OnDepois) EventosCancelaItemVendido.OnDepois(NumItem);
}

void TVURuECF::CancelaItemVendidoParcial(int NumItem, double Quantidade) {
  SetComandoLOG("CancelaItemVendidoParcial");
  VerificaReCarregarAAC();
  fsECF->CancelaItemVendidoParcial(NumItem, Quantidade);
  if (MemoEmUso()) MemoSeguro([&] { MemoCancelaItemVendidoParcial(NumItem); });
}

void TVURuECF::CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) {
  SetComandoLOG("CancelaDescontoAcrescimoItem");
  VerificaReCarregarAAC();
  fsECF->CancelaDescontoAcrescimoItem(NumItem, TipoAcrescimoDesconto);
}

// ---- Subtotal and payments ----

void TVURuECF::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) {
  DescontoAcrescimo = ArredondarMeioPar(DescontoAcrescimo, -2);
  fsMensagemRodape = BarrasEmLinhas(MensagemRodape);
  const std::string rotulo = "SubtotalizaCupom( " + NumRotulo(DescontoAcrescimo) + " , " + fsMensagemRodape + " )";
  SetComandoLOG(rotulo);
  double devido = 0;
  // A reading the printer fails is the mirror's loss, not the coupon's.
  const bool memo =
      MemoEmUso() && MemoSeguro([&] { devido = ArredondarMeioPar(DescontoAcrescimo + GetSubtotal(), -2); });
  // The reading labelled itself: the command that follows is the subtotal.
  if (MemoEmUso()) SetComandoLOG(rotulo);
  VerificaReCarregarAAC();
  fsECF->ModoPreVenda = false;
  if (EventosSubtotalizaCupom.OnAntes) EventosSubtotalizaCupom.OnAntes(DescontoAcrescimo, MensagemRodape);
  ExecutaComTratamento(EventosSubtotalizaCupom.OnError, [&] {
    Restaura<std::string> emCurso(fsECF->ComandoEmCurso, "registrado o subtotal do cupom");
    fsECF->SubtotalizaCupom(DescontoAcrescimo, fsMensagemRodape);
  });
  if (DescontoAcrescimo > 0) DoAtualizarValorGT();
  if (memo) {
    fsSubTotalPagto = devido;
    MemoSeguro([&] { MemoLinhasSubtotal(DescontoAcrescimo); });
  }
  if (RFDEmUso()) RFDSubTotalizaCupom(DescontoAcrescimo);
  if (EventosSubtotalizaCupom.OnDepois) EventosSubtotalizaCupom.OnDepois(DescontoAcrescimo, fsMensagemRodape);
}

void TVURuECF::CancelaDescontoAcrescimoSubTotal(char TipoAcrescimoDesconto) {
  SetComandoLOG("CancelaDescontoAcrescimoSubTotal");
  VerificaReCarregarAAC();
  fsECF->CancelaDescontoAcrescimoSubTotal(TipoAcrescimoDesconto);
}

void TVURuECF::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                               bool ImprimeVinculado, int CodMeioPagamento) {
  const std::string codigo = Trim(CodFormaPagto);
  const std::string obs = ObservacaoPagamento(Observacao);
  Valor = ArredondarMeioPar(Valor, -2);
  const std::string rotulo = "EfetuaPagamento( " + codigo + " , " + NumRotulo(Valor) + " , " + obs + ", " +
                             LogicoRotulo(ImprimeVinculado) + ", " + IntToStr(CodMeioPagamento) + " )";
  SetComandoLOG(rotulo);
  double pago = 0;
  const bool memo = MemoEmUso() && MemoSeguro([&] { pago = ArredondarMeioPar(Valor + GetTotalPago(), -2); });
  if (MemoEmUso()) SetComandoLOG(rotulo);
  VerificaReCarregarAAC();

  const TVURuECFFormaPagamento* forma = AchaFPGIndice(codigo);
  if (!forma) throw EVURuECFErro(TextoNativo("Forma de Pagamento: " + codigo + " inválida"));
  if (ImprimeVinculado && !forma->PermiteVinculado)
    throw EVURuECFErro(TextoNativo("Forma de Pagamento: " + codigo + " \nnão permite Cupom Vinculado"));
  // The driver may reload its tables while paying: the form is kept by value.
  // The driver is given the form's index as its own table has it, found by
  // its AchaFPGIndice: a printer that indexes its forms by letter maps the
  // program's code there.
  const std::string descricaoForma = forma->Descricao;
  const std::string indiceECF = forma->Indice;

  if (EventosEfetuaPagamento.OnAntes) EventosEfetuaPagamento.OnAntes(codigo, Valor, obs, ImprimeVinculado);
  ExecutaComTratamento(EventosEfetuaPagamento.OnError, [&] {
    Restaura<std::string> emCurso(fsECF->ComandoEmCurso, "registrado o pagamento de " + Reais(Valor));
    fsECF->EfetuaPagamento(indiceECF, Valor, obs, ImprimeVinculado, CodMeioPagamento);
  });
  if (memo) {
    fsTotalPago = pago;
    MemoSeguro([&] { MemoLinhasPagamento(descricaoForma, obs, Valor); });
  }
  if (RFDEmUso()) RFDEfetuaPagamento(descricaoForma, Valor);
  if (EventosEfetuaPagamento.OnDepois) EventosEfetuaPagamento.OnDepois(codigo, Valor, obs, ImprimeVinculado);
}

void TVURuECF::EstornaPagamento(const std::string& CodFormaPagtoEstornar, const std::string& CodFormaPagtoEfetivar,
                                double Valor, const AnsiString& Observacao) {
  const std::string estornar = Trim(CodFormaPagtoEstornar);
  const std::string obs = ObservacaoPagamento(Observacao);
  Valor = ArredondarMeioPar(Valor, -2);
  SetComandoLOG("EstornaPagamento( " + estornar + ", " + CodFormaPagtoEfetivar + ", " + NumRotulo(Valor) + " , " + obs +
                " )");
  VerificaReCarregarAAC();
  fsECF->EstornaPagamento(estornar, CodFormaPagtoEfetivar, Valor, obs);
}

// ---- Closing and cancelling ----

void TVURuECF::LimpaCupom() {
  fsMensagemRodape.clear();
  fsECF->Consumidor().Zera();
  fsECF->InfoRodapeCupom().Clear();
}

void TVURuECF::FechaCupom(const AnsiString& Observacao, int IndiceBMP) {
  std::string obs = Observacao.empty() ? fsMensagemRodape : Observacao;

  // A consumer the printer has not printed goes into the closing text, unless
  // the printer prints it in a footer field of its own.
  TVURuECFConsumidor& c = fsECF->Consumidor();
  auto pecasConsumidor = [&c] {
    std::string r;
    if (!c.GetDocumento().empty()) r += "|CPF/CNPJ consumidor: " + c.GetDocumento();
    if (!c.GetNome().empty()) r += "|Nome: " + c.GetNome();
    if (!c.GetEndereco().empty()) r += "|Endereco: " + c.GetEndereco();
    return r;
  };
  if (!c.GetEnviado() && !IdentificaConsumidorRodape()) {
    obs += pecasConsumidor();
  } else if (IdentificaConsumidorRodape() && MemoEmUso()) {
    const std::string linhas = Trim(BarrasEmLinhas(pecasConsumidor()));
    if (!linhas.empty()) MemoSeguro([&] { MemoEscreve(AjustarColunasTexto(linhas, fsMemoColunas, 8)); });
  }

  obs = TrocarQuebrasLinha(obs, "\n");
  TrocarTodasOcorrencias(obs, "|", "\n");
  const std::string rodape = Trim(GetRodapePaf());
  if (!rodape.empty()) obs = obs.empty() ? rodape : rodape + "\n" + obs;
  // An empty closing text stays empty: wrapped, it would become a blank line
  // the printer prints (or a command of its own in some protocols).
  if (NumMaxLinhasRodape() > 0 && !obs.empty()) obs = AjustarColunasTexto(obs, Colunas(), NumMaxLinhasRodape());

  SetComandoLOG("FechaCupom( " + obs + " )");
  VerificaReCarregarAAC();
  if (EventosFechaCupom.OnAntes) EventosFechaCupom.OnAntes(obs, IndiceBMP);
  ExecutaComTratamento(EventosFechaCupom.OnError, [&] {
    Restaura<std::string> emCurso(fsECF->ComandoEmCurso, "fechado o cupom");
    fsECF->FechaCupom(DecodificarTagsFormatacao(obs, true), IndiceBMP);
  });
  if (MemoEmUso()) MemoSeguro([&] { MemoFechaCupom(obs); });
  if (RFDEmUso()) RFDFechaCupom();
  // The handler gets the program's text, as the closing was given it; only
  // the driver saw the printer's bytes.
  if (EventosFechaCupom.OnDepois) EventosFechaCupom.OnDepois(obs, IndiceBMP);
  LimpaCupom();
}

void TVURuECF::CancelaCupom(int NumCOOCancelar) {
  SetComandoLOG("CancelaCupom");
  VerificaReCarregarAAC();
  const bool rfd = RFDEmUso();
  if (rfd) RFDVerificaParametros();
  // Only the RFD and the mirror need to know what is being cancelled; without
  // them the printer is not asked.
  TVURuECFEstado estadoAnterior = estDesconhecido;
  double subtotalAnterior = 0;
  std::string coo;
  bool memo = MemoEmUso();
  auto leAnteriores = [&] {
    estadoAnterior = GetEstado();
    subtotalAnterior = GetSubtotal();
    coo = InteiroComZeros(StrToInt(Trim(GetNumCupom())), 6);
  };
  // The RFD needs them; for the mirror alone a failed reading cancels all the same.
  if (rfd)
    leAnteriores();
  else if (memo)
    memo = MemoSeguro(leAnteriores);
  if (rfd || MemoEmUso()) SetComandoLOG("CancelaCupom");
  if (EventosCancelaCupom.OnAntes) EventosCancelaCupom.OnAntes();
  ExecutaComTratamento(EventosCancelaCupom.OnError, [&] {
    Restaura<std::string> emCurso(fsECF->ComandoEmCurso, "cancelado o cupom");
    fsECF->CancelaCupom(NumCOOCancelar);
  });
  DoAtualizarValorGT();
  if (rfd) RFDCancelaCupom(StrToIntDef(coo, 0));
  LimpaCupom();
  if (memo) MemoSeguro([&] { MemoCancelaCupom(estadoAnterior, subtotalAnterior, coo); });
  if (EventosCancelaCupom.OnDepois) EventosCancelaCupom.OnDepois();
}

void TVURuECF::CancelaImpressaoCheque() {
  SetComandoLOG("CancelaImpressaoCheque");
  fsECF->CancelaImpressaoCheque();
}

AnsiString TVURuECF::DecodificarTagsFormatacao(const AnsiString& AString, bool CodificarPaginaDeCodigo) {
  const AnsiString texto = CodificarPaginaDeCodigo ? CodificarPaginaDeCodigoECF(AString) : AString;
  return fsTagProcessor->DecodificarTagsFormatacao(texto);
}
