#pragma once
// Money in the screens is a double, as the registers and the sale screens keep it.
// A sum of doubles drifts (0.1 + 0.2 != 0.3), so every total is brought to the cent
// by this one rule before it is compared with another or written to the database.
//
// The rule is the program's: half away from zero on the value's typed digits
// (ArredondaValor), so 2.675 becomes 2.68 as a cashier expects.

// The value rounded to the cent.
double ArredondaDinheiro(double valor);

// Whether two amounts are the same number of cents.
bool MesmoValor(double a, double b);

// The amount in whole cents, for sums that must not drift.
long long EmCentavos(double valor);
