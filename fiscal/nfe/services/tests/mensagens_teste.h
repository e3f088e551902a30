#pragma once
// What the message tests share: valid documents and keys, the time-zone pin,
// dummy signature data and the check of a request against its schema.

#include <gtest/gtest.h>

#include <string>

#include "VURuChaveAcesso.h"
#include "VURuFusoHorario.h"
#include "VURuGerador.h"
#include "VURuPlataforma.h"
#include "esquema_nfe.h"

namespace mensagens_teste {

inline constexpr const char* kCNPJ = "12345678000195";  // check digits right
inline constexpr const char* kCPF = "11144477735";      // check digits right

// A valid 44-digit key of São Paulo, January 2024.
inline std::string Chave(int modelo = 55, int serie = 1, std::int64_t numero = 123,
                         const std::string& documento = kCNPJ) {
  return MontarChaveAcesso(35, documento, serie, EncodeDate(2024, 1, 15), numero, 1, 12345678, modelo);
}

// The state table instead of the machine's zone: São Paulo is -03:00 in 2024.
class FusoFixo : public ::testing::Test {
 protected:
  void SetUp() override {
    modo_ = ObterTimeZoneConfGlobal()->ModoDeteccao();
    ObterTimeZoneConfGlobal()->SetModoDeteccao(tzPCN);
  }
  void TearDown() override { ObterTimeZoneConfGlobal()->SetModoDeteccao(modo_); }
  TTimeZoneModoDeteccao modo_ = tzSistema;
};

// The layouts require a Signature element; these stand for what the signer
// would put there.
inline void Assinar(TSignature& s, const std::string& uri) {
  s.URI = uri;
  s.DigestValue = "c2VtIGFzc2luYXR1cmEgcmVhbCE=";
  s.SignatureValue = "c2VtIGFzc2luYXR1cmEgcmVhbCE=";
  s.X509Certificate = "MIIBc2VtIGNlcnRpZmljYWRv";
}

// The first element `tag` of the text with the NF-e namespace declared on it,
// so a part of a message can be checked against the schema of that part.
inline std::string ParteComNamespace(const std::string& xml, const std::string& tag) {
  const std::size_t a = xml.find("<" + tag);
  const std::size_t b = xml.find("</" + tag + ">", a);
  if (a == std::string::npos || b == std::string::npos) return std::string();
  std::string parte = xml.substr(a, b + tag.size() + 3 - a);
  parte.insert(1 + tag.size(), " xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
  return parte;
}

// The element's content in the text, "" when absent.
inline std::string Elemento(const std::string& xml, const std::string& tag) {
  const std::size_t a = xml.find("<" + tag + ">");
  if (a == std::string::npos) return std::string();
  const std::size_t i = a + tag.size() + 2;
  const std::size_t b = xml.find("</" + tag + ">", i);
  return b == std::string::npos ? std::string() : xml.substr(i, b - i);
}

inline std::string Alertas(const TGerador& g) { return g.ListaDeAlertasTexto(); }

}  // namespace mensagens_teste
