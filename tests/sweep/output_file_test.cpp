#include "sweep/output_file.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "tests/support/scratch_dir.hpp"

namespace eis {
namespace {

using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The written text of each value, as the first number of a line.
TEST(WriteSpectrum, WritesEachValueInPercentDotFifteenEForm) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0.000000000000000e+00"},
      {-0.0, "-0.000000000000000e+00"},
      {1.0, "1.000000000000000e+00"},
      {2.5e7, "2.500000000000000e+07"},
      {-1.0 / 3.0, "-3.333333333333333e-01"},
      {1e100, "1.000000000000000e+100"},
      {-1.5e-300, "-1.500000000000000e-300"},
      {std::numeric_limits<double>::max(), "1.797693134862316e+308"},
      {std::numeric_limits<double>::denorm_min(), "4.940656458412465e-324"},
      {9.9999999999999995e-8, "1.000000000000000e-07"},  // rounds up into the next decade
      // Exactly halfway between two 16-digit decimals: to the even last digit.
      {1234567890123456.5, "1.234567890123456e+15"},
      {1234567890123457.5, "1.234567890123458e+15"},
      {kInf, "inf"},
      {-kInf, "-inf"},
      {kNaN, "nan"},
      {-kNaN, "-nan"},
  };
  ScratchDir dir;
  const std::string path = dir / "out.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto spectrum = std::make_unique<Spectrum>();
    spectrum->real_part[0] = c.value;
    spectrum->imag_part[0] = 1.0;
    ASSERT_TRUE(write_spectrum(path, *spectrum, 1).written);
    EXPECT_EQ(read_file(path), std::string(c.text) + ", 1.000000000000000e+00\r\n");
  }
}

// The text agrees with the C library's "%.15e" (the test runs in the C locale)
// over doubles of every exponent, in both places of the line.
TEST(WriteSpectrum, AgreesWithPrintfOverRandomDoubles) {
  std::mt19937_64 bits(20240611);
  auto spectrum = std::make_unique<Spectrum>();
  std::string expected;
  for (std::int32_t k = 0; k < kFrequencySlots; ++k) {
    double pair[2];
    for (double& v : pair) {
      do v = std::bit_cast<double>(bits());
      while (v != v);  // NaN payloads are not part of the format
    }
    spectrum->real_part[k] = pair[0];
    spectrum->imag_part[k] = pair[1];
    char line[80];
    std::snprintf(line, sizeof line, "%.15e, %.15e\r\n", pair[0], pair[1]);
    expected += line;
  }
  ScratchDir dir;
  ASSERT_TRUE(write_spectrum(dir / "out.txt", *spectrum, kFrequencySlots).written);
  EXPECT_EQ(read_file(dir / "out.txt"), expected);
}

// Exactly `count` lines in order, each ending in CR LF, nothing after them; an
// existing file loses all its old bytes, also when the new text is shorter.
TEST(WriteSpectrum, CreatesOrTruncatesAndWritesCountLines) {
  auto spectrum = std::make_unique<Spectrum>();
  spectrum->real_part[0] = 1.5;
  spectrum->imag_part[0] = -2.0;
  spectrum->real_part[1] = 1.5;
  spectrum->imag_part[1] = -2.0;
  spectrum->real_part[2] = 0.25;
  spectrum->imag_part[2] = 3e-5;
  spectrum->real_part[3] = 99.0;  // beyond the count: never written
  const std::string three_lines =
      "1.500000000000000e+00, -2.000000000000000e+00\r\n"
      "1.500000000000000e+00, -2.000000000000000e+00\r\n"
      "2.500000000000000e-01, 3.000000000000000e-05\r\n";
  const std::string old_text = std::string(500, 'x') + "\r\n";
  struct Case {
    bool existing;
    std::int32_t count;
    std::string text;
  };
  const Case cases[] = {
      {false, 3, three_lines},
      {true, 3, three_lines},
      {false, 0, ""},
      {true, 0, ""},
      {true, 1, three_lines.substr(0, three_lines.find('\n') + 1)},
  };
  ScratchDir dir;
  const std::string path = dir / "EIS_half.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "existing " << c.existing << ", count " << c.count);
    std::filesystem::remove(path);
    if (c.existing) write_file(path, old_text);
    const SpectrumWrite result = write_spectrum(path, *spectrum, c.count);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(read_file(path), c.text);
  }
}

// A file that cannot be created, or whose bytes do not all reach the disk, is
// reported with its name and the system's reason.
TEST(WriteSpectrum, ReportsAFileThatCannotBeCreatedOrWritten) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "a_directory");
  std::filesystem::create_symlink("/dev/full", dir / "full_disk");
  struct Case {
    std::string path;
    std::int32_t count;
    std::string message;
  };
  const Case cases[] = {
      {dir / "a_directory", 1, "error: cannot create " + (dir / "a_directory") + ": Is a directory\n"},
      {dir / "no/such/dir.txt", 1,
       "error: cannot create " + (dir / "no/such/dir.txt") + ": No such file or directory\n"},
      {dir / "full_disk", 1, "error: cannot write " + (dir / "full_disk") + ": No space left on device\n"},
      {dir / "full_disk", kFrequencySlots,
       "error: cannot write " + (dir / "full_disk") + ": No space left on device\n"},
  };
  auto spectrum = std::make_unique<Spectrum>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const SpectrumWrite result = write_spectrum(c.path, *spectrum, c.count);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.message, c.message);
  }
}

}  // namespace
}  // namespace eis
