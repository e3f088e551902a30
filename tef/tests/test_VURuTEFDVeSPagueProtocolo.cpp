// The V&SPague frames and reply records, without a client: building, decoding,
// list values, date-time texts, the response's fields and the back end's two
// refused settings.
#include <gtest/gtest.h>

#include <cmath>

#include "VURuPlataforma.h"
#include "VURuTEFD.h"
#include "VURuTEFDVeSPague.h"

namespace {

// Fixes how V&SPague frames look on the wire and how a reply turns into typed fields. A request
// goes from the parameters set on a TVURuTEFDVeSPagueCmd to FrameEnvio(), and a received frame
// goes through SetFrameEnvio() back to named values. A response is filled by GravaInformacao() and
// only then read into its properties by ConteudoToProperty(). Accented letters are single
// Windows-1252 bytes on the wire, so expected frames are written with \x escapes. The last test
// drives the back end obtained from TVURuTEFD.
AnsiString Bytes(const char* s) { return AnsiString(s); }

TEST(VeSPagueQuadro, ServicoNumeraEnviaEmWindows1252ComCRLFEmCadaLinha) {
  TVURuTEFDVeSPagueCmd c;
  c.SetServico("iniciar");
  c.AddParamString("aplicacao", "Quorvi Ação");
  // Number and return code go out before the service although only the service was set; "ç" and
  // "ã" shrink to the single bytes E7 and E3.
  EXPECT_EQ(c.FrameEnvio(), Bytes("sequencial=\"1\"\r\nretorno=\"1\"\r\nservico=\"iniciar\"\r\naplicacao=\"Quorvi A\xE7\xE3o\"\r\n"));
  // The next service takes the next number; a value set again stays in its place.
  c.SetServico("executar");
  c.AddParamString("transacao", "Cartao Vender");
  // Numbers go out with a decimal point and no padding, 1234.5 as "1234.5", while amounts in
  // replies come with a comma.
  c.AddParamDouble("transacao_valor", 1234.5);
  c.AddParamString("transacao", "Cheque Consultar");
  EXPECT_EQ(c.FrameEnvio(), Bytes("sequencial=\"2\"\r\nretorno=\"1\"\r\nservico=\"executar\"\r\n"
                                  "transacao=\"Cheque Consultar\"\r\ntransacao_valor=\"1234.5\"\r\n"));
  EXPECT_EQ(c.Sequencial(), 2);
  // A collection answer names its number and return code apart.
  c.Clear();
  // With the collection flag on, the same number and return code travel under automacao_coleta_
  // names, and no service line is written.
  c.SetIsColeta(true);
  c.SetSequencial(7);
  c.AddParamString("automacao_coleta_informacao", "Não");
  c.SetRetorno(0);
  EXPECT_EQ(c.FrameEnvio(), Bytes("automacao_coleta_sequencial=\"7\"\r\nautomacao_coleta_informacao=\"N\xE3o\"\r\n"
                                  "automacao_coleta_retorno=\"0\"\r\n"));
}

TEST(VeSPagueQuadro, RespostaGuardaQuebrasDeLinhaDentroDoValorEAcentos) {
  TVURuTEFDVeSPagueCmd r;
  // The literal is split after \xE9 because "b" is a hexadecimal digit and would be read as part
  // of the escape. The last line has no CR LF, and must still be read.
  r.SetFrameEnvio(Bytes("retorno=\"1\"\r\nservico=\"executar\"\r\n"
                        "transacao_comprovante_1via=\"  VIA DO CLIENTE\r\nCART\xC3O 1234\r\n\"\r\n"
                        "transacao_produto=\"\r\nD\xE9""bito\"\r\n"
                        "automacao_coleta_opcao=\"Sim\";\"N\xE3o\";\"Talvez\"\r\n"
                        "sequencial=\"12\""));
  // The three quoted options count as one parameter, and line breaks inside quotes start no new
  // one.
  ASSERT_EQ(r.Params().Count(), 6);
  // CR LF comes back as LF, inside values too.
  EXPECT_EQ(r.GetParamString("transacao_comprovante_1via"), "  VIA DO CLIENTE\nCARTÃO 1234\n");
  // A value that starts with a line break keeps it.
  EXPECT_EQ(r.GetParamString("transacao_produto"), "\nDébito");
  TStringList opcoes;
  r.GetParamStrings("automacao_coleta_opcao", opcoes);
  ASSERT_EQ(opcoes.Count(), 3);
  EXPECT_EQ(opcoes[1], "Não");
  EXPECT_EQ(r.Sequencial(), 12);
  EXPECT_EQ(r.Retorno(), 1);
  EXPECT_FALSE(r.IsColeta());
  // Loading a second frame replaces the first: the number goes from 12 to 3, the return code from
  // 1 to 0, and the key names alone turn the object into a collection.
  r.SetFrameEnvio(Bytes("automacao_coleta_sequencial=\"3\"\r\nautomacao_coleta_retorno=\"0\""));
  EXPECT_TRUE(r.IsColeta());
  EXPECT_EQ(r.Retorno(), 0);
  EXPECT_EQ(r.Sequencial(), 3);
}

// Up to four characters are starred whole; longer values keep their last four, so 16 digits give
// 12 stars and "1111". "Débito" gives two stars, not three, because the mask counts letters and
// not the two UTF-8 bytes of "é".
TEST(VeSPagueQuadro, LogMascaraARespostaColetada) {
  struct Caso {
    const char* valor;
    const char* logado;
  } casos[] = {{"4111111111111111", "************1111"}, {"1228", "****"}, {"123", "***"}, {"Débito", "**bito"}};
  for (const Caso& c : casos) {
    TVURuTEFDVeSPagueCmd q;
    q.SetIsColeta(true);
    q.SetSequencial(5);
    q.AddParamString("automacao_coleta_informacao", c.valor);
    const std::string log = q.FrameParaLog();
    EXPECT_EQ(log.find(c.valor), std::string::npos) << c.valor;
    EXPECT_NE(log.find(std::string("automacao_coleta_informacao=\"") + c.logado + "\""), std::string::npos) << log;
  }
}

TEST(VeSPagueDataHora, TextosDeDataEHora) {
  const TDateTime momento = EncodeDateTime(2026, 12, 17, 10, 20, 30, 123);
  // An expected 0 marks a text that is refused whole: no part of it is used and no exception comes
  // out.
  struct Caso {
    const char* texto;
    TDateTime esperado;
  } casos[] = {
      {"2026-12-17 10:20:30.123", momento},
      {"2026-12-17 10:20:30", 0},  // no milliseconds: the whole value is 0
      {"17/12/2026", EncodeDate(2026, 12, 17)},
      {"2026-12-17", EncodeDate(2026, 12, 17)},
      {"17/12/2026 10:20:30.123", momento},
      {"2026-02-30", 0},
      {"20x6-12-17", 0},
      {"", 0},
  };
  // The tolerance is in days: 1e-9 is about 0.09 ms, so a lost millisecond still fails.
  for (const Caso& c : casos) EXPECT_NEAR(DataHoraVeSPague(c.texto), c.esperado, 1e-9) << c.texto;
}

TEST(VeSPagueResposta, CamposDaTransacaoNasPropriedades) {
  TVURuTEFDRespVeSPague r;
  r.Conteudo().GravaInformacao(899, 103, "5000");
  // Reply values are stored with their quotes, which the properties no longer have.
  r.GravaInformacao("transacao_valor", "\"49,90\"");
  r.GravaInformacao("transacao_nsu", "\"000123\"");
  // The store holds the byte C7 as the four characters \xC7. Rede turns them back into "Ç", unlike
  // the authorisation code below, which keeps its escape.
  r.GravaInformacao("transacao_rede", "\"REDE\\xC7\"");
  r.GravaInformacao("transacao_autorizacao", "\"A\\x0A1\"");
  r.GravaInformacao("transacao_tipo_cartao", "\"Debito\"");
  r.GravaInformacao("transacao_financiado", "\"Estabelecimento\"");
  r.GravaInformacao("transacao_data", "\"2026-12-17 10:20:30.123\"");
  r.GravaInformacao("transacao_codigo_vespague", "\"987\"");
  r.Conteudo().GravaInformacao(27, 0, "Cartao Vender|4");
  // Properties are taken from the content at this call, so the fields are written before it.
  r.ConteudoToProperty();
  EXPECT_DOUBLE_EQ(r.ValorTotal, 49.90);  // the reply's value replaces the request's
  EXPECT_EQ(r.NSU, "000123");
  EXPECT_EQ(r.Rede, "REDEÇ");
  EXPECT_EQ(r.CodigoAutorizacaoTransacao, "A\\x0A1");  // kept as stored
  EXPECT_EQ(r.TipoTransacao, 20);
  EXPECT_EQ(r.TipoParcelamento, 0);
  EXPECT_EQ(r.NumeroLoteTransacao, 987);
  EXPECT_EQ(r.Finalizacao, "Cartao Vender|4");
  EXPECT_NEAR(r.DataHoraTransacaoComprovante, EncodeDateTime(2026, 12, 17, 10, 20, 30, 123), 1e-9);
  EXPECT_TRUE(r.TransacaoAprovada());

  // A copy keeps them: the backups and the pending list are copies.
  TVURuTEFDRespVeSPague c;
  c.Assign(r);
  EXPECT_EQ(c.NSU, "000123");
  EXPECT_EQ(c.Finalizacao, "Cartao Vender|4");
}

// The first item of each list is no instalment: 90,00 is skipped and the two 45,00 remain. Three
// values against two due dates cannot be paired, so none is created.
TEST(VeSPagueResposta, ParcelasAPartirDoSegundoItemSoComListasIguais) {
  struct Caso {
    const char* valores;
    const char* vencimentos;
    int parcelas;
  } casos[] = {
      {"\"90,00\";\"45,00\";\"45,00\"", "\"17/12/2026\";\"17/01/2027\";\"17/02/2027\"", 2},
      {"\"90,00\";\"45,00\";\"45,00\"", "\"17/12/2026\";\"17/01/2027\"", 0},
  };
  for (const Caso& c : casos) {
    TVURuTEFDRespVeSPague r;
    r.GravaInformacao("transacao_parcela_valor", c.valores);
    r.GravaInformacao("transacao_parcela_vencimento", c.vencimentos);
    r.ConteudoToProperty();
    // Stops the test here on a wrong count, since the indexes below rely on two entries.
    ASSERT_EQ(r.Parcelas().Count(), c.parcelas) << c.vencimentos;
    if (c.parcelas == 2) {
      EXPECT_DOUBLE_EQ(r.Parcelas()[0]->Valor, 45.0);
      EXPECT_DOUBLE_EQ(r.Parcelas()[1]->Vencimento, EncodeDate(2027, 2, 17));
    }
  }
}

TEST(VeSPagueBackEnd, TimeOutMinimoENumeroDeViasFixo) {
  TVURuTEFD tef;
  // The reference form of dynamic_cast throws if the manager is of another class, so the test
  // cannot go on with a wrong object.
  auto& vs = dynamic_cast<TVURuTEFDVeSPague&>(tef.GP(gpVeSPague));
  EXPECT_EQ(vs.Name, "VeSPague");
  EXPECT_EQ(vs.Tipo(), gpVeSPague);
  EXPECT_TRUE(vs.ArqReq().empty() && vs.ArqResp().empty() && vs.GPExeName().empty());
  EXPECT_EQ(vs.TimeOut(), 1000);
  try {
    vs.SetTimeOut(99);
    // FAIL() returns from the test and throws nothing, so the handler below sees only the back
    // end's own exception.
    FAIL();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Valor mínimo deve ser 100");
  }
  // The limit is inclusive: 99 is refused, 100 is taken.
  vs.SetTimeOut(100);
  EXPECT_EQ(vs.TimeOut(), 100);
  // Another number of copies is ignored without an error, whether set here or through the owning
  // component.
  vs.SetNumVias(1);
  EXPECT_EQ(vs.NumVias(), 2);
  tef.SetNumVias(1);
  EXPECT_EQ(vs.NumVias(), 2);
  // Starting the client needs its command line and its parameters.
  try {
    vs.AtivarGP();
    FAIL();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Linha de comando de execuçao do V&SPague Cliente não definida");
  }
  // With a command line set, the start gets past the first check and stops at the missing
  // parameters.
  vs.SetGPExeName("/bin/true");
  try {
    vs.AtivarGP();
    FAIL();
  } catch (const EVURuTEFDErro& e) {
    // rfind(text, 0) == 0 means "starts with"; the example that ends the message is left out of
    // the comparison.
    EXPECT_EQ(std::string(e.what()).rfind("Parametros de Execução para o V&SPague Cliente não informados\r\n"
                                          "Especifique: IPSerividor Porta  Exemplo:\r\n", 0),
              0u);
  }
  // Backups and pending copies are read as this client's answers.
  std::unique_ptr<TVURuTEFDResp> r(vs.CriarResposta(gpVeSPague));
  // The caller owns the created response, and the cast gives null if it is of another class.
  EXPECT_NE(dynamic_cast<TVURuTEFDRespVeSPague*>(r.get()), nullptr);
}

}  // namespace
