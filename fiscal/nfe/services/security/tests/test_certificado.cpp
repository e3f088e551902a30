// The company certificate on OpenSSL: what it says about itself, checked against
// what the openssl command reads from the same files, how it loads, and the
// signatures it makes and checks, with openssl as the other side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "VURuDFeOpenSSL.h"
#include "VURuDFeSSL.h"
#include "VURuDFeUtil.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "seguranca_teste.h"
#include "servidor_teste.h"

using seguranca::AC;
using seguranca::ConfigurarOpenSSL;
using seguranca::MensagemDe;

namespace {

const char* const kSenhaErrada = "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada";

// What "openssl x509" reads from a certificate file, by its output's labels
// ("serial", "sha1 Fingerprint", "subject", "issuer", "notAfter").
std::map<std::string, std::string> LidoPeloOpenSSL(const std::string& pem) {
  const std::string s = teste::SaidaDe({"openssl", "x509", "-in", pem, "-noout", "-serial", "-fingerprint", "-sha1",
                                        "-subject", "-issuer", "-enddate", "-dateopt", "iso_8601", "-nameopt",
                                        "sep_comma_plus_space,utf8"});
  std::map<std::string, std::string> r;
  std::istringstream linhas(s);
  std::string l;
  while (std::getline(linhas, l)) {
    const std::size_t eq = l.find('=');
    if (eq != std::string::npos) r[l.substr(0, eq)] = l.substr(eq + 1);
  }
  return r;
}

// openssl's ISO expiry ("2030-01-01 00:00:00Z") as a local date-time of the
// station's zone (America/Sao_Paulo, UTC-3 all year since 2019).
TDateTime EmSaoPaulo(const std::string& iso) {
  const TDateTime utc = EncodeDateTime(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)),
                                       std::stoi(iso.substr(8, 2)), std::stoi(iso.substr(11, 2)),
                                       std::stoi(iso.substr(14, 2)), std::stoi(iso.substr(17, 2)), 0);
  return utc - 3.0 / 24.0;
}

std::string SemDoisPontos(std::string s) {
  std::erase(s, ':');
  return s;
}

// A time zone for the process while the object lives.
class Fuso {
 public:
  explicit Fuso(const char* Zona) {
    const char* tz = std::getenv("TZ");
    if (tz) fAntes = tz;
    fHavia = tz != nullptr;
    setenv("TZ", Zona, 1);
    tzset();
  }
  ~Fuso() {
    if (fHavia)
      setenv("TZ", fAntes.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string fAntes;
  bool fHavia = false;
};

void GravarArquivo(const std::string& caminho, const std::string& bytes) {
  std::ofstream(caminho, std::ios::binary) << bytes;
}

// Noon (UTC) of today plus some days, as openssl ca takes it: one recipe a day,
// so the shared test authority issues such a certificate once a day.
std::string DataOpenSSL(int dias) {
  const std::time_t t = std::time(nullptr) + static_cast<std::time_t>(dias) * 86400;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof(buf), "%Y%m%d120000Z", &tm);
  return buf;
}

}  // namespace

TEST(CertificadoOpenSSL, DadosComoOOpensslLe) {
  Fuso fuso("America/Sao_Paulo");
  const std::string dn = "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=";
  struct Caso {
    teste::PedidoCertificado pedido;
    std::string razao, cnpj;
  } casos[] = {
      {{"empresa", dn + "EMPRESA TESTE LTDA", teste::SanCNPJ("11222333000181")}, "EMPRESA TESTE LTDA", "11222333000181"},
      {{"nome-cnpj", dn + "RESTAURANTE MODELO LTDA:11222333000262", ""}, "RESTAURANTE MODELO LTDA", "11222333000262"},
      // A number after the colon that is no CNPJ nor CPF gives way to the extension.
      {{"nome-invalido", dn + "BAR DA ESQUINA:11222333000199", teste::SanCNPJ("99888777000100")},
       "BAR DA ESQUINA",
       "99888777000100"},
      {{"pessoa", "/C=BR/O=ICP-Brasil/OU=RFB e-CPF A1/CN=FULANO DE TAL", teste::SanCPF("01011980", "52998224725")},
       "FULANO DE TAL",
       "52998224725"},
      {{"pessoa-nome", "/C=BR/O=ICP-Brasil/CN=FULANO DE TAL:52998224725", ""}, "FULANO DE TAL", "52998224725"},
      // CN first: the name ends at the first comma.
      {{"cn-primeiro", "/CN=EMPRESA PRIMEIRO/O=ICP-Brasil/C=BR", ""}, "EMPRESA PRIMEIRO", ""},
      {{"sem-cn", "/C=BR/O=ICP-Brasil/OU=Sem nome comum", teste::SanCNPJ("11222333000181")}, "", "11222333000181"},
      {{"acentos", dn + "JOSÉ AÇAÍ E CIA LTDA:11222333000181", ""}, "JOSÉ AÇAÍ E CIA LTDA", "11222333000181"},
      {{"vencido", dn + "EMPRESA VENCIDA LTDA", teste::SanCNPJ("11222333000181"), "", "20200101000000Z",
        "20210101000000Z"},
       "EMPRESA VENCIDA LTDA",
       "11222333000181"},
      // Zero bytes inside the serial number are part of it.
      {{"serial-zero", dn + "EMPRESA SERIAL LTDA", teste::SanCNPJ("11222333000181"), "1A00BC00"},
       "EMPRESA SERIAL LTDA",
       "11222333000181"},
      // Expiring after 2049: written as GeneralizedTime.
      {{"generalizado", dn + "EMPRESA LONGA LTDA", teste::SanCNPJ("11222333000181"), "", "20200101000000Z",
        "20550101120000Z"},
       "EMPRESA LONGA LTDA",
       "11222333000181"},
      // Exported the old way (RC2-40 and 3DES) by the stations' older tools.
      {{"legado", dn + "EMPRESA ANTIGA LTDA", teste::SanCNPJ("11222333000181"), "", "20200101000000Z",
        "20491231235959Z", "1234", true},
       "EMPRESA ANTIGA LTDA",
       "11222333000181"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pedido.nome);
    const teste::CertificadoTeste& cert = AC().Emitir(c.pedido);
    TDFeSSL ssl;
    ConfigurarOpenSSL(ssl, cert, c.pedido.senha);
    ASSERT_EQ(MensagemDe([&] { ssl.CarregarCertificado(); }), "");
    EXPECT_TRUE(ssl.CertificadoLido());
    const TDadosCertificado& d = ssl.DadosCertificado();
    auto lido = LidoPeloOpenSSL(cert.pem);
    EXPECT_EQ(d.NumeroSerie, lido["serial"]);
    EXPECT_EQ(d.ThumbPrint, SemDoisPontos(lido["sha1 Fingerprint"]));
    EXPECT_EQ(d.SubjectName(), lido["subject"]);
    EXPECT_EQ(d.IssuerName(), lido["issuer"]);
    EXPECT_EQ(d.IssuerName(), "C=BR, O=ICP-Brasil, CN=AC Teste RFB v5");
    EXPECT_EQ(d.Certificadora, "AC Teste");
    EXPECT_DOUBLE_EQ(d.DataVenc, EmSaoPaulo(lido["notAfter"]));
    EXPECT_EQ(d.RazaoSocial, c.razao);
    EXPECT_EQ(d.CNPJ, c.cnpj);
    EXPECT_EQ(d.Tipo, tpcA1);
    // The DER of the PEM file, in Base64.
    std::string pem;
    {
      std::ifstream f(cert.pem);
      pem.assign(std::istreambuf_iterator<char>(f), {});
    }
    std::string b64 = pem.substr(pem.find('\n') + 1);
    b64 = b64.substr(0, b64.find("-----END"));
    std::erase(b64, '\n');
    EXPECT_EQ(d.DERBase64, b64);
    // The facade's readers give the same record.
    EXPECT_EQ(ssl.CertNumeroSerie(), d.NumeroSerie);
    EXPECT_EQ(ssl.CertCNPJ(), c.cnpj);
    EXPECT_EQ(ssl.CertRazaoSocial(), c.razao);
  }
  // The expiry moves to local time with the zone's own offset.
  TDFeSSL ssl;
  ConfigurarOpenSSL(ssl, AC().Emitir(casos[8].pedido));
  EXPECT_DOUBLE_EQ(ssl.CertDataVenc(), EncodeDateTime(2020, 12, 31, 21, 0, 0, 0));
}

TEST(CertificadoOpenSSL, SenhaErradaOuBytesQueNaoSaoPKCS12) {
  const teste::CertificadoTeste& cert = seguranca::Empresa();
  // The same bytes read first with the right password: what was read then does
  // not stand in for a wrong one.
  {
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(cryOpenSSL);
    ssl.SetDadosPFX(cert.Pfx());
    ssl.SetSenha("1234");
    ssl.CarregarCertificado();
    ASSERT_TRUE(ssl.CertificadoLido());
  }
  for (const auto& [dados, senha] : std::vector<std::pair<std::string, std::string>>{
           {cert.Pfx(), "errada"}, {cert.Pfx(), ""}, {"isto nao e um pfx", "1234"}}) {
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(cryOpenSSL);
    ssl.SetDadosPFX(dados);
    ssl.SetSenha(senha);
    EXPECT_EQ(MensagemDe([&] { ssl.CarregarCertificado(); }), kSenhaErrada) << senha;
    EXPECT_FALSE(ssl.CertificadoLido());
  }
}

TEST(CertificadoOpenSSL, ArquivoPFXERelidoPelosLeitores) {
  const teste::CertificadoTeste& cert = seguranca::Empresa();
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  ssl.SetSenha("1234");
  ssl.SetArquivoPFX(AC().Pasta() + "/nao-existe.pfx");
  EXPECT_EQ(MensagemDe([&] { ssl.CarregarCertificado(); }),
            "Arquivo: " + AC().Pasta() + "/nao-existe.pfx não encontrado");
  // A reader loads the certificate on first need; the file's bytes become the
  // source and the file name is dropped.
  ssl.SetArquivoPFX(cert.pfx);
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.CertCNPJ(), "11222333000181");
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.ArquivoPFX(), "");
  EXPECT_EQ(ssl.DadosPFX(), cert.Pfx());
  EXPECT_EQ(ssl.CertTipo(), tpcA1);
  ssl.DescarregarCertificado();
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.DadosCertificado().NumeroSerie, "");
}

TEST(CertificadoOpenSSL, CertificadoPublicoEVersao) {
  TDFeSSL ssl;
  ConfigurarOpenSSL(ssl, seguranca::Empresa());
  ssl.CarregarCertificado();
  const std::string der = ssl.DadosCertificado().DERBase64;
  const std::string serial = ssl.DadosCertificado().NumeroSerie;

  TDFeSSL outro;
  outro.SetSSLCryptLib(cryOpenSSL);
  EXPECT_TRUE(outro.CarregarCertificadoPublico(der));
  EXPECT_EQ(outro.DadosCertificado().NumeroSerie, serial);
  EXPECT_EQ(outro.DadosCertificado().CNPJ, "11222333000181");
  for (const std::string ruim : {"", "não é base64!", "QUJD"}) {
    EXPECT_FALSE(outro.CarregarCertificadoPublico(ruim)) << ruim;
    EXPECT_EQ(outro.DadosCertificado().NumeroSerie, "");
  }
  EXPECT_EQ(ssl.SSLCryptClass()->Versao().rfind("OpenSSL 3", 0), 0u) << ssl.SSLCryptClass()->Versao();
  EXPECT_FALSE(static_cast<TDFeOpenSSL*>(ssl.SSLCryptClass())->OpenSSLOldVersion());
}

TEST(CertificadoOpenSSL, AssinaturaConfereComOOpenssl) {
  const teste::CertificadoTeste& cert = seguranca::Empresa();
  TDFeSSL ssl;
  ConfigurarOpenSSL(ssl, cert);
  const std::string pasta = teste::PastaTemporaria();
  const std::string dados = pasta + "/dados.bin", assinatura = pasta + "/assinatura.bin";
  const std::string publica = pasta + "/publica.pem", vinda = pasta + "/openssl.sig";
  // Longer than one read block of the digest loop.
  std::string texto;
  for (int i = 0; i < 5000; ++i) texto += "<det nItem=\"" + std::to_string(i) + "\">\x01\xFF</det>";
  GravarArquivo(dados, texto);
  ASSERT_TRUE(teste::Rodar({"openssl", "x509", "-in", cert.pem, "-pubkey", "-noout", "-out", publica}));
  const std::pair<TSSLDgst, const char*> digests[] = {{dgstSHA1, "-sha1"}, {dgstSHA256, "-sha256"},
                                                      {dgstSHA512, "-sha512"}, {dgstMD5, "-md5"}};
  for (const auto& [dgst, opcao] : digests) {
    SCOPED_TRACE(opcao);
    // Ours, checked by openssl.
    GravarArquivo(assinatura, ssl.CalcHash(texto, dgst, outBinary, true));
    EXPECT_EQ(teste::SaidaDe({"openssl", "dgst", opcao, "-verify", publica, "-signature", assinatura, dados}),
              "Verified OK\n");
    // openssl's, checked by ours; one changed byte of the data or of the
    // signature is refused.
    ASSERT_TRUE(teste::Rodar({"openssl", "dgst", opcao, "-sign", cert.chave, "-out", vinda, dados}));
    std::ifstream f(vinda, std::ios::binary);
    const std::string sig((std::istreambuf_iterator<char>(f)), {});
    EXPECT_TRUE(ssl.ValidarHash(texto, dgst, sig, true));
    std::string outroTexto = texto;
    outroTexto[1234] ^= 1;
    EXPECT_FALSE(ssl.ValidarHash(outroTexto, dgst, sig, true));
    std::string outraSig = sig;
    outraSig[17] ^= 1;
    EXPECT_FALSE(ssl.ValidarHash(texto, dgst, outraSig, true));
    // Without a signature: the digest itself, found anywhere in the hash given.
    const std::string resumo = ssl.CalcHash(texto, dgst, outBinary);
    EXPECT_TRUE(ssl.ValidarHash(texto, dgst, "prefixo" + resumo));
    EXPECT_FALSE(ssl.ValidarHash(outroTexto, dgst, resumo));
  }
  std::filesystem::remove_all(pasta);
}

TEST(CertificadoOpenSSL, DownloadPorURLComCopiaLocal) {
  Fuso fuso("UTC");  // the days left count from the certificates' UTC dates
  const std::string dn = "/C=BR/O=ICP-Brasil/CN=EMPRESA TESTE LTDA";
  const teste::CertificadoTeste& novo = AC().Emitir({"url-novo", dn, teste::SanCNPJ("11222333000181")});
  const teste::CertificadoTeste& outraEmpresa = AC().Emitir({"url-outra", dn, teste::SanCNPJ("99888777000100")});
  const teste::CertificadoTeste& dezesseis =
      AC().Emitir({"url-16-dias", dn, teste::SanCNPJ("11222333000181"), "", DataOpenSSL(-1), DataOpenSSL(16)});
  const teste::CertificadoTeste& quinze =
      AC().Emitir({"url-15-dias", dn, teste::SanCNPJ("11222333000181"), "", DataOpenSSL(-1), DataOpenSSL(15)});
  auto serial = [](const teste::CertificadoTeste& c) { return LidoPeloOpenSSL(c.pem)["serial"]; };
  using nlohmann::json;
  struct Caso {
    std::string nome;
    const teste::CertificadoTeste* copia;  // the cache file's certificate (none: no file)
    bool copiaDeOntem;
    json resposta;
    bool baixa;
    std::string serialEsperado;  // "" when an error is expected
    std::string erro;            // %s stands for the URL
  } casos[] = {
      {"16 dias", &dezesseis, true, teste::Resposta(200, novo.Pfx()), false, serial(dezesseis), ""},
      {"15 dias, copia de ontem", &quinze, true, teste::Resposta(200, novo.Pfx()), true, serial(novo), ""},
      {"15 dias, copia de hoje", &quinze, false, teste::Resposta(200, novo.Pfx()), false, serial(quinze), ""},
      {"sem copia", nullptr, false, teste::Resposta(200, novo.Pfx()), true, serial(novo), ""},
      {"404", nullptr, false, teste::Resposta(404, "nao ha"), true, "", "Http erro 404, baixando Certificado de %s"},
      {"vazio", nullptr, false, teste::Resposta(200, ""), true, "", "Certificado obtido de %s é inválido"},
      {"lixo", nullptr, false, teste::Resposta(200, "lixo"), true, "", "Certificado obtido de %s é inválido"},
      {"outro CNPJ", &quinze, true, teste::Resposta(200, outraEmpresa.Pfx()), true, "",
       "CNPJ do Certificado obtido de %s é diferente do CNPJ atual"},
  };
  json rotas = json::array();
  for (std::size_t i = 0; i < std::size(casos); ++i)
    rotas.push_back({{"method", "GET"}, {"path", "/c" + std::to_string(i) + "/a1.pfx"}, {"responses", {casos[i].resposta}}});
  teste::Servidor srv(rotas);
  std::size_t pedidos = 0;
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const Caso& c = casos[i];
    SCOPED_TRACE(c.nome);
    const std::string pasta = teste::PastaTemporaria();
    const std::string copia = pasta + "/cache/a1.pfx";
    if (c.copia) {
      std::filesystem::create_directories(pasta + "/cache");
      GravarArquivo(copia, c.copia->Pfx());
      if (c.copiaDeOntem)
        std::filesystem::last_write_time(copia, std::filesystem::file_time_type::clock::now() - std::chrono::hours(30));
    }
    const std::string url = srv.Base() + "/c" + std::to_string(i) + "/a1.pfx";
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(cryOpenSSL);
    ssl.SetSSLHttpLib(httpOpenSSL);
    ssl.SetSenha("1234");
    ssl.SetArquivoPFX(copia);
    ssl.SetURLPFX(url);
    const std::string erro = MensagemDe([&] { ssl.CarregarCertificado(); });
    if (c.erro.empty()) {
      EXPECT_EQ(erro, "");
      EXPECT_EQ(ssl.DadosCertificado().NumeroSerie, c.serialEsperado);
    } else {
      std::string esperado = c.erro;
      esperado.replace(esperado.find("%s"), 2, url);
      EXPECT_EQ(erro, esperado);
    }
    if (c.baixa) ++pedidos;
    EXPECT_EQ(srv.Requisicoes().size(), pedidos);
    EXPECT_TRUE(ssl.UseCertificateHTTP);  // switched off for the download only
    if (c.baixa && c.erro.empty()) {
      std::ifstream f(copia, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), novo.Pfx());  // the cache holds the download
    }
    std::filesystem::remove_all(pasta);
  }
}
