#pragma once
// Helpers of the POS printer tests: bytes written as hexadecimal text and a
// printer whose port answers from a script.

#include <map>
#include <string>
#include <vector>

#include "VURuEscPos.h"

// "1B 40 'ab'" -> the bytes 1B 40 61 62: hexadecimal pairs, quoted text as is.
inline AnsiString Hx(const std::string& s) {
  AnsiString r;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == ' ') { ++i; continue; }
    if (c == '\'') {
      const std::size_t f = s.find('\'', i + 1);
      r += s.substr(i + 1, f - i - 1);
      i = f + 1;
      continue;
    }
    r.push_back(static_cast<char>(std::stoi(s.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return r;
}

// Bytes as "1B 40 ..." for readable failures.
inline std::string HexDe(const AnsiString& b) {
  static const char* d = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : b) {
    if (!r.empty()) r += ' ';
    r += d[c >> 4];
    r += d[c & 15];
  }
  return r;
}

class ImpressoraRoteirizada : public TVURuPosPrinterBase {
 public:
  std::map<AnsiString, AnsiString> Respostas;  // command -> answer
  std::vector<AnsiString> Enviados;
  bool Falhar = false;
  int Ativacoes = 0;
  int Cheque = -1;

  void Ativar() override { ++Ativacoes; }
  int TemCheque() override { return Cheque; }
  AnsiString TxRx(const AnsiString& ACmd, std::uint8_t, int, bool) override {
    Enviados.push_back(ACmd);
    if (Falhar) throw Exception("Erro de leitura");
    auto it = Respostas.find(ACmd);
    return it == Respostas.end() ? AnsiString() : it->second;
  }
};
