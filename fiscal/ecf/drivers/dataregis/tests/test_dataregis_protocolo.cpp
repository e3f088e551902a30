// The DataRegis protocol's bytes without a port: the frame, the reply's
// blocks and return code, the end of a reply, the generations' readings.

#include <gtest/gtest.h>

#include "ImpressoraDataRegis.h"
#include "VURuECFDataRegisProtocolo.h"

namespace dataregis_teste {

TEST(DataRegisProtocolo, QuadroComSequenciaEVerificacao) {
  EXPECT_EQ(dataregis::Quadro(5, "R"), std::string("\xFE\x05\x52\x00\x52", 5));
  EXPECT_EQ(dataregis::Quadro(250, "O000123"), "\xFE\xFA\x4F\x06" "000123\x7B");
  EXPECT_EQ(dataregis::Quadro(1, ""), "");
  // The length byte is summed too, and the sum wraps at 256: "zzz" with its
  // length 2 makes 368.
  EXPECT_EQ(dataregis::Quadro(1, "zzz").back(), static_cast<char>(368 % 256));
  EXPECT_EQ(dataregis::ProximaSequencia(0), 1);
  EXPECT_EQ(dataregis::ProximaSequencia(249), 250);
  EXPECT_EQ(dataregis::ProximaSequencia(250), 1);
}

TEST(DataRegisProtocolo, RespostasComoTabela) {
  const std::string status = "LSNNN";
  struct Caso {
    const char* nome;
    std::string resposta;
    char comando;
    std::string dados;
    char codigo;
  };
  const Caso casos[] = {
      {"EOT: done, nothing", "\x04\r", 'N', "", 'K'},
      {"status accepted", "\x06\r" + Bloco('R', status + "K"), 'N', status + "K", 'K'},
      {"status refused", "\x06\r" + Bloco('R', status + "C"), 'N', status + "C", 'C'},
      {"status too short", "\x06\r" + Bloco('R', "LSN"), 'N', "LSN", '2'},
      {"data of the command", "\x08\r" + Bloco('d', "01/02/26"), 'd', "01/02/26", 'K'},
      {"data of another command", "\x08\r" + Bloco('C', "S0001"), 'd', "S0001", '1'},
      {"two blocks joined", "\x08\r" + Bloco('p', "T1800", false) + Bloco('p', "S0500"), 'p', "T1800S0500", 'K'},
      {"stray first byte", "\x15\r", 'N', "", '1'},
      // The length byte says where the data end: a check byte 0D or 1A, or
      // data holding them, cut nothing (12,40 is not read as 1,24).
      {"check byte 0D", std::string("\x08\r\xFE\x01" "C\x0F" "S00000000001240" "\x0D\x1A\r"), 'C',
       "S00000000001240", 'K'},
      {"data holding SUB CR", std::string("\x08\r\xFE\x01" "d\x04" "1\x1A\r2" "\x55\x1A\r"), 'd',
       std::string("1\x1A\r2"), 'K'},
      {"block cut short", std::string("\x08\r\xFE\x01" "C\x0F" "S0000" "\x55\x1A\r"), 'C', "", '1'},
      {"one byte", "\x04", 'N', "", 'K'},
  };
  for (const Caso& c : casos) {
    const dataregis::Juizo j = dataregis::JulgaResposta(c.resposta, c.comando);
    EXPECT_EQ(j.Dados, c.dados) << c.nome;
    EXPECT_EQ(j.Codigo, c.codigo) << c.nome;
  }
}

TEST(DataRegisProtocolo, TextosDosCodigos) {
  EXPECT_EQ(dataregis::MensagemRetorno('K'), "");
  EXPECT_EQ(dataregis::MensagemRetorno('1'), "Resposta do ECF inválida");
  EXPECT_EQ(dataregis::MensagemRetorno('2'), "Não foi possivel detectar o Erro");
  EXPECT_EQ(dataregis::MensagemRetorno('P'), "FIM DE PAPEL");
  EXPECT_EQ(dataregis::MensagemRetorno('z'), "Esgotamento da Capacidade de Gravação de dados na MF");
  EXPECT_EQ(dataregis::MensagemRetorno('Q'), "Erro Código (Q)");
}

TEST(DataRegisProtocolo, FimDaResposta) {
  struct Caso {
    std::string lido;
    bool completa;
  };
  const Caso casos[] = {{"\x04\r", true},       {"\x06\r", false}, {"\x08\r", false},
                        {"\x04", false},        {"\x15\r", true},  {"\x08\r" + Bloco('d', "x", false), false},
                        {"\x08\r" + Bloco('d', "x"), true}};
  for (const Caso& c : casos) EXPECT_EQ(dataregis::RespostaCompleta(c.lido), c.completa) << c.lido.size();
}

TEST(DataRegisProtocolo, GeracoesELeituras) {
  using dataregis::Campo;
  using dataregis::Geracao;
  EXPECT_EQ(dataregis::GeracaoDaVersao("01.03"), Geracao::G03);
  EXPECT_EQ(dataregis::GeracaoDaVersao("01.04"), Geracao::G04);
  EXPECT_EQ(dataregis::GeracaoDaVersao("01.05"), Geracao::G0506);
  EXPECT_EQ(dataregis::GeracaoDaVersao("01.06"), Geracao::G0506);
  EXPECT_EQ(dataregis::GeracaoDaVersao("01.02"), Geracao::Antiga);
  EXPECT_EQ(dataregis::GeracaoDaVersao(""), Geracao::Antiga);
  struct Caso {
    Campo campo;
    Geracao g;
    std::string comando;
    int posicao;
  };
  const Caso casos[] = {{Campo::NumECF, Geracao::G04, "PA", 7},     {Campo::NumCRZ, Geracao::G04, "gSN", 88},
                        {Campo::NumCRO, Geracao::G04, "o", 1},      {Campo::NumCRO, Geracao::G03, "", 0},
                        {Campo::NumCCF, Geracao::Antiga, "", 0},    {Campo::NumECF, Geracao::G03, "PS", 7},
                        {Campo::NumECF, Geracao::G0506, "l", 15},   {Campo::NumCupom, Geracao::G03, "d", 16},
                        {Campo::NumCupom, Geracao::G0506, "d", 15}, {Campo::IE, Geracao::Antiga, "l", 214}};
  for (const Caso& c : casos) {
    const dataregis::Leitura& l = dataregis::LeituraDe(c.campo, c.g);
    EXPECT_EQ(l.Comando, c.comando) << static_cast<int>(c.campo) << "/" << static_cast<int>(c.g);
    EXPECT_EQ(l.Posicao, c.posicao) << static_cast<int>(c.campo);
  }
  // The older printers' discounts add two amounts of the "V" reply.
  EXPECT_EQ(dataregis::LeituraDe(Campo::TotalDescontos, Geracao::Antiga).Posicao2, 119);
}

TEST(DataRegisProtocolo, TabelaDeBancosEmbutida) {
  const auto& b = dataregis::BancosPadrao();
  ASSERT_EQ(b.size(), 83u);
  EXPECT_EQ(b.front().substr(0, 3), "001");
  EXPECT_EQ(b.front().substr(27, 20), "02750412070010001325");
  EXPECT_EQ(b.back().substr(0, 3), "356");
  for (const auto& l : b) EXPECT_EQ(l.size(), 47u) << l;
}

}  // namespace dataregis_teste
