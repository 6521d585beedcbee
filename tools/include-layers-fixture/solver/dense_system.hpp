#pragma once
// The bottom layer: includes nothing of the project.
#include <vector>
