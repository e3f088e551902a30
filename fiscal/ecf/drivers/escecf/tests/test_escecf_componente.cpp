// An ESC/ECF printer driven the way the program drives it: the component
// with its model and port, a coupon with a consumer, items at a rate and at
// the three untaxed totalizers, an item and a subtotal discount, two
// payments, the PAF footer at the close, then X, Z and a cancellation. The
// printer checks every frame's check byte by its own sum; the expected
// commands are written out by hand.

#include <gtest/gtest.h>

#include <chrono>

#include "EstradaECF.h"
#include "ImpressoraEscECF.h"
#include "VURuECF.h"

namespace escecf_teste {

using Params = std::vector<std::string>;
using Comando = std::pair<int, Params>;

class EscECFPeloComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pasta = std::filesystem::temp_directory_path() /
            ("quorvi-escecf-comp-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(pasta);
    pty.EmLinha();
    imp.Registro("15|0", Identificacao("GENERICA"));
    imp.Registro("16|5", "0");
    imp.Registro("8|0", "0|0|");
    imp.Registro("5|0", "01|T|1800|0|");                                 // rates: index, type, rate, total
    imp.Registro("6|0", "F1|0|I1|0|N1|0|");                              // the untaxed totalizers
    imp.Registro("14|0", "01|Dinheiro|0|02|Cartao|1|");                   // payment forms
    imp.Ligar(pty);
    ecf.SetModelo(ecfEscECF);
    ecf.SetPorta(pty.Caminho());
    ecf.SetArredondaItemMFD(false);
    d = dynamic_cast<TVURuECFEscECF*>(ecf.ECF());
    ASSERT_NE(d, nullptr);
    DriverDeTeste(*d);
    d->SetNomeArqMemoria((pasta / "memoria.txt").string());
  }
  void TearDown() override {
    pty.Parar();
    ecf.Desativar();
    std::filesystem::remove_all(pasta);
  }
  // The commands of the coupon and the day, without the register readings.
  std::vector<Comando> Comandos() {
    std::vector<Comando> r;
    for (const auto& q : imp.Quadros())
      if (q.CMD != 26) r.emplace_back(q.CMD, q.Params);
    return r;
  }

  PtyTeste pty;
  ImpressoraEscECF imp;
  TVURuECF ecf;
  TVURuECFEscECF* d = nullptr;
  std::filesystem::path pasta;
};

TEST_F(EscECFPeloComponente, CupomXZECancelamento) {
  ecf.Ativar();
  // The first frame after the handshake (0x16 0x20 answered: SEQ 0x21), the
  // identification register, as the manual frames it: SOH, SEQ, CMD 26,
  // EXT 0, the length 5, "15|0|", the sum of SEQ .. the text.
  ASSERT_FALSE(imp.Quadros().empty());
  EXPECT_EQ(imp.Quadros()[0].Bruto, std::string("\x01\x21\x1a\x00\x05\x00" "15|0|\xce", 12));
  const termios t = pty.Linha();
  EXPECT_EQ(t.c_cflag & PARENB, 0u);
  imp.Limpar();

  estrada_ecf::VendaXZ(ecf, "01", "02", 4);
  ecf.AbreCupom();
  imp.Registro("16|5", "10");  // a coupon open
  ecf.CancelaCupom();

  const std::vector<Comando> esperado{
      {1, {"12345678909", "", ""}},
      {2, {"101", "PRATO FEITO", "T01", "UN", "1000", "3", "2500", "2", "T"}},
      {2, {"202", "CERVEJA", "F1", "UN", "2000", "3", "850", "2", "T"}},
      {2, {"303", "AGUA", "I1", "UN", "1000", "3", "300", "2", "T"}},
      {2, {"404", "GORJETA", "N1", "UN", "1000", "3", "400", "2", "T"}},
      {27, {"0", "1", "50", "4"}},
      {29, {"0", "1", "100"}},
      {4, {"01", "2000", "1", "", "7"}},
      {4, {"02", "2750", "1", "", "7"}},
      {5, {"0", "1", "MD-5:0123456789ABCDEF0123456789ABCDEF\r\nVolte sempre\r\n"}},
      {20, {"0"}},
      {21, {"", "", "0"}},
      {1, {"", "", ""}},
      {31, {}},
  };
  EXPECT_EQ(Comandos(), esperado);
  EXPECT_EQ(imp.quadrosErrados, 0);
}

// A printer busy for ever after its acknowledgement, or acknowledging every
// status request, is waited on within the time-out, then the retry question;
// the item frame went once.
TEST_F(EscECFPeloComponente, OcupadaOuSoACKTerminaNoTempoComAPergunta) {
  ecf.Ativar();
  ecf.AbreCupom();
  int perguntas = 0;
  d->Retentar = true;
  d->OnMsgRetentar = [&](const std::string&, const std::string&, bool& r) {
    ++perguntas;
    r = false;
  };
  struct Caso {
    std::string nome;
    Bloco resposta;
  } casos[] = {
      {"ocupada", Bruto(Curta(escecf::DC1, 0, Ret(0)))},
      {"ACK a cada ENQ", Bruto(std::string(1, kACK))},
  };
  for (const auto& c : casos) {
    perguntas = 0;
    imp.roteiro = [&](const Quadro& q) {
      if (q.CMD != 2) return imp.Padrao(q);
      Atendimento a;
      for (int i = 0; i < 400; ++i) a.AoStatus.push_back(c.resposta);
      return a;
    };
    imp.Limpar();
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_THROW(ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1), EVURuECFTimeOut)
        << c.nome;
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(3)) << c.nome;
    EXPECT_EQ(perguntas, 1) << c.nome;
    EXPECT_EQ(imp.QuadrosDe(2).size(), 1u) << c.nome;
  }
}

// After the ACK the printer holds the item: silence is asked about with ENQ,
// then the operator is asked; a no ends the call at the time-out, and the
// item frame was never written again.
TEST_F(EscECFPeloComponente, ACKESilencioNaoReenviaOItem) {
  ecf.Ativar();
  ecf.AbreCupom();
  std::vector<std::string> perguntas;
  d->Retentar = true;
  d->OnMsgRetentar = [&](const std::string& Mensagem, const std::string& Situacao, bool& r) {
    perguntas.push_back(Situacao + ": " + Mensagem);
    r = false;
  };
  imp.roteiro = [&](const Quadro& q) { return q.CMD == 2 ? Atendimento{} : imp.Padrao(q); };
  imp.Limpar();
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_THROW(ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1), EVURuECFTimeOut);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(3));
  EXPECT_EQ(perguntas, (std::vector<std::string>{"LerResposta: A impressora GENERICA não está repondendo."}));
  EXPECT_EQ(imp.QuadrosDe(2).size(), 1u);
  EXPECT_GE(imp.Status().size(), 1u) << "a impressora não foi perguntada pela resposta";
}

// Replies too short for the fields they are read by: the identification at
// activation (field 19 is the protocol version) and the data of the last Z
// reduction (fields 0 to 13). Each is the printer's reply being invalid.
TEST_F(EscECFPeloComponente, RespostaCurtaParaSeusCamposEInvalida) {
  imp.Registro("15|0", Identificacao("GENERICA", "2", "3", "01.00.01", 19));
  std::string erro = ErroDe<EVURuECFSemResposta>([&] { ecf.Ativar(); });
  EXPECT_NE(erro.find("Resposta da Impressora EscECF inválida"), std::string::npos) << erro;
  EXPECT_NE(erro.find("15|0"), std::string::npos) << erro;
  EXPECT_FALSE(ecf.GetAtivo());

  imp.Registro("15|0", Identificacao("GENERICA"));
  ecf.Ativar();
  imp.Registro("1|4", "4|12|");
  imp.Registro("17|12", Campos({"12", "17122026", "18122026010203", "3", "000300", "000400"}));
  erro = ErroDe<EVURuECFSemResposta>([&] { ecf.GetDadosUltimaReducaoZ(); });
  EXPECT_NE(erro.find("Resposta da Impressora EscECF inválida"), std::string::npos) << erro;
  EXPECT_NE(erro.find("17|12"), std::string::npos) << erro;
}

// A printer that answers every status request with a category-0 block that
// is never the last: the block number is one byte, so the 256th such block
// ends the reading with the invalid-reply error.
TEST_F(EscECFPeloComponente, BlocosSemOUltimoTerminamEm256) {
  ecf.Ativar();
  imp.roteiro = [&](const Quadro& q) {
    if (q.CMD != 26 || q.Texto != "1|4|") return imp.Padrao(q);
    Atendimento a;
    for (int i = 0; i < 300; ++i) a.AoStatus.push_back({"4|12|", 0, Ret(0)});
    return a;
  };
  imp.Limpar();
  const std::string erro = ErroDe<EVURuECFSemResposta>([&] { ecf.GetNumCRZ(); });
  EXPECT_NE(erro.find("Resposta da Impressora EscECF inválida"), std::string::npos) << erro;
  EXPECT_NE(erro.find("256 blocos"), std::string::npos) << erro;
  std::vector<int> blocos(256);
  for (int i = 0; i < 256; ++i) blocos[static_cast<std::size_t>(i)] = i;
  EXPECT_EQ(imp.Status(), blocos) << "cada bloco pedido pelo seu número, de 0 a 255";
  EXPECT_EQ(imp.QuadrosDe(26).size(), 1u);
}

// A rate table whose reading went silent once is read again by the next sale.
TEST_F(EscECFPeloComponente, TabelaQueFalhouECarregadaNaVendaSeguinte) {
  ecf.Ativar();
  int leituras = 0;
  imp.roteiro = [&](const Quadro& q) {
    if (q.CMD == 26 && q.Texto == "5|0|" && ++leituras == 1) return Atendimento{};
    return imp.Padrao(q);
  };
  ecf.AbreCupom();
  EXPECT_THROW(ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1), std::exception);
  imp.Limpar();
  ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1);
  EXPECT_EQ(leituras, 2);
  const auto itens = imp.QuadrosDe(2);
  ASSERT_EQ(itens.size(), 1u);
  EXPECT_EQ(itens[0].Params.at(2), "T01");
}

// The same printer as the program configures it (settings file and
// AplicaConfiguracaoECF): the sale, cancellation, X and Z; then a rate
// reading that fails once and the sale that follows.
TEST_F(EscECFPeloComponente, EstradaDoProgramaComSuaLinha) {
  d = nullptr;
  estrada_ecf::Estacao estacao(ecfEscECF, pty.Caminho());
  estacao.Grava([&](TArquivoConfiguracao& a) {
    a.GravaTexto("edECFArqMemoria", QString::fromStdString((pasta / "estrada.txt").string()));
  });
  TVURuECF programa;
  AplicaConfiguracaoECF(programa);
  dynamic_cast<TVURuECFEscECF&>(*programa.ECF()).SetNomeArqMemoria((pasta / "estrada.txt").string());
  programa.Ativar();
  estrada_ecf::ConfereLinha(pty.Linha(), B9600, 0);
  imp.Limpar();
  estrada_ecf::Cupom(programa);
  std::vector<std::string> aliquotas;
  for (const auto& q : imp.QuadrosDe(2)) aliquotas.push_back(q.Params.at(2));
  EXPECT_EQ(aliquotas, (std::vector<std::string>{"T01", "F1", "I1", "N1"}));
  EXPECT_EQ(imp.quadrosErrados, 0);
  programa.Desativar();

  bool falha = false;
  imp.roteiro = [&](const Quadro& q) {
    if (falha && q.CMD == 26 && q.Texto == "5|0|") return Atendimento{};
    return imp.Padrao(q);
  };
  TVURuECF outra;
  AplicaConfiguracaoECF(outra);
  dynamic_cast<TVURuECFEscECF&>(*outra.ECF()).SetNomeArqMemoria((pasta / "outra.txt").string());
  outra.Ativar();
  estrada_ecf::VendaAposTabelaQueFalhou(outra, [&] { falha = true; }, [&] { falha = false; });
  outra.Desativar();
}

}  // namespace escecf_teste
