// The ESC/ECF coupon on the scripted printer: the parameters of each step,
// the payment records and the voucher sequence, cancelling with its
// recoveries and the voucher reversal.

#include <gtest/gtest.h>

#include <set>

#include "ImpressoraEscECF.h"

namespace escecf_teste {

class EscECFCupom : public EscECFPty {
 protected:
  // Commands answered by code: a set refuses with (CAT, reason) until its
  // count of refusals is used up; everything else as the default printer.
  struct Recusa {
    std::uint8_t cat;
    int motivo;
    int vezes;  // -1: always
  };
  std::map<int, std::deque<Recusa>> recusas;
  std::map<int, std::string> dados;

  void Roteirizar() {
    imp.roteiro = [this](const Quadro& q) {
      auto k = recusas.find(q.CMD);
      if (k != recusas.end() && !k->second.empty()) {
        Recusa& r = k->second.front();
        Atendimento a;
        a.AoStatus.push_back({"", r.cat, Ret(r.motivo)});
        if (r.vezes > 0 && --r.vezes == 0) k->second.pop_front();
        return a;
      }
      auto dd = dados.find(q.CMD);
      if (dd != dados.end()) {
        Atendimento a;
        a.AoStatus.push_back({dd->second});
        return a;
      }
      return imp.Padrao(q);
    };
  }
  std::vector<std::string> ParamsDe(int CMD, std::size_t i = 0) {
    const auto q = imp.QuadrosDe(static_cast<std::uint8_t>(CMD));
    return i < q.size() ? q[i].Params : std::vector<std::string>{"(nenhum)"};
  }
};

TEST_F(EscECFCupom, CupomInteiroPorMarca) {
  struct Caso {
    std::string marca, fechamento;
  };
  for (const Caso& k : {Caso{"BEMATECH", "Obs\r\nfim"}, Caso{"DARUMA", "Obs\nfim"}, Caso{"EPSON", "Obs\nfim"},
                        Caso{"GENERICA", "Obs\r\nfim"}}) {
    Ativar(k.marca);
    d->AbreCupom();
    d->VendeItem("7", "Cafe", "T01", 1.5, 10.99, 0, "UN", "$", "D", -1);
    d->SubtotalizaCupom(0, "");
    EXPECT_TRUE(imp.QuadrosDe(29).empty()) << k.marca << ": subtotal 0 não vai à impressora";
    d->SubtotalizaCupom(-5.00, "");
    d->EfetuaPagamento("01", 5, "", false, 0);
    d->EfetuaPagamento("01", 6.49, "", false, 9);
    d->FechaCupom("Obs\nfim", 0);

    EXPECT_EQ(ParamsDe(1), (std::vector<std::string>{"", "", ""})) << k.marca;
    EXPECT_EQ(ParamsDe(2), (std::vector<std::string>{"007", "Cafe", "T01", "UN", "1500", "3", "1099", "2", "T"}))
        << k.marca;
    EXPECT_EQ(ParamsDe(29), (std::vector<std::string>{"0", "1", "500"}));
    EXPECT_EQ(ParamsDe(4, 0), (std::vector<std::string>{"01", "500", "1", "", "7"}));
    EXPECT_EQ(ParamsDe(4, 1)[4], "7");
    EXPECT_EQ(ParamsDe(5), (std::vector<std::string>{"0", "1", k.fechamento})) << k.marca;
    EXPECT_EQ(d->RespostasComando().FieldByName("NumPagtos")->GetAsString(), "2");
    EXPECT_EQ(d->RespostasComando().FieldByName("TotalPago")->GetAsString(), "1149");
    d->Desativar();
  }
}

// Two payments of one form, each with its voucher: the second voucher skips
// the record the first marked.
TEST_F(EscECFCupom, DoisPagamentosComCCDTemSequencias1E2) {
  Ativar();
  dados[8] = Campos({"000101", "18122026", "100", "SERIE", "1", "1", "0"});
  Roteirizar();
  d->AbreCupom();
  d->EfetuaPagamento("03", 10, "", true, 3);
  d->EfetuaPagamento("03", 10, "", true, 3);
  d->AbreCupomVinculado("", "03", "", 10);
  d->AbreCupomVinculado("", "03", "", 10);
  EXPECT_EQ(ParamsDe(8, 0), (std::vector<std::string>{"1", "03", "1", "1", "", "", ""}));
  EXPECT_EQ(ParamsDe(8, 1)[0], "2");
  EXPECT_EQ(d->RespostasComando().FieldByName("Pagto1")->GetAsString().substr(0, 4), "*03|");
  EXPECT_EQ(d->RespostasComando().FieldByName("Pagto2")->GetAsString().substr(0, 4), "*03|");
  // Kept in the file too, for a station that restarts mid-coupon.
  EXPECT_NE(LerArquivo(pasta / "memoria.txt").find("Pagto2=*03|"), std::string::npos);
}

TEST_F(EscECFCupom, CancelaEmVendaComComando31) {
  imp.Registro("16|5", "10");
  imp.Registro("8|0", "17122026|1|");
  Ativar();
  d->CancelaCupom(0);
  EXPECT_EQ(imp.QuadrosDe(31).size(), 1u);
  EXPECT_TRUE(imp.QuadrosDe(7).empty());
}

// A closed coupon whose vouchers came after it: reversed forwards until the
// printer refuses, then the coupon cancelled.
TEST_F(EscECFCupom, CancelaCupomFechadoEstornandoOsCCDsDepois) {
  imp.Registro("16|5", "0");
  imp.Registro("8|0", "17122026|1|");
  imp.Registro("1|1", "1|000050|");
  Ativar();
  recusas[7] = {{5, 10, 1}};
  recusas[13] = {};
  int estornos = 0;
  Roteirizar();
  auto base = imp.roteiro;
  imp.roteiro = [&](const Quadro& q) {
    if (q.CMD == 13 && ++estornos > 2) {
      Atendimento a;
      a.AoStatus.push_back({"", 7, Ret(6)});
      return a;
    }
    return base(q);
  };
  d->CancelaCupom(0);
  const auto q13 = imp.QuadrosDe(13);
  ASSERT_EQ(q13.size(), 3u);
  EXPECT_EQ(q13[0].Params[0], "51");
  EXPECT_EQ(q13[1].Params[0], "52");
  EXPECT_EQ(imp.QuadrosDe(10).size(), 2u) << "cada estorno fechado";
  const auto q7 = imp.QuadrosDe(7);
  ASSERT_EQ(q7.size(), 2u);
  EXPECT_EQ(q7[1].Params[0], "50");
}

TEST_F(EscECFCupom, BematechSemCCDParaEstornarNaoCancela) {
  imp.Registro("16|5", "0");
  imp.Registro("8|0", "17122026|1|");
  imp.Registro("1|1", "1|000050|");
  Ativar("BEMATECH");
  recusas[7] = {{2, 2, -1}};
  recusas[13] = {{7, 6, -1}};
  Roteirizar();
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->CancelaCupom(0); }), "Cancelamento não permitido");
  // Another brand's refusal of the same kind is the printer's own.
  d->Desativar();
  imp.roteiro = nullptr;
  Ativar("GENERICA");
  Roteirizar();
  EXPECT_NE(ErroDe<EVURuECFErro>([&] { d->CancelaCupom(0); }).find("Categoria: 2-"), std::string::npos);
}

TEST_F(EscECFCupom, EstornaCCD) {
  imp.Registro("1|1", "1|000060|");
  Ativar();
  recusas[13] = {{7, 6, -1}};
  Roteirizar();
  EXPECT_NE(ErroDe<EVURuECFSemResposta>([&] { d->EstornaCCD(true); }).find("Categoria: 7-"), std::string::npos);

  int estornos = 0;
  imp.roteiro = [&](const Quadro& q) {
    Atendimento a;
    if (q.CMD == 13 && ++estornos > 3) {
      a.AoStatus.push_back({"", 7, Ret(6)});
      return a;
    }
    return imp.Padrao(q);
  };
  imp.Limpar();
  EXPECT_EQ(d->EstornaCCD(true), 3);
  const auto q = imp.QuadrosDe(13);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[2].Params[0], "58") << "para trás a partir do último COO";

  // Only the last one when not all were asked for.
  estornos = 0;
  imp.Limpar();
  EXPECT_EQ(d->EstornaCCD(false), 1);
  EXPECT_EQ(imp.QuadrosDe(13).size(), 1u);
}

// A state field the reply garbles is an invalid reply, never a printer free
// for the next coupon.
TEST_F(EscECFCupom, EstadoIlegivelEhRespostaInvalida) {
  imp.Registro("16|5", "0");
  imp.Registro("8|0", "17122026|1|");
  Ativar();
  const struct {
    const char* registro;
    const char* valor;
  } casos[] = {{"16|5", "1x"}, {"16|4", "-3"}, {"8|0", "17122026|2a|"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.registro);
    imp.Registro("16|5", "0");
    imp.Registro("16|4", "0");
    imp.Registro("8|0", "17122026|1|");
    ASSERT_EQ(d->GetEstado(), estLivre);
    imp.Registro(c.registro, c.valor);
    EXPECT_THROW(d->GetEstado(), EVURuECFRespostaInvalida);
  }
}

}  // namespace escecf_teste
