#pragma once
// What the security tests share: the test authority's certificates, a program
// folder whose trusted-authorities folder holds the test authority, and a facade
// on the OpenSSL back ends loaded with a company certificate.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VURuDFeSSL.h"
#include "VURuUtilArquivos.h"
#include "certificados_teste.h"

namespace seguranca {

inline teste::AutoridadeTeste& AC() { return teste::AutoridadeTeste::Comum(); }

// The company of most tests: CN without the colon form, CNPJ in the otherName.
inline const teste::CertificadoTeste& Empresa() {
  return AC().Emitir({"empresa", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=EMPRESA TESTE LTDA",
                      teste::SanCNPJ("11222333000181")});
}

// The message of an exception the call raises ("" when it raises none).
template <class F>
std::string MensagemDe(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return std::string();
}

// A program folder of its own, whose CertificadosAC folder trusts the test
// authority; PastaAplicacao points there while the object lives.
class PastaProgramaTeste {
 public:
  PastaProgramaTeste() : fPasta(teste::PastaTemporaria()) {
    std::filesystem::create_directories(fPasta + "/" + kPastaCertificadosAC);
    std::filesystem::copy_file(AC().CA(), fPasta + "/" + kPastaCertificadosAC + "/ac-teste.pem");
    quorvi::internal::DefinirPastaAplicacao(fPasta);
  }
  ~PastaProgramaTeste() {
    quorvi::internal::DefinirPastaAplicacao("");
    std::error_code ec;
    std::filesystem::remove_all(fPasta, ec);
  }
  PastaProgramaTeste(const PastaProgramaTeste&) = delete;
  PastaProgramaTeste& operator=(const PastaProgramaTeste&) = delete;
  const std::string& Pasta() const { return fPasta; }

 private:
  std::string fPasta;
};

// Both OpenSSL back ends, the certificate's PKCS#12 bytes and its password.
inline void ConfigurarOpenSSL(TDFeSSL& ssl, const teste::CertificadoTeste& c, const std::string& senha = "1234") {
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLHttpLib(httpOpenSSL);
  ssl.SetDadosPFX(c.Pfx());
  ssl.SetSenha(senha);
}

}  // namespace seguranca
