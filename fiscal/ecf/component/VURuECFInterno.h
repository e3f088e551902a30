#pragma once
// Text rules the component's operations share: log-label values, line breaks
// of footer messages and observations, and wrapping in printer columns.

#include <algorithm>
#include <string>

#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace vuruecf {

inline std::string LogicoRotulo(bool b) { return b ? "-1" : "0"; }
inline std::string NumRotulo(double v) { return FloatToStr(v); }

// CR LF first, so a Windows line break becomes one LF, not two.
inline std::string BarrasEmLinhas(std::string Texto) {
  TrocarTodasOcorrencias(Texto, "\r\n", "\n");
  TrocarTodasOcorrencias(Texto, "|", "\n");
  return Texto;
}

// A payment's observation goes on one line of the printer: blanks at the end
// and every line break dropped.
inline std::string ObservacaoPagamento(const std::string& Observacao) {
  std::string r = TrimRight(Observacao);
  std::erase_if(r, [](char c) { return c == '\r' || c == '\n'; });
  return r;
}

// The printer's columns count characters of its 8-bit code page, so the text
// is wrapped in ANSI bytes; an accented letter is then one column, not two.
inline std::string AjustarColunasTexto(const std::string& Texto, int Colunas, int MaxLinhas) {
  return BytesAnsiParaTexto(AjustarTextoColunas(TextoParaBytesAnsi(Texto), Colunas, MaxLinhas));
}

}  // namespace vuruecf
