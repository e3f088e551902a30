// The emulated printer's fiscal coupon: opening, items with their discounts,
// surcharges and cancellations, the subtotal, payments with the change,
// closing, and the cancellation of the open or the last closed coupon. Each
// operation refuses as a printer would before anything changes, then updates
// counters, day totals and the current coupon inside a protected block that
// ends by saving the whole memory.

#include "VURuECFVirtual.h"
#include "VURuECFVirtualInterno.h"
#include "VURuPlataforma.h"

using namespace vuruecfvirtual;

namespace {
double Reais(Currency c) { return DoubleDeMoeda(c); }
}  // namespace

// ---- Shared by the operations ----

void TVURuECFVirtualClass::LogaComando() {
  if (ComandoLOG.empty()) return;
  GravaLog(ComandoLOG, true);
  ComandoLOG.clear();
}

void TVURuECFVirtualClass::LogaNome(const std::string& Nome) {
  GravaLog(Nome);
  ComandoLOG.clear();
}

TVURuECFVirtualClassItemCupom& TVURuECFVirtualClass::ItemVendido(int NumItem) {
  const int n = fpCupom->Itens().Count();
  if (n == 0) Recusa("Nenhum Item foi vendido ainda");
  if (NumItem < 1 || NumItem > n) Recusa(MensagemItem(NumItem, ") fora da Faixa."));
  return *fpCupom->Itens()[NumItem - 1];
}

TVURuECFAliquota* TVURuECFVirtualClass::AliquotaNaPosicao(int AliqPos) {
  TVURuECFAliquotas& a = Aliquotas();
  return AliqPos >= 0 && AliqPos < a.Count() ? a[AliqPos] : nullptr;
}

char TVURuECFVirtualClass::TipoNaPosicao(int AliqPos) {
  const TVURuECFAliquota* a = AliquotaNaPosicao(AliqPos);
  return a && a->GetTipo() == 'S' ? 'S' : 'T';
}

void TVURuECFVirtualClass::CalculaDescontoAcrescimo(double Bruto, double Valor, bool Desconto, bool Percentual,
                                                    double& P, double& A) {
  if (Percentual) {
    P = Valor;
    A = Bruto * Valor / 100;
  } else {
    P = ArredondarMeioPar(Valor / Bruto * 100, -2);
    A = Valor;
  }
  A = RoundECF(A);
  if (P >= 100) Recusa(std::string(Desconto ? "DESCONTO" : "ACRESCIMO") + " maior do que 99,99%");
  if (Desconto) A = -A;
  if (!Percentual) P = 0;
}

// ---- Operations ----

void TVURuECFVirtualClass::AbreCupom() {
  LogaNome("AbreCupom");
  TestaPodeAbrirCupom();
  Protegido([&] {
    fpCupom->Clear();
    SetEstadoECFVirtual(estVenda);
    fpNumCCF = ProximoContador(fpNumCCF);
    EnviaConsumidor();
    AbreDocumento();
  });
}

void TVURuECFVirtualClass::VendeItem(const std::string& Codigo, const std::string& Descricao,
                                     const std::string& AliquotaECF, double Qtd, double ValorUnitario,
                                     double ValorDescontoAcrescimo, const std::string& Unidade,
                                     const std::string& TipoDescontoAcrescimo, const std::string& DescontoAcrescimo,
                                     int CodDepartamento) {
  LogaComando();
  if (GetEstado() != estVenda) Recusa("O Estado nao é \"VENDA\" Cupom não Aberto");
  if (Qtd <= 0 || ValorUnitario <= 0 || Descricao.empty() || Codigo.empty()) Recusa("Erro. Parâmetros inválidos.");
  TVURuECFAliquota* aliq = AchaICMSIndice(AliquotaECF);
  if (!aliq) Recusa("Aliquota " + AliquotaECF + " Inválida");
  if (ValorDescontoAcrescimo > 0) {
    // The item's discount is refused with the item, before the item reaches
    // the extension point: a printing emulation would print a sale the
    // memory then takes back.
    double p, a;
    CalculaDescontoAcrescimo(RoundECF(Qtd * ValorUnitario), ValorDescontoAcrescimo, DescontoAcrescimo == "D",
                             TipoDescontoAcrescimo == "%", p, a);
  }
  Protegido([&] {
    TVURuECFVirtualClassItemCupom* item =
        fpCupom->VendeItem(TextoMemoria(Codigo), TextoMemoria(Descricao), Qtd, ValorUnitario, 0, *aliq,
                           TextoMemoria(Unidade), CodDepartamento);
    fpGrandeTotal = Centavos(fpGrandeTotal + item->TotalBruto());
    fpVendaBruta = Centavos(fpVendaBruta + item->TotalBruto());
    aliq->Total = Centavos(aliq->Total + item->TotalLiquido());
    EmulaVendeItem(*item);
    if (ValorDescontoAcrescimo > 0)
      DescontoAcrescimoItemAnterior(ValorDescontoAcrescimo, DescontoAcrescimo, TipoDescontoAcrescimo, 0);
    else
      GravaItemNoDiario(fpCupom->Itens().Count() - 1);
  });
}

void TVURuECFVirtualClass::DescontoAcrescimoItemAnterior(double ValorDescontoAcrescimo,
                                                         const std::string& DescontoAcrescimo,
                                                         const std::string& TipoDescontoAcrescimo, int NumItem) {
  LogaComando();
  if (GetEstado() != estVenda) Recusa("O Estado nao é \"VENDA\"");
  if (NumItem == 0) NumItem = fpCupom->Itens().Count();
  TVURuECFVirtualClassItemCupom& item = ItemVendido(NumItem);
  if (item.DescAcres > 0) Recusa(MensagemItem(NumItem, ") já recebeu Acréscimo."));
  if (item.DescAcres < 0) Recusa(MensagemItem(NumItem, ") já recebeu Desconto."));
  const bool desconto = DescontoAcrescimo == "D";
  double p, a;
  CalculaDescontoAcrescimo(item.TotalBruto(), ValorDescontoAcrescimo, desconto, TipoDescontoAcrescimo == "%", p, a);
  const char tipo = TipoNaPosicao(item.AliqPos);
  Protegido([&] {
    fpCupom->DescAcresItem(NumItem, a);
    if (desconto) {
      TotalDescontos(tipo) = Centavos(TotalDescontos(tipo) - a);
    } else {
      TotalAcrescimos(tipo) = Centavos(TotalAcrescimos(tipo) + a);
      fpGrandeTotal = Centavos(fpGrandeTotal + a);
      fpVendaBruta = Centavos(fpVendaBruta + a);
    }
    if (TVURuECFAliquota* aliq = AliquotaNaPosicao(item.AliqPos))
      aliq->Total = CentavosNaoNegativo(aliq->Total + a);
    EmulaDescontoAcrescimoItemAnterior(item, p);
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::CancelaDescontoAcrescimoItem(int NumItem, const std::string& TipoAcrescimoDesconto) {
  LogaComando();
  if (GetEstado() != estVenda) Recusa("O Estado nao é \"VENDA\"");
  if (NumItem == 0) NumItem = fpCupom->Itens().Count();
  TVURuECFVirtualClassItemCupom& item = ItemVendido(NumItem);
  if (item.DescAcres == 0) Recusa(MensagemItem(NumItem, ") não possui Desconto ou Acréscimo."));
  const char tipo = TipoNaPosicao(item.AliqPos);
  Protegido([&] {
    const double d = item.DescAcres;
    fpCupom->CancelaDescontoAcrescimoItem(NumItem, TipoAcrescimoDesconto);
    item.DescAcres = 0;
    if (d < 0) {
      TotalDescontos(tipo) = CentavosNaoNegativo(TotalDescontos(tipo) + d);
    } else {
      TotalAcrescimos(tipo) = Centavos(TotalAcrescimos(tipo) - d);
      fpGrandeTotal = Centavos(fpGrandeTotal - d);
      fpVendaBruta = Centavos(fpVendaBruta - d);
    }
    if (TVURuECFAliquota* aliq = AliquotaNaPosicao(item.AliqPos))
      aliq->Total = CentavosNaoNegativo(aliq->Total - d);
    EmulaCancelaDescontoAcrescimoItem(item, TipoAcrescimoDesconto);
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::CancelaItemVendido(int NumItem) {
  LogaComando();
  if (GetEstado() != estVenda) Recusa("O Estado nao é \"VENDA\"");
  TVURuECFVirtualClassItemCupom& item = ItemVendido(NumItem);
  if (item.Qtd == 0) Recusa(MensagemItem(NumItem, ") já foi cancelado."));
  Protegido([&] {
    EmulaCancelaItemVendido(NumItem);
    const double liquido = item.TotalLiquido(), bruto = item.TotalBruto(), d = item.DescAcres;
    const char tipo = TipoNaPosicao(item.AliqPos);
    fpCupom->CancelaItem(NumItem);
    // A discounted item counts at its gross amount, so that the discount of
    // the day and the cancellations of the day tell the same story.
    const double cancelado = d > 0 ? liquido : bruto;
    double& emAberto =
        tipo == 'S' ? fpCuponsCanceladosEmAbertoTotalISSQN : fpCuponsCanceladosEmAbertoTotalICMS;
    emAberto = Centavos(emAberto + cancelado);
    if (d < 0)
      TotalDescontos(tipo) = Centavos(TotalDescontos(tipo) + d);
    else
      TotalAcrescimos(tipo) = Centavos(TotalAcrescimos(tipo) - d);
    if (TVURuECFAliquota* aliq = AliquotaNaPosicao(item.AliqPos))
      aliq->Total = CentavosNaoNegativo(aliq->Total - liquido);
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::SubtotalizaCupom(double DescontoAcrescimo, const AnsiString& MensagemRodape) {
  LogaComando();
  const TVURuECFEstado e = GetEstado();
  if (e != estVenda && e != estNaoFiscal) Recusa("O Estado nao é \"VENDA\" Cupom não Aberto");
  if (GetSubtotal() <= 0) Recusa("Nenhum Item foi vendido ainda");
  Protegido([&] {
    TVURuECFVirtualClassCupom& c = *fpCupom;
    c.SetDescAcresSubtotal(MoedaDeDouble(DescontoAcrescimo));
    SetEstadoECFVirtual(estPagamento);
    if (DescontoAcrescimo < 0) {
      fpTotalDescontosICMS = Centavos(fpTotalDescontosICMS - Reais(c.DescAcresSubtotalICMS()));
      fpTotalDescontosISSQN = Centavos(fpTotalDescontosISSQN - Reais(c.DescAcresSubtotalISSQN()));
    } else {
      fpTotalAcrescimosICMS = Centavos(fpTotalAcrescimosICMS + Reais(c.DescAcresSubtotalICMS()));
      fpTotalAcrescimosISSQN = Centavos(fpTotalAcrescimosISSQN + Reais(c.DescAcresSubtotalISSQN()));
      fpVendaBruta = Centavos(fpVendaBruta + DescontoAcrescimo);
      fpGrandeTotal = Centavos(fpGrandeTotal + DescontoAcrescimo);
    }
    // The rates' day totals move from the items' amounts to the coupon's rate
    // entries, which now carry their share of the subtotal discount.
    if (c.Aliquotas().Count() > 0) {
      for (int i = 0; i < c.Itens().Count(); ++i) {
        const TVURuECFVirtualClassItemCupom& item = *c.Itens()[i];
        if (TVURuECFAliquota* aliq = AliquotaNaPosicao(item.AliqPos))
          aliq->Total = CentavosNaoNegativo(aliq->Total - item.TotalLiquido());
      }
      for (int i = 0; i < c.Aliquotas().Count(); ++i) {
        const TVURuECFVirtualClassAliquotaCupom& entrada = *c.Aliquotas()[i];
        if (TVURuECFAliquota* aliq = AliquotaNaPosicao(entrada.AliqPos))
          aliq->Total = CentavosNaoNegativo(aliq->Total + entrada.TotalLiquido());
      }
    }
    EmulaSubtotalizaCupom(MensagemRodape);
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::EfetuaPagamento(const std::string& CodFormaPagto, double Valor,
                                           const AnsiString& Observacao, bool, int) {
  LogaComando();
  if (GetEstado() != estPagamento) Recusa("O Estado nao é \"PAGAMENTO\"");
  if (GetSubtotal() <= GetTotalPago()) Recusa("Total pago já foi atingido Cupom deve ser encerrado");
  // A payment that is not positive would add its amount to the form's day
  // total while paying nothing.
  if (Valor <= 0) Recusa("Valor deve ser maior que Zero");
  TVURuECFFormaPagamento* forma = AchaFPGIndice(CodFormaPagto);
  if (!forma) Recusa("Forma de Pagamento " + CodFormaPagto + " Inválida");
  const int pos = StrToInt(forma->Indice);
  if (pos <= 0)
    Recusa("Forma de Pagamento " + forma->Indice + "-" + forma->Descricao + " não pode ser usada para Pagamentos");
  Protegido([&] {
    TVURuECFVirtualClassCupom& c = *fpCupom;
    TVURuECFVirtualClassPagamentoCupom* pag = c.EfetuaPagamento(MoedaDeDouble(Valor), TextoMemoria(Observacao), pos);
    forma->Total = Centavos(forma->Total + pag->ValorPago);
    if (c.TotalPago() > c.SubTotal()) {
      // The change leaves the drawer through the first form, "TROCO".
      const double troco = Centavos(Reais(c.TotalPago()) - Reais(c.SubTotal()));
      TVURuECFFormaPagamento& formaTroco = *FormasPagamento()[0];
      formaTroco.Total = Centavos(formaTroco.Total + troco);
      c.EfetuaPagamento(MoedaDeDouble(-troco), "TROCO", 0);
    }
    EmulaEfetuaPagamento(*pag);
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::FechaCupom(const AnsiString& Observacao, int IndiceBMP) {
  LogaComando();
  if (GetEstado() != estPagamento) Recusa("O Estado nao é \"PAGAMENTO\", não houve SubTotal");
  if (GetTotalPago() < GetSubtotal() - 0.001) Recusa("Total Pago é inferior ao Total do Cupom");
  const AnsiString obs = TrocarQuebrasLinha(Observacao, "\r\n");
  Protegido([&] {
    EnviaConsumidor();
    EmulaFechaCupom(obs, IndiceBMP);
    SetEstadoECFVirtual(estLivre);
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::VerificaPodeCancelarCupom(int) {
  GravaLog("VerificaPodeCancelarCupom");
  if (fpCupom->Itens().Count() > 0 || fpCupom->CNF().Count() > 0) return;
  const TVURuECFEstado e = GetEstado();
  if (e != estVenda && e != estNaoFiscal) Recusa("Último Documento não é Cupom");
}

void TVURuECFVirtualClass::CancelaCupom(int NumCOOCancelar) {
  LogaComando();
  if (NumCOOCancelar == 0) NumCOOCancelar = fpNumCOO;
  if (QuandoCancelarCupom) {
    bool permite = true;
    QuandoCancelarCupom(NumCOOCancelar, *fpCupom, permite);
    if (!permite) Recusa("Cancelamento não permitido pela aplicação");
  } else {
    VerificaPodeCancelarCupom(NumCOOCancelar);
  }
  Protegido([&] {
    TVURuECFVirtualClassCupom& c = *fpCupom;
    const bool naoFiscal = c.CNF().Count() > 0;
    const TVURuECFEstado e = GetEstado();
    bool aberto = e == estVenda || e == estPagamento || e == estNaoFiscal;
    // A closed coupon is cancelled by a document of its own.
    if (!aberto) fpNumCOO = ProximoContador(fpNumCOO);
    const int coo = fpNumCOO;
    EmulaCancelaCupom();
    aberto = aberto && fpNumCOO == coo;

    // I and S end as the coupon's gross amount: discounts are added back.
    double icms = Reais(c.SubtotalICMS()), issqn = Reais(c.SubtotalISSQN());
    if (c.GetDescAcresSubtotal().raw < 0) {
      const double dI = -Reais(c.DescAcresSubtotalICMS()), dS = -Reais(c.DescAcresSubtotalISSQN());
      fpTotalDescontosICMS = Centavos(fpTotalDescontosICMS - dI);
      fpTotalDescontosISSQN = Centavos(fpTotalDescontosISSQN - dS);
      icms += dI;
      issqn += dS;
    } else {
      fpTotalAcrescimosICMS = Centavos(fpTotalAcrescimosICMS - Reais(c.DescAcresSubtotalICMS()));
      fpTotalAcrescimosISSQN = Centavos(fpTotalAcrescimosISSQN - Reais(c.DescAcresSubtotalISSQN()));
    }
    const bool temAliquotas = c.Aliquotas().Count() > 0;
    for (int i = 0; i < c.Aliquotas().Count(); ++i) {
      const TVURuECFVirtualClassAliquotaCupom& entrada = *c.Aliquotas()[i];
      if (TVURuECFAliquota* aliq = AliquotaNaPosicao(entrada.AliqPos))
        aliq->Total = CentavosNaoNegativo(aliq->Total - entrada.TotalLiquido());
    }
    for (int i = 0; i < c.Itens().Count(); ++i) {
      const TVURuECFVirtualClassItemCupom& item = *c.Itens()[i];
      if (item.Qtd <= 0) continue;
      const char tipo = TipoNaPosicao(item.AliqPos);
      if (!temAliquotas)
        if (TVURuECFAliquota* aliq = AliquotaNaPosicao(item.AliqPos))
          aliq->Total = CentavosNaoNegativo(aliq->Total - item.TotalLiquido());
      if (item.DescAcres < 0) {
        TotalDescontos(tipo) = Centavos(TotalDescontos(tipo) + item.DescAcres);
        (tipo == 'S' ? issqn : icms) -= item.DescAcres;
      } else {
        TotalAcrescimos(tipo) = Centavos(TotalAcrescimos(tipo) - item.DescAcres);
      }
    }
    if (naoFiscal) {
      fpCNFCancelados = ProximoContador(fpCNFCancelados);
      fpCNFCanceladosTotal = Centavos(fpCNFCanceladosTotal + icms + issqn);
    } else if (aberto) {
      fpCuponsCanceladosEmAberto = ProximoContador(fpCuponsCanceladosEmAberto);
      fpCuponsCanceladosEmAbertoTotalICMS = Centavos(fpCuponsCanceladosEmAbertoTotalICMS + icms);
      fpCuponsCanceladosEmAbertoTotalISSQN = Centavos(fpCuponsCanceladosEmAbertoTotalISSQN + issqn);
    } else {
      fpCuponsCancelados = ProximoContador(fpCuponsCancelados);
      fpCuponsCanceladosTotalICMS = Centavos(fpCuponsCanceladosTotalICMS + icms);
      fpCuponsCanceladosTotalISSQN = Centavos(fpCuponsCanceladosTotalISSQN + issqn);
    }
    TVURuECFFormasPagamento& formas = FormasPagamento();
    for (int i = 0; i < c.Pagamentos().Count(); ++i) {
      const TVURuECFVirtualClassPagamentoCupom& p = *c.Pagamentos()[i];
      if (p.PosFPG >= 0 && p.PosFPG < formas.Count())
        formas[p.PosFPG]->Total = CentavosNaoNegativo(formas[p.PosFPG]->Total - p.ValorPago);
    }
    TVURuECFComprovantesNaoFiscais& cnfs = ComprovantesNaoFiscais();
    for (int i = 0; i < c.CNF().Count(); ++i) {
      const TVURuECFVirtualClassCNFCupom& n = *c.CNF()[i];
      if (n.PosCNF >= 0 && n.PosCNF < cnfs.Count())
        cnfs[n.PosCNF]->Total = CentavosNaoNegativo(cnfs[n.PosCNF]->Total - n.Valor);
    }
    c.Clear();
    SetEstadoECFVirtual(estLivre);
    GravaArqINI();
  });
}
