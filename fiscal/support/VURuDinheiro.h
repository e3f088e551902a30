#pragma once
// Money of the fiscal documents: one rule for every document the system issues
// (NFC-e, NF-e, the ECF coupon) and for the program's own money, which rounds
// through these same routines.
//
// The rule: a value goes to the cent half away from zero, on its first 15
// significant digits (the digits it was typed or computed with, not the binary
// noise under them: 0.347 x 39.90 is 13.8453, 3 x 0.335 is 1.005 and goes to
// 1.01). A document line's value is rounded once, here, and the document's
// totals are the sums of exactly those line values, in whole cents; a unit
// value is then carried at the precision the layout allows, so that quantity x
// unit gives the line back.

#include <cstdint>
#include <string_view>

#include "VURuTypes.h"

// The value to Casas decimals by the same rule (half away from zero on its 15
// significant digits).
double ArredondarDigitado(double Valor, int Casas);
// The value in whole cents.
std::int64_t CentavosDinheiro(double Valor);
// The value rounded to the cent.
double ArredondarDinheiro(double Valor);
// The value rounded to the cent, in fixed point.
Currency CurrencyDinheiro(double Valor);
// A quantity, a rate or any four-place decimal read as a double, in fixed
// point: to the four places it keeps, by the same rule.
Currency CurrencyDigitado(double Valor);
// An amount from outside as fixed point, never through a double: an optional
// leading "-", digits and at most one of Separadores; up to four decimals are
// taken exactly, more (a product, a quotient) go to the cent once, half away
// from zero. False for anything else and for an amount the fixed point cannot
// hold.
bool LerDinheiroDigitos(std::string_view Texto, std::string_view Separadores, Currency& Valor);
// Fixed point back to a double (exact for whole cents).
double DoubleDeCurrency(Currency Valor);

// The value of a document line: quantity x unit value, rounded to the cent once.
Currency ValorLinhaDocumento(double Quantidade, double ValorUnitario);

// The unit value that carries a line's value: Valor / Quantidade to Casas
// decimals, half away from zero (the NF-e and NFC-e layouts take 10). Zero for a
// zero quantity.
double UnitarioDaLinha(Currency Valor, double Quantidade, int Casas = 10);
