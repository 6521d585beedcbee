#pragma once
// The column scale: one nonzero factor per unknown, folded into the constants
// of every coefficient of its column.
//
// With M the unscaled matrix and s the factors, the assembled matrix is
// A = M diag(s), so A y = b holds exactly when M u = b with u_j = s_j y_j: the
// solver returns y_j = u_j / s_j, and the outputs s_j y_j are the model's
// output values whatever the factors. Partial pivoting compares magnitudes
// within one column, where every entry carries the same factor, so it picks
// the same pivots as on M; the factors change only the rounding. Factors near
// the magnitudes of a typical solution keep the scaled unknowns of order one,
// which keeps the row equilibration and the pivot choices of the solve
// meaningful across columns whose model values differ by fourteen orders of
// magnitude. Negating a factor is exact and changes no digit of the outputs.
#include <array>
#include <optional>
#include <vector>

#include "model/layout.hpp"
#include "model/model.hpp"
#include "model/parameter_set.hpp"

namespace eis {

// Forms the column factors of a resolution from one solution of its unscaled
// system (all factors 1) at a reference point.
//
// On entry:  tables  node set and differentiation matrices of the resolution;
//            pars, f the reference point.
// On return: the N factors, or nothing when the unscaled system at the
//            reference point is singular or its solution is not finite.
//
// Factor j is the magnitude m_j = |u_j| of unknown j of that solution, with
// its block's sign. In a block with a floor (1e-4 for the electrolyte_potential
// of electrode_region, 1e-6 for that of separator_region, 0.5 for
// particle_amplitude) a magnitude of 0, or one within 0.01 x floor .. 10 x floor,
// gives the floor instead. The scaled solution at the reference point is then
// +-1 wherever the factor is a magnitude, and between 0.01 and 10 (or 0) where
// it is a floor. A magnitude counts as 0 when it lies below the unit roundoff
// of its field (the largest magnitude of the field's two blocks): the solve
// leaves such rounding noise where the exact value is 0. Unknowns without a
// floor whose magnitude is 0 take the factor 1, so that no column of the
// scaled system is empty.
std::optional<std::vector<double>> build_column_scale(const ModelTables& tables,
                                                      const ParameterSet& pars, double f);

// The sign of the factors of a block, or of an output unknown: negative in
// block2, block3, block4, block8 and block9, positive elsewhere.
double block_sign(Unknown u);

// The double d nearest to s / w for which d x w rounds to s exactly, with w the
// weight of the output rows (kOutputRowWeight, 1e4); if none lies within a few
// units in the last place, s x (1 / w) itself.
double output_factor(double scale_pair_value);

// Sets the factors of x_out_re and x_out_im, and of block4 and block5 at the
// collector_end, to scale_pair / w with the signs of their blocks, so that
// the constants of the output rows are the scale-pair values themselves.
void apply_scale_pair(std::vector<double>& column_scale, int n,
                      const std::array<double, 2>& scale_pair);

// The model of a build: node set and matrices for n, factors formed at the
// reference operating point, and the output factors of the build's scale
// pair.
Model make_reference_scaled_model(int n, const std::array<double, 2>& scale_pair);

}  // namespace eis
