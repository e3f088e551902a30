// What a typed answer to a payment client's question must be.
#include <gtest/gtest.h>

#include "uPerguntaTef.h"

namespace {

// Runs a table of length limits, a digits-only flag and a typed answer through Recusa and compares
// the refusal text or its absence, which also pins that a maximum of 0 means no limit: a
// 28-character answer passes.
TEST(RegrasPerguntaTef, TamanhoEDigitos) {
  struct Caso {
    int minimo, maximo;
    bool numeros;
    const char* resposta;
    const char* recusa;  // nullptr: accepted
  } casos[] = {
      {13, 19, false, "4111111111111111", nullptr},
      {13, 19, false, "4111", "Digite no mínimo 13 caracteres."},
      {13, 19, false, "41111111111111111111", "Digite no máximo 19 caracteres."},
      {0, 0, false, "", nullptr},
      {1, 0, false, "", "Digite no mínimo 1 caracteres."},
      {0, 0, false, "qualquer tamanho, sem limite", nullptr},
      {0, 6, true, "12a", "Digite somente números."},
      {0, 6, true, "123", nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.resposta);
    TRegrasPerguntaTef r;
    r.tamanho_minimo = c.minimo;
    r.tamanho_maximo = c.maximo;
    r.somente_numeros = c.numeros;
    const auto recusa = r.Recusa(QString::fromUtf8(c.resposta));
    // value_or turns a missing refusal into a failed comparison instead of a read of an empty
    // optional; the text streamed below is built only when a refusal exists.
    if (c.recusa)
      EXPECT_EQ(recusa.value_or(QString()), QString::fromUtf8(c.recusa));
    else
      EXPECT_FALSE(recusa.has_value()) << recusa->toStdString();
  }
}

}  // namespace
