// The emulated printer on a spooler queue: the private CUPS of the tests
// takes the whole coupon, a raw job per line, and the queue's output read
// back is the coupon kept beside the tests.

#include <gtest/gtest.h>

#include <filesystem>

#include "CupsPrivado.h"
#include "NaoFiscalTeste.h"
#include "VURuECFNaoFiscal.h"
#include "VURuUtilArquivos.h"

namespace naofiscal_teste {

class NaoFiscalCups : public TCupsPrivado {
 protected:
  void TearDown() override {
    quorvi::internal::DefinirAgora(0);
    quorvi::internal::DefinirPastaAplicacao("");
    TCupsPrivado::TearDown();
  }
};

TEST_F(NaoFiscalCups, CupomInteiroPelaFilaDoSpooler) {
  NovaFila("EmuladorECF");
  const std::filesystem::path pasta = raiz / "programa";
  std::filesystem::create_directories(pasta);
  quorvi::internal::DefinirPastaAplicacao(pasta.string() + "/");
  quorvi::internal::DefinirAgora(MomentoDosImpressos());
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas{&janelas};
  janelas.respostas = {true};
  DonoComPorta dono;
  dono.device.SetPorta("RAW:EmuladorECF");
  std::string serie;
  {
    TVURuECFNaoFiscal d(&dono);
    d.IntervaloAposComando = 0;
    d.Ativar();
    CupomDeReferencia(d);
    serie = d.GetNumSerie();
    d.Desativar();
  }
  const std::string inicio = std::string("\x1B@") + '\x0F';  // reset and condensed, at activation
  const std::string esperado =
      LerArquivo(std::filesystem::path(__FILE__).parent_path() / "esperados" / "cupom.txt");
  ASSERT_FALSE(esperado.empty());
  const std::string saida = Saida("EmuladorECF", inicio.size() + esperado.size());
  ASSERT_EQ(saida.substr(0, inicio.size()), inicio) << saida;
  ComoOArquivo("cupom.txt", saida.substr(inicio.size()), serie, false);
}

}  // namespace naofiscal_teste
