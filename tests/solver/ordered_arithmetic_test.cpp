// The NaN that an operation with two NaN operands returns is its left operand's,
// quieted, whatever order the compiler gives the hardware; a negation flips the
// sign bit of every value.
#include "solver/ordered_arithmetic.hpp"

#include <gtest/gtest.h>

#include "tests/support/bits.hpp"

namespace eis {
namespace {

using test_support::bits;
using test_support::from_bits;

TEST(OrderedArithmetic, LeftNaNWinsAndIsQuieted) {
  const std::uint64_t quiet_x = 0x7ff8'0000'0000'0011;
  const std::uint64_t quiet_y = 0xfff8'0000'0000'0022;
  const double x = from_bits(0x7ff0'0000'0000'0011);  // signalling
  const double y = from_bits(quiet_y);
  struct Case {
    const char* name;
    double (*op)(double, double);
  };
  const Case cases[] = {{"sum", ordered_sum}, {"product", ordered_product}, {"quotient", ordered_quotient}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bits(c.op(x, y)), quiet_x);
    EXPECT_EQ(bits(c.op(y, x)), quiet_y);
    EXPECT_EQ(bits(c.op(x, 2.0)), quiet_x);
    EXPECT_EQ(bits(c.op(2.0, y)), quiet_y);
  }
  EXPECT_EQ(ordered_sum(1.5, 0.25), 1.75);
  EXPECT_EQ(ordered_product(1.5, -2.0), -3.0);
  EXPECT_EQ(ordered_quotient(3.0, 4.0), 0.75);
}

// c + l * t: the product keeps l's NaN over t's, the sum c's over the product's.
TEST(OrderedArithmetic, MultiplyAddKeepsTheLeftNaNOfEachOperation) {
  const double c = from_bits(0x7ff8'0000'0000'00c0);
  const double l = from_bits(0xfff8'0000'0000'00a0);
  const double t = from_bits(0x7ff0'0000'0000'00b0);  // signalling
  EXPECT_EQ(bits(ordered_multiply_add(c, l, t)), bits(c));
  EXPECT_EQ(bits(ordered_multiply_add(1.0, l, t)), bits(l));
  EXPECT_EQ(bits(ordered_multiply_add(1.0, 2.0, t)), 0x7ff8'0000'0000'00b0u);
  EXPECT_EQ(bits(ordered_multiply_add(c, 2.0, 3.0)), bits(c));
  EXPECT_EQ(ordered_multiply_add(1.0, 2.0, -3.0), -5.0);
}

TEST(OrderedArithmetic, NegationFlipsTheSignBit) {
  const std::uint64_t sign = std::uint64_t{1} << 63;
  for (std::uint64_t u : {std::uint64_t{0}, sign, bits(1.5), bits(-2.0), std::uint64_t{0x7ff8'0000'0000'0033},
                          std::uint64_t{0x7ff0'0000'0000'0001}, bits(1e-310)}) {
    EXPECT_EQ(bits(negated(from_bits(u))), u ^ sign);
  }
}

}  // namespace
}  // namespace eis
