#pragma once
// What the XML-signature tests share: the fixtures and schema copies of the
// tests' data, the xmlsec1 command as the other side of every signature, and a
// watch on a file that counts how often it is opened.

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "seguranca_teste.h"

namespace seguranca::xml {

inline constexpr const char* kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

inline std::string Dados(const std::string& arquivo) {
  std::ifstream f(std::string(QUORVI_TEST_DATA_DIR) + "/" + arquivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline std::string Esquema(const std::string& arquivo) {
  return std::string(QUORVI_TEST_DATA_DIR) + "/nfe-schemas-4.00/" + arquivo;
}

// Runs a program; "" when it ends with status 0, else what it wrote (both streams).
inline std::string FalhaDe(const std::vector<std::string>& args) {
  int p[2];
  if (pipe(p) != 0) return "pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(p[1], 1);
    dup2(p[1], 2);
    close(p[0]);
    close(p[1]);
    std::vector<char*> v;
    for (const auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    execvp(v[0], v.data());
    _exit(127);
  }
  close(p[1]);
  std::string saida;
  char buf[4096];
  ssize_t n;
  while ((n = read(p[0], buf, sizeof(buf))) > 0) saida.append(buf, static_cast<std::size_t>(n));
  close(p[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  const bool ok = WIFEXITED(st) && WEXITSTATUS(st) == 0;
  return ok ? std::string() : (saida.empty() ? std::string("falhou sem mensagem") : saida);
}

// The signature checked by xmlsec1: the certificate in the document must chain
// to the test authority, and the Id attribute of the signed element (in the NF-e
// namespace) names what the Reference points to. "" when it verifies.
inline std::string Xmlsec1(const std::string& xml, const std::string& infElement) {
  const std::string pasta = teste::PastaTemporaria();
  const std::string arquivo = pasta + "/assinado.xml";
  std::ofstream(arquivo, std::ios::binary) << xml;
  std::vector<std::string> args = {"xmlsec1", "--verify", "--trusted-pem", AC().CA()};
  if (!infElement.empty()) {
    args.push_back("--id-attr:Id");
    args.push_back(std::string(kNamespaceNFe) + ":" + infElement);
  }
  args.push_back(arquivo);
  const std::string r = FalhaDe(args);
  std::filesystem::remove_all(pasta);
  return r;
}

// Counts the openings of a file (or of the entries of a folder) while it lives.
class VigiaAberturas {
 public:
  explicit VigiaAberturas(const std::string& Caminho) : fFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fFd >= 0) inotify_add_watch(fFd, Caminho.c_str(), IN_OPEN);
  }
  ~VigiaAberturas() {
    if (fFd >= 0) close(fFd);
  }
  VigiaAberturas(const VigiaAberturas&) = delete;
  VigiaAberturas& operator=(const VigiaAberturas&) = delete;
  bool Ativa() const { return fFd >= 0; }

  // The openings since the last call (the events are queued as the file opens).
  int Aberturas() {
    int n = 0;
    alignas(inotify_event) char buf[4096];
    ssize_t lidos;
    while ((lidos = read(fFd, buf, sizeof(buf))) > 0) {
      for (char* p = buf; p < buf + lidos;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        if (e->mask & IN_OPEN) ++n;
        p += sizeof(inotify_event) + e->len;
      }
    }
    return n;
  }

 private:
  int fFd;
};

}  // namespace seguranca::xml
