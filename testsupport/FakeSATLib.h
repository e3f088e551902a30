#pragma once
// The test's side of the fake SAT library (fake_sat_lib.c): the library opened by
// its path, the same instance the component's driver loads, with its script and
// its record of calls.

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>
#include "ChamadasFake.h"

class FakeSATLib {
 public:
  explicit FakeSATLib(const std::string& Caminho = QUORVI_FAKE_SAT_LIB) : caminho_(Caminho) {
    h_ = dlopen(Caminho.c_str(), RTLD_NOW);
    if (!h_) throw std::runtime_error(std::string("fake SAT: ") + dlerror());
    responder_ = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(h_, "FakeSATResponder"));
    chamadas_ = reinterpret_cast<const char* (*)()>(dlsym(h_, "FakeSATChamadas"));
    limpar_ = reinterpret_cast<void (*)()>(dlsym(h_, "FakeSATLimpar"));
    definirRetorno_ = reinterpret_cast<void (*)(Retorno)>(dlsym(h_, "FakeSATDefinirRetorno"));
    limpar_();
  }
  ~FakeSATLib() {
    definirRetorno_(nullptr);
    limpar_();
    dlclose(h_);
  }
  FakeSATLib(const FakeSATLib&) = delete;
  FakeSATLib& operator=(const FakeSATLib&) = delete;

  const std::string& Caminho() const { return caminho_; }
  // The next reply of the export; the last one given repeats.
  void Responder(const std::string& Funcao, const std::string& Resposta) { responder_(Funcao.c_str(), Resposta.c_str()); }
  // A device with a memory: `f` sees every call first (the export's name, the
  // session, the sale or cancellation sent, the session queried) and answers it,
  // or returns nullptr to leave it to the script. nullptr: the script alone.
  using Retorno = const char* (*)(const char* funcao, int sessao, const char* dados, int consultada);
  void DefinirRetorno(Retorno f) { definirRetorno_(f); }
  // Forgets every reply scripted and every call recorded.
  void Limpar() { limpar_(); }
  // One line per call: the export's name and its arguments, "|"-separated.
  std::vector<std::string> Chamadas() const { return ChamadasDoRegistro(chamadas_()); }

 private:
  std::string caminho_;
  void* h_ = nullptr;
  void (*responder_)(const char*, const char*) = nullptr;
  const char* (*chamadas_)() = nullptr;
  void (*limpar_)() = nullptr;
  void (*definirRetorno_)(Retorno) = nullptr;
};
