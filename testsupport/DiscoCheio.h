#pragma once
// A full disk under one folder of a test: a small tmpfs mounted over it and
// filled to the last byte, so every new write there fails with ENOSPC while the
// rest of the file system works. Mounted in a mount namespace of the test's own
// process when it can have one (nothing outside sees it), else in the shared
// one and taken off when the object goes. Mounting needs the right to mount:
// without it `Montado()` is false and the test says so and skips.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace teste {

class DiscoCheio {
 public:
  explicit DiscoCheio(const std::string& Pasta) : fPasta(Pasta) {
    std::filesystem::create_directories(fPasta);
    // Private from the root down: the tmpfs never reaches another process.
    if (::unshare(CLONE_NEWNS) == 0) ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    if (::mount("tmpfs", fPasta.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,nr_inodes=64") != 0) {
      fErro = std::strerror(errno);
      return;
    }
    fMontado = true;
    Enche();
  }
  ~DiscoCheio() {
    if (fMontado) ::umount2(fPasta.c_str(), MNT_DETACH);
  }
  DiscoCheio(const DiscoCheio&) = delete;
  DiscoCheio& operator=(const DiscoCheio&) = delete;

  bool Montado() const { return fMontado; }
  const std::string& Erro() const { return fErro; }
  // Room again: the filling goes (the tmpfs stays).
  void Libera() { std::filesystem::remove(Enchimento()); }

 private:
  std::string Enchimento() const { return fPasta + "/.enchimento"; }
  void Enche() {
    std::FILE* f = std::fopen(Enchimento().c_str(), "wb");
    if (!f) return;
    const std::vector<char> bloco(4096, 'x');
    std::setvbuf(f, nullptr, _IONBF, 0);
    while (std::fwrite(bloco.data(), 1, bloco.size(), f) == bloco.size()) {
    }
    // The last partial page, byte by byte.
    while (std::fputc('x', f) != EOF) {
    }
    std::fclose(f);
  }

  std::string fPasta;
  bool fMontado = false;
  std::string fErro;
};

}  // namespace teste
