/*
 * Builds the model of n nodes per region, scaled at the reference point with the given pair, and
 * holds it in a shared pointer captured by prepare. Each pass assembly that prepare returns keeps
 * the model alive while its RunAssembly points into it. The build also carries the scale pair
 * itself.
 */
#include "model/bound_build.hpp"

#include <memory>

#include "model/assemble_system.hpp"
#include "model/column_scale.hpp"
#include "model/layout.hpp"

namespace eis {

ModelBuild bind_model_build(int n, const std::array<double, 2>& scale_pair,
                            const std::string& output_file) {
  const auto model = std::make_shared<const Model>(make_reference_scaled_model(n, scale_pair));
  ModelBuild build;
  build.order = system_order(n);
  build.scale_pair = scale_pair;
  build.output_file = output_file;
  build.prepare = [model](const ParameterSet& pars) -> PassAssembly {
    return [model, assembly = RunAssembly(*model, pars)](double f, double* const* rows,
                                                         double* rhs) { assembly(f, rows, rhs); };
  };
  return build;
}

}  // namespace eis
