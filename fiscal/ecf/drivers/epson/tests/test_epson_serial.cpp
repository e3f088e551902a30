// The Epson driver on a scripted printer over the pseudo-terminal: activation,
// the acknowledgement loop, replies the driver must refuse or drop, and the
// printer's return codes.

#include <gtest/gtest.h>

#include "EpsonTeste.h"

namespace epson_teste::serial {

using EpsonSerial = EpsonPty;

TEST_F(EpsonSerial, AtivacaoLeColunasDecimaisChequesEGeracao) {
  imp.Iniciar();
  d->Ativar();
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_FALSE(d->UsarDLL());
  EXPECT_EQ(imp.Comandos(), (std::vector<std::string>{"0905/0000", "0585/0000", "090A/0000", "0402/0000"}));
  EXPECT_EQ(d->Colunas(), 56);
  EXPECT_EQ(d->DecimaisQtd(), 3);
  EXPECT_EQ(d->DecimaisPreco(), 2);
  EXPECT_TRUE(d->ImprimeChequeDisponivel());
  EXPECT_TRUE(d->LeituraCMC7Disponivel());
  EXPECT_TRUE(d->IsFBIII());
  EXPECT_EQ(d->GetSubModeloECF(), "TM-T81 FBIII");
  EXPECT_EQ(Velocidade(pty), B38400);
}

TEST_F(EpsonSerial, ColunasNuncaAbaixoDe48EDecimaisInvalidosMantidos) {
  imp.Define("0905", {{"40"}});
  imp.Define("0585", {{"x", ""}});
  imp.Define("090A", {{"", "", "", "", "N", "", "", "", "", "", "", "", "", "", "N"}});
  imp.Define("0402", {{"S", "M", "", "TM-T88"}});
  imp.Iniciar();
  d->Ativar();
  EXPECT_EQ(d->Colunas(), 48);
  EXPECT_EQ(d->DecimaisQtd(), 3);
  EXPECT_EQ(d->DecimaisPreco(), 3);
  EXPECT_FALSE(d->ImprimeChequeDisponivel());
  EXPECT_FALSE(d->IsFBIII());
}

// A printer set to 115200 hears nothing at 38400: the driver tries the
// other speed once and reads the configuration there.
TEST_F(EpsonSerial, ImpressoraSoEm115200EncontradaDepoisDoSilencio) {
  imp.Roteiro([this](const Pedido&, const std::string&) -> std::vector<PedacoPty> {
    if (Velocidade(pty) != B115200) return {{0, ""}};  // the line garbles everything: no answer
    return {};
  });
  imp.Iniciar();
  d->Ativar();
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_EQ(dono.device.GetBaud(), 115200);
  EXPECT_EQ(d->Colunas(), 56);
  // Known now: a later silence is not another speed hunt.
  d->Desativar();
  EXPECT_FALSE(d->GetAtivo());
}

TEST_F(EpsonSerial, ImpressoraMudaNasDuasVelocidadesFalhaEFicaInativa) {
  imp.Roteiro([](const Pedido&, const std::string&) { return std::vector<PedacoPty>{{0, ""}}; });
  imp.Iniciar();
  const std::string erro = ErroDe<EVURuECFNaoInicializado>([&] { d->Ativar(); });
  EXPECT_EQ(erro, "Erro inicializando a impressora Epson\r\nImpressora Epson não responde (ACK = 0)");
  EXPECT_FALSE(d->GetAtivo());
  EXPECT_EQ(imp.Contar("0905"), 2);
}

TEST_F(EpsonSerial, PortaQueNaoESerialRecusada) {
  dono.device.SetPorta("/tmp/quorvi-epson-arquivo.txt");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->Ativar(); }),
            "A impressora: Epson requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)");
  EXPECT_FALSE(d->GetAtivo());
}

// The printer NAKs the frame; the operator asks to try again and the same
// frame, with its sequence byte, goes once more.
TEST_F(EpsonSerial, QuadroComNAKReenviadoComAMesmaSequencia) {
  Ativar();
  std::atomic<int> vez{0};
  imp.Roteiro([&](const Pedido& p, const std::string&) -> std::vector<PedacoPty> {
    if (p.comando == "0708/0000" && vez++ == 0) return {{0, std::string(1, kNAK)}};
    return {};
  });
  imp.Define("0708", {{"S"}});
  std::vector<std::string> perguntas;
  d->OnMsgRetentar = [&](const std::string& Mensagem, const std::string& Situacao, bool& Result) {
    perguntas.push_back(Situacao + ": " + Mensagem.substr(0, Mensagem.find("\r\n\r\n")));
    Result = true;
  };
  EXPECT_TRUE(d->GetGavetaAberta());
  EXPECT_EQ(perguntas, (std::vector<std::string>{"LerACK: Impressora Epson não reconheceu o Comando\r\n (NACK)"}));
  const auto pedidos = imp.Pedidos();
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[0].seq, pedidos[1].seq);
  EXPECT_EQ(pedidos[0].comando, pedidos[1].comando);
}

TEST_F(EpsonSerial, AckInvalidoSemNovaTentativaLevaOErro) {
  Ativar();
  imp.Roteiro([](const Pedido&, const std::string&) { return std::vector<PedacoPty>{{0, "X"}}; });
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->GetGavetaAberta(); }),
            "Erro. Resposta da Impressora Epson inválida\r\n (ACK = 88)");
}

// Replies the driver throws away while it goes on reading: a working-status
// frame in front of the reply, a reply of another sequence byte.
TEST_F(EpsonSerial, StatusDeTrabalhoEOutraSequenciaDescartados) {
  Ativar();
  std::atomic<int> vez{0};
  imp.Roteiro([&](const Pedido& p, const std::string& q) -> std::vector<PedacoPty> {
    if (q.size() == 1) return {};
    const std::string bom = Quadro(p.seq, Resp{{vez == 0 ? "S" : "N"}});
    if (vez++ == 0) return {{0, std::string(1, kACK) + kEpsonStatusTrabalhando}, {30, bom}};
    return {{0, std::string(1, kACK) + Quadro(static_cast<std::uint8_t>(p.seq - 1), Resp{{"S"}})}, {30, bom}};
  });
  EXPECT_TRUE(d->GetGavetaAberta());
  EXPECT_FALSE(d->GetGavetaAberta()) << "a resposta de outra sequência foi tomada";
}

// A printer that answers at once, its reply's STX standing for the
// acknowledgement: that byte is the start of the reply, not lost.
TEST_F(EpsonSerial, RespostaSemACKComecaNoSTX) {
  Ativar();
  imp.Roteiro([](const Pedido& p, const std::string& q) -> std::vector<PedacoPty> {
    if (q.size() == 1) return {};
    return {{0, Quadro(p.seq, Resp{{"S"}})}};
  });
  EXPECT_TRUE(d->GetGavetaAberta());
}

TEST_F(EpsonSerial, SomaErradaRespondidaComNAKEAceitaNaRepeticao) {
  Ativar();
  std::atomic<int> naks{0};
  std::uint8_t seq = 0;
  imp.Roteiro([&](const Pedido& p, const std::string& q) -> std::vector<PedacoPty> {
    if (q == std::string(1, kNAK)) {
      ++naks;
      return {{0, Quadro(seq, Resp{{"S"}})}};
    }
    seq = p.seq;
    std::string errado = Quadro(p.seq, Resp{{"N"}});
    errado.back() = errado.back() == '0' ? '1' : '0';
    return {{0, std::string(1, kACK) + errado}};
  });
  EXPECT_TRUE(d->GetGavetaAberta());
  EXPECT_EQ(naks, 1);
  // Without the check the wrongly summed reply is taken as it came.
  d->SetVerificaChecksum(false);
  EXPECT_FALSE(d->GetGavetaAberta());
  EXPECT_EQ(naks, 1);
}

struct CasoRetorno {
  const char* codigo;
  std::string erro;
};

TEST_F(EpsonSerial, CodigosDeRetornoRecusamComOCodigo) {
  Ativar();
  const CasoRetorno casos[] = {
      {"0102", "Erro retornado pela Impressora: Epson\r\n\r\nErro: 0102 - Comando inválido para documento atual."},
      // A code without a text is still a refusal.
      {"0104", "Erro retornado pela Impressora: Epson\r\n\r\nErro: 0104 - Erro desconhecido."},
      {"0A15", "Erro retornado pela Impressora: Epson\r\n\r\nErro: 0A15 - Cancelamento de CDC necessária."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    imp.Define("0708", Resp{{}, c.codigo});
    try {
      d->GetGavetaAberta();
      ADD_FAILURE() << "aceito";
    } catch (const EVURuECFEpsonRecusa& e) {
      EXPECT_EQ(std::string(e.what()), c.erro);
      EXPECT_EQ(e.Retorno, c.codigo);
    }
  }
}

TEST_F(EpsonSerial, FaltaDePapelVaiAoTratamentoDePapel) {
  Ativar();
  imp.Define("0708", Resp{{"S"}, "0304"});
  EXPECT_EQ(ErroDe<EVURuECFSemPapel>([&] { d->GetGavetaAberta(); }), "FIM DE PAPEL");
  d->IgnorarErroSemPapel = true;
  EXPECT_TRUE(d->GetGavetaAberta());
}

TEST_F(EpsonSerial, ComandoEmTextoComExtensaoEParametros) {
  Ativar();
  d->EnviaComando("0802" + std::string(1, kFS) + "0001" + std::string(1, kFS) + "abc");
  d->EnviaComando("0E01");
  const auto p = imp.Pedidos();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].comando, "0802/0001");
  EXPECT_EQ(p[0].params, std::vector<std::string>{"abc"});
  EXPECT_EQ(p[1].comando, "0E01/0000");
}

}  // namespace epson_teste::serial
