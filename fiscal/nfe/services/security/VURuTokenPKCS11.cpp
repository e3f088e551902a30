/*
 * Turns a module path, token label and key id into a libp11 slot, and then into a login or a key
 * handle. The functions of token_pkcs11 take one process-wide lock and find the slot through
 * SlotDoToken, which loads the module on first use. The login state stays with the libp11 slot, so
 * ChavePrivada yields a key only after DefinirPIN has logged the token in. Failure paths empty the
 * OpenSSL error queue, so that a later OpenSSL check does not pick up an old PKCS#11 error.
 */
#include "VURuTokenPKCS11.h"

#include <libp11.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <map>
#include <mutex>

#include "VURuUtilBytes.h"

namespace {

// PKCS#11 return values the PIN answers are made of.
constexpr unsigned long kCKR_PIN_INCORRECT = 0xA0;
constexpr unsigned long kCKR_PIN_INVALID = 0xA1;
constexpr unsigned long kCKR_PIN_LEN_RANGE = 0xA2;
constexpr unsigned long kCKR_PIN_LOCKED = 0xA4;
constexpr unsigned long kCKR_USER_NOT_LOGGED_IN = 0x101;
constexpr unsigned long kCKR_USER_ALREADY_LOGGED_IN = 0x100;

struct Modulo {
  PKCS11_CTX* ctx = nullptr;
  PKCS11_SLOT* slots = nullptr;
  unsigned int n = 0;
};

std::mutex& TravaModulos() {
  static std::mutex m;
  return m;
}

// Modules stay loaded for the process's life: unloading one would end the
// logins the other facades rely on.
std::map<std::string, Modulo>& Modulos() {
  static auto* m = new std::map<std::string, Modulo>();
  return *m;
}

// The caller must hold TravaModulos. An entry with a null ctx records a failed load. std::map
// never moves its nodes, so the returned pointer stays valid while other modules are added.
Modulo* CarregarModulo(const std::string& Caminho) {
  auto& mods = Modulos();
  auto it = mods.find(Caminho);
  if (it != mods.end()) return it->second.ctx ? &it->second : nullptr;
  Modulo m;
  m.ctx = PKCS11_CTX_new();
  if (m.ctx && PKCS11_CTX_load(m.ctx, Caminho.c_str()) == 0 && PKCS11_enumerate_slots(m.ctx, &m.slots, &m.n) == 0) {
    ERR_clear_error();
    return &mods.emplace(Caminho, m).first->second;
  }
  ERR_clear_error();
  if (m.ctx) PKCS11_CTX_free(m.ctx);
  mods.emplace(Caminho, Modulo{});  // not tried again in this process
  return nullptr;
}

PKCS11_SLOT* SlotDoToken(const TChaveToken& Chave) {
  Modulo* m = CarregarModulo(Chave.Modulo);
  if (!m) return nullptr;
  for (unsigned int i = 0; i < m->n; ++i) {
    PKCS11_SLOT* s = &m->slots[i];
    if (s->token && s->token->initialized && s->token->label && Chave.Token == s->token->label) return s;
  }
  return nullptr;
}

// The reason is read before the queue is cleared, which would lose it; an empty queue gives 0.
unsigned long MotivoUltimoErro() {
  const unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  return ERR_GET_REASON(e);
}

}  // namespace

namespace token_pkcs11 {

bool Presente(const TChaveToken& Chave) {
  std::lock_guard<std::mutex> l(TravaModulos());
  return SlotDoToken(Chave) != nullptr;
}

std::uint32_t DefinirPIN(const TChaveToken& Chave, const std::string& PIN) {
  std::lock_guard<std::mutex> l(TravaModulos());
  PKCS11_SLOT* s = SlotDoToken(Chave);
  if (!s) return kSemToken;
  if (PIN.empty()) {
    int logado = 0;
    if (PKCS11_is_logged_in(s, 0, &logado) == 0 && logado && PKCS11_logout(s) != 0) return MotivoUltimoErro();
    ERR_clear_error();
    return kPINCorreto;
  }
  if (PKCS11_login(s, 0, PIN.c_str()) == 0) return kPINCorreto;
  const unsigned long motivo = MotivoUltimoErro();
  switch (motivo) {
    case kCKR_USER_ALREADY_LOGGED_IN: return kPINCorreto;
    case kCKR_PIN_INCORRECT:
    case kCKR_PIN_INVALID:
    case kCKR_PIN_LEN_RANGE: return kPINErrado;
    case kCKR_PIN_LOCKED: return kPINBloqueado;
    // A failure that left no reason must not come back as 0, because 0 is kPINCorreto.
    default: return motivo ? static_cast<std::uint32_t>(motivo) : kCKR_USER_NOT_LOGGED_IN;
  }
}

EVP_PKEY* ChavePrivada(const TChaveToken& Chave) {
  std::lock_guard<std::mutex> l(TravaModulos());
  PKCS11_SLOT* s = SlotDoToken(Chave);
  if (!s) return nullptr;
  int logado = 0;
  if (PKCS11_is_logged_in(s, 0, &logado) != 0 || !logado) {
    ERR_clear_error();
    return nullptr;
  }
  PKCS11_KEY* chaves = nullptr;
  unsigned int n = 0;
  if (PKCS11_enumerate_keys(s->token, &chaves, &n) != 0) {
    ERR_clear_error();
    return nullptr;
  }
  for (unsigned int i = 0; i < n; ++i) {
    PKCS11_KEY& k = chaves[i];
    if (!k.isPrivate) continue;
    const std::string id(reinterpret_cast<const char*>(k.id), k.id_len);
    // With no id the first private key is taken. Otherwise both ids go through BytesParaHexa, so
    // the two sides are compared in the same spelling.
    if (!Chave.Id.empty() && BytesParaHexa(id) != BytesParaHexa(HexaParaBytesPadrao(Chave.Id))) continue;
    EVP_PKEY* r = PKCS11_get_private_key(&k);
    ERR_clear_error();
    return r;
  }
  return nullptr;
}

}  // namespace token_pkcs11
