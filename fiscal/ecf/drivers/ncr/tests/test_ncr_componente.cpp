// The NCR printer as the program drives it, through the component, on the
// scripted printer (which checks every frame's sum itself): the sale, X, Z
// and cancellation with their commands and parameters, the rate texts the
// component passes, the tables loaded again after a failure, and the replies
// that are not plainly good: a printer busy for ever, a reply of another
// command, a reply cut short.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>

#include "NCRTeste.h"
#include "VURuECF.h"
#include "EstradaECF.h"

namespace ncr_teste::componente {

using namespace estrada_ecf;

class NCRComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    imp.dados["65"] = "0" "291226";
    imp.dados["64"] = "15" "00" "0000" "0" "0";
    imp.dados["160"] = "01";
    imp.dados["72"] = std::string(18, '0') + "000000000000012345";
    imp.dados["167"] = "02";
    imp.dados["68"] = "1";
    imp.dados["224"] = "0000" "0000" "0000";
    imp.dados["220"] = "000123";
    imp.dados["163"] = "01";
    imp.dados["165"] = "01";
    imp.dados["162"] = "SUPRIMENTO     " + std::string(13, '0');
    imp.Roteiro([this](const Pedido& p) { return Tabelas(p); });
    imp.Iniciar();
  }
  // The rate and payment-form tables, entry by entry.
  std::optional<std::string> Tabelas(const Pedido& p) {
    if (p.cmd == "161") return Dados(p.seq, 161, "1800" + std::string(13, '0'));
    if (p.cmd == "169") return Dados(p.seq, 169, ++formas_ % 2 == 1 ? "01" : "02");
    if (p.cmd == "166")
      return Dados(p.seq, 166,
                   (p.params.at(0) == "01" ? "0DINHEIRO       " : "1CARTAO         ") + std::string(13, '0'));
    return std::nullopt;
  }
  // As the program configures it, with the family's waits made short.
  void Ativa() {
    estacao = std::make_unique<Estacao>(ecfNCR, pty.Caminho());
    AplicaConfiguracaoECF(ecf);
    auto& d = static_cast<TVURuECFNCR&>(*ecf.ECF());
    d.EsperaOcupado = 20;
    d.EsperaACK = 300;
    d.EsperaEnquete = 0;
    ecf.Ativar();
  }
  // What the printer was sent: each command with its parameters.
  std::vector<std::string> Enviados() {
    std::vector<std::string> r;
    for (const auto& p : imp.Pedidos()) {
      std::string t = p.cmd;
      for (const auto& x : p.params) t += "|" + x;
      r.push_back(t);
    }
    return r;
  }
  std::vector<std::string> Operacoes() {
    static const std::set<std::string> leituras = {"65", "64", "60", "160", "161", "72", "167", "168", "169",
                                                   "166", "220", "224", "225", "1", "189", "12",
                                                   "163", "164", "165", "162"};
    std::vector<std::string> r;
    for (const auto& t : Enviados())
      if (!leituras.count(t.substr(0, t.find('|')))) r.push_back(t);
    return r;
  }
  static double Segundos(std::chrono::steady_clock::time_point desde) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
  }

  PtyTeste pty;
  ImpressoraNCR imp{pty};
  std::unique_ptr<Estacao> estacao;
  TVURuECF ecf;
  int formas_ = 0;
  std::atomic<bool> mudo_{false};
};

TEST_F(NCRComponente, VendaLeiturasECancelamento) {
  Ativa();
  ConfereLinha(pty.Linha(), B115200, 0);
  EXPECT_EQ(ecf.Device()->GetParity(), pNone);
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsNenhum);
  EXPECT_EQ(pty.Pedidos().substr(0, 1), std::string(1, kSYN));
  const auto ativacao = imp.Comandos();
  ASSERT_GE(ativacao.size(), 2u);
  // The first command carries the printer's sequence + 1.
  EXPECT_EQ(imp.Pedidos().at(0).seq, 0x21);
  EXPECT_EQ(ativacao[0], "63");
  EXPECT_EQ(ativacao[1], "187");
  imp.Limpar();

  Cupom(ecf);
  const std::vector<std::string> esperado = {
      "21|4",
      "30|1|CAFE|2|UN|5|10|1|18,00",
      "30|2|CERVEJA|1|UN|8|8|3|0,00",
      "31|0|0,5",
      "30|3|LEITE|1|UN|3|3|2|0,00",
      "30|4|GORJETA|1|UN|2|2|4|0,00",
      "38|1",
      "36",
      "42|01|1|10|",
      "42|02|1|11,5|",
      "207|" + CPF + "|" + NOME + "||",
      "233|MD-5:" + MD5 + "|" + FECHO,
      "22"};
  EXPECT_EQ(Operacoes(), esperado);
  // The rate's day total is the printer's cents.
  EXPECT_DOUBLE_EQ(ecf.ECF()->Aliquotas()[0]->Total, 123.45);

  imp.Limpar();
  ecf.LeituraX();
  ecf.ReducaoZ(0);
  ecf.CancelaCupom();
  EXPECT_EQ(Operacoes(), (std::vector<std::string>{"19", "17|0|0", "68", "37"}));
}

TEST_F(NCRComponente, TabelaQueFalhouCarregaNaProximaVenda) {
  Ativa();
  ecf.AbreCupom();
  auto roteiro = [this](const Pedido& p) -> std::optional<std::string> {
    if (p.cmd == "161") return mudo_ ? std::string() : Dados(p.seq, 161, "1800" + std::string(13, '0'));
    return std::nullopt;
  };
  imp.Roteiro(roteiro);
  mudo_ = true;
  EXPECT_ANY_THROW(ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1));
  mudo_ = false;
  imp.Limpar();
  ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1);
  EXPECT_EQ(Operacoes(), std::vector<std::string>{"30|1|CAFE|1|UN|5|5|1|18,00"});
}

// A printer that answers WAK for as long as it is asked: the acknowledgement,
// the reply and the synchronisation each give up within the time-out.
TEST_F(NCRComponente, OcupadaSemFimTemLimite) {
  Ativa();
  const std::string wak(1, ncr::WAK);
  for (int i = 0; i < 200; ++i) imp.acks.push_back(wak);
  auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(ErroDe<EVURuECFTimeOut>([&] { ecf.AbreGaveta(); }), "Impressora NCR 7167/7197 não está respondendo");
  EXPECT_LT(Segundos(inicio), 2.5);

  imp.acks.clear();
  imp.Roteiro([&](const Pedido&) -> std::optional<std::string> { return wak; });
  inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(ErroDe<EVURuECFTimeOut>([&] { ecf.AbreGaveta(); }), "Impressora NCR 7167/7197 não está respondendo");
  EXPECT_LT(Segundos(inicio), 2.5);

  ecf.Desativar();
  imp.seqSincronismo = 0;
  imp.sincronismo = wak;
  inicio = std::chrono::steady_clock::now();
  EXPECT_ANY_THROW(ecf.Ativar());
  EXPECT_LT(Segundos(inicio), 2.5);
}

// A reply whose command byte is not the command sent (221 for 220) is no
// answer to it: the family's error, never its value.
TEST_F(NCRComponente, RespostaDeOutroComando) {
  Ativa();
  imp.Roteiro([](const Pedido& p) -> std::optional<std::string> {
    if (p.cmd == "220") return Dados(p.seq, 221, "000999");
    return std::nullopt;
  });
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { ecf.GetNumCupom(); }),
            "Erro retornado pela Impressora: NCR 7167/7197\n\nComando da Resposta diferente do enviado");
}

// The printer totals and pays a voucher by itself: a refused subtotal and a
// refused payment leave the voucher to close, never cancelled.
TEST_F(NCRComponente, NaoFiscalCompletoIgnoraSubtotalEPagamento) {
  Ativa();
  imp.Limpar();
  imp.Roteiro([this](const Pedido& p) -> std::optional<std::string> {
    if (p.cmd == "36" || p.cmd == "42") return Recusa(12, 15);
    return Tabelas(p);
  });
  ecf.NaoFiscalCompleto("01", 10, "01", "");
  EXPECT_EQ(Operacoes(), (std::vector<std::string>{"21|07", "201|01||10", "36", "42|01|1|10|", "22"}));
}

// Replies cut short of their stated length, or longer than it, through the
// component: the family's message within the time-out, never the value
// ("0001" or "000123") read from them; a whole reply afterwards is read.
TEST_F(NCRComponente, RespostaForaDoTamanhoRecusada) {
  Ativa();
  struct Caso {
    const char* nome;
    std::function<std::string(int Seq)> resposta;
    std::string erro;
  };
  // A reply that never reaches its length is a printer not answering.
  const std::string mudo = "Impressora NCR 7167/7197 não está respondendo";
  const std::string tamanho = "Erro retornado pela Impressora: NCR 7167/7197\n\nResposta inválida. Tamanho da Resposta não confere.";
  const Caso casos[] = {
      // Stated 6 data bytes, sent 4, the sum made over what was sent.
      {"dados curtos",
       [](int Seq) {
         std::string c{static_cast<char>(Seq), static_cast<char>(220), 6, 0};
         c += "0001";
         return std::string(1, kSOH) + c + Soma(c);
       },
       mudo},
      {"dados com um byte a mais", [](int Seq) { return Dados(Seq, 220, "000123") + "5"; }, tamanho},
      {"CAN de dois bytes", [](int) { return std::string{kCAN, 0}; }, mudo},
      {"CAN de seis bytes", [](int) { return Recusa(12, 15) + "5"; }, tamanho},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    imp.Roteiro([&](const Pedido& p) -> std::optional<std::string> {
      if (p.cmd == "220") return c.resposta(p.seq);
      return Tabelas(p);
    });
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.GetNumCupom(); }), c.erro);
    EXPECT_LT(Segundos(inicio), 2.5);
  }
  imp.Roteiro([this](const Pedido& p) { return Tabelas(p); });
  EXPECT_EQ(ecf.GetNumCupom(), "000123");
}

// The reply object takes only whole replies: a CAN of one or two bytes, a
// data reply shorter or longer than its stated length.
TEST(NCRResposta, RespostaIncompletaRecusada) {
  const std::string bom = Dados(3, 220, "000123");
  const std::string casos[] = {
      std::string(1, kCAN),
      std::string{kCAN, 0},
      std::string{kCAN, 0, 0, 12},
      bom.substr(0, 5),
      // Stated 6 data bytes, sent 4 (the sum made over what was sent).
      [] {
        std::string c{3, static_cast<char>(220), 6, 0};
        c += "0001";
        return std::string(1, kSOH) + c + Soma(c);
      }(),
  };
  for (const auto& c : casos) {
    TVURuECFNCRResposta r;
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { r.SetResposta(c); }),
              "Resposta inválida. Tamanho da Resposta não confere.")
        << c.size();
    EXPECT_TRUE(r.Params().empty());
  }
  TVURuECFNCRResposta r;
  r.SetResposta(bom);
  EXPECT_EQ(r.Param(1), "000123");
}

}  // namespace ncr_teste::componente
