#pragma once
// The test's side of the fake PayGo Web library (fake_pgweb_lib.c): the same
// instance the interface loads from its folder, opened by its path, with its
// script and its record of calls.

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>
#include "ChamadasFake.h"

class FakePGWebLib {
 public:
  // Pasta: the folder holding this build's "PGWebLib.dll".
  explicit FakePGWebLib(const std::string& Pasta = QUORVI_FAKE_PGWEB_DIR) : pasta_(Pasta) {
    const std::string caminho = Pasta + "/PGWebLib.dll";
    h_ = dlopen(caminho.c_str(), RTLD_NOW);
    if (!h_) throw std::runtime_error(std::string("fake PGWebLib: ") + dlerror());
    limpar_ = Simbolo<void()>("FakePGWebLimpar");
    resultado_ = Simbolo<void(int, const char*)>("FakePGWebResultado");
    rodada_ = Simbolo<void(int, const void*, int)>("FakePGWebRodada");
    rodadaResultado_ = Simbolo<void(int, const char*)>("FakePGWebRodadaResultado");
    evento_ = Simbolo<void(int, const char*)>("FakePGWebEventoPinPad");
    retorno_ = Simbolo<void(const char*, int)>("FakePGWebRetorno");
    rejeitar_ = Simbolo<void(int, int)>("FakePGWebRejeitarParametro");
    versao_ = Simbolo<void(const char*)>("FakePGWebVersao");
    dadoPinPad_ = Simbolo<void(const char*)>("FakePGWebDadoPinPad");
    chamadas_ = Simbolo<const char*()>("FakePGWebChamadas");
    limpar_();
  }
  ~FakePGWebLib() {
    limpar_();
    dlclose(h_);
  }
  FakePGWebLib(const FakePGWebLib&) = delete;
  FakePGWebLib& operator=(const FakePGWebLib&) = delete;

  const std::string& Pasta() const { return pasta_; }
  void Limpar() { limpar_(); }
  // What PW_iGetResult answers for the code; nullptr removes it.
  void Resultado(int Codigo, const char* Valor) { resultado_(Codigo, Valor); }
  // The next round of PW_iExecTransac: its result and the request records.
  void Rodada(int Ret, const void* Registros = nullptr, int N = 0) { rodada_(Ret, Registros, N); }
  // A value the last round sets when it is played.
  void RodadaResultado(int Codigo, const std::string& Valor) { rodadaResultado_(Codigo, Valor.c_str()); }
  void EventoPinPad(int Ret, const std::string& Tela = "") { evento_(Ret, Tela.c_str()); }
  void Retorno(const std::string& Funcao, int Ret) { retorno_(Funcao.c_str(), Ret); }
  void RejeitarParametro(int Codigo, int Ret) { rejeitar_(Codigo, Ret); }
  void Versao(const std::string& V) { versao_(V.c_str()); }
  void DadoPinPad(const std::string& V) { dadoPinPad_(V.c_str()); }
  // One line per call: the export's name and its arguments, "|"-separated.
  std::vector<std::string> Chamadas() const { return ChamadasDoRegistro(chamadas_()); }
  // The calls of one export, without its name.
  std::vector<std::string> Chamadas(const std::string& Funcao) const {
    std::vector<std::string> r;
    for (const std::string& c : Chamadas()) {
      if (c == Funcao)
        r.push_back("");
      else if (c.rfind(Funcao + "|", 0) == 0)
        r.push_back(c.substr(Funcao.size() + 1));
    }
    return r;
  }

 private:
  template <typename F>
  F* Simbolo(const char* Nome) {
    void* p = dlsym(h_, Nome);
    if (!p) throw std::runtime_error(std::string("fake PGWebLib: ") + Nome);
    return reinterpret_cast<F*>(p);
  }

  std::string pasta_;
  void* h_ = nullptr;
  void (*limpar_)() = nullptr;
  void (*resultado_)(int, const char*) = nullptr;
  void (*rodada_)(int, const void*, int) = nullptr;
  void (*rodadaResultado_)(int, const char*) = nullptr;
  void (*evento_)(int, const char*) = nullptr;
  void (*retorno_)(const char*, int) = nullptr;
  void (*rejeitar_)(int, int) = nullptr;
  void (*versao_)(const char*) = nullptr;
  void (*dadoPinPad_)(const char*) = nullptr;
  const char* (*chamadas_)() = nullptr;
};
