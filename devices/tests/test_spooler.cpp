// The spooler back end: printer resolution and job results on a spooler of the
// test's own, and raw jobs through a private CUPS scheduler that delivers each
// job to a file.

#include <gtest/gtest.h>

#include "CupsPrivado.h"
#include "DeviceTesteUtil.h"
#include "FakeSpooler.h"
#include "VURuDevice.h"

TEST(Spooler, ResolveAImpressora) {
  SpoolerDeTeste s;
  s.fake->lista = {"Cozinha", "\\\\CAIXA2\\Bar", "Balcao"};
  struct Caso {
    const char* porta;
    const char* padrao;
    const char* impressora;
  };
  const Caso casos[] = {
      {"RAW:Cozinha", "", "Cozinha"},
      {"raw:cozinha", "", "Cozinha"},          // without regard to case
      {"RAW:bar", "", "\\\\CAIXA2\\Bar"},      // the share name of another computer's printer
      {"RAW:*", "Balcao", "Balcao"},
      {"*", "Balcao", "Balcao"},
      {"RAW:*", "", "Cozinha"},                // no default: the first installed printer
      {"Balcao", "", "Balcao"},                // an installed printer's own name
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.porta);
    s.fake->padrao = c.padrao;
    s.fake->jobs.clear();
    TVURuDevice d;
    d.SetPorta(c.porta);
    ASSERT_TRUE(d.IsRawPort());
    d.Ativar();
    d.EnviaString("abc");
    ASSERT_EQ(s.fake->jobs.size(), 1u);
    EXPECT_EQ(s.fake->jobs[0].impressora, c.impressora);
    EXPECT_EQ(s.fake->jobs[0].documento, "TVURuDevice");
    EXPECT_EQ(s.fake->jobs[0].dados, "abc");
  }
}

TEST(Spooler, FalhasDaImpressoraEDoJob) {
  SpoolerDeTeste s;
  TVURuDevice d;
  d.SetPorta("RAW:*");
  EXPECT_EQ(Mensagem([&] { d.Ativar(); }), "Erro Nenhuma impressora Padrão foi detectada");
  EXPECT_FALSE(d.GetAtivo());

  s.fake->lista = {"Cozinha"};
  d.SetPorta("RAW:Copa");
  EXPECT_EQ(Mensagem([&] { d.Ativar(); }), "Impressora não encontrada [Copa]");

  d.SetPorta("RAW:Cozinha");
  d.SetNomeDocumento("Pedido 42");
  d.Ativar();
  EXPECT_TRUE(d.EmLinha(0));
  d.EnviaString("um");
  d.EnviaString("dois");
  ASSERT_EQ(s.fake->jobs.size(), 2u);  // one job per send
  EXPECT_EQ(s.fake->jobs[1].documento, "Pedido 42");

  // A job the spooler refuses is an error, not a printed receipt.
  s.fake->resposta = TVURuResultadoSpooler::Falhou;
  EXPECT_EQ(Mensagem([&] { d.EnviaString("tres"); }), "Erro ao enviar dados para a porta: RAW:Cozinha");
  s.fake->resposta = TVURuResultadoSpooler::ImpressoraNaoEncontrada;
  EXPECT_EQ(Mensagem([&] { d.EnviaString("quatro"); }), "Impressora não encontrada [Cozinha]");

  TStringList portas;
  d.AcharPortasRAW(portas);
  ASSERT_EQ(portas.Count(), 1);
  EXPECT_EQ(portas[0], "RAW:Cozinha");
}

// ---- A private CUPS scheduler ----

namespace {

// Each test also puts the spooler back to the system's.
class CupsPrivado : public TCupsPrivado {
 protected:
  void TearDown() override {
    TCupsPrivado::TearDown();
    DefinirSpooler(nullptr);
  }
};

}  // namespace

TEST_F(CupsPrivado, JobRawChegaByteABytes) {
  NovaFila("Cozinha");
  NovaFila("Bar");
  ASSERT_EQ(Repetir({"lpadmin", "-d", "Bar"}), 0);

  TVURuDevice lista;
  TStringList portas;
  lista.AcharPortasRAW(portas);
  EXPECT_NE(portas.IndexOf("RAW:Cozinha"), -1);
  EXPECT_NE(portas.IndexOf("RAW:Bar"), -1);
  EXPECT_EQ(lista.DeduzirTipoPorta("cozinha"), dtRawPrinter);

  AnsiString recibo("\x1b@\x1b\x61\x01MESA 7\n", 12);
  recibo += AnsiString("\x00\x01\xff\x80\r\n\x1d\x56\x42\x00", 10);
  TVURuDevice d;
  d.SetPorta("RAW:Cozinha");
  d.SetNomeDocumento("Pedido 7");
  d.Ativar();
  d.EnviaString(recibo);
  EXPECT_EQ(Saida("Cozinha", recibo.size()), recibo);

  // "*" is the default destination.
  TVURuDevice padrao;
  padrao.SetPorta("*");
  padrao.Ativar();
  padrao.EnviaString("padrao\n");
  EXPECT_EQ(Saida("Bar", 7), "padrao\n");

  // A queue that refuses jobs makes the send fail.
  ASSERT_EQ(Repetir({"cupsreject", "Cozinha"}), 0);
  EXPECT_EQ(Mensagem([&] { d.EnviaString("perdido"); }), "Erro ao enviar dados para a porta: RAW:Cozinha");
  // A queue removed after the port was opened is no longer found.
  ASSERT_EQ(Repetir({"lpadmin", "-x", "Cozinha"}), 0);
  EXPECT_EQ(Mensagem([&] { d.EnviaString("perdido"); }), "Impressora não encontrada [Cozinha]");
  EXPECT_EQ(Saida("Cozinha", recibo.size()), recibo);
}
