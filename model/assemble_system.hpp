#pragma once
// Assembly of the dense real system of one frequency pass.
#include <cstdint>
#include <vector>

#include "model/coefficient_templates.hpp"
#include "model/model.hpp"
#include "model/parameter_set.hpp"

namespace eis {

// The assembly of every pass of one run. The coefficients whose templates do
// not read the frequency (all but 32 per interior node and 8 in the particle
// rows of the end nodes) and the two sources have one value per run: they are
// evaluated once, when the run's parameters are known, and copied into the
// system of each pass. Each is the same double as evaluated anew, since its
// template keeps its order and its symbols have one value per run.
class RunAssembly {
 public:
  // `model` must outlive this object.
  RunAssembly(const Model& model, const ParameterSet& pars);

  // Writes the system of the pass at frequency f.
  //
  // On entry:  a  the N row pointers of an N x N matrix, N = model.order(),
  //               every element 0;
  //            b  N doubles, every element 0.
  // On return: every position of the nonzero pattern of a holds its
  //            coefficient, the template of the position evaluated with its
  //            constants, and b holds the two sources, b[12(n-2)]
  //            (counter_flux_bc) and b[12(n-2)+18] (collector_current_bc).
  //            Nothing else is written and nothing is read from a or b, so the
  //            rest keeps the zero fill.
  //
  // Rows are written in increasing order, each row's positions in increasing
  // column order, each position once. Nothing is tested: infinities and NaN go
  // in as computed (at f = 0, for one, every coefficient that divides by Xf is
  // NaN).
  void operator()(double f, double* const* a, double* b) const;

 private:
  const Model* model_;
  ParameterSet pars_;
  RunSymbols run_;
  // The writes of a pass, one per entry of the model in its order: the value
  // itself when the entry's template does not read f, otherwise the entry to
  // evaluate. Compact, so that a pass reads little besides its own values.
  static constexpr std::int32_t kFixedValue = -1;
  struct Write {
    std::int32_t row;
    std::int32_t column;
    std::int32_t entry;  // kFixedValue, or the index of the entry in model.entries
    double value;        // the value, when entry == kFixedValue
  };
  std::vector<Write> writes_;
  double counter_flux_source_ = 0;
  double collector_current_source_ = 0;
};

// The system of one pass, written as RunAssembly(model, pars)(f, a, b) writes it.
void assemble_system(const Model& model, const ParameterSet& pars, double f, double* const* a,
                     double* b);

}  // namespace eis
