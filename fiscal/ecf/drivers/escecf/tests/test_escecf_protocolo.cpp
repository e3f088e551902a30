// The ESC/ECF exchange on a scripted printer behind a pseudo-terminal: the
// handshake, ACK and status polling, busy replies, answers in blocks, blocks
// of another sequence, re-synchronised retries, paper out and silence.

#include <gtest/gtest.h>

#include <chrono>

#include "ImpressoraEscECF.h"

namespace escecf_teste {

using Relogio = std::chrono::steady_clock;

class EscECFProtocolo : public EscECFPty {};

// The register read of every getter: SYN, the frame with the SEQ after the
// printer's, ACK, then ENQ for block 0; the trailing "|" of the data dropped.
TEST_F(EscECFProtocolo, SincronizaEnviaEPergunta) {
  imp.seqSyn = 0xFF;
  imp.Registro("8|0", "12|34||");
  Ativar();
  EXPECT_EQ(d->RetornaInfoECF("8"), "12|34");
  EXPECT_EQ(d->EscECFResposta().Params().Lines, (std::vector<std::string>{"12", "34", ""}));
  const auto q = imp.Quadros();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].SEQ, 0x01) << "0xFF + 1 na ativação, depois + 1 por resposta";
  EXPECT_EQ(q[0].Texto, "8|0|");
  EXPECT_EQ(imp.Status(), std::vector<int>{0});
  EXPECT_EQ(imp.Syns(), 0) << "já sincronizado: sem novo SYN";
  EXPECT_EQ(pty.PedidosInteiros().front(), B({0x01, 0x01, 0x1A, 0x00, 0x04, 0x00}) + "8|0|" + B({0x7F}));
}

TEST_F(EscECFProtocolo, SynDe16FFDaSEQZero) {
  imp.seqSyn = 0xFF;
  d->Ativar();
  const auto q = imp.QuadrosDe(26);
  ASSERT_FALSE(q.empty());
  EXPECT_EQ(q[0].SEQ, 0x00);
}

TEST_F(EscECFProtocolo, OcupadoAntesDoACKReenviaDepoisPergunta) {
  Ativar();
  int quadros = 0;
  imp.roteiro = [&](const Quadro&) {
    Atendimento a;
    if (++quadros == 1) {
      a.AoQuadro = {Curta(escecf::DC1, 0, Ret(0))};  // busy before taking the frame
      return a;
    }
    a.AoStatus = {Bruto(Curta(escecf::DC1, 0, Ret(0))), {"ok|"}};
    return a;
  };
  const auto inicio = Relogio::now();
  EXPECT_EQ(d->RetornaInfoECF("1|1"), "ok");
  EXPECT_GE(Relogio::now() - inicio, std::chrono::milliseconds(100)) << "o reenvio espera 100 ms";
  const auto q = imp.Quadros();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].Bruto, q[1].Bruto) << "o mesmo quadro outra vez";
  EXPECT_EQ(imp.Status(), (std::vector<int>{0, 0})) << "ocupado após o ACK: só pergunta de novo";
}

// A Bematech that keeps answering busy to a register read is looping: after
// time-out / 50 ms of busy replies the frame goes again.
TEST_F(EscECFProtocolo, LaçoDeOcupadoNumBematechReenviaOQuadro) {
  Ativar("BEMATECH");
  d->SetTimeOut(1);
  int quadros = 0;
  imp.roteiro = [&](const Quadro&) {
    Atendimento a;
    if (++quadros == 1) {
      for (int i = 0; i < 60; ++i) a.AoStatus.push_back(Bruto(Curta(escecf::DC1, 0, Ret(0))));
    } else {
      a.AoStatus.push_back({"pronto|"});
    }
    return a;
  };
  EXPECT_EQ(d->RetornaInfoECF("1|1"), "pronto");
  EXPECT_EQ(imp.Quadros().size(), 2u);
  EXPECT_GE(imp.Status().size(), 20u);
}

TEST_F(EscECFProtocolo, RespostaEmTresBlocosJuntaOsCampos) {
  Ativar();
  imp.roteiro = [](const Quadro&) {
    Atendimento a;
    a.AoStatus = {{"a|b|", 0, Ret(0)}, {"c|", 0, Ret(0)}, {"d|e", 0, Ret(1)}};
    return a;
  };
  EXPECT_EQ(d->RetornaInfoECF("17|3"), "d|e");
  EXPECT_EQ(d->EscECFResposta().Params().Lines, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(imp.Status(), (std::vector<int>{0, 1, 2}));
}

TEST_F(EscECFProtocolo, BlocoDeOutraSequenciaDesprezadoEPedidoDeNovo) {
  Ativar();
  imp.roteiro = [](const Quadro&) {
    Atendimento a;
    Bloco velho{"velho|"};
    velho.DesvioSEQ = -1;
    a.AoStatus = {velho, {"novo|"}};
    return a;
  };
  EXPECT_EQ(d->RetornaInfoECF("1|1"), "novo");
  EXPECT_EQ(d->EscECFResposta().Params().Lines, std::vector<std::string>{"novo"});
  EXPECT_EQ(imp.Status(), (std::vector<int>{0, 0}));
}

TEST_F(EscECFProtocolo, ErroDeProtocoloRessincronizaEReenvia) {
  Ativar();
  int quadros = 0;
  imp.roteiro = [&](const Quadro&) {
    Atendimento a;
    a.AoStatus.push_back(++quadros == 1 ? Bloco{"", 15, Ret(1)} : Bloco{"ok|"});
    return a;
  };
  EXPECT_EQ(d->RetornaInfoECF("1|1"), "ok");
  const auto q = imp.Quadros();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(imp.Syns(), 1);
  EXPECT_EQ(q[1].SEQ, static_cast<std::uint8_t>(imp.seqSyn + 1)) << "a SEQ do novo SYN";
}

TEST_F(EscECFProtocolo, Daruma140SeisVezesFalhaAposAQuintaTentativa) {
  Ativar("DARUMA AUTOMACAO");
  imp.roteiro = [](const Quadro&) {
    Atendimento a;
    a.AoStatus.push_back({"", 16, Ret(140)});
    return a;
  };
  // After the fifth new handshake the refusal stands: nobody is asked to try again.
  int perguntas = 0;
  d->OnMsgRetentar = [&](const std::string&, const std::string&, bool& r) {
    ++perguntas;
    r = false;
  };
  const std::string erro = ErroDe<EVURuECFSemResposta>([&] { d->RetornaInfoECF("1|1"); });
  EXPECT_EQ(erro, "Erro retornado pela Impressora: DARUMA AUTOMACAO\r\n\r\n"
                  "Categoria: 16-Erro específico do Fabricante\r\nMotivo: 140-Relógio está travado");
  EXPECT_EQ(perguntas, 0);
  EXPECT_EQ(imp.Quadros().size(), 6u);
  EXPECT_EQ(imp.Syns(), 5);

  // Another brand's 16/140 is not retried.
  auto daruma140 = imp.roteiro;
  imp.roteiro = nullptr;
  Ativar("GENERICA");
  imp.roteiro = daruma140;
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->RetornaInfoECF("1|1"); }).substr(0, 31),
            "Erro retornado pela Impressora:");
  EXPECT_EQ(imp.Quadros().size(), 1u);
}

TEST_F(EscECFProtocolo, SemPapelVaiAoTratamentoDePapel) {
  Ativar();
  imp.roteiro = [](const Quadro&) {
    Atendimento a;
    a.AoStatus.push_back({"", 12, Ret(1)});
    return a;
  };
  EXPECT_EQ(ErroDe<EVURuECFSemPapel>([&] { d->RetornaInfoECF("1|1"); }), "FIM DE PAPEL");
  int avisos = 0;
  d->OnErrorSemPapel = [&](TVURuECFClass*) { ++avisos; };
  EXPECT_NO_THROW(d->RetornaInfoECF("1|1"));
  EXPECT_EQ(avisos, 1);
}

// After its ACK the printer holds the command: silence is asked about with
// ENQ, never answered by the frame again, and the call ends at the time-out.
TEST_F(EscECFProtocolo, SilencioAposOACKNaoReenviaEEstouraOTempo) {
  Ativar();
  imp.roteiro = [](const Quadro&) { return Atendimento{}; };  // ACK, then nothing to any ENQ
  d->EscECFComando().SetCMD(6);
  const auto inicio = Relogio::now();
  EXPECT_EQ(ErroDe<EVURuECFTimeOut>([&] { d->EnviaComando(""); }), "Impressora GENERICA não está respondendo");
  EXPECT_LT(Relogio::now() - inicio, std::chrono::seconds(4));
  EXPECT_EQ(imp.QuadrosDe(6).size(), 1u) << "o quadro foi reenviado";
  EXPECT_GE(imp.Status().size(), 2u) << "a impressora não foi perguntada de novo";
  EXPECT_FALSE(d->GetAguardandoResposta());
}

}  // namespace escecf_teste
