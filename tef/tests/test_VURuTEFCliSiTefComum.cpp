// The CliSiTef library binding against the fake library: loading by folder and
// bare name, a library that lacks an export, the buffers of the direct calls
// and the status texts.
#include <gtest/gtest.h>

#include "FakeCliSiTefLib.h"
#include "VURuTEFCliSiTefComum.h"
#include "VURuPlataforma.h"
#include "VURuTEFComum.h"

namespace {

// The folder is given bare, with a trailing separator and empty. The first two must build the same
// path, so "X" and "X/" both give "X/CliSiTef32I.dll", while an empty folder leaves the file name
// alone.
TEST(TEFCliSiTefAPI, CarregaPelaPastaComOuSemSeparadorEPeloNome) {
  FakeCliSiTefLib fake;
  for (const std::string& pasta : {fake.Pasta(), fake.Pasta() + "/", std::string()}) {
    SCOPED_TRACE(pasta);
    TVURuTEFCliSiTefAPI api;
    api.SetPathDLL(pasta);
    EXPECT_EQ(api.NomeBiblioteca(), pasta.empty() ? "CliSiTef32I.dll" : fake.Pasta() + "/CliSiTef32I.dll");
    EXPECT_FALSE(api.Inicializada());
    // The bare name finds the library the fake already loaded, by its own name.
    EXPECT_TRUE(api.VerificaPresencaPinPad());
    // Nothing set the flag beforehand: the direct call above loaded the library by itself, which
    // is why the state goes from false to true.
    EXPECT_TRUE(api.Inicializada());
    api.SetInicializada(false);
    EXPECT_FALSE(api.Inicializada());
  }
  // One call per round in the same fake's record, so each of the three ways of naming the library
  // reached it.
  EXPECT_EQ(fake.Chamadas("VerificaPresencaPinPad").size(), 3u);
}

TEST(TEFCliSiTefAPI, BibliotecaSemUmaFuncaoFalhaTodaChamada) {
  FakeCliSiTefLib fake(QUORVI_FAKE_CLISITEF_INCOMPLETA_DIR);
  TVURuTEFCliSiTefAPI api;
  api.SetPathDLL(fake.Pasta());
  // The text names the export that could not be bound and the bare file name, although a full
  // folder was set.
  const std::string erro = "Erro ao carregar a função:ObtemDadoPinPadDiretoEx de: CliSiTef32I.dll";
  // The second round shows that a failed load leaves no half-bound state behind: the next call
  // tries again and raises the same text.
  for (int vez = 0; vez < 2; ++vez) {
    try {
      api.ConfiguraIntSiTefInterativo("127.0.0.1", "00000000", "SE000001", 0, "");
      ADD_FAILURE() << "sem exceção";
    } catch (const EVURuTEFErro& e) {
      EXPECT_EQ(std::string(e.what()), erro);
    }
    EXPECT_FALSE(api.Inicializada());
  }
  EXPECT_THROW(api.SetInicializada(true), EVURuTEFErro);
  // This export is not the one the error names, yet calling it fails too: one missing function
  // makes the whole binding unusable.
  EXPECT_THROW(api.VerificaPresencaPinPad(), EVURuTEFErro);
  EXPECT_TRUE(fake.Chamadas().empty());

  TVURuTEFCliSiTefAPI semBiblioteca;
  semBiblioteca.SetPathDLL("/nao/existe");
  EXPECT_THROW(semBiblioteca.VerificaPresencaPinPad(), EVURuTEFErro);
}

TEST(TEFCliSiTefAPI, ArgumentosDasChamadasDiretas) {
  FakeCliSiTefLib fake;
  TVURuTEFCliSiTefAPI api;
  api.SetPathDLL(fake.Pasta());
  EXPECT_EQ(api.ConfiguraIntSiTefInterativo("10.0.0.1", "00000000", "SE000001", 0, "[PortaPinPad=3]"), 0);
  // An empty last argument reaches the library as a null pointer, recorded as "(null)", not as an
  // empty text. The two calls below follow the same rule.
  api.FinalizaFuncaoSiTefInterativo(1, "123", "20261217", "101112", "");
  EXPECT_EQ(api.ObtemQuantidadeTransacoesPendentes(EncodeDate(2026, 12, 17), ""), 0);
  // Starts at 0 so that the 2 checked below can only come from the call.
  std::int16_t tipo = 0;
  EXPECT_EQ(api.ValidaCampoCodigoEmBarras("", tipo), 0);
  EXPECT_EQ(tipo, 2);
  // A negative status set in the fake comes back as the result, with no exception.
  fake.Status("EscreveMensagemPermanentePinPad", -43);
  EXPECT_EQ(api.DefineMensagemPermanentePinPad("QUORVI"), -43);
  const std::vector<std::string> esperado = {
      "ConfiguraIntSiTefInterativoEx|10.0.0.1|00000000|SE000001|0|[PortaPinPad=3]",
      "FinalizaFuncaoSiTefInterativo|1|123|20261217|101112|(null)",
      "ObtemQuantidadeTransacoesPendentes|20261217|(null)",
      "ValidaCampoCodigoEmBarras|(null)",
      "EscreveMensagemPermanentePinPad|QUORVI",
  };
  EXPECT_EQ(fake.Chamadas(), esperado);
}

TEST(TEFCliSiTefAPI, EnviaRecebeSiTefDiretoCortaPeloStatus) {
  FakeCliSiTefLib fake;
  TVURuTEFCliSiTefAPI api;
  api.SetPathDLL(fake.Pasta());
  fake.Dados("EnviaRecebeSiTefDireto", "AB   CDEFGH");
  struct Caso {
    int sts;
    // The status is the number of bytes received: 5 takes "AB   ", whose trailing blanks are
    // dropped, and 7 takes "AB   CD", whose inner blanks stay. Zero or a negative status gives an
    // empty text.
    const char* rx;
  } casos[] = {{-1, ""}, {0, ""}, {5, "AB"}, {7, "AB   CD"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sts);
    fake.Status("EnviaRecebeSiTefDireto", c.sts);
    // Both outputs start with leftovers, so a call that returns no data must still clear them.
    std::string rx = "lixo";
    std::int16_t codigo = 9;
    EXPECT_EQ(api.EnviaRecebeSiTefDireto(1, 240, 0, "DADOS", rx, codigo, 30, "", true, "OP1"), c.sts);
    EXPECT_EQ(rx, c.rx);
    EXPECT_EQ(codigo, 0);
  }
  const std::string chamada = fake.Chamadas("EnviaRecebeSiTefDireto").back();
  // Network, function, offset, data and its length with the terminator, buffer
  // size, wait, coupon, date, time, operator, confirmation.
  EXPECT_EQ(chamada.substr(0, chamada.find("|(null)|")), "EnviaRecebeSiTefDireto|1|240|0|DADOS|6|20001|30");
  // The end of the record holds the operator and the confirmation flag, true passed as 1. The date
  // and time before them are not compared.
  EXPECT_EQ(chamada.substr(chamada.size() - 6), "|OP1|1");
}

TEST(TEFCliSiTefAPI, ObtemDadoPinPadDiretoEx) {
  FakeCliSiTefLib fake;
  TVURuTEFCliSiTefAPI api;
  api.SetPathDLL(fake.Pasta());
  // Kind 4 has no entry text: no call, nothing back.
  EXPECT_EQ(api.ObtemDadoPinPadDiretoEx(4, "CHAVE", "ID"), "");
  EXPECT_TRUE(fake.Chamadas("ObtemDadoPinPadDiretoEx").empty());

  fake.Dados("ObtemDadoPinPadDiretoEx", "0011123.456.789-09   ");
  EXPECT_EQ(api.ObtemDadoPinPadDiretoEx(1, "CHAVE", "ID"), "123.456.789-09");
  // The first four characters, "0020", are dropped, and for this kind also the 13th and 14th, here
  // "78": "12.345.6" and "/90001-95" are joined.
  fake.Dados("ObtemDadoPinPadDiretoEx", "002012.345.678/90001-95");
  EXPECT_EQ(api.ObtemDadoPinPadDiretoEx(2, "CHAVE", "ID"), "12.345.6/90001-95");
  // With a nonzero status the result is empty, but the library was still called, so the record
  // below counts three calls.
  fake.Status("ObtemDadoPinPadDiretoEx", 12);
  EXPECT_EQ(api.ObtemDadoPinPadDiretoEx(3, "CHAVE", "ID"), "");

  const auto c = fake.Chamadas("ObtemDadoPinPadDiretoEx");
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0], "ObtemDadoPinPadDiretoEx|CHAVE|ID|011111DIGITE O CPF                    CONFIRME O CPF  "
                  "|xxx.xxx.xxx-xx  ");
  // The export name, key and identifier are cut off, leaving only the entry text to be measured.
  const std::string cnpj = c[1].substr(std::string("ObtemDadoPinPadDiretoEx|CHAVE|ID|").size());
  EXPECT_EQ(cnpj.size(), 140u);
  EXPECT_EQ(c[2].size() - std::string("ObtemDadoPinPadDiretoEx|CHAVE|ID|").size(), 72u);
}

TEST(TEFCliSiTefAPI, TraduzirErro) {
  TVURuTEFCliSiTefAPI api;
  // Listed codes have fixed texts, and -5 an empty one. Another negative such as -7 gets a general
  // text with its number, while 0 and 255 read as a refusal by the authoriser, also numbered.
  const std::pair<int, const char*> casos[] = {
      {-1, "Módulo não inicializado"},
      {-2, "Operação cancelada pelo operador"},
      {-3, "Fornecido um código de função inválido"},
      {-4, "Falta de memória para rodar a função"},
      {-5, ""},
      {-6, "Operação cancelada pelo usuário"},
      {-40, "Transação negada pelo SiTef"},
      {-43, "Falha no pinpad"},
      {-50, "Transação não segura"},
      {-100, "Result interno do módulo"},
      {-7, "Erros detectados internamente pela rotina (-7)"},
      {0, "Negada pelo autorizador (0)"},
      {255, "Negada pelo autorizador (255)"},
  };
  for (const auto& [sts, texto] : casos) EXPECT_EQ(api.TraduzirErro(sts), texto) << sts;
}

}  // namespace
