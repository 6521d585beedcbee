// Fuzz check of the number reader: arbitrary bytes as a file and an arbitrary
// capacity go to read_number_stream, and the result is compared with a reading
// of the same bytes made here another way:
//   - the tokens and their lines by a plain split at white space;
//   - whether a token is a number by whether strtod takes all of it;
//   - the value of a decimal token by strtod, of a hexadecimal one by an exact
//     conversion of its own (this machine's strtod misrounds some hexadecimal
//     subnormals);
//   - the status, the count, the line, the token and the message in the form
//     the reader's header documents;
//   - no slot written past the count, with guard slots after the capacity.
// Any difference is printed and aborts. The first input byte gives the
// capacity (0 to 40), the rest is the file.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/read_number_file.hpp"
#include "tests/support/bits.hpp"

namespace {

using eis::kMaxTokenBytes;
using eis::NumberFileRead;
using eis::NumberFileStatus;

constexpr std::int32_t kLargestCapacity = 40;
constexpr std::size_t kGuardSlots = 4;
constexpr std::uint64_t kUntouchedBits = 0x7ff4'dead'beef'0001;  // a NaN no reading gives

[[noreturn]] void fail(const std::string& what, std::string_view file) {
  std::fprintf(stderr, "read_number_file fuzz check failed: %s\nfile (%zu bytes):", what.c_str(), file.size());
  for (std::size_t i = 0; i < file.size() && i < 256; ++i) {
    std::fprintf(stderr, " %02x", static_cast<unsigned>(static_cast<unsigned char>(file[i])));
  }
  std::fprintf(stderr, "%s\n", file.size() > 256 ? " ..." : "");
  std::abort();
}

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

struct Token {
  std::string_view bytes;
  std::int64_t line;
};

// The tokens of the file in order, each with the line it starts on.
std::vector<Token> split(std::string_view file) {
  std::vector<Token> tokens;
  std::int64_t line = 1;
  std::size_t i = 0;
  while (i < file.size()) {
    if (file[i] == '\n') {
      ++line;
      ++i;
    } else if (file[i] == '\r') {
      ++line;
      i += (i + 1 < file.size() && file[i + 1] == '\n') ? 2 : 1;
    } else if (is_white(file[i])) {
      ++i;
    } else {
      const std::size_t start = i;
      while (i < file.size() && !is_white(file[i])) ++i;
      tokens.push_back({file.substr(start, i - start), line});
    }
  }
  return tokens;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The double nearest to a hexadecimal number (without sign and "0x", of a form
// strtod takes whole), ties to even, computed exactly from its bits.
double exact_hex_value(std::string_view body) {
  std::vector<int> nibbles;  // significand digits, leading zeros dropped
  std::int64_t fraction_nibbles = 0;
  bool seen_point = false;
  std::size_t i = 0;
  for (; i < body.size(); ++i) {
    if (body[i] == '.') {
      seen_point = true;
      continue;
    }
    const int v = hex_value(body[i]);
    if (v < 0) break;
    if (seen_point) ++fraction_nibbles;
    if (!nibbles.empty() || v != 0) nibbles.push_back(v);
  }
  std::int64_t exponent = 0;
  if (i < body.size()) {  // "p", a sign, digits
    ++i;
    const bool negative = body[i] == '-';
    if (body[i] == '+' || body[i] == '-') ++i;
    for (; i < body.size(); ++i) exponent = std::min<std::int64_t>(exponent * 10 + (body[i] - '0'), 1'000'000'000);
    if (negative) exponent = -exponent;
  }
  if (nibbles.empty()) return 0.0;

  // The number is N * 2^scale, N the integer of the nibbles, of bit length L;
  // its leading bit has the value 2^top.
  const auto bits = static_cast<std::int64_t>(nibbles.size()) * 4 - (std::countl_zero(static_cast<unsigned>(nibbles[0])) - 28);
  const std::int64_t scale = exponent - 4 * fraction_nibbles;
  const std::int64_t top = bits - 1 + scale;
  if (top > 1023) return std::numeric_limits<double>::infinity();
  const auto bit = [&](std::int64_t k) {  // bit k of N, 0 the lowest
    if (k < 0 || k >= bits) return 0;
    const std::size_t n = nibbles.size() - 1 - static_cast<std::size_t>(k / 4);
    return (nibbles[n] >> (k % 4)) & 1;
  };
  // Unit of the last kept bit: 53 bits for a normal number, 2^-1074 below.
  const std::int64_t unit = std::max<std::int64_t>(top - 52, -1074);
  const std::int64_t shift = unit - scale;  // bits of N below the unit
  std::uint64_t kept = 0;
  for (std::int64_t k = std::max<std::int64_t>(shift, 0); k < bits; ++k) {
    kept |= static_cast<std::uint64_t>(bit(k)) << (k - shift);
  }
  const int round = bit(shift - 1);
  bool sticky = false;
  for (std::int64_t k = 0; k < std::min(shift - 1, bits); ++k) sticky = sticky || bit(k) != 0;
  if (round != 0 && (sticky || (kept & 1) != 0)) ++kept;
  return std::ldexp(static_cast<double>(kept), static_cast<int>(unit));
}

struct Reference {
  bool number = false;
  double value = 0.0;
};

Reference reference_reading(std::string_view token) {
  const std::string text(token);  // ends in a NUL; one inside stops strtod short
  char* end = nullptr;
  Reference r;
  r.value = std::strtod(text.c_str(), &end);
  r.number = !text.empty() && end == text.c_str() + text.size();
  if (!r.number) return r;
  std::string_view body = token;
  const bool negative = body[0] == '-';
  if (body[0] == '+' || body[0] == '-') body.remove_prefix(1);
  if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
    const double magnitude = exact_hex_value(body.substr(2));
    r.value = negative ? -magnitude : magnitude;
  }
  return r;
}

std::string hex_text(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

// The token as the messages show it: printable ASCII as it is, quote and
// backslash after a backslash, other bytes as \xhh; the first 64 bytes only,
// and then "..." after the closing quote.
std::string quoted(std::string_view token) {
  std::string out = "\"";
  for (std::size_t i = 0; i < token.size() && i < 64; ++i) {
    const auto c = static_cast<unsigned char>(token[i]);
    char escaped[8];
    if (c == '"' || c == '\\') {
      std::snprintf(escaped, sizeof escaped, "\\%c", c);
    } else if (c >= 0x20 && c < 0x7f) {
      std::snprintf(escaped, sizeof escaped, "%c", c);
    } else {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
    }
    out += escaped;
  }
  return out + (token.size() > 64 ? "\"..." : "\"");
}

// What the reading must give, worked out token by token.
struct Expected {
  NumberFileStatus status = NumberFileStatus::complete;
  std::vector<double> values;
  std::int64_t line = 0;
  std::string token;
  std::string message;
};

Expected expected_reading(std::string_view file, std::int32_t capacity, const std::string& name) {
  Expected e;
  for (const Token& t : split(file)) {
    const std::string at = "error: " + name + ", line " + std::to_string(t.line) + ": ";
    e.line = t.line;
    if (t.bytes.size() > kMaxTokenBytes) {
      e.status = NumberFileStatus::token_too_long;
      e.token = t.bytes.substr(0, kMaxTokenBytes);
      e.message = at + quoted(e.token) + " is longer than " + std::to_string(kMaxTokenBytes) + " bytes\n";
      return e;
    }
    e.token = t.bytes;
    const Reference r = reference_reading(t.bytes);
    if (!r.number) {
      e.status = NumberFileStatus::not_a_number;
      e.message = at + quoted(t.bytes) + " is not a number\n";
      return e;
    }
    if (static_cast<std::int32_t>(e.values.size()) == capacity) {
      e.status = NumberFileStatus::too_many_numbers;
      e.message = at + "more than " + std::to_string(capacity) + " numbers (the next one is " + quoted(t.bytes) + ")\n";
      return e;
    }
    e.values.push_back(r.value);
  }
  e.line = 0;
  e.token.clear();
  return e;
}

void check(std::string_view file, std::int32_t capacity) {
  const std::string name = "freq.txt";
  std::vector<double> slots(static_cast<std::size_t>(capacity) + kGuardSlots,
                            eis::test_support::from_bits(kUntouchedBits));
  std::string bytes(file);
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  if (stream == nullptr) fail("cannot open the bytes as a stream", file);
  const NumberFileRead got = eis::read_number_stream(stream, name, slots.data(), capacity);
  std::fclose(stream);

  const Expected want = expected_reading(file, capacity, name);
  if (got.status != want.status) {
    fail("status " + std::to_string(static_cast<int>(got.status)) + ", expected " +
             std::to_string(static_cast<int>(want.status)) + "; message: " + got.message,
         file);
  }
  if (got.count != static_cast<std::int32_t>(want.values.size())) {
    fail("count " + std::to_string(got.count) + ", expected " + std::to_string(want.values.size()), file);
  }
  for (std::size_t k = 0; k < want.values.size(); ++k) {
    if (!eis::test_support::same_bits_or_nans_of_one_sign(slots[k], want.values[k])) {
      fail("slot " + std::to_string(k) + " holds " + hex_text(slots[k]) + ", expected " + hex_text(want.values[k]),
           file);
    }
  }
  for (std::size_t k = want.values.size(); k < slots.size(); ++k) {
    if (eis::test_support::bits(slots[k]) != kUntouchedBits) fail("slot " + std::to_string(k) + " written", file);
  }
  if (got.line != want.line) fail("line " + std::to_string(got.line) + ", expected " + std::to_string(want.line), file);
  if (got.token != want.token) fail("token " + quoted(got.token) + ", expected " + quoted(want.token), file);
  if (got.message != want.message) fail("message " + got.message + "expected " + want.message, file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::int32_t capacity = data[0] % (kLargestCapacity + 1);
  check(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), capacity);
  return 0;
}
