// The Schalter driver on a scripted printer over the pseudo-terminal:
// activation, how each kind of reply ends the read and what it raises, and
// the readings of the status, information, version, user and X-data blocks.

#include <gtest/gtest.h>

#include "SchalterTeste.h"

namespace schalter_teste::serial {

using SchalterSerial = SchalterPty;

TEST_F(SchalterSerial, AtivacaoComParidadePar) {
  imp.Iniciar();
  d->Ativar();
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_EQ(imp.Comandos(), (std::vector<std::string>{"\xE4\x20\x20"}));
  // A Linux pseudo-terminal forces 8 bits without parity whatever it is
  // asked, so the line the port was opened with is read from the device.
  EXPECT_EQ(dono.device.GetParity(), pEven);
  EXPECT_EQ(cfgetospeed(&static_cast<const termios&>(pty.Linha())), B9600);
  EXPECT_EQ(dono.device.GetHandShake(), hsRTS_CTS);
  EXPECT_EQ(d->Colunas(), 48);
}

TEST_F(SchalterSerial, AtivacaoRecusada) {
  imp.numSerie = "";
  imp.Iniciar();
  EXPECT_EQ(ErroDe<EVURuECFNaoInicializado>([&] { d->Ativar(); }), "Erro inicializando a impressora Schalter");
  EXPECT_FALSE(d->GetAtivo());

  dono.device.SetPorta("/tmp/quorvi-schalter-arquivo.txt");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->Ativar(); }),
            "A impressora: Schalter requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)");
}

// Each reply to a request for the 73-byte information block (or, with 0
// bytes awaited, to a command), and what the driver makes of it.
TEST_F(SchalterSerial, RespostasDoImpressor) {
  Ativar();
  const std::string prefixo = "Erro retornado pela Impressora: Schalter\n\n";
  const std::string invalida = "Erro. Resposta da Impressora Schalter inválida\r\n (";
  const std::string bom = Bloco('\xE0', 73, {{4, "0003"}});
  std::string ruim = bom;
  ruim.back() = static_cast<char>(ruim.back() ^ 0x55);
  const struct {
    const char* nome;
    int bytes;
    std::vector<PedacoPty> resposta;
    std::string erro;  // empty: none
    std::string resultado;
  } casos[] = {
      {"vazia com 0 bytes esperados", 0, {}, "", std::string(1, '\0')},
      {"41 sozinho acaba a leitura",
       73,
       {{0, "\x41"}},
       prefixo + "Comando não permitido com a Impressora EM VENDA.",
       ""},
      {"ESC sozinho não acaba", 73, {{0, "\x1B"}, {80, bom.substr(1)}}, "", bom},
      {"verificador errado", 73, {{0, ruim}}, prefixo + "CheckSum do Retorno não é válido.", ""},
      {"código sem texto", 1, {{0, "\xC8"}}, prefixo + "Erro na impressora Schalter (200)", ""},
      // A data request is answered by its own whole block or refused: a lone
      // success code, or garbage led by one, gives no subtotal of 0,00 or 99,99.
      {"00 sozinho onde se pediu bloco", 73, {{0, std::string(1, '\0')}}, invalida + "código 0 sem o bloco pedido)", ""},
      {"00 seguido de lixo",
       73,
       {{0, std::string(1, '\0') + std::string(30, ' ') + "99,99" + std::string(37, ' ')}},
       invalida + "código 0 sem o bloco pedido)",
       ""},
      {"bloco de outro comando", 73, {{0, Bloco('\xE4', 73, {})}}, invalida + "bloco de outro comando ou tamanho)", ""},
      {"bloco curto", 73, {{0, Bloco('\xE0', 60, {})}, {50, std::string(13, ' ')}}, prefixo + "CheckSum do Retorno não é válido.", ""},
  };
  for (const auto& c : casos) {
    imp.Roteiro([&](const std::string&) { return std::optional<std::vector<PedacoPty>>(c.resposta); });
    d->SetBytesResp(c.bytes);
    d->AguardaImpressao = false;
    if (c.erro.empty()) {
      EXPECT_EQ(Hexa(d->EnviaComando("\xE0\x20\x20")), Hexa(c.resultado)) << c.nome;
    } else {
      EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->EnviaComando("\xE0\x20\x20"); }), c.erro) << c.nome;
    }
    EXPECT_EQ(d->GetBytesResp(), 1) << c.nome;
  }
}

// A lone return code while a block is awaited also ends the wait for printing.
TEST_F(SchalterSerial, RetornoSozinhoNaoEsperaImpressao) {
  Ativar();
  imp.Roteiro([](const std::string& c) -> std::optional<std::vector<PedacoPty>> {
    if (c[0] == '\xE0') return std::vector<PedacoPty>{{0, "\x41"}};
    return std::nullopt;
  });
  d->SetBytesResp(73);
  d->AguardaImpressao = true;
  EXPECT_THROW(d->EnviaComando("\xE0\x20\x20"), EVURuECFSemResposta);
  for (const auto& c : imp.Comandos()) EXPECT_NE(c, std::string(schalter::status::Comando));
}

// Code 81 says the roll is near its end: the command was done, the operator
// is warned, nothing is refused.
TEST_F(SchalterSerial, PapelProximoDoFimSoAvisa) {
  Ativar();
  int avisos = 0;
  d->OnMsgPoucoPapel = [&](TVURuECFClass*) { ++avisos; };
  imp.Roteiro([](const std::string&) { return std::optional<std::vector<PedacoPty>>({{0, "\x51"}}); });
  EXPECT_NO_THROW(d->AbreGaveta());
  EXPECT_EQ(avisos, 1);
  imp.Roteiro([](const std::string& c) -> std::optional<std::vector<PedacoPty>> {
    if (c[0] == '\xE0') return std::vector<PedacoPty>{{0, "\x51"}};
    return std::nullopt;
  });
  // Where a block was asked for, 81 alone carries no data to read.
  EXPECT_THROW(d->GetSubtotal(), EVURuECFSemResposta);
}

TEST_F(SchalterSerial, VersaoEFirmware) {
  imp.versao = "3,10";
  Ativar();
  EXPECT_EQ(d->GetNumVersao(), "3,10");
  imp.Limpar();
  d->CarregaFormasPagamento();  // above 3: the forms are read from the printer
  EXPECT_EQ(imp.Comandos().size(), 20u);
}

TEST_F(SchalterSerial, VersaoQueFalhaDa204) {
  Ativar();
  imp.Roteiro([](const std::string& c) -> std::optional<std::vector<PedacoPty>> {
    if (c[0] == '\xE4') return std::vector<PedacoPty>{{0, "\x6B"}};
    return std::nullopt;
  });
  EXPECT_EQ(d->GetNumVersao(), "2,04");
  d->CarregaFormasPagamento();
  ASSERT_EQ(d->FormasPagamento().Count(), 1);
  EXPECT_EQ(d->FormasPagamento()[0]->Descricao, "Dinheiro");
}

TEST_F(SchalterSerial, LeiturasDosBlocos) {
  imp.leituraX = {{4, "0042"},  {8, "17/12/26"},   {16, "0002"},  {20, "000100"}, {38, "1,50"}, {59, "2,25"},
                  {80, "0,75"}, {101, "1.000,00"}, {122, "3,00"}, {140, "4,00"},  {158, "5,00"}};
  Ativar();
  EXPECT_EQ(d->GetNumECF(), "0003");
  EXPECT_EQ(d->GetNumSerie(), "SC00012345");
  EXPECT_DOUBLE_EQ(d->GetSubtotal(), 10.0);
  EXPECT_DOUBLE_EQ(d->GetGrandeTotal(), 1234.56);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", d->GetDataHora()), "17/12/2026 14:30:05");
  EXPECT_EQ(d->GetNumLoja(), "0001");
  EXPECT_EQ(d->GetCNPJ(), "12.345.678/0001-90");
  EXPECT_EQ(d->GetIE(), "123.456.789.012");
  EXPECT_EQ(d->GetNumCRZ(), "0041");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", d->GetDataMovimento()), "17/12/2026");
  EXPECT_EQ(d->GetNumCRO(), "0002");
  EXPECT_EQ(d->GetNumCOOInicial(), "000100");
  EXPECT_DOUBLE_EQ(d->GetTotalCancelamentos(), 1.5);
  EXPECT_DOUBLE_EQ(d->GetTotalDescontos(), 2.25);
  EXPECT_DOUBLE_EQ(d->GetTotalAcrescimos(), 0.75);
  EXPECT_DOUBLE_EQ(d->GetVendaBruta(), 1000);
  EXPECT_DOUBLE_EQ(d->GetTotalSubstituicaoTributaria(), 3);
  EXPECT_DOUBLE_EQ(d->GetTotalIsencao(), 4);
  EXPECT_DOUBLE_EQ(d->GetTotalNaoTributado(), 5);
  // The user block is asked once, for the record the status names; the X
  // data once until something changes the day's totals.
  int e5 = 0, x = 0;
  for (const auto& c : imp.Comandos()) {
    if (c ==
        "\xE5"
        "07")
      ++e5;
    if (c == "\x12\x20") ++x;
  }
  EXPECT_EQ(e5, 1);
  EXPECT_EQ(x, 1);
}

TEST_F(SchalterSerial, ContadorDeReducoes) {
  imp.leituraX = {{4, "0001"}};
  Ativar();
  EXPECT_EQ(d->GetNumCRZ(), "0000");
  imp.leituraX = {{4, "abcd"}};
  d->FechaRelatorio();  // empties the X data kept
  EXPECT_EQ(d->GetNumCRZ(), "0000");
}

TEST_F(SchalterSerial, EstadoPelaLetraDoStatus) {
  Ativar();
  const struct {
    char letra, documento;
    TVURuECFEstado estado;
  } casos[] = {
      {'A', '1', estVenda},     {'Z', '0', estNaoFiscal}, {'c', '1', estDesconhecido},
      {'q', '1', estRequerZ},   {'s', '1', estBloqueada}, {'z', '1', estRelatorio},
      {'{', '1', estPagamento}, {'|', '1', estPagamento}, {'L', '1', estLivre},
  };
  for (const auto& c : casos) {
    imp.estado = c.letra;
    imp.documento = c.documento;
    EXPECT_EQ(d->GetEstado(), c.estado) << c.letra;
  }
  imp.sinais = 0x0A;
  EXPECT_TRUE(d->GetGavetaAberta());
  EXPECT_TRUE(d->GetPoucoPapel());
  imp.sinais = 0;
  EXPECT_FALSE(d->GetGavetaAberta());
  EXPECT_FALSE(d->GetPoucoPapel());
}

TEST_F(SchalterSerial, NumeroDoCupom) {
  Ativar();
  imp.documento = '2';
  imp.estado = 'L';
  EXPECT_EQ(d->GetNumCupom(), "000122");
  imp.estado = 'A';
  EXPECT_EQ(d->GetNumCupom(), "000123");
  // Two failed reads are retried; the third answer is taken.
  int vez = 0;
  imp.Roteiro([&](const std::string& c) -> std::optional<std::vector<PedacoPty>> {
    if (c[0] == '\xE0' && vez++ < 2) return std::vector<PedacoPty>{{0, "\x02"}};
    return std::nullopt;
  });
  imp.documento = '1';
  EXPECT_EQ(d->GetNumCupom(), "000123");
}

// The last item's number comes at the block's end: a reply that arrives in
// two pieces is still read whole.
TEST_F(SchalterSerial, UltimoItemEsperaOBlocoInteiro) {
  Ativar();
  EXPECT_EQ(d->GetNumUltItem(), 0);
  imp.estado = 'A';
  imp.ultimoItem = 12;
  const std::string bloco = Bloco('\xE8', 9, {{6, "012"}});
  imp.Roteiro([&](const std::string& c) -> std::optional<std::vector<PedacoPty>> {
    if (c[0] == '\xE8') return std::vector<PedacoPty>{{0, bloco.substr(0, 4)}, {150, bloco.substr(4)}};
    return std::nullopt;
  });
  EXPECT_EQ(d->GetNumUltItem(), 12);
}

TEST_F(SchalterSerial, LeituraXSerialEMemoriaFiscalSerial) {
  Ativar();
  TStringList linhas;
  imp.Roteiro([](const std::string& c) -> std::optional<std::vector<PedacoPty>> {
    if (c.rfind("\x15\x04", 0) == 0) return std::vector<PedacoPty>{{0, "MEMORIA\nZ 0001"}, {60, "\nZ 0002\n\x04"}};
    return std::nullopt;
  });
  d->LeituraMemoriaFiscalSerial(1, 2, linhas, false);
  ASSERT_GE(linhas.Count(), 3);
  EXPECT_EQ(linhas[0], "MEMORIA");
  EXPECT_EQ(linhas[1], "Z 0001");
  EXPECT_EQ(linhas[2], "Z 0002");
  EXPECT_EQ(imp.Comandos().back(), std::string("\x15\x04"
                                               "000000000000"
                                               "00010002"));
  EXPECT_EQ(d->GetBytesResp(), 1);
}

}  // namespace schalter_teste::serial
