#include "sweep/read_number_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/bits.hpp"
#include "tests/support/scratch_dir.hpp"

namespace eis {
namespace {

using test_support::numbered_lines;
using test_support::same_bits;
using test_support::same_bits_or_nans_of_one_sign;
using test_support::shown_bits;
using test_support::ScratchDir;
using test_support::write_file;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kUntouched = -12345.0;  // marks slots the reader must not write

// Same double by `same`, with both values in the failure message.
::testing::AssertionResult same_double(double expected, double actual, bool (*same)(double, double) = same_bits) {
  if (same(expected, actual)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << shown_bits(expected) << ", got " << shown_bits(actual);
}

struct Reading {
  NumberFileRead result;
  std::vector<double> slots;  // capacity slots and one guard slot after them
};

Reading read_text(const ScratchDir& dir, const std::string& text, std::int32_t capacity) {
  const std::string path = dir / "numbers.txt";
  write_file(path, text);
  Reading r;
  r.slots.assign(static_cast<std::size_t>(capacity) + 1, kUntouched);
  r.result = read_number_file(path, r.slots.data(), capacity);
  return r;
}

// Every "%lf" form, in either letter case, and the values beyond the range of a
// double, which take the value the standard conversion gives them.
TEST(ReadNumberFile, ReadsEveryNumberForm) {
  const std::string many_zeros(400, '0');
  struct Case {
    std::string token;
    double value;
  };
  const Case cases[] = {
      {"1e3", 1000.0},
      {"1E-3", 0.001},
      {"+5", 5.0},
      {"-0.5", -0.5},
      {".5", 0.5},
      {"5.", 5.0},
      {"-.5e+1", -5.0},
      {"007", 7.0},
      {"0.1", 0.1},
      {"-0", -0.0},
      {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"0x1.8p1", 3.0},
      {"0X1.8P+1", 3.0},
      {"-0x.8p-1", -0.25},
      {"0xAbC", 2748.0},
      {"0x10.", 16.0},
      {"-0x0p0", -0.0},
      {"inf", kInf},
      {"-INF", -kInf},
      {"Infinity", kInf},
      {"+infinity", kInf},
      {"NaN", kNaN},
      {"-nan", -kNaN},
      {"NAN()", kNaN},
      // Beyond the range: an infinity above it, zero below it, with the sign.
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1.7976931348623159e308", kInf},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"2.4703282292062327e-324", 0.0},
      {"1e99999999999999999999999", kInf},
      {"1e-99999999999999999999999", 0.0},
      {"0x1p2000", kInf},
      {"-0x1p-1080", -0.0},
      // Exponents of 20 and more digits, of either sign, in both forms.
      {"1e+99999999999999999999", kInf},
      {"-1e99999999999999999999", -kInf},
      {"1e-99999999999999999999", 0.0},
      {"-1E-" + std::string(40, '9'), -0.0},
      {"0x1p+99999999999999999999", kInf},
      {"-0x1P" + std::string(40, '9'), -kInf},
      {"0x1p-99999999999999999999", 0.0},
      {"-0x1p-99999999999999999999", -0.0},
      {"0e99999999999999999999", 0.0},
      {"-0x0p+99999999999999999999", -0.0},
      // Subnormals at the foot of the range, rounded to nearest, ties to even.
      {"0x1p-1074", std::numeric_limits<double>::denorm_min()},
      {"0x1p-1075", 0.0},
      {"0x1.0000000000001p-1075", std::numeric_limits<double>::denorm_min()},
      {"0x1.8p-1074", 2 * std::numeric_limits<double>::denorm_min()},
      // The place of the leading digit decides, not the sign of the exponent.
      {"1" + many_zeros + "e-10", kInf},
      {"0." + many_zeros + "1e+10", 0.0},
      {"0x1" + many_zeros + "p-10", kInf},
      {"0x0." + many_zeros + "1p+10", 0.0},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token.substr(0, 40));
    const Reading r = read_text(dir, c.token, 1);
    ASSERT_EQ(r.result.status, NumberFileStatus::complete) << r.result.message;
    EXPECT_EQ(r.result.count, 1);
    EXPECT_TRUE(same_double(c.value, r.slots[0]));
  }
  // The payload of a NaN with a character sequence is the conversion's choice:
  // only its sign is the reader's.
  const Reading r = read_text(dir, "nan(abc_123)", 1);
  ASSERT_EQ(r.result.status, NumberFileStatus::complete) << r.result.message;
  EXPECT_EQ(r.result.count, 1);
  EXPECT_TRUE(same_double(kNaN, r.slots[0], same_bits_or_nans_of_one_sign));
}

// Any white space, in any arrangement, separates the same three numbers; white
// space before the first and after the last adds nothing.
TEST(ReadNumberFile, WhiteSpaceOnlySeparates) {
  const char* const texts[] = {
      "100\n10\n1\n",
      "100 10 1",
      "100\r\n10\r\n1\r\n",
      "\n\n  100\t\t10\n\n\n1   \n\n",
      "\t100\r\n\r\n10\t1",
      "100\r10\v1\f",
  };
  ScratchDir dir;
  for (const char* text : texts) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    const Reading r = read_text(dir, text, 28);
    ASSERT_EQ(r.result.status, NumberFileStatus::complete);
    ASSERT_EQ(r.result.count, 3);
    EXPECT_EQ(r.slots[0], 100.0);
    EXPECT_EQ(r.slots[1], 10.0);
    EXPECT_EQ(r.slots[2], 1.0);
    EXPECT_EQ(r.slots[3], kUntouched);
  }
}

// Files without a number give count 0 and write no slot.
TEST(ReadNumberFile, EmptyOrBlankFileHoldsNoNumber) {
  ScratchDir dir;
  for (const char* text : {"", "\n", " \t\r\n\r\n  "}) {
    const Reading r = read_text(dir, text, 28);
    EXPECT_EQ(r.result.status, NumberFileStatus::complete);
    EXPECT_EQ(r.result.count, 0);
    EXPECT_EQ(r.slots[0], kUntouched);
  }
}

// The slots fill up to their capacity and no further: one number more is
// reported, and nothing is written past the last slot.
TEST(ReadNumberFile, HoldsAtMostCapacityNumbers) {
  struct Case {
    std::int32_t capacity;
    int numbers;
    NumberFileStatus status;
  };
  const Case cases[] = {
      {28, 27, NumberFileStatus::complete},
      {28, 28, NumberFileStatus::complete},
      {28, 29, NumberFileStatus::too_many_numbers},
      {28, 40, NumberFileStatus::too_many_numbers},
      {1000, 1000, NumberFileStatus::complete},
      {1000, 1001, NumberFileStatus::too_many_numbers},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.numbers) + " numbers in " + std::to_string(c.capacity) + " slots");
    const Reading r = read_text(dir, numbered_lines(c.numbers), c.capacity);
    EXPECT_EQ(r.result.status, c.status);
    const int stored = std::min<int>(c.numbers, c.capacity);
    EXPECT_EQ(r.result.count, stored);
    for (int k = 0; k < stored; ++k) ASSERT_EQ(r.slots[k], k + 1.0) << "slot " << k;
    for (int k = stored; k <= c.capacity; ++k) ASSERT_EQ(r.slots[k], kUntouched) << "slot " << k;
    if (c.status == NumberFileStatus::too_many_numbers) {
      const std::string next = std::to_string(c.capacity + 1);
      EXPECT_EQ(r.result.line, c.capacity + 1);
      EXPECT_EQ(r.result.token, next);
      EXPECT_EQ(r.result.message, "error: " + (dir / "numbers.txt") + ", line " + next + ": more than " +
                                      std::to_string(c.capacity) + " numbers (the next one is \"" + next +
                                      "\")\n");
    }
  }
}

// A token that is not one whole number stops the reading. The report names the
// line and shows the token, non-printable bytes escaped; the numbers before it
// stay in their slots and nothing after it is read.
TEST(ReadNumberFile, StopsAtATokenThatIsNotANumber) {
  const std::string long_word(100, 'a');
  std::string long_shown = "\"";  // the first 64 bytes only
  long_shown.append(64, 'a').append("\"...");
  struct Case {
    std::string text;
    std::int32_t count;
    std::int64_t line;
    std::string token;
    std::string shown;
  };
  const Case cases[] = {
      {"1 2\n\n  abc 3\n", 2, 3, "abc", "\"abc\""},
      {"1 2\n\n  1,5 3\n", 2, 3, "1,5", "\"1,5\""},
      {"1 2\n\n  1.5abc 3\n", 2, 3, "1.5abc", "\"1.5abc\""},
      {"\xEF\xBB\xBF" "1.5\n2\n", 0, 1, "\xEF\xBB\xBF" "1.5", "\"\\xef\\xbb\\xbf1.5\""},
      {"1\r\n2\r\n3\x01\r\n", 2, 3, "3\x01", "\"3\\x01\""},
      // A CR alone ends a line too; CR LF ends one.
      {"1\r2\r\rabc\r", 2, 4, "abc", "\"abc\""},
      {"1\n\r2\r\r\nabc", 2, 5, "abc", "\"abc\""},
      // Only the LF right after a CR belongs to it: every other LF of the same
      // run of white space ends a line of its own.
      {"1\r\n\nabc", 1, 3, "abc", "\"abc\""},
      {"1\r\n\n\n\r\nabc", 1, 5, "abc", "\"abc\""},
      {"1\r \nabc", 1, 3, "abc", "\"abc\""},
      {"1\r\t\r\nabc", 1, 3, "abc", "\"abc\""},
      {"1\nsay\"\\no\n", 1, 2, "say\"\\no", "\"say\\\"\\\\no\""},
      {"1\n" + long_word + "\n", 1, 2, long_word, long_shown},
      // Forms that a number may start with but not end in, and signs doubled.
      {"--5", 0, 1, "--5", "\"--5\""},
      {"+-5", 0, 1, "+-5", "\"+-5\""},
      {"0x", 0, 1, "0x", "\"0x\""},
      {"0x-1", 0, 1, "0x-1", "\"0x-1\""},
      {"0xinf", 0, 1, "0xinf", "\"0xinf\""},
      {"0x1p", 0, 1, "0x1p", "\"0x1p\""},
      {"0x1p+", 0, 1, "0x1p+", "\"0x1p+\""},
      {"1e", 0, 1, "1e", "\"1e\""},
      {"1e+", 0, 1, "1e+", "\"1e+\""},
      // Exponents with two signs, also with 20 digits.
      {"1e+-2", 0, 1, "1e+-2", "\"1e+-2\""},
      {"0x1p+-2", 0, 1, "0x1p+-2", "\"0x1p+-2\""},
      {"0x1p-+2", 0, 1, "0x1p-+2", "\"0x1p-+2\""},
      {"0x1p--2", 0, 1, "0x1p--2", "\"0x1p--2\""},
      {"0x1p+-99999999999999999999", 0, 1, "0x1p+-99999999999999999999", "\"0x1p+-99999999999999999999\""},
      {"1e-+99999999999999999999", 0, 1, "1e-+99999999999999999999", "\"1e-+99999999999999999999\""},
      {"0x.p1", 0, 1, "0x.p1", "\"0x.p1\""},
      {"1e2.5", 0, 1, "1e2.5", "\"1e2.5\""},
      {"1p2", 0, 1, "1p2", "\"1p2\""},
      {".", 0, 1, ".", "\".\""},
      {"-", 0, 1, "-", "\"-\""},
      {"e5", 0, 1, "e5", "\"e5\""},
      {"1.2.3", 0, 1, "1.2.3", "\"1.2.3\""},
      {"1.5-2.5", 0, 1, "1.5-2.5", "\"1.5-2.5\""},
      {"infin", 0, 1, "infin", "\"infin\""},
      {"nan(a-b)", 0, 1, "nan(a-b)", "\"nan(a-b)\""},
      {"nan(", 0, 1, "nan(", "\"nan(\""},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const Reading r = read_text(dir, c.text, 28);
    EXPECT_EQ(r.result.status, NumberFileStatus::not_a_number);
    EXPECT_EQ(r.result.count, c.count);
    EXPECT_EQ(r.result.line, c.line);
    EXPECT_EQ(r.result.token, c.token);
    EXPECT_EQ(r.result.message, "error: " + (dir / "numbers.txt") + ", line " + std::to_string(c.line) +
                                    ": " + c.shown + " is not a number\n");
    for (int k = 0; k < c.count; ++k) EXPECT_EQ(r.slots[k], k + 1.0);
    EXPECT_EQ(r.slots[c.count], kUntouched);
  }
}

// A token may be kMaxTokenBytes long and no longer. A longer one stops the
// reading at once: the report shows its start, and the byte after the bound is
// the last one read.
TEST(ReadNumberFile, StopsAtATokenLongerThanTheBound) {
  const std::string longest = std::string(kMaxTokenBytes - 1, '0') + "5";
  {
    ScratchDir dir;
    const Reading r = read_text(dir, "1\n" + longest + "\n", 28);
    EXPECT_EQ(r.result.status, NumberFileStatus::complete) << r.result.message.substr(0, 200);
    EXPECT_EQ(r.result.count, 2);
    EXPECT_EQ(r.slots[1], 5.0);
  }
  const std::string shown_start = "\"" + std::string(64, '0') + "\"...";
  struct Case {
    std::string before;  // numbers 1, 2, ... before the long token
    std::string token;
    std::int64_t line;
    std::string shown;
  };
  const Case cases[] = {
      {"1\n2\r\n", longest + "5", 3, shown_start},
      {"", longest + "abc", 1, shown_start},
      {"1\r", "\"" + std::string(kMaxTokenBytes * 2, 'x'), 2, "\"\\\"" + std::string(63, 'x') + "\"..."},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string path = dir / "numbers.txt";
    write_file(path, c.before + c.token + " 7\n");
    std::vector<double> slots(29, kUntouched);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    const NumberFileRead r = read_number_stream(file, "numbers.txt", slots.data(), 28);
    const long position = std::ftell(file);
    std::fclose(file);
    EXPECT_EQ(r.status, NumberFileStatus::token_too_long);
    EXPECT_EQ(position, static_cast<long>(c.before.size() + kMaxTokenBytes + 1));
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.token, c.token.substr(0, kMaxTokenBytes));
    EXPECT_EQ(r.message, "error: numbers.txt, line " + std::to_string(c.line) + ": " + c.shown +
                             " is longer than 4096 bytes\n");
    const auto before = static_cast<std::int32_t>(c.line - 1);
    EXPECT_EQ(r.count, before);
    for (int k = 0; k < before; ++k) EXPECT_EQ(slots[k], k + 1.0);
    EXPECT_EQ(slots[before], kUntouched);
  }
}

TEST(ReadNumberFile, ReportsAFileThatCannotBeOpenedOrRead) {
  ScratchDir dir;
  double slot = kUntouched;

  const NumberFileRead missing = read_number_file(dir / "absent.txt", &slot, 1);
  EXPECT_EQ(missing.status, NumberFileStatus::cannot_open);
  EXPECT_EQ(missing.count, 0);
  EXPECT_EQ(missing.message, "");

  // A directory opens for reading on POSIX systems, but every read fails.
  const NumberFileRead directory = read_number_file(dir.path().string(), &slot, 1);
  EXPECT_EQ(directory.status, NumberFileStatus::cannot_read);
  EXPECT_EQ(directory.count, 0);
  EXPECT_EQ(directory.message, "error: cannot read " + dir.path().string() + ": Is a directory\n");
  EXPECT_EQ(slot, kUntouched);
}

}  // namespace
}  // namespace eis
