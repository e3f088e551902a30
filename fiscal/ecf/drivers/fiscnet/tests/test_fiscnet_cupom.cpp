// The FiscNET receipt, non-fiscal vouchers and credit/debit vouchers on the
// scripted printer, every frame checked.

#include <gtest/gtest.h>

#include "ImpressoraFiscNET.h"
#include "VURuECF.h"
#include "VURuUtilTexto.h"

namespace fiscnet_teste {

class FiscNETCupom : public FiscNETPty {
 protected:
  using Vs = std::vector<std::string>;
  // Refuses Verbo with Cod/Nome the first Vezes times (always when Vezes < 0).
  void Recusa(const std::string& Verbo, int Cod, const std::string& Nome, int Vezes,
              std::function<bool(const Pedido&)> Quando = nullptr) {
    auto restam = std::make_shared<int>(Vezes);
    impressora.gancho = [=, antes = impressora.gancho](const Pedido& p) -> std::optional<Resposta> {
      if (p.verbo == Verbo && (!Quando || Quando(p)) && *restam != 0) {
        --*restam;
        return Erro(Cod, Nome);
      }
      return antes ? antes(p) : std::nullopt;
    };
  }
};

TEST_F(FiscNETCupom, CupomInteiro) {
  Ativar();
  d->Operador = "Ana";
  d->IdentificaPAF("Quorvi 1.0", "abc123");
  d->Consumidor().AtribuiConsumidor("123.456.789-09", std::string(40, 'N'), "Rua A, 1");
  d->AbreCupom();
  EXPECT_TRUE(d->Consumidor().GetEnviado());

  // On a truncating printer the sale asks for department 1; refused, it goes
  // again without it and rounding of detail items stays off.
  d->ArredondaItemMFD = true;
  Recusa("VendeItem", 8031, "ErroCMDDepartamento", -1, [](const Pedido& p) { return p.Tem("CodDepartamento"); });
  d->VendeItem("789", "Cafe", "1", 2, 3.5, 0, "UNIDADE", "$", "D", -1);
  EXPECT_FALSE(d->ArredondaItemMFD);
  d->VendeItem("790", "Pao", "-2", 1, 10, 10, "K", "%", "D", -1);
  d->SubtotalizaCupom(0, "rodape");
  impressora.Mudar([](Impressora& p) { p.inteiros["EstadoFiscal"] = "2"; });
  EXPECT_EQ(d->GetEstado(), estPagamento);
  d->EfetuaPagamento("0", 5, "", false, 0);
  d->EfetuaPagamento("2", 11.5, "cartao", true, 3);

  // A consumer given late: the printer refuses it and the receipt closes anyway.
  d->Consumidor().Zera();
  d->Consumidor().AtribuiConsumidor("123", "Late", "");
  Recusa("IdentificaConsumidor", 1, "ErroCMDConsumidor", -1);
  d->FechaCupom("Obrigado", 0);
  EXPECT_FALSE(d->EmPagamento());

  EXPECT_EQ(Verbos(), (Vs{"EscreveTexto:TextoLivre", "AbreCupomFiscal", "LeInteiro:Arredondamento", "VendeItem", "VendeItem",
                          "VendeItem", "AcresceItemFiscal", "LeInteiro:EstadoFiscal", "PagaCupom", "PagaCupom",
                          "ImprimeTexto", "IdentificaConsumidor", "EncerraDocumento"}));
  const auto p = impressora.Pedidos();
  EXPECT_EQ(p[0].SemContador(), ";EscreveTexto;NomeTexto=\"TextoLivre\" ValorTexto=\"abc123\\x0AQuorvi 1.0\"");
  EXPECT_EQ(p[1].SemContador(), ";AbreCupomFiscal;IdConsumidor=\"123.456.789-09\" NomeConsumidor=\"" +
                                    std::string(30, 'N') + "\" EnderecoConsumidor=\"Rua A, 1\"");
  EXPECT_EQ(p[3].SemContador(), ";VendeItem;CodDepartamento=1 CodAliquota=1 CodProduto=\"789\" NomeProduto=\"Cafe\" "
                                "PrecoUnitario=3,5 Quantidade=2 Unidade=\"UN\"");
  EXPECT_EQ(p[4].SemContador(), ";VendeItem;CodAliquota=1 CodProduto=\"789\" NomeProduto=\"Cafe\" "
                                "PrecoUnitario=3,5 Quantidade=2 Unidade=\"UN\"");
  EXPECT_EQ(p[5].P("CodAliquota"), "-2");
  EXPECT_FALSE(p[5].Tem("CodDepartamento"));
  EXPECT_EQ(p[5].P("Unidade"), "K") << "filled to two, then sent without trailing blanks";
  EXPECT_EQ(p[6].SemContador(), ";AcresceItemFiscal;Cancelar=f ValorPercentual=-10");
  EXPECT_EQ(p[8].SemContador(), ";PagaCupom;CodMeioPagamento=0 Valor=5");
  EXPECT_EQ(p[9].SemContador(), ";PagaCupom;CodMeioPagamento=2 TextoAdicional=\"cartao\" Valor=11,5");
  EXPECT_EQ(p[10].P("TextoLivre"), AjustarTextoColunas("abc123\nQuorvi 1.0\nObrigado", 48, 8));
  EXPECT_EQ(p[12].SemContador(), ";EncerraDocumento;Operador=\"Ana\"");
}

TEST_F(FiscNETCupom, PAFQueJaEstaNaObservacaoNaoSeRepete) {
  Ativar();
  d->IdentificaPAF("V1", "md5");
  impressora.Limpar();
  d->FechaCupom("md5\nV1 e mais", 0);
  d->FechaCupom("", 0);
  const auto textos = Com("ImprimeTexto");
  ASSERT_EQ(textos.size(), 2u);
  EXPECT_EQ(textos[0].P("TextoLivre"), "md5\nV1 e mais");
  EXPECT_EQ(textos[1].P("TextoLivre"), AjustarTextoColunas("md5\nV1", 48, 8));
}

TEST_F(FiscNETCupom, ImpressoraQueSoConheceVendaDeItem) {
  Ativar();
  Recusa("VendeItem", 2, "ComandoInexistente", -1);
  d->VendeItem("1", "A", "1", 1, 1, 0, "UN", "$", "D", 0);
  d->VendeItem("2", "B", "1", 1, 1, 0, "UN", "$", "D", 0);
  EXPECT_EQ(Verbos(), (Vs{"VendeItem", "VendaDeItem", "VendaDeItem"}));
  EXPECT_EQ(impressora.Pedidos()[1].P("CodDepartamento"), "0");

  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "A", "T01", 1, 1, 0, "", "", "", -1); }),
            "Aliquota Inválida: T01");
}

// A refused discount after the sale was taken does not sell the item again.
TEST_F(FiscNETCupom, DescontoRecusadoNaoVendeDeNovo) {
  Ativar();
  Recusa("AcresceItemFiscal", 2, "ComandoInexistente", -1);
  EXPECT_THROW(d->VendeItem("1", "A", "1", 1, 10, 1, "UN", "$", "A", -1), EVURuECFFiscNET);
  EXPECT_EQ(Verbos(), (Vs{"VendeItem", "AcresceItemFiscal"}));
  EXPECT_EQ(impressora.Pedidos()[1].P("ValorAcrescimo"), "1");
}

// A printer answering 8031 to every sale: one retry without the department,
// then its error, rather than selling forever.
TEST_F(FiscNETCupom, Recusa8031SempreSobeDepoisDeUmaTentativa) {
  Ativar();
  d->ArredondaItemMFD = true;
  Recusa("VendeItem", 8031, "ErroCMDDepartamento", -1);
  EXPECT_THROW(d->VendeItem("1", "A", "1", 1, 1, 0, "UN", "$", "D", -1), EVURuECFFiscNET);
  EXPECT_EQ(Com("VendeItem").size(), 2u);
  EXPECT_FALSE(d->ArredondaItemMFD);
}

TEST_F(FiscNETCupom, OperacoesDeUmVerbo) {
  Ativar();
  d->SubtotalizaCupom(-2.5, "");
  d->DescontoAcrescimoItemAnterior(1.25, "A", "$", 3);
  d->CancelaDescontoAcrescimoItem(0, "D");
  d->CancelaItemVendido(4);
  d->AbreNaoFiscal("", "Maria", "");
  d->RegistraItemNaoFiscal("02", 7, "nao vai");
  EXPECT_THROW(d->EfetuaPagamento("X", 1, "", false, 0), EConvertError);
  const auto p = impressora.Pedidos();
  ASSERT_EQ(p.size(), 6u) << "um código que não é número não sai";
  EXPECT_EQ(p[0].SemContador(), ";AcresceSubtotal;Cancelar=f ValorAcrescimo=-2,5");
  EXPECT_EQ(p[1].SemContador(), ";AcresceItemFiscal;Cancelar=f NumItem=3 ValorAcrescimo=1,25");
  EXPECT_EQ(p[2].SemContador(), ";AcresceItemFiscal;Cancelar=t");
  EXPECT_EQ(p[3].SemContador(), ";CancelaItemFiscal;NumItem=4");
  EXPECT_EQ(p[4].SemContador(), ";AbreCupomNaoFiscal;NomeConsumidor=\"Maria\"");
  EXPECT_EQ(p[5].SemContador(), ";EmiteItemNaoFiscal;CodNaoFiscal=2 Valor=7");
}

TEST_F(FiscNETCupom, NaoFiscalCompleto) {
  Ativar();
  // A close refused once is tried again without the observation.
  Recusa("EncerraDocumento", 1, "ErroCMDFechamento", 1);
  d->NaoFiscalCompleto("1", 10, "0", "Obs", 0);
  EXPECT_EQ(Verbos(), (Vs{"AbreCupomNaoFiscal", "EmiteItemNaoFiscal", "PagaCupom", "ImprimeTexto",
                          "EncerraDocumento", "EncerraDocumento"}));

  // A refused item cancels the voucher and its error goes up.
  impressora.Limpar();
  Recusa("EmiteItemNaoFiscal", 8001, "ErroCMDNaoFiscal", 1);
  try {
    d->NaoFiscalCompleto("1", 10, "0", "", 0);
    FAIL() << "sem erro";
  } catch (const EVURuECFFiscNET& e) {
    EXPECT_EQ(e.CodRetorno, 8001);
  }
  EXPECT_EQ(Verbos(), (Vs{"AbreCupomNaoFiscal", "EmiteItemNaoFiscal", "CancelaCupom", "LeInteiro:EstadoFiscal",
                          "LeInteiro:Indicadores"}));
}

// Through the component every step is the component's own, in its order.
TEST_F(FiscNETCupom, NaoFiscalCompletoPeloComponente) {
  // The component looks the voucher kind and the payment form up first.
  impressora.gancho = [](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo == "LeNaoFiscal")
      return p.P("CodNaoFiscal") == "1" ? Resposta{0, "CodNaoFiscal=1 NomeNaoFiscal=\"Suprimento\"", ""}
                                        : Erro(8010, "ErroCMDNaoFiscalIndefinido");
    if (p.verbo == "LeMeioPagamento")
      return p.P("CodMeioPagamentoProgram") == "0"
                 ? Resposta{0, "CodMeioPagamentoProgram=0 NomeMeioPagamento=\"Dinheiro\" PermiteVinculado=f", ""}
                 : Erro(8010, "ErroCMDFormaPagamentoIndefinida");
    return std::nullopt;
  };
  Recusa("EncerraDocumento", 1, "ErroCMDFechamento", 1);
  TVURuECF ecf;
  ecf.SetModelo(ecfFiscNET);
  ecf.SetPorta(pty.Caminho());
  ecf.SetTimeOut(1);
  ecf.SetReTentar(false);
  ecf.ECF()->IntervaloAposComando = 0;
  ecf.Ativar();
  impressora.Limpar();
  ecf.NaoFiscalCompleto("1", 10, "0", "Obs");
  Vs passos;
  for (const std::string& v : Verbos())
    if (v.find("Le") != 0) passos.push_back(v);
  EXPECT_EQ(passos, (Vs{"AbreCupomNaoFiscal", "EmiteItemNaoFiscal", "PagaCupom", "ImprimeTexto", "EncerraDocumento",
                        "EncerraDocumento"}));
  EXPECT_EQ(Com("ImprimeTexto").at(0).P("TextoLivre"), "Obs");
}

TEST_F(FiscNETCupom, EstornaCCD) {
  Ativar();
  EXPECT_EQ(d->EstornaCCD(true), 0) << "último documento um cupom fiscal";
  EXPECT_TRUE(Com("EstornaCreditoDebito").empty());

  struct Caso {
    std::string coo;
    bool todos;
    int recusaAbaixoDe;  // COOs below it answer ErroCMDCOOInvalido
    int estornados;
    std::vector<std::string> coos;
  } casos[] = {{"10", true, 8, 3, {"10", "9", "8", "7"}},
               {"10", false, 0, 1, {"10"}},
               {"2", true, 0, 2, {"2", "1"}}};  // never below COO 1
  for (const Caso& k : casos) {
    impressora.Mudar([&](Impressora& p) {
      p.inteiros["TipoUltimoDocEmitido"] = "12";
      p.inteiros["COO"] = k.coo;
      const int limite = k.recusaAbaixoDe;
      p.gancho = [limite](const Pedido& q) -> std::optional<Resposta> {
        if (q.verbo == "EstornaCreditoDebito" && std::stoi(q.P("COO")) < limite) return Erro(8020, "ErroCMDCOOInvalido");
        return std::nullopt;
      };
    });
    impressora.Limpar();
    EXPECT_EQ(d->EstornaCCD(k.todos), k.estornados) << k.coo;
    std::vector<std::string> coos;
    for (const Pedido& p : Com("EstornaCreditoDebito")) coos.push_back(p.P("COO"));
    EXPECT_EQ(coos, k.coos);
    EXPECT_EQ(Com("EncerraDocumento").size(), static_cast<std::size_t>(k.estornados));
  }
}

TEST_F(FiscNETCupom, CancelaCupomEstornaOVinculadoPendente) {
  Ativar();
  d->Operador = "Ana";
  Recusa("CancelaCupom", 8086, "ErroCMDCCDPendente", 1);
  d->CancelaCupom(0);
  EXPECT_EQ(Verbos(), (Vs{"CancelaCupom", "LeInteiro:COO", "EstornaCreditoDebito", "EncerraDocumento", "CancelaCupom",
                          "LeInteiro:EstadoFiscal", "LeInteiro:Indicadores"}));
  EXPECT_EQ(impressora.Pedidos()[2].SemContador(), ";EstornaCreditoDebito;COO=10");
  EXPECT_EQ(impressora.Pedidos()[4].SemContador(), ";CancelaCupom;Operador=\"Ana\"");
}

TEST_F(FiscNETCupom, CancelaCupomTemLimite) {
  Ativar();
  struct Caso {
    std::string coo;
    std::size_t estornos;
  } casos[] = {{"10", 3}, {"1", 1}, {"0", 0}};
  for (const Caso& k : casos) {
    impressora.Mudar([&](Impressora& p) {
      p.inteiros["COO"] = k.coo;
      p.gancho = nullptr;
    });
    Recusa("CancelaCupom", 8086, "ErroCMDCCDPendente", -1);
    impressora.Limpar();
    try {
      d->CancelaCupom(0);
      FAIL() << "sem erro";
    } catch (const EVURuECFFiscNET& e) {
      EXPECT_EQ(e.CodRetorno, 8086);
    }
    EXPECT_EQ(Com("EstornaCreditoDebito").size(), k.estornos) << k.coo;
    for (const Pedido& p : Com("EstornaCreditoDebito")) EXPECT_GE(std::stoi(p.P("COO")), 1) << k.coo;
  }
}

TEST_F(FiscNETCupom, VinculadoPedeFormaCadastrada) {
  Ativar();
  impressora.gancho = [](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo == "LeMeioPagamento") {
      if (p.P("CodMeioPagamentoProgram") != "2") return Erro(8010, "ErroCMDFormaPagamentoIndefinida");
      return Resposta{0, "CodMeioPagamentoProgram=2 NomeMeioPagamento=\"Cartao\" PermiteVinculado=t", ""};
    }
    return std::nullopt;
  };
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->AbreCupomVinculado("15", "3", "", 10); }),
            "Forma de Pagamento: 3 não foi cadastrada.");
  impressora.Limpar();
  d->AbreCupomVinculado("15", "2", "", 10);
  EXPECT_EQ(Verbos(), (Vs{"AbreCreditoDebito"}));
  EXPECT_EQ(impressora.Pedidos()[0].SemContador(), ";AbreCreditoDebito;CodMeioPagamento=2 COO=15 Valor=10");
}

}  // namespace fiscnet_teste
