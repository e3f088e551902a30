#pragma once
// The sales every fiscal document of a sale must add up for, to the cent: lines
// whose price rebuilt from the line misses it (3 for 10.00, 60 for 100.00),
// weighed lines (two of them rounding up), a discount and an extra spread over
// three lines, and a free item first. Each line: quantity, the unit price
// typed, and the value the line was charged (to the cent, as the sale stores
// it).

#include <cstdint>
#include <vector>

namespace vendas_que_somam {

struct Linha {
  double quantidade, preco, total;
};

struct Venda {
  const char* nome;
  std::vector<Linha> linhas;
  double desconto = 0, acrescimo = 0;

  // In whole cents, as the documents add them.
  std::int64_t ItensCentavos() const {
    std::int64_t c = 0;
    for (const Linha& l : linhas) c += static_cast<std::int64_t>(l.total * 100 + (l.total < 0 ? -0.5 : 0.5));
    return c;
  }
  double Itens() const { return static_cast<double>(ItensCentavos()) / 100.0; }
  // What the closing charges: the lines, less the discount, plus the extra.
  double Total() const {
    const auto c = [](double v) { return static_cast<std::int64_t>(v * 100 + 0.5); };
    return static_cast<double>(ItensCentavos() - c(desconto) + c(acrescimo)) / 100.0;
  }
};

inline const std::vector<Venda>& Vendas() {
  static const std::vector<Venda> v = {
      {"3 por 10,00", {{3, 10.0 / 3, 10.00}}},
      {"60 por 100,00", {{60, 100.0 / 60, 100.00}}},
      {"0,347 kg a 39,90 e 1,215 kg a 12,99", {{0.347, 39.90, 13.85}, {1.215, 12.99, 15.78}}},
      // Both lines round up: their cents add to 43.00, their sum rounded to 42.99.
      {"0,347 kg a 39,90 e 1,215 kg a 23,99", {{0.347, 39.90, 13.85}, {1.215, 23.99, 29.15}}},
      {"desconto e acrescimo em tres linhas", {{1, 10.00, 10.00}, {2, 7.45, 14.90}, {0.5, 21.37, 10.69}}, 1.00, 2.50},
      {"item gratis primeiro", {{1, 0, 0}, {1, 3.00, 3.00}, {1, 3.00, 3.00}, {1, 3.00, 3.00}}, 0.10},
  };
  return v;
}

}  // namespace vendas_que_somam
