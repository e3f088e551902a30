// The Mecaf driver on a scripted printer over the pseudo-terminal:
// activation, what each kind of reply raises, the state from the status
// bits and the readings of the registers.

#include <gtest/gtest.h>

#include "MecafTeste.h"

namespace mecaf_teste::driver {

using MecafDriver = MecafPty;

TEST_F(MecafDriver, ColunasPeloFirmware) {
  const struct {
    std::string versao;
    int colunas;
    bool nova;
  } casos[] = {{"0105000", 40, false}, {"0201000", 48, true}, {"0302000", 40, true}};
  imp.Iniciar();
  for (const auto& c : casos) {
    imp.dados["34M47"] = c.versao;
    d->Ativar();
    EXPECT_EQ(d->Colunas(), c.colunas) << c.versao;
    EXPECT_EQ(d->NovaVersao(), c.nova) << c.versao;
    d->Desativar();
  }
  EXPECT_EQ(dono.device.GetHandShake(), hsRTS_CTS);
}

TEST_F(MecafDriver, AtivacaoSemVersaoRecusada) {
  imp.Roteiro([](const std::string& c) -> std::optional<std::string> {
    if (c == "34M47") return Recusa("02");
    return std::nullopt;
  });
  imp.Iniciar();
  EXPECT_THROW(d->Ativar(), EVURuECFSemResposta);
  EXPECT_FALSE(d->GetAtivo());
  imp.Roteiro([](const std::string&) -> std::optional<std::string> { return Aceita(""); });
  EXPECT_EQ(ErroDe<EVURuECFNaoInicializado>([&] { d->Ativar(); }), "Erro inicializando a impressora Mecaf");
  EXPECT_FALSE(d->GetAtivo());
}

TEST_F(MecafDriver, RespostasDoImpressor) {
  Ativar();
  const std::string prefixo = "Erro retornado pela Impressora: Mecaf\n\n";
  const struct {
    std::string resposta, erro;
  } casos[] = {
      {Recusa("02"), prefixo + "Comando inexistente"},
      {Recusa("08"), prefixo + "Erro retornado pelo ECF: 8"},
      {"X0000000000", "Erro. Resposta da Impressora Mecaf inválida\r\n (sem '+' nem '-')"},
      {"", "Erro. Resposta da Impressora Mecaf inválida\r\n (sem '+' nem '-')"},
  };
  for (const auto& c : casos) {
    imp.Roteiro([&](const std::string&) -> std::optional<std::string> { return c.resposta; });
    EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->LeituraX(); }), c.erro) << c.resposta;
  }
  imp.Roteiro([](const std::string&) -> std::optional<std::string> { return Recusa("33"); });
  EXPECT_EQ(ErroDe<EVURuECFSemPapel>([&] { d->LeituraX(); }), "FIM DE PAPEL");
  d->IgnorarErroSemPapel = true;
  EXPECT_NO_THROW(d->LeituraX());
}

// Code 01 on an accepted reply to a printing command: little paper, warned
// once per interval, the command done. A reading's reply carries its data
// from position 6: a COO 010000-019999 or a status byte 01 is no paper code.
TEST_F(MecafDriver, PoucoPapelSoOndeOProtocoloOPoe) {
  Ativar();
  int avisos = 0;
  d->OnMsgPoucoPapel = [&](TVURuECFClass*) { ++avisos; };
  d->MsgPoucoPapel = 30;
  imp.dados["34M41"] = "010203";
  imp.dados["32"] = "0100000000";
  EXPECT_EQ(d->GetNumCupom(), "010203");
  EXPECT_EQ(d->GetEstado(), estVenda);
  EXPECT_EQ(avisos, 0);
  imp.dados["150"] = "01";
  EXPECT_NO_THROW(d->LeituraX());
  EXPECT_NO_THROW(d->LeituraX());
  EXPECT_EQ(avisos, 1);
}

TEST_F(MecafDriver, EstadoPelosBitsDoStatus) {
  Ativar();
  const std::string hoje = FormatDateTime("ddmmyy", Now());
  const struct {
    std::string a, b, c, movimento, relatorio;
    TVURuECFEstado estado;
  } casos[] = {
      {"21", "00", "00", hoje, "00", estRequerZ},   {"00", "80", "00", hoje, "00", estRequerX},
      {"04", "00", "00", hoje, "00", estBloqueada}, {"05", "00", "00", "010120", "00", estVenda},
      {"01", "00", "02", hoje, "00", estPagamento}, {"01", "00", "10", hoje, "00", estPagamento},
      {"00", "00", "00", hoje, "04", estRelatorio}, {"00", "00", "00", hoje, "00", estLivre},
  };
  for (const auto& c : casos) {
    imp.dados["32"] = c.a + "00" + "00" + c.b + c.c;
    imp.dados["34M83"] = c.movimento;
    imp.dados["34M84"] = c.relatorio;
    EXPECT_EQ(d->GetEstado(), c.estado) << c.a << " " << c.b << " " << c.c;
  }
}

TEST_F(MecafDriver, SinaisDoStatus) {
  Ativar();
  imp.dados["32"] = std::string("40") + "00" + "42" + "04" + "00";
  EXPECT_TRUE(d->GetHorarioVerao());
  EXPECT_TRUE(d->GetGavetaAberta());
  EXPECT_TRUE(d->GetPoucoPapel());
  EXPECT_TRUE(d->GetChequePronto());
  imp.dados["32"] = "0000000000";
  EXPECT_FALSE(d->GetGavetaAberta());
  EXPECT_FALSE(d->GetChequePronto());
}

TEST_F(MecafDriver, TotalPagoComSinal) {
  Ativar();
  imp.dados["34M96"] = "000000000001000";
  imp.dados["34M97"] = "000000000000250-";
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 7.5);
  imp.dados["34M97"] = "000000000000250";
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 12.5);
}

TEST_F(MecafDriver, ArredondaPerguntadoUmaVezPorAtivacao) {
  Ativar();
  imp.dados["34M84"] = "40";
  EXPECT_TRUE(d->GetArredonda());
  imp.dados["34M84"] = "00";
  EXPECT_TRUE(d->GetArredonda());
  d->MudaArredondamento(false);
  EXPECT_TRUE(d->GetArredonda());
  int n = 0;
  for (const auto& c : imp.Comandos()) n += c == "34M84";
  EXPECT_EQ(n, 1);
  d->Desativar();
  d->Ativar();
  EXPECT_FALSE(d->GetArredonda());
}

TEST_F(MecafDriver, LeiturasDosRegistros) {
  imp.dados["34M41"] = "000123";
  imp.dados["34M82"] = "000045000100";
  imp.dados["34M43"] = "12";
  imp.dados["34M48"] = "000007";
  imp.dados["34M42"] = "0042";
  imp.dados["34M49"] = "MC12345678";
  imp.dados["34M88"] = "12.345.678/0001-90123.456.789.012";
  imp.dados["34M83"] = "171226";
  imp.dados["33"] = "17/12/26 14:30:05";
  imp.dados["34M39"] = "0000000000000123456";
  imp.dados["34M87"] = "000000000000100000000000000200000000000000300";
  imp.dados["31"] = std::string(346, ' ') + "0009";
  Ativar();
  EXPECT_EQ(d->GetNumCupom(), "000123");
  EXPECT_EQ(d->GetNumCCF(), "000045");
  EXPECT_EQ(d->GetNumCOOInicial(), "000100");
  EXPECT_EQ(d->GetNumCRO(), "0012");
  EXPECT_EQ(d->GetNumECF(), "0007");
  EXPECT_EQ(d->GetNumCRZ(), "0042");
  EXPECT_EQ(d->GetNumSerie(), "MC12345678");
  EXPECT_EQ(d->GetCNPJ(), "12.345.678/0001-90");
  EXPECT_EQ(d->GetIE(), "123.456.789.012");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", d->GetDataMovimento()), "17/12/2026");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", d->GetDataHora()), "17/12/2026 14:30:05");
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), 1234.56);
  EXPECT_DOUBLE_EQ(d->GetTotalDescontosISSQN(), 1);
  EXPECT_DOUBLE_EQ(d->GetTotalAcrescimosISSQN(), 2);
  EXPECT_DOUBLE_EQ(d->GetTotalCancelamentosISSQN(), 3);
  EXPECT_EQ(d->GetNumGNF(), "0009");
}

TEST_F(MecafDriver, MemoriaFiscalSerialSemNulos) {
  Ativar();
  imp.dados
      ["370001"
       "0002"] = std::string("LINHA\0A\r\nLINHA B", 16);
  TStringList linhas;
  d->LeituraMemoriaFiscalSerial(1, 2, linhas, false);
  ASSERT_EQ(linhas.Count(), 2);
  EXPECT_EQ(linhas[0], "+0000LINHA A");
  EXPECT_EQ(linhas[1], "LINHA B");
}

}  // namespace mecaf_teste::driver
