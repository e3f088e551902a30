#pragma once
// The few basic types every component of the fiscal and device layer shares.

#include <cstdint>
#include <stdexcept>
#include <string>

// Native text: UTF-8. A byte string (AnsiString) is the same container holding
// 8-bit text in the station's ANSI code page (Windows-1252), UTF-8 or raw bytes,
// whichever the routine says; conversions go through the text routines.
using AnsiString = std::string;

// Date and time as days since 30 December 1899 (fraction = time of day), the form
// the fiscal layouts and stored settings use.
using TDateTime = double;

// Money and quantities where a layout says "decimal": a 64-bit count of
// ten-thousandths, so sums never drift.
struct Currency {
  std::int64_t raw = 0;  // value * 10000
  static constexpr std::int64_t kScale = 10000;
  constexpr Currency() = default;
  static constexpr Currency FromRaw(std::int64_t r) { Currency c; c.raw = r; return c; }
  friend constexpr bool operator==(Currency a, Currency b) { return a.raw == b.raw; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.raw <=> b.raw; }
};

// The general failure of the support library: its message is the Portuguese text
// the calling form shows as it stands.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
