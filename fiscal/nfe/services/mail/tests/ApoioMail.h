#pragma once
// What the e-mail tests share: a component pointed at a test SMTP server, and
// the reading of a message with Python's e-mail parser (le_mime.py).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SMTPTeste.h"
#include "VURuMail.h"

namespace apoio_mail {

// The component set up for the server: STARTTLS (or TLS from the first byte
// for a "tls" server), its account, and its certificate trusted.
inline void Configurar(TVURuMail& m, const teste_smtp::Servidor& s, bool tlsDireto = false) {
  quorvi::internal::DefinirCertificadosMail(s.Certificado());
  m.SetHost(s.Host());
  m.SetPort(std::to_string(s.Porta()));
  m.SetUsername("caixa@restaurante.test");
  m.SetPassword("segredo");
  m.SetSetTLS(!tlsDireto);
  m.SetSetSSL(tlsDireto);
  m.From = "caixa@restaurante.test";
  m.FromName = "Restaurante";
  m.TimeOut = 10000;
}

// The parser's view of messages (see le_mime.py), one run for all of them.
inline std::vector<nlohmann::json> LerMimes(const std::vector<std::string>& mensagens) {
  std::vector<std::string> arquivos;
  std::string cmd = teste_smtp::Python() + " " + QUORVI_LE_MIME;
  for (const std::string& dados : mensagens) {
    char modelo[] = "/tmp/quorvi-mime-XXXXXX";
    const int fd = mkstemp(modelo);
    if (fd < 0) throw std::runtime_error("mkstemp");
    close(fd);
    std::ofstream(modelo, std::ios::binary) << dados;
    arquivos.push_back(modelo);
    cmd += " " + arquivos.back();
  }
  std::string saida;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) saida.append(buf, n);
    pclose(p);
  }
  for (const auto& a : arquivos) std::filesystem::remove(a);
  return nlohmann::json::parse(saida).get<std::vector<nlohmann::json>>();
}

inline nlohmann::json LerMime(const std::string& dados) { return LerMimes({dados}).at(0); }

// The tree's shape: "multipart/alternative(text/plain,multipart/related(text/html))".
inline std::string Forma(const nlohmann::json& no) {
  std::string r = no["type"];
  if (!no["parts"].empty()) {
    r += "(";
    bool primeiro = true;
    for (const auto& p : no["parts"]) {
      if (!primeiro) r += ",";
      primeiro = false;
      r += Forma(p);
    }
    r += ")";
  }
  return r;
}

// The first leaf of a type, depth first; null when none.
inline const nlohmann::json* Parte(const nlohmann::json& no, const std::string& tipo) {
  if (no["type"] == tipo && no["parts"].empty()) return &no;
  for (const auto& p : no["parts"])
    if (const auto* r = Parte(p, tipo)) return r;
  return nullptr;
}

inline std::string Hexa(const std::string& bytes) {
  static const char* h = "0123456789abcdef";
  std::string r;
  for (unsigned char c : bytes) {
    r.push_back(h[c >> 4]);
    r.push_back(h[c & 15]);
  }
  return r;
}

}  // namespace apoio_mail
