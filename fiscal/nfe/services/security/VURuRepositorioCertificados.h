#pragma once
// The certificate stores of this platform, for the back ends written for the
// Windows stores: a store (location and name) is a folder, and each certificate
// in it is a public certificate file (".pem", ".crt" or ".cer", PEM or DER) with,
// under the same stem, where its private key lives:
//   "<stem>.pfx" (or ".p12"): a PKCS#12 file with the key, opened with the
//     facade's password (A1);
//   "<stem>.p11": a text file naming a PKCS#11 token, lines "modulo=<module
//     path>", "token=<label>" and "id=<key id in hex>" (A3).
// Listing a store reads only the public files, so it needs no password.
//
// The current user's stores live beside the program ("Certificados/<name>"),
// the local machine's in the system folder "/etc/quorvi/certificados/<name>".
//
// A certificate context is what the HTTP and signing back ends written for the
// platform's context take: the certificate, the key once it has been reached,
// the certificates that came with it, and where its key lives.

#include <openssl/types.h>

#include <memory>
#include <string>
#include <vector>

#include "VURuDFeSSLClasses.h"
#include "VURuTokenPKCS11.h"

struct TCertContextWinApi {
  TCertContextWinApi() = default;
  ~TCertContextWinApi();
  TCertContextWinApi(const TCertContextWinApi&) = delete;
  TCertContextWinApi& operator=(const TCertContextWinApi&) = delete;

  X509* Cert = nullptr;                // owned
  EVP_PKEY* Chave = nullptr;           // owned; nullptr until reached
  std::vector<X509*> Outros;           // owned: the chain that came with it
  std::string ArquivoPFX;              // the store entry's PKCS#12 file
  std::unique_ptr<TChaveToken> Token;  // the key is on a token (A3)
};
using TCertContextPtr = std::unique_ptr<TCertContextWinApi>;

struct TCertStoreWinApi {
  std::string Nome;
  std::string Pasta;  // "" for a store in memory
  std::vector<TCertContextPtr> Certificados;
};
using TCertStorePtr = std::unique_ptr<TCertStoreWinApi>;

// A second context of the same certificate, key and chain (references shared).
TCertContextPtr DuplicarContexto(const TCertContextWinApi& Origem);
// A context of DER bytes; nullptr when they are no certificate.
TCertContextPtr ContextoDeDER(const AnsiString& DER);

// The folder of a system store: local machine for slLocalMachine, current user
// for every other location.
std::string PastaStoreSistema(TSSLStoreLocation Local, const std::string& Nome);
// The store's certificates, in the order of their file names; nullptr when the
// folder cannot be read.
TCertStorePtr AbrirStoreSistema(TSSLStoreLocation Local, const std::string& Nome);
TCertStorePtr NovoStoreMemoria(const std::string& Nome);

// Reaches the context's private key: the entry's PKCS#12 with Senha, or the
// token's key (which signs only once the token has its PIN). False when it
// cannot be reached.
bool AdquirirChavePrivada(TCertContextWinApi& Contexto, const AnsiString& Senha);

// The imported certificates of PKCS#12 bytes and the first of them whose private
// key is there; EVURuDFeException with the messages of each failure.
struct TPFXImportado {
  TCertStorePtr Store;
  TCertContextPtr Contexto;
};
TPFXImportado PFXDataToCertContextWinApi(const AnsiString& DadosPFX, const AnsiString& Senha);
// PKCS#12 bytes of the certificate with its key and its chain (what came with it
// and the authorities of the trusted-roots folder that issued it). A key that
// cannot leave its token raises EVURuDFeExceptionNoPrivateKey.
AnsiString ExportCertStoreToPFXData(const TCertContextWinApi& Contexto, const AnsiString& Senha);

// What the Windows back ends read of a certificate.
std::string LerNumeroSerieCertificado(const X509* Cert);  // the encoded serial, upper-case hex
// The subject alternative name as multi-line text, an other-name as its
// identifier, "=" and its value's bytes in hex pairs; "" when there is none.
std::string TextoExtensaoNomeAlternativo(X509* Cert);

namespace quorvi::internal {
// Points the local machine's stores at another folder ("" back to the system one).
void DefinirPastaStoresMaquina(const std::string& Pasta);
}  // namespace quorvi::internal
