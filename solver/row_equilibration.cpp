#include "solver/row_equilibration.hpp"

namespace eis {

void equilibrate_rows(std::int32_t, double* const*, double*) {}

}  // namespace eis
