#pragma once
// A driver header that reaches into the model: the include on line 7 goes the
// wrong way, the one on line 4 does not.
#include "solver/dense_system.hpp"

inline double pair_of[2] = {0.0, 1.0};
#include "model/layout.hpp"
