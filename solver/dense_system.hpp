#pragma once
// One dense real system as the solver takes it: the N row pointers of an N x N
// matrix held in one zero-filled block, the right-hand side and the pivot
// vector.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eis {

struct DenseSystem {
  explicit DenseSystem(std::int32_t n, double fill = 0.0)
      : order(n),
        storage(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), fill),
        rows(static_cast<std::size_t>(n)),
        rhs(static_cast<std::size_t>(n), fill),
        pivots(static_cast<std::size_t>(n), 0) {
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = storage.data() + r * rows.size();
  }

  // The row pointers point into `storage`: a move keeps them valid, a copy
  // would not.
  DenseSystem(const DenseSystem&) = delete;
  DenseSystem& operator=(const DenseSystem&) = delete;
  DenseSystem(DenseSystem&&) = default;
  DenseSystem& operator=(DenseSystem&&) = default;

  // Every element 0 again, as in a freshly allocated system: after a solve the
  // matrix holds factors, the right-hand side the solution.
  void clear() {
    std::fill(storage.begin(), storage.end(), 0.0);
    std::fill(rhs.begin(), rhs.end(), 0.0);
    std::fill(pivots.begin(), pivots.end(), 0);
  }

  double at(std::int32_t r, std::int32_t c) const { return rows[static_cast<std::size_t>(r)][c]; }

  std::int32_t order;
  std::vector<double> storage;
  std::vector<double*> rows;
  std::vector<double> rhs;
  std::vector<std::int32_t> pivots;
};

}  // namespace eis
