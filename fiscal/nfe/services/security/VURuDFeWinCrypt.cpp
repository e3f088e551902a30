#include "VURuDFeWinCrypt.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <array>
#include <cstdio>
#include <mutex>

#include "VURuDFeOpenSSL.h"
#include "VURuDFeSSL.h"
#include "VURuDFeUtil.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

// Serial numbers whose token has been given its PIN in this process, each
// followed by ",". Not locked: the back ends run on the thread that uses the
// facade, never on two at once.
std::string gListaPIN;

TDialogoSelecaoCertificado& Dialogo() {
  static TDialogoSelecaoCertificado d;
  return d;
}

const char* const kNomesDgst[] = {"dgstMD2", "dgstMD4",  "dgstMD5",    "dgstRMD160",
                                  "dgstSHA", "dgstSHA1", "dgstSHA256", "dgstSHA512"};
const char* const kAlgoritmos[] = {"MD2", "MD4", "MD5", nullptr, "SHA1", "SHA1", "SHA256", "SHA512"};

std::string NomeDgstWinCrypt(TSSLDgst d) {
  const std::size_t i = static_cast<std::size_t>(d);
  return i < std::size(kNomesDgst) ? kNomesDgst[i] : std::to_string(i);
}

// A provider's failure inside the digest steps, with the code its message ends with.
struct FalhaProvedor {
  std::string Mensagem;
  std::uint32_t Codigo;
};

std::string Hexa8(std::uint32_t c) {
  char b[16];
  std::snprintf(b, sizeof(b), "%.8X", c);
  return b;
}

// Fetched once per process: looking an algorithm up walks the providers under a lock.
const EVP_MD* AlgoritmoWinCrypt(TSSLDgst Digest) {
  static std::array<EVP_MD*, std::size(kAlgoritmos)> cache{};
  static std::array<std::once_flag, std::size(kAlgoritmos)> feito;
  const std::size_t i = static_cast<std::size_t>(Digest);
  std::call_once(feito[i], [i] {
    cache[i] = EVP_MD_fetch(nullptr, kAlgoritmos[i], nullptr);
    ERR_clear_error();
  });
  return cache[i];
}

const EVP_MD* AlgoritmoOuRecusa(TSSLDgst Digest, const std::string& Classe) {
  const std::size_t i = static_cast<std::size_t>(Digest);
  if (i >= std::size(kAlgoritmos) || !kAlgoritmos[i])
    throw EVURuDFeException("Digest " + NomeDgstWinCrypt(Digest) + " não suportado em " + Classe);
  return AlgoritmoWinCrypt(Digest);
}

// Feeds the stream from its start in blocks of 32 KiB.
template <class F>
void LerEmBlocosWinCrypt(std::istream& s, F&& f) {
  s.clear();
  s.seekg(0);
  char bloco[32768];
  while (s.read(bloco, sizeof(bloco)) || s.gcount() > 0) {
    if (!f(bloco, static_cast<std::size_t>(s.gcount()))) throw FalhaProvedor{"CryptHashData", 0x80090009};
    if (s.eof()) break;
  }
}

struct LiberaCtxWinCrypt {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using TCtxWinCrypt = std::unique_ptr<EVP_MD_CTX, LiberaCtxWinCrypt>;

}  // namespace

namespace quorvi::internal {
std::string SeriesComPINDado() { return gListaPIN; }
}  // namespace quorvi::internal

void DefinirDialogoSelecaoCertificado(TDialogoSelecaoCertificado D) { Dialogo() = std::move(D); }
TDialogoSelecaoCertificado DialogoSelecaoCertificado() { return Dialogo(); }

std::string TextoErroProvedor(std::uint32_t Codigo) {
  switch (Codigo) {
    case kNTE_KEYSET_NOT_DEF: return "Provedor de Criptografia não encontrado. Verifique a configuração do Certificado";
    case kNTE_BAD_KEYSET: return "O recipiente da chave não pôde ser aberto";
    case kNTE_KEYSET_ENTRY_BAD: return "Estrutura de Chave obtida no Provedor de Criptografia está corrompida";
    default:
      return "Falha em obter Provedor de Criptografia do Certificado. Erro: " +
             (Codigo ? Hexa8(Codigo) : CodigoErroHexa());
  }
}

TDFeWinCrypt::TDFeWinCrypt(TDFeSSL* ADFeSSL) : TDFeSSLCryptClass(ADFeSSL) { Clear(); }

TDFeWinCrypt::~TDFeWinCrypt() { TDFeWinCrypt::DescarregarCertificado(); }

void* TDFeWinCrypt::GetCertContextWinApi() {
  if (!FpCertificadoLido) CarregarCertificado();
  return FpCertContext.get();
}

AnsiString TDFeWinCrypt::GetCertPFXData() {
  if (FpPFXData.empty()) {
    if (!FpCertificadoLido) CarregarCertificado();
    if (!FpDFeSSL->DadosPFX().empty())
      FpPFXData = FpDFeSSL->DadosPFX();
    else {
      if (FpCertContext && !FpCertContext->Token) AdquirirChavePrivada(*FpCertContext, FpDFeSSL->Senha());
      FpPFXData = ExportCertStoreToPFXData(*FpCertContext, FpDFeSSL->Senha());
    }
  }
  return FpPFXData;
}

void TDFeWinCrypt::CarregarCertificadoDeDadosPFX() {
  TPFXImportado i = PFXDataToCertContextWinApi(FpDFeSSL->DadosPFX(), FpDFeSSL->Senha());
  FpStore = std::move(i.Store);
  FpCertContext = std::move(i.Contexto);
}

void TDFeWinCrypt::AbrirStore() {
  if (FpStore) return;
  FpStore = AbrirStoreSistema(FpDFeSSL->StoreLocation, FpDFeSSL->StoreName);
  if (!FpStore)
    throw EVURuDFeException("TDFeWinCrypt. Erro ao abrir StoreName: " + FpDFeSSL->StoreName +
                            " Location: " + std::to_string(static_cast<int>(FpDFeSSL->StoreLocation)));
}

void TDFeWinCrypt::FecharStore() { FpStore.reset(); }

void TDFeWinCrypt::CarregarCertificadoDeNumeroSerie() {
  AbrirStore();
  for (const TCertContextPtr& c : FpStore->Certificados) {
    if (LerNumeroSerieCertificado(c->Cert) != FpDFeSSL->NumeroSerie()) continue;
    FpCertContext = DuplicarContexto(*c);
    return;
  }
  // Not found: no context, and the reading that follows says so.
}

void TDFeWinCrypt::LerDadosDoCertificado(TCertContextWinApi& C, TDadosCertificado& D, bool ComTipo) {
  D.Clear();
  if (ComTipo && AdquirirChavePrivada(C, FpDFeSSL->Senha())) D.Tipo = C.Token ? tpcA3 : tpcA1;
  D.NumeroSerie = LerNumeroSerieCertificado(C.Cert);
  unsigned char sha1[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (X509_digest(C.Cert, EVP_sha1(), sha1, &n) != 1)
    throw EVURuDFeException("GetHashSHA1: Erro obtendo \"CERT_HASH_PROP_ID\"");
  D.ThumbPrint = BytesParaHexa(std::string(reinterpret_cast<char*>(sha1), n));
  D.SetSubjectName(NomeX509(X509_get_subject_name(C.Cert)));
  if (D.CNPJ.empty()) D.CNPJ = LerCNPJDaExtensaoX509(C.Cert);
  D.DataVenc = DataVencimentoX509(X509_get0_notAfter(C.Cert));
  D.SetIssuerName(NomeX509(X509_get_issuer_name(C.Cert)));
  unsigned char* der = nullptr;
  const int tam = i2d_X509(C.Cert, &der);
  if (tam > 0) D.DERBase64 = BytesParaBase64(std::string_view(reinterpret_cast<char*>(der), static_cast<std::size_t>(tam)));
  OPENSSL_free(der);
}

void TDFeWinCrypt::DefinirPINCertificado(TCertContextWinApi& C, const std::string& PIN, bool ErroQualquer) {
  if (!AdquirirChavePrivada(C, FpDFeSSL->Senha())) throw EVURuDFeException(TextoErroProvedor(kNTE_BAD_KEYSET));
  if (!C.Token) return;  // a key on disk takes no PIN
  const std::uint32_t codigo = token_pkcs11::DefinirPIN(*C.Token, PIN);
  switch (codigo) {
    case kPINCorreto:
    case kSemToken: return;
    case kPINErrado: throw EVURuDFeException("O cartão não pode ser acessado porque o PIN errado foi apresentado.");
    case kPINBloqueado:
      throw EVURuDFeException(
          "O cartão não pode ser acessado porque o número máximo de tentativas de entrada de PIN foi atingido");
    default:
      if (ErroQualquer) throw EVURuDFeException("Falha ao Definir PIN do Certificado. Erro: " + Hexa8(codigo));
  }
}

void TDFeWinCrypt::PreencherDadosCertificado() {
  if (!FpCertContext) throw EVURuDFeException("Certificado Digital não Carregado!");
  LerDadosDoCertificado(*FpCertContext, *FpDadosCertificado, true);
  FpCertificadoLido = true;
  const std::string serie = FpDadosCertificado->NumeroSerie;
  const AnsiString senha = FpDFeSSL->Senha();
  if (FpDadosCertificado->Tipo != tpcA3 || senha.empty() || gListaPIN.find(serie + ",") != std::string::npos) return;
  try {
    DefinirPINCertificado(*FpCertContext, senha, false);
  } catch (const EVURuDFeException&) {
    // A wrong PIN is not tried again: the password goes.
    FpDFeSSL->SetSenha("");
    throw;
  }
  gListaPIN += serie + ",";
}

std::string TDFeWinCrypt::Versao() { return "crypt32.dll " + LerVersaoRecurso("crypt32.dll"); }

AnsiString TDFeWinCrypt::CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) {
  const EVP_MD* md = AlgoritmoOuRecusa(Digest, ClassName());
  try {
    EVP_PKEY* chave = nullptr;
    bool liberar = false;
    if (Assina) {
      if (!FpCertificadoLido) CarregarCertificado();
      if (!FpCertContext) throw FalhaProvedor{"Certificado não pode ser carregado po MS CryptoAPI", 0};
      if (FpCertContext->Token) {
        chave = token_pkcs11::ChavePrivada(*FpCertContext->Token);
        liberar = true;
      } else if (AdquirirChavePrivada(*FpCertContext, FpDFeSSL->Senha())) {
        chave = FpCertContext->Chave;
      }
      if (!chave) throw FalhaProvedor{TextoErroProvedor(kNTE_BAD_KEYSET), kNTE_BAD_KEYSET};
    }
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> dono(liberar ? chave : nullptr, EVP_PKEY_free);
    if (!md)
      throw FalhaProvedor{"O Provedor de Criptografia não suporta o algoritmo: " + NomeDgstWinCrypt(Digest), kNTE_BAD_ALGID};
    TCtxWinCrypt ctx(EVP_MD_CTX_new());
    const bool iniciado = ctx && (Assina ? EVP_DigestSignInit(ctx.get(), nullptr, md, nullptr, chave) == 1
                                         : EVP_DigestInit_ex(ctx.get(), md, nullptr) == 1);
    if (!iniciado) throw FalhaProvedor{"CryptCreateHash", static_cast<std::uint32_t>(ERR_peek_last_error())};
    LerEmBlocosWinCrypt(AStream, [&](const char* b, std::size_t n) {
      return (Assina ? EVP_DigestSignUpdate(ctx.get(), b, n) : EVP_DigestUpdate(ctx.get(), b, n)) == 1;
    });
    AnsiString r;
    if (Assina) {
      std::size_t tam = 0;
      if (EVP_DigestSignFinal(ctx.get(), nullptr, &tam) != 1)
        throw FalhaProvedor{"CryptSignHash", static_cast<std::uint32_t>(ERR_peek_last_error())};
      r.resize(tam);
      if (EVP_DigestSignFinal(ctx.get(), reinterpret_cast<unsigned char*>(r.data()), &tam) != 1)
        throw FalhaProvedor{"CryptSignHash", static_cast<std::uint32_t>(ERR_peek_last_error())};
      r.resize(tam);
      // An RSA signature is a number as long as the modulus: one that came out
      // shorter gets its high-order zero bytes back, so every verifier takes it.
      const int tamChave = EVP_PKEY_get_size(chave);
      if (tamChave > 0 && r.size() < static_cast<std::size_t>(tamChave))
        r.insert(0, static_cast<std::size_t>(tamChave) - r.size(), '\0');
    } else {
      unsigned char resumo[EVP_MAX_MD_SIZE];
      unsigned int tam = 0;
      if (EVP_DigestFinal_ex(ctx.get(), resumo, &tam) != 1)
        throw FalhaProvedor{"CryptGetHashParam", static_cast<std::uint32_t>(ERR_peek_last_error())};
      r.assign(reinterpret_cast<char*>(resumo), tam);
    }
    ERR_clear_error();
    return r;
  } catch (const FalhaProvedor& f) {
    ERR_clear_error();
    throw EVURuDFeException(f.Mensagem + " , erro: $" + (f.Codigo ? Hexa8(f.Codigo) : CodigoErroHexa()));
  }
}

bool TDFeWinCrypt::ValidarHash(std::istream& AStream, TSSLDgst Digest, const AnsiString& Hash, bool Assinado) {
  const EVP_MD* md = AlgoritmoOuRecusa(Digest, ClassName());
  if (Assinado && !FpCertContext) CarregarCertificado();
  try {
    if (!md)
      throw FalhaProvedor{"O Provedor de Criptografia não suporta o algoritmo: " + NomeDgstWinCrypt(Digest), kNTE_BAD_ALGID};
    if (!Assinado) {
      const AnsiString calculado = CalcHash(AStream, Digest, false);
      return Hash.find(calculado) != AnsiString::npos;
    }
    EVP_PKEY* publica = FpCertContext ? X509_get0_pubkey(FpCertContext->Cert) : nullptr;
    TCtxWinCrypt ctx(EVP_MD_CTX_new());
    if (!publica || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, md, nullptr, publica) != 1)
      throw FalhaProvedor{"CryptImportPublicKeyInfo", static_cast<std::uint32_t>(ERR_peek_last_error())};
    LerEmBlocosWinCrypt(AStream, [&](const char* b, std::size_t n) { return EVP_DigestVerifyUpdate(ctx.get(), b, n) == 1; });
    const int r = EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(Hash.data()), Hash.size());
    ERR_clear_error();
    return r == 1;
  } catch (const FalhaProvedor& f) {
    ERR_clear_error();
    throw EVURuDFeException(f.Mensagem + " , erro: $" + (f.Codigo ? Hexa8(f.Codigo) : CodigoErroHexa()));
  }
}

void TDFeWinCrypt::DescarregarCertificado() {
  if (FpCertContext && FpCertContext->Cert) {
    const std::string serie = LerNumeroSerieCertificado(FpCertContext->Cert);
    if (!serie.empty() && gListaPIN.find(serie + ",") != std::string::npos) {
      try {
        DefinirPINCertificado(*FpCertContext, "", true);
      } catch (...) {
      }
      std::size_t p;
      while ((p = gListaPIN.find(serie + ",")) != std::string::npos) gListaPIN.erase(p, serie.size() + 1);
    }
  }
  FpCertContext.reset();
  FecharStore();
  FpPFXData.clear();
  TDFeSSLCryptClass::DescarregarCertificado();
}

std::string TDFeWinCrypt::SelecionarCertificado() {
  std::string r;
  DescarregarCertificado();
  AbrirStore();
  if (Dialogo()) {
    TListaCertificados lista;
    for (const TCertContextPtr& c : FpStore->Certificados) LerDadosDoCertificado(*c, *lista.New(), false);
    const int i = Dialogo()("Selecione um Certificado", "Selecione o Certificado que deseja utilizar:", lista);
    if (i >= 0 && i < lista.Count()) r = lista.GetObject(i)->NumeroSerie;
  }
  DescarregarCertificado();
  if (!r.empty()) {
    FpDFeSSL->SetNumeroSerie(r);
    CarregarCertificado();
  }
  return r;
}

void TDFeWinCrypt::LerCertificadosStore() {
  FpListaCertificados->Clear();
  const bool abriu = !FpStore;
  AbrirStore();
  for (const TCertContextPtr& c : FpStore->Certificados) LerDadosDoCertificado(*c, *FpListaCertificados->New(), false);
  if (abriu) FecharStore();
}

bool TDFeWinCrypt::CarregarCertificadoPublico(const AnsiString& DadosX509Base64) {
  DescarregarCertificado();
  AnsiString der;
  try {
    der = Base64ParaBytes(DadosX509Base64);
  } catch (const EConvertError&) {
    return false;
  }
  FpCertContext = ContextoDeDER(der);
  if (!FpCertContext) return false;
  LerDadosDoCertificado(*FpCertContext, *FpDadosCertificado, false);
  return !FpDadosCertificado->SubjectName().empty();
}
