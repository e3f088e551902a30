// The signing path of every NFC-e the counter issues: the facade on its OpenSSL
// preset (RSA-2048 A1 certificate, libxml2 signer) signs the note and checks it
// against the layout schema. The certificate is the tests' own (made with the
// openssl command on the first run); the note is the tests' NFC-e fixture.
//
//   build-release/bench/bench_assinatura_nfce
// items_per_second is documents per second, on one thread and on four (four
// facades, one per thread, as four issuing stations' worth of work in one
// process would use them).

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "VURuDFeSSL.h"
#include "certificados_teste.h"

namespace {

std::string Ler(const std::string& arquivo) {
  std::ifstream f(std::string(QUORVI_SECURITY_TEST_DATA) + "/" + arquivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

const std::string kEsquema = std::string(QUORVI_SECURITY_TEST_DATA) + "/nfe-schemas-4.00/nfe_v4.00.xsd";

const teste::CertificadoTeste& Certificado() {
  return teste::AutoridadeTeste::Comum().Emitir(
      {"empresa", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=EMPRESA TESTE LTDA", teste::SanCNPJ("11222333000181")});
}

void Configurar(TDFeSSL& ssl) {
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSSLXmlSignLib(xsLibXml2);
  ssl.SetDadosPFX(Certificado().Pfx());
  ssl.SetSenha("1234");
  ssl.CarregarCertificado();
}

void BM_AssinarNFCe(benchmark::State& state) {
  TDFeSSL ssl;
  Configurar(ssl);
  const std::string nfce = Ler("nfce.xml");
  for (auto _ : state) benchmark::DoNotOptimize(ssl.Assinar(nfce, "NFe", "infNFe"));
  state.SetItemsProcessed(state.iterations());
}

void BM_ValidarNFCe(benchmark::State& state) {
  TDFeSSL ssl;
  Configurar(ssl);
  const std::string assinado = ssl.Assinar(Ler("nfce.xml"), "NFe", "infNFe");
  std::string msg;
  for (auto _ : state)
    if (!ssl.Validar(assinado, kEsquema, msg)) throw std::runtime_error(msg);
  state.SetItemsProcessed(state.iterations());
}

void BM_AssinarEValidarNFCe(benchmark::State& state) {
  TDFeSSL ssl;
  Configurar(ssl);
  const std::string nfce = Ler("nfce.xml");
  std::string msg;
  for (auto _ : state) {
    const std::string assinado = ssl.Assinar(nfce, "NFe", "infNFe");
    if (!ssl.Validar(assinado, kEsquema, msg)) throw std::runtime_error(msg);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_VerificarAssinaturaNFCe(benchmark::State& state) {
  TDFeSSL ssl;
  Configurar(ssl);
  const std::string assinado = ssl.Assinar(Ler("nfce.xml"), "NFe", "infNFe");
  std::string msg;
  for (auto _ : state)
    if (!ssl.VerificarAssinatura(assinado, msg, "infNFe")) throw std::runtime_error(msg);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_AssinarNFCe)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_ValidarNFCe)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_AssinarEValidarNFCe)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_VerificarAssinaturaNFCe);
