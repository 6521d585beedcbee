#pragma once
// Reading of the two input files, "pars.txt" and "freq.txt": white-space
// separated numbers in the forms of the C "%lf" conversion.
#include <cstdint>
#include <string>

namespace eis {

enum class NumberFileStatus {
  complete,          // every token of the file was a number and fitted
  cannot_open,       // the file could not be opened for reading
  cannot_read,       // the file opened, but reading it failed (e.g. a directory)
  not_a_number,      // a token is not a number in any accepted form
  too_many_numbers,  // the file holds more numbers than the slots
};

struct NumberFileRead {
  NumberFileStatus status = NumberFileStatus::complete;
  std::int32_t count = 0;  // numbers stored, in slots[0] .. slots[count-1]
  std::int64_t line = 0;   // 1-based line of the offending token
  std::string token;       // the offending token, as its bytes stand in the file
  std::string message;     // one line (with its line end) for standard error;
                           // empty when status is complete or cannot_open
};

// Reads the numbers of the text file `name` (relative to the working directory)
// into slots[0], slots[1], ... in file order.
//
// On entry, slots holds `capacity` doubles (the caller zero-fills them).
// On return, slots[0 .. count-1] hold the numbers read; no other slot is written.
//
// The file is a sequence of tokens separated by white space (blank, tab, line
// feed, carriage return, vertical tab, form feed) in any number and arrangement;
// white space before the first and after the last token adds nothing. Each token
// must be one whole number in a form of "%lf", letter case ignored:
//   [sign] decimal digits with an optional "." and an optional e[sign]digits;
//   [sign] "0x" hexadecimal digits with an optional "." and an optional
//          p[sign]digits (a power of two);
//   [sign] "inf" or "infinity";
//   [sign] "nan", optionally followed by "(" letters, digits, "_" ")".
// The decimal point is "." whatever the locale. Each number becomes the nearest
// double; a magnitude beyond the range of a double becomes what the standard
// string-to-double conversion gives: an infinity above the range, and zero or a
// subnormal below it, with the number's sign.
//
// Status on return:
//   complete          count is the number of numbers in the file;
//   cannot_open       nothing was read; the caller reports the missing file;
//   cannot_read       a read failed; count numbers were stored before it;
//   not_a_number      reading stopped at `token` on `line`; count numbers were
//                     stored before it;
//   too_many_numbers  the file holds more than `capacity` numbers; the first
//                     `capacity` were stored, and `token` on `line` is the one
//                     beyond them.
// The file is closed before the call returns.
NumberFileRead read_number_file(const std::string& name, double* slots, std::int32_t capacity);

}  // namespace eis
