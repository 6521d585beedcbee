#pragma once
// Exact power-of-two row equilibration of a dense system before its solve.
#include <cstdint>
#include <vector>

namespace eis {

// Scales every row i of the n x n matrix, and rhs[i] with it, by 2^-e, where e is
// the binary exponent of the largest finite nonzero magnitude in the row (a row
// without one keeps the factor 1). The scaled system has exactly the solution of
// the original one; only the pivots that partial pivoting chooses change.
void equilibrate_rows(std::int32_t n, double* const* a, double* rhs);

// The columns of each row of an n x n matrix that may hold a nonzero entry, in
// compressed-row form: the columns of row i are
// columns[row_start[i]] .. columns[row_start[i + 1] - 1].
//
// Either both vectors are empty, which stands for every column of every row,
// or row_start holds n + 1 nondecreasing offsets from 0 to columns.size() and
// each row lists distinct columns in [0, n).
struct RowPattern {
  std::vector<std::int32_t> row_start;
  std::vector<std::int32_t> columns;

  bool every_column() const { return row_start.empty(); }
};

// The same scaling, bit for bit, visiting only the positions of `pattern`:
// every entry outside it must be a zero (+0.0 or -0.0), which neither sets a
// row's factor nor changes when scaled. An empty pattern visits every entry,
// as the form above does. Throws std::invalid_argument when a nonempty pattern
// does not have n + 1 row offsets ending at the number of its columns.
void equilibrate_rows(std::int32_t n, double* const* a, double* rhs, const RowPattern& pattern);

}  // namespace eis
