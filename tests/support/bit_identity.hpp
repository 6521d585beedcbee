#pragma once
// Compares the production solver with the literal elimination on one system:
// both run on their own copy, and the verdict, every pivot entry (including the
// ones left unwritten), every bit of the factors and every bit of the right-hand
// side must agree. Usable for any system, e.g. one assembled by the model:
//
//   EXPECT_TRUE(eis::test_support::solves_bit_identically(system));
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "solver/solve_dense.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/literal_solve_dense.hpp"
#include "tests/support/solver_systems.hpp"

namespace eis::test_support {

inline ::testing::AssertionResult solves_bit_identically(const DenseSystem& system) {
  DenseSystem fast = copy_of(system);
  DenseSystem literal = copy_of(system);
  const bool fast_regular = try_solve_dense(fast.order, fast.rows.data(), fast.pivots.data(), fast.rhs.data());
  const bool literal_regular =
      literal_try_solve_dense(literal.order, literal.rows.data(), literal.pivots.data(), literal.rhs.data());

  std::ostringstream diff;
  int differences = 0;
  auto report = [&](const std::string& what, const std::string& fast_value, const std::string& literal_value) {
    if (++differences <= 5) diff << "\n  " << what << ": production " << fast_value << ", literal " << literal_value;
  };
  if (fast_regular != literal_regular) {
    report("regular", std::to_string(fast_regular), std::to_string(literal_regular));
  }
  for (std::int32_t k = 0; k < system.order; ++k) {
    if (fast.pivots[k] != literal.pivots[k]) {
      report("P(" + std::to_string(k + 1) + ")", std::to_string(fast.pivots[k]), std::to_string(literal.pivots[k]));
    }
  }
  for (std::int32_t i = 0; i < system.order; ++i) {
    for (std::int32_t j = 0; j < system.order; ++j) {
      if (bits(fast.rows[i][j]) != bits(literal.rows[i][j])) {
        report("A(" + std::to_string(i + 1) + "," + std::to_string(j + 1) + ")", shown_bits(fast.rows[i][j]),
               shown_bits(literal.rows[i][j]));
      }
    }
    if (bits(fast.rhs[i]) != bits(literal.rhs[i])) {
      report("b(" + std::to_string(i + 1) + ")", shown_bits(fast.rhs[i]), shown_bits(literal.rhs[i]));
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " difference(s) in a system of order " << system.order
                                       << diff.str();
}

}  // namespace eis::test_support
