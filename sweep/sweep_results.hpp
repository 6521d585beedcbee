#pragma once
// The number of frequencies a run takes, and the spectrum of one run.
#include <array>
#include <cstdint>

namespace eis {

// At most this many frequencies in "freq.txt", and so results in a run.
inline constexpr std::int32_t kFrequencySlots = 1000;

// The results of a run: element k of each array belongs to frequency k of
// "freq.txt".
struct Spectrum {
  std::array<double, kFrequencySlots> real_part{};
  std::array<double, kFrequencySlots> imag_part{};
};

}  // namespace eis
