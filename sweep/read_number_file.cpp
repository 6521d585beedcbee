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

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// For a well-formed finite number whose nearest double lies outside the range
// (std::from_chars reports that only when the rounded result would be zero or
// infinite, and then leaves its output unset): true when it lies above the
// largest double, false when below the smallest subnormal. The two cases are
// more than 600 decades apart, so the place of the leading nonzero digit plus
// the exponent, compared with 0, tells them apart.
bool beyond_largest(std::string_view body, bool hex) {
  const char exponent_mark = hex ? 'p' : 'e';
  std::int64_t integer_digits = 0;  // digits before the point
  std::int64_t leading_zeros = 0;   // digits before the first nonzero one
  bool seen_point = false;
  bool seen_nonzero = false;
  std::size_t i = 0;
  for (; i < body.size(); ++i) {
    const char c = body[i];
    if (c == '.') {
      seen_point = true;
      continue;
    }
    if (lower(c) == exponent_mark) break;
    if (!seen_point) ++integer_digits;
    if (!seen_nonzero) {
      if (c == '0') {
        ++leading_zeros;
      } else {
        seen_nonzero = true;
      }
    }
  }
  // Exponent, saturated far beyond any value that matters.
  constexpr std::int64_t kSaturation = std::int64_t{1} << 40;
  std::int64_t exponent = 0;
  bool negative_exponent = false;
  if (i < body.size()) {
    ++i;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) negative_exponent = body[i++] == '-';
    for (; i < body.size(); ++i) {
      if (exponent < kSaturation) exponent = exponent * 10 + (body[i] - '0');
    }
  }
  if (negative_exponent) exponent = -exponent;
  // Place of the leading nonzero digit: 0 for the units digit.
  const std::int64_t place = integer_digits - 1 - leading_zeros;
  return place * (hex ? 4 : 1) + exponent >= 0;
}

// Converts one whole token. Returns false when the token is not a number in
// one of the accepted forms, or has characters after one.
bool parse_number(std::string_view token, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  std::string_view body = token.substr(i);

  // std::from_chars takes no "+" and, in hexadecimal form, no "0x" prefix; both
  // are taken off here. Its own "-" and, in hexadecimal form, its inf and nan
  // must not follow them, hence the check of the first character.
  const bool hex = body.size() >= 2 && body[0] == '0' && lower(body[1]) == 'x';
  std::chars_format format = std::chars_format::general;
  if (hex) {
    body.remove_prefix(2);
    if (body.empty() || !(is_hex_digit(body[0]) || body[0] == '.')) return false;
    format = std::chars_format::hex;
  } else {
    if (body.empty()) return false;
    const char c = lower(body[0]);
    if (!(is_digit(c) || c == '.' || c == 'i' || c == 'n')) return false;
  }

  double magnitude = 0.0;
  const char* const end = body.data() + body.size();
  const std::from_chars_result r = std::from_chars(body.data(), end, magnitude, format);
  if (r.ptr != end) return false;
  if (r.ec == std::errc::result_out_of_range) {
    magnitude = beyond_largest(body, hex) ? HUGE_VAL : 0.0;
  } else if (r.ec != std::errc{}) {
    return false;
  }
  value = negative ? -magnitude : magnitude;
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

NumberFileRead read_number_file(const std::string& name, double* slots, std::int32_t capacity) {
  NumberFileRead result;
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) {
    result.status = NumberFileStatus::cannot_open;
    return result;
  }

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
  int c = next();
  for (;;) {
    while (c != EOF && is_space(c)) {
      if (c == '\n') ++line;
      c = next();
    }
    if (c == EOF) break;
    token.clear();
    while (c != EOF && !is_space(c)) {
      token += static_cast<char>(c);
      c = next();
    }
    if (read_failure != 0) break;  // the token may be cut short
    double value = 0.0;
    if (!parse_number(token, value)) {
      result.status = NumberFileStatus::not_a_number;
      result.message = "error: " + name + ", line " + std::to_string(line) + ": " + shown(token) +
                       " is not a number\n";
    } else if (result.count == capacity) {
      result.status = NumberFileStatus::too_many_numbers;
      result.message = "error: " + name + ", line " + std::to_string(line) + ": more than " +
                       std::to_string(capacity) + " numbers (the next one is " + shown(token) +
                       ")\n";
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
  std::fclose(file);
  return result;
}

}  // namespace eis
