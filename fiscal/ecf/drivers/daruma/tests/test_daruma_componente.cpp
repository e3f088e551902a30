// Daruma printers driven the way the program drives them: the component with
// its model and port, a coupon with a consumer, items at a rate and at the
// three untaxed totalizers, an item and a subtotal discount, two payments, the
// PAF footer at the close, then X, Z and a cancellation. The printer frames by
// its own rules; the expected commands are written out by hand.

#include <gtest/gtest.h>

#include <chrono>

#include "DarumaTeste.h"
#include "EstradaECF.h"
#include "VURuECF.h"

using namespace daruma_teste;

namespace {

const std::string kFimTexto(1, '\xFF');

// A text of N blanks with values laid at their positions (from 1).
std::string Campos(std::size_t N, std::initializer_list<std::pair<std::size_t, std::string>> Valores) {
  std::string t(N, ' ');
  for (const auto& [p, v] : Valores) t.replace(p - 1, v.size(), v);
  return t;
}

class DarumaPeloComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    impressora.Ligar(pty);
    ecf.SetModelo(ecfDaruma);
    ecf.SetPorta(pty.Caminho());
    ecf.SetArredondaItemMFD(false);
    DriverDeTeste(*ecf.ECF());
  }
  void TearDown() override {
    pty.Parar();
    ecf.Desativar();
  }
  // An FS-700H with one rate (18,00 in entry 1) and two payment forms.
  void FS700H() {
    RoteiroMFD(impressora);
    std::string r125 = "01800";
    for (int i = 2; i <= 16; ++i) r125 += "0\xFF" "000";
    impressora.Registro(125, r125);
    impressora.Registro(126, Campos(300, {{1, "Dinheiro"}, {16, "Cartao"}}));
    impressora.Registro(127, std::string(300, ' '));
    impressora.Registro(46, "1");  // a document to cancel
    impressora.Registro(50, "000000");
    impressora.Registro(47, "000000004750");  // subtotal
    impressora.Registro(48, "000000000000");  // paid
    impressora.Registro(66, "18122026103015");  // the printer's clock
  }
  // The fiscal commands (FS 'F') received, without the readings.
  std::vector<std::string> Fiscais() {
    std::vector<std::string> r;
    for (const auto& c : impressora.Comandos())
      if (c.compare(0, 2, "\x1C" "F") == 0) r.push_back(c);
    return r;
  }

  PtyTeste pty;
  ImpressoraDaruma impressora;
  TVURuECF ecf;
};

TEST_F(DarumaPeloComponente, CupomXZECancelamentoNoFS700H) {
  FS700H();
  ecf.Ativar();
  // The model's line: 9600 bauds, 8 bits, no parity, RTS/CTS.
  const termios t = pty.Linha();
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(t.c_cflag & PARENB, 0u);
  EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
  // The first probe, register 82, as the manual frames it: the command and
  // the XOR of its bytes.
  ASSERT_FALSE(pty.PedidosInteiros().empty());
  EXPECT_EQ(pty.PedidosInteiros()[0], std::string("\x1C" "R\xC8" "082\xBC", 7));
  impressora.LimparComandos();

  estrada_ecf::VendaXZ(ecf, "01", "02", 4);
  ecf.AbreCupom();
  ecf.CancelaCupom();

  auto item = [](const std::string& Indice, const std::string& Qtd, const std::string& Preco, const std::string& Codigo,
                 const std::string& Descricao) {
    return "\x1C" "F\xCF" + Indice + Qtd + Preco + std::string(12, '0') + "18" + Codigo + std::string(11, ' ') +
           "UN " + "T" + Descricao + kFimTexto;
  };
  EXPECT_EQ(Fiscais(), (std::vector<std::string>{
                      "\x1C" "F\xC8" "12345678909" + kFimTexto + kFimTexto + kFimTexto,
                      item("01", "0001000", "00002500", "101", "PRATO FEITO"),
                      item("17", "0002000", "00000850", "202", "CERVEJA"),
                      item("19", "0001000", "00000300", "303", "AGUA"),
                      item("21", "0001000", "00000400", "404", "GORJETA"),
                      "\x1C" "F\xCA" "004" "1" "00000000050",
                      "\x1C" "F\xCE" "1" "000000000100",
                      "\x1C" "F\xD1" "01" "000000002000" + kFimTexto,
                      "\x1C" "F\xD1" "02" "000000002750" + kFimTexto,
                      "\x1C" "F\xD2" "0" "MD-5:0123456789ABCDEF0123456789ABCDEF\r\nVolte sempre\r\n" + kFimTexto,
                      "\x1C" "F\xEB" "0",
                      "\x1C" "F\xEA" "181226103015",
                      "\x1C" "F\xC8" + kFimTexto + kFimTexto + kFimTexto,
                      "\x1C" "F\xD3",
                  }));
}

// The older family indexes its payment forms by letter: the program's
// numeric codes reach it as the letters of the forms the printer holds.
TEST_F(DarumaPeloComponente, FS345VendeComDuasFormasDePagamento) {
  RoteiroFS345(impressora);
  impressora.Responde("\x1B\xE7", ":0A1800b0500C----\r");
  std::string ee(1000, ' ');
  ee.replace(0, 1, ":");
  ee.replace(709, 9, "XDINHEIRO");
  ee.replace(727, 7, "VCARTAO");
  impressora.Responde("\x1B\xEE", ee + "\r");
  ecf.Ativar();
  ASSERT_NE(ecf.AchaFPGIndice("1"), nullptr);
  ASSERT_NE(ecf.AchaFPGIndice("02"), nullptr);
  impressora.LimparComandos();
  ecf.AbreCupom();
  ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1);
  ecf.SubtotalizaCupom(0);
  ecf.EfetuaPagamento("1", 20);
  ecf.EfetuaPagamento("02", 5);
  ecf.FechaCupom("");
  std::vector<std::string> pagamentos;
  for (const auto& c : impressora.Comandos())
    if (c.compare(0, 2, "\x1B\xF2") == 0) pagamentos.push_back(c);
  EXPECT_EQ(pagamentos, (std::vector<std::string>{"\x1B\xF2" "A" "000000002000" + kFimTexto,
                                                  "\x1B\xF2" "B" "000000000500" + kFimTexto}));
}

// A printer that keeps saying "printing" is waited on within the command's
// time-out, then the retry question; answered no, the call ends.
TEST_F(DarumaPeloComponente, ImprimindoParaSempreTerminaNoTempoComAPergunta) {
  FS700H();
  ecf.Ativar();
  int perguntas = 0;
  ecf.ECF()->Retentar = true;
  ecf.ECF()->OnMsgRetentar = [&](const std::string&, const std::string&, bool& r) {
    ++perguntas;
    r = false;
  };
  // Position 7 bit 0 set: still printing, at every poll.
  impressora.Responde("\x1D\x06", ":00000" "1" "0\r");
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_THROW(ecf.AbreCupom(), EVURuECFTimeOut);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
  EXPECT_EQ(perguntas, 1);
  EXPECT_EQ(Fiscais().size(), 1u);
}

// A reply to a fiscal command that lost its codes is an error, and the
// command is not sent again.
TEST_F(DarumaPeloComponente, RespostaSemCodigosEErro) {
  FS700H();
  ecf.Ativar();
  for (const std::string r : {":\r", ":0\r", ":00000\r"}) {
    impressora.Responde("\x1C" "F\xC8" + kFimTexto + kFimTexto + kFimTexto, r);
    impressora.LimparComandos();
    const std::string erro = ErroDe<EVURuECFSemResposta>([&] { ecf.AbreCupom(); });
    EXPECT_NE(erro.find("Resposta da Impressora Daruma inválida"), std::string::npos) << erro;
    EXPECT_EQ(Fiscais().size(), 1u);
  }
}

// A value wider than its field is refused before anything is sent, the field
// named: cut to its first digits it would be another value.
TEST_F(DarumaPeloComponente, ValorMaiorQueOCampoRecusado) {
  FS700H();
  ecf.Ativar();
  ecf.AbreCupom();
  impressora.LimparComandos();
  struct Caso {
    std::function<void()> f;
    std::string campo;
  } casos[] = {
      {[&] { ecf.VendeItem("1", "A", "18,00", 10000, 1, 0, "UN", "$", "D", -1); }, "Quantidade 10000"},
      {[&] { ecf.DescontoAcrescimoItemAnterior(100, "D", "%", 1); }, "Desconto/acréscimo 100"},
      {[&] { ecf.CancelaItemVendido(1000); }, "Item 1000"},
      {[&] { ecf.CancelaItemVendidoParcial(1000, 1); }, "Item 1000"},
      {[&] { ecf.ProgramaAliquota(100, 'T'); }, "Alíquota 100"},
      {[&] { ecf.LeituraMemoriaFiscal(1, 1000000); }, "Redução final 1000000"},
  };
  for (const auto& c : casos) {
    const std::string erro = ErroDe<EVURuECFCMDInvalido>(c.f);
    EXPECT_NE(erro.find(c.campo), std::string::npos) << erro;
    EXPECT_NE(erro.find("não cabe no campo"), std::string::npos) << erro;
  }
  EXPECT_TRUE(Fiscais().empty());
}

// A reply too short for the fields it answers is invalid, never a value of
// 0: the item, the subtotal and the older family's subtotal reading, each
// sent once.
TEST_F(DarumaPeloComponente, RespostaCurtaParaSeusCamposEInvalida) {
  const std::string item = "\x1C" "F\xCF";
  struct Caso {
    const char* nome;
    bool antiga;
    std::string comando;  // the command the reply answers (its start)
    std::string resposta;
    std::function<void()> f;
  } casos[] = {
      {"item sem os dados", false, item, RespFS(0),
       [&] { ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1); }},
      {"subtotal cortado no campo", false, "\x1C" "F\xCE", RespFS(0, 0, 0, "X00000"),
       [&] { ecf.SubtotalizaCupom(0); }},
      {"subtotal da FS-345", true, "\x1B\xEF", ":\x1B\xEF" "0001" "4" "000000\r", [&] { ecf.GetSubtotal(); }},
  };
  for (const auto& c : casos) {
    if (c.antiga) RoteiroFS345(impressora);
    else FS700H();
    ecf.Ativar();
    if (!c.antiga) ecf.AbreCupom();
    impressora.LimparComandos();
    // Every command that begins so gets the short reply.
    for (const std::string& cmd : {std::string("\x1C" "F\xCF" "01" "0001000" "00002500") + std::string(12, '0') +
                                       "18" "101" + std::string(11, ' ') + "UN " "T" "PRATO FEITO" + kFimTexto,
                                   std::string("\x1C" "F\xCE" "1000000000000"), std::string("\x1B\xEF")})
      if (cmd.compare(0, c.comando.size(), c.comando) == 0) impressora.Responde(cmd, c.resposta);
    const std::string erro = ErroDe<EVURuECFSemResposta>(c.f);
    EXPECT_NE(erro.find("Resposta da Impressora Daruma inválida"), std::string::npos) << c.nome << ": " << erro;
    EXPECT_NE(erro.find("resposta curta"), std::string::npos) << c.nome << ": " << erro;
    int enviados = 0;
    for (const auto& cmd : impressora.Comandos()) enviados += cmd.compare(0, c.comando.size(), c.comando) == 0;
    EXPECT_EQ(enviados, 1) << c.nome;
    ecf.Desativar();
  }
}

// The FS-2000 answers every command with its error in positions 3-4: a reply
// that lost them says nothing of success, is an error and is not sent again.
TEST_F(DarumaPeloComponente, FS2000RespostaSemOCodigoEErro) {
  RoteiroFS2000(impressora);
  ecf.Ativar();
  for (const std::string r : {":\r", ":1\r", ":10\r"}) {
    impressora.Responde("\x1B\xC8", r);
    impressora.LimparComandos();
    const std::string erro = ErroDe<EVURuECFSemResposta>([&] { ecf.AbreCupom(); });
    EXPECT_NE(erro.find("Resposta da Impressora Daruma inválida"), std::string::npos) << erro;
    EXPECT_EQ(impressora.Vezes("\x1B\xC8"), 1);
  }
  // Its whole reply still opens the coupon.
  impressora.Responde("\x1B\xC8", ":1000000\r");
  EXPECT_NO_THROW(ecf.AbreCupom());
}

// A rate table whose reading went silent once is read again by the next sale.
TEST_F(DarumaPeloComponente, TabelaQueFalhouECarregadaNaVendaSeguinte) {
  FS700H();
  ecf.Ativar();
  std::string registro = "01800";
  for (int i = 2; i <= 16; ++i) registro += "0\xFF" "000";
  impressora.Responde(CmdRegistro(125), std::vector<std::string>{"", RespRegistro(125, registro)});
  ecf.AbreCupom();
  EXPECT_THROW(ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1), std::exception);
  ecf.CancelaCupom();
  impressora.LimparComandos();
  ecf.AbreCupom();
  ecf.VendeItem("101", "PRATO FEITO", "18,00", 1, 25, 0, "UN", "$", "D", -1);
  const auto fiscais = Fiscais();
  ASSERT_EQ(fiscais.size(), 2u);
  EXPECT_EQ(fiscais[1].substr(0, 5), "\x1C" "F\xCF" "01");
}

// The same FS-700H as the program configures it (settings file and
// AplicaConfiguracaoECF): the model's line, the sale, cancellation, X and Z;
// then a rate reading that fails once and the sale that follows.
TEST_F(DarumaPeloComponente, EstradaDoProgramaComSuaLinha) {
  FS700H();
  estrada_ecf::Estacao estacao(ecfDaruma, pty.Caminho());
  TVURuECF programa;
  estacao.Ativa(programa);
  estrada_ecf::ConfereLinha(pty.Linha(), B9600, 0);
  EXPECT_NE(pty.Linha().c_cflag & CRTSCTS, 0u) << "RTS/CTS do modelo";
  impressora.LimparComandos();
  estrada_ecf::Cupom(programa);
  estrada_ecf::CancelamentoLeituraXReducaoZ(programa);
  std::vector<std::string> aliquotas;
  for (const auto& c : Fiscais())
    if (c.compare(0, 3, "\x1C" "F\xCF") == 0) aliquotas.push_back(c.substr(3, 2));
  EXPECT_EQ(aliquotas, (std::vector<std::string>{"01", "17", "19", "21"}));
  programa.Desativar();

  std::string registro = "01800";
  for (int i = 2; i <= 16; ++i) registro += "0\xFF" "000";
  TVURuECF outra;
  estacao.Ativa(outra);
  estrada_ecf::VendaAposTabelaQueFalhou(
      outra, [&] { impressora.Responde(CmdRegistro(125), std::vector<std::string>{""}); },
      [&] { impressora.Registro(125, registro); });
}

}  // namespace
