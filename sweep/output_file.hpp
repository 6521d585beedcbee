#pragma once
// Writing of the output file: one line "%.15e, %.15e" and CR LF per frequency.
#include <cstdint>
#include <string>

#include "sweep/sweep_results.hpp"

namespace eis {

struct SpectrumWrite {
  bool written = true;  // false: the file could not be created, written or closed
  std::string message;  // then one line (with its line end) for standard error
};

// Creates the file `name` (relative to the working directory), or truncates it
// when it exists, and writes `count` lines, line k holding real_part[k] and
// imag_part[k] of `spectrum` (0 <= count <= kFrequencySlots):
//
//   <real>, <imag>  then the two bytes CR LF, on every platform;
//
// each number in the form of the C "%.15e" conversion, independent of the
// locale: an optional "-", one digit, ".", 15 digits, "e", the exponent's sign
// and at least two exponent digits (2.5e7 is "2.500000000000000e+07", -0.0 is
// "-0.000000000000000e+00"), correctly rounded. Infinities are written "inf" and
// "-inf", NaNs "nan" and, with the sign bit set, "-nan". Count 0 leaves an empty
// file.
//
// On return `written` tells whether every byte reached the file and the file was
// closed without error. When it is false, `message` names the file and the
// system's reason, and the file may hold part of the lines.
SpectrumWrite write_spectrum(const std::string& name, const Spectrum& spectrum, std::int32_t count);

}  // namespace eis
