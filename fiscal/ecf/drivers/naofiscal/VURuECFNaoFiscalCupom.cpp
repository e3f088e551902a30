// The emulated fiscal coupon: opening, items from the item mask, item
// cancellation, subtotal with its discount spread over the items, payments
// with SOMA and TROCO, closing, and the cancellation of the open or the last
// document. Each operation prints first and then changes and stores the
// memory; when the memory cannot be stored it goes back to the snapshot and
// the failure is raised, so the caller never takes a sale the emulated
// printer did not keep for a done one.

#include <cmath>

#include "VURuECFMascara.h"
#include "VURuECFNaoFiscal.h"
#include "VURuECFNaoFiscalTextos.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using naofiscal::Erro;
using naofiscal::Fmt;

void TVURuECFNaoFiscal::AdicionaEmPedacos(const std::string& Texto) {
  const std::size_t c = static_cast<std::size_t>(std::max(fpColunas, 1));
  for (std::size_t i = 0; i < Texto.size(); i += c) fsBuffer.Add(Texto.substr(i, c));
}

std::string TVURuECFNaoFiscal::LinhaExpandida(const std::string& Texto) const {
  return CmdImpExpandidoUmaLinha + Texto + CmdImpFimExpandido;
}

void TVURuECFNaoFiscal::AbreCupom() {
  TestaPodeAbrirCupom();
  LimpaBuffer();
  const TVURuECFConsumidor& c = Consumidor();
  ConsumidorNoBuffer("CPF/CNPJ consumidor: ", c.GetDocumento(), c.GetNome(), c.GetEndereco());
  fsBuffer.Add(Centralizar("COMPROVANTE  * NAO FISCAL *", fpColunas));
  for (const auto& l : fsCabecalhoItem) fsBuffer.Add(l);
  GuardaEstado();
  ++fsNumCCF;
  NovoDocumento(estVenda, false);
  Consumidor().SetEnviado(true);
}

void TVURuECFNaoFiscal::VendeItem(const std::string& Codigo, const std::string& Descricao,
                                  const std::string& AliquotaECF, double Qtd, double ValorUnitario,
                                  double ValorDescontoAcrescimo, const std::string& Unidade,
                                  const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                  int) {
  if (fpEstado != estVenda) Erro("O Estado da Impressora nao é \"VENDA\" Cupom não Aberto");
  if (Qtd <= 0 || ValorUnitario <= 0 || Descricao.empty() || Codigo.empty()) Erro("Erro. Parâmetros inválidos.");
  int pos = -1;
  if (!TryStrToInt(AliquotaECF, pos) || pos < 1 || pos > static_cast<int>(fsAliquotas.size()))
    Erro("Aliquota " + AliquotaECF + " Inválida");
  --pos;
  const TVURuECFNaoFiscalAliquota& aliq = fsAliquotas[static_cast<std::size_t>(pos)];
  const std::string textoAliq =
      Centralizar(pos >= 3 ? std::string(aliq.Iss ? "S" : "T") + Fmt("#0.00", aliq.Aliquota) + "%" : aliq.Descricao, 7);
  const std::string textoQtd = Fmt(Qtd == std::round(Qtd) ? "#######0" : "###0.000", Qtd);
  const std::string textoUnit =
      Fmt(ValorUnitario == Centavos(ValorUnitario) ? "#####0.00" : "####0.000", ValorUnitario);
  const double valor = ValorItem(ValorUnitario, Qtd);

  double percentual = 0, desconto = 0;
  std::string rotulo;
  if (ValorDescontoAcrescimo > 0) {
    if (TipoDescontoAcrescimo == "%") {
      percentual = -ValorDescontoAcrescimo;
      desconto = -ArredondarNormaABNT(valor * ValorDescontoAcrescimo / 100, 3);
    } else {
      percentual = -Centavos(ValorDescontoAcrescimo / valor * 100);
      desconto = -ValorDescontoAcrescimo;
    }
    rotulo = "DESCONTO";
    if (DescontoAcrescimo != "D") {
      rotulo = "ACRESCIMO";
      percentual = -percentual;
      desconto = -desconto;
    }
    if (std::abs(percentual) >= 100) Erro(rotulo + " maior do que 99,99%");
  }

  LimpaBuffer();
  AnsiString linha = fsMascaraItem;
  const std::string numero = InteiroComZeros(static_cast<int>(fsItensCupom.size()) + 1, 3);
  linha = PreencheCampoMascara(linha, fsMascaraItem, 'I', false, numero);
  linha = PreencheCampoMascara(linha, fsMascaraItem, 'C', false, Codigo);
  linha = PreencheCampoMascara(linha, fsMascaraItem, 'D', false, Descricao);
  linha = PreencheCampoMascara(linha, fsMascaraItem, 'Q', false, textoQtd);
  linha = PreencheCampoMascara(linha, fsMascaraItem, 'U', false, Unidade);
  linha = PreencheCampoMascara(linha, fsMascaraItem, 'V', false, textoUnit);
  linha = PreencheCampoMascara(linha, fsMascaraItem, 'A', false, textoAliq);
  linha = PreencheCampoMascara(linha, fsMascaraItem, 'T', true, Fmt("###,##0.00", valor));
  AdicionaEmPedacos(Trim(linha));
  double liquido = valor;
  if (ValorDescontoAcrescimo > 0) {
    liquido = Centavos(valor + desconto);
    fsBuffer.Add(Justificado("|" + rotulo + "|" + Fmt("#0.00", percentual) + "%|R$ " + Fmt("##,##0.00", desconto) +
                                 "|" + Fmt("###,##0.00", liquido),
                             fpColunas));
  }
  ImprimeBuffer();
  GuardaEstado();
  fsItensCupom.push_back({Descricao, ValorUnitario, Qtd, pos, Codigo, liquido, desconto});
  fsGrandeTotal = Centavos(fsGrandeTotal + Qtd * ValorUnitario);
  fsVendaBruta = Centavos(fsVendaBruta + Qtd * ValorUnitario);
  fsAliquotas[static_cast<std::size_t>(pos)].TotalDia = Centavos(fsAliquotas[static_cast<std::size_t>(pos)].TotalDia + liquido);
  fsSubTotal = Centavos(fsSubTotal + liquido);
  SalvaOuRestaura();
}

void TVURuECFNaoFiscal::CancelaItemVendido(int NumItem) {
  if (fpEstado != estVenda) Erro("O Estado da Impressora nao é \"VENDA\"");
  if (fsItensCupom.empty()) Erro("Nenhum Item foi vendido ainda");
  const std::string n = InteiroComZeros(NumItem, 3);
  if (NumItem < 1 || NumItem > static_cast<int>(fsItensCupom.size())) Erro("Item (" + n + ") fora da Faixa.");
  if (fsItensCupom[static_cast<std::size_t>(NumItem - 1)].Qtd == 0) Erro("Item (" + n + ") já foi cancelado.");
  LimpaBuffer();
  fsBuffer.Add("CANCELADO ITEM: " + n);
  ImprimeBuffer();
  GuardaEstado();
  TVURuECFNaoFiscalItemCupom& it = fsItensCupom[static_cast<std::size_t>(NumItem - 1)];
  fsSubTotal = Centavos(fsSubTotal - (ValorItem(it.ValorUnit, it.Qtd) + it.Desconto));
  it.Qtd = 0;
  TVURuECFNaoFiscalAliquota& a = fsAliquotas.at(static_cast<std::size_t>(it.PosAliq));
  a.TotalDia = std::max(0.0, Centavos(a.TotalDia - it.BaseICMS));
  it.BaseICMS = 0;
  fsItensCount = -1;
  SalvaOuRestaura();
}

void TVURuECFNaoFiscal::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString&) {
  if (fpEstado != estVenda && fpEstado != estNaoFiscal) Erro("O Estado da Impressora nao é \"VENDA\" Cupom não Aberto");
  if (fsSubTotal <= 0) Erro("Nenhum Item foi vendido ainda");
  LimpaBuffer();
  double razao = 0;
  if (DescontoAcrescimo != 0) {
    fsBuffer.Add(Justificado("SUBTOTAL   R$|" + Fmt("#,###,##0.00", fsSubTotal), fpColunas));
    fsBuffer.Add(Justificado(std::string(DescontoAcrescimo < 0 ? "Desconto " : "Acrescimo") + "  R$|" +
                                 Fmt("#,###,##0.00", DescontoAcrescimo),
                             fpColunas));
    razao = std::abs(DescontoAcrescimo) / fsSubTotal;
  }
  fsBuffer.Add(LinhaExpandida(
      Justificado("TOTAL  R$|" + Fmt("#,###,##0.00", DescontoAcrescimo + fsSubTotal), ColunasExpandido())));
  ImprimeBuffer();
  GuardaEstado();
  if (razao != 0) {
    // Spread in proportion to each item's net value, the rounding remainder
    // on the last item sold, so the rates' day totals add up to the coupon's
    // total to the cent.
    double resta = DescontoAcrescimo;
    int ultimo = -1;
    for (int i = 0; i < static_cast<int>(fsItensCupom.size()); ++i)
      if (fsItensCupom[static_cast<std::size_t>(i)].Qtd > 0) ultimo = i;
    for (int i = 0; i <= ultimo; ++i) {
      TVURuECFNaoFiscalItemCupom& it = fsItensCupom[static_cast<std::size_t>(i)];
      if (it.Qtd <= 0) continue;
      const double parte = i == ultimo ? Centavos(resta) : Centavos(razao * it.BaseICMS * (DescontoAcrescimo < 0 ? -1 : 1));
      resta -= parte;
      it.BaseICMS = Centavos(it.BaseICMS + parte);
      TVURuECFNaoFiscalAliquota& a = fsAliquotas.at(static_cast<std::size_t>(it.PosAliq));
      a.TotalDia = Centavos(a.TotalDia + parte);
    }
    fsItensCount = -1;
  }
  fsSubTotal = Centavos(fsSubTotal + DescontoAcrescimo);
  fpEstado = estPagamento;
  fsTotalPago = 0;
  SalvaOuRestaura();
}

void TVURuECFNaoFiscal::EfetuaPagamento(const std::string& CodFormaPagto, double Valor, const AnsiString& Observacao,
                                        bool, int) {
  if (fpEstado != estPagamento) Erro("O Estado da Impressora nao é \"PAGAMENTO\"");
  if (fsSubTotal <= fsTotalPago) Erro("Total pago já foi atingido Cupom deve ser encerrado");
  std::size_t pos = fsFormasPagamento.size();
  for (std::size_t i = 0; i < fsFormasPagamento.size(); ++i)
    if (fsFormasPagamento[i].Indice == CodFormaPagto) {
      pos = i;
      break;
    }
  if (pos == fsFormasPagamento.size()) Erro("Forma de Pagamento " + CodFormaPagto + " Inválida");
  LimpaBuffer();
  fsBuffer.Add(Justificado(fsFormasPagamento[pos].Descricao + "|" + Fmt("#,###,##0.00", Valor), fpColunas));
  AdicionaEmPedacos(Observacao);
  const double pago = Centavos(Valor + fsTotalPago);
  double troco = 0;
  if (pago >= fsSubTotal) {
    if (!fsPagamentosCupom.empty()) fsBuffer.Add(Justificado("SOMA  R$|" + Fmt("#,###,##0.00", pago), fpColunas));
    if (pago > fsSubTotal) {
      troco = Centavos(Valor + fsTotalPago - fsSubTotal);
      fsBuffer.Add(LinhaExpandida(Justificado("TROCO  R$|" + Fmt("#,###,##0.00", troco), ColunasExpandido())));
    }
  }
  ImprimeBuffer();
  GuardaEstado();
  fsTotalPago = pago;
  fsFormasPagamento[pos].TotalDia = Centavos(fsFormasPagamento[pos].TotalDia + Valor);
  fsPagamentosCupom.push_back({Valor, static_cast<int>(pos)});
  if (troco > 0) {
    fsFormasPagamento.at(0).TotalDia = Centavos(fsFormasPagamento.at(0).TotalDia - troco);
    fsPagamentosCupom.push_back({-troco, 0});
  }
  SalvaOuRestaura();
}

void TVURuECFNaoFiscal::FechaCupom(const AnsiString& Observacao, int) {
  if (fpEstado != estPagamento) Erro("O Estado da Impressora nao é \"PAGAMENTO\"Não houve SubTotal");
  if (fsSubTotal > fsTotalPago) Erro("Total Pago é inferior ao Total do Cupom");
  LimpaBuffer();
  std::string obs;
  for (const char c : Observacao) {
    if (c == '\n' && (obs.empty() || obs.back() != '\r')) obs += '\r';
    obs += c;
  }
  fsBuffer.Add(obs);
  MontaRodape();
  ImprimeBuffer();
  GuardaEstado();
  Consumidor().SetEnviado(true);
  fpEstado = estLivre;
  fsTotalPago = 0;
  SalvaOuRestaura();
}

void TVURuECFNaoFiscal::CancelaCupom(int) {
  if (fsItensCupom.empty() && fpEstado != estVenda && fsCNFCupom.empty() && fpEstado != estNaoFiscal)
    Erro("Último Documento não é Cupom");
  LimpaBuffer();
  fsBuffer.Add(LinhaExpandida(Centralizar("*** CUPOM CANCELADO ***", ColunasExpandido())));
  GuardaEstado();
  try {
    if (fpEstado == estVenda) {
      fsBuffer.Lines.insert(fsBuffer.Lines.begin(),
                            LinhaExpandida(Justificado("TOTAL  R$|" + Fmt("#,###,##0.00", fsSubTotal), ColunasExpandido())));
      MontaRodape();
    } else if (fpEstado == estPagamento || fpEstado == estNaoFiscal) {
      MontaRodape();
    } else {
      ++fsNumCupom;
      MontaCabecalho(fsBuffer);
      fsBuffer.Add(Justificado("COO do Cupom Cancelado:|" + InteiroComZeros(fsNumCupom - 1, 6), fpColunas));
      fsBuffer.Add(Justificado("Valor da Operacao  R$:|" + Fmt("#,###,##0.00", fsSubTotal), fpColunas));
      for (const char* l : {"", "Nome do Consumidor:", "", "Telefone do Cosumidor:", ""}) fsBuffer.Add(l);
      MontaRodape();
    }
    ++fsCuponsCancelados;
    fsCuponsCanceladosTotal = Centavos(fsCuponsCanceladosTotal + fsSubTotal);
    for (const auto& it : fsItensCupom) {
      TVURuECFNaoFiscalAliquota& a = fsAliquotas.at(static_cast<std::size_t>(it.PosAliq));
      a.TotalDia = Centavos(a.TotalDia - it.BaseICMS);
    }
    for (const auto& p : fsPagamentosCupom) {
      auto& f = fsFormasPagamento.at(static_cast<std::size_t>(p.PosFPG));
      f.TotalDia = Centavos(f.TotalDia - p.ValorPago);
    }
    for (const auto& c : fsCNFCupom) {
      auto& k = fsComprovantesNaoFiscais.at(static_cast<std::size_t>(c.PosCNF));
      k.TotalDia = Centavos(k.TotalDia - c.Valor);
    }
    fsItensCupom.clear();
    fsPagamentosCupom.clear();
    fsCNFCupom.clear();
    fpEstado = estLivre;
    fsSubTotal = 0;
    GravaEImprime();
  } catch (...) {
    RestauraEstado();
    throw;
  }
}
