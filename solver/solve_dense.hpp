#pragma once
// Dense real linear solver: Gaussian elimination with partial pivoting by rows,
// in place on a matrix held as row pointers.
//
// The solver and the row equilibration choose their vector code at run time in two
// ways, each the simpler one for its code: the solver's kernels change their vector
// type with the instruction set (two, four or eight lanes), which compiler function
// clones (one source, recompiled per instruction set) cannot do, so it keeps a
// table of kernels built per width; the equilibration has one four-lane body, which
// the clones serve without a table.
#include <cstdint>

namespace eis {

// The exit status with which solve_dense ends the process on a singular matrix.
inline constexpr int kExitSingular = 1;

// Solves A x = b of order n in place (the full contract is documented with the
// implementation). Returns only for a matrix that is not singular; on a singular
// matrix it writes "The matrix A is numerically singular" to standard error and
// ends the process with exit status kExitSingular.
void solve_dense(std::int32_t n, double* const* a, std::int32_t* pivots, double* rhs);

// The same elimination and substitution without the process exit: returns false
// (with pivots[n-1] == 0) when the matrix is singular.
bool try_solve_dense(std::int32_t n, double* const* a, std::int32_t* pivots, double* rhs);

}  // namespace eis
