#pragma once
// The two output rows and the pair a pass writes. Each output row ties an
// output unknown to minus the solid_potential of its part at the
// collector_end, both terms weighted by kOutputRowWeight:
//   w block4[n-1] + w x_out_re = 0,   w block5[n-1] + w x_out_im = 0.
// The output factors (output_factor) are the scale-pair values divided by the
// weight, so that the constants of the output rows are the scale-pair values
// themselves; the written pair divides the weight out again.
#include <array>

namespace eis {

inline constexpr double kOutputRowWeight = 1e4;
static_assert(1.0 / kOutputRowWeight == 1e-4, "the inverse weight is the double nearest to 1e-4");

// The pair written for one pass from the solved (column-scaled) output
// unknowns x_out_re = x[N-2] and x_out_im = x[N-1]: each scale-pair value
// times its output unknown first, then times 1 / kOutputRowWeight.
inline std::array<double, 2> output_pair(const std::array<double, 2>& scale_pair, double x_out_re,
                                         double x_out_im) {
  return {(scale_pair[0] * x_out_re) * (1.0 / kOutputRowWeight),
          (scale_pair[1] * x_out_im) * (1.0 / kOutputRowWeight)};
}

}  // namespace eis
