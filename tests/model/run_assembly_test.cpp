// The assembly of a run evaluates the frequency-independent coefficients once
// and copies them into every pass: each pass must hold the same bits as a
// system whose every coefficient is evaluated anew for its frequency, however
// the passes follow each other.
#include <gtest/gtest.h>

#include <limits>

#include "model/assemble_system.hpp"
#include "model/coefficient_templates.hpp"
#include "model/column_scale.hpp"
#include "model/layout.hpp"
#include "model/model.hpp"
#include "model/reference_point.hpp"
#include "tests/support/bits.hpp"
#include "tests/support/model_systems.hpp"

namespace eis {
namespace {

using test_support::bits;

// Every position evaluated anew at frequency f, with the sources in their order.
DenseSystem evaluated_anew(const Model& model, const ParameterSet& p, double f) {
  DenseSystem s(model.order());
  const RunSymbols run = make_run_symbols(p);
  const PassSymbols pass = make_pass_symbols(p, f);
  for (const Entry& e : model.entries) {
    s.rows[static_cast<std::size_t>(e.row)][e.column] =
        evaluate_template(e.tmpl, e.c.data(), p, run, pass);
  }
  const int n = model.n();
  s.rhs[static_cast<std::size_t>(counter_flux_source_row(n))] =
      INV_FARADAY_LIT - INV_FARADAY_LIT * p.transference_number();
  s.rhs[static_cast<std::size_t>(collector_current_source_row(n))] =
      ((1.0 / p.solid_conductivity()) / run.Pe) * p.electrode_length();
  return s;
}

TEST(RunAssembly, EveryPassHoldsTheBitsOfCoefficientsEvaluatedAnew) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Ordinary frequencies, then those that make the particle coefficients NaN
  // (0, negative, NaN) and one large enough that tanh Kf is 1.
  const double frequencies[] = {1e-3, 31.6, 1e5, 0.0, -2.0, nan, 1e12, 1e-3};
  for (const int n : {27, 25}) {
    const Model model = make_reference_scaled_model(n, {35.4, 25.1});
    for (const ParameterSet& p : {test_support::example_parameters(), reference_parameters()}) {
      const RunAssembly assembly(model, p);
      for (const double f : frequencies) {
        DenseSystem pass(model.order());
        assembly(f, pass.rows.data(), pass.rhs.data());
        const DenseSystem anew = evaluated_anew(model, p, f);
        for (std::size_t i = 0; i < pass.storage.size(); ++i) {
          ASSERT_EQ(bits(pass.storage[i]), bits(anew.storage[i]))
              << "n = " << n << ", f = " << f << ", row " << i / pass.rows.size() << ", column "
              << i % pass.rows.size();
        }
        for (std::size_t i = 0; i < pass.rhs.size(); ++i) {
          ASSERT_EQ(bits(pass.rhs[i]), bits(anew.rhs[i])) << "n = " << n << ", rhs " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace eis
