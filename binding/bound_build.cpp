/*
 * Binds the sweep driver to the model of n nodes per region. The model is scaled once at the
 * reference point with the recorded pair and shared among the closures. prepare turns each run's
 * parameter slots into a pass assembly, row_pattern lists the positions the assembly writes, and
 * output_pair turns the last two solution values into the written pair.
 */
#include "binding/bound_build.hpp"

#include <cstddef>
#include <memory>
#include <type_traits>

#include "model/assemble_system.hpp"
#include "model/column_scale.hpp"
#include "model/layout.hpp"
#include "model/output_rows.hpp"
#include "model/parameter_set.hpp"

namespace eis {
namespace {

// The positions of the model's entries, row by row in increasing column order,
// as the assembly writes them.
RowPattern row_pattern_of(const Model& model) {
  RowPattern pattern;
  pattern.row_start.assign(static_cast<std::size_t>(model.order()) + 1, 0);
  pattern.columns.reserve(model.entries.size());
  for (const Entry& e : model.entries) {
    // Counting each entry at row + 1 and then summing prefixes leaves row_start[r] at row r's
    // first index in columns: counts {0, 2, 3} become {0, 2, 5}. Columns keep the entries' order,
    // so this holds only while the entries are grouped by row.
    ++pattern.row_start[static_cast<std::size_t>(e.row) + 1];
    pattern.columns.push_back(e.column);
  }
  for (std::size_t i = 1; i < pattern.row_start.size(); ++i) pattern.row_start[i] += pattern.row_start[i - 1];
  return pattern;
}

// The slots of "pars.txt" are the model's parameter vector, position for
// position.
static_assert(std::is_same_v<decltype(ParameterSet::pars), ParameterSlots>,
              "the parameter file and the model's parameter vector have the same slots");

}  // namespace

ModelBuild bind_model_build(int n, const std::array<double, 2>& scale_pair,
                            const std::string& output_file) {
  const auto model = std::make_shared<const Model>(make_reference_scaled_model(n, scale_pair));
  ModelBuild build;
  build.order = system_order(n);
  build.output_file = output_file;
  build.row_pattern = row_pattern_of(*model);
  // The captured shared_ptr keeps the model alive for each RunAssembly, which holds only a pointer
  // to it.
  build.prepare = [model](const ParameterSlots& slots) -> PassAssembly {
    return [model, assembly = RunAssembly(*model, ParameterSet{slots})](
               double f, double* const* rows, double* rhs) { assembly(f, rows, rhs); };
  };
  build.output_pair = [scale_pair](double x_out_re, double x_out_im) {
    return output_pair(scale_pair, x_out_re, x_out_im);
  };
  return build;
}

}  // namespace eis
