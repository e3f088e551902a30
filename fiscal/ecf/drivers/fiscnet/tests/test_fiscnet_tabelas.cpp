// The FiscNET tables on the scripted printer: loading by position, the day
// totals with their base probe, programming and the rate code of a sale.

#include <gtest/gtest.h>

#include <set>

#include "ImpressoraFiscNET.h"
#include "VURuPlataforma.h"

namespace fiscnet_teste {

class FiscNETTabelas : public FiscNETPty {
 protected:
  // Positions the printer holds for a table read by Verbo with parameter
  // Param; the others answer Vazia.
  void Posicoes(const std::string& Verbo, const std::string& Param, std::set<int> Existem, const std::string& Vazia,
                std::function<std::string(int)> Valores) {
    impressora.gancho = [=, antes = impressora.gancho](const Pedido& p) -> std::optional<Resposta> {
      if (p.verbo == Verbo) {
        const int i = StrToIntDef(p.P(Param), -99);
        if (!Existem.count(i)) return Erro(8010, Vazia);
        return Resposta{0, Param + "=" + std::to_string(i) + " " + Valores(i), ""};
      }
      return antes ? antes(p) : std::nullopt;
    };
  }
  void Aliquotas015() {
    Posicoes("LeAliquota", "CodAliquotaProgramavel", {0, 1, 5}, "ErroCMDAliquotaNaoCarregada", [](int i) {
      return std::string("PercentualAliquota=") + (i == 5 ? "5,00" : "18,00") +
             " AliquotaICMS=" + (i == 5 ? "f" : "t");
    });
  }
};

TEST_F(FiscNETTabelas, AliquotasNasPosicoesQueExistem) {
  Ativar();
  Aliquotas015();
  TVURuECFAliquotas& a = d->Aliquotas();
  ASSERT_EQ(a.Count(), 3);
  EXPECT_EQ(a[0]->Indice, "0");
  EXPECT_EQ(a[1]->Indice, "1");
  EXPECT_EQ(a[2]->Indice, "5");
  EXPECT_EQ(a[1]->GetTipo(), 'T');
  EXPECT_EQ(a[2]->GetTipo(), 'S');
  EXPECT_DOUBLE_EQ(a[2]->Aliquota, 5);
  EXPECT_EQ(impressora.Pedidos().size(), 16u) << "posições 0 a 15";

  // Day totals by the stored index.
  impressora.Limpar();
  impressora.moedas["TotalDiaValorAliquota[0]"] = "1,00";
  impressora.moedas["TotalDiaValorAliquota[1]"] = "2,00";
  impressora.moedas["TotalDiaValorAliquota[5]"] = "3,50";
  d->LerTotaisAliquota();
  EXPECT_DOUBLE_EQ(a[2]->Total, 3.5);
  EXPECT_EQ(impressora.Pedidos().size(), 3u);
}

TEST_F(FiscNETTabelas, OutroErroDeixaATabelaPorCarregar) {
  Ativar();
  Posicoes("LeAliquota", "CodAliquotaProgramavel", {0, 1}, "ErroCMDAliquotaNaoCarregada",
           [](int) { return "PercentualAliquota=1 AliquotaICMS=t"; });
  auto antes = impressora.gancho;
  impressora.gancho = [antes](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo == "LeAliquota" && p.P("CodAliquotaProgramavel") == "3") return Erro(9001, "ErroMecanismo");
    return antes(p);
  };
  EXPECT_NE(ErroDe<EVURuECFSemResposta>([&] { d->CarregaAliquotas(); }).find("ErroMecanismo"), std::string::npos);
  EXPECT_EQ(d->ListaAliquotas(), nullptr);
  EXPECT_EQ(impressora.Pedidos().size(), 4u) << "para no erro";
}

TEST_F(FiscNETTabelas, FormasDePagamentoSemDinheiroLeemTotalDiaDinheiro) {
  Ativar();
  Posicoes("LeMeioPagamento", "CodMeioPagamentoProgram", {0, 1}, "ErroCMDFormaPagamentoIndefinida", [](int i) {
    return std::string("NomeMeioPagamento=\"") + (i == 0 ? "Cartao" : "Cheque") + "\" PermiteVinculado=" +
           (i == 0 ? "t" : "f");
  });
  TVURuECFFormasPagamento& f = d->FormasPagamento();
  ASSERT_EQ(f.Count(), 2);
  EXPECT_EQ(f[0]->Descricao, "Cartao");
  EXPECT_TRUE(f[0]->PermiteVinculado);
  EXPECT_FALSE(f[1]->PermiteVinculado);
  EXPECT_EQ(impressora.Pedidos()[0].P("CodMeioPagamentoProgram"), "-2") << "o dinheiro primeiro";
  EXPECT_EQ(impressora.Pedidos()[1].P("CodMeioPagamentoProgram"), "0");

  impressora.Limpar();
  impressora.moedas["TotalDiaDinheiro"] = "10,00";
  impressora.moedas["TotalDiaMeioPagamento[03]"] = "1,00";
  impressora.moedas["TotalDiaMeioPagamento[04]"] = "4,00";
  auto antes = impressora.gancho;
  impressora.gancho = [antes](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo == "LeMoeda" && p.P("NomeDadoMonetario") < "TotalDiaMeioPagamento[03]" &&
        p.P("NomeDadoMonetario").rfind("TotalDiaMeioPagamento[", 0) == 0)
      return Erro(11017, "ErroProtIndice");
    return antes(p);
  };
  d->LerTotaisFormaPagamento();
  EXPECT_DOUBLE_EQ(f[0]->Total, 10);
  EXPECT_DOUBLE_EQ(f[1]->Total, 1) << "base 3: a segunda forma lê o índice 03";
  // A second read knows the base.
  impressora.Limpar();
  d->LerTotaisFormaPagamento();
  EXPECT_EQ(impressora.Pedidos().size(), 2u);
}

TEST_F(FiscNETTabelas, ProcuraDaBaseParaNo99) {
  Ativar();
  Posicoes("LeNaoFiscal", "CodNaoFiscal", {0}, "ErroCMDNaoFiscalIndefinido",
           [](int) { return "NomeNaoFiscal=\"Sangria\""; });
  d->ComprovantesNaoFiscais();
  impressora.Limpar();
  auto antes = impressora.gancho;
  impressora.gancho = [antes](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo == "LeMoeda") return Erro(11017, "ErroProtIndice");
    return antes(p);
  };
  try {
    d->LerTotaisComprovanteNaoFiscal();
    FAIL() << "sem erro";
  } catch (const EVURuECFFiscNET& e) {
    EXPECT_EQ(e.CodRetorno, 11017);
  }
  const auto pedidos = impressora.Pedidos();
  ASSERT_EQ(pedidos.size(), 100u);
  EXPECT_EQ(pedidos.front().P("NomeDadoMonetario"), "TotalDiaNaoFiscal[00]");
  EXPECT_EQ(pedidos.back().P("NomeDadoMonetario"), "TotalDiaNaoFiscal[99]");
}

TEST_F(FiscNETTabelas, TotaisDeNaoFiscaisDepoisDe11017) {
  Ativar();
  Posicoes("LeNaoFiscal", "CodNaoFiscal", {0, 1}, "ErroCMDNaoFiscalIndefinido",
           [](int i) { return std::string("NomeNaoFiscal=\"") + (i ? "Suprimento" : "Sangria") + "\""; });
  impressora.moedas["TotalDiaNaoFiscal[02]"] = "5,00";
  impressora.moedas["TotalDiaNaoFiscal[03]"] = "6,00";
  impressora.inteiros["CON[02]"] = "1";
  impressora.inteiros["CON[03]"] = "2";
  auto antes = impressora.gancho;
  impressora.gancho = [antes](const Pedido& p) -> std::optional<Resposta> {
    const std::string n = p.P("NomeDadoMonetario");
    if (n == "TotalDiaNaoFiscal[00]" || n == "TotalDiaNaoFiscal[01]") return Erro(11017, "ErroProtIndice");
    return antes(p);
  };
  d->LerTotaisComprovanteNaoFiscal();
  TVURuECFComprovantesNaoFiscais& n = d->ComprovantesNaoFiscais();
  ASSERT_EQ(n.Count(), 2);
  EXPECT_DOUBLE_EQ(n[0]->Total, 5);
  EXPECT_DOUBLE_EQ(n[1]->Total, 6);
  EXPECT_EQ(n[1]->Contador, 2);
}

TEST_F(FiscNETTabelas, Programacao) {
  Ativar();
  impressora.gancho = [](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo == "DefineAliquota") return Resposta{0, "CodAliquotaProgramavel=3", ""};
    return std::nullopt;
  };
  d->ProgramaAliquota(18, 's', "3");
  Pedido p = impressora.Pedidos().back();
  EXPECT_EQ(p.SemContador(),
            ";DefineAliquota;AliquotaICMS=f CodAliquotaProgramavel=3 DescricaoAliquota=\"ISS: 18%\" "
            "PercentualAliquota=18");
  d->ProgramaAliquota(7.5, 'x', "");
  p = impressora.Pedidos().back();
  EXPECT_EQ(p.P("AliquotaICMS"), "t");
  EXPECT_EQ(p.P("CodAliquotaProgramavel"), "-1");
  EXPECT_EQ(p.P("DescricaoAliquota"), "ICMS: 7,5%");

  std::string longa(90, 'a');
  d->ProgramaFormaPagamento(longa, true, "");
  p = impressora.Pedidos().back();
  EXPECT_FALSE(p.Tem("CodMeioPagamentoProgram")) << "sem posição";
  EXPECT_EQ(p.P("DescricaoMeioPagamento").size(), 80u);
  EXPECT_EQ(p.P("NomeMeioPagamento").size(), 16u);

  struct Caso {
    std::string tipo, enviado;
  } casos[] = {{"-", "f"}, {"0", "f"}, {"F", "f"}, {"falso", "f"}, {"+", "t"}, {"1", "t"}, {"", "t"}};
  for (const Caso& k : casos) {
    std::string desc = "Sangria";
    d->ProgramaComprovanteNaoFiscal(desc, k.tipo, "");
    p = impressora.Pedidos().back();
    EXPECT_EQ(p.P("TipoNaoFiscal"), k.enviado) << k.tipo;
    EXPECT_EQ(p.P("CodNaoFiscal"), "-1");
  }
}

TEST_F(FiscNETTabelas, CodigoDaAliquotaNaVenda) {
  Ativar();
  Aliquotas015();
  struct Caso {
    std::string texto, codigo;
  } casos[] = {{"T01", "1"}, {"t5", "5"}, {"FS1", "-11"}, {"IS1", "-12"}, {"NS1", "-13"},
               {"F1", "-2"},  {"I1", "-3"}, {"N1", "-4"}};
  for (const Caso& k : casos) {
    std::string t = k.texto;
    d->AchaICMSAliquota(t);
    EXPECT_EQ(t, k.codigo) << k.texto;
  }
  std::string t = "TAB";
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->AchaICMSAliquota(t); }), "Aliquota inválida: TAB");
}

}  // namespace fiscnet_teste
