#pragma once
// The emulated printer on a file port in a temporary folder of its own, the
// program's folder pointed at it (so the state file is made there), the
// legal notice answered yes by the scripted window services.

#include <gtest/gtest.h>

#include <filesystem>

#include "EcfTeste.h"
#include "VURuECFNaoFiscal.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace naofiscal_teste {

class NaoFiscalPasta : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = std::filesystem::temp_directory_path() /
            ("quorvi-naofiscal-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
    quorvi::internal::DefinirPastaAplicacao(pasta.string() + "/");
    dono.device.SetPorta(Impressora());
  }
  void TearDown() override {
    d.reset();
    quorvi::internal::DefinirAgora(0);
    quorvi::internal::DefinirPastaAplicacao("");
    std::error_code e;
    std::filesystem::permissions(Ini(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, e);
    std::filesystem::remove_all(pasta, e);
  }
  // A new driver on the same state file, as after a restart, activated.
  void Novo() {
    Criar();
    janelas.respostas = {true};
    d->Ativar();
  }
  void Criar() {
    d.reset();
    d = std::make_unique<TVURuECFNaoFiscal>(&dono);
    d->IntervaloAposComando = 0;
  }
  std::string Impressora() const { return (pasta / "impressora.txt").string(); }
  std::string Ini(const std::string& n = "001") const { return (pasta / ("VURuECF" + n + ".INI")).string(); }
  std::string Impresso() const { return std::filesystem::exists(Impressora()) ? LerArquivo(Impressora()) : ""; }
  void SomenteLeitura() {
    std::filesystem::permissions(Ini(),
                                 std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  }
  void Gravavel() {
    std::filesystem::permissions(Ini(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  }

  std::filesystem::path pasta;
  DonoComPorta dono;
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas{&janelas};
  std::unique_ptr<TVURuECFNaoFiscal> d;
};

}  // namespace naofiscal_teste
