// eis_half: the impedance spectrum of the half-cell model on 27 nodes per region.
#include "model27/model27_build.hpp"
#include "sweep/sweep_driver.hpp"

int main() { return eis::run_sweep(eis::model27_build()); }
