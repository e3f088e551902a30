#include "uCacheConfiguracao.h"

#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include <QFile>

#include "uConfiguracao.h"

namespace {

// What tells one state of a file from another.
struct TCarimboConfiguracao {
  dev_t dispositivo = 0;
  ino_t inode = 0;
  off_t tamanho = 0;
  timespec modificado{};
  timespec alterado{};

  explicit TCarimboConfiguracao(const struct stat& st)
      : dispositivo(st.st_dev), inode(st.st_ino), tamanho(st.st_size), modificado(st.st_mtim), alterado(st.st_ctim) {}

  bool operator==(const TCarimboConfiguracao& o) const {
    return dispositivo == o.dispositivo && inode == o.inode && tamanho == o.tamanho &&
           modificado.tv_sec == o.modificado.tv_sec && modificado.tv_nsec == o.modificado.tv_nsec &&
           alterado.tv_sec == o.alterado.tv_sec && alterado.tv_nsec == o.alterado.tv_nsec;
  }
};

struct TConfiguracaoGuardada {
  QString arquivo;
  bool chaveMaiuscula = true;
  bool textoEmBrancoRemove = true;
  TCarimboConfiguracao carimbo;
  // Held open so that the inode read is not reused by a later file while kept.
  std::unique_ptr<QFile> aberto;
  std::shared_ptr<const TArquivoConfiguracao> lido;
  std::uint64_t usado = 0;
};

// A station reads its settings file and a few others; the least recently used
// goes when more are read, so files of a long run are not held open for ever.
constexpr size_t kMaximoGuardadas = 8;

struct TConfiguracoesGuardadas {
  std::mutex trava;
  std::vector<TConfiguracaoGuardada> arquivos;
  std::uint64_t relogio = 0;
};

TConfiguracoesGuardadas& Guardadas() {
  static TConfiguracoesGuardadas g;
  return g;
}

bool MesmasOpcoes(const TConfiguracaoGuardada& g, const TOpcoesArquivoConfiguracao& o) {
  return g.chaveMaiuscula == o.ChaveMaiuscula && g.textoEmBrancoRemove == o.TextoEmBrancoRemove;
}

}  // namespace

std::shared_ptr<const TArquivoConfiguracao> ConfiguracaoLida(const QString& arquivo,
                                                             const TOpcoesArquivoConfiguracao& opcoes) {
  struct stat st;
  if (arquivo.isEmpty() || ::stat(QFile::encodeName(arquivo).constData(), &st) != 0) return nullptr;
  const TCarimboConfiguracao agora(st);

  TConfiguracoesGuardadas& g = Guardadas();
  std::lock_guard<std::mutex> trava(g.trava);
  TConfiguracaoGuardada* guardada = nullptr;
  for (TConfiguracaoGuardada& c : g.arquivos)
    if (c.arquivo == arquivo && MesmasOpcoes(c, opcoes)) guardada = &c;
  if (guardada && guardada->carimbo == agora) {
    guardada->usado = ++g.relogio;
    return guardada->lido;
  }

  // The stamp kept is the one of the file opened, so it is the stamp of what was
  // read even when the file is replaced between the stat above and the open.
  auto aberto = std::make_unique<QFile>(arquivo);
  struct stat doAberto;
  const bool abriu = aberto->open(QIODevice::ReadOnly) && ::fstat(aberto->handle(), &doAberto) == 0;
  auto lido = std::make_shared<TArquivoConfiguracao>(arquivo, opcoes);
  lido->Carrega(*aberto);  // a file that fails is not kept
  if (!abriu) return lido;

  if (!guardada) {
    if (g.arquivos.size() < kMaximoGuardadas) {
      guardada = &g.arquivos.emplace_back(TConfiguracaoGuardada{arquivo, opcoes.ChaveMaiuscula,
                                                                opcoes.TextoEmBrancoRemove, agora, nullptr, nullptr, 0});
    } else {
      guardada = &g.arquivos.front();
      for (TConfiguracaoGuardada& c : g.arquivos)
        if (c.usado < guardada->usado) guardada = &c;
      guardada->arquivo = arquivo;
      guardada->chaveMaiuscula = opcoes.ChaveMaiuscula;
      guardada->textoEmBrancoRemove = opcoes.TextoEmBrancoRemove;
    }
  }
  guardada->carimbo = TCarimboConfiguracao(doAberto);
  guardada->aberto = std::move(aberto);
  guardada->lido = lido;
  guardada->usado = ++g.relogio;
  return lido;
}

void EsqueceConfiguracoesLidas() {
  TConfiguracoesGuardadas& g = Guardadas();
  std::lock_guard<std::mutex> trava(g.trava);
  g.arquivos.clear();
}
