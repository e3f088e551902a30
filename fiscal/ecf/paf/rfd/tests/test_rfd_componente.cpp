// The fiscal-printer component's side: which printers take the writer along
// at activation, and a writer that fails to start keeps the printer off.
#include "RfdTeste.h"

namespace {

using namespace rfdteste;

// The emulated printer's driver under another model's name, so that the
// component treats it as that printer.
class ECFComoModelo : public TVURuECF {
 public:
  void Finge(TVURuECFModelo Modelo) { fsModelo = Modelo; }
};

class RfdComponente : public RfdTeste {
 protected:
  void MontaComo(TVURuECFModelo Modelo) {
    virt = std::make_unique<TVURuECFVirtual>();
    virt->SetNumSerie("SW9900112233");
    auto* e = new ECFComoModelo();
    ecf.reset(e);
    ecf->SetECFVirtual(virt.get());
    ecf->SetModelo(ecfECFVirtual);
    ecf->SetPorta("/dev/null");
    e->Finge(Modelo);
    rfd = std::make_unique<TVURuRFD>();
    rfd->SetECF(ecf.get());
  }
};

TEST_F(RfdComponente, ActivationTakesTheWriterAlongOnlyForAPrinterItRecords) {
  struct Caso {
    TVURuECFModelo modelo;
    bool ignoraMfd;
    bool ativo;
  };
  // The emulated printer keeps a detail memory.
  const Caso casos[] = {
      {ecfSweda, false, true},
      {ecfSweda, true, false},
      {ecfNaoFiscal, false, false},
      {ecfECFVirtual, false, false},
  };
  for (const Caso& c : casos) {
    MontaComo(c.modelo);
    rfd->SetIgnoraEcfMfd(c.ignoraMfd);
    ecf->Ativar();
    EXPECT_EQ(rfd->GetAtivo(), c.ativo) << NomeValor(c.modelo) << " " << c.ignoraMfd;
    ecf->Desativar();
    EXPECT_FALSE(rfd->GetAtivo());
    Desmonta();
  }
}

TEST_F(RfdComponente, AWriterThatCannotStartKeepsThePrinterInactive) {
  MontaComo(ecfSweda);
  rfd->SetIgnoraEcfMfd(false);
  rfd->SetDirRFD(pasta + "/nao/existe");
  EXPECT_THROW(ecf->Ativar(), EVURuRFDDirInvalido);
  EXPECT_FALSE(ecf->GetAtivo());
  EXPECT_FALSE(rfd->GetAtivo());
  // Once the folder can be made, both start.
  rfd->SetDirRFD(pasta + "/RFD");
  ecf->Ativar();
  EXPECT_TRUE(rfd->GetAtivo());
  EXPECT_EQ(rfd->GetDirECF(), pasta + "/RFD/W9900112.233");
}

}  // namespace
