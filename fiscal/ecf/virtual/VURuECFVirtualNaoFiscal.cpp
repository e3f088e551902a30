// The emulated printer's non-fiscal receipt: a coupon with non-fiscal entries
// instead of items, and the cash withdrawal and supply made of it. Its
// subtotal, payment and cancellation are the coupon's (the contract's
// defaults call them).

#include "VURuECFVirtual.h"
#include "VURuECFVirtualInterno.h"

using namespace vuruecfvirtual;

void TVURuECFVirtualClass::AbreNaoFiscal(const std::string& CPF_CNPJ, const std::string& Nome,
                                         const std::string&) {
  LogaComando();
  TestaPodeAbrirCupom();
  Protegido([&] {
    fpCupom->Clear();
    SetEstadoECFVirtual(estNaoFiscal);
    EmulaAbreNaoFiscal(CPF_CNPJ, Nome, "");
    AbreDocumento();
  });
}

void TVURuECFVirtualClass::RegistraItemNaoFiscal(const std::string& CodCNF, double Valor, const AnsiString& Obs) {
  LogaComando();
  if (GetEstado() != estNaoFiscal) Recusa("Comprovante Não Fiscal não foi aberto");
  if (Valor <= 0) Recusa("Valor deve ser maior que Zero");
  TVURuECFComprovanteNaoFiscal* cnf = AchaCNFIndice(CodCNF);
  if (!cnf) Recusa("Comprovante Não Fiscal " + CodCNF + " Inválido");
  TVURuECFComprovantesNaoFiscais& lista = ComprovantesNaoFiscais();
  int pos = 0;
  while (lista[pos] != cnf) ++pos;
  Protegido([&] {
    TVURuECFVirtualClassCNFCupom* e = fpCupom->RegistraCNF(MoedaDeDouble(Valor), TextoMemoria(Obs), pos);
    // The entry's amount, as the coupon keeps it, so that a cancellation takes
    // off exactly what went in.
    cnf->Total = Centavos(e->Valor + cnf->Total);
    EmulaRegistraItemNaoFiscal(*e);
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::CancelaItemNaoFiscal(int AItem) {
  TVURuECFVirtualClassCNFsCupom& entradas = fpCupom->CNF();
  if (AItem < 1 || AItem > entradas.Count()) Recusa(MensagemItem(AItem, ") fora da Faixa."));
  Protegido([&] {
    EmulaCancelaItemVendido(AItem);
    const TVURuECFVirtualClassCNFCupom& e = *entradas[AItem - 1];
    const double v = e.Valor;
    const int pos = e.PosCNF;
    fpCupom->CancelaCNF(AItem);
    fpCNFCanceladosTotal = Centavos(fpCNFCanceladosTotal + v);
    TVURuECFComprovantesNaoFiscais& lista = ComprovantesNaoFiscais();
    if (pos >= 0 && pos < lista.Count()) lista[pos]->Total = Centavos(lista[pos]->Total - v);
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::FechaNaoFiscal(const AnsiString& Observacao, int IndiceBMP) {
  LogaComando();
  const AnsiString obs = TrocarQuebrasLinha(Observacao, "\r\n");
  Protegido([&] {
    EnviaConsumidor();
    EmulaFechaCupom(obs, IndiceBMP);
    SetEstadoECFVirtual(estLivre);
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::Sangria(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                                   const std::string&, int IndiceBMP) {
  const TVURuECFComprovanteNaoFiscal* cnf = AchaCNFDescricao(DescricaoCNF, true, true);
  if (!cnf) Recusa("Não existe nenhum Comprovante Não Fiscal cadastrado como: \"" + DescricaoCNF + "\" ");
  // The record may be replaced by a reload on the way; its index is what counts.
  const std::string indice = cnf->Indice;
  AbreNaoFiscal("", "", "");
  try {
    RegistraItemNaoFiscal(indice, Valor, "");
    FechaNaoFiscal(Obs, IndiceBMP);
  } catch (...) {
    try {
      CancelaNaoFiscal();
    } catch (...) {
      // The step's own failure is the one the caller must see.
    }
    throw;
  }
}

// The contract's supply is the withdrawal under another receipt kind; this
// printer's withdrawal is its own, not the one composed through the
// fiscal-printer component.
void TVURuECFVirtualClass::Suprimento(double Valor, const AnsiString& Obs, const std::string& DescricaoCNF,
                                      const std::string& DescricaoFPG, int IndiceBMP) {
  Sangria(Valor, Obs, DescricaoCNF, DescricaoFPG, IndiceBMP);
}
