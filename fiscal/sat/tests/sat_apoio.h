#pragma once
// What the SAT component's tests share: a program folder of their own, a
// component on the fake SAT library with its log kept, the device's replies as
// the "|" texts it writes, and one sale signed once per run with a key and CA
// made here (openssl, xmlsec1).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FakeSATLib.h"
#include "VURuSAT.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"
#include "cfe_apoio.h"

namespace satteste {

namespace fs = std::filesystem;

constexpr const char* kChave = "35150811111111111111591234567890001234567891";
constexpr const char* kCodigo = "Ativ@123456";

struct PastaTemp {
  PastaTemp() {
    std::string m = (fs::temp_directory_path() / "quorvi-sat-XXXXXX").string();
    if (!mkdtemp(m.data())) throw std::runtime_error("mkdtemp");
    raiz = m;
  }
  ~PastaTemp() {
    std::error_code ec;
    fs::remove_all(raiz, ec);
  }
  fs::path raiz;
};

// A signed sale as the device returns it, made once and kept for the run.
struct VendaAssinada {
  fs::path pasta, ca;
  std::string bytes;
};

inline const VendaAssinada& Assinada() {
  static PastaTemp p;
  static VendaAssinada v = [] {
    VendaAssinada r;
    r.pasta = p.raiz;
    r.ca = p.raiz / "ca.pem";
    auto e = cfeteste::Executar({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=SAT de teste",
                                 "-days", "2", "-keyout", (p.raiz / "chave.pem").string(), "-out", r.ca.string()});
    if (e.status != 0) throw std::runtime_error(e.saida);
    VURuCFe::TCFe c;
    cfeteste::PreencherVenda(c);
    c.infCFe.ID = kChave;
    std::string xml = c.GerarXML(false);
    auto trocar = [&xml](const std::string& de, const std::string& para) {
      const auto pos = xml.find(de);
      if (pos == std::string::npos) throw std::runtime_error("sem " + de);
      xml.replace(pos, de.size(), para);
    };
    trocar("Id=\"" + std::string(kChave) + "\"", "Id=\"CFe" + std::string(kChave) + "\"");
    trocar("</CFe>",
           "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
           "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
           "<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
           "<Reference URI=\"#CFe" + std::string(kChave) + "\"><Transforms>"
           "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
           "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
           "<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><DigestValue/></Reference>"
           "</SignedInfo><SignatureValue/><KeyInfo><X509Data/></KeyInfo></Signature></CFe>");
    cfeteste::GravarArquivo(p.raiz / "modelo.xml", xml);
    e = cfeteste::Executar({"xmlsec1", "--sign", "--privkey-pem",
                            (p.raiz / "chave.pem").string() + "," + r.ca.string(), "--id-attr:Id", "infCFe",
                            "--output", (p.raiz / "assinado.xml").string(), (p.raiz / "modelo.xml").string()});
    if (e.status != 0) throw std::runtime_error(e.saida);
    r.bytes = cfeteste::LerArquivo(p.raiz / "assinado.xml");
    return r;
  }();
  return v;
}

inline cfeteste::Execucao VerificarAssinatura(const fs::path& arquivo) {
  return cfeteste::Executar({"xmlsec1", "--verify", "--trusted-pem", Assinada().ca.string(), "--id-attr:Id", "infCFe",
                             arquivo.string()});
}

// ---- Replies as the device writes them ----

inline std::string B64(const std::string& s) { return BytesParaBase64(s); }
// The device writes its messages in the ANSI code page; Ansi false gives the
// same reply as the component decodes it.
inline std::string R6000(const std::string& sessao, const std::string& xml, bool Ansi = true) {
  const std::string msg = "Emitido com sucesso + conteúdo notas.";
  return sessao + "|06000|0000|" + (Ansi ? TextoParaBytesAnsi(msg) : msg) + "|||" + B64(xml) + "|20211022153045|CFe" +
         kChave + "|9.50||QRCODE";
}
// The status fields 5 to 26 (27 fields) or with LISTA_FINAL (28).
inline std::string R10000(const std::string& sessao, bool comListaFinal) {
  std::string r = sessao + "|10000|Resposta com Sucesso.|||900004019|IPFIX|10.0.0.9|00:11:22:33:44:55|255.255.255.0"
                           "|10.0.0.1|8.8.8.8|8.8.4.4|CONECTADO|MEDIO|4 GB|1 GB|20211022153045|01.00.00|00.08"
                           "|CFe" + std::string(kChave) + "|000001";
  if (comListaFinal) r += "|000099";
  return r + "|20211022150000|20211022140000|20200101|20250101|BLOQUEIO_SEFAZ";
}

// ---- A component on the fake library ----

class SATTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    quorvi::internal::DefinirPastaAplicacao(pasta.raiz.string());
    sat.OnGetcodigoDeAtivacao = [](AnsiString& c) { c = kCodigo; };
    sat.OnGetNumeroSessao = [this](int& n) {
      ++sorteios;
      if (!sessoes.empty()) {
        n = sessoes.front();
        if (sessoes.size() > 1) sessoes.erase(sessoes.begin());
      }
    };
    sat.OnGravarLog = [this](const std::string& l, bool&) { log.push_back(l); };
    sat.ArqLOG = (pasta.raiz / "sat.log").string();
    sat.ConfigArquivos().SetPastaEnvio((pasta.raiz / "Enviado").string());
    sat.SetModelo(satDinamico_cdecl);
    sat.SetNomeDLL(lib.Caminho());
  }
  void TearDown() override { quorvi::internal::DefinirPastaAplicacao(""); }

  // The lines of the log from the first that starts with Inicio.
  std::vector<std::string> LinhasDesde(const std::string& inicio) const {
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i].starts_with(inicio)) return {log.begin() + static_cast<long>(i), log.end()};
    return {};
  }
  int Contar(const std::string& inicio) const {
    int n = 0;
    for (const auto& l : log) n += l.starts_with(inicio);
    return n;
  }

  PastaTemp pasta;
  FakeSATLib lib;
  TVURuSAT sat;
  std::vector<std::string> log;
  std::vector<int> sessoes{4242};
  int sorteios = 0;
};

}  // namespace satteste
