#include "model/coefficient_templates.hpp"

namespace eis {

int template_constant_count(Template) { return 1; }
RunSymbols make_run_symbols(const ParameterSet&) { return {}; }
PassSymbols make_pass_symbols(const ParameterSet&, double f) { PassSymbols s; s.f = f; return s; }
double evaluate_template(Template, const double*, const ParameterSet&, const RunSymbols&, const PassSymbols&) { return 0.0; }

}  // namespace eis
