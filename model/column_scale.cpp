#include "model/column_scale.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "model/assemble_system.hpp"
#include "model/output_rows.hpp"
#include "model/reference_point.hpp"
#include "solver/dense_system.hpp"
#include "solver/row_equilibration.hpp"
#include "solver/solve_dense.hpp"

namespace eis {

namespace {

// One row per block and output unknown: the sign of its factors and its floor
// (0: none).
struct BlockScaleRule {
  Unknown unknown;
  double sign;
  double floor;
};

constexpr BlockScaleRule kBlockScaleRules[] = {
    //  unknown    sign  floor   holds
    {block0,   +1.0, 0.0},   // electrolyte_conc, electrode_region, re
    {block1,   +1.0, 0.0},   // electrolyte_conc, electrode_region, im
    {block2,   -1.0, 1e-4},  // electrolyte_potential, electrode_region, re
    {block3,   -1.0, 1e-4},  // electrolyte_potential, electrode_region, im
    {block4,   -1.0, 0.0},   // solid_potential, re
    {block5,   +1.0, 0.0},   // solid_potential, minus im
    {block6,   +1.0, 0.0},   // electrolyte_conc, separator_region, re
    {block7,   +1.0, 0.0},   // electrolyte_conc, separator_region, im
    {block8,   -1.0, 1e-6},  // electrolyte_potential, separator_region, re
    {block9,   -1.0, 1e-6},  // electrolyte_potential, separator_region, im
    {block10,  +1.0, 0.5},   // particle_amplitude, re
    {block11,  +1.0, 0.5},   // particle_amplitude, im
    {x_out_re, +1.0, 0.0},   // output, re
    {x_out_im, +1.0, 0.0},   // output, im
};

constexpr bool rules_in_unknown_order() {
  for (int u = 0; u <= static_cast<int>(x_out_im); ++u) {
    if (static_cast<int>(kBlockScaleRules[u].unknown) != u) return false;
  }
  return true;
}
static_assert(rules_in_unknown_order());

const BlockScaleRule& rule_of(Unknown u) { return kBlockScaleRules[static_cast<int>(u)]; }

// The factor of an unknown of reference magnitude m.
double factor_of(const BlockScaleRule& rule, double m) {
  double magnitude = m;
  if (rule.floor > 0.0) {
    if (m == 0.0 || (0.01 * rule.floor <= m && m <= 10.0 * rule.floor)) magnitude = rule.floor;
  } else if (m == 0.0) {
    magnitude = 1.0;
  }
  return rule.sign * magnitude;
}

}  // namespace

double block_sign(Unknown u) { return rule_of(u).sign; }

std::optional<std::vector<double>> build_column_scale(const ModelTables& tables,
                                                      const ParameterSet& pars, double f) {
  const int n = tables.n;
  const Model unscaled = make_model(tables, unit_column_scale(n));
  const int order = unscaled.order();
  const auto size = static_cast<std::size_t>(order);

  DenseSystem system(order);
  assemble_system(unscaled, pars, f, system.rows.data(), system.rhs.data());
  // The factors are the magnitudes of the solution, some of them formed by
  // cancellation near a change of sign: the rows are equilibrated first so
  // that partial pivoting sees comparable rows and the solve is accurate.
  equilibrate_rows(order, system.rows.data(), system.rhs.data());
  if (!try_solve_dense(order, system.rows.data(), system.pivots.data(), system.rhs.data())) {
    return std::nullopt;
  }
  const std::vector<double>& u = system.rhs;

  for (const double v : u) {
    if (!std::isfinite(v)) return std::nullopt;
  }

  std::vector<double> scale(size);
  for (int pair = 0; pair < kBlocks; pair += 2) {
    // A value that vanishes in exact arithmetic (the potentials that
    // counter_potential_bc fixes to 0) comes out of the solve as rounding
    // noise. Values below the unit roundoff of their field, the largest
    // magnitude of its two blocks, count as 0.
    double field = 0.0;
    for (int b = pair; b <= pair + 1; ++b) {
      for (int k = 0; k < n; ++k) {
        field = std::fmax(field, std::fabs(u[static_cast<std::size_t>(column(n, static_cast<Unknown>(b), k))]));
      }
    }
    const double noise = std::numeric_limits<double>::epsilon() * field;
    for (int b = pair; b <= pair + 1; ++b) {
      const BlockScaleRule& rule = rule_of(static_cast<Unknown>(b));
      for (int k = 0; k < n; ++k) {
        const auto j = static_cast<std::size_t>(column(n, static_cast<Unknown>(b), k));
        const double m = std::fabs(u[j]);
        scale[j] = factor_of(rule, m <= noise ? 0.0 : m);
      }
    }
  }
  const auto re = static_cast<std::size_t>(x_out_re_column(n));
  const auto im = static_cast<std::size_t>(x_out_im_column(n));
  scale[re] = factor_of(rule_of(x_out_re), std::fabs(u[re]));
  scale[im] = factor_of(rule_of(x_out_im), std::fabs(u[im]));
  return scale;
}

double output_factor(double scale_pair_value) {
  const double first = scale_pair_value * (1.0 / kOutputRowWeight);
  // Candidates in order of distance from s / w.
  double below = first;
  double above = first;
  if (first * kOutputRowWeight == scale_pair_value) return first;
  for (int step = 0; step < 4; ++step) {
    below = std::nextafter(below, -INFINITY);
    above = std::nextafter(above, INFINITY);
    if (below * kOutputRowWeight == scale_pair_value) return below;
    if (above * kOutputRowWeight == scale_pair_value) return above;
  }
  return first;
}

void apply_scale_pair(std::vector<double>& column_scale, int n,
                      const std::array<double, 2>& scale_pair) {
  const double re = output_factor(scale_pair[0]);
  const double im = output_factor(scale_pair[1]);
  column_scale[static_cast<std::size_t>(x_out_re_column(n))] = block_sign(x_out_re) * re;
  column_scale[static_cast<std::size_t>(column(n, block4, n - 1))] = block_sign(block4) * re;
  column_scale[static_cast<std::size_t>(x_out_im_column(n))] = block_sign(x_out_im) * im;
  column_scale[static_cast<std::size_t>(column(n, block5, n - 1))] = block_sign(block5) * im;
}

Model make_reference_scaled_model(int n, const std::array<double, 2>& scale_pair) {
  ModelTables tables = make_model_tables(n);
  std::optional<std::vector<double>> scale =
      build_column_scale(tables, reference_parameters(), kReferenceFrequency);
  if (!scale) throw std::logic_error("column scale: the reference system is singular");
  apply_scale_pair(*scale, n, scale_pair);
  return make_model(std::move(tables), std::move(*scale));
}

}  // namespace eis
