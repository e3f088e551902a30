/*
 * Reads a signing key from a file into the caller's string and refuses, by exception, a file that
 * fails its checks. LeChaveEADConfigurada takes the path from the station's settings and passes it
 * to LeChaveEADArquivo, which opens, checks and reads through one descriptor that Descritor closes
 * on each way out.
 */
#include "uChaveEAD.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "VURuEAD.h"
#include "uConfiguracao.h"

namespace {

[[noreturn]] void Recusa(const QString& texto) { throw EVURuEADException(texto.toStdString()); }

// Closes the file whatever happens.
struct Descritor {
  int fd;
  ~Descritor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

void LeChaveEADArquivo(const QString& arquivo, AnsiString& chave) {
  // Cleared before the first check, so a refusal leaves the caller an empty string and not an
  // earlier key.
  chave.clear();
  if (arquivo.trimmed().isEmpty())
    Recusa(QStringLiteral("Arquivo da chave EAD não informado nas configurações do ECF."));
  const QByteArray caminho = arquivo.toLocal8Bit();
  // Opened once and checked on what was opened: a name swapped between a check
  // and the read cannot slip another file in; a link is not followed.
  Descritor d{::open(caminho.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY)};
  if (d.fd < 0)
    Recusa(QStringLiteral("Não foi possível abrir o arquivo da chave EAD \"%1\": %2")
               .arg(arquivo, QString::fromLocal8Bit(std::strerror(errno))));
  struct stat st {};
  if (::fstat(d.fd, &st) != 0 || !S_ISREG(st.st_mode))
    Recusa(QStringLiteral("O arquivo da chave EAD \"%1\" não é um arquivo comum.").arg(arquivo));
  // A mode of 0640 leaves 0040 after the mask and is refused; 0600 leaves 0.
  if (st.st_uid != ::geteuid() || (st.st_mode & 0077) != 0)
    Recusa(QStringLiteral("O arquivo da chave EAD \"%1\" deve pertencer a este usuário e ser acessível só por "
                          "ele (permissão 0600); corrija a permissão antes de gerar arquivos.")
               .arg(arquivo));
  std::string lido;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(d.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Recusa(QStringLiteral("Erro ao ler o arquivo da chave EAD \"%1\".").arg(arquivo));
    }
    if (n == 0) break;
    lido.append(buf, static_cast<std::size_t>(n));
  }
  // Handed over only once the whole file is read, so a failed read gives no partial key.
  chave = std::move(lido);
}

void LeChaveEADConfigurada(AnsiString& chave) {
  LeChaveEADArquivo(LerConfigTexto(kChaveArquivoEAD, QString()), chave);
}
