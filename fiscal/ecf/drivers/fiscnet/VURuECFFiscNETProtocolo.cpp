#include "VURuECFFiscNETProtocolo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace fiscnet {

bool FimAparente(const AnsiString& Bytes) {
  if (Bytes.empty() || Bytes.back() != '}') return false;
  return std::count(Bytes.begin(), Bytes.end(), ';') >= 3;
}

bool TamanhoConfere(const AnsiString& Bytes) {
  const std::size_t p = Bytes.rfind(';');
  if (p == std::string::npos || Bytes.size() < p + 3 || Bytes.back() != '}') return false;
  const std::string n = Bytes.substr(p + 1, Bytes.size() - p - 2);
  return n.size() <= 9 && n.find_first_not_of("0123456789") == std::string::npos && std::stoul(n) == p;
}

bool RespostaCompleta(const AnsiString& Bytes) { return FimAparente(Bytes) && TamanhoConfere(Bytes); }

namespace {
int Hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Inteiro(const std::string& Texto, int& Valor) {
  std::int32_t v = 0;
  if (!TryStrToInt(Trim(Texto), v)) return false;
  Valor = v;
  return true;
}
}  // namespace

std::string DecodificaHexa(const std::string& Texto) {
  std::string r;
  r.reserve(Texto.size());
  for (std::size_t i = 0; i < Texto.size(); ++i) {
    if (Texto[i] == '\\' && i + 3 < Texto.size() && Texto[i + 1] == 'x' && Hexa(Texto[i + 2]) >= 0 &&
        Hexa(Texto[i + 3]) >= 0) {
      r += static_cast<char>(Hexa(Texto[i + 2]) * 16 + Hexa(Texto[i + 3]));
      i += 3;
    } else {
      r += Texto[i];
    }
  }
  return r;
}

}  // namespace fiscnet

// ---- The command ----

void TVURuECFFiscNETComando::SetNomeComando(const std::string& Value) {
  fsCont = fsCont < 250 ? static_cast<std::uint8_t>(fsCont + 1) : 1;
  fsNomeComando = Trim(Value);
  TimeOut = 0;
  fsParams.Clear();
}

void TVURuECFFiscNETComando::AddParamString(const std::string& ParamName, const std::string& AString) {
  if (AString.empty()) return;
  std::string v;
  for (std::size_t i = 0; i < AString.size(); ++i) {
    const char c = AString[i];
    if (c == '\\') {
      // A caller's own hex escape stays one backslash.
      v += (i + 1 < AString.size() && AString[i + 1] == 'x') ? "\\" : "\\\\";
    } else if (c == '"') {
      v += "\\\"";
    } else {
      v += c;
    }
  }
  static const char kHexa[] = "0123456789ABCDEF";
  std::string r;
  for (char c : v) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b >= 128) {
      r += "\\x";
      r += kHexa[b >> 4];
      r += kHexa[b & 0x0F];
    } else {
      r += c;
    }
  }
  while (!r.empty() && r.back() == ' ') r.pop_back();
  fsParams.Add(ParamName + "=\"" + r + "\"");
}

void TVURuECFFiscNETComando::AddParamInteger(const std::string& ParamName, std::int64_t AInteger) {
  fsParams.Add(ParamName + "=" + std::to_string(AInteger));
}

void TVURuECFFiscNETComando::AddParamDouble(const std::string& ParamName, double ADouble) {
  double v = std::round(ADouble * 10000.0) / 10000.0;
  if (v == 0) v = 0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  std::string s = buf;
  for (char& c : s)
    if (c == '.') c = ',';
  fsParams.Add(ParamName + "=" + s);
}

void TVURuECFFiscNETComando::AddParamBool(const std::string& ParamName, bool ABool) {
  fsParams.Add(ParamName + "=" + (ABool ? "t" : "f"));
}

void TVURuECFFiscNETComando::AddParamDateTime(const std::string& ParamName, TDateTime ADateTime, char Tipo) {
  int a = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
  DecodeDateTime(ADateTime, a, m, d, h, n, s, ms);
  char buf[32];
  if (Tipo == 'H' || Tipo == 'T')
    std::snprintf(buf, sizeof buf, "#%02d:%02d:%02d#", h, n, s);
  else
    std::snprintf(buf, sizeof buf, "#%02d/%02d/%04d#", d, m, a);
  fsParams.Add(ParamName + "=" + buf);
}

AnsiString TVURuECFFiscNETComando::Comando() const {
  std::string corpo = "{" + std::to_string(fsCont) + ";" + fsNomeComando + ";";
  for (const std::string& p : fsParams) corpo += Trim(p) + " ";
  corpo = Trim(corpo);
  return corpo + ";" + std::to_string(corpo.size()) + "}";
}

// ---- The reply ----

void TVURuECFFiscNETResposta::Limpar() {
  fsParams.Clear();
  fsCont = fsCodRetorno = fsTamanho = 0;
  fsResposta.clear();
}

std::string TVURuECFFiscNETResposta::Valor(const std::string& Nome) const {
  const std::string alvo = UpperCase(Nome);
  for (const std::string& p : fsParams) {
    const std::size_t igual = p.find('=');
    if (igual != std::string::npos && UpperCase(p.substr(0, igual)) == alvo) return p.substr(igual + 1);
  }
  return "";
}

void TVURuECFFiscNETResposta::SetResposta(const AnsiString& Value) {
  Limpar();
  if (Value.empty()) return;
  fsResposta = Value;
  std::string t = Value.size() >= 2 ? Value.substr(1, Value.size() - 2) : std::string();

  std::size_t p = t.rfind(';');
  if (p == std::string::npos) {
    if (!fiscnet::Inteiro(t, fsTamanho)) fsTamanho = 0;
    t.clear();
  } else {
    if (!fiscnet::Inteiro(t.substr(p + 1), fsTamanho)) fsTamanho = 0;
    t.resize(p);
  }

  p = t.find(';');
  if (!fiscnet::Inteiro(t.substr(0, p), fsCont)) throw EVURuECFErro(TextoNativo("Num.Identificação inválido"));
  t = p == std::string::npos ? std::string() : t.substr(p + 1);

  p = t.find(';');
  if (!fiscnet::Inteiro(t.substr(0, p), fsCodRetorno)) throw EVURuECFErro(TextoNativo("Cod.Retorno inválido"));
  std::string resto = p == std::string::npos ? std::string() : Trim(t.substr(p + 1));
  if (resto.empty()) return;

  // An escaped quote must not end a quoted value.
  std::string r;
  for (std::size_t i = 0; i < resto.size(); ++i) {
    if (resto[i] == '\\' && i + 1 < resto.size() && resto[i + 1] == '"') {
      r += "\\x22";
      ++i;
    } else {
      r += resto[i];
    }
  }
  resto = r;

  for (std::size_t igual = resto.find('='); igual != std::string::npos; igual = resto.find('=')) {
    char delim = '\0';
    std::size_t fim = std::string::npos;
    if (igual + 1 < resto.size()) {
      const char c = resto[igual + 1];
      if (c == '"' || c == '#') {
        delim = c;
        fim = resto.find(c, igual + 2);
      } else {
        fim = resto.find(' ');
      }
    }
    // The value's end, inclusive of a closing delimiter; a blank ends before it.
    std::size_t corte = fim == std::string::npos ? resto.size() : (delim ? fim + 1 : fim);
    std::string entrada = Trim(resto.substr(0, corte));
    resto = Trim(resto.substr(corte));
    if (delim) {
      const std::size_t i = entrada.find('=');
      std::string valor = entrada.substr(i + 1);
      if (!valor.empty() && valor.front() == delim) valor.erase(0, 1);
      if (!valor.empty() && valor.back() == delim) valor.pop_back();
      entrada = entrada.substr(0, i + 1) + fiscnet::DecodificaHexa(valor);
    }
    fsParams.Add(entrada);
  }
}
