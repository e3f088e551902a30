// The command frame: session checks and recovery, the busy guard, a failing
// command, and a command before initialisation.
#include "sat_apoio.h"

namespace {

using namespace satteste;

class Sessao : public SATTeste {
 protected:
  void SetUp() override {
    SATTeste::SetUp();
    sat.ConfigArquivos().SetPastaCFeVenda((pasta.raiz / "Vendas").string());
    sat.ConfigArquivos().SalvarCFe = true;
    sessoes = {4242, 5000, 6000};
    sat.Inicializar();
  }
  fs::path Arquivo() const { return pasta.raiz / "Vendas" / ("AD" + std::string(kChave) + ".xml"); }
  std::string Erro(const std::function<void()>& f) {
    try {
      f();
    } catch (const EVURuSATErro& e) {
      return e.what();
    }
    return "<aceitou>";
  }
};

TEST_F(Sessao, AMismatchWithoutValidationIsOnlyLogged) {
  lib.Responder("EnviarDadosVenda", R6000("999", Assinada().bytes));
  sat.EnviarDadosVenda("<CFe/>");
  EXPECT_EQ(Contar("   ERRO: Sessao retornada pelo SAT [999], diferente da enviada [4242]."), 1);
  EXPECT_EQ(sat.CFe().infCFe.ID, kChave);
  EXPECT_TRUE(fs::exists(Arquivo()));
  EXPECT_EQ(lib.Chamadas().size(), 1u);
}

TEST_F(Sessao, AMismatchIsRecoveredByOneQueryWhoseSaleIsArchived) {
  sat.ValidarNumeroSessaoResposta = true;
  lib.Responder("EnviarDadosVenda", R6000("999", "não é o documento"));
  lib.Responder("ConsultarNumeroSessao", R6000("@CONSULTADA@", Assinada().bytes));

  const std::string r = sat.EnviarDadosVenda("<CFe/>");

  const auto chamadas = lib.Chamadas();
  ASSERT_EQ(chamadas.size(), 2u);
  EXPECT_EQ(chamadas[1], "ConsultarNumeroSessao|5000|" + std::string(kCodigo) + "|4242");
  // The result is the reply first received; Resposta and CFe what was recovered.
  EXPECT_EQ(r, R6000("999", "não é o documento", false));
  EXPECT_EQ(sat.Resposta().numeroSessao, 4242);
  EXPECT_EQ(sat.CFe().infCFe.ID, kChave);
  EXPECT_EQ(cfeteste::LerArquivo(Arquivo()), Assinada().bytes);
  EXPECT_EQ(Contar("  Gravando XML Venda recebido: "), 1);
  const auto linhas = LinhasDesde("   ERRO: Sessao retornada pelo SAT [999], diferente da enviada [4242].");
  ASSERT_GE(linhas.size(), 5u);
  EXPECT_EQ(linhas[1], "   Consultando Sessao [4242], tentativa: 1");
  EXPECT_EQ(linhas[2], "NumeroSessao: 5000 - Comando: ConsultarNumeroSessao( 4242 )");
  EXPECT_TRUE(linhas[3].starts_with("NumeroSessao: 5000 - Resposta:4242|06000|")) << linhas[3];
  EXPECT_EQ(linhas[4], "   Sessao [4242] recuperada com sucesso");
  EXPECT_FALSE(sat.AguardandoResposta());
}

TEST_F(Sessao, ASecondMismatchInARowRaises) {
  sat.ValidarNumeroSessaoResposta = true;
  lib.Responder("EnviarDadosVenda", R6000("999", Assinada().bytes));
  lib.Responder("ConsultarNumeroSessao", R6000("888", Assinada().bytes));
  EXPECT_EQ(Erro([&] { sat.EnviarDadosVenda("<CFe/>"); }),
            "ERRO: Sessao retornada pelo SAT [888], diferente da enviada [5000].");
  EXPECT_FALSE(fs::exists(Arquivo()));
}

TEST_F(Sessao, NoAnswerForTheSessionDuringRecoveryRaises) {
  sat.ValidarNumeroSessaoResposta = true;
  sessoes = {7000, 8000};
  lib.Responder("EnviarDadosVenda", R6000("999", Assinada().bytes));
  lib.Responder("ConsultarNumeroSessao", "@SESSAO@|11003|Sessão não existe|||");
  EXPECT_EQ(Erro([&] { sat.EnviarDadosVenda("<CFe/>"); }), "ERRO: SAT nao respondeu a sessao [7000]");
  EXPECT_FALSE(sat.AguardandoResposta());
}

TEST_F(Sessao, ACommandFromAnEventIsRefusedAsBusyAndThePendingOneGoesOn) {
  std::string recusa;
  sat.OnEnviarDadosVenda = [&](const std::string&, std::string& ret) {
    recusa = Erro([&] { sat.ConsultarSAT(); });
    ret = R6000("4242", Assinada().bytes);
  };
  sat.EnviarDadosVenda("<CFe/>");
  EXPECT_EQ(recusa, "SAT ocupado!\r\nAguardando resposta da sessão 4242");
  EXPECT_EQ(sat.Resposta().codigoDeRetorno, 6000);
  EXPECT_EQ(sat.CFe().infCFe.ID, kChave);
  EXPECT_TRUE(lib.Chamadas().empty());
}

TEST_F(Sessao, AFailingCommandStillClosesAndItsErrorReachesTheCaller) {
  std::vector<bool> aguardando;
  sat.OnAguardandoRespostaChange = [&](TVURuSAT* s) { aguardando.push_back(s->AguardandoResposta()); };
  lib.Responder("ConsultarSAT", "@SESSAO@|08000|SAT em operação|||");
  sat.ConsultarSAT();
  ASSERT_EQ(sat.Resposta().codigoDeRetorno, 8000);
  sat.OnEnviarDadosVenda = [](const std::string&, std::string&) { throw std::runtime_error("porta fechada"); };
  EXPECT_THROW(
      {
        try {
          sat.EnviarDadosVenda("<CFe/>");
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "porta fechada");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_FALSE(sat.AguardandoResposta());
  EXPECT_EQ(aguardando, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(log.back(), "   ERRO: Sessao retornada pelo SAT [0], diferente da enviada [5000].");
  EXPECT_EQ(log[log.size() - 2], "NumeroSessao: 5000");
  EXPECT_EQ(sat.Resposta().codigoDeRetorno, 0);
  EXPECT_EQ(sat.Resposta().RetornoStr(), "");
}

TEST(SessaoSemInicializar, ACommandBeforeInitialisingRaisesWithoutDrawingASession) {
  TVURuSAT sat;
  int sorteios = 0;
  sat.OnGetNumeroSessao = [&](int&) { ++sorteios; };
  sat.SetModelo(satDinamico_cdecl);
  try {
    sat.ConsultarSAT();
    ADD_FAILURE() << "aceitou";
  } catch (const EVURuSATErro& e) {
    EXPECT_STREQ(e.what(), "VURuSAT não foi inicializado corretamente");
  }
  EXPECT_EQ(sorteios, 0);
  EXPECT_EQ(sat.numeroSessao(), 0);
}

TEST(SessaoAleatoria, SessionNumbersComeFromTheInjectedSourceBelowTheLimit) {
  TVURuSAT sat;
  std::vector<int> limites;
  sat.SetAleatorio([&](int limite) {
    limites.push_back(limite);
    return limite - 1;
  });
  EXPECT_EQ(sat.GerarnumeroSessao(), 999998);
  sat.SetAleatorio(nullptr);
  for (int i = 0; i < 200; ++i) {
    const int n = sat.GerarnumeroSessao();
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 999999);
  }
  EXPECT_EQ(limites, std::vector<int>{999999});
}

}  // namespace
