#pragma once
// A model header that includes only the solver below it.
#include <array>

#include "solver/dense_system.hpp"
