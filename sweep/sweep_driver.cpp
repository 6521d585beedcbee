#include "sweep/sweep_driver.hpp"

namespace eis {

int run_sweep(const ModelBuild&) { return 0; }

}  // namespace eis
