// The counter's NFC-e through the NF-e component: a 10-item note built from the
// model, signed (certificate loaded once), given its QR code and consumer
// address, written again around the signed infNFe and checked against the
// layout schema (compiled once). Beside it the parts: writing the XML, the
// facade's signature alone, the schema check alone and the fast schema check
// by itself. The whole note also times a bare RSA-2048 signature of a SHA-1
// digest with the same key after every note and reports "razao_rsa": notes per
// second over bare signatures per second (1 would be a note at the cost of its
// signature alone).
//
//   taskset -c 2 build-release/bench/bench_nfce_componente
// items_per_second is notes per second on one thread.

#include <benchmark/benchmark.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "VURuNFeComponente.h"
#include "VURuNotasFiscais.h"
#include "VURuValidadorEsquema.h"
#include "certificados_teste.h"
#include "nfe_w_apoio.h"

namespace {

const teste::CertificadoTeste& Certificado() {
  return teste::AutoridadeTeste::Comum().Emitir({"restaurante",
                                                 "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=RESTAURANTE EXEMPLO LTDA",
                                                 teste::SanCNPJ("12345678000195")});
}

void Configurar(TVURuNFe& nfe) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Geral().SetModeloDF(moNFCe);
  c.Geral().SetIdCSC("1");
  c.Geral().SetCSC("CSCTESTE0123456789");
  c.Geral().SetSSLCryptLib(cryOpenSSL);
  c.Geral().SetSSLXmlSignLib(xsLibXml2);
  c.Arquivos().Salvar = false;
  c.Arquivos().SetPathSchemas(QUORVI_SCHEMAS_NFE);
  c.WebServices().SetAmbiente(taProducao);
  c.Certificados().SetDadosPFX(Certificado().Pfx());
  c.Certificados().SetSenha("1234");
  nfe.SSL().CarregarCertificado();
}

NotaFiscal& NotaDeDezItens(TVURuNFe& nfe, int numero) {
  NotaFiscal& n = nfe.NotasFiscais().Add();
  PreencherNotaBase(n.NFe(), 65, crtSimplesNacional);
  for (int i = 1; i < 10; ++i) AdicionarItem(n.NFe(), "ITEM " + std::to_string(i + 1), 10 + i);
  RecalcularTotais(n.NFe());
  n.NFe().pag.Items(0)->vPag = n.NFe().Total.ICMSTot.vNF;
  n.NFe().Ide.nNF = numero;
  return n;
}

// The certificate's own key, read once.
EVP_PKEY* ChaveDoCertificado() {
  std::FILE* f = std::fopen(Certificado().chave.c_str(), "r");
  if (!f) throw std::runtime_error("chave do certificado de teste");
  EVP_PKEY* chave = PEM_read_PrivateKey(f, nullptr, nullptr, const_cast<char*>("1234"));
  std::fclose(f);
  if (!chave) throw std::runtime_error("chave do certificado de teste");
  return chave;
}

// One bare signature: the RSA operation over a SHA-1 digest of about a
// SignedInfo, set up from the key as a plain caller would.
void AssinaturaNua(EVP_PKEY* chave) {
  static const std::string dados(600, 'x');
  unsigned char assinatura[512];
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  std::size_t tam = sizeof assinatura;
  if (EVP_DigestSignInit(ctx, nullptr, EVP_sha1(), nullptr, chave) != 1 ||
      EVP_DigestSign(ctx, assinatura, &tam, reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) != 1)
    throw std::runtime_error("assinatura RSA");
  EVP_MD_CTX_free(ctx);
  benchmark::DoNotOptimize(assinatura[0]);
}

// Every note is followed by one bare signature, timed apart (and out of the
// note's time), so a change of the machine's load between them weighs on both
// alike and the ratio holds on a busy machine.
void BM_NFCeCompleta(benchmark::State& state) {
  TVURuNFe nfe;
  Configurar(nfe);
  EVP_PKEY* chave = ChaveDoCertificado();
  using Relogio = std::chrono::steady_clock;
  Relogio::duration notas{}, nuas{};
  int numero = 1;
  for (auto _ : state) {
    const auto inicio = Relogio::now();
    nfe.NotasFiscais().Clear();
    NotaFiscal& n = NotaDeDezItens(nfe, numero++);
    n.Assinar();
    n.Validar();
    benchmark::DoNotOptimize(n.XMLAssinado().size());
    const auto fimNota = Relogio::now();
    state.PauseTiming();
    AssinaturaNua(chave);
    nuas += Relogio::now() - fimNota;
    notas += fimNota - inicio;
    state.ResumeTiming();
  }
  EVP_PKEY_free(chave);
  const double porNota = std::chrono::duration<double>(notas).count() / double(state.iterations());
  const double porAssinatura = std::chrono::duration<double>(nuas).count() / double(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["assinaturas_rsa/s"] = 1.0 / porAssinatura;
  state.counters["razao_rsa"] = porAssinatura / porNota;
}

void BM_NFCeSoModeloEXML(benchmark::State& state) {
  TVURuNFe nfe;
  Configurar(nfe);
  int numero = 1;
  for (auto _ : state) {
    nfe.NotasFiscais().Clear();
    NotaFiscal& n = NotaDeDezItens(nfe, numero++);
    benchmark::DoNotOptimize(n.GerarXML().size());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_NFCeSoAssinaturaDoFacade(benchmark::State& state) {
  TVURuNFe nfe;
  Configurar(nfe);
  const std::string xml = NotaDeDezItens(nfe, 1).GerarXML();
  for (auto _ : state) benchmark::DoNotOptimize(nfe.SSL().Assinar(xml, "NFe", "infNFe").size());
  state.SetItemsProcessed(state.iterations());
}

void BM_NFCeSoValidacao(benchmark::State& state) {
  TVURuNFe nfe;
  Configurar(nfe);
  NotaFiscal& n = NotaDeDezItens(nfe, 1);
  n.Assinar();
  for (auto _ : state) n.Validar();
  state.SetItemsProcessed(state.iterations());
}

// The fast schema check alone on the signed note, libxml2 never reached.
void BM_NFCeSoValidadorRapido(benchmark::State& state) {
  TVURuNFe nfe;
  Configurar(nfe);
  NotaFiscal& n = NotaDeDezItens(nfe, 1);
  n.Assinar();
  const std::string xml = n.XMLAssinado();
  const auto rapido = TValidadorEsquema::Compilar(std::string(QUORVI_SCHEMAS_NFE) + "/nfe_v4.00.xsd");
  if (!rapido || !rapido->ValidoComCerteza(xml)) {
    state.SkipWithError("nota não lida pela validação rápida");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(rapido->ValidoComCerteza(xml));
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_NFCeCompleta);
BENCHMARK(BM_NFCeSoModeloEXML);
BENCHMARK(BM_NFCeSoAssinaturaDoFacade);
BENCHMARK(BM_NFCeSoValidacao);
BENCHMARK(BM_NFCeSoValidadorRapido);

}  // namespace
