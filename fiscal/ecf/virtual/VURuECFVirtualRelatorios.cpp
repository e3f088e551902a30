// The emulated printer's readings and reports: the X reading that may start a
// movement day, the Z reduction that ends it, management reports and linked
// receipts; and the small operations (daylight saving time, operator, PAF
// identification, tags).

#include "VURuECFVirtual.h"
#include "VURuECFVirtualInterno.h"
#include "VURuPlataforma.h"

using namespace vuruecfvirtual;

void TVURuECFVirtualClass::LeituraX() {
  LogaComando();
  if (GetEstado() != estRequerX) TestaPodeAbrirCupom();
  const TVURuECFEstado anterior = EstadoAtual();
  Protegido([&] {
    fpCupom->Clear();
    fpLeiturasX = ProximoContador(fpLeiturasX);
    SetEstadoECFVirtual(estLivre);
    if (anterior == estRequerZ || anterior == estRequerX) AbreDia();
    EmulaLeituraX();
    AbreDocumento();
  });
}

void TVURuECFVirtualClass::ReducaoZ(TDateTime DataHora) {
  LogaComando();
  const TVURuECFEstado e = GetEstado();
  if (e == estBloqueada) Recusa("Dia já foi fechado. Redução Z já emitida");
  if (e != estLivre && e != estRequerZ) Recusa("O Estado não é \"LIVRE\" Cancele o último Documento");
  Protegido([&] {
    fpCupom->Clear();
    fpReducoesZ = ProximoContador(fpReducoesZ);
    // The day's totals are still in place for whatever prints the reduction.
    EmulaReducaoZ(DataHora);
    if (EstadoAtual() == estRequerZ) {
      // A reduction of an earlier day: today is still open for sales.
      SetEstadoECFVirtual(estLivre);
      fpDia = Now();
    } else {
      // The day is closed until the date changes.
      SetEstadoECFVirtual(estBloqueada);
    }
    fpNumCER = 0;
    fpVendaBruta = 0;
    fpTotalDescontosICMS = fpTotalAcrescimosICMS = fpTotalDescontosISSQN = fpTotalAcrescimosISSQN = 0;
    fpCNFCancelados = 0;
    fpCNFCanceladosTotal = 0;
    fpCuponsCancelados = 0;
    fpCuponsCanceladosTotalICMS = fpCuponsCanceladosTotalISSQN = 0;
    fpCuponsCanceladosEmAberto = 0;
    fpCuponsCanceladosEmAbertoTotalICMS = fpCuponsCanceladosEmAbertoTotalISSQN = 0;
    TVURuECFAliquotas& aliquotas = Aliquotas();
    for (int i = 0; i < aliquotas.Count(); ++i) aliquotas[i]->Total = 0;
    TVURuECFFormasPagamento& formas = FormasPagamento();
    for (int i = 0; i < formas.Count(); ++i) formas[i]->Total = 0;
    TVURuECFComprovantesNaoFiscais& cnfs = ComprovantesNaoFiscais();
    for (int i = 0; i < cnfs.Count(); ++i) {
      cnfs[i]->Total = 0;
      cnfs[i]->Contador = 0;
    }
    TVURuECFRelatoriosGerenciais& rgs = RelatoriosGerenciais();
    for (int i = 0; i < rgs.Count(); ++i) rgs[i]->Contador = 0;
    AbreDia();
    AbreDocumento();
  });
}

void TVURuECFVirtualClass::AbreRelatorioGerencial(int Indice) {
  LogaComando();
  const TVURuECFEstado e = GetEstado();
  if (e != estLivre && e != estRequerZ && e != estRequerX) Recusa("O Estado não é \"LIVRE\"");
  if (Indice < 1) Indice = 1;
  const std::string indice = InteiroComZeros(Indice, 2);
  TVURuECFRelatorioGerencial* rg = AchaRGIndice(indice);
  if (!rg) Recusa("Relatório Gerencial " + indice + " Inválido");
  // Raised here, and back to their saved values by the reload when the block fails.
  fpNumGNF = ProximoContador(fpNumGNF);
  fpNumGRG = ProximoContador(fpNumGRG);
  fpNumCER = ProximoContador(fpNumCER);
  ++rg->Contador;
  Protegido([&] {
    fpCupom->Clear();
    SetEstadoECFVirtual(estRelatorio);
    EmulaAbreRelatorioGerencial(Indice);
    AbreDocumento();
  });
}

void TVURuECFVirtualClass::LinhaRelatorioGerencial(const AnsiString&, int) { LogaComando(); }

void TVURuECFVirtualClass::AbreCupomVinculado(const std::string& COO, const std::string& CodFormaPagto,
                                              const std::string& CodComprovanteNaoFiscal, double Valor) {
  LogaComando();
  if (COO.empty()) Recusa("COO inválido");
  if (GetEstado() != estLivre) Recusa("O Estado não é \"LIVRE\"");
  TVURuECFVirtualClassPagamentosCupom& pagamentos = fpCupom->Pagamentos();
  if (pagamentos.Count() == 0) Recusa("Ultimo Documento não é Cupom");
  const std::string coo = ZerosEsquerda(Trim(COO), 6);
  TVURuECFFormaPagamento* forma = AchaFPGIndice(CodFormaPagto);
  if (!forma) Recusa("Posição de Pagamento: " + CodFormaPagto + " inválida");
  if (!forma->PermiteVinculado)
    Recusa("Forma de Pagamento: " + forma->Indice + "-" + forma->Descricao + " não permite Vinculado");
  TVURuECFFormasPagamento& formas = FormasPagamento();
  bool usada = false;
  for (int i = 0; i < pagamentos.Count() && !usada; ++i) {
    const int pos = pagamentos[i]->PosFPG;
    usada = pos >= 0 && pos < formas.Count() && formas[pos]->Indice == forma->Indice;
  }
  if (!usada) Recusa("Forma de Pagamento: " + forma->Descricao + " não foi utilizada no Cupom anterior");
  fpNumGNF = ProximoContador(fpNumGNF);
  fpNumCDC = ProximoContador(fpNumCDC);
  Protegido([&] {
    // The coupon is kept: the linked receipt belongs to it.
    const double subtotal = GetSubtotal();
    SetEstadoECFVirtual(estRelatorio);
    EmulaAbreCupomVinculado(coo, *forma, CodComprovanteNaoFiscal, subtotal, Valor);
    AbreDocumento();
  });
}

void TVURuECFVirtualClass::LinhaCupomVinculado(const AnsiString& Linha) { LinhaRelatorioGerencial(Linha, 0); }

void TVURuECFVirtualClass::FechaRelatorio() {
  LogaNome("FechaRelatorio");
  if (GetEstado() != estRelatorio) return;
  Protegido([&] {
    SetEstadoECFVirtual(estLivre);
    EmulaFechaRelatorio();
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::CortaPapel(bool) { LogaComando(); }

// ---- Other operations ----

void TVURuECFVirtualClass::MudaHorarioVerao() {
  LogaNome("MudaHorarioVerao");
  fpVerao = !fpVerao;
  try {
    GravaArqINI();
  } catch (...) {
    fpVerao = !fpVerao;
    throw;
  }
}

void TVURuECFVirtualClass::MudaHorarioVerao(bool EHorarioVerao) {
  LogaComando();
  if (EHorarioVerao != GetHorarioVerao()) MudaHorarioVerao();
}

void TVURuECFVirtualClass::IdentificaOperador(const std::string& Nome) {
  LogaComando();
  Operador = Nome;
}

void TVURuECFVirtualClass::IdentificaPAF(const std::string& NomeVersao, const std::string& MD5) {
  LogaComando();
  fpPAF = NomeVersao;
  if (!MD5.empty()) {
    if (!fpPAF.empty()) fpPAF += "|";
    fpPAF += MD5;
  }
}

// Tags reach the extension points as they were written; a printing emulation
// translates them.
AnsiString TVURuECFVirtualClass::TraduzirTag(const AnsiString& ATag) { return ATag; }

AnsiString TVURuECFVirtualClass::TraduzirTagBloco(const AnsiString& ATag, const AnsiString& Conteudo) {
  return ATag + Conteudo + TraduzirTag("</" + (ATag.empty() ? ATag : ATag.substr(1)));
}
