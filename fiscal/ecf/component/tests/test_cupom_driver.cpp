// What the component hands a driver in a coupon: the closing text as it is
// (empty stays empty), the rate texts as the contract names them, the payment
// form as the driver's own table indexes it; and a table the printer did not
// give stays unloaded, told to the operator, and is read again at the next use.

#include <gtest/gtest.h>

#include "EcfTeste.h"
#include "VURuECF.h"

namespace {

// A printer without a port that indexes its payment forms by letter and
// records what each operation was given.
class TDriverCupom : public TVURuECFClass {
 public:
  explicit TDriverCupom(TComponent* AOwner) : TVURuECFClass(AOwner) { fpModeloStr = "Cupom"; }
  void CarregaAliquotas() override {
    ++cargasAliquotas;
    if (falhasAliquotas > 0) {
      --falhasAliquotas;
      if (lancaNaFalha) throw EVURuECFTimeOut("Impressora Cupom não está respondendo");
      return;  // left unloaded, as a family's load that read nothing
    }
    fpAliquotas = std::make_unique<TVURuECFAliquotas>();
    TVURuECFAliquota* a = fpAliquotas->New();
    a->Indice = "T01";
    a->Aliquota = 18;
  }
  void CarregaFormasPagamento() override {
    fpFormasPagamentos = std::make_unique<TVURuECFFormasPagamento>();
    for (const char* d : {"DINHEIRO", "CARTAO"}) {
      TVURuECFFormaPagamento* f = fpFormasPagamentos->New();
      f->Indice = std::string(1, static_cast<char>('A' + fpFormasPagamentos->Count() - 1));
      f->Descricao = d;
    }
  }
  // The program's code "01".."16" is the form at that place of the table.
  TVURuECFFormaPagamento* AchaFPGIndice(const std::string& Indice) override {
    TVURuECFFormasPagamento& l = FormasPagamento();
    const int n = StrToIntDef(Indice, 0);
    return n >= 1 && n <= l.Count() ? l[n - 1] : TVURuECFClass::AchaFPGIndice(Indice);
  }
  void AbreCupom() override {}
  void VendeItem(const std::string&, const std::string&, const std::string& AliquotaECF, double, double, double,
                 const std::string&, const std::string&, const std::string&, int) override {
    aliquotas.push_back(AliquotaECF);
  }
  void SubtotalizaCupom(double, const AnsiString&) override {}
  void EfetuaPagamento(const std::string& CodFormaPagto, double, const AnsiString&, bool, int) override {
    formas.push_back(CodFormaPagto);
  }
  void FechaCupom(const AnsiString& Observacao, int) override { fechamentos.push_back(Observacao); }

  int cargasAliquotas = 0, falhasAliquotas = 0;
  bool lancaNaFalha = false;
  std::vector<std::string> aliquotas, formas, fechamentos;
};

class ComponenteCupom : public TVURuECF {
 public:
  ComponenteCupom() {
    fsECF.reset();
    fsECF = std::make_unique<TDriverCupom>(this);
    fsModelo = ecfBematech;
  }
  TDriverCupom& Driver() { return static_cast<TDriverCupom&>(*fsECF); }
};

void Itens(TVURuECF& ecf) {
  ecf.AbreCupom();
  for (const char* a : {"18,00", "FF", "II", "NN", "T01"}) ecf.VendeItem("1", "ITEM", a, 1, 1.00, 0, "UN", "$", "D", -1);
}

TEST(CupomDoComponente, TextosDeAliquotaFormaPeloECFEFechamentoVazio) {
  ComponenteCupom ecf;
  Itens(ecf);
  ecf.SubtotalizaCupom(0, "");
  ecf.EfetuaPagamento("01", 2.00, "", false);
  ecf.EfetuaPagamento("02", 3.00, "", false);
  ecf.FechaCupom("");
  ecf.AbreCupom();
  ecf.FechaCupom("OBRIGADO");
  TDriverCupom& d = ecf.Driver();
  EXPECT_EQ(d.aliquotas, (std::vector<std::string>{"T01", "F1", "I1", "N1", "T01"}));
  EXPECT_EQ(d.formas, (std::vector<std::string>{"A", "B"}));
  ASSERT_EQ(d.fechamentos.size(), 2u);
  EXPECT_EQ(d.fechamentos[0], "");
  EXPECT_EQ(d.fechamentos[1].rfind("OBRIGADO", 0), 0u);
}

// The load that raised and the load that returned without its table: both
// tell the operator which table failed, and the next sale reads it again.
TEST(CupomDoComponente, TabelaQueFalhouEhLidaDeNovoNaProximaVenda) {
  for (const bool lanca : {true, false}) {
    SCOPED_TRACE(lanca);
    ComponenteCupom ecf;
    TDriverCupom& d = ecf.Driver();
    d.falhasAliquotas = 1;
    d.lancaNaFalha = lanca;
    const std::string erro = ErroDe<EVURuECFErro>([&] { Itens(ecf); });
    EXPECT_EQ(erro, lanca ? "não foi possível ler as alíquotas do ECF: Impressora Cupom não está respondendo"
                          : "não foi possível ler as alíquotas do ECF: a impressora não devolveu a tabela");
    EXPECT_EQ(ecf.Driver().ListaAliquotas(), nullptr);
    d.aliquotas.clear();
    Itens(ecf);
    EXPECT_EQ(d.cargasAliquotas, 2);
    EXPECT_EQ(d.aliquotas.front(), "T01");
  }
}

}  // namespace
