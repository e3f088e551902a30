#pragma once
// The test's side of the fake CliSiTef library (fake_clisitef_lib.c): the library
// opened from its folder, the same instance the binding loads, with its
// dialogue script, its statuses and its record of calls.

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>
#include "ChamadasFake.h"

class FakeCliSiTefLib {
 public:
  explicit FakeCliSiTefLib(const std::string& Pasta = QUORVI_FAKE_CLISITEF_DIR) : pasta_(Pasta) {
    const std::string caminho = Pasta + "/CliSiTef32I.dll";
    h_ = dlopen(caminho.c_str(), RTLD_NOW);
    if (!h_) throw std::runtime_error(std::string("fake CliSiTef: ") + dlerror());
    limpar_ = Simbolo<void()>("FakeCliSiTefLimpar");
    status_ = Simbolo<void(const char*, int)>("FakeCliSiTefStatus");
    dados_ = Simbolo<void(const char*, const char*)>("FakeCliSiTefDados");
    dialogo_ = Simbolo<void(const char*)>("FakeCliSiTefDialogo");
    chamadas_ = Simbolo<const char*()>("FakeCliSiTefChamadas");
    restantes_ = Simbolo<int()>("FakeCliSiTefPassosRestantes");
    limpar_();
  }
  ~FakeCliSiTefLib() {
    limpar_();
    dlclose(h_);
  }
  FakeCliSiTefLib(const FakeCliSiTefLib&) = delete;
  FakeCliSiTefLib& operator=(const FakeCliSiTefLib&) = delete;

  // The folder the library stands in (the binding's PathDLL).
  const std::string& Pasta() const { return pasta_; }
  void Limpar() { limpar_(); }
  // The status an export answers from now on.
  void Status(const std::string& Funcao, int Sts) { status_(Funcao.c_str(), Sts); }
  // The bytes EnviaRecebeSiTefDireto or ObtemDadoPinPadDiretoEx hand back.
  void Dados(const std::string& Funcao, const std::string& Bytes) { dados_(Funcao.c_str(), Bytes.c_str()); }
  // Appends dialogue steps, one line each: "sts|command|field|min|max|buffer".
  void Dialogo(const std::string& Roteiro) { dialogo_(Roteiro.c_str()); }
  int PassosRestantes() const { return restantes_(); }
  // One line per call: the export's name and its arguments, "|"-separated.
  std::vector<std::string> Chamadas() const { return ChamadasDoRegistro(chamadas_()); }
  // The calls of one export.
  std::vector<std::string> Chamadas(const std::string& Funcao) const {
    std::vector<std::string> r;
    for (const std::string& c : Chamadas())
      if (c.rfind(Funcao + "|", 0) == 0 || c == Funcao) r.push_back(c);
    return r;
  }

 private:
  template <typename F>
  F* Simbolo(const char* Nome) {
    void* p = dlsym(h_, Nome);
    if (!p) throw std::runtime_error(std::string("fake CliSiTef: ") + Nome);
    return reinterpret_cast<F*>(p);
  }

  std::string pasta_;
  void* h_ = nullptr;
  void (*limpar_)() = nullptr;
  void (*status_)(const char*, int) = nullptr;
  void (*dados_)(const char*, const char*) = nullptr;
  void (*dialogo_)(const char*) = nullptr;
  const char* (*chamadas_)() = nullptr;
  int (*restantes_)() = nullptr;
};
