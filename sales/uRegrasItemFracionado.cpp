/*
 * Keeps the parts of one fractional item and recomputes the whole set after a part is added or
 * removed. Adiciona and Remove change cdsItens, then run rateiaValores, which sets the item's
 * value and the shares. With the 70 % rule on, valida70pc follows, since it divides by the
 * quantities that pass has just set, and it ends with a second pass.
 */
#include "uRegrasItemFracionado.h"

#include <algorithm>
#include <cmath>

#include "uDinheiro.h"

double ArredondaMetadePar(double valor) {
  // On thousandths, so that a value typed as 18.335 is a half and not 18.33499...
  const long long milesimos = std::llround(valor * 1000.0);
  long long centavos = milesimos / 10;
  const long long resto = milesimos % 10;
  // 18.335 gives 1833 cents and remainder 5; 1833 is odd, so it becomes 18.34. 18.325 stays at
  // 18.32 because 1832 is even.
  if (resto > 5 || (resto == 5 && centavos % 2 != 0)) ++centavos;
  if (resto < -5 || (resto == -5 && centavos % 2 != 0)) --centavos;
  return static_cast<double>(centavos) / 100.0;
}

TRegrasItemFracionado::TRegrasItemFracionado(bool maior_valor, bool b70)
    : b_item_maior_valor(maior_valor), b_70pc_categoria_diferente(b70) {}

QString TRegrasItemFracionado::Adiciona(TParteFracionada parte) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(parte.valor_unit > 0) || parte.valor_unit > 99999999) return QStringLiteral("Valor unitário inválido!");
  for (const TParteFracionada& p : cdsItens)
    if (p.id_material == parte.id_material) return QStringLiteral("Item já informado!");
  if (static_cast<int>(cdsItens.size()) >= kMaximoPartes)
    return QStringLiteral("Não é possível informar mais itens!");
  parte.nro_item = static_cast<int>(cdsItens.size()) + 1;
  parte.quantidade = 1;
  parte.valor_unit_ref = parte.valor_unit;
  parte.tamanho = tamanho;
  parte.tamanho_desc = tamanho_desc;
  parte.b_70pc_valor_unit = false;
  cdsItens.push_back(std::move(parte));
  rateiaValores();
  if (b_70pc_categoria_diferente) valida70pc();
  return {};
}

void TRegrasItemFracionado::Remove(int indice) {
  if (indice < 0 || indice >= static_cast<int>(cdsItens.size())) return;
  cdsItens.erase(cdsItens.begin() + indice);
  rateiaValores();
  if (b_70pc_categoria_diferente) valida70pc();
}

void TRegrasItemFracionado::rateiaValores() {
  if (!flag_rateio) return;
  flag_rateio = false;
  const int n = static_cast<int>(cdsItens.size());
  if (n == 0) {
    tamanho.clear();
    tamanho_desc.clear();
    valor_item_ = 0;
    flag_rateio = true;
    return;
  }
  double maior = cdsItens.front().valor_unit, soma = 0;
  for (const TParteFracionada& p : cdsItens) {
    maior = std::max(maior, p.valor_unit);
    soma += p.valor_unit;
  }
  // With both rules on, the average decides the value.
  const bool pelaMaior = b_item_maior_valor && !b_70pc_categoria_diferente;
  valor_item_ = pelaMaior ? maior : ArredondaMetadePar(soma / n);
  for (int k = 0; k < n; ++k) {
    TParteFracionada& p = cdsItens[k];
    p.nro_item = k + 1;
    p.quantidade = 1.0 / n;
    p.tamanho = tamanho;
    p.tamanho_desc = tamanho_desc;
    if (b_item_maior_valor) {
      if (!b_70pc_categoria_diferente) p.valor_unit = valor_item_;
      p.valor_fracionado = valor_item_ / n;
    } else {
      p.valor_fracionado = p.valor_unit / n;
    }
  }
  // Each share is stored as a line total in cents: rounded one by one, three
  // thirds of 50,00 would bill 50,01. The shares are brought to the cent and the
  // last one takes what is left of the item's value, so the lines add up to it.
  long long resto = EmCentavos(valor_item_);
  for (int k = 0; k < n; ++k) {
    TParteFracionada& p = cdsItens[k];
    if (k + 1 < n) {
      p.valor_fracionado = ArredondaDinheiro(p.valor_fracionado);
      resto -= EmCentavos(p.valor_fracionado);
    } else {
      // For 50,00 in three parts the shares are 16,67, 16,67 and 16,66.
      p.valor_fracionado = static_cast<double>(resto) / 100.0;
    }
  }
  flag_rateio = true;
}

void TRegrasItemFracionado::valida70pc() {
  if (cdsItens.empty()) return;
  // Comparing with the last part is enough: if none differs from it, all share one category.
  const int categoria = cdsItens.back().id_categoria;
  const bool mistura = std::any_of(cdsItens.begin(), cdsItens.end(),
                                   [categoria](const TParteFracionada& p) { return p.id_categoria != categoria; });
  if (mistura)
    for (TParteFracionada& p : cdsItens) {
      // Starting from the reference price keeps repeated calls from compounding the reduction.
      // Parts of 40,00 and 30,00 with quantity 0.5 become 56,00 and 42,00, so the average gives an
      // item value of 49,00, which is 70 % of 70,00.
      p.valor_unit = 0.7 * p.valor_unit_ref / p.quantidade;
      p.b_70pc_valor_unit = true;
    }
  rateiaValores();
}

QString TRegrasItemFracionado::Confirma() const {
  if (cdsItens.size() < 2) return QStringLiteral("É necessário informar pelo menos dois itens!");
  return {};
}
