#include "VURuECFFiscNETReducaoZ.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace fiscnet {
namespace {

// The field at Posicao (from 1) of Tamanho characters; shorter or empty when
// the text ends before it.
std::string Campo(const std::string& Texto, std::size_t Posicao, std::size_t Tamanho) {
  if (Posicao == 0 || Posicao > Texto.size()) return {};
  return Texto.substr(Posicao - 1, Tamanho);
}

bool Inteiro(const std::string& Campo, std::int64_t& Valor) {
  if (Campo.empty() || Campo.size() > 18) return false;
  Valor = 0;
  for (const char c : Campo) {
    if (c < '0' || c > '9') return false;
    Valor = Valor * 10 + (c - '0');
  }
  return true;
}

// An amount in cents, or Padrao when the field is no run of digits.
double Valor(const std::string& Texto, std::size_t Posicao, std::size_t Tamanho, double Padrao) {
  std::int64_t n = 0;
  if (!Inteiro(Campo(Texto, Posicao, Tamanho), n)) return Padrao;
  return std::round(static_cast<double>(n)) / 100.0;
}

int Numero(const std::string& Texto, std::size_t Posicao, std::size_t Tamanho, int Padrao) {
  std::int64_t n = 0;
  if (!Inteiro(Campo(Texto, Posicao, Tamanho), n) || n > INT32_MAX) return Padrao;
  return static_cast<int>(n);
}

// ddmmyy; 0 when it is not a date.
TDateTime Data(const std::string& Texto, std::size_t Posicao) {
  const std::string c = Campo(Texto, Posicao, 6);
  std::int64_t n = 0;
  if (c.size() != 6 || !Inteiro(c, n)) return 0;
  TDateTime d = 0;
  const int dia = std::stoi(c.substr(0, 2)), mes = std::stoi(c.substr(2, 2)), ano = 2000 + std::stoi(c.substr(4, 2));
  return TryEncodeDate(ano, mes, dia, d) ? d : 0;
}

void AdicionaAliquota(TVURuECFDadosRZ& RZ, const TVURuECFAliquota& Aliquota, double Total) {
  auto copia = std::make_unique<TVURuECFAliquota>();
  copia->Assign(Aliquota);
  copia->Total = Total;
  RZ.AdicionaAliquota(copia.release());
}

void LayoutA(TVURuECFDadosRZ& RZ, const std::string& T, const TVURuECFAliquotas* Aliquotas) {
  RZ.ValorGrandeTotal = Valor(T, 3, 18, -1);
  RZ.CancelamentoICMS = Valor(T, 21, 14, -1);
  RZ.DescontoICMS = Valor(T, 35, 14, -1);
  RZ.AcrescimoICMS = Valor(T, 63, 14, -1);
  RZ.ValorVendaBruta = Valor(T, 77, 14, -1);
  for (int k = 0; Aliquotas && k < Aliquotas->Count(); ++k)
    AdicionaAliquota(RZ, *(*Aliquotas)[k], Valor(T, 155 + 14 * static_cast<std::size_t>(k), 14, 0));
  RZ.SubstituicaoTributariaICMS = Valor(T, 395, 14, -1);
  RZ.IsentoICMS = Valor(T, 409, 14, -1);
  RZ.NaoTributadoICMS = Valor(T, 423, 14, -1);
  RZ.COO = Numero(T, 451, 6, -1);
  const TDateTime data = Data(T, 463);
  RZ.DataHoraEmissao = data;
  RZ.SetDataDoMovimento(data);
  RZ.VendaLiquida = RZ.ValorVendaBruta - RZ.DescontoICMS - RZ.CancelamentoICMS;
  RZ.TotalISSQN = 0;
}

void LayoutB(TVURuECFDadosRZ& RZ, const std::string& T, const TVURuECFAliquotas* Aliquotas,
             const TVURuECFComprovantesNaoFiscais* Comprovantes) {
  RZ.ValorGrandeTotal = Valor(T, 3, 18, -1);
  RZ.CancelamentoICMS = Valor(T, 21, 14, -1);
  RZ.DescontoICMS = Valor(T, 35, 14, -1);
  for (int k = 0; Aliquotas && k < Aliquotas->Count(); ++k) {
    const TVURuECFAliquota& a = *(*Aliquotas)[k];
    int p = 0;
    if (!TryStrToInt(Trim(a.Indice), p)) p = k;
    const double total = p >= 0 && p <= 15 ? Valor(T, 113 + 14 * static_cast<std::size_t>(p), 14, 0) : 0;
    AdicionaAliquota(RZ, a, total);
  }
  RZ.SubstituicaoTributariaICMS = Valor(T, 337, 14, -1);
  RZ.IsentoICMS = Valor(T, 351, 14, -1);
  RZ.NaoTributadoICMS = Valor(T, 365, 14, -1);
  for (int k = 0; Comprovantes && k < Comprovantes->Count(); ++k) {
    auto copia = std::make_unique<TVURuECFComprovanteNaoFiscal>();
    copia->Assign(*(*Comprovantes)[k]);
    const std::size_t i = static_cast<std::size_t>(k);
    copia->Total = k < 9 ? Valor(T, 407 + 14 * i, 14, 0) : 0;
    copia->Contador = k < 9 ? Numero(T, 533 + 4 * i, 4, 0) : 0;
    RZ.TotalizadoresNaoFiscais().Add(copia.release());
  }
  if (T.size() > 569) RZ.COO = Numero(T, 569, 6, 0);
  if (T.size() > 587) RZ.SetDataDoMovimento(Data(T, 583));
  if (T.size() > 589) RZ.AcrescimoICMS = Valor(T, 589, 14, -1);
}

}  // namespace

void LeDadosReducaoZ(TVURuECFDadosRZ& RZ, const std::string& Texto, const TVURuECFAliquotas* Aliquotas,
                     const TVURuECFComprovantesNaoFiscais* Comprovantes) {
  if (Trim(Texto).size() == 468)
    LayoutA(RZ, Texto, Aliquotas);
  else
    LayoutB(RZ, Texto, Aliquotas, Comprovantes);
}

}  // namespace fiscnet
