// The NCR driver on a scripted printer: the synchronisation seeding the
// sequence, the acknowledgement and enquiry loops, refusals, the state from
// commands 65, 60 and 64, and readings that tolerate the printer at rest.

#include <gtest/gtest.h>

#include <chrono>

#include "NCRTeste.h"
#include "VURuPlataforma.h"

namespace ncr_teste::driver {

using NCRDriver = NCRPty;
// Opening of the errors raised when an enquiry is answered badly; acknowledgement failures raise
// their text without it.
const std::string kPrefixo = "Erro retornado pela Impressora: NCR 7167/7197\n\n";

// The sequence goes up by one before each command: a synchronisation byte of 0x20 makes 63 go out
// as 0x21 and 187 as 0x22.
TEST_F(NCRDriver, AtivacaoSincronizaELeCapacidades) {
  imp.seqSincronismo = 0x20;
  // Set before Ativar, because activation itself asks 187; the "40" here is what Colunas returns
  // afterwards.
  imp.dados["187"] = ImpressoraNCR::Capacidades(true, true, "40");
  imp.Iniciar();
  d->Ativar();
  const auto p = imp.Pedidos();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].cmd, "63");
  EXPECT_EQ(p[0].seq, 0x21);  // the printer's byte + 1
  EXPECT_EQ(p[1].cmd, "187");
  EXPECT_EQ(p[1].seq, 0x22);
  EXPECT_EQ(d->Colunas(), 40);
  EXPECT_EQ(dono.device.GetBaud(), 115200);
  imp.Limpar();
  // The reply to 216 has no row in the field table: its first field is
  // missing, as for any such command.
  EXPECT_THROW(d->LeituraCMC7(), EVURuECFErro);
  // The request did go out, its second parameter empty, before the missing field raised.
  EXPECT_EQ(imp.Ultimo("216")->params, (std::vector<std::string>{"0", ""}));
}

TEST_F(NCRDriver, AtivacaoFalhaEmIntervencaoTecnica) {
  // A "1" in the reply to 63 makes activation fail, and the driver must then be left inactive.
  imp.dados["63"] = "1";
  imp.Iniciar();
  EXPECT_EQ(ErroDe<EVURuECFNaoInicializado>([&] { d->Ativar(); }), "Erro inicializando a impressora NCR 7167/7197");
  EXPECT_FALSE(d->GetAtivo());
}

// Without the reader, reading gives an empty text and printing a cheque returns quietly; neither
// raises nor sends a command.
TEST_F(NCRDriver, SemLeitorCMC7NadaEnvia) {
  Ativar();
  EXPECT_EQ(d->LeituraCMC7(), "");
  d->ImprimeCheque("001", 10, "Fulano", "Cidade", Now(), "");
  EXPECT_TRUE(imp.Pedidos().empty());
}

TEST_F(NCRDriver, OcupadoFazEsperarEPerguntarDeNovo) {
  Ativar();
  imp.acks = {std::string(1, ncr::WAK)};
  int enquetes = 0;
  // Only the first enquiry is answered busy; returning nullopt leaves the next one to the
  // printer's normal reply.
  imp.Roteiro([&](const Pedido&) -> std::optional<std::string> {
    if (++enquetes == 1) return std::string(1, ncr::WAK);
    return std::nullopt;
  });
  d->EsperaOcupado = 150;
  const auto inicio = std::chrono::steady_clock::now();
  d->AbreGaveta();
  // Two busy bytes, one to the frame and one to the enquiry, each cost a wait of 150 ms: at least
  // 300 ms in all.
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(300));
  const auto q = imp.Quadros();
  ASSERT_EQ(q.size(), 2u);  // the frame again after the busy byte
  // The repeated frame is identical, so a resend does not advance the sequence.
  EXPECT_EQ(q[0], q[1]);
  EXPECT_EQ(imp.Enquetes(), 2);
}

TEST_F(NCRDriver, AcknowledgementRuimFazAPergunta) {
  Ativar();
  const std::string modelo = "NCR 7167/7197";
  // The number in the error is the byte received: 0 when nothing came, 65 for 'A'. NAK has its own
  // text.
  const struct {
    std::string byte, erro;
  } casos[] = {
      {"", "Impressora " + modelo + " não responde (ACK = 0)"},
      {std::string(1, kNAK), "Impressora " + modelo + " não reconheceu o Comando\r\n (NAK)"},
      {"A", "Erro. Resposta da Impressora " + modelo + " inválida\r\n (ACK = 65)"},
  };
  d->Retentar = true;
  for (const auto& c : casos) {
    std::vector<std::string> perguntas;
    d->OnMsgRetentar = [&](const std::string& m, const std::string& s, bool& r) {
      perguntas.push_back(s + ": " + m);
      r = perguntas.size() == 1;  // yes once: the frame goes again
    };
    // One bad byte for the first send and one for the retry; the second question is answered no,
    // which lets the error out.
    imp.acks = {c.byte, c.byte};
    EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->AbreGaveta(); }), c.erro) << c.erro;
    ASSERT_EQ(perguntas.size(), 2u) << c.erro;
    // Only the start of the question is compared, so the advice that follows can change freely.
    EXPECT_EQ(perguntas[0].rfind("LerACK: " + c.erro + "\r\n\r\nSe o problema persistir", 0), 0u) << perguntas[0];
  }
}

TEST_F(NCRDriver, RespostasAEnquete) {
  Ativar();
  // Each reply is wrong in one way. Refusal codes are padded to three digits, and a pair with no
  // known text, such as 7/8, leaves nothing after the dash. "XYZWV" fails on its first byte, 'X' =
  // 88.
  const struct {
    std::function<std::string(const Pedido&)> resposta;
    std::string erro;
  } casos[] = {
      {[](const Pedido&) { return Recusa(12, 15); },
       "Erro: 012/015 - O comando enviado não pode ser executado pois o ECF está em repouso."},
      {[](const Pedido&) { return Recusa(7, 8); }, "Erro: 007/008 - "},
      {[](const Pedido& p) { return Dados(p.seq + 1, 206, ""); }, "Sequencia de Resposta diferente da enviada"},
      {[](const Pedido& p) {
         std::string r = Dados(p.seq, 206, "");
         // XOR with a nonzero value is sure to change the checksum byte, while the sequence stays
         // right, so only the checksum can be blamed.
         r.back() = static_cast<char>(r.back() ^ 0x55);
         return r;
       },
       "Resposta inválida. CheckSum da Resposta não está correto."},
      {[](const Pedido&) { return std::string(1, kNAK); },
       "Impressora NCR 7167/7197 não reconheceu o Comando\r\n (NAK)"},
      {[](const Pedido&) { return std::string("XYZWV"); },
       "Erro. Resposta da Impressora NCR 7167/7197 inválida\r\n (SOH = 88)"},
  };
  for (const auto& c : casos) {
    imp.Roteiro([&](const Pedido& p) -> std::optional<std::string> { return c.resposta(p); });
    const std::string e = ErroDe<EVURuECFSemResposta>([&] { d->AbreGaveta(); });
    EXPECT_EQ(e.rfind(kPrefixo, 0), 0u) << e;
    EXPECT_NE(e.find(c.erro), std::string::npos) << e;
  }
}

// Refusal 12/15 means the printer is at rest, so nothing has been paid and the total reads 0. That
// tolerance belongs to these readings alone: the grand total raises on the same refusal, and the
// total paid raises on 12/16.
TEST_F(NCRDriver, TotalPagoEmRepousoEZero) {
  Ativar();
  imp.Roteiro([](const Pedido&) -> std::optional<std::string> { return Recusa(12, 15); });
  EXPECT_EQ(d->GetTotalPago(), 0);
  EXPECT_EQ(d->GetSubtotal(), 0);
  EXPECT_EQ(imp.Ultimo("70")->params, std::vector<std::string>{"95"});
  EXPECT_THROW(d->GetGrandeTotal(), EVURuECFSemResposta);
  imp.Roteiro([](const Pedido&) -> std::optional<std::string> { return Recusa(12, 16); });
  EXPECT_THROW(d->GetTotalPago(), EVURuECFSemResposta);
  // Removing the script lets the replies in dados answer again; the digits are cents, so 12345
  // reads as 123.45.
  imp.Roteiro(nullptr);
  imp.dados["70"] = "000000000000012345";
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 123.45);
}

TEST_F(NCRDriver, EstadoPelos65_60e64) {
  const std::string hoje = FormatDateTime("ddmmyy", Now());
  const std::string ontem = FormatDateTime("ddmmyy", Now() - 1);
  const std::string relogio = hoje + FormatDateTime("hhnnss", Now()) + "0";
  // The first digit of 65 picks the path: 9 settles the state at once, 0 goes on to 64, and 1
  // compares the date from 60 with the printer's clock from 12. The same day there means blocked;
  // an older or zero date means a reading X is due. comandos pins the exact order, so an extra
  // query fails the test.
  const struct {
    std::string s65, s60, s64;
    TVURuECFEstado estado;
    std::vector<std::string> comandos;
  } casos[] = {
      {"9" + hoje, "", "", estRequerZ, {"65"}},
      {"1000000", "0" + hoje, "", estBloqueada, {"65", "60", "12"}},
      {"1000000", "0" + FormatDateTime("ddmmyy", Now() - 2), "", estRequerX, {"65", "60", "12"}},
      {"1000000", "0000000", "", estRequerX, {"65", "60", "12"}},
      {"0" + hoje, "", "1500", estLivre, {"65", "64"}},
      {"0" + hoje, "", "0404", estPagamento, {"65", "64"}},
      {"0" + hoje, "", "0400", estVenda, {"65", "64"}},
      {"0" + hoje, "", "1400", estRelatorio, {"65", "64"}},
      {"0" + ontem, "", "0700", estNaoFiscal, {"65", "64"}},
      {"0" + hoje, "", "0900", estNaoFiscal, {"65", "64"}},
      {"0" + hoje, "", "0100", estDesconhecido, {"65", "64"}},
  };
  Ativar();
  imp.dados["12"] = relogio;
  for (const auto& c : casos) {
    imp.dados["65"] = c.s65;
    imp.dados["60"] = c.s60;
    imp.dados["64"] = c.s64;
    // Cleared for each case, so that Comandos holds just the queries of this one state reading.
    imp.Limpar();
    EXPECT_EQ(d->GetEstado(), c.estado) << c.s65 << " " << c.s60 << " " << c.s64;
    EXPECT_EQ(imp.Comandos(), c.comandos) << c.s65 << " " << c.s60 << " " << c.s64;
  }
}

// The printer is running but the driver was never activated: the state must come without any
// traffic on the port.
TEST_F(NCRDriver, EstadoInativoNadaEnvia) {
  imp.Iniciar();
  EXPECT_EQ(d->GetEstado(), estNaoInicializada);
  EXPECT_TRUE(imp.Pedidos().empty());
  EXPECT_TRUE(pty.PedidosInteiros().empty());
}

TEST_F(NCRDriver, LeiturasDosContadores) {
  Ativar();
  imp.dados["220"] = "000123";
  // Fixed widths: 3 characters of store, then 20 each for the tax number and the registration.
  // Replacing inside 20 spaces keeps the padding, which the getters may return, hence the Trim
  // below.
  imp.dados["3"] = std::string("001") + std::string(20, ' ').replace(0, 14, "12345678000199") +
                   std::string(20, ' ').replace(0, 9, "123456789");
  imp.dados["189"] = "010203";
  // The two literals join into one reply: ddmmyy, hhnnss and a last digit that is 1 in summer
  // time.
  imp.dados["12"] = "311226235958" "1";
  imp.dados["65"] = "1311226";
  EXPECT_EQ(d->GetNumCupom(), "000123");
  EXPECT_EQ(imp.Ultimo("220")->params, std::vector<std::string>{"02"});
  EXPECT_EQ(d->GetNumLoja(), "001");
  EXPECT_EQ(Trim(d->GetCNPJ()), "12345678000199");
  EXPECT_EQ(Trim(d->GetIE()), "123456789");
  // The two commands are 220 and 3; the second and third readings from 3 reuse its first reply.
  EXPECT_EQ(imp.Comandos().size(), 2u);  // the store, tax number and registration read once
  EXPECT_EQ(d->GetNumVersao(), "01.02.03");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", d->GetDataHora()), "31/12/2026 23:59:58");
  EXPECT_TRUE(d->GetHorarioVerao());
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", d->GetDataMovimento()), "31/12/2026");
  // A movement date of all zeros reads as date 0 instead of failing to convert.
  imp.dados["65"] = "1000000";
  EXPECT_EQ(d->GetDataMovimento(), 0);
}

}  // namespace ncr_teste::driver
