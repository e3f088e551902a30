// The wait for a file-exchange manager at the till: a manager that never
// answers ends within its wait, the cashier seeing the seconds left and able to
// cancel, and the window goes away at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <chrono>
#include <filesystem>

#include "VURuTEFD.h"
#include "VURuUtilArquivos.h"
#include "uEsperaTef.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own TVURuTEFD working in a temporary folder named after the process id, so
// test processes running side by side do not share files. The callbacks are stubs that answer at
// once, which leaves the manager's silence as the thing waited for. A test links a TEsperaTef and
// its window to tef, then calls Inicia and judges the error text and the time taken.
class EsperaTef : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = (fs::temp_directory_path() / ("quorvi-espera-tef-" + std::to_string(::getpid()))).string();
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    quorvi::internal::DefinirPastaAplicacao(pasta + "/");
    tef = std::make_unique<TVURuTEFD>();
    tef->SetPathBackup(pasta + "/backup");
    tef->SetEsperaSleep(50);
    tef->OnExibeMsg = [](TVURuTEFDOperacaoMensagem, const std::string&, TModalResult& r) { r = mrNo; };
    tef->OnInfoECF = [](TVURuTEFDInfoECF, std::string& r) { r = "L"; };
    tef->OnComandaECF = [](TVURuTEFDOperacaoECF, TVURuTEFDResp*, int& r) { r = 1; };
    tef->OnComandaECFAbreVinculado = [](const std::string&, const std::string&, double, int& r) { r = 1; };
    tef->OnComandaECFSubtotaliza = [](double, int& r) { r = 1; };
    tef->OnComandaECFPagamento = [](const std::string&, double, int& r) { r = 1; };
    tef->OnComandaECFImprimeVia = [](TVURuTEFDTipoRelatorio, int, const TStringList&, int& r) { r = 1; };
    TVURuTEFDClass& gp = tef->GP(gpTefDial);
    gp.EsperaSTS = 2;
    gp.AutoAtivarGP = false;
  }
  void TearDown() override {
    // The component goes first because its paths lie inside the folder removed below.
    tef.reset();
    quorvi::internal::DefinirPastaAplicacao("");
    fs::remove_all(pasta);
  }
  // Starts the silent manager; the message it ends with and how long it took.
  std::pair<std::string, std::chrono::milliseconds> Inicia() {
    const auto inicio = std::chrono::steady_clock::now();
    std::string erro;
    try {
      // Only EVURuTEFErro is turned into text; another exception escapes and fails the test. A
      // normal return leaves erro empty, which the callers' searches then report.
      tef->Inicializar(gpTefDial);
    } catch (const EVURuTEFErro& e) {
      erro = e.what();
    }
    return {erro, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio)};
  }
  std::string pasta;
  std::unique_ptr<TVURuTEFD> tef;
};

TEST_F(EsperaTef, ASilentManagerEndsWithinItsWaitWithTheSecondsShown) {
  TEsperaTef espera;
  TfrmEsperaTef frm(espera);
  LigaEsperaTef(*tef, espera);
  QStringList vistos;
  bool visivel = false;
  espera.Mostra = [&] {
    frm.Atualiza();
    // Latched during the wait, since the window is hidden again by the time Inicia returns.
    visivel = visivel || frm.isVisible();
    // Mostra may run several times within one second, so a text is kept only when it differs from
    // the last one.
    if (vistos.isEmpty() || vistos.back() != frm.lbEspera->text()) vistos << frm.lbEspera->text();
  };
  const auto [erro, passado] = Inicia();
  EXPECT_NE(erro.find("O gerenciador padrão TEF_DIAL não está ativo"), std::string::npos) << erro;
  // The wait is 2 s; the other 1.5 s is slack for a slow machine.
  EXPECT_LT(passado, std::chrono::milliseconds(3500));
  EXPECT_TRUE(vistos.contains(QStringLiteral("Aguardando o gerenciador padrão responder: 1 s"))) << vistos.join('|').toStdString();
  EXPECT_TRUE(vistos.contains(QStringLiteral("Aguardando o gerenciador padrão responder: 0 s")));
  EXPECT_TRUE(visivel);
  EXPECT_FALSE(frm.isVisible());  // gone once the wait ended
}

TEST_F(EsperaTef, CancelEndsTheWaitAtOnce) {
  TEsperaTef espera;
  TfrmEsperaTef frm(espera);
  LigaEsperaTef(*tef, espera);
  // With 30 s to wait, ending in under 3 s can only come from the click.
  tef->GP(gpTefDial).EsperaSTS = 30;
  espera.Mostra = [&] {
    frm.Atualiza();
    if (espera.Visivel) frm.btCancela->click();
  };
  const auto [erro, passado] = Inicia();
  EXPECT_NE(erro.find("não está ativo"), std::string::npos) << erro;
  EXPECT_LT(passado, std::chrono::seconds(3));
  EXPECT_FALSE(frm.isVisible());
}

}  // namespace
