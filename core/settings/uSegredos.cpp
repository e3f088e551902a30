/*
 * Protects short texts with AES-256-GCM under a 32-byte key kept as hex in a key file, and creates
 * or copies that file. A protected text is a marker followed by the base64 of nonce, ciphertext
 * and tag; the marker decides whether a value is decrypted or handed back as it is. The key file
 * is read anew for each text, and it must exist beforehand, because protecting a text does not
 * create one. Failures are thrown as Exception.
 */
#include "uSegredos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "VURuTypes.h"
#include "uCaminhos.h"

namespace {

// Sizes in bytes of the key and of the fixed parts around the ciphertext: a text of 10 bytes
// becomes 12 + 10 + 16 = 38 before base64. Other nonce or tag sizes would make texts already
// stored unreadable.
constexpr int kTamChave = 32;
constexpr int kTamNonce = 12;
constexpr int kTamTag = 16;

[[noreturn]] void Erro(const QString& texto) { throw Exception(texto.toStdString()); }

// Lets unique_ptr free the cipher context on each way out, including the throw in Erro.
struct LiberaCtx {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, LiberaCtx>;

// Wipes the key from memory when it goes out of use.
struct Chave {
  unsigned char bytes[kTamChave];
  // A plain memset of memory about to die may be optimised away; OPENSSL_cleanse is made not to
  // be.
  ~Chave() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

// False means the file could not be opened, which callers take as a missing key. Content of the
// wrong length throws instead, so a truncated key is not mistaken for an absent one.
bool LeChave(const QString& arquivo, Chave* chave) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray hex = f.read(256).trimmed();
  QByteArray bin = QByteArray::fromHex(hex);
  const bool ok = hex.size() == 2 * kTamChave && bin.size() == kTamChave;
  if (ok) std::memcpy(chave->bytes, bin.constData(), kTamChave);
  OPENSSL_cleanse(bin.data(), static_cast<size_t>(bin.size()));
  if (!ok) Erro(QStringLiteral("Chave de proteção inválida em %1").arg(arquivo));
  return true;
}

}  // namespace

QString ArquivoChaveSegredos() { return CaminhoPrograma(QStringLiteral("CONF\\SEGREDOS.KEY")); }

namespace {

// Writes the key in full to a private temporary file, then links it under the
// final name: link() fails when the name exists, so a key made meanwhile by
// another process is never replaced and nobody reads a half-written key. False
// when the name existed.
bool GravaChaveSegredos(const Chave& chave, const QString& arquivo) {
  const QString pasta = QFileInfo(arquivo).absolutePath();
  if (!QDir().mkpath(pasta)) Erro(QStringLiteral("Não foi possível criar a pasta %1").arg(pasta));
  QByteArray conteudo = QByteArray(reinterpret_cast<const char*>(chave.bytes), kTamChave).toHex() + '\n';
  const QByteArray destino = QFile::encodeName(arquivo);
  // The temporary file lies in the destination's own folder because a hard link cannot cross file
  // systems.
  QByteArray tmp = destino + ".tmpXXXXXX";
  const int fd = ::mkstemp(tmp.data());  // mode 0600
  if (fd < 0) Erro(QStringLiteral("Não foi possível criar %1: %2").arg(arquivo, QString::fromLocal8Bit(std::strerror(errno))));
  // The data is flushed to disk before the final name is linked, so that name does not come to
  // stand for a key still waiting to be written.
  const bool gravou = ::write(fd, conteudo.constData(), static_cast<size_t>(conteudo.size())) == conteudo.size() &&
                      ::fsync(fd) == 0;
  ::close(fd);
  OPENSSL_cleanse(conteudo.data(), static_cast<size_t>(conteudo.size()));
  if (!gravou) {
    ::unlink(tmp.constData());
    Erro(QStringLiteral("Não foi possível gravar %1").arg(arquivo));
  }
  const int r = ::link(tmp.constData(), destino.constData());
  // Saved at once, since the unlink that follows may change errno.
  const int erro = errno;
  ::unlink(tmp.constData());
  if (r != 0 && erro != EEXIST)
    Erro(QStringLiteral("Não foi possível criar %1: %2").arg(arquivo, QString::fromLocal8Bit(std::strerror(erro))));
  return r == 0;
}

[[noreturn]] void ChaveAusente(const QString& arquivo) {
  Erro(QStringLiteral("Chave de proteção não encontrada: %1. Copie para este terminal o arquivo SEGREDOS.KEY "
                      "da pasta CONF do primeiro terminal do estabelecimento (quorvi-servidor --chave).")
           .arg(arquivo));
}

}  // namespace

// Returns true only when this call made the key. The existence test merely spares the work; if two
// processes get past it together, the link in GravaChaveSegredos lets one win and the other
// returns false.
bool CriaChaveSegredos(const QString& arquivo) {
  if (QFileInfo::exists(arquivo)) return false;
  Chave chave;
  if (RAND_bytes(chave.bytes, kTamChave) != 1) Erro(QStringLiteral("Falha ao gerar a chave de proteção"));
  return GravaChaveSegredos(chave, arquivo);
}

// True when the key was installed, false when the destination already holds the same one. A
// different key there throws and is left in place, since replacing it would lose the texts
// protected with it.
bool CopiaChaveSegredos(const QString& origem, const QString& destino) {
  Chave chave;
  if (!LeChave(origem, &chave)) ChaveAusente(origem);
  for (;;) {
    Chave atual;
    if (LeChave(destino, &atual)) {
      if (std::memcmp(atual.bytes, chave.bytes, kTamChave) == 0) return false;
      Erro(QStringLiteral("%1 já tem outra chave de proteção; os textos protegidos com ela ficariam ilegíveis")
               .arg(destino));
    }
    if (GravaChaveSegredos(chave, destino)) return true;
    // Made meanwhile by another process: compare with that one.
  }
}

// Looks at the marker alone; damage in what follows it shows up only in DesprotegeSegredo.
bool TextoProtegido(const QString& valor) { return valor.startsWith(QLatin1String(kMarcaSegredo)); }

// An empty text stays empty and needs no key. Protecting the same text twice gives different
// results, because the nonce is random, so protected texts cannot be compared to see whether their
// contents match.
QString ProtegeSegredo(const QString& valor, const QString& arquivoChave) {
  if (valor.isEmpty()) return QString();
  QByteArray claro = valor.toUtf8();
  // The limit counts UTF-8 bytes, not characters: an accented letter such as "ç" takes two.
  if (claro.size() > kTamanhoMaximoSegredo) {
    OPENSSL_cleanse(claro.data(), static_cast<size_t>(claro.size()));
    Erro(QStringLiteral("Texto longo demais para ser guardado protegido (máximo %1 bytes)").arg(kTamanhoMaximoSegredo));
  }
  Chave chave;
  bool temChave = false;
  // Caught only to wipe the clear copy before the error of an invalid key file goes on to the
  // caller.
  try {
    temChave = LeChave(arquivoChave, &chave);
  } catch (...) {
    OPENSSL_cleanse(claro.data(), static_cast<size_t>(claro.size()));
    throw;
  }
  if (!temChave) {
    OPENSSL_cleanse(claro.data(), static_cast<size_t>(claro.size()));
    ChaveAusente(arquivoChave);
  }

  QByteArray saida(kTamNonce + claro.size() + kTamTag, Qt::Uninitialized);
  auto* p = reinterpret_cast<unsigned char*>(saida.data());
  // GCM loses its protection when a nonce is used twice under one key, hence a new random one per
  // text. It is stored in front of the ciphertext because decryption needs it.
  bool ok = RAND_bytes(p, kTamNonce) == 1;
  Ctx ctx(EVP_CIPHER_CTX_new());
  int n = 0, fim = 0;
  // GCM ciphertext is as long as the clear text, so the tag starts at kTamNonce + claro.size().
  // The tag exists only after the Final call, and the chain stops at the first step that fails.
  ok = ok && ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, chave.bytes, p) == 1 &&
       EVP_EncryptUpdate(ctx.get(), p + kTamNonce, &n, reinterpret_cast<const unsigned char*>(claro.constData()),
                         static_cast<int>(claro.size())) == 1 &&
       EVP_EncryptFinal_ex(ctx.get(), p + kTamNonce + n, &fim) == 1 &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTamTag, p + kTamNonce + claro.size()) == 1;
  // Wiped before the result is examined, so success and failure are both covered.
  OPENSSL_cleanse(claro.data(), static_cast<size_t>(claro.size()));
  if (!ok) Erro(QStringLiteral("Falha ao proteger o texto"));
  return QLatin1String(kMarcaSegredo) + QString::fromLatin1(saida.toBase64());
}

QString DesprotegeSegredo(const QString& valor, const QString& arquivoChave) {
  if (!TextoProtegido(valor)) return valor;
  const auto b64 = QByteArray::fromBase64Encoding(valor.mid(qsizetype(std::strlen(kMarcaSegredo))).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
  // Even an empty ciphertext needs 12 + 16 = 28 bytes; anything shorter would make tamCifra
  // negative. For 38 bytes tamCifra is 10.
  if (!b64 || b64.decoded.size() < kTamNonce + kTamTag) Erro(QStringLiteral("Texto protegido danificado"));
  const QByteArray& dados = b64.decoded;
  Chave chave;
  if (!LeChave(arquivoChave, &chave)) ChaveAusente(arquivoChave);

  const auto* p = reinterpret_cast<const unsigned char*>(dados.constData());
  const int tamCifra = static_cast<int>(dados.size()) - kTamNonce - kTamTag;
  QByteArray claro(tamCifra, Qt::Uninitialized);
  auto* q = reinterpret_cast<unsigned char*>(claro.data());
  Ctx ctx(EVP_CIPHER_CTX_new());
  int n = 0, fim = 0;
  unsigned char tag[kTamTag];
  std::memcpy(tag, p + kTamNonce + tamCifra, kTamTag);
  // The tag must be set before the Final call. Until that call succeeds the bytes in claro are
  // unverified, so on failure they are wiped and none are returned.
  const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, chave.bytes, p) == 1 &&
                  EVP_DecryptUpdate(ctx.get(), q, &n, p + kTamNonce, tamCifra) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTamTag, tag) == 1 &&
                  EVP_DecryptFinal_ex(ctx.get(), q + n, &fim) == 1;  // checks the tag
  if (!ok) {
    OPENSSL_cleanse(claro.data(), static_cast<size_t>(claro.size()));
    Erro(QStringLiteral("Não foi possível ler um texto protegido: chave de proteção diferente ou texto danificado"));
  }
  QString resultado = QString::fromUtf8(claro);
  OPENSSL_cleanse(claro.data(), static_cast<size_t>(claro.size()));
  return resultado;
}
