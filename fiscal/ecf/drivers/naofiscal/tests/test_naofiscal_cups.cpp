// The emulated printer on a spooler queue: the private CUPS of the tests
// takes the coupon as a raw job, read back from the queue's output.

#include <gtest/gtest.h>

#include <filesystem>

#include "CupsPrivado.h"
#include "EcfTeste.h"
#include "VURuECFNaoFiscal.h"
#include "VURuUtilArquivos.h"

namespace naofiscal_teste {

class NaoFiscalCups : public TCupsPrivado {};

TEST_F(NaoFiscalCups, CupomPelaFilaDoSpooler) {
  NovaFila("EmuladorECF");
  const std::filesystem::path pasta = raiz / "programa";
  std::filesystem::create_directories(pasta);
  quorvi::internal::DefinirPastaAplicacao(pasta.string() + "/");
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas{&janelas};
  janelas.respostas = {true};
  DonoComPorta dono;
  dono.device.SetPorta("RAW:EmuladorECF");
  {
    TVURuECFNaoFiscal d(&dono);
    d.IntervaloAposComando = 0;
    d.Ativar();
    d.AbreCupom();
    d.VendeItem("789", "CAFE EXPRESSO", "01", 2, 4.50, 0, "UN", "%", "D", 0);
    d.SubtotalizaCupom(0, "");
    d.EfetuaPagamento("01", 10, "", false, 0);
    d.FechaCupom("", 0);
    d.Desativar();
  }
  quorvi::internal::DefinirPastaAplicacao("");
  const std::string job = Saida("EmuladorECF", 500);
  EXPECT_NE(job.find("CAFE EXPRESSO"), std::string::npos) << job;
  EXPECT_NE(job.find("TROCO  R$"), std::string::npos);
  EXPECT_NE(job.find("** N A O   E   C U P O M   F I S C A L **"), std::string::npos);
}

}  // namespace naofiscal_teste
