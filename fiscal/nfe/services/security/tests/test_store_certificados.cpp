// The store and CAPICOM back ends over folder stores: the listing against what
// the openssl command reads, the look-up by serial, PKCS#12 bytes whose first
// certificate has no key, the export read back by the OpenSSL back end, and
// signatures of a 4096-bit key checked by openssl.
#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "VURuDFeCapicom.h"
#include "VURuDFeOpenSSL.h"
#include "VURuDFeSSL.h"
#include "VURuDFeWinCrypt.h"
#include "VURuUtilBytes.h"
#include "store_teste.h"

using seguranca::AC;
using seguranca::MensagemDe;
using seguranca::StoreTeste;

namespace {

std::string SemDoisPontosStore(std::string s) {
  std::erase(s, ':');
  return s;
}

void ConfigurarStoreTeste(TDFeSSL& ssl, TSSLCryptLib Lib, const std::string& Serie, const std::string& Senha = "1234") {
  ssl.SetSSLCryptLib(Lib);
  ssl.SetNumeroSerie(Serie);
  ssl.SetSenha(Senha);
}

// PKCS#12 bytes whose first certificate is the authority's (its key not there)
// and whose second is the company's, with the company's key.
std::string PfxPrimeiroSemChave(const teste::CertificadoTeste& c, const std::string& senha) {
  auto ler = [](const std::string& arq) {
    BIO* b = BIO_new_file(arq.c_str(), "r");
    X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return x;
  };
  X509* ca = ler(AC().CA());
  X509* cert = ler(c.pem);
  BIO* bk = BIO_new_file(c.chave.c_str(), "r");
  EVP_PKEY* chave = PEM_read_bio_PrivateKey(bk, nullptr, nullptr, nullptr);
  BIO_free(bk);
  STACK_OF(PKCS12_SAFEBAG)* sacos = nullptr;
  PKCS12_add_cert(&sacos, ca);
  PKCS12_add_cert(&sacos, cert);
  STACK_OF(PKCS12_SAFEBAG)* sacosChave = nullptr;
  PKCS12_add_key(&sacosChave, chave, 0, PKCS12_DEFAULT_ITER, NID_aes_256_cbc, senha.c_str());
  STACK_OF(PKCS7)* seguros = nullptr;
  PKCS12_add_safe(&seguros, sacos, NID_aes_256_cbc, PKCS12_DEFAULT_ITER, senha.c_str());
  PKCS12_add_safe(&seguros, sacosChave, -1, 0, nullptr);
  PKCS12* p12 = PKCS12_add_safes(seguros, 0);
  PKCS12_set_mac(p12, senha.c_str(), -1, nullptr, 0, PKCS12_DEFAULT_ITER, nullptr);
  unsigned char* der = nullptr;
  const int n = i2d_PKCS12(p12, &der);
  std::string r(reinterpret_cast<char*>(der), static_cast<std::size_t>(n));
  OPENSSL_free(der);
  PKCS12_free(p12);
  sk_PKCS7_pop_free(seguros, PKCS7_free);
  sk_PKCS12_SAFEBAG_pop_free(sacos, PKCS12_SAFEBAG_free);
  sk_PKCS12_SAFEBAG_pop_free(sacosChave, PKCS12_SAFEBAG_free);
  EVP_PKEY_free(chave);
  X509_free(ca);
  X509_free(cert);
  return r;
}

}  // namespace

TEST(StoreCertificados, ListagemComoOOpensslLe) {
  const char* tz = std::getenv("TZ");
  const std::string tzAntes = tz ? tz : "";
  setenv("TZ", "America/Sao_Paulo", 1);
  tzset();
  StoreTeste store;
  const teste::CertificadoTeste* certs[] = {&seguranca::ComCNPJ1(), &seguranca::ComCNPJ2(), &seguranca::SemCNPJ()};
  store.Acrescentar("a", *certs[0]);
  store.Acrescentar("b", *certs[1], false);  // listing needs no key
  store.Acrescentar("c", *certs[2]);
  store.Escrever("leia-me.txt", "não é certificado");
  store.Escrever("d.pem", "nem este");
  const char* cnpjs[] = {"11222333000181", "11222333000262", ""};
  for (TSSLCryptLib lib : {cryWinCrypt, cryCapicom}) {
    SCOPED_TRACE(lib);
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(lib);
    ssl.LerCertificadosStore();
    ASSERT_EQ(ssl.ListaCertificados().Count(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const TDadosCertificado& d = *ssl.ListaCertificados().GetObject(i);
      auto lido = seguranca::LidoPeloOpenSSLX509(certs[i]->pem);
      EXPECT_EQ(d.NumeroSerie, lido["serial"]);
      EXPECT_EQ(d.ThumbPrint, SemDoisPontosStore(lido["sha1 Fingerprint"]));
      EXPECT_EQ(d.SubjectName(), lido["subject"]);
      EXPECT_EQ(d.IssuerName(), lido["issuer"]);
      EXPECT_EQ(d.CNPJ, cnpjs[i]);
      EXPECT_EQ(d.Certificadora, "AC Teste");
      EXPECT_EQ(d.Tipo, tpcDesconhecido);
      // 23:59:59 UTC of 31/12/2049 is 20:59:59 in São Paulo.
      EXPECT_NEAR(d.DataVenc, EncodeDateTime(2049, 12, 31, 20, 59, 59, 0), 1e-6);
    }
  }
  if (tz)
    setenv("TZ", tzAntes.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();

  // An empty store lists nothing; a store that cannot be read says which.
  std::filesystem::create_directories(store.Programa().Pasta() + "/Certificados/Vazio");
  TDFeSSL vazio;
  vazio.SetSSLCryptLib(cryWinCrypt);
  vazio.StoreName = "Vazio";
  vazio.LerCertificadosStore();
  EXPECT_EQ(vazio.ListaCertificados().Count(), 0);
  vazio.StoreName = "Nenhum";
  EXPECT_EQ(MensagemDe([&] { vazio.LerCertificadosStore(); }),
            "TDFeWinCrypt. Erro ao abrir StoreName: Nenhum Location: 2");
  // The local machine's stores live in a folder of their own.
  quorvi::internal::DefinirPastaStoresMaquina(store.Programa().Pasta() + "/maquina");
  vazio.StoreName = "My";
  vazio.StoreLocation = slLocalMachine;
  EXPECT_EQ(MensagemDe([&] { vazio.LerCertificadosStore(); }), "TDFeWinCrypt. Erro ao abrir StoreName: My Location: 1");
  quorvi::internal::DefinirPastaStoresMaquina("");
}

TEST(StoreCertificados, CarregaPorSerieAssinaEExporta) {
  StoreTeste store;
  store.Acrescentar("a", seguranca::ComCNPJ1());
  store.Acrescentar("c", seguranca::SemCNPJ());
  const std::string serie = seguranca::LidoPeloOpenSSLX509(seguranca::ComCNPJ1().pem)["serial"];

  TDFeSSL ssl;
  ConfigurarStoreTeste(ssl, cryWinCrypt, LowerCase(serie.substr(0, 6)) + " " + serie.substr(6));
  EXPECT_EQ(ssl.CertNumeroSerie(), serie);
  EXPECT_EQ(ssl.CertTipo(), tpcA1);
  EXPECT_EQ(ssl.CertCNPJ(), "11222333000181");
  auto* ctx = static_cast<TCertContextWinApi*>(ssl.CertContextWinApi());
  ASSERT_NE(ctx, nullptr);
  EXPECT_NE(ctx->Chave, nullptr);

  const AnsiString texto = "texto a assinar";
  const AnsiString assinatura = ssl.CalcHash(texto, dgstSHA256, outBinary, true);
  EXPECT_EQ(assinatura.size(), 256u);
  EXPECT_TRUE(ssl.ValidarHash(texto, dgstSHA256, assinatura, true));
  EXPECT_FALSE(ssl.ValidarHash(AnsiString("outro texto"), dgstSHA256, assinatura, true));
  // Without signature, the digest anywhere in the text given.
  const AnsiString resumo = ssl.CalcHash(texto, dgstSHA1, outBinary, false);
  EXPECT_TRUE(ssl.ValidarHash(texto, dgstSHA1, "prefixo" + resumo, false));
  EXPECT_EQ(MensagemDe([&] { ssl.CalcHash(texto, dgstRMD160, outBinary, false); }),
            "Digest dgstRMD160 não suportado em TDFeWinCrypt");

  // The export, with the authority of the trusted-roots folder, read by the
  // OpenSSL back end with the same password.
  const AnsiString pfx = ssl.SSLCryptClass()->GetCertPFXData();
  TPFXImportado importado = PFXDataToCertContextWinApi(pfx, "1234");
  EXPECT_EQ(importado.Contexto->Outros.size(), 1u);
  TDFeSSL openssl;
  openssl.SetSSLCryptLib(cryOpenSSL);
  openssl.SetDadosPFX(pfx);
  openssl.SetSenha("1234");
  EXPECT_EQ(openssl.CertNumeroSerie(), serie);
  EXPECT_TRUE(openssl.ValidarHash(texto, dgstSHA256, assinatura, true));
  EXPECT_NE(openssl.CertContextWinApi(), nullptr);

  // A serial the store does not hold, and a wrong password for the key.
  TDFeSSL outro;
  ConfigurarStoreTeste(outro, cryWinCrypt, "FFEE");
  EXPECT_EQ(MensagemDe([&] { outro.CarregarCertificado(); }), "Certificado Digital não Carregado!");
  ConfigurarStoreTeste(outro, cryWinCrypt, serie, "errada");
  EXPECT_EQ(outro.CertTipo(), tpcDesconhecido);
  EXPECT_NE(MensagemDe([&] { outro.CalcHash(texto, dgstSHA256, outBinary, true); })
                .find("O recipiente da chave não pôde ser aberto"),
            std::string::npos);
}

TEST(StoreCertificados, DadosPFX) {
  const teste::CertificadoTeste& c = seguranca::Empresa();
  const std::string serie = seguranca::LidoPeloOpenSSLX509(c.pem)["serial"];
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryWinCrypt);
  ssl.SetDadosPFX(PfxPrimeiroSemChave(c, "1234"));
  ssl.SetSenha("1234");
  EXPECT_EQ(ssl.CertNumeroSerie(), serie);
  EXPECT_EQ(ssl.CertTipo(), tpcA1);

  struct Caso {
    std::string dados, senha, mensagem;
  } casos[] = {
      {"não é PKCS#12", "1234", "PFXDataToCertContextWinApi: DadosPFX informado não são válidos"},
      {c.Pfx(), "errada", "PFXDataToCertContextWinApi: Senha informada está errada"},
  };
  for (const Caso& k : casos) {
    EXPECT_EQ(MensagemDe([&] { PFXDataToCertContextWinApi(k.dados, k.senha); }), k.mensagem);
  }
}

TEST(StoreCertificados, AssinaturasDe4096BitsTemSempre512Bytes) {
  const std::string pasta = teste::PastaTemporaria();
  ASSERT_TRUE(teste::Rodar({"openssl", "req", "-x509", "-newkey", "rsa:4096", "-nodes", "-keyout", pasta + "/k.pem",
                            "-out", pasta + "/c.pem", "-days", "30", "-subj", "/CN=EMPRESA 4096 LTDA:11222333000181"}));
  ASSERT_TRUE(teste::Rodar({"openssl", "pkcs12", "-export", "-in", pasta + "/c.pem", "-inkey", pasta + "/k.pem",
                            "-out", pasta + "/c.pfx", "-passout", "pass:1234"}));
  ASSERT_TRUE(teste::Rodar({"openssl", "x509", "-in", pasta + "/c.pem", "-pubkey", "-noout", "-out", pasta + "/pub.pem"}));
  std::ifstream f(pasta + "/c.pfx", std::ios::binary);
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryWinCrypt);
  ssl.SetDadosPFX(AnsiString(std::istreambuf_iterator<char>(f), {}));
  ssl.SetSenha("1234");
  // About one signature in 256 begins with a zero byte: sign until one did.
  int comZero = 0;
  for (int i = 0; i < 6000 && comZero < 1; ++i) {
    const AnsiString texto = "documento " + std::to_string(i);
    const AnsiString a = ssl.CalcHash(texto, dgstSHA256, outBinary, true);
    ASSERT_EQ(a.size(), 512u) << i;
    if (a[0] != '\0') continue;
    ++comZero;
    std::ofstream(pasta + "/t.bin", std::ios::binary) << texto;
    std::ofstream(pasta + "/s.bin", std::ios::binary) << a;
    EXPECT_EQ(teste::SaidaDe({"openssl", "dgst", "-sha256", "-verify", pasta + "/pub.pem", "-signature",
                              pasta + "/s.bin", pasta + "/t.bin"}),
              "Verified OK\n");
  }
  EXPECT_EQ(comZero, 1);
  std::error_code ec;
  std::filesystem::remove_all(pasta, ec);
}

TEST(StoreCertificados, SelecaoPeloDialogoDoPrograma) {
  StoreTeste store;
  store.Acrescentar("a", seguranca::ComCNPJ1());
  store.Acrescentar("b", seguranca::ComCNPJ2());
  struct Caso {
    TSSLCryptLib lib;
    std::string titulo, texto;
  } casos[] = {
      {cryWinCrypt, "Selecione um Certificado", "Selecione o Certificado que deseja utilizar:"},
      {cryCapicom, "Certificado(s) Digital(is) disponível(is)", "Selecione o Certificado Digital para uso no aplicativo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lib);
    std::string titulo, texto;
    int vistos = 0;
    DefinirDialogoSelecaoCertificado([&](const std::string& t, const std::string& x, const TListaCertificados& l) {
      titulo = t;
      texto = x;
      vistos = l.Count();
      return 1;
    });
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(c.lib);
    ssl.SetSenha("1234");
    const std::string serie = seguranca::LidoPeloOpenSSLX509(seguranca::ComCNPJ2().pem)["serial"];
    EXPECT_EQ(ssl.SelecionarCertificado(), serie);
    EXPECT_EQ(titulo, c.titulo);
    EXPECT_EQ(texto, c.texto);
    EXPECT_EQ(vistos, 2);
    EXPECT_EQ(ssl.NumeroSerie(), serie);
    EXPECT_TRUE(ssl.CertificadoLido());
    EXPECT_EQ(ssl.CertCNPJ(), "11222333000262");
    // Nothing chosen: nothing loaded.
    DefinirDialogoSelecaoCertificado([](auto&&...) { return -1; });
    EXPECT_EQ(ssl.SelecionarCertificado(), "");
  }
  DefinirDialogoSelecaoCertificado(nullptr);
}

TEST(StoreCertificados, Capicom) {
  StoreTeste store;
  const teste::CertificadoTeste& empresa = seguranca::Empresa();
  store.Acrescentar("empresa", empresa);
  const std::string serie = seguranca::LidoPeloOpenSSLX509(empresa.pem)["serial"];

  TDFeSSL ssl;
  ConfigurarStoreTeste(ssl, cryCapicom, serie);
  // The CN gives no CNPJ: it comes from the text of the extensions.
  EXPECT_EQ(ssl.CertCNPJ(), "11222333000181");
  EXPECT_EQ(ssl.CertRazaoSocial(), "EMPRESA TESTE LTDA");
  EXPECT_EQ(ssl.CertTipo(), tpcA1);
  EXPECT_EQ(ssl.DadosCertificado().ThumbPrint, "");
  EXPECT_EQ(ssl.DadosCertificado().DERBase64, "");
  auto* capicom = dynamic_cast<TDFeCapicom*>(ssl.SSLCryptClass());
  ASSERT_NE(capicom, nullptr);
  ASSERT_NE(capicom->CertStoreMem(), nullptr);
  EXPECT_EQ(capicom->CertStoreMem()->Nome, "VURuStore");
  capicom->PreencherDadosCertificado();
  EXPECT_EQ(capicom->CertStoreMem()->Certificados.size(), 1u);
  // Digests and signatures are the store back end's.
  const AnsiString a = ssl.CalcHash(AnsiString("abc"), dgstSHA256, outBinary, true);
  EXPECT_TRUE(ssl.ValidarHash(AnsiString("abc"), dgstSHA256, a, true));

  // From a file the certificate object is loaded too; from bytes alone it is not.
  TDFeSSL arquivo;
  arquivo.SetSSLCryptLib(cryCapicom);
  arquivo.SetArquivoPFX(empresa.pfx);
  arquivo.SetSenha("1234");
  EXPECT_EQ(arquivo.CertNumeroSerie(), serie);
  TDFeSSL dados;
  dados.SetSSLCryptLib(cryCapicom);
  dados.SetDadosPFX(empresa.Pfx());
  dados.SetSenha("1234");
  EXPECT_EQ(MensagemDe([&] { dados.CarregarCertificado(); }), "Certificado Digital não Carregado!");

  // A person's certificate has no company CNPJ in its extensions.
  const teste::CertificadoTeste& pessoa = AC().Emitir(
      {"pessoa", "/C=BR/O=ICP-Brasil/OU=RFB e-CPF A1/CN=FULANO DE TAL", teste::SanCPF("01011980", "52998224725")});
  BIO* b = BIO_new_file(pessoa.pem.c_str(), "r");
  X509* x = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
  BIO_free(b);
  EXPECT_EQ(LerCNPJDoTextoExtensoes(x), "");
  X509_free(x);
}
