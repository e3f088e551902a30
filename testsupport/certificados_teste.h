#pragma once
// Test certificates made with the openssl command at test time, so nothing secret
// is ever committed: a self-made RSA-2048 certification authority (its subject
// shaped like the Brazilian ones, "CN=AC Teste RFB v5") and the certificates it
// issues, as PEM and as the PKCS#12 (A1) files the fiscal components load.
//
// The company certificates carry what ICP-Brasil certificates carry: the CNPJ as
// an OCTET STRING in the otherName 2.16.76.1.3.3 of the subject alternative name,
// or the holder's birth date and CPF in the otherName 2.16.76.1.3.1, and the CN
// "NAME:CNPJ". Generating RSA keys is what costs: the authority makes its own
// key and one key pair that every certificate it issues shares, once per build
// tree (AutoridadeTeste::Comum).

#include <sys/file.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "servidor_teste.h"

namespace teste {

// What a certificate is made of. Dates are "YYYYMMDDHHMMSSZ" (before 2050 openssl
// writes them as UTCTime, from 2050 on as GeneralizedTime).
struct PedidoCertificado {
  std::string nome;     // file stem in the authority's folder
  std::string sujeito;  // "/C=BR/O=.../CN=..."
  std::string extensoes;  // extra lines of the extension section ("subjectAltName = ...")
  std::string serialHexa = "";  // empty: the authority's next number
  std::string inicio = "20200101000000Z";
  std::string fim = "20491231235959Z";
  std::string senha = "1234";
  bool legado = false;  // the PKCS#12 encrypted the old way (RC2-40 and 3DES, SHA-1 MAC)
};

struct CertificadoTeste {
  std::string pem, chave, pfx;
  std::string Pfx() const {  // the PKCS#12 bytes
    std::ifstream f(pfx, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
};

// The otherName lines of the subject alternative name of ICP-Brasil certificates.
// What a program writes to its standard output (its errors are dropped); "" when
// it cannot be run.
inline std::string SaidaDe(const std::vector<std::string>& args) {
  int p[2];
  if (pipe(p) != 0) return std::string();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(p[1], 1);
    close(p[0]);
    close(p[1]);
    const int nulo = open("/dev/null", O_WRONLY);
    dup2(nulo, 2);
    std::vector<char*> v;
    for (const auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    execvp(v[0], v.data());
    _exit(127);
  }
  close(p[1]);
  std::string r;
  char buf[4096];
  ssize_t n;
  while ((n = read(p[0], buf, sizeof(buf))) > 0) r.append(buf, static_cast<std::size_t>(n));
  close(p[0]);
  waitpid(pid, nullptr, 0);
  return r;
}

inline std::string SanCNPJ(const std::string& CNPJ) { return "subjectAltName = otherName:2.16.76.1.3.3;OCT:" + CNPJ; }
// Birth date (ddmmyyyy), CPF, NIS and the identity document, as one OCTET STRING.
inline std::string SanCPF(const std::string& Nascimento, const std::string& CPF) {
  return "subjectAltName = otherName:2.16.76.1.3.1;OCT:" + Nascimento + CPF + "00000000000" + "000000000000000" +
         "SSPSP ";
}

class AutoridadeTeste {
 public:
  // Pasta empty: a temporary folder of this process, removed at exit.
  explicit AutoridadeTeste(const std::string& Pasta = "", const std::string& Sujeito = "/C=BR/O=ICP-Brasil/CN=AC Teste RFB v5")
      : fPasta(Pasta.empty() ? PastaTemporaria() : Pasta), fTemporaria(Pasta.empty()) {
    std::filesystem::create_directories(fPasta);
    Trava t(fPasta);
    if (std::filesystem::exists(fPasta + "/titular.key")) return;
    std::ofstream(fPasta + "/index.txt").flush();
    std::ofstream(fPasta + "/serial") << "1000\n";
    if (!Rodar({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", fPasta + "/ca.key", "-out",
                fPasta + "/ca.pem", "-days", "3650", "-subj", Sujeito, "-addext",
                "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}))
      throw std::runtime_error("openssl req da AC falhou");
    if (!Rodar({"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out",
                fPasta + "/titular.tmp"}))
      throw std::runtime_error("openssl genpkey falhou");
    std::filesystem::rename(fPasta + "/titular.tmp", fPasta + "/titular.key");  // the mark of a whole authority
  }
  ~AutoridadeTeste() {
    std::error_code ec;
    if (fTemporaria) std::filesystem::remove_all(fPasta, ec);
  }
  AutoridadeTeste(const AutoridadeTeste&) = delete;
  AutoridadeTeste& operator=(const AutoridadeTeste&) = delete;

  // The authority of the test binaries: in the build tree when the build names a
  // folder for it (QUORVI_TEST_CERT_DIR), so that the test processes ctest starts
  // one by one share it instead of each generating its keys again.
  static AutoridadeTeste& Comum() {
#ifdef QUORVI_TEST_CERT_DIR
    static AutoridadeTeste ac(QUORVI_TEST_CERT_DIR);
#else
    static AutoridadeTeste ac;
#endif
    return ac;
  }
  // An authority nobody trusts, for servers a client must refuse.
  static AutoridadeTeste& Estranha() {
#ifdef QUORVI_TEST_CERT_DIR
    static AutoridadeTeste ac(QUORVI_TEST_CERT_DIR "/estranha", "/C=BR/O=Ninguem/CN=AC Desconhecida");
#else
    static AutoridadeTeste ac("", "/C=BR/O=Ninguem/CN=AC Desconhecida");
#endif
    return ac;
  }

  const std::string& Pasta() const { return fPasta; }
  std::string CA() const { return fPasta + "/ca.pem"; }

  // Issues the certificate asked for and its PKCS#12 file, once per recipe: the
  // files are named by the request's name and a hash of all it asks for.
  const CertificadoTeste& Emitir(const PedidoCertificado& p) {
    auto it = fEmitidos.find(p.nome);
    if (it != fEmitidos.end()) return it->second;
    const std::string receita = p.sujeito + "|" + p.extensoes + "|" + p.serialHexa + "|" + p.inicio + "|" + p.fim +
                                "|" + p.senha + "|" + (p.legado ? "1" : "0");
    char hash[32];
    std::snprintf(hash, sizeof(hash), "%016zx", std::hash<std::string>{}(receita));
    const std::string base = fPasta + "/" + p.nome + "-" + hash;
    CertificadoTeste c{base + ".pem", fPasta + "/titular.key", base + ".pfx"};
    Trava t(fPasta);
    if (!std::filesystem::exists(c.pfx)) {
      std::ofstream(base + ".cnf") << "[ca]\ndefault_ca = ac\n[ac]\ndatabase = " << fPasta
                                   << "/index.txt\nnew_certs_dir = " << fPasta << "\ncertificate = " << fPasta
                                   << "/ca.pem\nprivate_key = " << fPasta << "/ca.key\nserial = " << fPasta
                                   << "/serial\ndefault_md = sha256\npolicy = livre\nunique_subject = no\n"
                                   << "[livre]\ncommonName = optional\n"
                                   << "[ext]\nbasicConstraints = CA:FALSE\n"
                                   << "keyUsage = critical,digitalSignature,nonRepudiation,keyEncipherment\n"
                                   << "extendedKeyUsage = clientAuth,serverAuth,emailProtection\n"
                                   << p.extensoes << "\n";
      if (!p.serialHexa.empty()) std::ofstream(fPasta + "/serial") << p.serialHexa << "\n";
      if (!Rodar({"openssl", "req", "-new", "-key", c.chave, "-out", base + ".csr", "-subj", p.sujeito, "-utf8"}) ||
          !Rodar({"openssl", "ca", "-batch", "-config", base + ".cnf", "-extensions", "ext", "-preserveDN", "-notext",
                  "-startdate", p.inicio, "-enddate", p.fim, "-in", base + ".csr", "-out", c.pem}))
        throw std::runtime_error("openssl não emitiu " + p.nome);
      std::vector<std::string> pkcs12 = {"openssl", "pkcs12", "-export", "-in", c.pem, "-inkey", c.chave,
                                         "-out", base + ".tmp", "-passout", "pass:" + p.senha};
      if (p.legado) pkcs12.push_back("-legacy");
      if (!Rodar(pkcs12)) throw std::runtime_error("openssl pkcs12 falhou para " + p.nome);
      std::filesystem::rename(base + ".tmp", c.pfx);
    }
    return fEmitidos.emplace(p.nome, c).first->second;
  }

  // A server certificate of this authority for 127.0.0.1 and localhost, or for
  // another name (a server the client must refuse as misnamed).
  const CertificadoTeste& Servidor(bool NomeCerto = true) {
    if (NomeCerto)
      return Emitir({"servidor", "/CN=127.0.0.1", "subjectAltName = IP:127.0.0.1,DNS:localhost"});
    return Emitir({"servidor-outro-nome", "/CN=outro.exemplo", "subjectAltName = DNS:outro.exemplo"});
  }

 private:
  // The folder is shared by test processes running at once: one issues at a time.
  struct Trava {
    explicit Trava(const std::string& Pasta) : fd(open((Pasta + "/.trava").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600)) {
      if (fd >= 0) flock(fd, LOCK_EX);
    }
    ~Trava() {
      if (fd >= 0) close(fd);
    }
    int fd;
  };

  std::string fPasta;
  bool fTemporaria;
  std::map<std::string, CertificadoTeste> fEmitidos;
};

}  // namespace teste
