#pragma once
// The record that binds the sweep driver to one resolution of the model.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "solver/row_equilibration.hpp"

namespace eis {

// "pars.txt" holds at most 28 numbers. The driver reads them, in file order,
// into zero-filled slots and hands the slots to the build as they are: what
// each slot means is the model's business.
inline constexpr int kParameterSlots = 28;
using ParameterSlots = std::array<double, kParameterSlots>;

// Writes the nonzero coefficients and right-hand-side entries of one pass, at
// frequency `frequency`, into a zero-filled system of the build's order.
using PassAssembly = std::function<void(double frequency, double* const* rows, double* rhs)>;

struct ModelBuild {
  std::int32_t order = 0;                  // N, the number of real unknowns
  std::string output_file;                 // "EIS_half.txt" or "EIS2_half.txt"
  // The positions of the matrix that a pass assembly may write, row by row; the
  // row equilibration of a pass visits only these (and every right-hand side).
  // Empty: every position of the matrix.
  RowPattern row_pattern;
  // Called once per run, after the parameters are read: returns the assembly of
  // a pass for those parameters (work that depends on the parameters alone may
  // be done here, once).
  std::function<PassAssembly(const ParameterSlots&)> prepare;
  // The pair written for one pass, from the solution's output unknowns
  // x[N-2] and x[N-1] (real part first).
  std::function<std::array<double, 2>(double x_out_re, double x_out_im)> output_pair;
};

}  // namespace eis
