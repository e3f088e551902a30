/*
 * Computes hashes and RSA signatures over byte sources, and writes, reads, strips and checks the
 * EAD line, an MD5 signature in hexadecimal at the end of a file. Strings, lists and files are
 * wrapped as a TVURuFluxoEAD, so that Digerir does the hashing and signing, and one overload of
 * VerificarAssinatura the checking. These routines load the key into fChave at the start and free
 * it through a scope guard, so each step loads it again and keyed operations on one object must
 * run one after another. The file calls that add or remove an EAD line work out the result first,
 * then rewrite the whole file.
 */
#include "VURuEAD.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

// The legacy provider carries md4 and the RC2 of older PKCS#12 files; the
// default one must then be loaded by hand, as loading any provider turns the
// implicit default off.
void IniciarOpenSSL() {
  // The static initialiser runs once per process, even with several threads arriving together, so
  // the constructor and each operation can call this freely.
  static const bool iniciado = [] {
    OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER_load(nullptr, "default");
    return true;
  }();
  (void)iniciado;
}

// The enum value is used directly as the index, so the names must stay in the order of
// TVURuEADDgst, and a new digest needs its name in the same position.
const char* NomeDigest(TVURuEADDgst d) {
  static const char* const nomes[] = {"md2", "md4", "md5", "rmd160", "sha", "sha1", "sha256", "sha512"};
  return nomes[d];
}

// These deleters let unique_ptr free the OpenSSL objects on every way out, including an exception
// thrown halfway through an operation.
struct MdCtxLivre {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct MdLivre {
  void operator()(EVP_MD* m) const { EVP_MD_free(m); }
};
struct PkeyCtxLivre {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};

// A name that no loaded provider offers ends in an exception here, so callers can use the result
// without a null test. The error queue is emptied first, as OpenSSL would otherwise keep the
// failed fetch on this thread for a later call to find.
std::unique_ptr<EVP_MD, MdLivre> BuscarDigest(TVURuEADDgst d) {
  std::unique_ptr<EVP_MD, MdLivre> md(EVP_MD_fetch(nullptr, NomeDigest(d), nullptr));
  ERR_clear_error();
  if (!md) throw EVURuEADException(std::string("Erro ao carregar Digest: ") + NomeDigest(d));
  return md;
}

AnsiString Saida(const AnsiString& Bytes, TVURuEADDgstOutput Tipo) {
  switch (Tipo) {
    case outHexa: return BytesParaHexa(Bytes);
    case outBase64: return Trim(BytesParaBase64(Bytes));
    default: return Bytes;
  }
}

// Every line gets a CR LF, the last one too: a list of "A" and "B" is digested as the six bytes A
// CR LF B CR LF. That equals the part of a file that precedes its EAD line, so a list and a file
// with the same lines give the same signature.
std::string TextoLista(const TStringList& Lista) {
  std::string t;
  for (const std::string& l : Lista) {
    t += TextoParaBytesAnsi(l);
    t += "\r\n";
  }
  return t;
}

void ChecarNome(const std::string& Nome) {
  if (Trim(Nome).empty()) throw EVURuEADException("Nome do arquivo não informado!");
  struct stat st {};
  if (::stat(Nome.c_str(), &st) != 0) throw EVURuEADException("Arquivo: " + Nome + " não encontrado!");
}

// 256 hexadecimal digits are 128 bytes, the size of a signature made with a 1024-bit RSA key.
constexpr std::size_t kTamanhoLinhaEAD = 259;  // "EAD" + 256 digits

const char kMsgNaoVerificado[] =
    "Não foi possível verificar a assinatura do arquivo:\r\n\r\nVerifique se a chave informada é mesmo a "
    "chave correta antes de continuar.\r\n\r\nVerifique também se o arquivo foi assinado com a DLL de algum "
    "fabricante de impressoras fiscais, os fabricantes de impressoras fiscais criptografam o MD5 do arquivo "
    "antes de efetuar a criptografia para a assinatura EAD o que torna possível a verificação da assinatura "
    "somente utilizando o aplicativo eECFc, somente este aplicativo possui as rotinas de descriptografia "
    "para cada fabricante.";

}  // namespace

// ---- Byte sources ----

std::size_t TVURuFluxoMemoriaEAD::Ler(std::int64_t Posicao, char* Destino, std::size_t N) const {
  // A position at or past the end gives 0, which the reading loops take as the end. Near the end
  // the count is cut: with 10 bytes held, asking for 4 at position 8 returns 2.
  if (Posicao < 0 || static_cast<std::size_t>(Posicao) >= Dados.size()) return 0;
  const std::size_t n = std::min(N, Dados.size() - static_cast<std::size_t>(Posicao));
  std::memcpy(Destino, Dados.data() + Posicao, n);
  return n;
}

TVURuFluxoArquivoEAD::TVURuFluxoArquivoEAD(const std::string& Nome, bool Escrita) : nome(Nome) {
  // O_CLOEXEC keeps the descriptor out of programs started meanwhile; an inherited copy would hold
  // the lock on after this object is gone.
  fd = ::open(Nome.c_str(), (Escrita ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) throw EFOpenError("Não foi possível abrir o arquivo " + Nome + ": " + std::strerror(errno));
  // Others may go on reading; a second writer waits for us to finish.
  if (Escrita && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    // LOCK_NB makes the attempt fail at once when another holder has the lock, so the caller gets
    // this exception without delay. The descriptor is closed by hand because a destructor does not
    // run for an object whose constructor throws.
    throw EFOpenError("Arquivo em uso: " + Nome);
  }
}

// Closing the descriptor also releases the lock taken for writing.
TVURuFluxoArquivoEAD::~TVURuFluxoArquivoEAD() {
  if (fd >= 0) ::close(fd);
}

// Asked of the system on each call, so the value follows Anexar and Truncar.
std::int64_t TVURuFluxoArquivoEAD::Tamanho() const {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// pread takes its own position and leaves the file offset alone, so reads in any order do not
// disturb each other. The loop joins short reads, and a count below N therefore means that the end
// or an error was reached.
std::size_t TVURuFluxoArquivoEAD::Ler(std::int64_t Posicao, char* Destino, std::size_t N) const {
  std::size_t total = 0;
  while (total < N) {
    const ssize_t r = ::pread(fd, Destino + total, N - total, Posicao + static_cast<std::int64_t>(total));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    total += static_cast<std::size_t>(r);
  }
  return total;
}

// The end is measured once and pos then advances with what was written, so a short pwrite carries
// on where it stopped. A result of zero counts as a failure, as retrying it could loop for ever.
void TVURuFluxoArquivoEAD::Anexar(const AnsiString& Bytes) {
  std::int64_t pos = Tamanho();
  std::size_t feito = 0;
  while (feito < Bytes.size()) {
    const ssize_t r = ::pwrite(fd, Bytes.data() + feito, Bytes.size() - feito, pos);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) throw EVURuEADException("Erro ao gravar " + nome + ": " + std::strerror(errno));
    feito += static_cast<std::size_t>(r);
    pos += r;
  }
}

void TVURuFluxoArquivoEAD::Truncar(std::int64_t T) {
  if (::ftruncate(fd, T) != 0) throw EVURuEADException("Erro ao gravar " + nome + ": " + std::strerror(errno));
}

void TVURuFluxoArquivoEAD::Descarregar() { ::fsync(fd); }

// ---- Component ----

TVURuEAD::TVURuEAD(TComponent* AOwner) : TVURuComponent(AOwner) { IniciarOpenSSL(); }

TVURuEAD::~TVURuEAD() { LiberarChave(); }

// EVP_PKEY_free accepts null and the field is cleared afterwards, so releasing twice, or with no
// key loaded, does no harm.
void TVURuEAD::LiberarChave() {
  EVP_PKEY_free(static_cast<EVP_PKEY*>(fChave));
  fChave = nullptr;
}

std::string TVURuEAD::OpenSSL_Version() {
  OpenSSL_OldVersion();
  return ::OpenSSL_version(OPENSSL_VERSION);
}

// The answer is worked out on the first call and kept in the object; OpenSSL_Version calls this
// first for that reason.
bool TVURuEAD::OpenSSL_OldVersion() {
  if (!fVersaoLida) {
    const unsigned long num = OpenSSL_version_num();
    if (num != 0) {
      char hexa[32];
      std::snprintf(hexa, sizeof hexa, "%09lX", num);
      const std::string h = hexa;
      fVersao = h.substr(0, 2) + "." + h.substr(2, 2) + "." + h.substr(4, 2) + "." + h.substr(6);
    } else {
      const std::string t = ::OpenSSL_version(OPENSSL_VERSION);
      // Fallback for a library that reports no number: the version is the second word of its text,
      // or the rest of the text when no second space follows.
      const std::size_t a = t.find(' ');
      const std::size_t b = a == std::string::npos ? a : t.find(' ', a + 1);
      fVersao = a == std::string::npos ? "" : t.substr(a + 1, b == std::string::npos ? b : b - a - 1);
    }
    fVersaoAntiga = CompararVersoes(fVersao, "1.1.0") < 0;
    fVersaoLida = true;
  }
  return fVersaoAntiga;
}

// The digest (or its signature) of the first Tamanho bytes of Fonte, followed
// by Sufixo: the signing of a file computes the line break it is about to add
// without writing it first.
AnsiString TVURuEAD::Digerir(const TVURuFluxoEAD& Fonte, std::int64_t Tamanho, TVURuEADDgst Digest, bool Assinar,
                             TVURuEADDgstOutput OutputType, const AnsiString& Sufixo) {
  IniciarOpenSSL();
  // Declared before the key is loaded, so the key is freed even if loading or the digest lookup
  // throws. Locals are destroyed in reverse order, so the context that uses the key goes first.
  struct Liberar {
    TVURuEAD* e;
    ~Liberar() { e->LiberarChave(); }
  } liberar{this};
  if (Assinar) LerChavePrivada();
  auto md = BuscarDigest(Digest);
  std::unique_ptr<EVP_MD_CTX, MdCtxLivre> ctx(EVP_MD_CTX_new());
  // A signing context digests the data itself, so both modes share the update loop below and
  // differ only in how they start and finish.
  bool ok = ctx && (Assinar ? EVP_DigestSignInit(ctx.get(), nullptr, md.get(), nullptr,
                                                 static_cast<EVP_PKEY*>(fChave)) == 1
                            : EVP_DigestInit_ex(ctx.get(), md.get(), nullptr) == 1);
  // The suffix counts towards the total, so that progress reaches its end only after the suffix
  // has been digested.
  const std::int64_t total = Tamanho + static_cast<std::int64_t>(Sufixo.size());
  if (OnProgress) OnProgress(0, total);
  std::vector<char> buf(static_cast<std::size_t>(fBufferSize));
  std::int64_t lido = 0;
  while (ok && lido < Tamanho) {
    // The last piece is cut to what remains before Tamanho, since the source may go on beyond it,
    // for instance with an old EAD line that must stay out of the signature.
    const std::size_t quer = static_cast<std::size_t>(std::min<std::int64_t>(fBufferSize, Tamanho - lido));
    const std::size_t n = Fonte.Ler(lido, buf.data(), quer);
    if (n == 0) break;
    ok = EVP_DigestUpdate(ctx.get(), buf.data(), n) == 1;
    lido += static_cast<std::int64_t>(n);
    if (OnProgress) OnProgress(lido, total);
  }
  if (ok && !Sufixo.empty()) {
    ok = EVP_DigestUpdate(ctx.get(), Sufixo.data(), Sufixo.size()) == 1;
    if (OnProgress) OnProgress(total, total);
  }
  // Stays empty when an OpenSSL step fails; no exception is thrown for that here, so callers have
  // to test the result, as AssinarArquivoComEAD and VerificarEAD do.
  AnsiString bytes;
  if (ok && Assinar) {
    // Two calls are needed: the first, without a buffer, gives the largest size the signature can
    // take, the second writes it and sets n to the real length, to which the result is then cut.
    std::size_t n = 0;
    if (EVP_DigestSignFinal(ctx.get(), nullptr, &n) == 1) {
      bytes.resize(n);
      if (EVP_DigestSignFinal(ctx.get(), reinterpret_cast<unsigned char*>(bytes.data()), &n) == 1)
        bytes.resize(n);
      else
        bytes.clear();
    }
  } else if (ok) {
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_DigestFinal_ex(ctx.get(), d, &n) == 1) bytes.assign(reinterpret_cast<char*>(d), n);
  }
  ERR_clear_error();
  return Saida(bytes, OutputType);
}

AnsiString TVURuEAD::CalcularHash(const TVURuFluxoEAD& AStream, TVURuEADDgst Digest, TVURuEADDgstOutput OutputType) {
  return Digerir(AStream, AStream.Tamanho(), Digest, false, OutputType);
}
AnsiString TVURuEAD::CalcularHash(const AnsiString& AString, TVURuEADDgst Digest, TVURuEADDgstOutput OutputType) {
  return CalcularHash(TVURuFluxoMemoriaEAD(AString), Digest, OutputType);
}
AnsiString TVURuEAD::CalcularHash(const TStringList& AStringList, TVURuEADDgst Digest,
                                  TVURuEADDgstOutput OutputType) {
  return CalcularHash(TVURuFluxoMemoriaEAD(TextoLista(AStringList)), Digest, OutputType);
}
// The file is opened for reading only, so no lock is taken and hashing works while another program
// holds the file for writing.
AnsiString TVURuEAD::CalcularHashArquivo(const std::string& NomeArquivo, TVURuEADDgst Digest,
                                         TVURuEADDgstOutput OutputType) {
  ChecarNome(NomeArquivo);
  return CalcularHash(TVURuFluxoArquivoEAD(NomeArquivo, false), Digest, OutputType);
}

AnsiString TVURuEAD::CalcularAssinatura(const TVURuFluxoEAD& AStream, TVURuEADDgst Digest,
                                        TVURuEADDgstOutput OutputType) {
  return Digerir(AStream, AStream.Tamanho(), Digest, true, OutputType);
}
AnsiString TVURuEAD::CalcularAssinatura(const AnsiString& AString, TVURuEADDgst Digest,
                                        TVURuEADDgstOutput OutputType) {
  return CalcularAssinatura(TVURuFluxoMemoriaEAD(AString), Digest, OutputType);
}
AnsiString TVURuEAD::CalcularAssinatura(const TStringList& AStringList, TVURuEADDgst Digest,
                                        TVURuEADDgstOutput OutputType) {
  return CalcularAssinatura(TVURuFluxoMemoriaEAD(TextoLista(AStringList)), Digest, OutputType);
}
AnsiString TVURuEAD::CalcularAssinaturaArquivo(const std::string& NomeArquivo, TVURuEADDgst Digest,
                                               TVURuEADDgstOutput OutputType) {
  ChecarNome(NomeArquivo);
  return CalcularAssinatura(TVURuFluxoArquivoEAD(NomeArquivo, false), Digest, OutputType);
}

// A signature that does not match, one of the wrong length and a failed OpenSSL step all give
// false. Exceptions come from loading the key or looking up the digest, so the two kinds of
// failure can be told apart.
bool TVURuEAD::VerificarAssinatura(const TVURuFluxoEAD& AStream, const AnsiString& Assinatura, TVURuEADDgst Digest) {
  IniciarOpenSSL();
  struct Liberar {
    TVURuEAD* e;
    ~Liberar() { e->LiberarChave(); }
  } liberar{this};
  LerChavePublica();
  auto md = BuscarDigest(Digest);
  std::unique_ptr<EVP_MD_CTX, MdCtxLivre> ctx(EVP_MD_CTX_new());
  bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, md.get(), nullptr, static_cast<EVP_PKEY*>(fChave)) == 1;
  const std::int64_t total = AStream.Tamanho();
  if (OnProgress) OnProgress(0, total);
  std::vector<char> buf(static_cast<std::size_t>(fBufferSize));
  std::int64_t lido = 0;
  while (ok && lido < total) {
    const std::size_t n = AStream.Ler(lido, buf.data(), buf.size());
    if (n == 0) break;
    ok = EVP_DigestVerifyUpdate(ctx.get(), buf.data(), n) == 1;
    lido += static_cast<std::int64_t>(n);
    if (OnProgress) OnProgress(lido, total);
  }
  // The final call returns 1 for a match and zero or a negative number otherwise; a plain truth
  // test would take a negative error for success.
  ok = ok && EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(Assinatura.data()),
                                   Assinatura.size()) == 1;
  ERR_clear_error();
  return ok;
}
bool TVURuEAD::VerificarAssinatura(const AnsiString& AString, const AnsiString& Assinatura, TVURuEADDgst Digest) {
  return VerificarAssinatura(TVURuFluxoMemoriaEAD(AString), Assinatura, Digest);
}
bool TVURuEAD::VerificarAssinatura(const TStringList& AStringList, const AnsiString& Assinatura,
                                   TVURuEADDgst Digest) {
  return VerificarAssinatura(TVURuFluxoMemoriaEAD(TextoLista(AStringList)), Assinatura, Digest);
}

std::string TVURuEAD::MD5FromFile(const std::string& APathArquivo) {
  return CalcularHashArquivo(APathArquivo, dgstMD5, outHexa);
}
// The text is converted to ANSI bytes before hashing, as the list overloads do, while CalcularHash
// on an AnsiString takes the bytes as they are.
std::string TVURuEAD::MD5FromString(const std::string& AString) {
  return CalcularHash(TextoParaBytesAnsi(AString), dgstMD5, outHexa);
}

// ---- EAD ----

AnsiString TVURuEAD::CalcularEAD(const TVURuFluxoEAD& AStream) { return CalcularAssinatura(AStream, dgstMD5, outHexa); }
AnsiString TVURuEAD::CalcularEAD(const AnsiString& AString) { return CalcularAssinatura(AString, dgstMD5, outHexa); }
AnsiString TVURuEAD::CalcularEAD(const TStringList& AStringList) {
  return CalcularAssinatura(AStringList, dgstMD5, outHexa);
}
AnsiString TVURuEAD::CalcularEADArquivo(const std::string& NomeArquivo) {
  return CalcularAssinaturaArquivo(NomeArquivo, dgstMD5, outHexa);
}

namespace {

// The first Tamanho bytes of a stream, handed on in pieces: a signed file of
// the fiscal memory may be far larger than what is kept in memory.
void CopiaInicio(const TVURuFluxoEAD& f, std::int64_t Tamanho, const TEscritaArquivoInteiro& Escreve) {
  std::vector<char> bloco(1 << 20);
  for (std::int64_t pos = 0; pos < Tamanho;) {
    const std::size_t pedir = static_cast<std::size_t>(std::min<std::int64_t>(bloco.size(), Tamanho - pos));
    const std::size_t lido = f.Ler(pos, bloco.data(), pedir);
    // Stopping short would pass on a truncated copy as if it were complete, so a read that yields
    // nothing before Tamanho raises an exception inside the writer's callback.
    if (lido == 0) throw EVURuEADException("Erro ao ler o arquivo durante a assinatura EAD");
    Escreve(std::string_view(bloco.data(), lido));
    pos += static_cast<std::int64_t>(lido);
  }
}

}  // namespace

// Returns the new line without a line break. With RemoveEADSeExistir false, an EAD line already
// present stays in the file and becomes part of the signed data.
AnsiString TVURuEAD::AssinarArquivoComEAD(const std::string& NomeArquivo, bool RemoveEADSeExistir) {
  // Held open for writing while it is signed: a second signer of the same file
  // is refused instead of signing a content about to change.
  TVURuFluxoArquivoEAD f(NomeArquivo, true);
  // corte is where the signed content ends. Take 1000 bytes ending in LF, then an EAD line of 259
  // and a CR LF: the size is 1261, LeEAD returns 261 characters and corte is 1000. No break is
  // added, and the new file has 1259 bytes.
  std::int64_t corte = f.Tamanho();
  if (RemoveEADSeExistir) corte -= static_cast<std::int64_t>(LeEAD(f).size());
  char ultimo = 0;
  const bool terminaEmLF = corte > 0 && f.Ler(corte - 1, &ultimo, 1) == 1 && ultimo == '\n';
  // The EAD must start on its own line. When a break has to be added it belongs to the signed
  // data, because VerificarEAD later digests everything before the letters EAD; an empty file gets
  // one as well.
  const AnsiString quebra = terminaEmLF ? "" : "\r\n";
  // Signed before anything is written, and saved whole: a key that cannot
  // sign, or a disk that fails, leaves the file as it was, never with its old
  // EAD gone and no new one, nor cut halfway.
  const AnsiString ead = Digerir(f, corte, dgstMD5, true, outHexa, quebra);
  if (ead.empty())
    throw EVURuEADException("Erro ao calcular a assinatura EAD: a chave informada não gerou assinatura");
  const AnsiString linha = "EAD" + ead;
  GravarArquivoInteiro(NomeArquivo, [&](const TEscritaArquivoInteiro& Escreve) {
    CopiaInicio(f, corte, Escreve);
    Escreve(quebra + linha);
  });
  return linha;
}

// Returns the line together with the line breaks found after it, so that its size is the number of
// bytes to cut from the end; AssinarArquivoComEAD, RemoveEAD and VerificarEAD subtract it. An
// empty result means there is no EAD line.
AnsiString TVURuEAD::LeEAD(const TVURuFluxoEAD& AStream) {
  std::int64_t fim = AStream.Tamanho();
  std::string quebras;
  char c = 0;
  while (fim > 0 && AStream.Ler(fim - 1, &c, 1) == 1 && (c == '\r' || c == '\n')) {
    // Walking backwards, each break is put in front of those already found, which keeps CR LF in
    // file order.
    quebras.insert(quebras.begin(), c);
    --fim;
  }
  if (fim < static_cast<std::int64_t>(kTamanhoLinhaEAD)) return "";
  std::string linha(kTamanhoLinhaEAD, '\0');
  if (AStream.Ler(fim - static_cast<std::int64_t>(kTamanhoLinhaEAD), linha.data(), kTamanhoLinhaEAD) !=
      kTamanhoLinhaEAD)
    return "";
  // Upper case lets a line written as "ead" be recognised; the returned text may thus differ in
  // case from the file, though not in length.
  linha = UpperCase(Trim(linha));
  if (linha.rfind("EAD", 0) != 0) return "";
  return linha + quebras;
}

// Cuts the source itself, in place, whereas RemoveEADArquivo writes the shortened content through
// GravarArquivoInteiro.
AnsiString TVURuEAD::RemoveEAD(TVURuFluxoEAD& AStream) {
  const AnsiString ead = LeEAD(AStream);
  if (!ead.empty()) AStream.Truncar(AStream.Tamanho() - static_cast<std::int64_t>(ead.size()));
  return ead;
}

AnsiString TVURuEAD::LeEADArquivo(const std::string& NomeArquivo) {
  ChecarNome(NomeArquivo);
  return LeEAD(TVURuFluxoArquivoEAD(NomeArquivo, false));
}

AnsiString TVURuEAD::RemoveEADArquivo(const std::string& NomeArquivo) {
  ChecarNome(NomeArquivo);
  TVURuFluxoArquivoEAD f(NomeArquivo, true);
  const AnsiString ead = LeEAD(f);
  // Without an EAD line the file is not rewritten at all.
  if (!ead.empty()) {
    const std::int64_t resta = f.Tamanho() - static_cast<std::int64_t>(ead.size());
    GravarArquivoInteiro(NomeArquivo, [&](const TEscritaArquivoInteiro& Escreve) { CopiaInicio(f, resta, Escreve); });
  }
  return ead;
}

namespace {

// A view of the first bytes of a source: the data an EAD line signs.
class TInicioFluxo : public TVURuFluxoEAD {
 public:
  // Keeps only a reference, so the source must outlive the view.
  TInicioFluxo(const TVURuFluxoEAD& f, std::int64_t n) : f(f), n(n) {}
  std::int64_t Tamanho() const override { return n; }
  std::size_t Ler(std::int64_t p, char* d, std::size_t q) const override {
    // Without this test n - p could turn negative and become a huge count when converted to
    // size_t. Inside the view the count is cut: with n at 100, asking for 64 at 90 reads 10.
    if (p >= n) return 0;
    return f.Ler(p, d, static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(q), n - p)));
  }
  // The view is for reading; appending and truncating do nothing, so the source behind it cannot
  // be changed through it.
  void Anexar(const AnsiString&) override {}
  void Truncar(std::int64_t) override {}

 private:
  const TVURuFluxoEAD& f;
  std::int64_t n;
};

}  // namespace

// Returns true or throws, never false, so callers must be ready for EVURuEADException when a
// signature does not match. With an EAD given, the whole stream is the signed data; with a blank
// one, the line is taken from the end of the stream and left out of the data.
bool TVURuEAD::VerificarEAD(const TVURuFluxoEAD& AStream, const AnsiString& EAD) {
  std::string texto = Trim(EAD);
  std::int64_t tamanho = AStream.Tamanho();
  if (texto.empty()) {
    const AnsiString linha = LeEAD(AStream);
    tamanho -= static_cast<std::int64_t>(linha.size());
    texto = Trim(linha);
  }
  if (texto.size() >= 3 && UpperCase(texto.substr(0, 3)) == "EAD") texto.erase(0, 3);
  if (texto.empty()) throw EVURuEADException("Registro EAD não informado ou não existe no final do Arquivo");
  if (texto.size() / 2 != 128) throw EVURuEADException("EAD deve conter 256 caracteres");
  AnsiString assinatura;
  // Text that is not hexadecimal leaves an empty signature, which the check below cannot accept.
  if (!TentarHexaParaBytes(texto.substr(0, 256), assinatura)) assinatura.clear();
  const TInicioFluxo dados(AStream, tamanho);
  if (VerificarAssinatura(dados, assinatura, dgstMD5)) return true;

  // Fiscal-printer makers' libraries encrypt the bare MD5 with the key instead
  // of signing a digest structure: look for the MD5 inside the raw RSA block.
  const AnsiString md5 = CalcularHash(dados, dgstMD5, outBinary);
  // The length test also protects the search further down: an empty MD5 would be found in any
  // block and count as a match.
  if (md5.size() != 16) throw EVURuEADException("Erro ao calcular MD5 do arquivo sem EAD");
  struct Liberar {
    TVURuEAD* e;
    ~Liberar() { e->LiberarChave(); }
  } liberar{this};
  // The key has to be loaded again, because VerificarAssinatura released it on returning.
  LerChavePublica();
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxLivre> ctx(
      EVP_PKEY_CTX_new_from_pkey(nullptr, static_cast<EVP_PKEY*>(fChave), nullptr));
  unsigned char claro[1024];
  std::size_t n = sizeof claro;
  // Without padding removal OpenSSL hands back the entire block, whatever filling surrounds the
  // MD5. n goes in as the room in claro and comes out as the block's length, which must be 128 for
  // a 1024-bit key.
  const bool ok = ctx && EVP_PKEY_verify_recover_init(ctx.get()) == 1 &&
                  EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_NO_PADDING) == 1 &&
                  EVP_PKEY_verify_recover(ctx.get(), claro, &n,
                                          reinterpret_cast<const unsigned char*>(assinatura.data()),
                                          assinatura.size()) == 1;
  ERR_clear_error();
  if (!ok || n != 128) throw EVURuEADException("Erro ao descriptografar EAD");
  const std::string bloco(reinterpret_cast<char*>(claro), n);
  if (bloco.find(md5) != std::string::npos) return true;
  throw EVURuEADException(kMsgNaoVerificado);
}

bool TVURuEAD::VerificarEAD(const AnsiString& AString) { return VerificarEAD(TVURuFluxoMemoriaEAD(AString), ""); }

// The last line is removed from the caller's list and stays removed. If it is blank, the EAD is
// looked for at the end of the remaining lines, so a list with one empty line after its EAD can
// still be verified.
bool TVURuEAD::VerificarEAD(TStringList& AStringList) {
  if (AStringList.Count() == 0) throw EVURuEADException("Conteudo Informado é vazio");
  const std::string ead = AStringList[AStringList.Count() - 1];
  AStringList.Delete(AStringList.Count() - 1);
  return VerificarEAD(TVURuFluxoMemoriaEAD(TextoLista(AStringList)), ead);
}

// The blank EAD makes VerificarEAD take the line from the end of the file.
bool TVURuEAD::VerificarEADArquivo(const std::string& NomeArquivo) {
  ChecarNome(NomeArquivo);
  return VerificarEAD(TVURuFluxoArquivoEAD(NomeArquivo, false), "");
}
