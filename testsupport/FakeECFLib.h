#pragma once
// The test's side of a fake fiscal-printer maker library (fake_ecf/): the
// library opened by the same path the driver loads (PathDLL + its file name),
// so both see one instance, with its script and its record of calls.
// Each maker family builds its fake with quorvi_fake_ecf_lib (testsupport's
// CMakeLists.txt) under the file name its driver loads; the test family's is
// "TesteECF.dll" in QUORVI_FAKE_ECF_TESTE_DIR.

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>
#include "ChamadasFake.h"

class FakeECFLib {
 public:
  FakeECFLib(const std::string& Pasta, const std::string& Arquivo) : caminho_(Pasta + "/" + Arquivo) {
    h_ = dlopen(caminho_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h_) throw std::runtime_error(std::string("fake ECF: ") + dlerror());
    responder_ = reinterpret_cast<void (*)(const char*, int, const char*)>(dlsym(h_, "FakeECFResponder"));
    arquivo_ = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(h_, "FakeECFArquivo"));
    aoChamar_ = reinterpret_cast<void (*)(AoChamar)>(dlsym(h_, "FakeECFAoChamar"));
    chamadas_ = reinterpret_cast<const char* (*)()>(dlsym(h_, "FakeECFChamadas"));
    limpar_ = reinterpret_cast<void (*)()>(dlsym(h_, "FakeECFLimpar"));
    if (!responder_ || !arquivo_ || !aoChamar_ || !chamadas_ || !limpar_)
      throw std::runtime_error("fake ECF: controle incompleto em " + caminho_);
    limpar_();
  }
  ~FakeECFLib() {
    limpar_();
    dlclose(h_);
  }
  FakeECFLib(const FakeECFLib&) = delete;
  FakeECFLib& operator=(const FakeECFLib&) = delete;

  const std::string& Caminho() const { return caminho_; }
  // The next answer of the export: return code and the text it writes into the
  // caller's buffer. Each is given once; the last one repeats. Unscripted: 1, "".
  void Responder(const std::string& Funcao, int Retorno, const std::string& Texto = "") {
    responder_(Funcao.c_str(), Retorno, Texto.c_str());
  }
  // What the export writes to the file its call names.
  void Arquivo(const std::string& Funcao, const std::string& Conteudo) { arquivo_(Funcao.c_str(), Conteudo.c_str()); }
  // Called with the export's name at each call, before it answers; nullptr: none.
  using AoChamar = void (*)(const char* Funcao);
  void DefinirAoChamar(AoChamar f) { aoChamar_(f); }
  // One entry per call: the export's name and its arguments, "|"-separated.
  std::vector<std::string> Chamadas() const { return ChamadasDoRegistro(chamadas_()); }
  // Forgets the script, the calls and the call hook.
  void Limpar() { limpar_(); }

 private:
  std::string caminho_;
  void* h_ = nullptr;
  void (*responder_)(const char*, int, const char*) = nullptr;
  void (*arquivo_)(const char*, const char*) = nullptr;
  void (*aoChamar_)(AoChamar) = nullptr;
  const char* (*chamadas_)() = nullptr;
  void (*limpar_)() = nullptr;
};
