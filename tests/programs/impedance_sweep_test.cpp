// Both programs on the example input, end to end: one line per frequency in
// the order of "freq.txt", a physical impedance spectrum, and close agreement
// of the 27- and 25-node resolutions of the same continuous model.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.hpp"

namespace eis {
namespace {

using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

struct ProgramRun {
  int status = -1;
  std::vector<std::string> lines;  // the output file, split at its CR LF line ends
};

// The lines of an output file, split at its CR LF line ends.
std::vector<std::string> output_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end; (end = text.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
    lines.push_back(text.substr(begin, end - begin));
  }
  EXPECT_EQ(begin, text.size()) << "the output file ends inside a line";
  return lines;
}

// Runs the program in `dir` and reads its output file.
ProgramRun run_program(const ScratchDir& dir, const std::string& program, const std::string& output_file) {
  const std::string command = "cd '" + dir.path().string() + "' && '" + program + "' </dev/null >/dev/null 2>&1";
  const int wait_status = std::system(command.c_str());
  ProgramRun r;
  r.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  r.lines = output_lines(read_file(dir / output_file).value_or(""));
  return r;
}

std::optional<std::complex<double>> parse_line(const std::string& line) {
  double re = 0, im = 0;
  int used = 0;
  if (std::sscanf(line.c_str(), "%lf, %lf%n", &re, &im, &used) != 2 || used != static_cast<int>(line.size())) {
    return std::nullopt;
  }
  return std::complex<double>(re, im);
}

std::vector<double> read_frequencies(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> f;
  for (double v; in >> v;) f.push_back(v);
  return f;
}

// Both programs run once on the example input for the whole suite.
class ExampleSpectrum : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir;
    const std::string pars = read_file(std::string(EIS_EXAMPLES_DIR) + "/pars.txt").value_or("");
    freq_text_ = read_file(std::string(EIS_EXAMPLES_DIR) + "/freq.txt").value_or("");
    write_file(*dir_ / "pars.txt", pars);
    write_file(*dir_ / "freq.txt", freq_text_);
    frequencies_ = read_frequencies(freq_text_);
    runs_[0] = run_program(*dir_, EIS_HALF_PROGRAM, "EIS_half.txt");
    runs_[1] = run_program(*dir_, EIS2_HALF_PROGRAM, "EIS2_half.txt");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static std::vector<std::complex<double>> spectrum(int program) {
    std::vector<std::complex<double>> z;
    for (const std::string& line : runs_[program].lines) z.push_back(parse_line(line).value_or(NAN));
    return z;
  }

  static inline ScratchDir* dir_ = nullptr;
  static inline std::string freq_text_;
  static inline std::vector<double> frequencies_;
  static inline ProgramRun runs_[2];
};

const char* const kProgramNames[] = {"eis_half", "eis2_half"};

TEST_F(ExampleSpectrum, EachProgramWritesOneLinePerFrequency) {
  ASSERT_EQ(frequencies_.size(), 65u);
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(kProgramNames[p]);
    EXPECT_EQ(runs_[p].status, 0);
    ASSERT_EQ(runs_[p].lines.size(), frequencies_.size());
    for (const std::string& line : runs_[p].lines) EXPECT_TRUE(parse_line(line).has_value()) << line;
  }
}

// Minus the conjugate of the collector potential for a unit current: the real
// part grows toward low frequency from the high-frequency intercept near
// 1e-4 ohm m^2, and the second number is positive, with the charge-transfer
// arc peaking between 10 and 100 Hz.
TEST_F(ExampleSpectrum, IsAPhysicalImpedanceSpectrum) {
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(kProgramNames[p]);
    const std::vector<std::complex<double>> z = spectrum(p);
    ASSERT_EQ(z.size(), frequencies_.size());
    for (std::size_t i = 0; i < z.size(); ++i) {
      EXPECT_GT(z[i].real(), 0.0) << "f = " << frequencies_[i];
      EXPECT_GT(z[i].imag(), 0.0) << "f = " << frequencies_[i];
      if (i > 0) {
        EXPECT_LT(z[i].real(), z[i - 1].real()) << "f = " << frequencies_[i];
      }
    }
    EXPECT_GT(z.back().real(), 1.0e-4);
    EXPECT_LT(z.back().real(), 1.1e-4);

    // The arc's top: the largest second number above 1 Hz.
    std::size_t top = 0;
    for (std::size_t i = 0; i < z.size(); ++i) {
      if (frequencies_[i] > 1.0 && (top == 0 || z[i].imag() > z[top].imag())) top = i;
    }
    EXPECT_GT(frequencies_[top], 10.0);
    EXPECT_LT(frequencies_[top], 100.0);
  }
}

// The two resolutions of one continuous model agree to about 6e-10 up to a
// few hundred hertz. Above, the thin diffusion layers of the particles and
// of the electrolyte near the ends are resolved a little differently, and the
// difference grows to 6.4e-5 of |Z| at 100 kHz.
TEST_F(ExampleSpectrum, TheTwoResolutionsAgreeClosely) {
  const std::vector<std::complex<double>> a = spectrum(0);
  const std::vector<std::complex<double>> b = spectrum(1);
  ASSERT_EQ(a.size(), frequencies_.size());
  ASSERT_EQ(b.size(), frequencies_.size());
  double worst = 0;
  double worst_low = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const double d = std::abs(a[i] - b[i]) / std::abs(a[i]);
    worst = std::max(worst, d);
    if (frequencies_[i] <= 300.0) worst_low = std::max(worst_low, d);
  }
  EXPECT_LT(worst, 1e-4);
  EXPECT_LT(worst_low, 2e-9);
}

// Each pass stands alone and its line stands where its frequency stands:
// the example's frequencies in another order give the same lines in that
// order.
TEST_F(ExampleSpectrum, LinesFollowTheOrderOfTheFrequencies) {
  const std::size_t picks[] = {64, 0, 36, 12, 36};
  ScratchDir dir;
  std::string freq;
  for (const std::size_t k : picks) {
    std::ostringstream line;
    line.precision(17);
    line << frequencies_[k] << "\n";
    freq += line.str();
  }
  write_file(dir / "pars.txt", read_file(std::string(EIS_EXAMPLES_DIR) + "/pars.txt").value_or(""));
  write_file(dir / "freq.txt", freq);
  const ProgramRun r = run_program(dir, EIS2_HALF_PROGRAM, "EIS2_half.txt");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.lines.size(), std::size(picks));
  for (std::size_t i = 0; i < std::size(picks); ++i) EXPECT_EQ(r.lines[i], runs_[1].lines[picks[i]]) << i;
}

// Both programs still write, part by part, the spectra recorded for the
// example input. The tolerance allows for another platform's libm, which may
// round pow, sqrt, sin, cos or tanh the other way. Measured on this input:
// moving every result of those functions, or every evaluated coefficient and
// the two sources, or both, by one ulp (all up, all down, or up, down and
// unchanged in 12 pseudo-random patterns each) moved a written part by at most
// 1.7e-9 of itself (the pair by at most 1.1e-9 of its modulus), in either
// program at any frequency. Each part must stay within 2e-8 of its recorded
// value, some ten times above that: a libm passes, while one coefficient
// changed by a few parts in 1e8 moves the pair as much and fails.
TEST_F(ExampleSpectrum, MatchesTheRecordedSpectrum) {
  const double tolerance = 2e-8;  // relative to the recorded part
  const char* const recorded_files[] = {"EIS_half.txt", "EIS2_half.txt"};
  const char* const part_names[] = {"real part", "imaginary part"};
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(kProgramNames[p]);
    const std::string path = std::string(EIS_RECORDED_DIR) + "/" + recorded_files[p];
    const std::optional<std::string> text = read_file(path);
    ASSERT_TRUE(text.has_value()) << "cannot read " << path;
    std::vector<std::complex<double>> recorded;
    for (const std::string& line : output_lines(*text)) {
      const std::optional<std::complex<double>> z = parse_line(line);
      ASSERT_TRUE(z.has_value()) << path << " line " << recorded.size() + 1 << ": " << line;
      recorded.push_back(*z);
    }
    const std::vector<std::complex<double>> written = spectrum(p);
    ASSERT_EQ(written.size(), recorded.size());
    ASSERT_EQ(written.size(), frequencies_.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
      const double want[] = {recorded[i].real(), recorded[i].imag()};
      const double got[] = {written[i].real(), written[i].imag()};
      for (int part = 0; part < 2; ++part) {
        const double moved = std::fabs(got[part] - want[part]) / std::fabs(want[part]);
        EXPECT_LE(moved, tolerance) << "line " << i + 1 << " (f = " << std::setprecision(7) << frequencies_[i]
                                    << "), " << part_names[part] << ": written " << runs_[p].lines[i]
                                    << ", recorded " << std::scientific << std::setprecision(15) << want[part]
                                    << ", relative change " << std::setprecision(2) << moved;
      }
    }
  }
}

}  // namespace
}  // namespace eis
