#pragma once
// What the emulated printer's tests share: a throwaway program folder, a
// clock fixed at a known moment, and the component with its log captured.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "VURuECFVirtual.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace fs = std::filesystem;

class VirtualTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modelo = (fs::temp_directory_path() / "vuruecfXXXXXX").string();
    pasta = mkdtemp(modelo.data());
    quorvi::internal::DefinirPastaAplicacao(pasta);
    quorvi::internal::DefinirAgora(EncodeDateTime(2026, 3, 10, 14, 30, 5, 0));
    virt = NovoVirtual();
    Driver().OnGravarLog = [this](const std::string& Linha, bool& Tratado) {
      log.push_back(Linha);
      Tratado = true;
    };
  }
  void TearDown() override {
    virt.reset();
    quorvi::internal::DefinirAgora(0);
    quorvi::internal::DefinirPastaAplicacao("");
    std::error_code ec;
    fs::remove_all(pasta, ec);
  }

  // The component under test; a fixture may give a printing emulation's.
  virtual std::unique_ptr<TVURuECFVirtual> NovoVirtual() { return std::make_unique<TVURuECFVirtual>(); }
  TVURuECFVirtualClass& Driver() { return virt->ECFVirtualClass(); }
  std::string Arquivo() const { return (fs::path(pasta) / "vuruecf001.ini").string(); }
  static std::string Ler(const std::string& Nome) {
    std::ifstream in(Nome, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Escrever(const std::string& Nome, const std::string& Texto) {
    std::ofstream(Nome, std::ios::binary) << Texto;
  }
  bool Logou(const std::string& Linha) const {
    for (const auto& l : log)
      if (l == Linha) return true;
    return false;
  }

  std::string pasta;
  std::vector<std::string> log;
  std::unique_ptr<TVURuECFVirtual> virt;
};
