// An Epson printer (FBIII) driven the way the program drives it: the
// component with its model and port, a coupon with a consumer, items at a
// rate and at the three untaxed totalizers, an item and a subtotal discount,
// two payments, the PAF footer at the close, then X, Z and a cancellation.
// The printer checks every frame's sum digits by its own addition; the
// expected commands are written out by hand.

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "EpsonTeste.h"
#include "EstradaECF.h"
#include "VURuECF.h"

namespace epson_teste::componente {

using P = std::vector<std::string>;
using Enviado = std::pair<std::string, P>;

class EpsonComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    DefinirAtivacao(imp);
    imp.Define("0542", {{"T01", "1800", "0"}});  // rates: index, rate x100, total
    imp.Define("0901", {{"2"}});                  // two payment forms
    imp.Roteiro([](const Pedido& p, const std::string&) -> std::vector<PedacoPty> {
      if (p.comando != "050D/0000") return {};
      const Resp r = p.params.at(0) == "1" ? Resp{{"Dinheiro", "N"}} : Resp{{"Cartao", "S"}};
      return {{0, std::string(1, kACK) + Quadro(p.seq, r)}};
    });
    imp.Iniciar();
    ecf.SetModelo(ecfEpson);
    ecf.SetPorta(pty.Caminho());
    ecf.SetArredondaItemMFD(false);
    DriverDeTeste(*ecf.ECF());
  }
  void TearDown() override {
    pty.Parar();
    ecf.Desativar();
  }
  // The document commands received, without the readings in between.
  std::vector<Enviado> Documentos() {
    static const std::set<std::string> documentos{"0A20", "0A01", "0A12", "0A07", "0A04", "0A05", "0A22",
                                                   "0A23", "0A06", "0802", "0805", "0801", "0A18"};
    std::vector<Enviado> r;
    for (const auto& p : imp.Pedidos())
      if (documentos.count(p.comando.substr(0, 4))) r.emplace_back(p.comando, p.params);
    return r;
  }

  PtyTeste pty;
  ImpressoraEpson imp{pty};
  TVURuECF ecf;
};

TEST_F(EpsonComponente, CupomXZECancelamentoPeloComponente) {
  ecf.Ativar();
  // The model's line: 38400 bauds, 8 bits, no parity.
  const termios t = pty.Linha();
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B38400));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & PARENB, 0u);
  // The first frame as the manual gives it: 0905 with sequence 0x82.
  ASSERT_FALSE(pty.PedidosInteiros().empty());
  EXPECT_EQ(pty.PedidosInteiros()[0], std::string("\x02\x82\x09\x05\x1c\x00\x00\x03" "00B1", 12));

  estrada_ecf::VendaXZ(ecf, "1", "2");
  ecf.AbreCupom();
  ecf.CancelaCupom();

  const std::vector<Enviado> esperado{
      {"0A20/0001", {"12345678909", "", "", ""}},
      {"0A01/0000", {"", ""}},
      {"0A12/0000", {"101", "PRATO FEITO", "1000", "UN", "2500", "T01", "3", "2", "N", "N"}},
      {"0A12/0000", {"202", "CERVEJA", "2000", "UN", "850", "F", "3", "2", "N", "N"}},
      {"0A12/0000", {"303", "AGUA", "1000", "UN", "300", "I", "3", "2", "N", "N"}},
      {"0A12/0000", {"404", "GORJETA", "1000", "UN", "400", "N", "3", "2", "N", "N"}},
      {"0A07/0010", {"0", "50"}},
      {"0A04/0006", {"100"}},
      {"0A05/0000", {"1", "2000", "", ""}},
      {"0A05/0000", {"2", "2750", "", ""}},
      {"0A22/0000", {"MD-5:0123456789ABCDEF0123456789ABCDEF", "Volte sempre", "", "", "", "", "", ""}},
      {"0A06/0001", {}},
      {"0802/0000", {}},
      {"0801/0000", {"", ""}},
      {"0A01/0000", {"", ""}},
      {"0A18/0008", {"1"}},
  };
  EXPECT_EQ(Documentos(), esperado);
  EXPECT_EQ(imp.somasErradas, 0);
}

// An activation that failed at the second reading reads the decimals at the
// next one: a price of 4,50 then goes with the printer's two decimals.
TEST_F(EpsonComponente, DecimaisLidosNaAtivacaoSeguinteAUmaFalha) {
  imp.Define("0585", {{"3", "2"}});
  imp.Sequencia("0585", {Resp{{}, "0202"}, Resp{{"3", "2"}}});
  EXPECT_THROW(ecf.Ativar(), EVURuECFNaoInicializado);
  EXPECT_FALSE(ecf.GetAtivo());
  imp.Limpar();
  ecf.Ativar();
  const auto comandos = imp.Comandos();
  ASSERT_GE(comandos.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(comandos.begin(), comandos.begin() + 4),
            (std::vector<std::string>{"0905/0000", "0585/0000", "090A/0000", "0402/0000"}));
  EXPECT_EQ(ecf.GetDecimaisPreco(), 2);
  ecf.AbreCupom();
  ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 4.5, 0, "UN", "$", "D", -1);
  const auto docs = Documentos();
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[1].second.at(4), "450");
}

// A reply without the fields a reading needs is the printer's reply being
// invalid, told in Portuguese, never a range error.
TEST_F(EpsonComponente, RespostaCurtaEInvalida) {
  ecf.Ativar();
  imp.Define("080A", {{"01012026"}});
  const std::string erro = ErroDe<EVURuECFSemResposta>([&] { ecf.GetDataMovimento(); });
  EXPECT_NE(erro.find("Resposta da Impressora Epson inválida"), std::string::npos) << erro;
}

// A printer that keeps sending its "working" frame (STX 0x80 ETX and the sum
// digits) after taking the opening is waited on within the command's
// time-out, then the operator is asked; a no ends the call, the opening sent
// once.
TEST_F(EpsonComponente, TrabalhandoParaSempreTerminaNoTempoComAPergunta) {
  ecf.Ativar();
  std::vector<std::string> perguntas;
  ecf.ECF()->Retentar = true;
  ecf.ECF()->OnMsgRetentar = [&](const std::string& Mensagem, const std::string& Situacao, bool& r) {
    perguntas.push_back(Situacao + ": " + Mensagem);
    r = false;
  };
  const std::string trabalhando = std::string("\x02\x80\x03", 3) + "0085";
  ASSERT_EQ(Soma(trabalhando.substr(0, 3)), "0085");
  imp.Roteiro([&](const Pedido& p, const std::string&) -> std::vector<PedacoPty> {
    if (p.comando != "0A01/0000") return {};
    // Twelve seconds of "working", one frame every 200 ms.
    std::vector<PedacoPty> r{{0, std::string(1, kACK)}};
    for (int i = 0; i < 60; ++i) r.push_back({200, trabalhando});
    return r;
  });
  imp.Limpar();
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_THROW(ecf.AbreCupom(), EVURuECFTimeOut);
  const auto passou = std::chrono::steady_clock::now() - inicio;
  EXPECT_GE(passou, std::chrono::seconds(1)) << "a espera não chegou ao tempo do comando";
  EXPECT_LT(passou, std::chrono::seconds(3));
  EXPECT_EQ(perguntas, (std::vector<std::string>{"Ocupada: A impressora Epson não está repondendo."}));
  int aberturas = 0;
  for (const auto& [cmd, params] : Documentos()) aberturas += cmd == "0A01/0000";
  EXPECT_EQ(aberturas, 1);
}

// A rate table whose reading went silent once is read again by the next sale.
TEST_F(EpsonComponente, TabelaQueFalhouECarregadaNaVendaSeguinte) {
  int leituras = 0;
  imp.Roteiro([&](const Pedido& p, const std::string&) -> std::vector<PedacoPty> {
    if (p.comando == "0542/0000" && ++leituras == 1) return {{0, ""}};
    return {};
  });
  ecf.Ativar();
  ecf.AbreCupom();
  EXPECT_THROW(ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1), std::exception);
  ecf.CancelaCupom();
  imp.Limpar();
  ecf.AbreCupom();
  ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1);
  EXPECT_EQ(leituras, 2);
  const auto docs = Documentos();
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[1].second.at(5), "T01");
}

// The same printer as the program configures it (settings file and
// AplicaConfiguracaoECF): the model's line, the sale, cancellation, X and Z;
// then a rate reading that fails once and the sale that follows.
TEST_F(EpsonComponente, EstradaDoProgramaComSuaLinha) {
  estrada_ecf::Estacao estacao(ecfEpson, pty.Caminho());
  TVURuECF programa;
  estacao.Ativa(programa);
  estrada_ecf::ConfereLinha(pty.Linha(), B38400, 0);
  imp.Limpar();
  estrada_ecf::Cupom(programa, "1", "2");
  estrada_ecf::CancelamentoLeituraXReducaoZ(programa);
  std::vector<std::string> aliquotas;
  for (const auto& [cmd, params] : Documentos())
    if (cmd == "0A12/0000") aliquotas.push_back(params.at(5));
  EXPECT_EQ(aliquotas, (std::vector<std::string>{"T01", "F", "I", "N"}));
  EXPECT_EQ(imp.somasErradas, 0);

  int leituras = 0;
  bool falha = false;
  imp.Roteiro([&](const Pedido& p, const std::string&) -> std::vector<PedacoPty> {
    if (p.comando == "0542/0000" && falha) return {{0, ""}};
    if (p.comando == "0542/0000") ++leituras;
    if (p.comando != "050D/0000") return {};
    const Resp r = p.params.at(0) == "1" ? Resp{{"Dinheiro", "N"}} : Resp{{"Cartao", "S"}};
    return {{0, std::string(1, kACK) + Quadro(p.seq, r)}};
  });
  TVURuECF outra;
  estacao.Ativa(outra);
  // The forms are numbered as the program sends them by default ("1").
  falha = true;
  std::string erro;
  try {
    outra.AchaICMSAliquota(18.0, ' ');
  } catch (const std::exception& e) {
    erro = e.what();
  }
  EXPECT_EQ(erro.rfind("não foi possível ler as alíquotas do ECF: ", 0), 0u) << erro;
  falha = false;
  estrada_ecf::Cupom(outra, "1", "2");
  EXPECT_GE(leituras, 1);
}

}  // namespace epson_teste::componente
