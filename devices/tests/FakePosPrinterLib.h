#pragma once
// The fake makers' library of the USB printer tests: a folder standing for the
// program's folder with copies of it under the makers' file names, and the
// script functions of a copy.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VURuPosPrinterHook.h"

namespace fake_posprinter {

namespace fs = std::filesystem;

const char* const kElgin = "HprtPrinter.dll";
const char* const kEpson = "InterfaceEpsonNF.dll";

// A folder standing for the program's folder, with copies of the fake library
// under the makers' names. The test keeps its own reference to each copy so it
// can script answers before the hook loads it.
class PastaBibliotecas {
 public:
  PastaBibliotecas() {
    char modelo[] = "/tmp/quorvi-hook-XXXXXX";
    fPasta = mkdtemp(modelo);
    DefinirPastaBibliotecasPosPrinter(fPasta);
  }
  ~PastaBibliotecas() {
    for (void* h : fHandles) dlclose(h);
    DefinirPastaBibliotecasPosPrinter("");
    std::error_code ec;
    fs::remove_all(fPasta, ec);
  }
  std::string Caminho(const std::string& Nome) const { return fPasta + "/" + Nome; }
  void Copiar(const std::string& Nome) { fs::copy_file(FAKE_POSPRINTER_LIB, Caminho(Nome)); }
  void Lixo(const std::string& Nome) { std::ofstream(Caminho(Nome)) << "not a library"; }

  // Opens the copy (as the hook will) and gives a function of it.
  template <typename F>
  F* Funcao(const std::string& Nome, const char* Simbolo) {
    void* h = dlopen(Caminho(Nome).c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(h, nullptr) << dlerror();
    fHandles.push_back(h);
    return reinterpret_cast<F*>(dlsym(h, Simbolo));
  }

 private:
  std::string fPasta;
  std::vector<void*> fHandles;
};

// The fake library's script, for one copy.
struct Fake {
  Fake(PastaBibliotecas& P, const std::string& Nome)
      : DefinirRetorno(P.Funcao<void(const char*, int)>(Nome, "FakeDefinirRetorno")),
        Chamadas(P.Funcao<int(const char*)>(Nome, "FakeChamadas")),
        DefinirTexto(P.Funcao<void(int, const char*)>(Nome, "FakeDefinirTexto")),
        DefinirResposta(P.Funcao<void(const char*, int)>(Nome, "FakeDefinirResposta")),
        LerEnviado(P.Funcao<int(char*, int)>(Nome, "FakeLerEnviado")),
        UltimaPorta(P.Funcao<const char*()>(Nome, "FakeUltimaPorta")),
        ModeloCriado(P.Funcao<const char*()>(Nome, "FakeModeloCriado")) {}
  std::string Enviado() const {
    std::string r(70000, '\0');
    r.resize(static_cast<std::size_t>(LerEnviado(r.data(), static_cast<int>(r.size()))));
    return r;
  }
  void (*DefinirRetorno)(const char*, int);
  int (*Chamadas)(const char*);
  void (*DefinirTexto)(int, const char*);
  void (*DefinirResposta)(const char*, int);
  int (*LerEnviado)(char*, int);
  const char* (*UltimaPorta)();
  const char* (*ModeloCriado)();
};
enum { kSlip = 0, kModelo = 1, kSerie = 2 };

}  // namespace fake_posprinter
