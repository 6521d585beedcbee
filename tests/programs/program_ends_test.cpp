// The built programs, run in a scratch working directory with standard input at
// its end: exit status, console bytes and the output file of every way a run
// ends without needing the model.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/scratch_dir.hpp"

namespace eis {
namespace {

using test_support::numbered_lines;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::write_file;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

class Program : public ::testing::Test {
 protected:
  // Runs `program` in the working directory, standard input at its end, after
  // the shell commands `setup` (limits, say).
  Outcome run(const std::string& program = EIS_HALF_PROGRAM, const std::string& setup = "") {
    const std::string command = "cd '" + work_.path().string() + "' && " + setup + "'" + program +
                                "' </dev/null >'" + (console_ / "out") + "' 2>'" + (console_ / "err") + "'";
    const int wait_status = std::system(command.c_str());
    Outcome r;
    r.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    r.out = read_file(console_ / "out").value_or("<none>");
    r.err = read_file(console_ / "err").value_or("<none>");
    return r;
  }

  // Writes the file in the working directory, or makes sure it is absent.
  void put(const std::string& name, const std::optional<std::string>& text) {
    std::filesystem::remove(work_ / name);
    if (text) write_file(work_ / name, *text);
  }
  std::optional<std::string> output(const std::string& name = "EIS_half.txt") {
    return read_file(work_ / name);
  }

  ScratchDir work_;
  ScratchDir console_;
};

// A missing input file: its message and the prompt on standard output, then the
// wait for one key, which end of input ends at once; status 2, as for every
// input failure, and an existing output file kept as it was (a script that
// checks the status must not take an older spectrum for this run's). With both
// files missing only the first is reported.
TEST_F(Program, ReportsAMissingInputFileAsAFailure) {
  struct Case {
    const char* program;
    const char* output_file;
    std::optional<std::string> pars;
    std::optional<std::string> freq;
    const char* out;
  };
  const Case cases[] = {
      {EIS_HALF_PROGRAM, "EIS_half.txt", std::nullopt, std::nullopt,
       "pars.txt does not exist\n\n\nPress any key to exit the program...\n"},
      {EIS_HALF_PROGRAM, "EIS_half.txt", std::nullopt, "1\n",
       "pars.txt does not exist\n\n\nPress any key to exit the program...\n"},
      {EIS_HALF_PROGRAM, "EIS_half.txt", "1\n", std::nullopt,
       "freq.txt does not exist\n\n\nPress any key to exit the program...\n"},
      {EIS2_HALF_PROGRAM, "EIS2_half.txt", std::nullopt, "1\n",
       "pars.txt does not exist\n\n\nPress any key to exit the program...\n"},
      {EIS2_HALF_PROGRAM, "EIS2_half.txt", "1\n", std::nullopt,
       "freq.txt does not exist\n\n\nPress any key to exit the program...\n"},
  };
  const std::string older_output = "1, 2\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.output_file << ": " << c.out);
    put("pars.txt", c.pars);
    put("freq.txt", c.freq);
    for (bool older : {false, true}) {
      put(c.output_file, older ? std::optional<std::string>(older_output) : std::nullopt);
      const Outcome r = run(c.program);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, c.out);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(output(c.output_file), older ? std::optional<std::string>(older_output) : std::nullopt);
    }
  }
}

// The wait itself, with standard input a pipe that stays open: the message and
// the prompt reach standard output before the wait, the program keeps its
// standard output open a while after them, and it ends with status 2 once one
// character arrives.
TEST_F(Program, WaitsForOneKeyAfterAMissingInputFile) {
  struct Case {
    const char* program;
    std::optional<std::string> pars;
    const char* out;
  };
  const Case cases[] = {
      {EIS_HALF_PROGRAM, std::nullopt, "pars.txt does not exist\n\n\nPress any key to exit the program...\n"},
      {EIS2_HALF_PROGRAM, "1\n", "freq.txt does not exist\n\n\nPress any key to exit the program...\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    put("pars.txt", c.pars);
    put("freq.txt", std::nullopt);
    int to_program[2];
    int from_program[2];
    ASSERT_EQ(pipe(to_program), 0);
    ASSERT_EQ(pipe(from_program), 0);
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
      dup2(to_program[0], 0);
      dup2(from_program[1], 1);
      for (int fd : {to_program[0], to_program[1], from_program[0], from_program[1]}) close(fd);
      if (chdir(work_.path().c_str()) == 0) execl(c.program, c.program, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_program[0]);
    close(from_program[1]);

    // What the program writes until `until` bytes have come, it closes its
    // standard output by ending, or `ms` milliseconds pass without a byte.
    bool ended = false;
    auto read_output = [&](std::size_t until, int ms) {
      std::string text;
      pollfd p{from_program[0], POLLIN, 0};
      char buffer[256];
      while (text.size() < until && poll(&p, 1, ms) == 1) {
        const ssize_t k = read(from_program[0], buffer, sizeof buffer);
        if (k <= 0) {
          ended = true;
          break;
        }
        text.append(buffer, static_cast<std::size_t>(k));
      }
      return text;
    };
    const std::string out = c.out;
    EXPECT_EQ(read_output(out.size(), 10000), out);  // flushed before the wait
    EXPECT_EQ(read_output(1, 300), "");               // then nothing, and still running
    EXPECT_FALSE(ended) << "the program ended without waiting for a key";
    if (!ended) {
      EXPECT_EQ(write(to_program[1], "x", 1), 1);
      EXPECT_EQ(read_output(1, 10000), "");
      EXPECT_TRUE(ended) << "the program did not end after the key";
    }
    close(to_program[1]);
    close(from_program[0]);
    if (!ended) kill(pid, SIGKILL);  // a program that waits on never ends the test
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
  }
}

// A "freq.txt" without a number gives no pass and an empty output file, which
// replaces an older one. Values beyond the range of a double are no error.
TEST_F(Program, EmptyFrequencyListWritesAnEmptyOutputFile) {
  struct Case {
    const char* program;
    const char* output_file;
    const char* pars;
    const char* freq;
    bool older_output;
  };
  const Case cases[] = {
      {EIS_HALF_PROGRAM, "EIS_half.txt", "1\n", "", false},
      {EIS_HALF_PROGRAM, "EIS_half.txt", "1\n", " \r\n\t\r\n", true},
      {EIS_HALF_PROGRAM, "EIS_half.txt", "1e400\n-1e-400\n0x1p-1080\n", "", false},
      {EIS2_HALF_PROGRAM, "EIS2_half.txt", "1\n", "\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.output_file << ", pars " << ::testing::PrintToString(c.pars)
                                      << ", freq " << ::testing::PrintToString(c.freq));
    put("pars.txt", c.pars);
    put("freq.txt", c.freq);
    put(c.output_file, c.older_output ? std::optional<std::string>("1, 2\r\n3, 4\r\n") : std::nullopt);
    const Outcome r = run(c.program);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(output(c.output_file), "");
  }
}

// Input that is not a list of numbers that fits: one line on standard error
// naming the file, the line and the token; status 2; the output file neither
// created nor changed.
TEST_F(Program, RejectsInputThatIsNotAFittingListOfNumbers) {
  struct Case {
    std::string pars;
    std::optional<std::string> freq;
    std::string err;
  };
  const Case cases[] = {
      {"1.5\n2\nabc\n", "1\n", "error: pars.txt, line 3: \"abc\" is not a number\n"},
      {"1.5\n2\nabc\n", std::nullopt, "error: pars.txt, line 3: \"abc\" is not a number\n"},
      {"\xEF\xBB\xBF" "1.5\n", "1\n", "error: pars.txt, line 1: \"\\xef\\xbb\\xbf1.5\" is not a number\n"},
      {"1\n", "100\r\n1,5\r\n", "error: freq.txt, line 2: \"1,5\" is not a number\n"},
      {"1\n", "1.5abc", "error: freq.txt, line 1: \"1.5abc\" is not a number\n"},
      {"1\n", "1\n0x1p+-2\n", "error: freq.txt, line 2: \"0x1p+-2\" is not a number\n"},
      {"1\n", "0x1p+-99999999999999999999\n",
       "error: freq.txt, line 1: \"0x1p+-99999999999999999999\" is not a number\n"},
      {"1\r2\r3\r", "100\r10\r1,5\r", "error: freq.txt, line 3: \"1,5\" is not a number\n"},
      {"1\n", "1\n" + std::string(5000, '7'),
       "error: freq.txt, line 2: \"" + std::string(64, '7') + "\"... is longer than 4096 bytes\n"},
      {numbered_lines(29), "1\n", "error: pars.txt, line 29: more than 28 numbers (the next one is \"29\")\n"},
      {"1\n", numbered_lines(1001),
       "error: freq.txt, line 1001: more than 1000 numbers (the next one is \"1001\")\n"},
  };
  const std::string older_output = "1, 2\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    put("pars.txt", c.pars);
    put("freq.txt", c.freq);
    for (bool older : {false, true}) {
      put("EIS_half.txt", older ? std::optional<std::string>(older_output) : std::nullopt);
      const Outcome r = run();
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(output(), older ? std::optional<std::string>(older_output) : std::nullopt);
    }
  }
}

// An endless token: "freq.txt" linked to /dev/zero, read under a limit on
// memory that taking in the whole token would break. The reader stops at its
// bound; the timeout only keeps a broken reader from holding up the tests.
TEST_F(Program, StopsPromptlyAtAnEndlessToken) {
#if defined(EIS_SANITIZE_BUILD)
  // AddressSanitizer reserves terabytes of address space at its start, so a
  // limit on address space cannot hold; its own limit on resident memory can.
  const std::string limit = "ASAN_OPTIONS=hard_rss_limit_mb=512 timeout 20 ";
#else
  const std::string limit = "ulimit -v 262144 && timeout 20 ";
#endif
  put("pars.txt", "1\n");
  std::filesystem::create_symlink("/dev/zero", work_ / "freq.txt");
  std::string zeros = "\"";
  for (int k = 0; k < 64; ++k) zeros += "\\x00";
  const Outcome r = run(EIS_HALF_PROGRAM, limit);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: freq.txt, line 1: " + zeros + "\"... is longer than 4096 bytes\n");
  EXPECT_EQ(output(), std::nullopt);
}

TEST_F(Program, ReportsAnInputFileThatCannotBeRead) {
  std::filesystem::create_directory(work_ / "pars.txt");
  put("freq.txt", "1\n");
  const Outcome r = run();
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: cannot read pars.txt: Is a directory\n");
  EXPECT_EQ(output(), std::nullopt);
}

// An output file that cannot be created or written is a failure, not a result.
TEST_F(Program, ReportsAnOutputFileThatCannotBeCreated) {
  put("pars.txt", "1\n");
  put("freq.txt", "");
  std::filesystem::create_directory(work_ / "EIS_half.txt");
  const Outcome r = run();
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: cannot create EIS_half.txt: Is a directory\n");
}

// Needs one pass, and so the model: the example parameters at 1 Hz.
TEST_F(Program, ReportsAnOutputFileThatCannotBeWritten) {
  std::filesystem::copy_file(std::string(EIS_EXAMPLES_DIR) + "/pars.txt", work_ / "pars.txt");
  put("freq.txt", "1\n");
  std::filesystem::create_symlink("/dev/full", work_ / "EIS_half.txt");
  const Outcome r = run();
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: cannot write EIS_half.txt: No space left on device\n");
}

}  // namespace
}  // namespace eis
