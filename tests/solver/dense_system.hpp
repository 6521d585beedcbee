#pragma once
// A dense system held the way the solver receives it: separately allocated rows,
// an array of row pointers, a right-hand side and a pivot vector.
#include <cstdint>
#include <cstring>
#include <vector>

namespace eis::test {

// Pivot entries are filled with this value before a solve, so that a test can see
// which ones the solver wrote.
inline constexpr std::int32_t kUnwrittenPivot = -999;

struct DenseSystem {
  DenseSystem(std::vector<std::vector<double>> rows_in, std::vector<double> rhs_in)
      : rows(std::move(rows_in)), rhs(std::move(rhs_in)),
        pivots(rows.size(), kUnwrittenPivot) {
    bind();
  }
  DenseSystem(const DenseSystem& other)
      : rows(other.rows), rhs(other.rhs), pivots(other.pivots) {
    bind();
  }
  DenseSystem& operator=(const DenseSystem&) = delete;

  std::int32_t n() const { return static_cast<std::int32_t>(rows.size()); }

  std::vector<std::vector<double>> rows;
  std::vector<double> rhs;
  std::vector<std::int32_t> pivots;
  std::vector<double*> row_pointers;

 private:
  void bind() {
    row_pointers.clear();
    for (auto& row : rows) row_pointers.push_back(row.data());
  }
};

// Bit pattern of a double, so that NaN payloads, signs of zero and NaN signs are
// compared exactly.
inline std::uint64_t bits(double x) {
  std::uint64_t u;
  std::memcpy(&u, &x, sizeof u);
  return u;
}

inline double from_bits(std::uint64_t u) {
  double x;
  std::memcpy(&x, &u, sizeof x);
  return x;
}

}  // namespace eis::test
