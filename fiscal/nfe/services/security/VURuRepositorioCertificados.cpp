/*
 * Keeps certificates and their keys in folders that play the part of system stores, and converts
 * between PKCS#12 data and in-memory contexts. Opening a store reads only the public files and
 * notes the PFX file or token entry beside each; the private key is fetched later by
 * AdquirirChavePrivada, once a password is at hand. Contexts share OpenSSL objects by reference
 * count, and each context releases its own references when it is destroyed. Most functions clear
 * the OpenSSL error queue after attempts that may fail, so that old errors do not surface in a
 * later, unrelated call.
 */
#include "VURuRepositorioCertificados.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "VURuDFeSSL.h"
#include "VURuDFeUtil.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace {

// Empty means that the default folder of PastaStoreSistema applies. A change affects stores opened
// afterwards, not those already open.
std::string& PastaMaquina() {
  static std::string p;
  return p;
}

// PKCS#12 files of many stations were made the old way (RC2-40 and 3DES); the
// legacy provider reads them. Loaded once and kept for the process's life.
void IniciarProvedoresStore() {
  static std::once_flag uma;
  std::call_once(uma, [] {
    // The last argument keeps OpenSSL's fallback to the default provider; loading a provider the
    // plain way would switch that off and take the modern algorithms away. A missing legacy
    // provider is tolerated, as newer files do not need it.
    OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
    ERR_clear_error();
  });
}

// A file that cannot be opened gives an empty string, which the callers' parsers then reject.
AnsiString LerArquivoStore(const fs::path& Caminho) {
  std::ifstream f(Caminho, std::ios::binary);
  return AnsiString(std::istreambuf_iterator<char>(f), {});
}

// A public certificate file, PEM or DER.
X509* LerCertificadoPublico(const AnsiString& Bytes) {
  // PEM is tried first, and a file with several PEM certificates yields its first one.
  BIO* b = BIO_new_mem_buf(Bytes.data(), static_cast<int>(Bytes.size()));
  X509* c = b ? PEM_read_bio_X509(b, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(b);
  if (!c) {
    // d2i_X509 moves the pointer it is given, so it gets a local one.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(Bytes.data());
    c = d2i_X509(nullptr, &p, static_cast<long>(Bytes.size()));
  }
  ERR_clear_error();
  return c;
}

// Reads "name=value" lines. Names ignore case, only the first equals sign splits ("Id = a=b" gives
// the value "a=b"), unknown names are skipped and a repeated name keeps its last value. The module
// and the token are required; the id may be missing.
std::unique_ptr<TChaveToken> LerEntradaToken(const fs::path& Caminho) {
  std::ifstream f(Caminho);
  if (!f) return nullptr;
  auto t = std::make_unique<TChaveToken>();
  std::string linha;
  while (std::getline(f, linha)) {
    const std::size_t eq = linha.find('=');
    if (eq == std::string::npos) continue;
    const std::string chave = LowerCase(Trim(linha.substr(0, eq)));
    const std::string valor = Trim(linha.substr(eq + 1));
    if (chave == "modulo") t->Modulo = valor;
    else if (chave == "token") t->Token = valor;
    else if (chave == "id") t->Id = valor;
  }
  if (t->Modulo.empty() || t->Token.empty()) return nullptr;
  return t;
}

// A mismatch is an ordinary answer while keys are being paired with certificates, so the error
// OpenSSL records for it is cleared.
bool ChavePrivadaConfere(X509* Cert, EVP_PKEY* Chave) {
  const bool ok = Cert && Chave && X509_check_private_key(Cert, Chave) == 1;
  ERR_clear_error();
  return ok;
}

}  // namespace

namespace quorvi::internal {
void DefinirPastaStoresMaquina(const std::string& Pasta) { PastaMaquina() = Pasta; }
}  // namespace quorvi::internal

TCertContextWinApi::~TCertContextWinApi() {
  X509_free(Cert);
  EVP_PKEY_free(Chave);
  for (X509* c : Outros) X509_free(c);
}

// The certificate and key objects are shared by raising their counts, while the token description
// is copied. Either context can then be destroyed first.
TCertContextPtr DuplicarContexto(const TCertContextWinApi& Origem) {
  auto c = std::make_unique<TCertContextWinApi>();
  if (Origem.Cert && X509_up_ref(Origem.Cert) == 1) c->Cert = Origem.Cert;
  if (Origem.Chave && EVP_PKEY_up_ref(Origem.Chave) == 1) c->Chave = Origem.Chave;
  for (X509* o : Origem.Outros)
    if (X509_up_ref(o) == 1) c->Outros.push_back(o);
  c->ArquivoPFX = Origem.ArquivoPFX;
  if (Origem.Token) c->Token = std::make_unique<TChaveToken>(*Origem.Token);
  return c;
}

// The context has a certificate but no key, PFX file or token, so AdquirirChavePrivada returns
// false for it.
TCertContextPtr ContextoDeDER(const AnsiString& DER) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(DER.data());
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(DER.size()));
  ERR_clear_error();
  if (!x) return nullptr;
  auto c = std::make_unique<TCertContextWinApi>();
  c->Cert = x;
  return c;
}

// Only the machine location uses the configurable folder; other locations lead to the folder
// beside the program. With the machine folder set to "/srv/c", the name "MY" gives "/srv/c/MY".
std::string PastaStoreSistema(TSSLStoreLocation Local, const std::string& Nome) {
  if (Local != slLocalMachine) return PastaAplicacao() + "Certificados/" + Nome;
  const fs::path base = PastaMaquina().empty() ? fs::path("/etc/quorvi/certificados") : fs::path(PastaMaquina());
  return (base / Nome).string();
}

TCertStorePtr NovoStoreMemoria(const std::string& Nome) {
  auto s = std::make_unique<TCertStoreWinApi>();
  s->Nome = Nome;
  return s;
}

// Returns nullptr when the folder cannot be read; an existing folder without certificates gives an
// empty store.
TCertStorePtr AbrirStoreSistema(TSSLStoreLocation Local, const std::string& Nome) {
  const fs::path pasta = PastaStoreSistema(Local, Nome);
  std::error_code ec;
  std::vector<fs::path> publicos;
  fs::directory_iterator it(pasta, ec);
  if (ec) return nullptr;
  for (const fs::directory_entry& e : it) {
    const std::string ext = LowerCase(e.path().extension().string());
    if ((ext == ".pem" || ext == ".crt" || ext == ".cer") && e.is_regular_file(ec)) publicos.push_back(e.path());
  }
  // Directory order is unspecified, so sorting keeps the certificates in the same order from one
  // opening to the next.
  std::sort(publicos.begin(), publicos.end());
  auto s = std::make_unique<TCertStoreWinApi>();
  s->Nome = Nome;
  s->Pasta = pasta.string();
  for (const fs::path& p : publicos) {
    X509* x = LerCertificadoPublico(LerArquivoStore(p));
    if (!x) continue;  // a stray file is no certificate of the store
    auto c = std::make_unique<TCertContextWinApi>();
    c->Cert = x;
    // File names are case sensitive here, hence both spellings. The first match wins: "loja.crt"
    // beside "loja.p12" and "loja.pfx" takes "loja.pfx".
    for (const char* ext : {".pfx", ".p12", ".PFX", ".P12"}) {
      fs::path pfx = p;
      pfx.replace_extension(ext);
      if (fs::is_regular_file(pfx, ec)) {
        c->ArquivoPFX = pfx.string();
        break;
      }
    }
    fs::path p11 = p;
    p11.replace_extension(".p11");
    // The token entry is read only when there is no PFX file, so a context built here never has
    // both.
    if (c->ArquivoPFX.empty() && fs::is_regular_file(p11, ec)) c->Token = LerEntradaToken(p11);
    s->Certificados.push_back(std::move(c));
  }
  return s;
}

// For a token, true means that it is present: Contexto.Chave stays null and the key has to be
// asked of the token itself.
bool AdquirirChavePrivada(TCertContextWinApi& Contexto, const AnsiString& Senha) {
  if (Contexto.Chave) return true;
  if (Contexto.Token) return token_pkcs11::Presente(*Contexto.Token);
  if (Contexto.ArquivoPFX.empty()) return false;
  try {
    TPFXImportado i = PFXDataToCertContextWinApi(LerArquivoStore(Contexto.ArquivoPFX), Senha);
    // The key is taken only when it is this certificate's.
    if (!ChavePrivadaConfere(Contexto.Cert, i.Contexto->Chave)) return false;
    // The swap moves ownership without touching a reference count, and what remains in the import
    // is freed with it. The chain is taken only when the context has none yet.
    std::swap(Contexto.Chave, i.Contexto->Chave);
    if (Contexto.Outros.empty()) std::swap(Contexto.Outros, i.Contexto->Outros);
    return true;
  } catch (const EVURuDFeException&) {
    return false;
  }
}

// Returns a memory store with all certificates of the file, and a separate context for the first
// one that has its key. Damaged data, a wrong password, no certificate or no matching key throw.
TPFXImportado PFXDataToCertContextWinApi(const AnsiString& DadosPFX, const AnsiString& Senha) {
  IniciarProvedoresStore();
  BIO* b = BIO_new_mem_buf(DadosPFX.data(), static_cast<int>(DadosPFX.size()));
  PKCS12* p12 = b ? d2i_PKCS12_bio(b, nullptr) : nullptr;
  BIO_free(b);
  ERR_clear_error();
  if (!p12) throw EVURuDFeException("PFXDataToCertContextWinApi: DadosPFX informado não são válidos");
  // A private copy, so that it can be wiped after use; the caller's string is left alone.
  AnsiString senha = Senha;
  // An empty password can be encoded in two ways in PKCS#12, as an empty string or as none at all,
  // so both are tried against the MAC.
  const bool senhaOk = PKCS12_verify_mac(p12, senha.c_str(), static_cast<int>(senha.size())) == 1 ||
                       (senha.empty() && PKCS12_verify_mac(p12, nullptr, 0) == 1);
  ERR_clear_error();
  if (!senhaOk) {
    OPENSSL_cleanse(senha.data(), senha.size());
    PKCS12_free(p12);
    throw EVURuDFeException("PFXDataToCertContextWinApi: Senha informada está errada");
  }
  // Every bag in its order: the certificates, and the keys matched to them.
  STACK_OF(PKCS7)* seguros = PKCS12_unpack_authsafes(p12);
  std::vector<X509*> certificados;
  std::vector<EVP_PKEY*> chaves;
  for (int i = 0; seguros && i < sk_PKCS7_num(seguros); ++i) {
    PKCS7* p7 = sk_PKCS7_value(seguros, i);
    const int nid = OBJ_obj2nid(p7->type);
    // Plain and password-encrypted containers are opened; other kinds give null and are skipped by
    // the loop below.
    STACK_OF(PKCS12_SAFEBAG)* sacos = nid == NID_pkcs7_data ? PKCS12_unpack_p7data(p7)
                                      : nid == NID_pkcs7_encrypted
                                          ? PKCS12_unpack_p7encdata(p7, senha.c_str(), static_cast<int>(senha.size()))
                                          : nullptr;
    for (int j = 0; sacos && j < sk_PKCS12_SAFEBAG_num(sacos); ++j) {
      const PKCS12_SAFEBAG* saco = sk_PKCS12_SAFEBAG_value(sacos, j);
      switch (PKCS12_SAFEBAG_get_nid(saco)) {
        case NID_certBag:
          if (X509* x = PKCS12_SAFEBAG_get1_cert(saco)) certificados.push_back(x);
          break;
        case NID_keyBag:
          if (EVP_PKEY* k = EVP_PKCS82PKEY(PKCS12_SAFEBAG_get0_p8inf(saco))) chaves.push_back(k);
          break;
        case NID_pkcs8ShroudedKeyBag:
          // The inner structure is only a step towards the key and is freed at once. A bag that
          // cannot be decrypted is passed over, and the missing key shows when no certificate
          // matches.
          if (PKCS8_PRIV_KEY_INFO* p8 = PKCS12_decrypt_skey(saco, senha.c_str(), static_cast<int>(senha.size()))) {
            if (EVP_PKEY* k = EVP_PKCS82PKEY(p8)) chaves.push_back(k);
            PKCS8_PRIV_KEY_INFO_free(p8);
          }
          break;
        default: break;
      }
    }
    // The extracted certificates and keys hold their own references, so the bags can go.
    sk_PKCS12_SAFEBAG_pop_free(sacos, PKCS12_SAFEBAG_free);
  }
  sk_PKCS7_pop_free(seguros, PKCS7_free);
  OPENSSL_cleanse(senha.data(), senha.size());
  PKCS12_free(p12);
  ERR_clear_error();
  if (certificados.empty()) {
    for (EVP_PKEY* k : chaves) EVP_PKEY_free(k);
    throw EVURuDFeException("PFXDataToCertContextWinApi: Falha em \"PFXImportCertStore\" Erro: " + CodigoErroHexa());
  }

  TPFXImportado r;
  r.Store = NovoStoreMemoria("");
  for (X509* x : certificados) {
    auto c = std::make_unique<TCertContextWinApi>();
    c->Cert = x;
    // The swap leaves null in the list, so a key goes to one certificate only. If two keys fit the
    // same certificate, the later one stays and the earlier one returns to the list, to be freed
    // below.
    for (EVP_PKEY*& k : chaves)
      if (k && ChavePrivadaConfere(x, k)) std::swap(c->Chave, k);
    r.Store->Certificados.push_back(std::move(c));
  }
  for (EVP_PKEY* k : chaves) EVP_PKEY_free(k);
  for (const TCertContextPtr& c : r.Store->Certificados) {
    if (!c->Chave) continue;
    r.Contexto = DuplicarContexto(*c);
    // With a root, an intermediate and a leaf that has the key, Contexto is the leaf and Outros
    // holds the root and the intermediate, in file order.
    for (const TCertContextPtr& o : r.Store->Certificados)
      if (o != c && X509_up_ref(o->Cert) == 1) r.Contexto->Outros.push_back(o->Cert);
    return r;
  }
  throw EVURuDFeException("PFXDataToCertContextWinApi: Falha ao localizar o Certificado com a Chave Privada.");
}

AnsiString ExportCertStoreToPFXData(const TCertContextWinApi& Contexto, const AnsiString& Senha) {
  if (!Contexto.Cert) throw EVURuDFeException("ExportCertStoreToPFXData: Falha Criando Store. Erro: " + CodigoErroHexa());
  // The key has to be in memory already: a context whose PFX file has not been read yet is refused
  // just like a token.
  if (!Contexto.Chave || Contexto.Token)
    throw EVURuDFeExceptionNoPrivateKey("Certificado não permite Exportar Chave Privada.");
  // The chain: the certificates that came with it, then the trusted authorities
  // beside the program, walked up from the certificate's issuer.
  std::vector<X509*> conhecidos(Contexto.Outros.begin(), Contexto.Outros.end());
  std::vector<X509*> daPasta;
  std::error_code ec;
  // With the error code passed, a missing folder simply gives no entries, and the chain is built
  // from the certificates that came along.
  for (const fs::directory_entry& e : fs::directory_iterator(PastaCertificadosAC(), ec)) {
    BIO* b = BIO_new_file(e.path().c_str(), "r");
    while (X509* x = b ? PEM_read_bio_X509(b, nullptr, nullptr, nullptr) : nullptr) daPasta.push_back(x);
    BIO_free(b);
  }
  ERR_clear_error();
  conhecidos.insert(conhecidos.end(), daPasta.begin(), daPasta.end());
  STACK_OF(X509)* cadeia = sk_X509_new_null();
  X509* atual = Contexto.Cert;
  // Leaf, intermediate and root give the chain intermediate, root: the third pass sees a
  // self-issued certificate and stops. The limit of 10 ends the walk when authorities certify each
  // other in a circle.
  for (std::size_t passos = 0; cadeia && passos < 10; ++passos) {
    if (X509_check_issued(atual, atual) == X509_V_OK) break;  // a root
    X509* emissor = nullptr;
    // There is no early exit, so the last match counts, and an authority from the folder goes
    // before one that came with the certificate.
    for (X509* c : conhecidos)
      if (c != atual && X509_check_issued(c, atual) == X509_V_OK) emissor = c;
    if (!emissor) break;
    sk_X509_push(cadeia, emissor);
    atual = emissor;
  }
  ERR_clear_error();
  AnsiString senha = Senha;
  // The zeros select OpenSSL's default algorithms and iteration counts.
  PKCS12* p12 = PKCS12_create(senha.c_str(), nullptr, Contexto.Chave, Contexto.Cert, cadeia, 0, 0, 0, 0, 0);
  OPENSSL_cleanse(senha.data(), senha.size());
  // Pushing took no references, so only the stack is freed here. The certificates stay with the
  // context or with daPasta, which must therefore outlive PKCS12_create.
  sk_X509_free(cadeia);
  for (X509* x : daPasta) X509_free(x);
  AnsiString r;
  if (p12) {
    // Starting from null makes OpenSSL allocate the buffer, which then has to be released with
    // OPENSSL_free. A failure leaves r empty, and that is what the final test reports.
    unsigned char* der = nullptr;
    const int n = i2d_PKCS12(p12, &der);
    if (n > 0) r.assign(reinterpret_cast<char*>(der), static_cast<std::size_t>(n));
    OPENSSL_free(der);
    PKCS12_free(p12);
  }
  ERR_clear_error();
  if (r.empty())
    throw EVURuDFeException("ExportCertStoreToPFXData: Falha em \"PFXExportCertStoreEx\" Erro: " + CodigoErroHexa());
  return r;
}

// Returns the serial in hexadecimal, or an empty text when it cannot be read.
std::string LerNumeroSerieCertificado(const X509* Cert) {
  // The serial as it is encoded, the leading zero of a number whose high bit is
  // set included: that is how the platform's stores give it, and so the serial
  // numbers that stations keep in their settings are written.
  const ASN1_INTEGER* s = X509_get0_serialNumber(Cert);
  unsigned char* der = nullptr;
  const int n = s ? i2d_ASN1_INTEGER(s, &der) : 0;
  std::string r;
  if (n > 2) {
    const unsigned char* p = der;
    long tam = 0;
    int tag = 0, classe = 0;
    // ASN1_get_object steps over tag and length and sets 0x80 on a broken header. The encoding 02
    // 03 00 8F 01 leaves the three bytes 00 8F 01, leading zero included.
    if (!(ASN1_get_object(&p, &tam, &tag, &classe, n) & 0x80) && tam > 0)
      r = BytesParaHexa(std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(tam)));
  }
  OPENSSL_free(der);
  ERR_clear_error();
  return Trim(r);
}

// Lists only the otherName entries of the extension; e-mail and DNS names are skipped. Without the
// extension the text is empty.
std::string TextoExtensaoNomeAlternativo(X509* Cert) {
  GENERAL_NAMES* nomes = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(Cert, NID_subject_alt_name, nullptr, nullptr));
  ERR_clear_error();
  if (!nomes) return std::string();
  std::string r;
  for (int i = 0; i < sk_GENERAL_NAME_num(nomes); ++i) {
    const GENERAL_NAME* g = sk_GENERAL_NAME_value(nomes, i);
    if (g->type != GEN_OTHERNAME) continue;
    char oid[80];
    // The final 1 asks for the dotted number even when OpenSSL knows a name for the identifier.
    OBJ_obj2txt(oid, sizeof(oid), g->d.otherName->type_id, 1);
    unsigned char* der = nullptr;
    // The whole encoded value is written, tag and length included: a UTF8String "AB" appears as
    // "0c 02 41 42". A failed encoding gives a negative count, and the hexadecimal part stays
    // empty.
    const int n = i2d_ASN1_TYPE(g->d.otherName->value, &der);
    std::string hexa;
    for (int j = 0; j < n; ++j) {
      static const char* const kDigitos = "0123456789abcdef";
      if (j) hexa += ' ';
      hexa += kDigitos[der[j] >> 4];
      hexa += kDigitos[der[j] & 15];
    }
    OPENSSL_free(der);
    r += "Outro Nome:\r\n     " + std::string(oid) + "=" + hexa + "\r\n";
  }
  GENERAL_NAMES_free(nomes);
  return r;
}
