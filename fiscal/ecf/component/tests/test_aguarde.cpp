// The please-wait form through a scripted set of window services: when the
// reply wait uses it, what it shows, and how its procedure's errors come out.

#include <gtest/gtest.h>

#include <regex>

#include "ComponenteTeste.h"
#include "EcfTeste.h"
#include "PtyTeste.h"

using namespace familia_teste;

namespace {

// The wait uses the form only when it can outlast the start of the message.
TEST(AguardeECF, FormSoQuandoAEsperaPassaDoInicioDaMensagem) {
  struct Caso {
    int timeOut;
    bool form;
  };
  for (const Caso c : {Caso{4, false}, Caso{5, true}}) {
    PtyTeste pty;
    DonoComPorta dono;
    TDriverFamiliaTeste d(&dono);
    dono.device.SetPorta(pty.Caminho());
    pty.Responder([](const std::string&) { return std::vector<PedacoPty>{{0, RespostaDe('A')}}; });
    JanelasRoteiro janelas;
    JanelasInstaladas instaladas(&janelas);
    d.Ativar();
    d.SetTimeOut(c.timeOut);
    d.TempoInicioMsg = 3;
    d.EnviaComando("X");
    const std::vector<std::string> comForm = {"criar", "modal", "fechar", "frente"};
    EXPECT_EQ(janelas.eventos, c.form ? comForm : std::vector<std::string>{}) << c.timeOut;
    EXPECT_EQ(d.FormMsgEstado(), c.form ? fmsConcluido : fmsNenhum);
    pty.Parar();
  }
}

TEST(AguardeECF, TrabalhandoDepoisAguardandoComOsSegundosQueFaltam) {
  PtyTeste pty;
  DonoComPorta dono;
  TDriverFamiliaTeste d(&dono);
  dono.device.SetPorta(pty.Caminho());
  pty.Responder([](const std::string&) { return std::vector<PedacoPty>{{1600, RespostaDe('A')}}; });
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas(&janelas);
  std::vector<std::string> textos;
  d.OnMsgAguarde = [&](const std::string& t) {
    if (textos.empty() || textos.back() != t) textos.push_back(t);
  };
  d.Ativar();
  d.SetTimeOut(5);
  d.TempoInicioMsg = 0;
  d.EnviaComando("X");
  pty.Parar();
  ASSERT_GE(textos.size(), 3u);
  EXPECT_EQ(textos.front(), "Impressora está trabalhando");
  EXPECT_EQ(textos.back(), "");
  const std::regex aguardando(R"(Aguardando a resposta da Impressora: ([0-9]) segundos)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(textos[1], m, aguardando)) << textos[1];
  EXPECT_LE(std::stoi(m[1]), 3);
  // The reply renews the deadline, so the pass after it is again within the
  // first two seconds.
  std::size_t fim = textos.size() - 1;
  if (textos[fim - 1] == "Impressora está trabalhando") --fim;
  for (std::size_t i = 1; i < fim; ++i) EXPECT_TRUE(std::regex_match(textos[i], aguardando)) << textos[i];
  // The form shows the same texts (not the closing empty one).
  ASSERT_FALSE(janelas.pintados.empty());
  EXPECT_EQ(janelas.pintados.front(), "Impressora está trabalhando");
}

TEST(AguardeECF, FormDentroDoFormEErroDoProcedimento) {
  DonoSemPorta dono;
  TDriverSoConstrutor d(&dono);
  for (bool comJanelas : {true, false}) {
    SCOPED_TRACE(comJanelas ? "com janelas" : "sem janelas");
    JanelasRoteiro janelas;
    JanelasInstaladas instaladas(comJanelas ? &janelas : nullptr);
    if (comJanelas) {
      EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d.FormMsgDoProcedure([&] { d.FormMsgDoProcedure([] {}, 0); }, 0); }),
                "Erro. Chamada recurssiva de FormMsgDoProcedure");
      EXPECT_EQ(d.FormMsgEstado(), fmsConcluido);
    }
    // Only the message of the procedure's error survives, not its class.
    bool comoTimeOut = false;
    std::string msg;
    try {
      d.FormMsgDoProcedure([] { throw EVURuECFTimeOut("sem resposta"); }, 0);
    } catch (const EVURuECFTimeOut&) {
      comoTimeOut = true;
    } catch (const EVURuECFErro& e) {
      msg = e.what();
    }
    EXPECT_FALSE(comoTimeOut);
    EXPECT_EQ(msg, "sem resposta");
    // A later form opens normally: the failed one is gone.
    bool rodou = false;
    EXPECT_TRUE(d.FormMsgDoProcedure([&] { rodou = true; }, 0));
    EXPECT_TRUE(rodou);
  }
}

}  // namespace

// Each please-wait form a driver creates takes its component's colour and font.
TEST(AguardeECF, FormTomaCorEFonteDoComponente) {
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas(&janelas);
  ComponenteTeste ecf;
  TVURuECFFonte fonte;
  fonte.Nome = "DejaVu Sans";
  fonte.Tamanho = 14;
  fonte.Cor = TVURuECFCor{false, 255, 255, 255};
  ecf.SetFormMsgColor(TVURuECFCor{false, 0, 0, 128});
  ecf.SetFormMsgFonte(fonte);
  ecf.Driver().FormMsgDoProcedure([] {}, 0);
  ecf.Driver().FormMsgDoProcedure([] {}, 0);
  EXPECT_EQ(janelas.cores, (std::vector<TVURuECFCor>(2, TVURuECFCor{false, 0, 0, 128})));
  EXPECT_EQ(janelas.fontes, std::vector<TVURuECFFonte>(2, fonte));
}
