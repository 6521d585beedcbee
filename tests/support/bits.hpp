#pragma once
// Bit patterns of doubles, and the one comparison the tests use to say that two
// doubles are the same.
#include <bit>
#include <cstdint>

namespace eis::test_support {

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

inline double from_bits(std::uint64_t u) { return std::bit_cast<double>(u); }

// The same double, every bit compared: +0 and -0 differ, and two NaN are the
// same only with the same sign and the same payload (quiet or signalling).
inline bool same_bits(double a, double b) { return bits(a) == bits(b); }

}  // namespace eis::test_support
