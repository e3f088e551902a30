#include "uArquivoAtomico.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>

#include "VURuTypes.h"

namespace {
[[noreturn]] void Falha(const QString& arquivo, const char* passo, int erro) {
  throw Exception(QStringLiteral("Erro gravando o arquivo %1 (%2: %3)")
                      .arg(arquivo, QString::fromLatin1(passo), QString::fromLocal8Bit(std::strerror(erro)))
                      .toStdString());
}

// Removes the temporary file unless the rename took it over.
struct Temporario {
  QByteArray caminho;
  int fd = -1;
  bool renomeado = false;
  ~Temporario() {
    if (fd >= 0) ::close(fd);
    if (!renomeado && !caminho.isEmpty()) ::unlink(caminho.constData());
  }
};
}  // namespace

void GravaArquivoAtomico(const QString& arquivo, const QByteArray& dados, int modo) {
  const QByteArray destino = QFile::encodeName(arquivo);
  const QByteArray pasta = QFile::encodeName(QFileInfo(arquivo).absolutePath());

  mode_t modoFinal = 0644;
  if (modo != kManterModo) {
    modoFinal = static_cast<mode_t>(modo) & 07777;
  } else {
    struct stat st;
    if (::stat(destino.constData(), &st) == 0) modoFinal = st.st_mode & 07777;
  }

  Temporario tmp;
  QByteArray modelo = destino + ".tmpXXXXXX";
  tmp.fd = ::mkstemp(modelo.data());  // created 0600: nobody else sees it half-written
  if (tmp.fd < 0) Falha(arquivo, "criar temporário", errno);
  tmp.caminho = modelo;

  const char* p = dados.constData();
  qsizetype resta = dados.size();
  while (resta > 0) {
    const ssize_t n = ::write(tmp.fd, p, static_cast<size_t>(resta));
    if (n < 0) {
      if (errno == EINTR) continue;
      Falha(arquivo, "gravar", errno);
    }
    p += n;
    resta -= n;
  }
  if (::fchmod(tmp.fd, modoFinal) != 0) Falha(arquivo, "permissões", errno);
  if (::fsync(tmp.fd) != 0) Falha(arquivo, "descarregar", errno);
  const int fd = tmp.fd;
  tmp.fd = -1;
  if (::close(fd) != 0) Falha(arquivo, "fechar", errno);
  if (::rename(tmp.caminho.constData(), destino.constData()) != 0) Falha(arquivo, "renomear", errno);
  tmp.renomeado = true;

  // The rename itself reaches the disk only when the folder is flushed.
  const int dfd = ::open(pasta.constData(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}
