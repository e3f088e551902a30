#pragma once
// Money in the screens is a double, as the registers and the sale screens keep it.
// A sum of doubles drifts (0.1 + 0.2 != 0.3), so every total is brought to the cent
// by this one rule before it is compared with another or written to the database.
//
// The rule is the program's: half away from zero on the value's typed digits
// (ArredondaValor), so 2.675 becomes 2.68 as a cashier expects. It is the fiscal
// documents' own rule (ArredondarDinheiro of the support library), so what the
// screens store is what the documents send. The finance
// windows split and compare money with ties to even instead (0,125 gives 0,12,
// 0,135 gives 0,14), as the platform's cent rounding did: a split made there must
// come out the same here. Both read the value through its typed digits.

#include <vector>

// The value rounded to the cent.
double ArredondaDinheiro(double valor);

// Whether two amounts are the same number of cents.
bool MesmoValor(double a, double b);

// The amount in whole cents, for sums that must not drift.
long long EmCentavos(double valor);

// The value rounded to the cent, ties to even (the finance windows' rule).
double ArredondaDinheiroPar(double valor);

// The amount in whole cents by the ties-to-even rule.
long long EmCentavosPar(double valor);

// Whether a difference of money is zero once rounded to the cent by the
// ties-to-even rule: how the finance windows ask whether two sums agree.
bool DiferencaZeroPar(double diferenca);

// `total` shared out in proportion to `bases` over `soma`, each share rounded to
// the cent; what the rounding leaves over goes to the first share, so the shares
// always add up to the total's cents. No bases, no shares.
std::vector<long long> RateiaEmCentavos(double total, const std::vector<double>& bases, double soma);
