// The Bematech driver on the scripted printer: the probe of the protocol
// generation, the acknowledgement loop, status handling, replies of variable
// length and a printer that stops answering.

#include <gtest/gtest.h>

#include <chrono>

#include "ImpressoraBematech.h"

using namespace bematech_teste;

namespace {

class BematechDriver : public BematechPty {};

TEST_F(BematechDriver, FSDetectadoELidoNaAtivacao) {
  PrinterFS(impressora);
  d->Ativar();
  EXPECT_TRUE(d->FS());
  EXPECT_TRUE(d->EscMFD());
  EXPECT_TRUE(d->Termica());
  EXPECT_EQ(d->GetNumVersao(), "010100");
  EXPECT_EQ(d->GetSubModeloECF(), "MP-4200 TH FI");
  EXPECT_EQ(d->LeUsuarioMFD(), "1");
  EXPECT_EQ(d->Colunas(), 48);
  EXPECT_EQ(pty.PedidosInteiros(), (std::vector<std::string>{Q("\x13"), Q("#\x29"), Q("#\x3c"), Q("#\x0b"),
                                                             Q("#\x28")}));
}

TEST_F(BematechDriver, SoESCFicaNoESCSalvoSeResponderORegistrador41) {
  PrinterESC(impressora);
  impressora.registros[0] = "5708000000012AB";
  d->Ativar();
  EXPECT_FALSE(d->FS());
  EXPECT_FALSE(d->EscMFD());
  EXPECT_EQ(d->GetNumVersao(), "0310");
  EXPECT_EQ(d->Colunas(), 40) << "número de série 5708 imprime 40 colunas";
  const std::string fs19 = Quadro("\x1c\x13");
  auto esc = [](const std::string& c) { return Quadro(kESC + c); };
  // The FS probe refused three times without a question, then the ESC one.
  EXPECT_EQ(pty.PedidosInteiros(), (std::vector<std::string>{fs19, fs19, fs19, esc("\x13"), esc("#\x29"),
                                                             esc("#\x01"), esc("#\x0b"), esc(std::string("#\0", 2))}));

  // The same old printer, but one that knows register 41: FS from then on.
  d->Desativar();
  impressora.Mudar([](Impressora& p) {
    p.fala25MFD = true;
    p.registros[41] = BCD("010000");
    p.gancho = [](const std::string& c, bool FS) -> std::optional<Resposta> {
      if (FS && c == "\x13") return Resposta{21};
      return std::nullopt;
    };
  });
  pty.LimparPedidos();
  d->Ativar();
  EXPECT_TRUE(d->FS());
  const auto pedidos = pty.PedidosInteiros();
  ASSERT_GE(pedidos.size(), 6u);
  EXPECT_EQ(pedidos[4], esc("#\x29"));
  EXPECT_EQ(pedidos[5], Quadro("\x1c#\x3c"));
}

TEST_F(BematechDriver, ImpressoraQueNaoRespondeNaoAtiva) {
  impressora.fala25MFD = false;
  impressora.falaESC = false;
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->Ativar(); }),
            "Impressora Bematech não reconheceu o Comando\r\n (ACK = 21)");
  EXPECT_FALSE(d->GetAtivo());
  EXPECT_FALSE(dono.device.GetAtivo());
}

// Acknowledgements that are no acknowledgement: the first two failures are
// sent again after a pause, the third asks the operator.
TEST_F(BematechDriver, ACKInvalidoDuasVezesEmSilencioDepoisAPergunta) {
  struct Caso {
    int ack;
    std::string texto;
  } casos[] = {{-1, "Impressora Bematech não responde (ACK = 0)"},
               {21, "Impressora Bematech não reconheceu o Comando\r\n (ACK = 21)"},
               {9, "Erro. Resposta da Impressora Bematech inválida\r\n (ACK = 9)"}};
  PrinterFS(impressora);
  Ativar();
  for (const auto& c : casos) {
    int vistos = 0;
    impressora.Mudar([&](Impressora& p) {
      p.gancho = [&, ack = c.ack](const std::string& cmd, bool) -> std::optional<Resposta> {
        if (cmd != "\x23\x0e") return std::nullopt;
        // Three bad answers, then the printer comes back.
        if (++vistos <= 3) return Resposta{ack};
        return Resposta{255, BCD("0007")};
      };
    });
    std::vector<std::string> perguntas;
    d->Retentar = true;
    d->OnMsgRetentar = [&](const std::string& Mensagem, const std::string& Situacao, bool& Result) {
      perguntas.push_back(Situacao + "|" + Mensagem);
      Result = true;
    };
    pty.LimparPedidos();
    EXPECT_EQ(d->GetNumECF(), "0007") << c.ack;
    EXPECT_EQ(pty.PedidosInteiros().size(), 4u) << c.ack;
    ASSERT_EQ(perguntas.size(), 1u) << c.ack;
    EXPECT_EQ(perguntas[0], "LerACK|" + c.texto +
                                "\r\n\r\nSe o problema persistir, verifique os cabos, ou\r\n"
                                "experimente desligar a impressora durante 5 seg,\r\n"
                                "liga-la novamente, e repetir a operação...");
    d->Desativar();
    d->Retentar = false;
    d->OnMsgRetentar = nullptr;
    impressora.Mudar([](Impressora& p) { p.gancho = nullptr; });
    Ativar();
  }
  // Refused at the question, the failure passes on.
  impressora.Mudar([](Impressora& p) {
    p.gancho = [](const std::string&, bool) -> std::optional<Resposta> { return Resposta{21}; };
  });
  d->Retentar = true;
  d->OnMsgRetentar = [](const std::string&, const std::string&, bool& Result) { Result = false; };
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->GetNumCupom(); }),
            "Impressora Bematech não reconheceu o Comando\r\n (ACK = 21)");
}

TEST_F(BematechDriver, StatusAvisaPoucoPapelEFimDePapelVaiAoTratamento) {
  PrinterESC(impressora);
  Ativar();
  int avisos = 0;
  d->OnMsgPoucoPapel = [&](TVURuECFClass*) { ++avisos; };
  auto com = [&](int st1, int st2) {
    impressora.Mudar([=](Impressora& p) {
      p.gancho = [=](const std::string&, bool) -> std::optional<Resposta> { return Resposta{6, "", st1, st2}; };
    });
  };
  com(0x40, 0);
  EXPECT_NO_THROW(d->CancelaItemVendido(1));
  EXPECT_EQ(avisos, 1);
  EXPECT_TRUE(d->GetPoucoPapel());
  // Within the interval the warning is not repeated, but a new coupon shows it again.
  d->CancelaItemVendido(1);
  EXPECT_EQ(avisos, 1);
  d->AbreCupom();
  EXPECT_EQ(avisos, 2);
  com(0x80 | 0x01, 0x01);
  EXPECT_EQ(ErroDe<EVURuECFSemPapel>([&] { d->CancelaItemVendido(1); }), "FIM DE PAPEL");
  d->IgnorarErroSemPapel = true;
  EXPECT_NO_THROW(d->CancelaItemVendido(1));
  com(0x04, 0x01);
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->CancelaItemVendido(1); }),
            "Erro retornado pela Impressora: Bematech\r\n\r\nComando não executado\r\nComando inexistente\r\n");
  EXPECT_EQ(d->ST1(), 0x04);
}

TEST_F(BematechDriver, RespostaVariavelTerminaNoETXAposUmSegundoSemBytes) {
  PrinterFS(impressora);
  Ativar();
  // The reply comes in two pieces, each ending in ETX; only the silence after
  // the second one ends it.
  pty.ResponderPedidos(QuadroInteiro,
                       [](const std::string&) {
                         return std::vector<PedacoPty>{{0, std::string("\x06\x00\x00\x00\x00LINHA 1\x03", 13)},
                                                       {300, std::string("LINHA 2\x03\x00", 9)}};
                       });
  const auto inicio = std::chrono::steady_clock::now();
  const AnsiString r = d->Comando("\x45", -1);
  EXPECT_EQ(r, std::string("LINHA 1\x03LINHA 2\x03", 16));
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(1200));

  // Two status bytes that are not zero end a variable reply at once.
  pty.ResponderPedidos(QuadroInteiro,
                       [](const std::string&) { return std::vector<PedacoPty>{{0, std::string("\x06\x01\x00\x01\x00", 5)}}; });
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->Comando("\x45", -1); }),
            "Erro retornado pela Impressora: Bematech\r\n\r\nComando inválido\r\n");
}

TEST_F(BematechDriver, ImpressoraMudaAposOACKEstouraOTimeOutDoContrato) {
  PrinterFS(impressora);
  Ativar();
  impressora.Mudar([](Impressora& p) {
    p.gancho = [](const std::string&, bool) -> std::optional<Resposta> {
      Resposta r;
      r.semResposta = true;
      return r;
    };
  });
  EXPECT_EQ(ErroDe<EVURuECFTimeOut>([&] { d->GetNumCupom(); }), "Impressora Bematech não está respondendo");
  EXPECT_FALSE(d->GetAguardandoResposta());
  EXPECT_EQ(pty.PedidosInteiros().size(), 1u);
}

}  // namespace
