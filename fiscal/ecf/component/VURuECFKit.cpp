// The driver kit's free pieces: the reply error's text, the reader of a
// printer's numbers and the reading of the non-taxed rate texts.

#include "VURuECFKit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "VURuECFClass.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

std::string TextoDaRespostaInvalida(const std::string& Modelo, const std::string& Detalhe) {
  std::string t = "Erro. Resposta da Impressora " + (Modelo.empty() ? std::string() : Modelo + " ") + "inválida";
  if (!Detalhe.empty()) t += "\r\n (" + Detalhe + ")";
  return t;
}

// The field without the blanks around it.
std::string_view CampoSemBrancos(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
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
  return LerInteiroDigitos(CampoSemBrancos(Texto), Valor);
}

std::int64_t Inteiro(std::string_view Texto) {
  std::int64_t v = 0;
  if (!TentaInteiro(Texto, v)) NumeroIlegivel(Texto);
  return v;
}

int Contador(std::string_view Texto) {
  const std::int64_t v = Inteiro(Texto);
  if (v > std::numeric_limits<int>::max()) NumeroIlegivel(Texto);
  return static_cast<int>(v);
}

bool TentaDecimal(std::string_view Texto, int Casas, char Separador, double& Valor) {
  if (Casas < 0) return false;
  TNumeroDigitos n;
  if (!LerNumeroDigitos(CampoSemBrancos(Texto), Separador ? std::string_view(&Separador, 1) : std::string_view(), n))
    return false;
  // Without a separator in the field's layout its last Casas digits are the
  // decimals; with one, the decimals are those written.
  const int escala = Separador ? n.Casas : Casas;
  const double v = static_cast<double>(n.Digitos) / std::pow(10.0, escala);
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
