// The command line: what it accepts, and the one-line faults of what it refuses.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace bt::app {
namespace {

// One call's result with the text of both streams, so a failed check can show the fault line that
// was printed.
struct Parsed {
  std::variant<CommandLine, int> result;
  std::string out, err;
};

Parsed parse(std::vector<std::string> words) {
  // The parser takes the first word as the program's name and skips it.
  words.insert(words.begin(), "bullet-train");
  std::vector<const char*> argv;
  // The pointers borrow from the strings in words, so words must not change between here and the
  // call.
  for (const auto& w : words) argv.push_back(w.c_str());
  std::ostringstream out, err;
  auto result = parse_command_line(static_cast<int>(argv.size()), argv.data(), out, err);
  return {std::move(result), out.str(), err.str()};
}

// Each case must end with status 2 and a single line that names the option or word at fault.
// 18446744073709551616 is one more than the largest 64-bit value, so it tests the overflow branch,
// while "0x1" and "1e0" test the check for leftover characters.
TEST(CommandLineTest, RefusesWhatWouldRunForeverOrMeanSomethingElse) {
  struct Case {
    std::vector<std::string> words;
    const char* said;  // part of the one line on stderr
  } cases[] = {
      {{"play", "--frame", "nan"}, "--frame"},
      {{"play", "--frame", "inf"}, "--frame"},
      {{"play", "--until", "nan"}, "--until"},
      {{"play", "--until", "1e300"}, "--until"},  // at the menu nothing else ends the run
      {{"play", "--until", "-1"}, "--until"},
      {{"play", "--level", "0x1"}, "--level"},
      {{"play", "--level", "1e0"}, "--level"},
      {{"play", "--seed", "-1"}, "--seed"},
      {{"play", "--seed", "18446744073709551616"}, "--seed"},
      {{"play", "--seed", "99999999999999999999999"}, "--seed"},
      {{"play", "--seed", "0x10"}, "--seed"},
      {{"plya", "--level", "1"}, "unknown subcommand 'plya'"},
  };
  for (const auto& c : cases) {
    Parsed p = parse(c.words);
    std::string args = ::testing::PrintToString(c.words);
    // An ASSERT, because std::get below would throw if the arguments had been accepted.
    ASSERT_TRUE(std::holds_alternative<int>(p.result)) << args << " was accepted";
    EXPECT_EQ(std::get<int>(p.result), 2) << args;
    EXPECT_NE(p.err.find(c.said), std::string::npos) << args << ": " << p.err;
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << args << ": " << p.err;
  }
}

// The bounds themselves are allowed: 0.001 is the shortest frame, 86400 is 24 * 60 * 60, and the
// seed is the largest 64-bit value.
TEST(CommandLineTest, AcceptsTheEdgesOfEachRange) {
  Parsed p = parse({"play", "--level", "0", "--seed", "18446744073709551615", "--frame", "0.001", "--until",
                    "86400", "--json"});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(p.result)) << p.err;
  const CommandLine& line = std::get<CommandLine>(p.result);
  EXPECT_EQ(line.command, Command::Play);
  EXPECT_EQ(line.play.level, 0);
  EXPECT_EQ(line.play.seed, 18446744073709551615ull);
  EXPECT_DOUBLE_EQ(line.play.frame, 0.001);
  EXPECT_EQ(line.play.until, 86400.0);
  EXPECT_TRUE(line.play.json);

  // The files needn't exist: the parser only collects their names.
  Parsed v = parse({"validate", "a.json", "b.txt"});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(v.result)) << v.err;
  EXPECT_EQ(std::get<CommandLine>(v.result).command, Command::Validate);
  EXPECT_EQ(std::get<CommandLine>(v.result).validate.files.size(), 2u);
}

// A version request comes back as a status rather than a CommandLine, with its text on out and
// nothing on err.
TEST(CommandLineTest, VersionIsPrintedAndEndsWell) {
  Parsed p = parse({"--version"});
  ASSERT_TRUE(std::holds_alternative<int>(p.result));
  EXPECT_EQ(std::get<int>(p.result), 0);
  EXPECT_EQ(p.out, std::string("bullet-train ") + BT_VERSION + "\n");
  EXPECT_EQ(p.err, "");
}

}  // namespace
}  // namespace bt::app
