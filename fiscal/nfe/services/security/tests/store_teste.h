#pragma once
// A certificate store folder of the current user, filled by the tests with the
// public certificates and the PKCS#12 files of the test authority.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "VURuRepositorioCertificados.h"
#include "seguranca_teste.h"

namespace seguranca {

// What "openssl x509" reads of a certificate file, by its output's labels.
inline std::map<std::string, std::string> LidoPeloOpenSSLX509(const std::string& pem) {
  const std::string s = teste::SaidaDe({"openssl", "x509", "-in", pem, "-noout", "-serial", "-fingerprint", "-sha1",
                                        "-subject", "-issuer", "-nameopt", "sep_comma_plus_space,utf8"});
  std::map<std::string, std::string> r;
  std::istringstream linhas(s);
  std::string l;
  while (std::getline(linhas, l)) {
    const std::size_t eq = l.find('=');
    if (eq != std::string::npos) r[l.substr(0, eq)] = l.substr(eq + 1);
  }
  return r;
}

// The store "My" of the current user, under a program folder of its own.
class StoreTeste {
 public:
  StoreTeste() : fPasta(fPrograma.Pasta() + "/Certificados/My") { std::filesystem::create_directories(fPasta); }
  const std::string& Pasta() const { return fPasta; }
  const PastaProgramaTeste& Programa() const { return fPrograma; }

  // The certificate's public file and, unless ComChave is false, its PKCS#12.
  void Acrescentar(const std::string& Nome, const teste::CertificadoTeste& c, bool ComChave = true) {
    std::filesystem::copy_file(c.pem, fPasta + "/" + Nome + ".pem");
    if (ComChave) std::filesystem::copy_file(c.pfx, fPasta + "/" + Nome + ".pfx");
  }
  void Escrever(const std::string& Nome, const std::string& Conteudo) {
    std::ofstream(fPasta + "/" + Nome, std::ios::binary) << Conteudo;
  }

 private:
  PastaProgramaTeste fPrograma;
  std::string fPasta;
};

// Three company certificates as the picker sees them: two with a CNPJ and long
// serial numbers, one with a long serial and no CNPJ.
inline const teste::CertificadoTeste& ComCNPJ1() {
  return AC().Emitir({"store-cnpj1", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=RESTAURANTE UM LTDA",
                      teste::SanCNPJ("11222333000181"), "1A2B3C4D5E6F708192A3"});
}
inline const teste::CertificadoTeste& ComCNPJ2() {
  return AC().Emitir({"store-cnpj2", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=BAR DOIS LTDA:11222333000262", "",
                      "2B3C4D5E6F708192A3B4"});
}
inline const teste::CertificadoTeste& SemCNPJ() {
  return AC().Emitir({"store-sem-cnpj", "/C=BR/O=Outra/CN=SERVIDOR INTERNO", "", "3C4D5E6F708192A3B4C5"});
}

}  // namespace seguranca
