// The driver kit's free pieces: the reply error's text, the reader of a
// printer's numbers and the reading of the non-taxed rate texts.

#include "VURuECFKit.h"

#include <algorithm>
#include <cmath>

#include "VURuECFClass.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

std::string TextoDaRespostaInvalida(const std::string& Modelo, const std::string& Detalhe) {
  std::string t = "Erro. Resposta da Impressora " + (Modelo.empty() ? std::string() : Modelo + " ") + "inválida";
  if (!Detalhe.empty()) t += "\r\n (" + Detalhe + ")";
  return t;
}

bool EhDigitoDoCampo(char c) { return c >= '0' && c <= '9'; }

// The field without the blanks around it.
std::string_view CampoSemBrancos(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// Digits into n; false past 18 significant digits (a wide field's leading
// zeros count for nothing: a 19-digit register of zeros and cents is read).
bool AcumulaDigitos(std::string_view Digitos, std::int64_t& n, int& Quantos) {
  for (char c : Digitos) {
    if (!EhDigitoDoCampo(c)) return false;
    if ((n != 0 || c != '0') && ++Quantos > 18) return false;
    n = n * 10 + (c - '0');
  }
  return true;
}

[[noreturn]] void NumeroIlegivel(std::string_view Texto) {
  throw EVURuECFRespostaInvalida("", "número \"" + std::string(Texto) + "\"");
}

}  // namespace

EVURuECFRespostaInvalida::EVURuECFRespostaInvalida(const std::string& Modelo, const std::string& Detalhe)
    : EVURuECFSemResposta(TextoNativo(TextoDaRespostaInvalida(Modelo, Detalhe))),
      fsDetalhe(Detalhe),
      fsTemModelo(!Modelo.empty()) {}

namespace vuruecf {

bool TentaInteiro(std::string_view Texto, std::int64_t& Valor) {
  const std::string_view t = CampoSemBrancos(Texto);
  std::int64_t n = 0;
  int quantos = 0;
  if (t.empty() || !AcumulaDigitos(t, n, quantos)) return false;
  Valor = n;
  return true;
}

std::int64_t Inteiro(std::string_view Texto) {
  std::int64_t v = 0;
  if (!TentaInteiro(Texto, v)) NumeroIlegivel(Texto);
  return v;
}

bool TentaDecimal(std::string_view Texto, int Casas, char Separador, double& Valor) {
  const std::string_view t = CampoSemBrancos(Texto);
  if (t.empty() || Casas < 0) return false;
  std::int64_t n = 0;
  int quantos = 0;
  int escala = Casas;
  const std::size_t sep = Separador ? t.find(Separador) : std::string_view::npos;
  if (sep == std::string_view::npos) {
    if (!AcumulaDigitos(t, n, quantos)) return false;
    if (Separador) escala = 0;
  } else {
    const std::string_view inteira = t.substr(0, sep), fracao = t.substr(sep + 1);
    if (inteira.empty() && fracao.empty()) return false;
    if (!AcumulaDigitos(inteira, n, quantos) || !AcumulaDigitos(fracao, n, quantos)) return false;
    escala = static_cast<int>(fracao.size());
  }
  const double v = static_cast<double>(n) / std::pow(10.0, escala);
  Valor = ArredondarPara(v, -std::max(Casas, 2));
  return true;
}

double Decimal(std::string_view Texto, int Casas, char Separador) {
  double v = 0;
  if (!TentaDecimal(Texto, Casas, Separador, v)) NumeroIlegivel(Texto);
  return v;
}

void RespostaCurta(int Posicao, int Tamanho) {
  throw EVURuECFRespostaInvalida("", "resposta curta para o campo de " + std::to_string(Tamanho) +
                                         " bytes na posição " + std::to_string(Posicao));
}

bool NaoTributado(const std::string& Texto, TVURuECFNaoTributado& Saida) {
  const std::size_t n = Texto.size();
  if (n < 2 || (Texto[0] != 'F' && Texto[0] != 'I' && Texto[0] != 'N')) return false;
  const bool iss = Texto[1] == 'S';
  const std::size_t k = iss ? 2 : 1;
  if (n != k + 1 || Texto[k] < '1' || Texto[k] > '3') return false;
  Saida = {Texto[0], iss, Texto[k] - '0'};
  return true;
}

char LetraNaoTributadoSoICMS(const std::string& AliquotaICMS, const std::string& Modelo) {
  const std::string u = UpperCase(Trim(AliquotaICMS));
  const char k = u.empty() ? '\0' : u[0];
  auto letra = [](char c) { return c == 'F' || c == 'I' || c == 'N'; };
  // The ISSQN kinds, written either way round: "FS1" or "SF1".
  const bool iss = u.size() > 1 && ((letra(k) && u[1] == 'S') || (k == 'S' && letra(u[1])));
  if (iss)
    throw EVURuECFCMDInvalido("Alíquota " + AliquotaICMS + " (ISSQN) não suportada pela Impressora " + Modelo);
  return letra(k) ? k : '\0';
}

}  // namespace vuruecf
