#include "sweep/read_number_file.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

namespace eis {
namespace {

// The white space of "%lf" in the C locale.
bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when `text` is `word` (lower case) in any letter case.
bool equals_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != word[i]) return false;
  }
  return true;
}

// The words a number may be: inf, infinity, nan and nan(chars), the chars
// letters, digits and underscores.
bool is_number_word(std::string_view body) {
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity") ||
      equals_ignoring_case(body, "nan")) {
    return true;
  }
  if (body.size() < 5 || !equals_ignoring_case(body.substr(0, 4), "nan(") || body.back() != ')') return false;
  for (const char c : body.substr(4, body.size() - 5)) {
    if (!(is_letter(c) || is_digit(c) || c == '_')) return false;
  }
  return true;
}

// A token of valid number form, taken apart.
struct NumberForm {
  bool negative = false;
  bool hex = false;
  std::string_view body;  // the token without its sign and without "0x"
  // Place of the leading nonzero digit of the significand, counted in digits
  // from the units digit (0) up; meaningless when every digit is 0.
  std::int64_t place = 0;
  std::int64_t exponent = 0;  // the written exponent, saturated at +-kExponentSaturation
};

// Far beyond any exponent that matters: the place of the leading digit in a
// token of at most kMaxTokenBytes bytes is below 2^14 in size, so an exponent
// of this size decides alone whether a number lies above or below the range.
constexpr std::int64_t kExponentSaturation = std::int64_t{1} << 40;

// Checks the whole form of a number:
//   [sign] digits [. digits] [e [sign] digits]          (at least one significand digit)
//   [sign] 0x hexdigits [. hexdigits] [p [sign] digits]  (at least one significand digit)
//   [sign] inf | infinity | nan | nan(chars)             (any letter case)
// Returns false for anything else, the form taken apart in `form` otherwise.
// The token is at most kMaxTokenBytes long, so no digit count can overflow.
bool scan_number(std::string_view token, NumberForm& form) {
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) form.negative = token[i++] == '-';
  form.hex = token.size() - i >= 2 && token[i] == '0' && lower(token[i + 1]) == 'x';
  if (form.hex) i += 2;
  form.body = token.substr(i);
  if (!form.hex && is_number_word(form.body)) return true;

  const auto is_significand_digit = [&](char c) { return form.hex ? is_hex_digit(c) : is_digit(c); };
  std::int64_t integer_digits = 0;  // digits before the point
  std::int64_t leading_zeros = 0;   // digits before the first nonzero one
  std::int64_t digits = 0;
  bool seen_point = false;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    if (c == '.' && !seen_point) {
      seen_point = true;
    } else if (is_significand_digit(c)) {
      if (!seen_point) ++integer_digits;
      if (leading_zeros == digits && c == '0') ++leading_zeros;
      ++digits;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  form.place = integer_digits - 1 - leading_zeros;

  if (i == token.size()) return true;
  if (lower(token[i]) != (form.hex ? 'p' : 'e')) return false;
  ++i;
  bool negative_exponent = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative_exponent = token[i++] == '-';
  if (i == token.size()) return false;
  std::int64_t exponent = 0;
  for (; i < token.size(); ++i) {
    if (!is_digit(token[i])) return false;
    if (exponent < kExponentSaturation) exponent = exponent * 10 + (token[i] - '0');
  }
  if (exponent > kExponentSaturation) exponent = kExponentSaturation;
  form.exponent = negative_exponent ? -exponent : exponent;
  return true;
}

// For a number whose nearest double lies outside the range (std::from_chars
// reports that only when the rounded result would be zero or infinite, and
// then leaves its output unset): true when it lies above the largest double,
// false when below the smallest subnormal. The two cases are more than 600
// decades apart, so the place of the leading nonzero digit plus the exponent,
// compared with 0, tells them apart. Both terms are bounded (by the token
// length and by the saturation), so the sum cannot overflow.
bool beyond_largest(const NumberForm& form) {
  return form.place * (form.hex ? 4 : 1) + form.exponent >= 0;
}

// Converts one whole token. Returns false when the token is not a number in
// one of the accepted forms, or has characters after one: scan_number decides
// that; the two checks of the conversion's result below only guard against a
// conversion that disagrees with it.
bool parse_number(std::string_view token, double& value) {
  NumberForm form;
  if (!scan_number(token, form)) return false;

  // The form is checked; std::from_chars converts the token without its sign
  // and, in hexadecimal form, without its "0x" prefix, which it does not take.
  double magnitude = 0.0;
  const char* const end = form.body.data() + form.body.size();
  const std::from_chars_result r = std::from_chars(
      form.body.data(), end, magnitude, form.hex ? std::chars_format::hex : std::chars_format::general);
  if (r.ptr != end) return false;
  if (r.ec == std::errc::result_out_of_range) {
    magnitude = beyond_largest(form) ? HUGE_VAL : 0.0;
  } else if (r.ec != std::errc{}) {
    return false;
  }
  value = form.negative ? -magnitude : magnitude;
  return true;
}

// The token as it may be shown on one line: printable ASCII as it is, quote and
// backslash escaped, every other byte as \xhh; long tokens are cut short.
std::string shown(const std::string& token) {
  constexpr std::size_t kShownBytes = 64;
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t i = 0; i < token.size() && i < kShownBytes; ++i) {
    const unsigned char c = static_cast<unsigned char>(token[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  out += '"';
  if (token.size() > kShownBytes) out += "...";
  return out;
}

}  // namespace

NumberFileRead read_number_stream(std::FILE* file, const std::string& name, double* slots,
                                  std::int32_t capacity) {
  NumberFileRead result;

  // EOF from getc is either the end of the file or a failed read; the reason
  // of a failed read is kept at once, before any other call can change errno.
  int read_failure = 0;
  auto next = [&] {
    const int c = std::getc(file);
    if (c == EOF && read_failure == 0 && std::ferror(file)) read_failure = errno != 0 ? errno : EIO;
    return c;
  };

  std::int64_t line = 1;
  std::string token;
  token.reserve(kMaxTokenBytes);
  int c = next();
  for (;;) {
    // A line ends at LF, at CR LF and at a CR alone.
    bool after_cr = false;
    while (c != EOF && is_space(c)) {
      if (c == '\r' || (c == '\n' && !after_cr)) ++line;
      after_cr = c == '\r';
      c = next();
    }
    if (c == EOF) break;
    token.clear();
    while (c != EOF && !is_space(c) && token.size() < kMaxTokenBytes) {
      token += static_cast<char>(c);
      c = next();
    }
    if (read_failure != 0) break;  // the token may be cut short
    // The start of every message about this token: its file and line.
    const auto at_line = [&] { return "error: " + name + ", line " + std::to_string(line) + ": "; };
    double value = 0.0;
    if (c != EOF && !is_space(c)) {
      // One byte more than the bound; the rest of the token is left unread.
      result.status = NumberFileStatus::token_too_long;
      result.message = at_line() + shown(token) + " is longer than " + std::to_string(kMaxTokenBytes) + " bytes\n";
    } else if (!parse_number(token, value)) {
      result.status = NumberFileStatus::not_a_number;
      result.message = at_line() + shown(token) + " is not a number\n";
    } else if (result.count == capacity) {
      result.status = NumberFileStatus::too_many_numbers;
      result.message = at_line() + "more than " + std::to_string(capacity) + " numbers (the next one is " +
                       shown(token) + ")\n";
    } else {
      slots[result.count++] = value;
      continue;
    }
    result.line = line;
    result.token = token;
    break;
  }

  if (read_failure != 0) {
    result.status = NumberFileStatus::cannot_read;
    result.message = "error: cannot read " + name + ": " + std::strerror(read_failure) + "\n";
  }
  return result;
}

NumberFileRead read_number_file(const std::string& name, double* slots, std::int32_t capacity) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    NumberFileRead result;
    result.status = NumberFileStatus::cannot_open;
    return result;
  }
  NumberFileRead result = read_number_stream(file, name, slots, capacity);
  std::fclose(file);
  return result;
}

}  // namespace eis
