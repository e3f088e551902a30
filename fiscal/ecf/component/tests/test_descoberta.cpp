// Finding the printer over two pseudo-terminals mapped as COM1 (silent) and
// COM2 (the scripted printer): the port search, the model search, the
// operator's C, and a search that finds nothing.

#include <gtest/gtest.h>

#include "ComponenteTeste.h"
#include "PtyTeste.h"
#include "VURuMapaPortas.h"

namespace {

// A model whose printer never answers: it gives up at once instead of waiting.
class TDriverMudo : public TVURuECFClass {
 public:
  TDriverMudo(TComponent* AOwner, TVURuECFModelo Modelo) : TVURuECFClass(AOwner) { fpModeloStr = NomeValor(Modelo); }
  TVURuECFEstado GetEstado() override { throw EVURuECFSemResposta("Impressora não está respondendo"); }
};

// Only the model set here speaks the scripted printer's protocol.
class ComponenteDescoberta : public TVURuECF {
 public:
  TVURuECFModelo modeloQueResponde = ecfDaruma;
  std::vector<TVURuECFModelo> criados;

 protected:
  std::unique_ptr<TVURuECFClass> CriarDriver(TVURuECFModelo Modelo) override {
    criados.push_back(Modelo);
    if (Modelo == modeloQueResponde) return std::make_unique<TDriverComponenteTeste>(this);
    return std::make_unique<TDriverMudo>(this, Modelo);
  }
};

// The window services with the form's key handler at hand, so a test presses
// a key while the scan paints.
class JanelasComTecla : public JanelasRoteiro {
 public:
  std::unique_ptr<TVURuECFFormAguarde> CriarFormAguarde(std::function<bool(int)> TeclaPressionada,
                                                         std::function<bool()> PodeFechar) override {
    tecla = TeclaPressionada;
    return JanelasRoteiro::CriarFormAguarde(std::move(TeclaPressionada), std::move(PodeFechar));
  }
  std::function<bool(int)> tecla;
};

class Descoberta : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(com1.Ok() && com2.Ok());
    TStringList mapa;
    mapa.Add("COM1=" + com1.Caminho());
    mapa.Add("COM2=" + com2.Caminho());
    // No other serial port on the test machine takes part.
    for (int i = 3; i <= 64; ++i) mapa.Add("COM" + std::to_string(i) + "=/nao-existe/tty" + std::to_string(i));
    CarregarMapaPortas(mapa);
    com2.Responder(impressora.Roteiro());
    ecf.SetExibeMensagem(true);
    ecf.SetTimeOut(5);
    ecf.SetReTentar(true);
    ecf.SetOnGravarLog([this](const std::string& Linha, bool& Tratado) {
      log.push_back(Linha);
      Tratado = true;
    });
  }
  void TearDown() override {
    ecf.Desativar();
    com2.Parar();
    LimparMapaPortas();
  }
  bool Logou(const std::string& Texto) const {
    for (const auto& l : log)
      if (l.find(Texto) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> Pintados(const std::string& Trecho) const {
    std::vector<std::string> r;
    for (const auto& p : janelas.pintados)
      if (p.find(Trecho) != std::string::npos) r.push_back(p);
    return r;
  }

  PtyTeste com1, com2;
  ImpressoraTeste impressora;
  JanelasComTecla janelas;
  JanelasInstaladas instaladas{&janelas};
  ComponenteDescoberta ecf;
  std::vector<std::string> log;
};

TEST_F(Descoberta, AcharPortaVarreOuTentaSoAPortaDada) {
  struct Caso {
    const char* porta;
    bool achou;
    const char* portaFinal;
    bool tentouCOM1;
  };
  const Caso casos[] = {
      {"", true, "COM2", true},
      {"procurar", true, "COM2", true},
      {"PROCURAR", true, "COM2", true},
      {"COM2", true, "COM2", false},
      {"COM1", false, "COM1", true},
  };
  ecf.SetModelo(ecfDaruma);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.porta);
    ecf.Desativar();
    com1.Receber(1000, 20);
    ecf.SetPorta(c.porta);
    EXPECT_EQ(ecf.AcharPorta(1), c.achou);
    EXPECT_EQ(ecf.GetPorta(), c.portaFinal);
    EXPECT_EQ(ecf.GetAtivo(), c.achou);  // found: active on it
    EXPECT_EQ(!com1.Receber(1, 50).empty(), c.tentouCOM1);
    // The search's own time-out and no retry question, both put back.
    EXPECT_EQ(static_cast<TDriverComponenteTeste&>(*ecf.ECF()).timeOutsVistos.back(), 1);
    EXPECT_EQ(ecf.GetTimeOut(), 5);
    EXPECT_TRUE(ecf.GetReTentar());
  }
  EXPECT_TRUE(Logou("AcharPorta( 1 )"));
  EXPECT_EQ(Pintados("Procurando por ECF: FamiliaTeste na porta: COM2  Pressione <C> para cancelar").size(), 4u);
  EXPECT_TRUE(ecf.ECF()->FormMsgControla);
}

TEST_F(Descoberta, AtivarSemPortaAchaAImpressoraEOComandoCruPassa) {
  DefinirCaminhoPorta("COM1", "/nao-existe/tty1");  // only the printer's port is there
  ecf.SetModelo(ecfDaruma);
  ecf.SetPorta("");
  ecf.Ativar();
  EXPECT_TRUE(ecf.GetAtivo());
  EXPECT_EQ(ecf.GetPorta(), "COM2");
  EXPECT_TRUE(Logou("AcharPorta( 3 )"));
  EXPECT_EQ(ecf.EnviaComando("N"), "001");
  EXPECT_TRUE(Logou("EnviaComando( N )"));
  EXPECT_EQ(ecf.EnviaComando("V", 9), "01.00.01");
  EXPECT_EQ(static_cast<TDriverComponenteTeste&>(*ecf.ECF()).timeOutsVistos.back(), 9);
  EXPECT_EQ(ecf.GetTimeOut(), 5);
}

TEST_F(Descoberta, AcharPortaSemModeloUtilRecusa) {
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.AcharPorta(1); }), "Modelo não definido");
  ecf.SetModelo(ecfNaoFiscal);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.AcharPorta(1); }),
            "Modelo: ecfNaoFiscal não consegue efetuar busca automática de Porta\r\n"
            "Favor definir a Porta Ex: (COM1, LPT1, /dev/lp0, etc)");
}

TEST_F(Descoberta, AcharECFEncontraModeloEPortaEDeixaInativo) {
  ecf.SetPorta("COM5");
  EXPECT_TRUE(ecf.AcharECF(true, true, 1));
  EXPECT_EQ(ecf.GetModelo(), ecfDaruma);
  EXPECT_EQ(ecf.GetPorta(), "COM2");
  EXPECT_FALSE(ecf.GetAtivo());
  EXPECT_EQ(ecf.criados, (std::vector<TVURuECFModelo>{ecfBematech, ecfSweda, ecfDaruma}));
  EXPECT_TRUE(Logou("AcharECF:  ProcuraModelo ProcuraPorta"));
  EXPECT_EQ(ecf.GetTimeOut(), 5);
  EXPECT_TRUE(ecf.GetReTentar());
}

TEST_F(Descoberta, TeclaCParaABuscaDeModelos) {
  janelas.aoProcessar = [this] {
    if (!janelas.pintados.empty() && janelas.pintados.back().find("na porta: COM1") != std::string::npos)
      janelas.tecla('c');
  };
  EXPECT_FALSE(ecf.AcharECF(true, true, 1));
  EXPECT_EQ(ecf.GetModelo(), ecfNenhum);
  // The port as the failed port search found it.
  EXPECT_EQ(ecf.GetPorta(), "procurar");
  EXPECT_FALSE(ecf.GetAtivo());
  // Bematech stopped at COM1 before activating; no other model was tried.
  EXPECT_EQ(ecf.criados.front(), ecfBematech);
  EXPECT_EQ(std::count(ecf.criados.begin(), ecf.criados.end(), ecfSweda), 0);
  EXPECT_TRUE(Pintados("COM2").empty());
  EXPECT_EQ(ecf.GetTimeOut(), 5);
  EXPECT_TRUE(ecf.GetReTentar());
}

TEST_F(Descoberta, NadaEncontradoPassaPorTodosOsModelosSemFalhar) {
  EXPECT_FALSE(ecf.AcharECF(false, false, 1));
  EXPECT_TRUE(log.empty());

  ecf.modeloQueResponde = ecfNenhum;
  EXPECT_FALSE(ecf.AcharECF(true, false, 1));
  EXPECT_EQ(ecf.GetModelo(), ecfNenhum);
  // Every model from Bematech to EscECF had its driver; the emulated printer,
  // with no emulator attached, was skipped; then none.
  std::vector<TVURuECFModelo> esperados;
  for (int m = ecfBematech; m <= ecfEscECF; ++m) esperados.push_back(static_cast<TVURuECFModelo>(m));
  esperados.push_back(ecfNenhum);
  EXPECT_EQ(ecf.criados, esperados);
  EXPECT_EQ(ecf.GetTimeOut(), 5);
  EXPECT_TRUE(Logou("AcharECF:  ProcuraModelo"));
}

}  // namespace
