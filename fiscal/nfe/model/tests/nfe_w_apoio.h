#pragma once
// Notes for the writer's tests: a complete, schema-valid NFC-e or NF-e of a
// São Paulo restaurant that each test then bends, and the fixture set of notes
// (regimes, every ICMS situation, item taxes, transport, billing, payments,
// additional information, a foreign recipient) that the schema must accept.

#include <functional>
#include <string>
#include <vector>

#include "VURuNFe.h"

// An amount of the model from a decimal literal.
Currency M(double v);

// 4.00, model 55 or 65, the regime given; one item, its totals, one cash
// payment (NFC-e), placeholder signature values; emitted 15/01/2024 12:30 in SP.
void PreencherNotaBase(TNFe& n, int modelo, TVURuCRT crt);
// Appends an item of value `valor` (quantity 1), situation ICMS CSOSN 102 or
// CST 00 per the note's regime, PIS and COFINS not taxed; returns it.
TDetCollectionItem& AdicionarItem(TNFe& n, const std::string& descricao, double valor);
// Totals recomputed from the items (products, ICMS, ST, IPI, PIS, COFINS).
void RecalcularTotais(TNFe& n);

struct NotaFixture {
  std::string nome;
  std::function<void(TNFe&)> montar;
};
// The fixture set.
const std::vector<NotaFixture>& FixturesNFe();

// The writer's text of the note (default options, placeholder signature).
std::string XmlDaNota(TNFe& n, std::string* alertas = nullptr);
