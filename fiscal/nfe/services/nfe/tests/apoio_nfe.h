#pragma once
// What the NF-e component tests share: a program folder, a component set up for
// NFC-e of São Paulo with the test company's certificate and the official
// schemas, the writer tests' notes, and the outside tools (openssl, xmlsec1).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "VURuGerador.h"
#include "VURuNFeComponente.h"
#include "VURuNotasFiscais.h"
#include "VURuUtilArquivos.h"
#include "certificados_teste.h"
#include "nfe_w_apoio.h"

namespace apoio_nfe {

inline teste::AutoridadeTeste& AC() { return teste::AutoridadeTeste::Comum(); }

// The company of the writer tests' notes (CNPJ 12.345.678/0001-95).
inline const teste::CertificadoTeste& Empresa() {
  return AC().Emitir({"restaurante", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=RESTAURANTE EXEMPLO LTDA",
                      teste::SanCNPJ("12345678000195")});
}
inline const teste::CertificadoTeste& OutraEmpresa() {
  return AC().Emitir({"outra", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=OUTRA EMPRESA LTDA",
                      teste::SanCNPJ("11222333000181")});
}

template <class F>
std::string MensagemDe(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return std::string();
}

inline std::string LerArquivo(const std::string& Nome) {
  std::ifstream f(Nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// A temporary program folder that PastaAplicacao points at while it lives.
class PastaPrograma {
 public:
  PastaPrograma() : fPasta(teste::PastaTemporaria() + "/") { quorvi::internal::DefinirPastaAplicacao(fPasta); }
  ~PastaPrograma() {
    quorvi::internal::DefinirPastaAplicacao("");
    std::error_code ec;
    std::filesystem::remove_all(fPasta, ec);
  }
  PastaPrograma(const PastaPrograma&) = delete;
  PastaPrograma& operator=(const PastaPrograma&) = delete;
  const std::string& Pasta() const { return fPasta; }

 private:
  std::string fPasta;
};

// NFC-e 4.00, production, CSC "CSCTESTE0123456789" with id 1, the OpenSSL and
// libxml2 back ends, the company's certificate, the official schemas, nothing
// saved.
inline void Configurar(TVURuNFe& nfe, const teste::CertificadoTeste& cert = Empresa()) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Geral().SetModeloDF(moNFCe);
  c.Geral().SetVersaoDF(ve400);
  c.Geral().SetIdCSC("1");
  c.Geral().SetCSC("CSCTESTE0123456789");
  c.Geral().SetSSLCryptLib(cryOpenSSL);
  c.Geral().SetSSLXmlSignLib(xsLibXml2);
  c.Geral().Salvar = false;
  c.Arquivos().Salvar = false;
  c.Arquivos().SetPathSchemas(QUORVI_SCHEMAS_NFE);
  c.WebServices().SetAmbiente(taProducao);
  c.Certificados().SetDadosPFX(cert.Pfx());
  c.Certificados().SetSenha("1234");
}

// A note of the writer tests with `itens` items, filled into a new entry.
inline NotaFiscal& NovaNota(TVURuNFe& nfe, int modelo = 65, int itens = 1) {
  NotaFiscal& n = nfe.NotasFiscais().Add();
  PreencherNotaBase(n.NFe(), modelo, crtSimplesNacional);
  for (int i = 1; i < itens; ++i) AdicionarItem(n.NFe(), "ITEM " + std::to_string(i + 1), 10 + i);
  RecalcularTotais(n.NFe());
  if (modelo == 65) n.NFe().pag.Items(0)->vPag = n.NFe().Total.ICMSTot.vNF;
  return n;
}

inline std::string Sha1Openssl(const std::string& texto) {
  const std::string pasta = teste::PastaTemporaria();
  const std::string arquivo = pasta + "/qr.txt";
  std::ofstream(arquivo, std::ios::binary) << texto;
  std::string saida = teste::SaidaDe({"openssl", "dgst", "-sha1", "-r", arquivo});
  std::filesystem::remove_all(pasta);
  return saida.substr(0, 40);
}

inline std::string Hexa(const std::string& s, bool maiusculas = true) {
  static const char* M = "0123456789ABCDEF";
  static const char* m = "0123456789abcdef";
  const char* d = maiusculas ? M : m;
  std::string r;
  for (unsigned char c : s) {
    r += d[c >> 4];
    r += d[c & 15];
  }
  return r;
}

}  // namespace apoio_nfe
