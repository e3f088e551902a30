#pragma once
// What the tests of the emulated printer's operations share: the test
// emulation with an ICMS rate of 18 % ("07"), an ISSQN rate of 5 % ("08") and
// a card form that allows linked receipts ("02") programmed on a free printer;
// a picture of the whole memory; the same memory loaded into a fresh driver;
// and scenarios as tables of steps, each followed by that reload.

#include <functional>

#include "ECFVirtualEmulacao.h"
#include "VirtualTeste.h"

class OperacoesTeste : public VirtualTeste {
 protected:
  std::unique_ptr<TVURuECFVirtual> NovoVirtual() override { return std::make_unique<TVURuECFVirtualEmulacao>(); }

  void SetUp() override {
    VirtualTeste::SetUp();
    Prepara();
  }

  void Prepara() {
    Driver().Ativar();
    Driver().ProgramaAliquota(18, 'T', "");
    Driver().ProgramaAliquota(5, 'S', "");
    std::string cartao = "CARTAO";
    Driver().ProgramaFormaPagamento(cartao, true, "");
    ASSERT_EQ(Driver().GetEstado(), estLivre);
    E().Chamadas.clear();
    log.clear();
  }

  // A new printer with a new memory, on the first day again.
  void Reinicia() {
    virt.reset();
    fs::remove(Arquivo());
    quorvi::internal::DefinirAgora(EncodeDateTime(2026, 3, 10, 14, 30, 5, 0));
    virt = NovoVirtual();
    Driver().OnGravarLog = [this](const std::string& Linha, bool& Tratado) {
      log.push_back(Linha);
      Tratado = true;
    };
    Prepara();
  }

  TVURuECFVirtualEmulacaoClass& E() { return static_cast<TVURuECFVirtualEmulacao&>(*virt).Emulacao(); }

  // Every field of the memory and of the current coupon, one per line.
  static std::string Fotografia(TVURuECFVirtualEmulacaoClass& d) {
    std::string r;
    auto n = [](double v) { return FloatToStr(v, FormatoECF()); };
    auto m = [&](Currency c) { return n(DoubleDeMoeda(c)); };
    auto campo = [&](const char* nome, const std::string& v) { r += std::string(nome) + "=" + v + "\n"; };
    campo("Estado", NomeValor(d.EstadoMemoria()));
    campo("COO", IntToStr(d.fpNumCOO));
    campo("CCF", IntToStr(d.fpNumCCF));
    campo("GNF", IntToStr(d.fpNumGNF));
    campo("GRG", IntToStr(d.fpNumGRG));
    campo("CDC", IntToStr(d.fpNumCDC));
    campo("CER", IntToStr(d.fpNumCER));
    campo("CRZ", IntToStr(d.fpReducoesZ));
    campo("LeiturasX", IntToStr(d.fpLeiturasX));
    campo("COOInicial", IntToStr(d.fpCOOInicial));
    campo("COOFinal", IntToStr(d.fpCOOFinal));
    campo("GrandeTotal", n(d.fpGrandeTotal));
    campo("VendaBruta", n(d.fpVendaBruta));
    campo("Dia", DateToStr(d.fpDia));
    campo("Verao", d.fpVerao ? "1" : "0");
    campo("Cancelados", IntToStr(d.fpCuponsCancelados) + " " + n(d.fpCuponsCanceladosTotalICMS) + " " +
                            n(d.fpCuponsCanceladosTotalISSQN));
    campo("CanceladosEmAberto", IntToStr(d.fpCuponsCanceladosEmAberto) + " " +
                                    n(d.fpCuponsCanceladosEmAbertoTotalICMS) + " " +
                                    n(d.fpCuponsCanceladosEmAbertoTotalISSQN));
    campo("CNFCancelados", IntToStr(d.fpCNFCancelados) + " " + n(d.fpCNFCanceladosTotal));
    campo("Descontos", n(d.fpTotalDescontosICMS) + " " + n(d.fpTotalDescontosISSQN));
    campo("Acrescimos", n(d.fpTotalAcrescimosICMS) + " " + n(d.fpTotalAcrescimosISSQN));
    campo("Operador", d.Operador);
    campo("PAF", d.fpPAF);
    for (int i = 0; i < d.Aliquotas().Count(); ++i) campo("Aliquota", d.Aliquotas()[i]->GetAsString());
    for (int i = 0; i < d.FormasPagamento().Count(); ++i) campo("Forma", d.FormasPagamento()[i]->GetAsString());
    for (int i = 0; i < d.RelatoriosGerenciais().Count(); ++i)
      campo("Relatorio", d.RelatoriosGerenciais()[i]->GetAsString());
    for (int i = 0; i < d.ComprovantesNaoFiscais().Count(); ++i)
      campo("CNF", d.ComprovantesNaoFiscais()[i]->GetAsString());
    TVURuECFVirtualClassCupom& c = d.Cupom();
    for (int i = 0; i < c.Itens().Count(); ++i) campo("Item", c.Itens()[i]->GetAsString());
    for (int i = 0; i < c.Pagamentos().Count(); ++i) campo("Pagamento", c.Pagamentos()[i]->GetAsString());
    for (int i = 0; i < c.CNF().Count(); ++i) campo("Entrada", c.CNF()[i]->GetAsString());
    for (int i = 0; i < c.Aliquotas().Count(); ++i) campo("CupomAliquota", c.Aliquotas()[i]->GetAsString());
    campo("Subtotal", m(c.SubtotalICMS()) + " " + m(c.SubtotalISSQN()));
    campo("DescAcresSubtotal", m(c.DescAcresSubtotalICMS()) + " " + m(c.DescAcresSubtotalISSQN()));
    campo("TotalPago", m(c.TotalPago()));
    return r;
  }

  // The memory file loaded into a fresh driver, as after a restart.
  std::string FotografiaRecarregada() {
    TVURuECFVirtualEmulacao outro;
    outro.Emulacao().Ativar();
    return Fotografia(outro.Emulacao());
  }
  void ConfereRecarga() { EXPECT_EQ(Fotografia(E()), FotografiaRecarregada()); }

  // The message of the EVURuECFErro f raises; any other outcome is named.
  static std::string Mensagem(const std::function<void()>& f) {
    try {
      f();
    } catch (const EVURuECFErro& e) {
      return e.what();
    } catch (const std::exception& e) {
      return std::string("outra exceção: ") + e.what();
    }
    return "aceito";
  }

  struct Passo {
    const char* Nome;
    std::function<void()> Faz;
    std::function<void()> Confere;
  };
  // Each step, its checks, then the memory file into a fresh driver, which
  // must answer exactly the same.
  void Executa(const std::vector<Passo>& Passos) {
    for (const Passo& p : Passos) {
      SCOPED_TRACE(p.Nome);
      p.Faz();
      if (p.Confere) p.Confere();
      ConfereRecarga();
    }
  }

  // The day totals of a rate, a form and a receipt kind, by index.
  double TotalAliquota(const std::string& Indice) { return Driver().AchaICMSIndice(Indice)->Total; }
  double TotalForma(const std::string& Indice) { return Driver().AchaFPGIndice(Indice)->Total; }
  double TotalCNF(const std::string& Indice) { return Driver().AchaCNFIndice(Indice)->Total; }
  double Subtotal() { return DoubleDeMoeda(Driver().Cupom().SubTotal()); }

  void Vende(const std::string& Aliq, double Qtd, double Valor, const std::string& Descricao = "ITEM") {
    Driver().VendeItem("789", Descricao, Aliq, Qtd, Valor, 0, "UN", "", "", 0);
  }
  // A coupon of 2 x 10.00 at 18 % and 1 x 5.00 at 5 % ISSQN, left open.
  void CupomDe25() {
    Driver().AbreCupom();
    Vende("07", 2, 10, "CAFE");
    Vende("08", 1, 5, "SERVICO");
  }
  void CupomPago(const std::string& Forma) {
    CupomDe25();
    Driver().SubtotalizaCupom(0, "");
    Driver().EfetuaPagamento(Forma, 25, "", false, 0);
    Driver().FechaCupom("", 0);
  }
  void AmanhaAs(int Hora) { quorvi::internal::DefinirAgora(EncodeDateTime(2026, 3, 11, Hora, 0, 0, 0)); }
};
