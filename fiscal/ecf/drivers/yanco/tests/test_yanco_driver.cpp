// The Yanco driver on a scripted printer: the sequence of the frames, the
// acknowledgement retried under a fresh deadline, replies for another frame,
// what an item and a discount send, the tax codes and the payment total
// kept across a restart.

#include <gtest/gtest.h>

#include <chrono>

#include "VURuIniMemoria.h"
#include "YancoTeste.h"

namespace yanco_teste::driver {

using YancoDriver = YancoPty;

// The printer's "busy" byte, as its protocol writes it.
inline constexpr char kDC4 = 0x14;

// The driver is activated directly because the fixture's own Ativar clears the recorded frames,
// and this test needs the very first one.
TEST_F(YancoDriver, PrimeiroQuadroESequencia) {
  imp.Iniciar();
  d->Ativar();
  ASSERT_EQ(imp.Quadros().size(), 1u);
  EXPECT_EQ(imp.Quadros()[0].substr(1, 4), "0001");
  EXPECT_EQ(imp.Comandos()[0], "1FVURU");
  // With 9999 as the last number used, the next frame wraps round to 1, so the drawer command goes
  // out as "0001" again.
  d->SetSeq(9999);
  imp.Limpar();
  d->AbreGaveta();
  EXPECT_EQ(imp.Quadros()[0].substr(1, 4), "0001");
}

TEST_F(YancoDriver, AtivacaoRecusada) {
  // The printer answers the activation command with "VURU" by default; any other text has to leave
  // the driver inactive.
  imp.dados["1FVURU"] = "XXXX";
  imp.Iniciar();
  EXPECT_EQ(ErroDe<EVURuECFNaoInicializado>([&] { d->Ativar(); }), "Erro inicializando a impressora Yanco");
  EXPECT_FALSE(d->GetAtivo());
}

TEST_F(YancoDriver, RespostaDeOutraSequenciaEPapel) {
  Ativar();
  imp.Script([](const std::string& c, int) -> std::optional<std::vector<PedacoPty>> {
    // The drawer frame is the second one since the start, so 9999 cannot match it; CodigoRetorno
    // then gives "EE", whose text is expected below.
    if (c == "26") return std::vector<PedacoPty>{{0, std::string(1, kDC4) + Resposta("9999", "00")}};
    return std::nullopt;
  });
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->AbreGaveta(); }),
            "Erro retornado pela Impressora: Yanco\n\nRetorno da Impressora inválido.");
  // An empty script hands the answers back to the dados map. Its two-character entries count as
  // return codes, and "10" has an exception type of its own.
  imp.Script(nullptr);
  imp.dados["26"] = "10";
  EXPECT_THROW(d->AbreGaveta(), EVURuECFSemPapel);
  imp.dados["26"] = "41";
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->AbreGaveta(); }),
            "Erro retornado pela Impressora: Yanco\n\nFunção não permitida sem inicio de operação Fiscal");
}

TEST_F(YancoDriver, AckAusenteComSimReenviaComPrazoNovo) {
  Ativar();
  std::vector<std::string> perguntas;
  d->Retentar = true;
  d->OnMsgRetentar = [&](const std::string& m, const std::string& s, bool& r) {
    perguntas.push_back(s + ": " + m);
    r = true;
  };
  // The fixture's Ativar emptied the command list, so vez is 1 for the first drawer frame and 2
  // for its repeat.
  imp.Script([](const std::string& c, int vez) -> std::optional<std::vector<PedacoPty>> {
    if (c != "26") return std::nullopt;
    // An empty list differs from nullopt: the frame is recorded but nothing is sent, not even DC4.
    if (vez == 1) return std::vector<PedacoPty>{};  // silent
    // Late, but inside a new deadline of one second.
    return std::vector<PedacoPty>{{600, std::string(1, kDC4)}, {0, Resposta("0002", "00")}};
  });
  d->AbreGaveta();
  ASSERT_EQ(perguntas.size(), 1u);
  EXPECT_EQ(perguntas[0].rfind("LerACK: Impressora Yanco não responde (ACK = 0)\r\n\r\nSe o problema persistir", 0),
            0u);
  const auto q = imp.Quadros();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0], q[1]);  // the same frame, the same sequence
}

TEST_F(YancoDriver, QuantidadeLimite) {
  Ativar();
  // The limit itself is accepted: in thousandths 9999 is 9999000, which fills the seven digits of
  // the quantity field. One thousandth more is refused before any frame leaves.
  d->VendeItem("1", "X", "01", 9999, 0.01, 0, "UN", "%", "D", -1);
  EXPECT_EQ(imp.Comandos().size(), 1u);
  imp.Limpar();
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "X", "01", 9999.001, 1, 0, "UN", "%", "D", -1); }),
            "Quantidade deve ser inferior a 9999.");
  EXPECT_TRUE(imp.Comandos().empty());
}

TEST_F(YancoDriver, ItemEDescontos) {
  Ativar();
  d->AbreCupom();
  d->VendeItem("789", "ARROZ", "01", 2, 1.5, 10, "UN", "%", "D", -1);
  d->VendeItem("790", "FEIJAO", "14", 1, 4, 0.5, "UN", "$", "A", -1);
  const auto c = imp.Comandos();
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0], "130");
  // Code padded to 13, item number and description to 30, then thousandths: 1.5 is 000001500, 2 is
  // 0002000 and the total 3.00 is 000000003000.
  EXPECT_EQ(c[1], "14" + std::string("789") + std::string(10, ' ') + "001 ARROZ" + std::string(21, ' ') +
                      "000001500" "0002000" "000000003000" "01" "0");
  // A percentage leaves the value field at zero and travels in hundredths, 10 % as 1000. The last
  // digit is 1 here and 2 for the addition in money below.
  EXPECT_EQ(c[2], "18" + std::string(12, '0') + "1000" + "1");
  EXPECT_EQ(c[3].substr(0, 20), "14790" + std::string(10, ' ') + "002 F");
  EXPECT_EQ(c[4], "18000000000500" "0000" "2");
}

TEST_F(YancoDriver, CodigosDeAliquota) {
  const struct {
    std::string entrada, codigo;
  } casos[] = {{"T1", "01"}, {"T12", "12"}, {"F", "14"}, {"I", "15"}, {"N", "16"}};
  for (const auto& c : casos) {
    // AchaICMSAliquota rewrites its argument, so it gets a copy. The result is null and the code
    // comes back in the text, with the driver not yet activated.
    std::string t = c.entrada;
    EXPECT_EQ(d->AchaICMSAliquota(t), nullptr) << c.entrada;
    EXPECT_EQ(t, c.codigo) << c.entrada;
  }
}

TEST_F(YancoDriver, SubtotalizaDuasVezesEnviaUma) {
  Ativar();
  d->SubtotalizaCupom(-1.5, "");
  d->SubtotalizaCupom(-1.5, "");
  // 1.50 goes as thousandths in 13 digits. The second call must send nothing, or the printer would
  // get the subtotal twice within one coupon.
  EXPECT_EQ(imp.Comandos(), std::vector<std::string>{"1B0000000001500" "0000" "0"});
}

TEST_F(YancoDriver, TotalPagoSobreviveAoReinicio) {
  Ativar();
  d->AbreCupom();
  d->SubtotalizaCupom(0, "");
  d->EfetuaPagamento("01", 10.25, "", false, 0);
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 10.25);
  EXPECT_EQ(imp.Comandos().back(), "15" "01" "0000000010250");
  // The program stops between two payments and starts again.
  pty.Parar();
  d.reset();
  Criar();
  // The new driver has not been activated and has sent nothing, so the total can only come from
  // the file in the program folder.
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 10.25);
  const TMemIniFile ini((pasta / "VURuECFYanco.ini").string());
  EXPECT_EQ(ini.ReadString("Variaveis", "TotalPago", ""), "10,25");
  // No temporary file is left beside it.
  int arquivos = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(pasta)) ++arquivos;
  EXPECT_EQ(arquivos, 1);
}

TEST_F(YancoDriver, EstadoPeloStatus) {
  // The third and eleventh characters decide. A coupon in progress wins: "003" alone asks for an X
  // reading, but with a 4 in the eleventh place the state is payment.
  const struct {
    std::string status;
    TVURuECFEstado estado;
  } casos[] = {
      {"003000000000", estRequerX}, {"004000000000", estBloqueada}, {"002000000000", estLivre},
      {"002000000020", estVenda},   {"003000000040", estPagamento}, {"000000000000", estDesconhecido},
  };
  Ativar();
  for (const auto& c : casos) {
    imp.dados["25"] = c.status;
    EXPECT_EQ(d->GetEstado(), c.estado) << c.status;
  }
  d->Desativar();
  // Cleared after the deactivation, so that an empty list proves an inactive driver answers its
  // state without asking the printer.
  imp.Limpar();
  EXPECT_EQ(d->GetEstado(), estNaoInicializada);
  EXPECT_TRUE(imp.Comandos().empty());
}

}  // namespace yanco_teste::driver
