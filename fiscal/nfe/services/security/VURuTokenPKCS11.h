#pragma once
// Smart-card and token (A3) keys through PKCS#11 modules, with libp11. A store
// entry names the module file, the token's label and the key's id; the key never
// leaves the token: it signs there once the PIN has been given.
//
// Every module is loaded once per process and kept: the PIN a token was given is
// the state of the token in this process, shared by every facade that uses it,
// so one facade's login serves the others until one of them logs out.

#include <openssl/types.h>

#include <cstdint>
#include <string>

struct TChaveToken {
  std::string Modulo;  // the PKCS#11 module (a shared object)
  std::string Token;   // the token's label
  std::string Id;      // the key's id, hexadecimal; "" the token's first private key
};

// The answers of a PIN given to a token, as the certificate back ends tell them
// apart: the smart-card codes of a wrong and of a blocked PIN, and 1008 (no
// token) for a module or token that is not there.
inline constexpr std::uint32_t kPINCorreto = 0;
inline constexpr std::uint32_t kSemToken = 1008;
inline constexpr std::uint32_t kPINErrado = 0x8010006B;
inline constexpr std::uint32_t kPINBloqueado = 0x8010006C;

namespace token_pkcs11 {

// The module loads and holds a token of that label.
bool Presente(const TChaveToken& Chave);
// Logs the token in with PIN; an empty PIN logs it out. One of the codes above,
// or the module's own code of any other failure.
std::uint32_t DefinirPIN(const TChaveToken& Chave, const std::string& PIN);
// The token's key, to sign with (caller frees it); nullptr while the token is
// not logged in or holds no such key.
EVP_PKEY* ChavePrivada(const TChaveToken& Chave);

}  // namespace token_pkcs11
