// The FiscNET printer as the program drives it, through the component, on
// the scripted printer (which reads the frames and writes its replies on its
// own): the sale, X, Z and cancellation verb by verb, a rate table whose read
// went silent loaded at the next sale, and the replies that are not plainly
// good: one that lost a byte, one of another command, one cut at a "}" inside
// a text value, a paper refusal with its event assigned.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "ImpressoraFiscNET.h"
#include "VURuECF.h"
#include "EstradaECF.h"

namespace fiscnet_teste::componente {

using namespace estrada_ecf;

class FiscNETComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    Padrao(imp);
    imp.inteiros["COO"] = "123";
    imp.textos["NumeroSerieECF"] = "FN0123456789";
    imp.gancho = [this](const Pedido& p) -> std::optional<Resposta> {
      if (p.verbo == "LeAliquota") {
        const std::string i = p.P("CodAliquotaProgramavel");
        if (mudo_) return Resposta{0, "", " "};  // a blank: no reply the driver can end
        if (i != "0" && i != "1") return Erro(8010, "ErroCMDAliquotaNaoCarregada");
        return Resposta{0, "CodAliquotaProgramavel=" + i + " PercentualAliquota=" + (i == "0" ? "18,00" : "5,00") +
                               " AliquotaICMS=t", ""};
      }
      if (p.verbo == "LeMeioPagamento") {
        const std::string i = p.P("CodMeioPagamentoProgram");
        if (i != "1" && i != "2") return Erro(8010, "ErroCMDFormaPagamentoIndefinida");
        return Resposta{0, "CodMeioPagamentoProgram=" + i + " NomeMeioPagamento=\"" +
                               (i == "1" ? "Dinheiro" : "Cartao") + "\" PermiteVinculado=" + (i == "1" ? "f" : "t"),
                        ""};
      }
      if (resposta && p.verbo == verbo) return resposta(p);
      return std::nullopt;
    };
    imp.Ligar(pty);
  }
  void Ativa() {
    estacao = std::make_unique<Estacao>(ecfFiscNET, pty.Caminho());
    estacao->Ativa(ecf);
    imp.Limpar();
  }
  // What the operations sent, without counter and length: every verb but the
  // readings.
  std::vector<std::string> Operacoes() {
    std::vector<std::string> r;
    for (const Pedido& p : imp.Pedidos())
      if (p.verbo.rfind("Le", 0) != 0) r.push_back(p.SemContador());
    return r;
  }
  static double Segundos(std::chrono::steady_clock::time_point desde) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
  }

  PtyTeste pty;
  Impressora imp;
  std::unique_ptr<Estacao> estacao;
  TVURuECF ecf;
  std::atomic<bool> mudo_{false};
  // The reply of one verb written by the test.
  std::string verbo;
  std::function<std::optional<Resposta>(const Pedido&)> resposta;
};

TEST_F(FiscNETComponente, VendaLeiturasECancelamento) {
  Ativa();
  // A pseudo-terminal keeps no parity bits: the device shows the even parity.
  const termios linha = pty.Linha();
  EXPECT_EQ(cfgetospeed(&linha), static_cast<speed_t>(B115200));
  EXPECT_EQ(ecf.Device()->GetParity(), pEven);
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsRTS_CTS);

  Cupom(ecf, "1", "2");
  const std::vector<std::string> esperado = {
      ";AbreCupomFiscal;IdConsumidor=\"" + CPF + "\" NomeConsumidor=\"" + NOME + "\"",
      ";VendeItem;CodAliquota=0 CodProduto=\"1\" NomeProduto=\"CAFE\" PrecoUnitario=5 Quantidade=2 Unidade=\"UN\"",
      ";VendeItem;CodAliquota=-2 CodProduto=\"2\" NomeProduto=\"CERVEJA\" PrecoUnitario=8 Quantidade=1 Unidade=\"UN\"",
      ";AcresceItemFiscal;Cancelar=f ValorAcrescimo=-0,5",
      ";VendeItem;CodAliquota=-3 CodProduto=\"3\" NomeProduto=\"LEITE\" PrecoUnitario=3 Quantidade=1 Unidade=\"UN\"",
      ";VendeItem;CodAliquota=-4 CodProduto=\"4\" NomeProduto=\"GORJETA\" PrecoUnitario=2 Quantidade=1 Unidade=\"UN\"",
      ";AcresceSubtotal;Cancelar=f ValorAcrescimo=-1",
      ";PagaCupom;CodMeioPagamento=1 Valor=10",
      ";PagaCupom;CodMeioPagamento=2 Valor=11,5",
      ";ImprimeTexto;TextoLivre=\"MD-5:" + MD5 + "\\x0A" + FECHO + "\\x0A\"",
      ";EncerraDocumento;"};
  EXPECT_EQ(Operacoes(), esperado);

  imp.Limpar();
  ecf.LeituraX();
  ecf.ReducaoZ(0);
  ecf.CancelaCupom();
  EXPECT_EQ(Operacoes(), (std::vector<std::string>{";EmiteLeituraX;Destino=\"I\"", ";EmiteReducaoZ;",
                                                   ";CancelaCupom;"}));
}

// One silent reply while the rates are read: the next sale loads them and
// sells.
TEST_F(FiscNETComponente, AliquotaQueSilenciouVendeNaProxima) {
  Ativa();
  ecf.AbreCupom();
  mudo_ = true;
  EXPECT_ANY_THROW(ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1));
  mudo_ = false;
  imp.Limpar();
  ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1);
  EXPECT_EQ(Operacoes(), std::vector<std::string>{";VendeItem;CodAliquota=0 CodProduto=\"1\" NomeProduto=\"CAFE\" "
                                                  "PrecoUnitario=5 Quantidade=1 Unidade=\"UN\""});
}

// Replies that are not plainly good end in the family's message within the
// time-out, never as a value: one whose length says a byte was lost, one of
// another command (counter), one cut at a "}" inside a text value read whole.
TEST_F(FiscNETComponente, RespostaInteiraEDoComandoEnviado) {
  Ativa();
  const std::string invalida = "Erro retornado pela Impressora: " + ecf.GetModeloStr() + "\r\n\r\nResposta do ECF inválida";
  verbo = "LeInteiro";
  resposta = [](const Pedido& p) -> std::optional<Resposta> {
    // "ValorInteiro=1234" with a byte lost on the way: the length still counts it.
    return Resposta{0, "", "{" + std::to_string(p.cont) + ";0;ValorInteiro=134;" + std::to_string(21 + std::to_string(p.cont).size()) + "}"};
  };
  auto inicio = std::chrono::steady_clock::now();
  std::string erro = ErroDe<EVURuECFSemResposta>([&] { ecf.GetNumCupom(); });
  EXPECT_EQ(erro.rfind(invalida, 0), 0u) << erro;
  EXPECT_NE(erro.find("Tamanho"), std::string::npos) << erro;
  EXPECT_LT(Segundos(inicio), 1.5);

  resposta = [](const Pedido& p) -> std::optional<Resposta> {
    Resposta r{0, "ValorInteiro=999", ""};
    r.bruta = Quadro(p.cont + 1, r);
    return r;
  };
  erro = ErroDe<EVURuECFSemResposta>([&] { ecf.GetNumCupom(); });
  EXPECT_EQ(erro.rfind(invalida, 0), 0u) << erro;
  EXPECT_NE(erro.find("Num.Identificação"), std::string::npos) << erro;

  // A "}" inside a text value ends a write: the rest follows and is read.
  verbo = "LeTexto";
  resposta = [](const Pedido& p) -> std::optional<Resposta> {
    if (p.P("NomeTexto") != "NumeroSerieECF") return std::nullopt;
    Resposta r{0, "ValorTexto=\"FN;0}12\"", ""};
    const std::string q = Quadro(p.cont, r);
    const std::size_t corte = q.find('}') + 1;
    r.partes = {q.substr(0, corte), q.substr(corte)};
    return r;
  };
  EXPECT_EQ(ecf.GetNumSerie(), "FN;0}12");
}

// A paper refusal with the event assigned tells the event and stays refused.
TEST_F(FiscNETComponente, SemPapelComEventoNaoViraSucesso) {
  Ativa();
  int avisos = 0;
  ecf.SetOnErrorSemPapel([&](TVURuECFClass*) { ++avisos; });
  verbo = "AbreGaveta";
  resposta = [](const Pedido&) -> std::optional<Resposta> { return Erro(7003, "ErroSemPapel"); };
  EXPECT_NE(ErroDe<EVURuECFSemResposta>([&] { ecf.AbreGaveta(); }).find("7003"), std::string::npos);
  EXPECT_EQ(avisos, 1);
  // Told to ignore it, the station goes on.
  ecf.SetIgnorarErroSemPapel(true);
  EXPECT_NO_THROW(ecf.AbreGaveta());
}

}  // namespace fiscnet_teste::componente
