#pragma once
// Reading of the two input files, "pars.txt" and "freq.txt": white-space
// separated numbers in the forms of the C "%lf" conversion.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace eis {

// The longest token the reader takes, in bytes. A double written out exactly
// in decimal needs at most 767 significant digits, and without an exponent at
// most 1077 bytes (sign, "0.", 323 zeros and 751 digits for the smallest
// subnormal); nearly four times that leaves room for any leading zeros and
// exponent a person or a program writes, while it bounds the memory a token
// can take.
inline constexpr std::size_t kMaxTokenBytes = 4096;

enum class NumberFileStatus {
  complete,          // every token of the file was a number and fitted
  cannot_open,       // the file could not be opened for reading
  cannot_read,       // the file opened, but reading it failed (e.g. a directory)
  not_a_number,      // a token is not a number in any accepted form
  too_many_numbers,  // the file holds more numbers than the slots
  token_too_long,    // a token is longer than kMaxTokenBytes
};

struct NumberFileRead {
  NumberFileStatus status = NumberFileStatus::complete;
  std::int32_t count = 0;  // numbers stored, in slots[0] .. slots[count-1]
  std::int64_t line = 0;   // 1-based line of the offending token
  std::string token;       // the offending token, as its bytes stand in the file
                           // (its first kMaxTokenBytes bytes when too long)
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
// white space before the first and after the last token adds nothing. Lines
// end at a line feed, at a carriage return followed by a line feed (one line
// end), and at a carriage return alone. Each token must be one whole number in
// a form of "%lf", letter case ignored:
//   [sign] decimal digits with at most one "." and at least one digit, then
//          optionally "e", an optional sign and at least one decimal digit;
//   [sign] "0x" hexadecimal digits with at most one "." and at least one
//          digit, then optionally "p", an optional sign and at least one
//          decimal digit (a power of two);
//   [sign] "inf" or "infinity";
//   [sign] "nan", optionally followed by "(" letters, digits, "_" ")".
// The decimal point is "." whatever the locale. Each number becomes the nearest
// double, whatever the number of its digits or of its exponent's digits; a
// magnitude beyond the range of a double becomes what the standard
// string-to-double conversion gives: an infinity above the range, and zero or a
// subnormal below it, with the number's sign. A token longer than
// kMaxTokenBytes ends the reading without the rest of it being read, so the
// memory the reader takes is bounded whatever the file holds.
//
// Status on return:
//   complete          count is the number of numbers in the file;
//   cannot_open       nothing was read; the caller reports the missing file;
//   cannot_read       a read failed; count numbers were stored before it;
//   not_a_number      reading stopped at `token` on `line`; count numbers were
//                     stored before it;
//   too_many_numbers  the file holds more than `capacity` numbers; the first
//                     `capacity` were stored, and `token` on `line` is the one
//                     beyond them;
//   token_too_long    reading stopped at a token on `line` longer than
//                     kMaxTokenBytes, whose first kMaxTokenBytes bytes are in
//                     `token`; count numbers were stored before it.
// The messages, with NAME the file name, L the line, C the capacity, N
// kMaxTokenBytes and "T" the token as shown (printable ASCII as it is, '"' and
// '\' escaped by a backslash, other bytes as \xhh, and only its first 64
// bytes, then "..." after the closing quote, when it is longer):
//   error: NAME, line L: "T" is not a number
//   error: NAME, line L: more than C numbers (the next one is "T")
//   error: NAME, line L: "T"... is longer than N bytes
//   error: cannot read NAME: <the system's text for the failure>
// The file is closed before the call returns.
NumberFileRead read_number_file(const std::string& name, double* slots, std::int32_t capacity);

// The same reading from `file`, open for reading, from its present position to
// its end; `name` serves only in the messages. The caller closes the file.
NumberFileRead read_number_stream(std::FILE* file, const std::string& name, double* slots,
                                  std::int32_t capacity);

}  // namespace eis
