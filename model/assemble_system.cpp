#include "model/assemble_system.hpp"

#include "model/layout.hpp"

namespace eis {

void assemble_system(const Model& model, const ParameterSet& pars, double f, double* const* a,
                     double* b) {
  // The shared sub-expressions have one value per pass; each template keeps
  // its own order of evaluation around them.
  const RunSymbols run = make_run_symbols(pars);
  const PassSymbols pass = make_pass_symbols(pars, f);

  for (const Entry& e : model.entries) {
    a[e.row][e.column] = evaluate_template(e.tmpl, e.c.data(), pars, run, pass);
  }

  // The two sources, unscaled: (1 - t+)/F at the counter_end and the unit
  // current Lel / (sigma Pe) at the collector_end, each in its fixed order.
  const int n = model.n();
  const double t = INV_FARADAY_LIT * pars.pars[18];
  b[counter_flux_source_row(n)] = INV_FARADAY_LIT - t;
  const double q = 1.0 / pars.pars[17];
  b[collector_current_source_row(n)] = (q / run.Pe) * pars.pars[14];
}

}  // namespace eis
