#pragma once
// Bit patterns of doubles, and the one comparison the tests use to say that two
// doubles are the same.
#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace eis::test_support {

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

inline double from_bits(std::uint64_t u) { return std::bit_cast<double>(u); }

// A double as failure messages show it: its hexadecimal form, then its bits.
inline std::string shown_bits(double x) {
  std::ostringstream s;
  s << std::hexfloat << x << " (0x" << std::hex << bits(x) << ")";
  return s.str();
}

// The same double, every bit compared: +0 and -0 differ, and two NaN are the
// same only with the same sign and the same payload (quiet or signalling).
inline bool same_bits(double a, double b) { return bits(a) == bits(b); }

// The same double, every bit compared, except that a NaN matches any NaN of the
// same sign whatever its payload. Only for values whose NaN payload is left to
// the library, such as a "nan(...)" read from text: the conversion's payload is
// its own choice, and nothing the programs write shows it, while the sign shows
// as "-nan".
inline bool same_bits_or_nans_of_one_sign(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) && std::signbit(a) == std::signbit(b);
  return same_bits(a, b);
}

}  // namespace eis::test_support
