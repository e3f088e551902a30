// The kit's smaller pieces as a family uses them: the non-fiscal receipt in
// steps with the errors a family ignores, the one serial-port refusal, the
// bank code of the cheque tables and the cheque-layout file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EcfTeste.h"
#include "VURuCHQClass.h"
#include "VURuPlataforma.h"

namespace {

namespace fs = std::filesystem;

// A printer without a port whose non-fiscal steps are recorded; the step
// named in `falha` refuses.
class TDriverPassos : public TVURuECFClass {
 public:
  explicit TDriverPassos(TComponent* AOwner) : TVURuECFClass(AOwner) { fpModeloStr = "Passos"; }
  void AbreNaoFiscal(const std::string&, const std::string&, const std::string&) override { Passo("abre"); }
  void RegistraItemNaoFiscal(const std::string&, double, const AnsiString&) override { Passo("item"); }
  void SubtotalizaNaoFiscal(double, const AnsiString&) override { Passo("subtotal"); }
  void EfetuaPagamentoNaoFiscal(const std::string&, double, const AnsiString&, bool) override { Passo("paga"); }
  void FechaNaoFiscal(const AnsiString& Obs, int) override { Passo(Obs.empty() ? "fecha" : "fecha com texto"); }
  void CancelaNaoFiscal() override { Passo("cancela"); }
  using TVURuECFClass::ExigePortaSerial;
  using TVURuECFClass::NaoFiscalEmPassos;
  using Passos = TVURuECFClass::TVURuECFPassosNaoFiscal;
  void Passo(const std::string& p) {
    passos.push_back(p);
    if (p == falha) throw EVURuECFErro("recusou " + p);
  }
  std::string falha;
  std::vector<std::string> passos;
};

TEST(KitPecas, NaoFiscalEmPassosComOsErrosQueAFamiliaIgnora) {
  using P = TDriverPassos::Passos;
  struct Caso {
    P passos;
    std::string falha, erro;
    std::vector<std::string> esperado;
    AnsiString obs;
  };
  auto semTexto = [](const std::exception&) { return true; };
  auto nunca = [](const std::exception&) { return false; };
  const Caso casos[] = {
      {{}, "", "(nada)", {"abre", "item", "subtotal", "paga", "fecha"}},
      {{}, "subtotal", "recusou subtotal", {"abre", "item", "subtotal", "cancela"}},
      {{.IgnoraErroSubtotal = true, .IgnoraErroPagamento = true}, "subtotal", "(nada)",
       {"abre", "item", "subtotal", "paga", "fecha"}},
      {{.IgnoraErroPagamento = true}, "paga", "(nada)", {"abre", "item", "subtotal", "paga", "fecha"}},
      {{.Abre = false, .Subtotaliza = false}, "fecha", "recusou fecha", {"item", "paga", "fecha", "cancela"}},
      // Subtotal and payment as one step: a refused subtotal skips the payment.
      {{.SubtotalEPagamentoNumPasso = true}, "subtotal", "(nada)", {"abre", "item", "subtotal", "fecha"}},
      // A close refused for its text goes once more without it; any other
      // refusal of the close cancels the receipt.
      {{.FechaDeNovoSemTexto = semTexto}, "fecha com texto", "(nada)",
       {"abre", "item", "subtotal", "paga", "fecha com texto", "fecha"}, "RODAPE"},
      {{.FechaDeNovoSemTexto = nunca}, "fecha com texto", "recusou fecha com texto",
       {"abre", "item", "subtotal", "paga", "fecha com texto", "cancela"}, "RODAPE"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.falha);
    DonoSemPorta dono;
    TDriverPassos d(&dono);
    d.falha = c.falha;
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d.NaoFiscalEmPassos("01", 10, "01", c.obs, 0, c.passos); }), c.erro);
    EXPECT_EQ(d.passos, c.esperado);
  }
}

TEST(KitPecas, UmaRecusaDePortaNaoSerial) {
  DonoComPorta dono;
  TDriverPassos d(&dono);
  dono.device.SetPorta("/tmp/impressora.txt");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d.ExigePortaSerial(); }),
            "A impressora: Passos requer\r\nPorta Serial:  (COM1, COM2, COM3, ...)");
  dono.device.SetPorta("/dev/ttyS0");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d.ExigePortaSerial(); }), "(nada)");
}

TEST(KitPecas, CodigoDoBancoDoCheque) {
  EXPECT_EQ(CodigoBancoCheque("1", true), "001");
  EXPECT_EQ(CodigoBancoCheque(" 237 ", true), "237");
  EXPECT_EQ(CodigoBancoCheque("0001", false), "001");
  EXPECT_EQ(CodigoBancoCheque("1234", false), "1234");
  for (const char* ruim : {"ABC", "", "12A", "-1"})
    EXPECT_THROW(CodigoBancoCheque(ruim, false), EVURuECFCMDInvalido) << ruim;
  EXPECT_THROW(CodigoBancoCheque("1234", true), EVURuECFCMDInvalido);
  // The table of layouts refuses a code that is not a number instead of
  // printing the "000" layout.
  TVURuCHQModelos modelos;
  EXPECT_NE(modelos.AchaModeloBanco("1"), nullptr);
  EXPECT_THROW(modelos.AchaModeloBanco("ABC"), EVURuECFCMDInvalido);
}

TEST(KitPecas, ArquivoDeModelosDeCheque) {
  const fs::path pasta = fs::temp_directory_path() / ("kitcheque_" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  quorvi::internal::DefinirPastaAplicacao(pasta.string() + "/");
  TVURuCHQArquivoLinhas arquivo("Formato_cheque.txt", {"001 EMBUTIDO"});
  EXPECT_EQ(arquivo.Linhas().Lines, std::vector<std::string>{"001 EMBUTIDO"});
  std::ofstream(pasta / "Formato_cheque.txt") << "237 DO ARQUIVO\n";
  arquivo.Carrega();
  EXPECT_EQ(arquivo.Linhas().Lines, std::vector<std::string>{"237 DO ARQUIVO"});
  const std::string falta = (pasta / "nao_existe.txt").string();
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { arquivo.SetArquivo(falta); }),
            "Arquivo " + falta + " não encontrado. Valores padrões serão utilizados.");
  EXPECT_EQ(arquivo.Arquivo(), "");  // forgotten: the default file serves
  arquivo.Carrega();
  EXPECT_EQ(arquivo.Linhas().Lines, std::vector<std::string>{"237 DO ARQUIVO"});
  quorvi::internal::DefinirPastaAplicacao("");
  fs::remove_all(pasta);
}

}  // namespace
