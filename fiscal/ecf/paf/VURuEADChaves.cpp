// The keys of the EAD signer: where they come from, and the forms the public
// key travels in (PEM, the verification application's XML, OpenSSH).
#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include "VURuEAD.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {

// Deleter for the Bio handle below, so a BIO is freed on each way out of a function, a thrown
// exception included.
struct BioLivre {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct BnLivre {
  void operator()(BIGNUM* b) const { BN_free(b); }
};
using Bio = std::unique_ptr<BIO, BioLivre>;
using Bn = std::unique_ptr<BIGNUM, BnLivre>;

// The BIO reads the caller's bytes in place and copies nothing, so the text must outlive it. That
// is why callers keep the prepared PEM in a named local instead of passing a temporary.
Bio BioDeTexto(const std::string& t) { return Bio(BIO_new_mem_buf(t.data(), static_cast<int>(t.size()))); }

// Copies the bytes out, because the buffer behind p belongs to the BIO and goes away with it.
std::string TextoDoBio(BIO* b) {
  char* p = nullptr;
  const long n = BIO_get_mem_data(b, &p);
  return n > 0 ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

// A key text is never asked for a password: an encrypted PEM is simply not read.
int SemSenha(char*, int, int, void*) { return -1; }

// Normalises a key text before parsing: outer blanks go, CR LF becomes LF, and a CR without an LF
// after it stays. "A\r\nB" comes out as "A\nB\n".
std::string PrepararPEM(const std::string& t) {
  std::string s = Trim(t), r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) r += s[i];
  // The reader wants the END line closed by a line break.
  return r + "\n";
}

// Upper-case hexadecimal of a number, without leading zeros.
std::string Hexa(const BIGNUM* b) {
  // The hexadecimal text is allocated by the library and must go back through OPENSSL_free, which
  // accepts null.
  char* h = BN_bn2hex(b);
  std::string r = h ? h : "";
  OPENSSL_free(h);
  // The library writes whole bytes ("010001"); the forms want no leading zero.
  const std::size_t p = r.find_first_not_of('0');
  // A number that is zero gives "0", while a failed conversion stays empty. An exponent of 65537
  // arrives as "010001" and leaves as "10001".
  return p == std::string::npos ? (r.empty() ? r : "0") : r.substr(p);
}

// BN_hex2bn stops at the first character that is not a hexadecimal digit and keeps what came
// before, so the whole text is checked here first.
bool HexaValido(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// One field of an OpenSSH key blob: the length in four bytes, highest byte first, then the bytes.
// "ssh-rsa" becomes 00 00 00 07 followed by its seven letters.
std::string Campo(const std::string& Bytes) {
  const std::uint32_t n = static_cast<std::uint32_t>(Bytes.size());
  std::string r;
  r += static_cast<char>(n >> 24);
  r += static_cast<char>(n >> 16);
  r += static_cast<char>(n >> 8);
  r += static_cast<char>(n);
  return r + Bytes;
}

// Hexa drops leading zeros and may leave an odd number of digits; one zero in front restores whole
// bytes. "10001" becomes "010001", the bytes 01 00 01.
std::string HexaPar(std::string h) {
  if (h.size() % 2) h.insert(h.begin(), '0');
  return HexaParaBytes(h);
}

// The first plain file of a folder, by its full path; empty when there is none.
std::string PrimeiroArquivo(const std::string& Pasta) {
  std::string r;
  if (DIR* d = ::opendir(Pasta.c_str())) {
    // readdir gives no promised order, so "first" means whichever regular file it returns first.
    // Entries such as "." and ".." are folders and fail the S_ISREG test.
    while (dirent* e = ::readdir(d)) {
      const std::string nome = CaminhoComBarra(Pasta) + e->d_name;
      struct stat st {};
      if (::stat(nome.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        r = nome;
        break;
      }
    }
    ::closedir(d);
  }
  return r;
}

// Binary mode matters, since PFX data would be damaged by any line-end translation.
std::string LerArquivoBytesEAD(const std::string& Nome) {
  std::ifstream f(Nome, std::ios::binary);
  if (!f) throw EFOpenError("Não foi possível abrir o arquivo " + Nome);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

// Builds a key with only its public half from the two hexadecimal tags. Missing tags are reported
// before the held key is released, and fChave takes the new key only once it is complete.
void TVURuEAD::LerChaveXML(const std::string& Texto) {
  const std::string modulo = Trim(ConteudoTagSimples(Texto, "modulo"));
  const std::string expoente = Trim(ConteudoTagSimples(Texto, "expoente_publico"));
  if (modulo.empty()) throw EVURuEADException("Erro: Modulo não informada");
  if (expoente.empty()) throw EVURuEADException("Erro: Expoente não informado");
  LiberarChave();
  if (!HexaValido(expoente)) throw EVURuEADException("Erro: Expoente inválido");
  if (!HexaValido(modulo)) throw EVURuEADException("Erro: Modulo inválido");
  BIGNUM* n = nullptr;
  BIGNUM* e = nullptr;
  // With a null pointer passed in, BN_hex2bn allocates the number; bn and be then own both until
  // the function ends.
  BN_hex2bn(&n, modulo.c_str());
  BN_hex2bn(&e, expoente.c_str());
  Bn bn(n), be(e);
  OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
  OSSL_PARAM* params = nullptr;
  // The builder refers to n and e without copying them until OSSL_PARAM_BLD_to_param runs, so both
  // numbers must still be alive here.
  if (bld && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, n) &&
      OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, e))
    params = OSSL_PARAM_BLD_to_param(bld);
  EVP_PKEY* chave = nullptr;
  // A failure at any step of the building leaves chave null, so the cleanup below runs on one path
  // and a single test afterwards reports the error.
  if (EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr)) {
    if (params && EVP_PKEY_fromdata_init(ctx) == 1) EVP_PKEY_fromdata(ctx, &chave, EVP_PKEY_PUBLIC_KEY, params);
    EVP_PKEY_CTX_free(ctx);
  }
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(bld);
  // OpenSSL keeps its errors in a queue per thread; emptying it stops a stale entry from being
  // taken for the failure of a later call.
  ERR_clear_error();
  if (!chave) throw EVURuEADException("Erro ao atribuir Chave lida");
  fChave = chave;
}

// Asks the event first and falls back to ChavePrivadaPadrao when the event is unset or leaves the
// text empty. Text holding "<modulo>" goes through LerChaveXML and so yields a public half only;
// other text must be an unencrypted PEM.
void TVURuEAD::LerChavePrivada() {
  AnsiString texto;
  if (OnGetChavePrivada) OnGetChavePrivada(texto);
  if (texto.empty()) texto = ChavePrivadaPadrao;
  LiberarChave();
  if (texto.find("<modulo>") != std::string::npos) {
    LerChaveXML(texto);
    return;
  }
  const std::string pem = PrepararPEM(texto);
  Bio b = BioDeTexto(pem);
  fChave = b ? PEM_read_bio_PrivateKey(b.get(), nullptr, SemSenha, nullptr) : nullptr;
  OPENSSL_cleanse(texto.data(), texto.size());
  ERR_clear_error();
  if (!fChave) throw EVURuEADException("Erro ao ler a Chave");
}

// Unlike the private key there is no default here: without a text from the event it throws, and it
// does so before the held key is released.
void TVURuEAD::LerChavePublica() {
  AnsiString texto;
  if (OnGetChavePublica) OnGetChavePublica(texto);
  if (texto.empty())
    throw EVURuEADException("Chave RSA Publica não especificada no evento: \"OnGetChavePublica\"");
  LiberarChave();
  if (texto.find("<modulo>") != std::string::npos) {
    LerChaveXML(texto);
    return;
  }
  const std::string pem = PrepararPEM(texto);
  Bio b = BioDeTexto(pem);
  fChave = b ? PEM_read_bio_PUBKEY(b.get(), nullptr, SemSenha, nullptr) : nullptr;
  ERR_clear_error();
  if (!fChave) throw EVURuEADException("Erro ao ler a Chave");
}

// Gives "" when no key is held or the writing fails, instead of throwing; callers pass that text
// on unchanged.
AnsiString TVURuEAD::PublicaPEM() const {
  Bio b(BIO_new(BIO_s_mem()));
  if (!b || !fChave || PEM_write_bio_PUBKEY(b.get(), static_cast<EVP_PKEY*>(fChave)) != 1) {
    ERR_clear_error();
    return "";
  }
  return TextoDoBio(b.get());
}

// Writes the traditional form ("BEGIN RSA PRIVATE KEY" for an RSA key) with no cipher, so the text
// holds the key in the clear. It gives "" on failure, as PublicaPEM does.
AnsiString TVURuEAD::PrivadaPEM() const {
  Bio b(BIO_new(BIO_s_mem()));
  if (!b || !fChave ||
      PEM_write_bio_PrivateKey_traditional(b.get(), static_cast<EVP_PKEY*>(fChave), nullptr, nullptr, 0, nullptr,
                                           nullptr) != 1) {
    ERR_clear_error();
    return "";
  }
  return TextoDoBio(b.get());
}

void TVURuEAD::GerarChaves(AnsiString& AChavePublica, AnsiString& AChavePrivada) {
  AChavePublica.clear();
  AChavePrivada.clear();
  // A TMPDIR that is unset or empty falls back to /tmp, and a folder without regular files falls
  // back to the application's own.
  const char* tmp = std::getenv("TMPDIR");
  std::string semente = PrimeiroArquivo(tmp && *tmp ? tmp : "/tmp");
  if (semente.empty()) semente = PrimeiroArquivo(PastaAplicacao());
  // The generator seeds itself; the file only adds to it, so a huge file found
  // there is read no further than its first megabyte.
  if (!semente.empty()) RAND_load_file(semente.c_str(), 1 << 20);
  LiberarChave();
  fChave = EVP_RSA_gen(1024);
  ERR_clear_error();
  if (!fChave) throw EVURuEADException("Erro ao gerar par de Chaves RSA");
  AChavePrivada = PrivadaPEM();
  // The key is read back from the text just written, and the public text is taken from that copy,
  // so the two returned texts describe the same pair.
  LiberarChave();
  Bio b = BioDeTexto(AChavePrivada);
  fChave = PEM_read_bio_PrivateKey(b.get(), nullptr, SemSenha, nullptr);
  AChavePublica = PublicaPEM();
}

void TVURuEAD::LerChavesArquivoPFX(const std::string& AArquivoPFX, const std::string& Senha,
                                   AnsiString& AChavePublica, AnsiString& AChavePrivada) {
  // The name and the file's existence are checked first so that each gets its own message, apart
  // from the errors of parsing the contents.
  if (Trim(AArquivoPFX).empty()) throw EVURuEADException("Nome do arquivo não informado!");
  struct stat st {};
  if (::stat(AArquivoPFX.c_str(), &st) != 0) throw EVURuEADException("Arquivo: " + AArquivoPFX + " não encontrado!");
  LerChavesPFX(LerArquivoBytesEAD(AArquivoPFX), Senha, AChavePublica, AChavePrivada);
}

void TVURuEAD::LerChavesPFX(const AnsiString& ADadosPFX, const std::string& Senha, AnsiString& AChavePublica,
                            AnsiString& AChavePrivada) {
  // Both outputs are emptied before anything can fail, so a caller that catches the exception
  // never sees keys left from an earlier call.
  AChavePublica.clear();
  AChavePrivada.clear();
  LiberarChave();
  Bio b = BioDeTexto(ADadosPFX);
  PKCS12* p12 = b ? d2i_PKCS12_bio(b.get(), nullptr) : nullptr;
  if (!p12) {
    ERR_clear_error();
    throw EVURuEADException("Erro ao ler PFX");
  }
  // The password is converted to ANSI bytes for the library, and this converted copy is wiped
  // right after the parse.
  std::string senha = TextoParaBytesAnsi(Senha);
  EVP_PKEY* chave = nullptr;
  X509* cert = nullptr;
  // PKCS12_parse hands over the key and the certificate as the caller's property. The certificate
  // is not used and is freed below; the key passes to fChave on success.
  const int ok = PKCS12_parse(p12, senha.c_str(), &chave, &cert, nullptr);
  OPENSSL_cleanse(senha.data(), senha.size());
  PKCS12_free(p12);
  X509_free(cert);
  ERR_clear_error();
  if (ok != 1 || !chave) {
    EVP_PKEY_free(chave);
    throw EVURuEADException("Erro ao interpretar PFX");
  }
  fChave = chave;
  AChavePrivada = PrivadaPEM();
  AChavePublica = PublicaPEM();
}

void TVURuEAD::CalcularModuloeExpoente(AnsiString& Modulo, AnsiString& Expoente) {
  // The destructor releases the key on return and on throw alike, including when LerChavePublica
  // itself fails.
  struct Liberar {
    TVURuEAD* e;
    ~Liberar() { e->LiberarChave(); }
  } liberar{this};
  LerChavePublica();
  Modulo.clear();
  Expoente.clear();
  BIGNUM* n = nullptr;
  BIGNUM* e = nullptr;
  EVP_PKEY* k = static_cast<EVP_PKEY*>(fChave);
  // A public PEM may hold another kind of key, such as an elliptic curve one, which has no
  // modulus. If only the second read fails, n is already allocated, so both are freed; BN_free
  // accepts null.
  if (!EVP_PKEY_is_a(k, "RSA") || EVP_PKEY_get_bn_param(k, OSSL_PKEY_PARAM_RSA_N, &n) != 1 ||
      EVP_PKEY_get_bn_param(k, OSSL_PKEY_PARAM_RSA_E, &e) != 1) {
    BN_free(n);
    BN_free(e);
    ERR_clear_error();
    throw EVURuEADException("Erro ao ler chave Publica RSA");
  }
  Modulo = Hexa(n);
  Expoente = Hexa(e);
  BN_free(n);
  BN_free(e);
}

AnsiString TVURuEAD::CalcularChavePublica() {
  struct Liberar {
    TVURuEAD* e;
    ~Liberar() { e->LiberarChave(); }
  } liberar{this};
  // The returned text is built before the guard's destructor runs, so the key is still present
  // while PublicaPEM writes it.
  LerChavePrivada();
  return PublicaPEM();
}

// Uses the same tag names that LerChaveXML looks for, so the result can be read back as a public
// key.
AnsiString TVURuEAD::GerarXMLeECFc(const std::string& NomeSwHouse) {
  AnsiString modulo, expoente;
  CalcularModuloeExpoente(modulo, expoente);
  return "<?xml version=\"1.0\"?>\r\n\r\n<empresa_desenvolvedora>\r\n  <nome>" + NomeSwHouse +
         "</nome>\r\n  <chave>\r\n    <modulo>" + modulo + "</modulo>\r\n    <expoente_publico>" + expoente +
         "</expoente_publico>\r\n  </chave>\r\n</empresa_desenvolvedora>\r\n";
}

bool TVURuEAD::GerarXMLeECFc(const std::string& NomeSwHouse, const std::string& Diretorio) {
  // A failed write surfaces as an exception, so a return from here means the file was written.
  GravarArquivoInteiro(CaminhoComBarra(Diretorio) + NomeSwHouse + ".xml", GerarXMLeECFc(NomeSwHouse) + "\r\n");
  return true;
}

AnsiString TVURuEAD::ConverteXMLeECFcParaOpenSSL(const std::string& ArquivoXML) {
  struct stat st {};
  if (::stat(ArquivoXML.c_str(), &st) != 0) throw EVURuEADException("Arquivo: " + ArquivoXML + " não encontrado!");
  LerChaveXML(LerArquivoBytesEAD(ArquivoXML));
  return PublicaPEM();
}

std::string TVURuEAD::ConverteChavePublicaParaOpenSSH() {
  AnsiString modulo, expoente;
  CalcularModuloeExpoente(modulo, expoente);
  // The order is fixed: type, exponent, modulus. These integers are signed, so a modulus with its
  // top bit set needs a zero byte in front to stay positive. With a 1024-bit modulus and exponent
  // 65537 the blob has 11 + 7 + 133 = 151 bytes.
  const std::string blob = Campo("ssh-rsa") + Campo(HexaPar(expoente)) + Campo(std::string(1, '\0') + HexaPar(modulo));
  return "ssh-rsa " + BytesParaBase64(blob);
}

std::string TVURuEAD::ConverterChavePublicaDeOpenSSH(const std::string& AChavePublicaOpenSSH) {
  const std::size_t a = AChavePublicaOpenSSH.find(' ');
  std::string b64;
  // Takes the part between the first and second blank, so a trailing comment is ignored. In
  // "ssh-rsa AAAA user" a is 7 and b is 12, giving four characters from position 8.
  if (a != std::string::npos) {
    const std::size_t b = AChavePublicaOpenSSH.find(' ', a + 1);
    b64 = AChavePublicaOpenSSH.substr(a + 1, b == std::string::npos ? b : b - a - 1);
  }
  const char* msg = "Conteudo de chave Publica de OpenSSH inválido";
  AnsiString blob;
  try {
    blob = Base64ParaBytes(b64);
  } catch (const EConvertError&) {
    throw EVURuEADException(msg);
  }
  std::size_t p = 0;
  // Reads the next length-prefixed field and moves p past it, so the order of the calls below is
  // the order of the blob.
  auto lerCampo = [&]() {
    if (p + 4 > blob.size()) throw EVURuEADException(msg);
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended and spoiling
    // the shifts.
    const auto u = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(blob[i])); };
    const std::uint32_t n = u(p) << 24 | u(p + 1) << 16 | u(p + 2) << 8 | u(p + 3);
    p += 4;
    // Compares with what is left, not p + n with the size, so a huge declared length cannot wrap
    // around. The test above ensures the subtraction does not go below zero.
    if (n > blob.size() - p) throw EVURuEADException(msg);
    std::string r = blob.substr(p, n);
    p += n;
    return r;
  };
  if (lerCampo() != "ssh-rsa") throw EVURuEADException(msg);
  const std::string e = lerCampo();
  const std::string n = lerCampo();
  // Reuses the XML path to build the key. The zero byte in front of the modulus only adds leading
  // zeros to the hexadecimal and does not change the number.
  LerChaveXML("<modulo>" + BytesParaHexa(n) + "</modulo><expoente_publico>" + BytesParaHexa(e) +
              "</expoente_publico>");
  return PublicaPEM();
}
