// The fiscal-printer component: the models the families register, what a model
// change keeps, the settings' checks, activation, the state event, the
// identification box, the queries' paper-out flag and the day file names.

#include <gtest/gtest.h>

#include <map>

#include "ComponenteTeste.h"
#include "PtyTeste.h"
#include "VURuPlataforma.h"
#include "VURuMapaPortas.h"

namespace {

// A family's row is all the component knows of a model: the driver it
// registers is built, and the port and the figures come from its row.
const TVURuECFLinhaModelo kLinhaDeTeste{"Teste", "TT", {19200, 7, pOdd, s2, hsXON_XOFF}, 33, 860, true, false, true,
                                        false};
class TDriverDaLinha : public TVURuECFClass {
 public:
  explicit TDriverDaLinha(TComponent* AOwner) : TVURuECFClass(AOwner, kLinhaDeTeste) {}
};

TEST(ComponenteECF, OModeloRegistradoPelaFamiliaEOQueOComponenteConstroi) {
  const TVURuECFRegistroModelo* registrado = ModeloRegistradoECF(ecfUrano);
  ASSERT_NE(registrado, nullptr);
  const TVURuECFRegistroModelo antes = *registrado;
  RegistraModeloECF<TDriverDaLinha>(ecfUrano, kLinhaDeTeste);
  vuruecf::AoSair volta([&] { RegistraModeloECF(antes); });
  TVURuECF ecf;
  ecf.SetModelo(ecfUrano);
  EXPECT_NE(dynamic_cast<TDriverDaLinha*>(ecf.ECF()), nullptr);
  EXPECT_EQ(ecf.GetModeloStr(), "Teste");
  EXPECT_EQ(ecf.RFDID(), "TT");
  EXPECT_EQ(ecf.Colunas(), 33);
  EXPECT_EQ(ecf.GetPaginaDeCodigo(), 860);
  EXPECT_TRUE(ecf.MFD());
  EXPECT_FALSE(ecf.Termica());
  const TVURuDevice& porta = *ecf.Device();
  EXPECT_EQ(porta.GetBaud(), 19200);
  EXPECT_EQ(porta.GetData(), 7);
  EXPECT_EQ(porta.GetParity(), pOdd);
  EXPECT_EQ(porta.GetStop(), s2);
  EXPECT_EQ(porta.GetHandShake(), hsXON_XOFF);
  // No family registers the plain contract's "no model" or the emulated printer.
  EXPECT_EQ(ModeloRegistradoECF(ecfNenhum), nullptr);
  EXPECT_EQ(ModeloRegistradoECF(ecfECFVirtual), nullptr);
}

TEST(ComponenteECF, SemModeloGuardadoNaoAtiva) {
  for (int guardado : {0, -1, 18}) {
    TVURuECF ecf;
    ecf.SetModelo(ModeloECFDeOrdinal(guardado));
    EXPECT_EQ(ecf.GetModelo(), ecfNenhum) << guardado;
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.Ativar(); }), "Modelo não definido");
    EXPECT_FALSE(ecf.GetAtivo());
  }
}

TEST(ComponenteECF, TrocarDeModeloGuardaOQueOUsuarioDefiniuEVoltaOResto) {
  TVURuECF ecf;
  ecf.SetModelo(ecfBematech);
  ecf.SetOperador("Maria");
  ecf.SetMsgAguarde("Espere %d s");
  ecf.SetDecimaisQtd(4);
  ecf.SetArqLOG("/tmp/ecf.log");
  ecf.SetTimeOut(7);
  ecf.InfoRodapeCupom().CupomMania = true;
  ecf.InfoRodapeCupom().SetMD5("MD5:abc");
  ecf.SetMsgPausaRelatorio("outra pausa");
  ecf.SetPaginaDeCodigo(1252);
  ecf.SetIgnorarErroSemPapel(true);
  ecf.Device()->SetBaud(115200);

  ecf.SetModelo(ecfDaruma);
  EXPECT_EQ(ecf.GetOperador(), "Maria");
  EXPECT_TRUE(ecf.IdentificarOperadorPendente());
  EXPECT_EQ(ecf.GetMsgAguarde(), "Espere %d s");
  // The Daruma driver takes its decimals from the printer at activation, so
  // the value handed over is not kept: the contract's default stands until then.
  EXPECT_EQ(ecf.GetDecimaisQtd(), 3);
  EXPECT_EQ(ecf.GetArqLOG(), "/tmp/ecf.log");
  EXPECT_EQ(ecf.GetTimeOut(), 7);
  EXPECT_TRUE(ecf.InfoRodapeCupom().CupomMania);
  EXPECT_EQ(ecf.InfoRodapeCupom().GetMD5(), "abc");
  // The new driver's own values.
  EXPECT_EQ(ecf.GetMsgPausaRelatorio(), "Destaque a %dª via, <ENTER> proxima, %d seg.");
  EXPECT_EQ(ecf.GetPaginaDeCodigo(), 28591);
  EXPECT_FALSE(ecf.GetIgnorarErroSemPapel());
  EXPECT_EQ(ecf.Device()->GetBaud(), 9600);
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsRTS_CTS);
}

TEST(ComponenteECF, LimitesDosAjustes) {
  TVURuECF ecf;
  ecf.SetTimeOut(3);
  ecf.SetTempoInicioMsg(10);
  EXPECT_EQ(ecf.GetTempoInicioMsg(), 3);
  ecf.SetTempoInicioMsg(2);
  EXPECT_EQ(ecf.GetTempoInicioMsg(), 2);

  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.SetDecimaisPreco(4); }), "Valor de DecimaisPreco deve estar entre 0-3");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.SetDecimaisPreco(-1); }), "Valor de DecimaisPreco deve estar entre 0-3");
  EXPECT_EQ(ecf.GetDecimaisPreco(), 3);
  ecf.SetDecimaisQtd(4);
  EXPECT_EQ(ecf.GetDecimaisQtd(), 4);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.SetDecimaisQtd(5); }), "Valor de DecimaisQtd deve estar entre 0-4");
  EXPECT_EQ(ecf.GetDecimaisQtd(), 4);

  // Only a different operator needs identifying again.
  ComponenteTeste c;
  c.IdentificaOperador("");
  EXPECT_FALSE(c.IdentificarOperadorPendente());
  c.SetOperador("");
  EXPECT_FALSE(c.IdentificarOperadorPendente());
  c.SetOperador("João");
  EXPECT_TRUE(c.IdentificarOperadorPendente());
}

TEST(ComponenteECF, PortaProcurarEmQualquerCaixaProcura) {
  // The search must not reach the machine's own serial ports: each would wait
  // for a printer that is not there.
  TStringList mapa;
  for (int i = 1; i <= 64; ++i) mapa.Add("COM" + std::to_string(i) + "=/nao-existe/tty" + std::to_string(i));
  CarregarMapaPortas(mapa);
  for (const char* porta : {"procurar", "PROCURAR", ""}) {
    TVURuECF ecf;
    ecf.SetModelo(ecfBematech);
    ecf.SetPorta(porta);
    std::vector<std::string> log;
    ecf.SetOnGravarLog([&](const std::string& l, bool& t) { log.push_back(l); t = true; });
    try {
      ecf.Ativar();
    } catch (const std::exception&) {
      // No printer behind it: only the search matters here.
    }
    ASSERT_FALSE(log.empty()) << porta;
    EXPECT_EQ(log[0], "AcharPorta( 3 )") << porta;
  }
  LimparMapaPortas();
}

class ComponenteNoPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.Responder(impressora.Roteiro());
    ecf.SetPorta(pty.Caminho());
  }
  PtyTeste pty;
  ImpressoraTeste impressora;
  ComponenteTeste ecf;
};

TEST_F(ComponenteNoPty, DuasLeiturasIguaisDoEstadoAvisamUmaVez) {
  std::vector<std::pair<TVURuECFEstado, TVURuECFEstado>> mudancas;
  ecf.OnChangeEstado = [&](TVURuECFEstado a, TVURuECFEstado b) { mudancas.emplace_back(a, b); };
  ecf.Ativar();  // reads the state once
  EXPECT_EQ(ecf.GetEstado(), estLivre);
  EXPECT_EQ(ecf.GetEstado(), estLivre);
  ASSERT_EQ(mudancas.size(), 1u);
  EXPECT_EQ(mudancas[0], std::make_pair(estNaoInicializada, estLivre));

  // A handler that raises still moves the last state on.
  impressora.respostas['E'] = "V";
  ecf.OnChangeEstado = [](TVURuECFEstado, TVURuECFEstado) { throw EVURuECFErro("tela fechada"); };
  EXPECT_THROW(ecf.GetEstado(), EVURuECFErro);
  ecf.OnChangeEstado = [&](TVURuECFEstado a, TVURuECFEstado b) { mudancas.emplace_back(a, b); };
  EXPECT_EQ(ecf.GetEstado(), estVenda);
  EXPECT_EQ(mudancas.size(), 1u);

  // The model cannot change under an open port; the same model is no change.
  EXPECT_NO_THROW(ecf.SetModelo(ecfBematech));
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.SetModelo(ecfDaruma); }),
            "Não é possível mudar o Modelo com o ECF Ativo");
}

TEST_F(ComponenteNoPty, EstadoEGrandeTotalDevolvemOIgnorarSemPapelTambemNaFalha) {
  std::vector<std::string> log;
  ecf.SetOnGravarLog([&](const std::string& l, bool& t) { log.push_back(l); t = true; });
  ecf.Ativar();
  for (bool antes : {false, true}) {
    SCOPED_TRACE(antes);
    ecf.SetIgnorarErroSemPapel(antes);
    EXPECT_DOUBLE_EQ(ecf.GetGrandeTotal(), 1234.56);  // 1234.565: half to the even cent
    EXPECT_EQ(ecf.GetIgnorarErroSemPapel(), antes);
    EXPECT_EQ(ecf.GetEstado(), estLivre);
    EXPECT_EQ(ecf.GetIgnorarErroSemPapel(), antes);
  }
  for (char cmd : {'G', 'E'}) {
    SCOPED_TRACE(cmd);
    impressora.recusar = cmd;
    ecf.SetIgnorarErroSemPapel(true);  // the command loop clears it on a refusal
    if (cmd == 'G') EXPECT_THROW(ecf.GetGrandeTotal(), EVURuECFErro);
    else EXPECT_THROW(ecf.GetEstado(), EVURuECFErro);
    EXPECT_TRUE(ecf.GetIgnorarErroSemPapel());
  }
  EXPECT_EQ(log.back(), "  estDesconhecido");  // the failed read is logged as unknown
  for (bool v : ecf.Driver().ignorarVistos) EXPECT_TRUE(v);
}

TEST_F(ComponenteNoPty, TestarDialogMostraAImpressoraEDeixaComoEstava) {
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas(&janelas);
  ASSERT_FALSE(ecf.GetAtivo());
  EXPECT_TRUE(ecf.TestarDialog());
  EXPECT_FALSE(ecf.GetAtivo());
  EXPECT_FALSE(ecf.Device()->GetAtivo());
  ASSERT_EQ(janelas.informacoes.size(), 1u);
  const std::string& t = janelas.informacoes[0];
  const std::string inicio =
      "Impressora: FamiliaTeste\r\nVersão: 01.00.01\r\nColunas: 10\r\n\r\nNumero de Serie: ABC123456789\r\n"
      "Numero do ECF: 001\r\nData / Hora: ";
  ASSERT_EQ(t.substr(0, inicio.size()), inicio);
  EXPECT_TRUE(std::regex_match(t.substr(inicio.size()), std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d )")));

  // A printer that does not answer: the failure propagates and the port is closed again.
  impressora.recusar = 'S';
  EXPECT_THROW(ecf.TestarDialog(), EVURuECFErro);
  EXPECT_FALSE(ecf.GetAtivo());
}

TEST(ComponenteECF, NomeArqCAT52EDigitoBase36) {
  struct Caso {
    const char* rfdid;
    const char* serie;
    int dia, mes, ano;
    const char* nome;
  };
  const Caso casos[] = {
      {"BE", "ABC123456789", 22, 10, 2021, "BE156789.MAL"},
      {"BE", "ABC123456789", 5, 10, 2021, "BE156789.5AL"},
      {"BE", "123", 22, 10, 2021, "BE100123.MAL"},
      {"BEMA", " 12345 ", 1, 1, 2009, "BEM12345.119"},
      {"", "", 31, 12, 2035, "11100000.VCZ"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(NomeArqCAT52(c.rfdid, c.serie, EncodeDate(c.ano, c.mes, c.dia)), c.nome) << c.nome;
  const std::pair<int, char> digitos[] = {{0, '0'}, {9, '9'}, {10, 'A'}, {35, 'Z'}, {36, 'Z'}, {99, 'Z'}};
  for (auto [n, d] : digitos) EXPECT_EQ(DigitoBase36(n), d) << n;
}

TEST(ComponenteECF, ODriverChegaAoComponenteQueODetem) {
  TVURuECF ecf;
  EXPECT_EQ(ComponenteECFDoDriver(ecf.ECF()), &ecf);
  EXPECT_EQ(ComponenteECFDoDriver(nullptr), nullptr);
  DonoSemPorta outro;
  TDriverSoConstrutor d(&outro);
  EXPECT_EQ(ComponenteECFDoDriver(&d), nullptr);
  // The tag decoder knows the four groups and hands blocks to the driver; the
  // plain driver translates nothing, so the component centres the block itself.
  EXPECT_EQ(ecf.TagProcessor().Tags().Count(), 13 + 3 + 3 + 16);
  EXPECT_EQ(ecf.TagProcessor().DecodificarTagsFormatacao("<n>a</n><ce>b</ce><x>"),
            "a" + std::string(23, ' ') + "b" + std::string(24, ' ') + "<x>");
  EXPECT_TRUE(ecf.ConfigBarras().MostrarCodigo);
  EXPECT_EQ(ecf.GetPorta(), "COM1");
}

// A barcode inside an alignment block reaches the printer as the driver made
// it: a command whose declared length no longer matches its data (padded or
// cut to the columns) would swallow what follows. Text around formatting
// commands takes only the columns of its characters.
TEST(ComponenteECF, UmCodigoDeBarrasNoBlocoAlinhadoSaiInteiro) {
  TVURuECF ecf;
  ecf.SetModelo(ecfEpson);
  TVURuTagProcessor& p = ecf.TagProcessor();
  const std::string barras = p.DecodificarTagsFormatacao("<ean13>789123456789</ean13>");
  ASSERT_NE(barras, "789123456789");  // the driver has a barcode command
  for (const char* bloco : {"<ce>", "<ae>", "<ad>"}) {
    const std::string fim = std::string("</") + (bloco + 1);
    EXPECT_EQ(p.DecodificarTagsFormatacao(bloco + std::string("<ean13>789123456789</ean13>") + fim), barras)
        << bloco;
  }
  const std::string negrito = p.DecodificarTagsFormatacao("<n>ab</n>");
  ASSERT_GT(negrito.size(), 2u);
  EXPECT_EQ(p.DecodificarTagsFormatacao("<ce><n>ab</n></ce>"),
            std::string(23, ' ') + negrito + std::string(23, ' '));
}

}  // namespace
