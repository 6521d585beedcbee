#include "model/assemble_system.hpp"

#include "model/layout.hpp"

namespace eis {

RunAssembly::RunAssembly(const Model& model, const ParameterSet& pars)
    : model_(&model), pars_(pars), run_(make_run_symbols(pars)) {
  // Any pass symbols serve here: the templates evaluated now do not read them.
  const PassSymbols no_pass{};
  writes_.reserve(model.entries.size());
  for (std::size_t i = 0; i < model.entries.size(); ++i) {
    const Entry& e = model.entries[i];
    Write w{e.row, e.column, kFixedValue, 0.0};
    if (template_depends_on_frequency(e.tmpl)) {
      w.entry = static_cast<std::int32_t>(i);
    } else {
      w.value = evaluate_template(e.tmpl, e.c.data(), pars_, run_, no_pass);
    }
    writes_.push_back(w);
  }

  // The two sources, unscaled: (1 - t+)/F at the counter_end and the unit
  // current Lel / (sigma Pe) at the collector_end, each in its fixed order.
  const double t = INV_FARADAY_LIT * pars_.transference_number();
  counter_flux_source_ = INV_FARADAY_LIT - t;
  const double q = 1.0 / pars_.solid_conductivity();
  collector_current_source_ = (q / run_.Pe) * pars_.electrode_length();
}

void RunAssembly::operator()(double f, double* const* a, double* b) const {
  // The frequency symbols have one value per pass; each template keeps its own
  // order of evaluation around them.
  const PassSymbols pass = make_pass_symbols(pars_, f);
  const std::vector<Entry>& entries = model_->entries;
  for (const Write& w : writes_) {
    if (w.entry == kFixedValue) {
      a[w.row][w.column] = w.value;
    } else {
      const Entry& e = entries[static_cast<std::size_t>(w.entry)];
      a[w.row][w.column] = evaluate_template(e.tmpl, e.c.data(), pars_, run_, pass);
    }
  }
  const int n = model_->n();
  b[counter_flux_source_row(n)] = counter_flux_source_;
  b[collector_current_source_row(n)] = collector_current_source_;
}

void assemble_system(const Model& model, const ParameterSet& pars, double f, double* const* a,
                     double* b) {
  RunAssembly(model, pars)(f, a, b);
}

}  // namespace eis
