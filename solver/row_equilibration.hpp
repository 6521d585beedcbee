#pragma once
// Exact power-of-two row equilibration of a dense system before its solve.
#include <cstdint>

namespace eis {

// Scales every row i of the n x n matrix, and rhs[i] with it, by 2^-e, where e is
// the binary exponent of the largest finite nonzero magnitude in the row (a row
// without one keeps the factor 1). The scaled system has exactly the solution of
// the original one; only the pivots that partial pivoting chooses change.
void equilibrate_rows(std::int32_t n, double* const* a, double* rhs);

}  // namespace eis
