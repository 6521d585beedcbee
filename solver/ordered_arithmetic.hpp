#pragma once
// Floating-point operations whose result does not depend on where the compiler
// places their operands.
//
// IEEE 754 rounds a sum, product or quotient of two numbers to one value, but when
// both operands are NaN it leaves open whose payload the result carries; x86 SSE
// returns the first source operand, quieted. A compiler may commute the operands of
// + and * (and does), so the same source line can return either NaN. The solver
// promises the same bits for the same inputs in every build, so wherever both
// operands of an operation may be NaN it uses these functions: the left operand's
// NaN wins, quieted. With at most one NaN operand the hardware already returns that
// NaN, quieted, in either order, so the plain operation is used.
//
// A compiler also folds a negation into the operation that consumes it
// (r + a * (-x) becomes r - a * x), which changes the sign of a NaN result.
// `negated` flips the sign bit through an integer so that no such fold can see it.
#include <bit>
#include <cmath>
#include <cstdint>

// Under the compiler's fast-math mode it may reassociate, drop NaN and infinity
// cases and use approximate operations: none of the bit-for-bit promises above
// would hold, so such a build stops here.
#if defined(__FAST_MATH__)
#error "IEEE arithmetic in the written order is required: build without fast-math"
#endif

namespace eis {

// x + y, with x's NaN (quieted) when both are NaN.
inline double ordered_sum(double x, double y) {
  return (std::isnan(x) && std::isnan(y)) ? x + x : x + y;
}

// x * y, with x's NaN (quieted) when both are NaN.
inline double ordered_product(double x, double y) {
  return (std::isnan(x) && std::isnan(y)) ? x * x : x * y;
}

// x / y, with x's NaN (quieted) when both are NaN.
inline double ordered_quotient(double x, double y) {
  return (std::isnan(x) && std::isnan(y)) ? x / x : x / y;
}

// c + l * t, each operation rounded by itself, with the NaN rules above. The plain
// operations run first: a result that is not NaN had no NaN operand and is the
// same in every operand order, so only a NaN result is recomputed in order.
inline double ordered_multiply_add(double c, double l, double t) {
  const double r = c + l * t;
  return std::isnan(r) ? ordered_sum(c, ordered_product(l, t)) : r;
}

// -x: the sign bit flipped, for every x including NaN and zero.
inline double negated(double x) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) ^ (std::uint64_t{1} << 63));
}

}  // namespace eis
