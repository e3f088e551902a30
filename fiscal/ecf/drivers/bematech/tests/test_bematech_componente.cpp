// A Bematech printer of the FS generation driven the way the program drives
// it: the component with its model and port, a coupon with a consumer, items
// at a rate and at the three untaxed totalizers, an item and a subtotal
// discount, two payments, the PAF footer at the close, then X, Z and a
// cancellation. The printer reads every frame by its own sum and the test
// writes the expected bodies out by hand.

#include <gtest/gtest.h>

#include <termios.h>

#include <chrono>

#include "EstradaECF.h"
#include "ImpressoraBematech.h"
#include "VURuECF.h"

using namespace bematech_teste;

namespace {

const std::string Nul(1, '\0');

class BematechComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    PrinterFS(impressora);
    // Rates: slot 1 at 18,00 (command 26: one byte skipped, 16 slots of two
    // BCD bytes). Payment forms in register 49: 16 bytes of description each.
    impressora.dados['\x1a'] = Nul + BCD("1800") + std::string(30, '\0');
    impressora.registros[49] = Bytes(620, 1, P("Dinheiro", 16) + P("Cartao", 16));
    impressora.registros[12] = BCD("0004");  // the last item sold
    impressora.Ligar(pty);
    ecf.SetModelo(ecfBematech);
    ecf.SetPorta(pty.Caminho());
    DriverDeTeste(*ecf.ECF());
  }
  void TearDown() override {
    pty.Parar();
    ecf.Desativar();
  }
  // The commands of the coupon and the day, in order: the bodies of the
  // frames received, prefix dropped, without the readings in between
  // (registers, status, rate and totals readings).
  std::vector<std::string> Operacoes() {
    std::vector<std::string> r;
    for (const auto& c : Comandos(pty.PedidosInteiros()))
      if (c[0] != '#' && c[0] != '\x13' && c[0] != '\x1a' && c[0] != 'W') r.push_back(c);
    return r;
  }

  // The retry question on; each one counted in perguntas and answered no.
  void PerguntasRespondidasNao() {
    perguntas = 0;
    ecf.ECF()->Retentar = true;
    ecf.ECF()->OnMsgRetentar = [this](const std::string&, const std::string&, bool& r) {
      ++perguntas;
      r = false;
    };
  }

  PtyTeste pty;
  Impressora impressora;
  TVURuECF ecf;
  int perguntas = 0;
};

TEST_F(BematechComponente, CupomXZECancelamentoPeloComponente) {
  ecf.Ativar();
  // The model's line: 9600 bauds, 8 bits, no parity, RTS/CTS.
  const termios t = pty.Linha();
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & PARENB, 0u);
  EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
  // The probe is the status command in the FS generation, as the manual
  // frames it: 02 04 00 1C 13 2F 00.
  ASSERT_FALSE(pty.PedidosInteiros().empty());
  EXPECT_EQ(pty.PedidosInteiros()[0], std::string("\x02\x04\x00\x1c\x13\x2f\x00", 7));
  pty.LimparPedidos();

  estrada_ecf::VendaXZ(ecf, "01", "02");
  ecf.AbreCupom();
  ecf.CancelaCupom();

  const std::string z10(10, '0'), z20(20, '0');
  EXPECT_EQ(Operacoes(),
            (std::vector<std::string>{
                Nul + P("12345678909", 29),
                "?01" "000025000" "0001000" + z10 + z10 + "01" + z20 + "UN101" + Nul + "PRATO FEITO" + Nul,
                "?FF" "000008500" "0002000" + z10 + z10 + "01" + z20 + "UN202" + Nul + "CERVEJA" + Nul,
                "?II" "000003000" "0001000" + z10 + z10 + "01" + z20 + "UN303" + Nul + "AGUA" + Nul,
                "?NN" "000004000" "0001000" + z10 + z10 + "01" + z20 + "UN404" + Nul + "GORJETA" + Nul,
                "]D004" "00000050",
                " d00000000000100",
                "H01" "00000000002000",
                "H02" "00000000002750",
                "\"MD-5:0123456789ABCDEF0123456789ABCDEF\nVolte sempre\n",
                "\x06",
                "\x05",
                Nul,
                "\x0e",
            }));
  EXPECT_EQ(impressora.quadrosErrados, 0);
}

// A payment whose acknowledgement came garbled is never sent again blindly.
// A reply that follows says the printer took it. With no reply, the printer's
// total paid (register 22) tells: moved by the payment, the sale goes on;
// unmoved, the printer did not take it and it goes again; neither, the
// operator is asked, and a no stops the sale with the frame sent once.
TEST_F(BematechComponente, PagamentoComACKTruncadoChegaUmaVez) {
  enum Destino { Responde, Registrou, NaoRegistrou, Ilegivel };
  struct Caso {
    const char* nome;
    Destino destino;
    int quadros;    // payment frames the printer receives
    int perguntas;  // questions to the operator
    bool falha;     // the payment ends in an error
  } casos[] = {
      {"resposta depois do ACK truncado", Responde, 1, 0, false},
      {"total pago moveu pelo pagamento", Registrou, 1, 0, false},
      {"total pago parado: não recebeu", NaoRegistrou, 2, 0, false},
      {"total pago com outro valor", Ilegivel, 1, 1, true},
  };
  for (const auto& c : casos) {
    long long pago = 0;  // the printer's total paid, in cents
    auto totalPago = [&](Impressora& p) {
      const std::string d = std::to_string(pago);
      p.registros[22] = BCD(std::string(14 - d.size(), '0') + d);
    };
    impressora.Mudar([&](Impressora& p) {
      p.gancho = nullptr;
      totalPago(p);
    });
    ecf.Ativar();
    ecf.AbreCupom();
    ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1);
    ecf.SubtotalizaCupom(0);
    int pagamentos = 0;
    impressora.Mudar([&](Impressora& p) {
      p.gancho = [&, pp = &p](const std::string& cmd, bool) -> std::optional<Resposta> {
        if (cmd[0] != 'H') return std::nullopt;
        ++pagamentos;
        const long long valor = std::stoll(cmd.substr(3, 14));
        if (c.destino == NaoRegistrou && pagamentos > 1) {
          pago += valor;
          totalPago(*pp);
          return Resposta{};
        }
        Resposta r{0x86};
        if (c.destino == Responde) {
          pago += valor;
          totalPago(*pp);
          return r;
        }
        r.semResposta = true;
        if (c.destino == Registrou) pago += valor;
        if (c.destino == Ilegivel) pago += valor + 1;
        totalPago(*pp);
        return r;
      };
    });
    PerguntasRespondidasNao();
    pty.LimparPedidos();
    const auto inicio = std::chrono::steady_clock::now();
    bool falhou = false;
    try {
      ecf.EfetuaPagamento("01", 15);
    } catch (const EVURuECFErro&) {
      falhou = true;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5)) << c.nome;
    EXPECT_EQ(falhou, c.falha) << c.nome;
    EXPECT_EQ(perguntas, c.perguntas) << c.nome;
    EXPECT_EQ(Operacoes(), std::vector<std::string>(static_cast<std::size_t>(c.quadros), "H01" "00000000001500"))
        << c.nome;
    ecf.ECF()->OnMsgRetentar = nullptr;
    ecf.ECF()->Retentar = false;
    impressora.Mudar([](Impressora& p) { p.gancho = nullptr; });
    ecf.Desativar();
  }
}

// The printer's own counters: an opening sets the last item (register 12)
// and the total paid (register 22) to 0, each item adds one to the first,
// each payment its cents to the second. Perdido names the commands whose
// reply is lost (acknowledged, then silence) after the printer ran them.
struct Contadores {
  long long itens = 0, pago = 0;
  std::function<bool(const std::string& Comando)> perdido;

  static std::string BCDCom(long long v, std::size_t n) {
    const std::string d = std::to_string(v);
    return BCD(std::string(n - d.size(), '0') + d);
  }
  void Grava(Impressora& p) const {
    p.registros[12] = BCDCom(itens, 4);
    p.registros[22] = BCDCom(pago, 14);
  }
  void Ligar(Impressora& p) {
    Grava(p);
    p.gancho = [this, pp = &p](const std::string& c, bool) -> std::optional<Resposta> {
      if (c[0] == '\0') itens = pago = 0;
      if (c[0] == '?') ++itens;
      if (c[0] == 'H') pago += std::stoll(c.substr(3, 14));
      Grava(*pp);
      if (!perdido || !perdido(c)) return std::nullopt;
      Resposta r;
      r.semResposta = true;
      return r;
    };
  }
};

// The items, the payments and the readings of their counters, in order.
std::vector<std::string> ItensPagamentosEContadores(const std::vector<std::string>& Quadros) {
  std::vector<std::string> r;
  for (const auto& c : Comandos(Quadros))
    if (c[0] == '?' || c[0] == 'H' || c == "#\x0c" || c == "#\x16") r.push_back(c.substr(0, 3));
  return r;
}

// A sale of a coupon the driver opened reads no counter: it counts the items
// and the payments it sent. A reply lost after the printer ran the command
// is settled by one reading against that count, the frame sent once and no
// question asked.
TEST_F(BematechComponente, VendaContaItensEPagamentosSemLerContadores) {
  Contadores contadores;
  impressora.Mudar([&](Impressora& p) { contadores.Ligar(p); });
  ecf.Ativar();
  PerguntasRespondidasNao();
  auto venda = [&] {
    pty.LimparPedidos();
    ecf.AbreCupom("12345678909");
    ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1);
    ecf.VendeItem("202", "CERVEJA", "FF", 2, 8.5, 0, "UN", "$", "D", -1);
    ecf.VendeItem("303", "AGUA", "II", 1, 3, 0, "UN", "$", "D", -1);
    ecf.DescontoAcrescimoItemAnterior(0.5, "D", "$", 3);
    ecf.SubtotalizaCupom(-1);
    ecf.EfetuaPagamento("01", 20);
    ecf.EfetuaPagamento("02", 27.5);
    ecf.FechaCupom("Volte sempre");
  };
  venda();
  EXPECT_EQ(ItensPagamentosEContadores(pty.PedidosInteiros()),
            (std::vector<std::string>{"?01", "?FF", "?II", "H01", "H02"}));
  EXPECT_EQ(contadores.itens, 3);
  EXPECT_EQ(contadores.pago, 4750);
  // With the tables read by the first sale, the next one reads no register.
  venda();
  for (const auto& c : Comandos(pty.PedidosInteiros()))
    EXPECT_NE(c[0], '#') << "leitura do registrador " << static_cast<int>(c[1]);
  EXPECT_EQ(ItensPagamentosEContadores(pty.PedidosInteiros()),
            (std::vector<std::string>{"?01", "?FF", "?II", "H01", "H02"}));

  // The third item's reply and the second payment's are lost.
  impressora.Mudar([&](Impressora&) {
    contadores.perdido = [](const std::string& c) {
      return c.compare(0, 3, "?II") == 0 || c.compare(0, 3, "H02") == 0;
    };
  });
  venda();
  EXPECT_EQ(ItensPagamentosEContadores(pty.PedidosInteiros()),
            (std::vector<std::string>{"?01", "?FF", "?II", "#\x0c", "H01", "H02", "#\x16"}));
  EXPECT_EQ(perguntas, 0);
  EXPECT_EQ(contadores.itens, 3);
  EXPECT_EQ(contadores.pago, 4750);
}

// A coupon found open at activation (a restart in the middle of a sale) was
// not counted by this driver: its last item is read once, before its first
// item, and its total paid once, before its first payment; a reply lost
// afterwards is settled against those readings.
TEST_F(BematechComponente, CupomAbertoNaAtivacaoLeOsContadoresUmaVez) {
  Contadores contadores;
  impressora.Mudar([&](Impressora& p) { contadores.Ligar(p); });
  ecf.Ativar();
  ecf.AbreCupom("12345678909");
  ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1);
  ecf.VendeItem("202", "CERVEJA", "FF", 2, 8.5, 0, "UN", "$", "D", -1);
  ecf.Desativar();

  // The same coupon after the restart; the second item's reply and the
  // second payment's are lost.
  impressora.Mudar([&](Impressora& p) {
    p.registros[17] = "\x01";  // a coupon open
    contadores.perdido = [](const std::string& c) {
      return c.compare(0, 3, "?NN") == 0 || c.compare(0, 3, "H02") == 0;
    };
  });
  ecf.Ativar();
  PerguntasRespondidasNao();
  pty.LimparPedidos();
  ecf.VendeItem("303", "AGUA", "II", 1, 3, 0, "UN", "$", "D", -1);
  ecf.VendeItem("404", "GORJETA", "NN", 1, 4, 0, "UN", "$", "D", -1);
  ecf.SubtotalizaCupom(0);
  ecf.EfetuaPagamento("01", 20);
  ecf.EfetuaPagamento("02", 5);
  EXPECT_EQ(ItensPagamentosEContadores(pty.PedidosInteiros()),
            (std::vector<std::string>{"#\x0c", "?II", "?NN", "#\x0c", "#\x16", "H01", "H02", "#\x16"}));
  EXPECT_EQ(perguntas, 0);
  EXPECT_EQ(contadores.itens, 4);
  EXPECT_EQ(contadores.pago, 2500);
}

// A value too wide for its field is refused before anything is sent, the
// field named with the value as the program gave it.
TEST_F(BematechComponente, ValorMaiorQueOCampoRecusadoComONomeDoCampo) {
  ecf.Ativar();
  ecf.AbreCupom();
  ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1);
  pty.LimparPedidos();
  struct Caso {
    std::function<void()> f;
    std::string texto;
  } casos[] = {
      {[&] { ecf.VendeItem("1", "A", "18,00", 1, 1000000, 0, "UN", "$", "D", -1); },
       "Preço unitário 1000000 não cabe no campo de 9 dígitos"},
      {[&] { ecf.DescontoAcrescimoItemAnterior(100, "D", "%", 1); }, "Desconto/acréscimo 100 não cabe no campo de 4 dígitos"},
      {[&] { ecf.CancelaItemVendido(10000); }, "Item 10000 não cabe no campo de 4 dígitos"},
      {[&] { ecf.SubtotalizaCupom(-1e12); }, "Desconto/acréscimo 1000000000000 não cabe no campo de 14 dígitos"},
      {[&] { ecf.EfetuaPagamento("01", 1e12); }, "Valor do pagamento 1000000000000 não cabe no campo de 14 dígitos"},
  };
  for (const auto& c : casos) {
    std::string erro;
    try {
      c.f();
    } catch (const EVURuECFCMDInvalido& e) {
      erro = e.what();
    }
    EXPECT_NE(erro.find(c.texto), std::string::npos) << erro;
  }
  // Readings only: no command reached the printer.
  EXPECT_TRUE(Operacoes().empty()) << Operacoes().size();
}

// Error bits are errors whatever the extended code says: end of paper with
// ST3 0 stops the item, and so does a refused parameter without a code.
TEST_F(BematechComponente, BitsDeErroComST3ZeroSaoErro) {
  ecf.Ativar();
  ecf.AbreCupom();
  struct Caso {
    int st1, st2, st3;
    std::string erro;
  } casos[] = {
      {0x80, 0, 0, "FIM DE PAPEL"},
      {0x01, 0, 0, "Número de parâmetros de CMD inválido"},
      {0, 0x01, 300, "Comando não executado"},
  };
  for (const auto& c : casos) {
    impressora.Mudar([&](Impressora& p) {
      p.gancho = [&](const std::string& cmd, bool) -> std::optional<Resposta> {
        if (cmd[0] == '?') return Resposta{6, "", c.st1, c.st2, c.st3};
        return std::nullopt;
      };
    });
    std::string erro;
    try {
      ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1);
    } catch (const std::exception& e) {
      erro = e.what();
    }
    EXPECT_NE(erro.find(c.erro), std::string::npos) << "ST1=" << c.st1 << " ST2=" << c.st2 << ": " << erro;
  }
}

// A rate table whose reading went silent once is read again by the next sale.
TEST_F(BematechComponente, TabelaQueFalhouECarregadaNaVendaSeguinte) {
  int leituras = 0;
  impressora.gancho = [&](const std::string& c, bool) -> std::optional<Resposta> {
    if (c[0] != '\x1a' || ++leituras > 1) return std::nullopt;
    Resposta r;
    r.semResposta = true;
    return r;
  };
  ecf.Ativar();
  ecf.AbreCupom();
  EXPECT_THROW(ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1), std::exception);
  ecf.CancelaCupom();
  pty.LimparPedidos();
  ecf.AbreCupom();
  ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1);
  EXPECT_EQ(leituras, 2);
  const auto ops = Operacoes();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[1].substr(0, 3), "?01");
}

// The same printer as the program configures it: the station's settings
// file and AplicaConfiguracaoECF, the model's line, the sale, cancellation,
// X and Z; then a rate reading that fails once and the sale that follows.
TEST_F(BematechComponente, EstradaDoProgramaComSuaLinha) {
  estrada_ecf::Estacao estacao(ecfBematech, pty.Caminho());
  TVURuECF programa;
  estacao.Ativa(programa);
  estrada_ecf::ConfereLinha(pty.Linha(), B9600, 0);
  EXPECT_NE(pty.Linha().c_cflag & CRTSCTS, 0u) << "RTS/CTS do modelo";
  pty.LimparPedidos();
  estrada_ecf::Cupom(programa);
  estrada_ecf::CancelamentoLeituraXReducaoZ(programa);
  const std::string z10(10, '0'), z20(20, '0');
  const auto ops = Operacoes();
  ASSERT_GE(ops.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(ops.begin() + 1, ops.begin() + 5),
            (std::vector<std::string>{
                "?01" "000005000" "0002000" + z10 + z10 + "01" + z20 + "UN1" + Nul + "CAFE" + Nul,
                "?FF" "000008000" "0001000" "0000000050" + z10 + "01" + z20 + "UN2" + Nul + "CERVEJA" + Nul,
                "?II" "000003000" "0001000" + z10 + z10 + "01" + z20 + "UN3" + Nul + "LEITE" + Nul,
                "?NN" "000002000" "0001000" + z10 + z10 + "01" + z20 + "UN4" + Nul + "GORJETA" + Nul,
            }));
  EXPECT_EQ(std::vector<std::string>(ops.begin() + 5, ops.begin() + 8),
            (std::vector<std::string>{" d00000000000100", "H01" "00000000001000", "H02" "00000000001150"}));
  EXPECT_EQ(ops[8], "\"MD-5:" + estrada_ecf::MD5 + "\n" + estrada_ecf::FECHO + "\n");
  EXPECT_EQ(std::vector<std::string>(ops.end() - 3, ops.end()), (std::vector<std::string>{"\x0e", "\x06", "\x05"}));

  bool falha = false;
  impressora.Mudar([&](Impressora& p) {
    p.gancho = [&](const std::string& c, bool) -> std::optional<Resposta> {
      if (c[0] != '\x1a' || !falha) return std::nullopt;
      Resposta r;
      r.semResposta = true;
      return r;
    };
  });
  TVURuECF outra;
  estacao.Ativa(outra);
  estrada_ecf::VendaAposTabelaQueFalhou(outra, [&] { falha = true; }, [&] { falha = false; });
  EXPECT_EQ(impressora.quadrosErrados, 0);
}

}  // namespace
