// eis2_half: the impedance spectrum of the half-cell model on 25 nodes per region.
#include "model25/model25_build.hpp"
#include "sweep/sweep_driver.hpp"

int main() { return eis::run_sweep(eis::model25_build()); }
