#include "VURuDFeOpenSSL.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

#include "VURuDFeSSL.h"
#include "VURuRepositorioCertificados.h"
#include "VURuDFeUtil.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

const char* const kNomesDigest[] = {"md2", "md4", "md5", "rmd160", "sha", "sha1", "sha256", "sha512"};

// The company certificates of many stations were exported the old way (RC2-40
// and 3DES inside the PKCS#12), which OpenSSL 3 keeps in its legacy provider.
// Loaded once, beside the default provider, for this back end and for the
// handshake of the HTTP client, which parses the same bytes.
// The provider stays loaded for the process's life, held here.
OSSL_PROVIDER* provedorLegado = nullptr;

void IniciarOpenSSL() {
  static std::once_flag uma;
  std::call_once(uma, [] { provedorLegado = OSSL_PROVIDER_try_load(nullptr, "legacy", 1); });
}

// Fetching a digest walks the providers under a lock; the signing path of every
// document needs one, so each is fetched once per process and kept.
const EVP_MD* DigestPorIndice(TSSLDgst Digest) {
  static std::array<EVP_MD*, std::size(kNomesDigest)> cache{};
  static std::array<std::once_flag, std::size(kNomesDigest)> feito;
  const std::size_t i = static_cast<std::size_t>(Digest);
  if (i >= cache.size()) return nullptr;
  IniciarOpenSSL();
  std::call_once(feito[i], [i] {
    ERR_set_mark();
    cache[i] = EVP_MD_fetch(nullptr, kNomesDigest[i], nullptr);
    ERR_pop_to_mark();
  });
  return cache[i];
}

std::string NomeDigest(TSSLDgst Digest) {
  const std::size_t i = static_cast<std::size_t>(Digest);
  return i < std::size(kNomesDigest) ? kNomesDigest[i] : std::to_string(i);
}

struct LiberaBIO {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct LiberaContexto {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using TBIO = std::unique_ptr<BIO, LiberaBIO>;
using TContexto = std::unique_ptr<EVP_MD_CTX, LiberaContexto>;

std::string UltimoErroOpenSSL() {
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return std::string();
  char buf[256];
  ERR_error_string_n(e, buf, sizeof(buf));
  return buf;
}

std::string LerBIO(BIO* b) {
  std::string r;
  char bloco[1024];
  int n;
  while ((n = BIO_read(b, bloco, sizeof(bloco))) > 0) r.append(bloco, static_cast<std::size_t>(n));
  return r;
}

std::string BytesDoASN1(const ASN1_STRING* s) {
  if (!s) return std::string();
  return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                     static_cast<std::size_t>(ASN1_STRING_length(s)));
}

// The value after an otherName's identifier: [0] length, then the value, an
// OCTET STRING cut to its content. Lengths never reach past the bytes there are.
std::string ValorOtherName(const std::string& Dados, std::size_t Pos) {
  const std::size_t ini = Pos + 4;
  if (ini >= Dados.size()) return std::string();
  const std::size_t tam = static_cast<unsigned char>(Dados[ini]);
  std::string valor = Dados.substr(ini + 1, tam);
  if (valor.size() >= 2 && valor[0] == '\x04')
    valor = valor.substr(2, static_cast<unsigned char>(valor[1]));
  return valor;
}

}  // namespace

// ", " between entries and " + " inside multi-valued ones; the strings come out
// as UTF-8, so company names with accents read as they were written.
std::string NomeX509(const X509_NAME* Nome) {
  TBIO b(BIO_new(BIO_s_mem()));
  if (!b || X509_NAME_print_ex(b.get(), Nome, 0, XN_FLAG_SEP_CPLUS_SPC | ASN1_STRFLGS_UTF8_CONVERT) < 0)
    return std::string();
  return LerBIO(b.get());
}

// notAfter in local time. The library reads both forms of the time (UTCTime with
// its 1950-2049 window, GeneralizedTime) as RFC 5280 says.
TDateTime DataVencimentoX509(const ASN1_TIME* t) {
  std::tm tm{};
  if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return 0;
  const std::time_t utc = timegm(&tm);
  std::tm local{};
  localtime_r(&utc, &local);
  TDateTime r = 0;
  TDateTime h = 0;
  if (!TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, r) ||
      !TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0, h))
    return 0;
  return r + h;
}

std::string LerCNPJDaExtensaoX509(X509* Cert) {
  // The end of the encoded identifier and the [0] tag of the otherName value:
  // 2.16.76.1.3.3 holds the CNPJ, 2.16.76.1.3.1 the holder's birth date and CPF.
  static const std::string kCNPJ("\x01\x03\x03\xA0", 4);
  static const std::string kCPF("\x01\x03\x01\xA0", 4);
  const int n = X509_get_ext_count(Cert);
  for (const std::string* marca : {&kCNPJ, &kCPF}) {
    for (int i = 0; i < n; ++i) {
      const std::string dados = BytesDoASN1(X509_EXTENSION_get_data(X509_get_ext(Cert, i)));
      const std::size_t p = dados.find(*marca);
      if (p == std::string::npos) continue;
      const std::string valor = Trim(ValorOtherName(dados, p));
      if (marca == &kCNPJ) return valor.substr(0, 14);
      return valor.size() > 8 ? valor.substr(8, 11) : std::string();
    }
  }
  return std::string();
}

TDFeOpenSSL::TDFeOpenSSL(TDFeSSL* ADFeSSL) : TDFeSSLCryptClass(ADFeSSL) { Clear(); }

TDFeOpenSSL::~TDFeOpenSSL() { LiberarChaves(); }

void TDFeOpenSSL::LiberarChaves() {
  for (EVP_MD_CTX*& c : FContextosAssinatura) {
    EVP_MD_CTX_free(c);
    c = nullptr;
  }
  EVP_PKEY_free(FPrivKey);
  FPrivKey = nullptr;
  X509_free(FCert);
  FCert = nullptr;
}

void* TDFeOpenSSL::GetCertContextWinApi() {
  if (!FpCertificadoLido) CarregarCertificado();
  if (!FCertContextWinApi && !FpDFeSSL->DadosPFX().empty())
    FCertContextWinApi = PFXDataToCertContextWinApi(FpDFeSSL->DadosPFX(), FpDFeSSL->Senha()).Contexto;
  return FCertContextWinApi.get();
}

void TDFeOpenSSL::CarregarCertificadoDeDadosPFX() {
  if (!LerPFX(FpDFeSSL->DadosPFX()))
    throw EVURuDFeException("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada");
}

void TDFeOpenSSL::Clear() {
  TDFeSSLCryptClass::Clear();
  FVersion.clear();
  FOldVersion = false;
}

std::string TDFeOpenSSL::Versao() { return OpenSSLVersion(); }

std::string TDFeOpenSSL::OpenSSLVersion() {
  OpenSSLOldVersion();
  return OpenSSL_version(OPENSSL_VERSION);
}

bool TDFeOpenSSL::OpenSSLOldVersion() {
  if (FVersion.empty()) {
    const unsigned long numero = OpenSSL_version_num();
    if (numero > 0) {
      // 0xMNNFFPPS as nine hexadecimal digits: major, minor and fix as two digits
      // each, then patch and status.
      char hexa[24];
      std::snprintf(hexa, sizeof(hexa), "%09lx", numero);
      const std::string h(hexa);
      FVersion = h.substr(0, 2) + "." + h.substr(2, 2) + "." + h.substr(4, 2) + "." + h.substr(6, 3);
    } else {
      const std::string texto = OpenSSL_version(OPENSSL_VERSION);
      const std::size_t a = texto.find(' ');
      const std::size_t b = a == std::string::npos ? a : texto.find(' ', a + 1);
      FVersion = a == std::string::npos ? texto : Trim(texto.substr(a + 1, b == std::string::npos ? b : b - a - 1));
    }
    FOldVersion = CompararVersoes(FVersion, "1.1.0") < 0;
  }
  return FOldVersion;
}

namespace {

// The last certificate read from PKCS#12 bytes, kept for the process: every
// sale's facade reads the same file, and unpacking it (the key derivations of
// its MAC and bags) costs more than the note's own signature. It is found again
// only by the digest of the same bytes and the same password.
struct PFXLido {
  std::mutex trava;
  std::array<unsigned char, 32> resumo{};
  bool valido = false;
  EVP_PKEY* chave = nullptr;
  X509* cert = nullptr;
};

PFXLido& UltimoPFX() {
  static PFXLido* p = new PFXLido;  // never freed: a send thread may outlive main
  return *p;
}

bool ResumoPFX(const AnsiString& Dados, const AnsiString& Senha, std::array<unsigned char, 32>& Resumo) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  unsigned int n = 0;
  const unsigned char separador = 0;
  const bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
                  EVP_DigestUpdate(ctx, Senha.data(), Senha.size()) == 1 &&
                  EVP_DigestUpdate(ctx, &separador, 1) == 1 &&
                  EVP_DigestUpdate(ctx, Dados.data(), Dados.size()) == 1 &&
                  EVP_DigestFinal_ex(ctx, Resumo.data(), &n) == 1 && n == Resumo.size();
  EVP_MD_CTX_free(ctx);
  return ok;
}

}  // namespace

bool TDFeOpenSSL::LerPFX(const AnsiString& DadosPFX) {
  IniciarOpenSSL();
  for (EVP_MD_CTX*& c : FContextosAssinatura) {
    EVP_MD_CTX_free(c);
    c = nullptr;
  }
  EVP_PKEY_free(FPrivKey);
  FPrivKey = nullptr;
  AnsiString senha = FpDFeSSL->Senha();
  std::array<unsigned char, 32> resumo{};
  const bool temResumo = ResumoPFX(DadosPFX, senha, resumo);
  PFXLido& ultimo = UltimoPFX();
  if (temResumo) {
    std::lock_guard<std::mutex> g(ultimo.trava);
    if (ultimo.valido && ultimo.resumo == resumo) {
      OPENSSL_cleanse(senha.data(), senha.size());
      LiberarChaves();
      EVP_PKEY_up_ref(ultimo.chave);
      X509_up_ref(ultimo.cert);
      FPrivKey = ultimo.chave;
      FCert = ultimo.cert;
      LerDadosDoX509(FCert);
      return true;
    }
  }
  TBIO b(BIO_new_mem_buf(DadosPFX.data(), static_cast<int>(DadosPFX.size())));
  PKCS12* p12 = b ? d2i_PKCS12_bio(b.get(), nullptr) : nullptr;
  if (!p12) {
    OPENSSL_cleanse(senha.data(), senha.size());
    ERR_clear_error();
    return false;
  }
  LiberarChaves();
  STACK_OF(X509)* cadeia = nullptr;
  const bool ok = PKCS12_parse(p12, senha.c_str(), &FPrivKey, &FCert, &cadeia) == 1 && FCert;
  OPENSSL_cleanse(senha.data(), senha.size());
  sk_X509_pop_free(cadeia, X509_free);
  PKCS12_free(p12);
  ERR_clear_error();
  if (!ok) {
    LiberarChaves();
    return false;
  }
  if (temResumo && FPrivKey) {
    std::lock_guard<std::mutex> g(ultimo.trava);
    EVP_PKEY_free(ultimo.chave);
    X509_free(ultimo.cert);
    EVP_PKEY_up_ref(FPrivKey);
    X509_up_ref(FCert);
    ultimo.chave = FPrivKey;
    ultimo.cert = FCert;
    ultimo.resumo = resumo;
    ultimo.valido = true;
  }
  LerDadosDoX509(FCert);
  return true;
}

void TDFeOpenSSL::LerDadosDoX509(X509* Cert) {
  TDadosCertificado& d = *FpDadosCertificado;
  d.Clear();
  d.NumeroSerie = BytesParaHexa(BytesDoASN1(X509_get0_serialNumber(Cert)));
  unsigned char sha1[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (X509_digest(Cert, EVP_sha1(), sha1, &n) == 1)
    d.ThumbPrint = BytesParaHexa(std::string(reinterpret_cast<char*>(sha1), n));
  d.SetSubjectName(NomeX509(X509_get_subject_name(Cert)));
  if (d.CNPJ.empty()) d.CNPJ = LerCNPJDaExtensaoX509(Cert);
  d.DataVenc = DataVencimentoX509(X509_get0_notAfter(Cert));
  d.SetIssuerName(NomeX509(X509_get_issuer_name(Cert)));
  unsigned char* der = nullptr;
  const int tam = i2d_X509(Cert, &der);
  if (tam > 0) d.DERBase64 = BytesParaBase64(std::string_view(reinterpret_cast<char*>(der), static_cast<std::size_t>(tam)));
  OPENSSL_free(der);
  d.Tipo = tpcA1;
}

// Setting up a signature looks the algorithm up among the providers and prepares
// the key each time; a copy of a context already set up skips both, and every
// note of the counter is signed with the same key and digest.
EVP_MD_CTX* TDFeOpenSSL::ContextoAssinatura(const EVP_MD* md, TSSLDgst Digest) {
  const std::size_t i = static_cast<std::size_t>(Digest);
  if (i >= FContextosAssinatura.size()) return nullptr;
  if (!FContextosAssinatura[i]) {
    EVP_MD_CTX* c = EVP_MD_CTX_new();
    if (!c || EVP_DigestSignInit(c, nullptr, md, nullptr, FPrivKey) != 1) {
      EVP_MD_CTX_free(c);
      return nullptr;
    }
    FContextosAssinatura[i] = c;
  }
  return FContextosAssinatura[i];
}

EVP_MD_CTX* TDFeOpenSSL::IniciarResumo(TSSLDgst Digest, bool Assina) {
  if (Assina && !FPrivKey) CarregarCertificado();
  const EVP_MD* md = DigestPorIndice(Digest);
  if (!md) throw EVURuDFeException("Erro ao carregar Digest: " + NomeDigest(Digest));
  if (Assina && !FPrivKey) throw EVURuDFeException("Certificado sem chave privada");
  TContexto ctx(EVP_MD_CTX_new());
  EVP_MD_CTX* modelo = Assina && ctx ? ContextoAssinatura(md, Digest) : nullptr;
  const bool iniciado = ctx && (Assina ? modelo && EVP_MD_CTX_copy_ex(ctx.get(), modelo) == 1
                                       : EVP_DigestInit_ex(ctx.get(), md, nullptr) == 1);
  if (!iniciado) throw EVURuDFeException("Erro ao calcular Hash: " + UltimoErroOpenSSL());
  // The copy signs once and is thrown away: its last step need not work on a
  // copy of its own, as it would to leave the context usable again.
  if (Assina) EVP_MD_CTX_set_flags(ctx.get(), EVP_MD_CTX_FLAG_FINALISE);
  return ctx.release();
}

AnsiString TDFeOpenSSL::FinalizarResumo(EVP_MD_CTX* Ctx, bool Assina) {
  AnsiString r;
  if (Assina) {
    std::size_t tam = 0;
    if (EVP_DigestSignFinal(Ctx, nullptr, &tam) != 1)
      throw EVURuDFeException("Erro ao assinar: " + UltimoErroOpenSSL());
    r.resize(tam);
    if (EVP_DigestSignFinal(Ctx, reinterpret_cast<unsigned char*>(r.data()), &tam) != 1)
      throw EVURuDFeException("Erro ao assinar: " + UltimoErroOpenSSL());
    r.resize(tam);
  } else {
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tam = 0;
    if (EVP_DigestFinal_ex(Ctx, resumo, &tam) != 1)
      throw EVURuDFeException("Erro ao calcular Hash: " + UltimoErroOpenSSL());
    r.assign(reinterpret_cast<char*>(resumo), tam);
  }
  return r;
}

AnsiString TDFeOpenSSL::CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) {
  TContexto ctx(IniciarResumo(Digest, Assina));
  AStream.clear();
  AStream.seekg(0);
  char bloco[32768];
  while (AStream.read(bloco, sizeof(bloco)) || AStream.gcount() > 0) {
    const std::size_t lidos = static_cast<std::size_t>(AStream.gcount());
    if ((Assina ? EVP_DigestSignUpdate(ctx.get(), bloco, lidos) : EVP_DigestUpdate(ctx.get(), bloco, lidos)) != 1)
      throw EVURuDFeException("Erro ao calcular Hash: " + UltimoErroOpenSSL());
    if (AStream.eof()) break;
  }
  return FinalizarResumo(ctx.get(), Assina);
}

// The bytes go to the digest where they are, in one step.
AnsiString TDFeOpenSSL::CalcHashDados(std::string_view Dados, TSSLDgst Digest, bool Assina) {
  TContexto ctx(IniciarResumo(Digest, Assina));
  if ((Assina ? EVP_DigestSignUpdate(ctx.get(), Dados.data(), Dados.size())
              : EVP_DigestUpdate(ctx.get(), Dados.data(), Dados.size())) != 1)
    throw EVURuDFeException("Erro ao calcular Hash: " + UltimoErroOpenSSL());
  return FinalizarResumo(ctx.get(), Assina);
}

bool TDFeOpenSSL::ValidarHash(std::istream& AStream, TSSLDgst Digest, const AnsiString& Hash, bool Assinado) {
  if (Assinado && !FCert) CarregarCertificado();
  const EVP_MD* md = DigestPorIndice(Digest);
  if (!md) throw EVURuDFeException("Erro ao carregar Digest: " + NomeDigest(Digest));
  if (!Assinado) {
    const AnsiString calculado = CalcHash(AStream, Digest, false);
    // The computed digest anywhere in Hash: some callers hand it with a prefix.
    return Hash.find(calculado) != AnsiString::npos;
  }
  EVP_PKEY* publica = FCert ? X509_get0_pubkey(FCert) : nullptr;
  TContexto ctx(EVP_MD_CTX_new());
  if (!publica || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, publica) != 1)
    throw EVURuDFeException("Erro ao calcular Hash: " + UltimoErroOpenSSL());
  AStream.clear();
  AStream.seekg(0);
  char bloco[32768];
  while (AStream.read(bloco, sizeof(bloco)) || AStream.gcount() > 0) {
    if (EVP_DigestVerifyUpdate(ctx.get(), bloco, static_cast<std::size_t>(AStream.gcount())) != 1)
      throw EVURuDFeException("Erro ao calcular Hash: " + UltimoErroOpenSSL());
    if (AStream.eof()) break;
  }
  const int r = EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(Hash.data()), Hash.size());
  ERR_clear_error();
  return r == 1;
}

void TDFeOpenSSL::DescarregarCertificado() {
  LiberarChaves();
  FCertContextWinApi.reset();
  TDFeSSLCryptClass::DescarregarCertificado();
}

bool TDFeOpenSSL::CarregarCertificadoPublico(const AnsiString& DadosX509Base64) {
  DescarregarCertificado();
  AnsiString der;
  try {
    der = Base64ParaBytes(DadosX509Base64);
  } catch (const EConvertError&) {
    return false;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(der.data());
  FCert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  ERR_clear_error();
  if (!FCert) return false;
  LerDadosDoX509(FCert);
  return true;
}
