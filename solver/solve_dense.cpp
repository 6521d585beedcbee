#include "solver/solve_dense.hpp"

namespace eis {

bool try_solve_dense(std::int32_t, double* const*, std::int32_t*, double*) { return false; }

void solve_dense(std::int32_t n, double* const* a, std::int32_t* pivots, double* rhs) {
  try_solve_dense(n, a, pivots, rhs);
}

}  // namespace eis
