#pragma once
// Walks a code/member pair both ways from a list of the layout's codes typed per
// ordinal, and checks the look-up rules every pair shares on the same codes: a
// miss reads as the pair's default with ok false; letter case is ignored; blanks
// and leading zeros are not trimmed or added.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "VURuConversao.h"

struct CasoPar {
  std::string nome;
  // The code written for ordinal 0, 1, 2, ... in declaration order.
  std::vector<std::string> escritos;
  // Every code the reader knows with the member it gives (ok true).
  std::vector<std::pair<std::string, int>> lidos;
  int ultimo = 0;  // ordinal of the last member: pins the member count
  int padrao = 0;  // what a code outside the table reads as
  std::function<std::string(int)> escreve;
  std::function<int(bool&, std::string_view)> le;
};

// A pair whose reader reads exactly what the writer writes.
template <typename E>
CasoPar Par(std::string nome, std::vector<std::string> codigos, E ultimo, E padrao,
            AnsiString (*escreve)(E), E (*le)(bool&, std::string_view)) {
  CasoPar c;
  c.nome = std::move(nome);
  for (std::size_t i = 0; i < codigos.size(); ++i)
    c.lidos.emplace_back(codigos[i], static_cast<int>(i));
  c.escritos = std::move(codigos);
  c.ultimo = ultimo;
  c.padrao = padrao;
  c.escreve = [escreve](int i) { return escreve(static_cast<E>(i)); };
  c.le = [le](bool& ok, std::string_view s) { return static_cast<int>(le(ok, s)); };
  return c;
}

// A pair whose reader's codes differ from what the writer writes.
template <typename E>
CasoPar ParAssimetrico(std::string nome, std::vector<std::string> escritos,
                       std::vector<std::pair<std::string, E>> lidos, E ultimo, E padrao,
                       AnsiString (*escreve)(E), E (*le)(bool&, std::string_view)) {
  CasoPar c = Par(std::move(nome), std::move(escritos), ultimo, padrao, escreve, le);
  c.lidos.clear();
  for (auto& [codigo, valor] : lidos) c.lidos.emplace_back(codigo, static_cast<int>(valor));
  return c;
}

inline std::string MaiusculasTeste(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  return s;
}

inline std::string MinusculasTeste(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  return s;
}

inline void ConfereCasoPar(const CasoPar& c) {
  SCOPED_TRACE(c.nome);
  ASSERT_EQ(c.escritos.size(), static_cast<std::size_t>(c.ultimo) + 1)
      << "member count differs from the codes listed";
  for (int i = 0; i <= c.ultimo; ++i)
    EXPECT_EQ(c.escreve(i), c.escritos[i]) << "writing ordinal " << i;

  auto conhecido = [&](const std::string& s) {
    for (const auto& [codigo, valor] : c.lidos)
      if (MaiusculasTeste(codigo) == MaiusculasTeste(s)) return true;
    return false;
  };
  auto leFalha = [&](const std::string& s) {
    if (conhecido(s)) return;
    bool ok = true;
    EXPECT_EQ(c.le(ok, s), c.padrao) << "reading '" << s << "'";
    EXPECT_FALSE(ok) << "reading '" << s << "'";
  };

  for (const auto& [codigo, valor] : c.lidos) {
    for (const std::string& s : {codigo, MaiusculasTeste(codigo), MinusculasTeste(codigo)}) {
      bool ok = false;
      EXPECT_EQ(c.le(ok, s), valor) << "reading '" << s << "'";
      EXPECT_TRUE(ok) << "reading '" << s << "'";
    }
    leFalha(" " + codigo);
    leFalha(codigo + " ");
    leFalha("0" + codigo);
    if (codigo.size() > 1 && codigo[0] == '0') leFalha(codigo.substr(1));
  }
  leFalha("?");
  leFalha("");
}
