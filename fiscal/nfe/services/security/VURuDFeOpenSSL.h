#pragma once
// The certificate and crypto back end on OpenSSL: the company certificate from
// PKCS#12 (A1) bytes, its data as the fiscal components show and check it, and
// digests and RSA signatures through the EVP interface.

#include <openssl/types.h>

#include <array>
#include <memory>
#include <string>

#include "VURuDFeSSLClasses.h"

struct TCertContextWinApi;

class TDFeOpenSSL : public TDFeSSLCryptClass {
 public:
  explicit TDFeOpenSSL(TDFeSSL* ADFeSSL);
  ~TDFeOpenSSL() override;

  std::string ClassName() const override { return "TDFeOpenSSL"; }

  // Loads the certificate when needed; the TCertContextWinApi of its PKCS#12
  // bytes, for the transports written for the platform's context.
  void* GetCertContextWinApi() override;
  void CarregarCertificadoDeDadosPFX() override;
  void Clear() override;
  std::string Versao() override;
  AnsiString CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) override;
  AnsiString CalcHashDados(std::string_view Dados, TSSLDgst Digest, bool Assina) override;
  bool ValidarHash(std::istream& AStream, TSSLDgst Digest, const AnsiString& Hash, bool Assinado) override;
  void DescarregarCertificado() override;
  // A certificate alone (DER in Base64), e.g. the one inside a signature.
  bool CarregarCertificadoPublico(const AnsiString& DadosX509Base64) override;

  std::string OpenSSLVersion();
  // Whether the library is older than 1.1.0 (never, linked as it is to 3.x).
  bool OpenSSLOldVersion();

 private:
  bool LerPFX(const AnsiString& DadosPFX);
  void LerDadosDoX509(X509* Cert);
  void LiberarChaves();
  // A context set up for signing with the private key and the digest, made on
  // the first signature with that digest and copied for each one after.
  EVP_MD_CTX* ContextoAssinatura(const EVP_MD* md, TSSLDgst Digest);
  // A context ready for the data (the caller frees it), and the digest or
  // signature it ends with.
  EVP_MD_CTX* IniciarResumo(TSSLDgst Digest, bool Assina);
  AnsiString FinalizarResumo(EVP_MD_CTX* Ctx, bool Assina);

  EVP_PKEY* FPrivKey = nullptr;
  std::array<EVP_MD_CTX*, 8> FContextosAssinatura{};
  X509* FCert = nullptr;
  std::unique_ptr<TCertContextWinApi> FCertContextWinApi;
  std::string FVersion;
  bool FOldVersion = false;
};

// The CNPJ an ICP-Brasil certificate carries in its extensions (the otherName
// 2.16.76.1.3.3), else the CPF of the holder (2.16.76.1.3.1); "" without either.
std::string LerCNPJDaExtensaoX509(X509* Cert);
// A name as the certificate back ends show it: ", " between entries, " + "
// inside multi-valued ones, UTF-8.
std::string NomeX509(const X509_NAME* Nome);
// A certificate time (UTCTime or GeneralizedTime) in local time; 0 when unreadable.
TDateTime DataVencimentoX509(const ASN1_TIME* t);
