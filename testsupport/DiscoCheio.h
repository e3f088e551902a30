#pragma once
// A full disk under one folder of a test: a small tmpfs mounted over it and
// filled to the last byte, so every new write there fails with ENOSPC while the
// rest of the file system works. Mounted in a mount namespace of the test's own
// process when it can have one (nothing outside sees it), else in the shared
// one and taken off when the object goes. Mounting needs the right to mount:
// without it `Montado()` is false and the test says so and skips.
// With Opcoes the tmpfs can be larger, keep what the folder held (copied onto
// it, so a station's whole folder can be made full) and be filled later.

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
  struct Opcoes {
    int kb = 64;
    int inodes = 64;
    // What the folder held is copied onto the tmpfs.
    bool manterConteudo = false;
    // Filled at once; otherwise by Encher.
    bool encher = true;
  };
  explicit DiscoCheio(const std::string& Pasta) : DiscoCheio(Pasta, Opcoes{}) {}
  DiscoCheio(const std::string& Pasta, const Opcoes& O) : fPasta(Pasta) {
    while (fPasta.size() > 1 && fPasta.back() == '/') fPasta.pop_back();
    std::filesystem::create_directories(fPasta);
    const std::string copia = fPasta + ".antes-do-tmpfs";
    namespace fs = std::filesystem;
    const auto copiar = [](const std::string& de, const std::string& para) {
      std::error_code ec;
      fs::copy(de, para, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    };
    if (O.manterConteudo) copiar(fPasta, copia);
    // Private from the root down: the tmpfs never reaches another process.
    if (::unshare(CLONE_NEWNS) == 0) ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    const std::string opcoes = "size=" + std::to_string(O.kb) + "k,nr_inodes=" + std::to_string(O.inodes);
    if (::mount("tmpfs", fPasta.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, opcoes.c_str()) != 0) {
      fErro = std::strerror(errno);
    } else {
      fMontado = true;
      if (O.manterConteudo) copiar(copia, fPasta);
      if (O.encher) Encher();
    }
    if (O.manterConteudo) {
      std::error_code ec;
      fs::remove_all(copia, ec);
    }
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
  // Every byte left taken: the next write there finds no room.
  void Encher() {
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

 private:
  std::string Enchimento() const { return fPasta + "/.enchimento"; }

  std::string fPasta;
  bool fMontado = false;
  std::string fErro;
};

}  // namespace teste
