#include "VURuChaveAcesso.h"

#include <chrono>
#include <random>

#include "VURuCodigosFiscais.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"
#include "VURuValidador.h"

namespace {

// Positions are 1-based as in the layouts; a part beyond the text is what is left.
std::string Trecho(const std::string& s, std::size_t pos, std::size_t n) {
  return pos - 1 < s.size() ? s.substr(pos - 1, n) : std::string();
}

int Inteiro(const std::string& s) {
  std::int32_t v = 0;
  return TryStrToInt(s, v) ? v : 0;
}

bool Modelo59(const std::string& digitos) { return Trecho(digitos, 21, 2) == "59"; }

std::mt19937& Gerador() {
  // Seeded once per run from the clock (and the system's entropy where there is some).
  static std::mt19937 g(static_cast<std::uint32_t>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^ std::random_device{}()));
  return g;
}

}  // namespace

std::string MontarChaveAcesso(int CodigoUF, const std::string& CNPJCPF, int Serie, TDateTime Emissao,
                              std::int64_t Numero, int TipoEmissao, std::int64_t CodigoNumerico, int Modelo) {
  if (CodigoNumerico == -1 || CodigoNumerico == 0)
    CodigoNumerico = SortearCodigoNumerico(Numero);
  else if (CodigoNumerico < -1)
    CodigoNumerico = 0;
  std::string c;
  c.reserve(44);
  c += InteiroComZeros(CodigoUF, 2);
  c += FormatDateTime("yymm", Emissao);
  c += ZerosEsquerda(FiltrarDigitos(CNPJCPF), 14);
  c += InteiroComZeros(Modelo, 2);
  c += InteiroComZeros(Serie, 3);
  c += InteiroComZeros(Numero, 9);
  c += InteiroComZeros(TipoEmissao, 1);
  c += InteiroComZeros(CodigoNumerico, 8);
  return c + DigitoVerificadorModulo11(c);
}

int SortearCodigoNumerico(std::int64_t Numero) {
  std::uniform_int_distribution<int> d(0, 99999998);
  int codigo;
  do codigo = d(Gerador());
  while (!CodigoNumericoValido(codigo, Numero));
  return codigo;
}

bool CodigoNumericoValido(std::int64_t CodigoNumerico, std::int64_t Numero) {
  if (CodigoNumerico == Numero || CodigoNumerico == 0 || CodigoNumerico == 1234567) return false;
  for (int d = 1; d <= 9; ++d) {
    if (CodigoNumerico == d * 11111111LL) return false;
    std::int64_t seq = 0;  // d, d+1, ... going on from 0 after 9
    for (int k = 0; k < 8; ++k) seq = seq * 10 + (d + k) % 10;
    if (CodigoNumerico == seq) return false;
  }
  return true;
}

bool CalcularDigitoChave(const std::string& Chave43, int& Digito) {
  Digito = 0;
  const std::string d = FiltrarDigitos(Chave43);
  if (d.size() != 43) return false;
  int soma = 0, peso = 2;
  for (auto it = d.rbegin(); it != d.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  Digito = resto < 2 ? 0 : 11 - resto;
  return true;
}

bool AnoMesChaveValido(const std::string& AnoMes) {
  if (AnoMes.size() != 4 || !SoDigitos(AnoMes)) return false;
  const int mes = Inteiro(AnoMes.substr(2, 2));
  return mes >= 1 && mes <= 12;
}

bool ChaveAcessoValida(const std::string& Chave) {
  const std::string d = FiltrarDigitos(Chave);
  if (d.size() != 44) return false;
  int digito = 0;
  if (!CalcularDigitoChave(d.substr(0, 43), digito) || digito != d[43] - '0') return false;
  if (!CodigoUFValido(Inteiro(d.substr(0, 2)))) return false;
  if (!AnoMesChaveValido(d.substr(2, 4))) return false;
  const std::string doc = CNPJCPFEmitenteDaChave(d);
  return doc.size() == 11 ? CPFValido(doc) : CNPJValido(doc);
}

std::string SepararChaveEmBlocos(const std::string& Chave) {
  const std::string d = FiltrarDigitos(Chave);
  std::string r;
  r.reserve(d.size() + d.size() / 4);
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (i > 0 && i % 4 == 0) r.push_back(' ');
    r.push_back(d[i]);
  }
  return Trim(r);
}

int CodigoUFDaChave(const std::string& Chave) { return Inteiro(Trecho(FiltrarDigitos(Chave), 1, 2)); }

std::string ModeloDaChave(const std::string& Chave) { return Trecho(Chave, 21, 2); }

int SerieDaChave(const std::string& Chave) {
  const std::string d = FiltrarDigitos(Chave);
  return Inteiro(Modelo59(d) ? Trecho(d, 23, 9) : Trecho(d, 23, 3));
}

int TipoEmissaoDaChave(const std::string& Chave) {
  const std::string d = FiltrarDigitos(Chave);
  return Modelo59(d) ? 0 : Inteiro(Trecho(d, 35, 1));
}

int CodigoNumericoDaChave(const std::string& Chave) {
  const std::string d = FiltrarDigitos(Chave);
  return Inteiro(Modelo59(d) ? Trecho(d, 38, 6) : Trecho(d, 36, 8));
}

int DigitoDaChave(const std::string& Chave) {
  const std::string d = FiltrarDigitos(Chave);
  return d.empty() ? 0 : d.back() - '0';
}

std::string CNPJCPFEmitenteDaChave(const std::string& Chave) {
  const std::string modelo = ModeloDaChave(Chave);
  if (modelo == "55" || modelo == "58" || modelo == "65") {
    const int serie = Inteiro(Trecho(Chave, 23, 3));
    const bool cpf = modelo == "58" ? (serie >= 920 && serie <= 969) : (serie >= 910 && serie <= 969);
    return cpf ? Trecho(Chave, 10, 11) : Trecho(Chave, 7, 14);
  }
  return Trecho(FiltrarDigitos(Chave), 7, 14);
}
