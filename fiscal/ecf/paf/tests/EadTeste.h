#pragma once
// A temporary folder with a 1024-bit key pair made by the openssl tool, and
// small helpers to run that tool and to read and write files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "VURuEAD.h"

namespace eadteste {

inline std::string Ler(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void Gravar(const std::string& nome, const std::string& dados) {
  std::ofstream(nome, std::ios::binary | std::ios::trunc) << dados;
}

// Runs a command of the test's own making; its output goes to a file.
inline int Rodar(const std::string& comando) { return std::system((comando + " 2>/dev/null").c_str()); }

class Pasta : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    raiz = std::filesystem::temp_directory_path() / ("quorvi_ead_" + std::to_string(::getpid()));
    std::filesystem::create_directories(raiz);
    ASSERT_EQ(Rodar("openssl genrsa -out " + Arq("priv.pem") + " 1024"), 0);
    ASSERT_EQ(Rodar("openssl rsa -in " + Arq("priv.pem") + " -pubout -out " + Arq("pub.pem")), 0);
    privada = Ler(Arq("priv.pem"));
    publica = Ler(Arq("pub.pem"));
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(raiz); }
  static std::string Arq(const std::string& nome) { return (raiz / nome).string(); }

  void SetUp() override {
    ead.OnGetChavePrivada = [](AnsiString& c) { c = privada; };
    ead.OnGetChavePublica = [](AnsiString& c) { c = publica; };
  }

  static inline std::filesystem::path raiz;
  static inline std::string privada, publica;
  TVURuEAD ead;
};

inline std::string MensagemDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const EVURuEADException& e) {
    return e.what();
  }
  return "(nada)";
}

}  // namespace eadteste
