// The emulated printer linked to the fiscal-printer component: linking and
// unlinking from either side, the model that takes its driver, the refusals,
// and either side going away.

#include "VirtualTeste.h"

namespace {

// Checks the link between a TVURuECF and the fixture's virtual printer from both ends, whichever
// side makes or breaks it. Each test starts from a component of its own, links the two, then
// clears the link or destroys one side and looks at what the survivor reports. Mensagem turns a
// refusal into its text, so an empty string means that nothing was thrown.
class LigacaoTeste : public VirtualTeste {
 protected:
  std::string Mensagem(const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  // As a member of the derived fixture it is destroyed before the members of the base.
  TVURuECF ecf;
};

}  // namespace

TEST_F(LigacaoTeste, LigarEDesligarPorQualquerLado) {
  virt->SetECF(&ecf);
  EXPECT_EQ(ecf.GetECFVirtual(), virt.get());
  EXPECT_EQ(virt->GetECF(), &ecf);
  EXPECT_EQ(Driver().GetDevice(), ecf.Device());
  ecf.SetECFVirtual(nullptr);
  EXPECT_EQ(virt->GetECF(), nullptr);
  EXPECT_EQ(Driver().GetDevice(), nullptr);

  ecf.SetECFVirtual(virt.get());
  EXPECT_EQ(virt->GetECF(), &ecf);
  virt->SetECF(nullptr);
  EXPECT_EQ(ecf.GetECFVirtual(), nullptr);

  // Any TComponent is accepted by the signature, so a wrong type is only refused at run time.
  TComponent outro;
  EXPECT_EQ(Mensagem([&] { virt->SetECF(&outro); }), "VURuVirtual.ECF deve ser do tipo TVURuECF");
}

TEST_F(LigacaoTeste, ModeloVirtualUsaODriverDoComponenteLigado) {
  // This model has no driver of its own to offer: it uses the linked virtual's, so the link must
  // come first.
  EXPECT_EQ(Mensagem([&] { ecf.SetModelo(ecfECFVirtual); }), "VURuECF.ECFVirtual não foi atribuido");
  ecf.SetECFVirtual(virt.get());
  ecf.SetModelo(ecfECFVirtual);
  EXPECT_EQ(ecf.ECF(), &Driver());
  EXPECT_EQ(ComponenteECFDoDriver(&Driver()), &ecf);

  ecf.SetPorta("");
  EXPECT_EQ(Mensagem([&] { ecf.Ativar(); }), "Porta não definida");
  EXPECT_FALSE(ecf.GetAtivo());

  ecf.SetPorta("/dev/null");
  ecf.Ativar();
  EXPECT_EQ(ecf.GetEstado(), estLivre);
  EXPECT_EQ(ecf.GetModeloStr(), "ECFVirtual");
  // While the component is active, both sides refuse with the same message and the link stays
  // whole.
  EXPECT_EQ(Mensagem([&] { ecf.SetECFVirtual(nullptr); }),
            "Não é possível mudar VURuECF.ECFVirtual com o componente ativo");
  EXPECT_EQ(Mensagem([&] { virt->SetECF(nullptr); }),
            "Não é possível mudar VURuECF.ECFVirtual com o componente ativo");
  EXPECT_EQ(virt->GetECF(), &ecf);
}

TEST_F(LigacaoTeste, DestruirOVirtualEmUsoDesativaOComponente) {
  ecf.SetECFVirtual(virt.get());
  ecf.SetModelo(ecfECFVirtual);
  ecf.SetPorta("/dev/null");
  ecf.Ativar();
  virt.reset();
  EXPECT_FALSE(ecf.GetAtivo());
  EXPECT_EQ(ecf.GetModelo(), ecfNenhum);
  EXPECT_EQ(ecf.GetECFVirtual(), nullptr);
  // The component falls back to another driver, so ECF() can still be called after the virtual is
  // gone.
  EXPECT_NE(ecf.ECF(), nullptr);
}

TEST_F(LigacaoTeste, DesligarComModeloVirtualVoltaAoDriverBasico) {
  ecf.SetECFVirtual(virt.get());
  ecf.SetModelo(ecfECFVirtual);
  virt->SetECF(nullptr);
  EXPECT_EQ(ecf.GetModelo(), ecfNenhum);
  EXPECT_NE(ecf.ECF(), &Driver());
}

TEST_F(LigacaoTeste, DestruirOComponenteECFLimpaOLink) {
  auto outro = std::make_unique<TVURuECF>();
  virt->SetECF(outro.get());
  outro->SetModelo(ecfECFVirtual);
  outro.reset();
  EXPECT_EQ(virt->GetECF(), nullptr);
  EXPECT_EQ(Driver().GetDevice(), nullptr);
}
