#pragma once
// The test's side of the fake D-TEF library (fake_dtef_lib.c): the same instance
// the back end loads by its bare name, opened here by its path, with its script
// and its record of calls.

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>
#include "ChamadasFake.h"

class FakeDTEFLib {
 public:
  FakeDTEFLib() {
    h_ = dlopen(QUORVI_FAKE_DTEF, RTLD_NOW);
    if (!h_) throw std::runtime_error(std::string("fake DPOSDRV: ") + dlerror());
    limpar_ = Simbolo<void()>("FakeDTEFLimpar");
    pasta_ = Simbolo<void(const char*, const char*)>("FakeDTEFPasta");
    recibo_ = Simbolo<void(const char*)>("FakeDTEFRecibo");
    log_ = Simbolo<void(const char*, const char*)>("FakeDTEFLog");
    id_ = Simbolo<void(const char*)>("FakeDTEFIdCancelamento");
    retorno_ = Simbolo<void(const char*, int)>("FakeDTEFRetorno");
    chamadas_ = Simbolo<const char*()>("FakeDTEFChamadas");
    limpar_();
  }
  ~FakeDTEFLib() {
    limpar_();
    dlclose(h_);
  }
  FakeDTEFLib(const FakeDTEFLib&) = delete;
  FakeDTEFLib& operator=(const FakeDTEFLib&) = delete;

  void Limpar() { limpar_(); }
  // Where the receipts go: "<Pasta><identification>.<Terminal>".
  void Pasta(const std::string& Pasta, const std::string& Terminal) { pasta_(Pasta.c_str(), Terminal.c_str()); }
  // The receipt the next transactions leave; nullptr leaves none.
  void Recibo(const char* Texto) { recibo_(Texto); }
  void Log(const std::string& Simples, const std::string& Estendido) { log_(Simples.c_str(), Estendido.c_str()); }
  void IdCancelamento(const std::string& Id) { id_(Id.c_str()); }
  void Retorno(const std::string& Funcao, int Ret) { retorno_(Funcao.c_str(), Ret); }
  // One line per call: the export's name and its arguments, "|"-separated.
  std::vector<std::string> Chamadas() const { return ChamadasDoRegistro(chamadas_()); }
  // The calls' names alone, " "-separated.
  std::string Nomes() const {
    std::string r;
    for (const std::string& c : Chamadas()) r += (r.empty() ? "" : " ") + c.substr(0, c.find('|'));
    return r;
  }

 private:
  template <typename F>
  F* Simbolo(const char* Nome) {
    void* p = dlsym(h_, Nome);
    if (!p) throw std::runtime_error(std::string("fake DPOSDRV: ") + Nome);
    return reinterpret_cast<F*>(p);
  }

  void* h_ = nullptr;
  void (*limpar_)() = nullptr;
  void (*pasta_)(const char*, const char*) = nullptr;
  void (*recibo_)(const char*) = nullptr;
  void (*log_)(const char*, const char*) = nullptr;
  void (*id_)(const char*) = nullptr;
  void (*retorno_)(const char*, int) = nullptr;
  const char* (*chamadas_)() = nullptr;
};
