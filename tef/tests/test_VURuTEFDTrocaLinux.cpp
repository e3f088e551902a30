// The file-exchange managers on this system: their folders are paths under the
// program's folder (never a Windows name written into the working folder), and
// a manager that does not answer ends within its wait, the operator told how
// long is left all along.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "VURuTEFD.h"
#include "VURuTEFDGerenciadores.h"
#include "VURuTEFDTXT.h"
#include "VURuUtilArquivos.h"
#include "tef_teste.h"

namespace {

namespace fs = std::filesystem;

TEST(CaminhoTroca, WindowsNamesBecomeFoldersUnderTheProgramsFolder) {
  const std::string raiz = PastaAplicacao() + "TEF/";
  const struct {
    const char* Dado;
    std::string Esperado;
  } casos[] = {
      {R"(C:\TEF_DIAL\req\intpos.001)", raiz + "TEF_DIAL/req/intpos.001"},
      {R"(c:\HiperTEF\req\IntPos.tmp)", raiz + "HiperTEF/req/IntPos.tmp"},
      {R"(D:/tef/resp/intpos.sts)", raiz + "tef/resp/intpos.sts"},
      {R"(\\servidor\tef\intpos.001)", raiz + "servidor/tef/intpos.001"},
      {"/var/tef/req/intpos.001", "/var/tef/req/intpos.001"},
      {"  relativo/intpos.001 ", "relativo/intpos.001"},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(CaminhoTrocaTEF(c.Dado), c.Esperado) << c.Dado;
}

class TrocaLinux : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::temp_directory_path() / ("quorvi-troca-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "programa");
    fs::create_directories(base / "trabalho");
    quorvi::internal::DefinirPastaAplicacao((base / "programa").string() + "/");
    char antes[4096];
    ASSERT_NE(::getcwd(antes, sizeof antes), nullptr);
    cwd = antes;
    ASSERT_EQ(::chdir((base / "trabalho").c_str()), 0);
  }
  void TearDown() override {
    (void)!::chdir(cwd.c_str());
    quorvi::internal::DefinirPastaAplicacao("");
    fs::remove_all(base);
  }
  // Every name the run left anywhere under the test's folders.
  std::vector<std::string> NomesCriados() const {
    std::vector<std::string> nomes;
    for (const auto& e : fs::recursive_directory_iterator(base)) nomes.push_back(e.path().filename().string());
    return nomes;
  }
  fs::path base;
  std::string cwd;
};

TEST_F(TrocaLinux, ASilentManagerEndsWithinItsWaitTellingTheOperatorAndCreatesNoWindowsName) {
  int n = 0;
  const TVURuTEFDGerenciador* g = GerenciadoresTEF(n);
  for (int i = 0; i < n; ++i) {
    if (!g[i].TrocaArquivos) continue;
    SCOPED_TRACE(g[i].Nome);
    TVURuTEFD t;
    tefteste::Host host;
    host.Ligar(t);
    t.SetPathBackup((base / "programa" / "TEF").string());
    t.SetEsperaSleep(50);
    std::vector<int> contagem;
    bool fim = false;
    // The first manager waits its whole wait; the others are given up by the
    // host at the first tick, after their files were written.
    const bool inteira = i == 0;
    t.OnAguardaResp = [&](const std::string&, int segundos, bool& interromper) {
      if (segundos < 0)
        fim = true;
      else
        contagem.push_back(segundos);
      if (!inteira) interromper = true;
    };
    TVURuTEFDClass& gp = t.GP(g[i].Tipo);
    gp.EsperaSTS = 1;
    gp.AutoAtivarGP = false;
    for (const std::string& a : {gp.ArqReq(), gp.ArqResp(), gp.ArqSTS(), gp.ArqTemp()}) {
      EXPECT_EQ(a.find('\\'), std::string::npos) << a;
      EXPECT_EQ(a.rfind((base / "programa" / "TEF").string() + "/", 0), 0u) << a;
    }
    // The wait below is the plain exchange's; Banese and TicketCar speak their own.
    if (!PadraoTEFTXT(g[i].Tipo) && g[i].Tipo != gpPayGo) continue;
    const auto inicio = std::chrono::steady_clock::now();
    std::string erro;
    try {
      t.Inicializar(g[i].Tipo);
      t.ATV(g[i].Tipo);
    } catch (const EVURuTEFErro& e) {
      erro = e.what();
    }
    const auto passado = std::chrono::steady_clock::now() - inicio;
    EXPECT_NE(erro.find("não está ativo"), std::string::npos) << erro;
    EXPECT_LT(passado, std::chrono::seconds(inteira ? 4 : 2));
    if (inteira) {
      EXPECT_GE(passado, std::chrono::milliseconds(900));
    }
    // The seconds left were told while it waited, and the end of the wait.
    ASSERT_FALSE(contagem.empty());
    EXPECT_LE(contagem.back(), contagem.front());
    EXPECT_LE(contagem.front(), 1);
    EXPECT_TRUE(fim);
  }
  EXPECT_TRUE(fs::is_empty(base / "trabalho"));
  for (const std::string& nome : NomesCriados()) {
    EXPECT_EQ(nome.find('\\'), std::string::npos) << nome;
    EXPECT_FALSE(nome.size() >= 2 && nome[1] == ':') << nome;
  }
}

}  // namespace
