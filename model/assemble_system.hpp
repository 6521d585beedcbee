#pragma once
// Assembly of the dense real system of one frequency pass.
#include "model/model.hpp"
#include "model/parameter_set.hpp"

namespace eis {

// Writes the system of one pass.
//
// On entry:  model  the resolution, its column scale and coefficient constants;
//            pars   the parameter set of the run;
//            f      the frequency of the pass;
//            a      the N row pointers of an N x N matrix, N = model.order(),
//                   every element 0;
//            b      N doubles, every element 0.
// On return: every position of the nonzero pattern of a holds its coefficient,
//            the template of the position evaluated with its constants, and b
//            holds the two sources, b[12(n-2)] (counter_flux_bc) and
//            b[12(n-2)+18] (collector_current_bc). Nothing else is written and
//            nothing is read from a or b, so the rest keeps the zero fill.
//
// Rows are written in increasing order, each row's positions in increasing
// column order, each position once. Nothing is tested: infinities and NaN go
// in as computed (at f = 0, for one, every coefficient that divides by Xf is
// NaN).
void assemble_system(const Model& model, const ParameterSet& pars, double f, double* const* a,
                     double* b);

}  // namespace eis
