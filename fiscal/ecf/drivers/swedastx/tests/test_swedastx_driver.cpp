// The Sweda STX driver on the scripted printer: the send cycle with its
// acknowledged blocks, the section cache, activation, state, readings,
// tables and the last Z data.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "SwedaSTXTeste.h"
#include "VURuPlataforma.h"

namespace swedastx_driver {

using swedastx_teste::Bloco;
using swedastx_teste::BlocoImpressora;
using swedastx_teste::ImpressoraSwedaSTX;
using swedastx_teste::SwedaSTXPty;

TEST_F(SwedaSTXPty, AtivacaoLeSecoesEPrimeiroQuadroTemSequencia43) {
  // The model data must be in place before activation reads R2. After 35 blanks come the letter
  // and "08", and "0448" fills positions 45 to 48; Colunas divides it by 8, giving 56.
  imp.secoes["R2"] = std::string(35, ' ') + "A" + "08" + std::string(6, ' ') + "0448";
  imp.Iniciar();
  d->Ativar();
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_EQ(imp.Comandos(), (std::vector<std::string>{"34|I1", "34|H2", "34|U2", "34|R2"}));
  const auto pedidos = pty.PedidosInteiros();
  ASSERT_FALSE(pedidos.empty());
  // 0x2b is 43, the first sequence number. The check byte is summed over the whole frame, STX and
  // ETX included, and then appended.
  const std::string quadro = std::string("\x02\x2b") + "34|I1\x03";
  EXPECT_EQ(pedidos[0], quadro + swedastx_teste::Soma(quadro));
  EXPECT_EQ(d->VerProtocolo(), "E");
  EXPECT_EQ(d->DecimaisPreco(), 3);
  EXPECT_EQ(d->DecimaisQtd(), 3);
  EXPECT_EQ(d->Colunas(), 448 / 8);
  EXPECT_TRUE(d->MFD());
  EXPECT_TRUE(d->Termica());
  // The DTR/DSR handshake: the port holds DTR up towards the printer.
  EXPECT_TRUE(pty.SaidasModem() & TIOCM_DTR);
}

TEST_F(SwedaSTXPty, AtivacaoSemLetraDoProtocoloFalhaEFechaAPorta) {
  // Ninety blanks are long enough to reach the letter's place, so what fails here is the blank
  // letter and not a short section.
  imp.secoes["I1"] = std::string(90, ' ');
  imp.Iniciar();
  try {
    d->Ativar();
    FAIL() << "ativou";
  } catch (const EVURuECFNaoInicializado& e) {
    EXPECT_STREQ(e.what(), "Erro inicializando a impressora SWEDA");
  }
  // A failed activation must leave the driver inactive, so that a later call does not take the
  // port for a ready printer.
  EXPECT_FALSE(d->GetAtivo());
}

TEST_F(SwedaSTXPty, CacheDasSecoes) {
  // The first four digits are the CRO and the next four the CRZ. The remaining count follows from
  // the CRZ: 3681 plus the 12 already made is 3693.
  imp.secoes["A4"] = "00030012";
  imp.secoes["I8"] = "01/02/2026 10:20:30V";
  Ativar();
  EXPECT_EQ(d->GetNumCRO(), "0003");
  EXPECT_EQ(d->GetNumCRZ(), "0012");
  EXPECT_EQ(d->GetNumReducoesZRestantes(), "3681");
  // Three getters cost a single read of A4, because the section is kept after the first.
  EXPECT_EQ(imp.Comandos(), (std::vector<std::string>{"34|A4"}));
  // The text has the day first, so 01/02 is 1 February; the V after the seconds marks summer time.
  EXPECT_DOUBLE_EQ(d->GetDataHora(), EncodeDateTime(2026, 2, 1, 10, 20, 30, 0));
  EXPECT_TRUE(d->GetHorarioVerao());
  EXPECT_EQ(imp.Comandos().size(), 3u) << "I8 is read every time";
  // The counters may have moved after a command that is not a read, so the kept A4 is dropped and
  // the next getter asks the printer again.
  d->EnviaComando("09|1");  // a sale clears what was read
  EXPECT_EQ(d->GetNumCRO(), "0003");
  EXPECT_EQ(imp.Comandos(), (std::vector<std::string>{"34|A4", "34|I8", "34|I8", "09|1", "34|A4"}));
}

TEST_F(SwedaSTXPty, BlocosDaResposta) {
  Ativar();
  struct Caso {
    const char* nome;
    std::vector<BlocoImpressora> blocos;
    std::string resultado;  // the data of the final block
    int naks;
  };
  // The wrong check byte costs one NAK; the block is then sent again and its data accepted, so the
  // caller sees a normal result.
  BlocoImpressora errado = Bloco('+', "0000", "OK");
  errado.ChkErrado = true;
  BlocoImpressora ruido = Bloco('+', "0000", "OK");
  ruido.Antes = "\xff\x10";
  // Activation numbers its frames from 43, so 44 went to its second read and none of the commands
  // below carries it. A block with that number must be passed over without a NAK.
  BlocoImpressora alheio = Bloco('+', "0000", "VELHO");
  alheio.Seq = 44;
  const std::vector<Caso> casos = {
      {"progresso 0098 descartado", {Bloco('!', "0098"), Bloco('+', "0000", "OK")}, "OK", 0},
      {"byte de verificação errado", {errado}, "OK", 1},
      {"ruído antes do STX", {ruido}, "OK", 0},
      {"sequência alheia descartada", {alheio, Bloco('+', "0000", "OK")}, "OK", 0},
  };
  for (const auto& c : casos) {
    // The same blocks answer whichever command comes, until the next script replaces this one.
    imp.Script([&](const std::string&) { return std::optional(c.blocos); });
    imp.Limpar();
    const AnsiString r = d->EnviaComando("09|1");
    // Data start at position 10, after STX, sequence, two-character task, type and four-digit
    // code. Those nine bytes plus ETX and the check byte make the 11 subtracted: a 13-byte reply
    // leaves 2 characters, "OK".
    EXPECT_EQ(swedastx::Campo(r, 10, r.size() - 11), c.resultado) << c.nome;
    EXPECT_EQ(imp.Naks(), c.naks) << c.nome;
  }
  // A ">" data block and the "+" after it are both in the result.
  imp.Script([&](const std::string&) {
    // The ">" block does not end the command, the "+" does; the driver has to keep the first while
    // it waits for the second.
    return std::optional(std::vector<BlocoImpressora>{Bloco('>', "0000", "L1"), Bloco('+', "0000", "FIM")});
  });
  const AnsiString r = d->EnviaComando("09|1");
  EXPECT_NE(r.find("L1"), std::string::npos);
  EXPECT_NE(r.find("FIM"), std::string::npos);
  EXPECT_LT(r.find("L1"), r.find("FIM"));
}

TEST_F(SwedaSTXPty, CodigosDeErroEPapel) {
  Ativar();
  imp.Script([](const std::string& c) -> std::optional<std::vector<BlocoImpressora>> {
    // A "-" block ends the command as an error, and its code is turned into the text of the
    // message.
    if (c == "09|erro") return std::vector<BlocoImpressora>{Bloco('-', "0023")};
    // Of two "!" blocks the first, 0098, is progress and the wait goes on; 0125 means no paper and
    // ends the command with an exception type of its own.
    if (c == "09|papel") return std::vector<BlocoImpressora>{Bloco('!', "0098"), Bloco('!', "0125")};
    return std::nullopt;
  });
  try {
    d->EnviaComando("09|erro");
    FAIL() << "sem erro";
  } catch (const EVURuECFSemResposta& e) {
    EXPECT_STREQ(e.what(), "Erro retornado pela Impressora: SWEDA\r\n\r\nErro (0023) Erro na Sintaxe do Comando Enviado");
  }
  try {
    d->EnviaComando("09|papel");
    FAIL() << "sem erro";
  } catch (const EVURuECFSemPapel& e) {
    EXPECT_STREQ(e.what(), "FIM DE PAPEL");
  }
  int semPapel = 0;
  // With a handler set, the lack of paper is reported by one call to it and the exception is not
  // raised.
  d->OnErrorSemPapel = [&](TVURuECFClass*) { ++semPapel; };
  EXPECT_NO_THROW(d->EnviaComando("09|papel"));
  EXPECT_EQ(semPapel, 1);
}

TEST_F(SwedaSTXPty, SemACKDuasRetransmissoesEDepoisAPergunta) {
  Ativar();
  // The printer refuses every whole frame with NAK (answering each burst of
  // bytes instead would refuse one frame twice when it comes in two pieces);
  // the driver's acknowledgement of the activation's last reply may still be
  // on its way, and is a request of its own that gets no answer.
  const auto ack = [](const std::string& b) { return b.size() == 1 && b[0] == swedastx_teste::kACK; };
  // These two functions take over from the scripted replies: the first tells when the bytes
  // received form a whole request, the second what to answer.
  pty.ResponderPedidos(
      [ack](const std::string& b) {
        // ETX is the last byte but one because the check byte follows it; testing the last byte
        // would miss whole frames.
        return ack(b) || (b.size() >= 4 && b[0] == swedastx_teste::kSTX && b[b.size() - 2] == swedastx_teste::kETX);
      },
      [ack](const std::string& q) {
        // 0x15 is NAK, the 21 that the message shows as the ACK received.
        return ack(q) ? std::vector<PedacoPty>{} : std::vector<PedacoPty>{{0, "\x15"}};
      });
  std::vector<std::string> perguntas;
  // The question is asked only with Retentar on. The handler answers false, which ends the command
  // with the exception instead of another round.
  d->Retentar = true;
  d->OnMsgRetentar = [&](const std::string& Mensagem, const std::string& Situacao, bool& Result) {
    perguntas.push_back(Situacao + "|" + Mensagem);
    Result = false;
  };
  // Drops the activation's frames, so the count below is of this command alone.
  pty.LimparPedidos();
  EXPECT_THROW(d->EnviaComando("09|1"), EVURuECFSemResposta);
  ASSERT_EQ(perguntas.size(), 1u);
  EXPECT_EQ(perguntas[0],
            "LerACK|Impressora SWEDA não reconheceu o Comando\r\n (ACK = 21)"
            "\r\n\r\nSe o problema persistir, verifique os cabos, ou\r\n"
            "experimente desligar a impressora durante 5 seg,\r\n"
            "liga-la novamente, e repetir a operação...");
  // The same frame three times: two silent resends before the question.
  std::vector<std::string> pedidos = pty.PedidosInteiros();
  // Lone acknowledgements are requests too and would upset the count of three.
  std::erase_if(pedidos, ack);
  ASSERT_EQ(pedidos.size(), 3u);
  // A resend repeats the frame byte for byte, sequence number included; it does not take a new
  // one.
  EXPECT_EQ(pedidos[1], pedidos[0]);
  EXPECT_EQ(pedidos[2], pedidos[0]);
}

// What comes where the ACK was due: the reply block itself is the printer's
// reply (the frame was taken); a garbled byte before it leaves the command's
// fate unknown, its reply is let go with the line's quiet, and the next
// command reads its own acknowledgement and reply, never the one left over.
TEST_F(SwedaSTXPty, RespostaNoLugarDoACKEByteTruncado) {
  const struct {
    const char* caso;
    std::string noLugarDoAck;
    bool executado;
  } casos[] = {{"bloco sem ACK", "", true}, {"byte truncado", "\x7F", false}};
  Ativar();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    imp.Limpar();
    // One entry replaces one acknowledgement, so the second command gets the usual one. The empty
    // text sends nothing in its place, and the reply block comes first.
    imp.acks = {c.noLugarDoAck};
    bool ok = true;
    try {
      d->EnviaComando("09|1");
    } catch (const EVURuECFSemResposta&) {
      ok = false;
    }
    EXPECT_EQ(ok, c.executado);
    // The letter changes between the two commands, so "AB" (printer A, document B) can come only
    // from the reply to the second; one left over from "09|1" would not hold it.
    imp.documento = 'B';
    EXPECT_NE(d->EnviaComando("34").find("AB"), std::string::npos);
    imp.documento = 'A';
    // "09|1" appears once even when it failed: with its fate unknown, sending it again could run
    // it twice.
    EXPECT_EQ(imp.Comandos(), (std::vector<std::string>{"09|1", "34"}));
  }
}

TEST_F(SwedaSTXPty, EstadoPelasLetrasEBits) {
  Ativar();
  struct Caso {
    char impressora, documento;
    std::uint8_t st2;
    TVURuECFEstado estado;
  };
  // The printer's letter is judged first: B is blocked, C requires a Z and D is unknown, whatever
  // the document. With A the document's letter decides, and for document C the second status byte
  // tells payment (0x20) from sale (0x10); with neither bit the state is unknown.
  const std::vector<Caso> casos = {
      {'A', 'A', 0, estLivre},         {'A', 'C', 0x20, estPagamento}, {'A', 'C', 0x10, estVenda},
      {'A', 'C', 0, estDesconhecido},  {'A', 'D', 0, estNaoFiscal},    {'A', 'E', 0, estRelatorio},
      {'A', 'G', 0, estRelatorio},     {'A', 'I', 0, estRelatorio},    {'B', 'A', 0, estBloqueada},
      {'C', 'A', 0, estRequerZ},       {'D', 'A', 0, estDesconhecido},
  };
  for (const auto& c : casos) {
    imp.impressora = c.impressora;
    imp.documento = c.documento;
    imp.st2 = c.st2;
    EXPECT_EQ(d->GetEstado(), c.estado) << c.impressora << c.documento << int(c.st2);
  }
  imp.impressora = 'A';
  // Both bits of the first status byte are set at once, one for the open drawer and one for little
  // paper.
  imp.st1 = 0x04 | 0x20;
  EXPECT_TRUE(d->GetGavetaAberta());
  EXPECT_TRUE(d->GetPoucoPapel());
  d->Desativar();
  // The printer's letters are still A and A, which would read as estLivre, so the answer comes
  // from the driver being inactive.
  EXPECT_EQ(d->GetEstado(), estNaoInicializada);
}

TEST_F(SwedaSTXPty, FimDaImpressaoPelaLetraDoDocumento) {
  Ativar();
  // The first five letters mean printing has ended, the last three that it has not. E is among the
  // latter although GetEstado reports it as a report.
  for (const char letra : std::string("ACDGIBEF")) {
    imp.documento = letra;
    // The deadline starts at the clock's epoch, so finding it later than now shows that the call
    // renewed it, whether or not printing had ended.
    TVURuECFPrazo prazo{};
    const bool esperado = std::string("ACDGI").find(letra) != std::string::npos;
    EXPECT_EQ(d->VerificaFimImpressao(prazo), esperado) << letra;
    EXPECT_GT(prazo, TVURuECFRelogio::now()) << letra;
  }
  // One poll per call: the method asks once and leaves repeating to its caller.
  EXPECT_EQ(imp.Comandos(), std::vector<std::string>(8, "34"));
}

TEST_F(SwedaSTXPty, TabelasDasSecoes) {
  std::string d4 = "1800120007000500";
  // The fifth group of four digits is 2,50%, the rate that T5 must find.
  d4 += "0250";
  imp.secoes["D4"] = d4;
  imp.secoes["E4"] = "0500";
  // Each payment method takes 21 characters. XYZ is an incomplete third row and must not become a
  // method, hence the count of two.
  imp.secoes["B4"] = std::string("DINHEIRO") + std::string(13, ' ') + "CARTAO" + std::string(15, ' ') + "XYZ";
  imp.secoes["B2"] = "02";
  Ativar();
  std::string t5 = "T5";
  // T5 goes to the base search as TT05 (a plain T05 would look for the
  // index "05"); the rate found then names itself.
  TVURuECFAliquota* a = d->AchaICMSAliquota(t5);
  EXPECT_EQ(t5, "T05");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Indice, "T05");
  EXPECT_DOUBLE_EQ(a->Aliquota, 2.5);
  EXPECT_EQ(d->Aliquotas().Count(), 6);
  // The rate from E4 comes after the five from D4, with its own S numbering, so it sits at
  // position 5 as S01.
  EXPECT_EQ(d->Aliquotas()[5]->Indice, "S01");
  EXPECT_EQ(d->Aliquotas()[5]->GetTipo(), 'S');

  d->CarregaFormasPagamento();
  TVURuECFFormasPagamento& f = *d->ListaFormasPagamento();
  ASSERT_EQ(f.Count(), 2);
  EXPECT_EQ(f[0]->Indice, "01");
  // The description keeps its padding to 21 characters; it is not trimmed on loading.
  EXPECT_EQ(f[0]->Descricao, "DINHEIRO" + std::string(13, ' '));
  EXPECT_FALSE(f[0]->PermiteVinculado);
  EXPECT_EQ(f[1]->Indice, "02");
  EXPECT_TRUE(f[1]->PermiteVinculado);
}

TEST_F(SwedaSTXPty, DadosDaUltimaReducaoZ) {
  imp.secoes["D4"] = "1800";
  Ativar();
  // De counts from 1, so the places below can be read as field positions; replace keeps the
  // length, and later fields do not shift.
  auto campo = [](std::string& t, int De, const std::string& v) { t.replace(De - 1, v.size(), v); };
  std::string t(400, ' ');
  campo(t, 168, "0042");
  campo(t, 172, "05/03/2026 23:10:05");
  campo(t, 193, "000321");
  campo(t, 199, "05/03/2026");
  campo(t, 216, "0002");
  // A total is a key filled to five characters and 18 more for the value, the last two digits
  // being cents. Here T1800 names the 18% rate and 0000001800 is a total of 18,00.
  t += "T1800" + std::string(8, ' ') + "0000001800";
  t += "F1   " + std::string(14, '0') + "0100" + "F2   " + std::string(14, '0') + "0050";
  t += "N1   " + std::string(14, '0') + "0025" + "I3   " + std::string(14, '0') + "0010";
  t += "GT   " + std::string(12, '0') + "123456";
  imp.Script([&](const std::string& c) -> std::optional<std::vector<BlocoImpressora>> {
    if (c != "65|9999") return std::nullopt;
    // Seven characters go before t in the block's data, so position 1 of t is the eighth of the
    // data.
    return std::vector<BlocoImpressora>{Bloco('+', "0000", "1234567" + t)};
  });
  const std::string texto = d->GetDadosUltimaReducaoZ();
  const TVURuECFDadosRZ& z = d->DadosReducaoZClass();
  EXPECT_EQ(z.CRZ, 42);
  EXPECT_EQ(z.COO, 321);
  EXPECT_EQ(z.CRO, 2);
  EXPECT_DOUBLE_EQ(z.DataHoraEmissao, EncodeDateTime(2026, 3, 5, 23, 10, 5, 0));
  EXPECT_DOUBLE_EQ(z.ValorGrandeTotal, 1234.56);
  // F1 and F2 are added together: 1,00 + 0,50.
  EXPECT_DOUBLE_EQ(z.SubstituicaoTributariaICMS, 1.50);
  EXPECT_DOUBLE_EQ(z.NaoTributadoICMS, 0.25);
  // I3 alone is present; absent keys count as zero and do not stop the reading.
  EXPECT_DOUBLE_EQ(z.IsentoICMS, 0.10);
  ASSERT_EQ(z.ICMS().Count(), 1);
  EXPECT_DOUBLE_EQ(z.ICMS()[0]->Total, 18.00);
  EXPECT_FALSE(texto.empty());
}

}  // namespace swedastx_driver
