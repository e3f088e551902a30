// A3 certificates: the key on a SoftHSM token, named by the store entry, and the
// PIN the facades give it (once per serial in the process, taken back by the
// first facade that unloads, a wrong one forgotten with the password).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "VURuDFeSSL.h"
#include "VURuDFeWinCrypt.h"
#include "store_teste.h"

using seguranca::MensagemDe;

namespace {

const char* const kModulo = "/usr/lib/softhsm/libsofthsm2.so";

// One token for the test process, holding the key every test certificate shares.
class TokenTeste {
 public:
  static TokenTeste& Unico() {
    static TokenTeste t;
    return t;
  }
  bool Pronto() const { return fPronto; }
  ~TokenTeste() {
    std::error_code ec;
    std::filesystem::remove_all(fPasta, ec);
  }

 private:
  TokenTeste() : fPasta(teste::PastaTemporaria()) {
    if (!std::filesystem::exists(kModulo)) return;
    std::filesystem::create_directories(fPasta + "/tokens");
    std::ofstream(fPasta + "/softhsm2.conf") << "directories.tokendir = " << fPasta
                                             << "/tokens\nobjectstore.backend = file\nlog.level = ERROR\n";
    setenv("SOFTHSM2_CONF", (fPasta + "/softhsm2.conf").c_str(), 1);
    fPronto = teste::Rodar({"softhsm2-util", "--init-token", "--free", "--label", "quorvi", "--pin", "1234",
                            "--so-pin", "87654321"}) &&
              teste::Rodar({"softhsm2-util", "--import", seguranca::Empresa().chave, "--token", "quorvi", "--label",
                            "empresa", "--id", "01", "--pin", "1234"});
  }
  std::string fPasta;
  bool fPronto = false;
};

class TokenA3 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TokenTeste::Unico().Pronto()) GTEST_SKIP() << "SoftHSM não disponível";
    store.Acrescentar("a3", seguranca::Empresa(), false);
    store.Escrever("a3.p11", std::string("modulo=") + kModulo + "\ntoken=quorvi\nid=01\n");
    serie = seguranca::LidoPeloOpenSSLX509(seguranca::Empresa().pem)["serial"];
  }
  void Configurar(TDFeSSL& ssl, const std::string& pin) {
    ssl.SetSSLCryptLib(cryWinCrypt);
    ssl.SetNumeroSerie(serie);
    ssl.SetSenha(pin);
  }
  seguranca::StoreTeste store;
  std::string serie;
};

}  // namespace

TEST_F(TokenA3, PINDadoUmaVezPorSerie) {
  const AnsiString texto = "nota fiscal";
  auto primeiro = std::make_unique<TDFeSSL>();
  Configurar(*primeiro, "1234");
  EXPECT_EQ(primeiro->CertTipo(), tpcA3);
  EXPECT_EQ(quorvi::internal::SeriesComPINDado(), serie + ",");
  const AnsiString a = primeiro->CalcHash(texto, dgstSHA256, outBinary, true);
  EXPECT_EQ(a.size(), 256u);
  EXPECT_TRUE(primeiro->ValidarHash(texto, dgstSHA256, a, true));
  // The key stays on the token.
  EXPECT_NE(MensagemDe([&] { primeiro->SSLCryptClass()->GetCertPFXData(); })
                .find("Certificado não permite Exportar Chave Privada."),
            std::string::npos);

  // The second facade finds the PIN given: its own password is not tried.
  TDFeSSL segundo;
  Configurar(segundo, "9999");
  EXPECT_EQ(segundo.CertTipo(), tpcA3);
  EXPECT_EQ(segundo.Senha(), "9999");
  EXPECT_EQ(quorvi::internal::SeriesComPINDado(), serie + ",");
  EXPECT_TRUE(segundo.ValidarHash(texto, dgstSHA256, segundo.CalcHash(texto, dgstSHA256, outBinary, true), true));

  // The first to unload takes the PIN back, for everyone.
  primeiro.reset();
  EXPECT_EQ(quorvi::internal::SeriesComPINDado(), "");
  EXPECT_NE(MensagemDe([&] { segundo.CalcHash(texto, dgstSHA256, outBinary, true); })
                .find("O recipiente da chave não pôde ser aberto"),
            std::string::npos);
}

TEST_F(TokenA3, PINErradoApagaASenha) {
  ASSERT_EQ(quorvi::internal::SeriesComPINDado(), "");
  TDFeSSL ssl;
  Configurar(ssl, "0000");
  EXPECT_EQ(MensagemDe([&] { ssl.CarregarCertificado(); }),
            "O cartão não pode ser acessado porque o PIN errado foi apresentado.");
  EXPECT_EQ(ssl.Senha(), "");
  EXPECT_EQ(quorvi::internal::SeriesComPINDado(), "");
  // Without a password the certificate loads and waits for the PIN.
  EXPECT_EQ(ssl.CertTipo(), tpcA3);
  EXPECT_EQ(quorvi::internal::SeriesComPINDado(), "");
}
