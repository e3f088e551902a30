// Activating the fiscal-printer component on a printer whose state cannot be
// read: the component is left inactive, its driver closed, and a later
// activation on a printer that answers works.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "VURuECF.h"
#include "VURuECFVirtual.h"

namespace {

class TEstadoMudoClass : public TVURuECFVirtualClass {
 public:
  using TVURuECFVirtualClass::TVURuECFVirtualClass;
  bool mudo = false;
  TVURuECFEstado GetEstado() override {
    if (mudo) throw EVURuECFSemResposta("ECF não responde");
    return TVURuECFVirtualClass::GetEstado();
  }
};

class TEstadoMudo : public TVURuECFVirtual {
 public:
  TEstadoMudo() { Inicializa(); }
  TEstadoMudoClass& Driver() const { return static_cast<TEstadoMudoClass&>(ECFVirtualClass()); }

 protected:
  std::unique_ptr<TVURuECFVirtualClass> CriarECFVirtualClass() override {
    return std::make_unique<TEstadoMudoClass>(this);
  }
};

TEST(AtivacaoECF, EstadoQueNaoPodeSerLidoDeixaOComponenteInativo) {
  namespace fs = std::filesystem;
  const fs::path pasta = fs::temp_directory_path() / ("quorvi_ativar_" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  {
    TEstadoMudo virt;
    virt.SetNomeArqINI((pasta / "ecf.ini").string());
    TVURuECF ecf;
    ecf.SetECFVirtual(&virt);
    ecf.SetModelo(ecfECFVirtual);
    ecf.SetPorta("/dev/null");
    virt.Driver().mudo = true;
    EXPECT_THROW(ecf.Ativar(), EVURuECFSemResposta);
    EXPECT_FALSE(ecf.GetAtivo());
    EXPECT_FALSE(virt.Driver().GetAtivo());

    virt.Driver().mudo = false;
    ecf.Ativar();
    EXPECT_TRUE(ecf.GetAtivo());
    EXPECT_EQ(ecf.GetEstado(), estLivre);
    ecf.Desativar();
  }
  fs::remove_all(pasta);
}

}  // namespace
