// Input scripts in both forms: what they mean, and one line per fault.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/testing/scratch_folder.h"
#include "engine/input/input_script.h"

namespace bt {
namespace {

// A failed parse is recorded with its first error, but the caller still gets an empty script, so
// its later checks run and fail by themselves instead of reading a missing value.
InputScript parse_ok(std::string_view text, const std::string& file = "walk.txt") {
  std::vector<std::string> errors;
  auto s = parse_input_script(text, file, errors);
  EXPECT_TRUE(s.has_value()) << (errors.empty() ? "" : errors.front());
  return s.value_or(InputScript{});
}

// One string per event, in the order the script stores them. std::to_string writes six decimals
// and the first four characters are kept, so 3.5 becomes "3.50" and 20 becomes "20.0"; digits are
// cut, not rounded. Only the real clock is spelled out, so a game event shows no clock.
std::vector<std::string> lines_of(const InputScript& s) {
  std::vector<std::string> out;
  for (const auto& e : s.events)
    out.push_back(std::to_string(e.at).substr(0, 4) + (e.clock == InputClock::Real ? " real " : " ") + e.action.line());
  return out;
}

const char* kLineForm = R"(# a walkthrough
at 3.5 press Next
at 3.5 real press "Level 2"   # a quoted name
at 4 key return
at 4 key Space for 2
at 4 hold Horizontal 1 for 2
at 4 hold Mouse ScrollWheel 0.5
at 4.5 release horizontal
at 5 slide Speed 0.8
at 6 tap 320 200
at 6 tap object Train1/Bogie
at 6 tap ray 0 10 0 0 -1 0
at 6 pointer 10 20
at 6 mouse right for 0.5
at 6 stick 0.5 -1 for 2
at 6 game scroll -0.1

expect panel LevelCompletePanel open
expect store "LevelsUnlocked" 2
)";

// The same fifteen events in the same order as the line form, so both can be held against one
// list. The two expectations use both spellings: one string that is split into words, and a list
// that is split already.
const char* kJsonForm = R"({"events": [
  {"at": 3.5, "press": "Next"},
  {"at": 3.5, "clock": "real", "press": "Level 2"},
  {"at": 4, "key": "return"},
  {"at": 4, "key": "Space", "for": 2},
  {"at": 4, "hold": "Horizontal", "value": 1, "for": 2},
  {"at": 4, "hold": "Mouse ScrollWheel", "value": 0.5},
  {"at": 4.5, "release": "horizontal"},
  {"at": 5, "slide": "Speed", "value": 0.8},
  {"at": 6, "tap": [320, 200]},
  {"at": 6, "tap": {"object": "Train1/Bogie"}},
  {"at": 6, "tap": {"origin": [0, 10, 0], "direction": [0, -1, 0]}},
  {"at": 6, "pointer": [10, 20]},
  {"at": 6, "mouse": "right", "for": 0.5},
  {"at": 6, "stick": [0.5, -1], "for": 2},
  {"at": 6, "clock": "game", "scroll": -0.1}],
 "expect": ["panel LevelCompletePanel open", ["store", "LevelsUnlocked", "2"]]})";

// The normal form of each event above: "return" reads Return, the right mouse button reads 1, the
// axis name with a space gains quotes, and an explicit "game" clock disappears because it is the
// default. A new action needs an entry here and in both texts, at the same position.
const std::vector<std::string> kMeaning = {
    "3.50 press Next",
    "3.50 real press \"Level 2\"",
    "4.00 key Return",
    "4.00 key Space for 2",
    "4.00 hold Horizontal 1 for 2",
    "4.00 hold \"Mouse ScrollWheel\" 0.5",
    "4.50 release Horizontal",
    "5.00 slide Speed 0.8",
    "6.00 tap 320 200",
    "6.00 tap object Train1/Bogie",
    "6.00 tap ray 0 10 0 0 -1 0",
    "6.00 pointer 10 20",
    "6.00 mouse 1 for 0.5",
    "6.00 stick 0.5 -1 for 2",
    "6.00 scroll -0.1",
};

TEST(InputScript, TheLineFormReadsEveryAction) {
  InputScript s = parse_ok(kLineForm);
  EXPECT_EQ(lines_of(s), kMeaning);
  EXPECT_EQ(s.events[1].place, "walk.txt:3");
  ASSERT_EQ(s.expectations.size(), 2u);
  EXPECT_EQ(s.expectations[0].kind, "panel");
  // The first word after "expect" becomes the kind and is not repeated among the words.
  EXPECT_EQ(s.expectations[0].words, (std::vector<std::string>{"LevelCompletePanel", "open"}));
  EXPECT_EQ(s.expectations[1].words, (std::vector<std::string>{"LevelsUnlocked", "2"}));
  // The blank line before the expectations is counted as well.
  EXPECT_EQ(s.expectations[1].place, "walk.txt:19");
}

TEST(InputScript, TheJsonFormMeansTheSame) {
  InputScript s = parse_ok(kJsonForm, "walk.json");
  EXPECT_EQ(lines_of(s), kMeaning);
  // JSON has no line to name here, so the place is the path to the list entry, counted from 0.
  EXPECT_EQ(s.events[1].place, "walk.json: /events/1");
  ASSERT_EQ(s.expectations.size(), 2u);
  EXPECT_EQ(s.expectations[1].kind, "store");
  // The number stays a word, the same as in the line form, though nothing in the line form quotes
  // it.
  EXPECT_EQ(s.expectations[1].words, (std::vector<std::string>{"LevelsUnlocked", "2"}));
}

// Writes each action out with line() and parses that text again, so line() must quote names and
// order its numbers the way the parser expects them.
TEST(InputScript, EachActionsLineReadsBackAsItself) {
  InputScript s = parse_ok(kLineForm);
  std::string text;
  // Each event gets the same time and the default clock, because only the action's text is under
  // test.
  for (const auto& e : s.events) text += "at 1 " + e.action.line() + "\n";
  InputScript again = parse_ok(text);
  // Stops the test on a different count, since the loop indexes both lists with one counter.
  ASSERT_EQ(again.events.size(), s.events.size());
  for (std::size_t i = 0; i < s.events.size(); ++i) EXPECT_EQ(again.events[i].action.line(), s.events[i].action.line());
}

// A faulty line and the message it must give, without the file and line number that the test puts
// in front.
struct BadLine {
  const char* line;
  const char* error;
};

class BadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLines, AreRefusedWithOneLine) {
  std::vector<std::string> errors;
  std::string text = std::string("at 1 press Next\n") + GetParam().line + "\n";
  EXPECT_FALSE(parse_input_script(text, "walk.txt", errors).has_value());
  // Comparing the whole list also proves that the fault gives exactly one message.
  EXPECT_EQ(errors, std::vector<std::string>{std::string("walk.txt:2: ") + GetParam().error});
}

// Messages are compared in full, so a change of wording in the parser has to be made here too.
// Several cases are close pairs: "soon" is no number while -1 is a number out of range, and a
// missing value reads differently from a wrong one. 1e39 and -4e38 lie beyond the largest float,
// about 3.4e38, and are refused like text that is no number.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLines,
    ::testing::Values(
        BadLine{"press Next",
                "expected 'at <seconds> <action>', 'after scene <index>', 'after trace <kind> <words>', 'play <script>' or "
                "'expect <kind> <words>', got 'press'"},
        BadLine{"at soon press Next", "'at' needs a time in seconds, got 'soon'"},
        BadLine{"at -1 press Next", "'at' needs a time of 0 or more, got -1"},
        BadLine{"at 2", "'at 2' needs an action: press, key, hold, release, slide, tap, pointer, mouse, stick or scroll"},
        BadLine{"at 2 prss Next",
                "unknown action 'prss' (press, key, hold, release, slide, tap, pointer, mouse, stick or scroll)"},
        BadLine{"at 2 press", "'press' needs a button name"},
        BadLine{"at 2 press Start Game", "unexpected 'Game' (quote a name with spaces)"},
        BadLine{"at 2 press \"Start Game", "a quote is not closed"},
        BadLine{"at 2 key Retrun", "unknown key 'Retrun'"},
        BadLine{"at 2 key Return for", "'key' needs seconds after 'for'"},
        BadLine{"at 2 key Return for 0", "'key' needs seconds above 0 after 'for', got 0"},
        BadLine{"at 2 hold Sideways 1", "unknown axis 'Sideways' (Horizontal, Vertical, \"Mouse ScrollWheel\")"},
        BadLine{"at 2 hold Horizontal 2", "axis Horizontal takes values from -1 to 1, got 2"},
        BadLine{"at 2 hold Horizontal full", "'hold' needs a value, got 'full'"},
        BadLine{"at 2 release Nothing", "unknown key or axis 'Nothing'"},
        BadLine{"at 2 slide Speed", "'slide' needs a value"},
        BadLine{"at 2 tap 320", "'tap' needs a screen point x y"},
        BadLine{"at 2 tap -5 10", "a screen point needs x and y of 0 or more, got (-5, 10)"},
        BadLine{"at 2 tap ray 0 0 0 0 0 0", "a ray needs a direction that is not zero"},
        BadLine{"at 2 tap ray 0 0 0", "'tap ray' needs six numbers: origin x y z, direction x y z"},
        BadLine{"at 2 mouse 4", "'mouse' needs a button: 0, 1, 2, left, right or middle, got '4'"},
        BadLine{"at 2 stick 1.5 0", "the stick takes x and y from -1 to 1, got (1.5, 0)"},
        BadLine{"at 2 scroll nan", "'scroll' needs a value, got 'nan'"},
        BadLine{"at 2 slide Speed 1e39", "'slide' needs a value, got '1e39'"},
        BadLine{"at 2 scroll -4e38", "'scroll' needs a value, got '-4e38'"},
        BadLine{"expect", "'expect' needs a kind and its words"}));

TEST(InputScript, EveryBadLineIsReported) {
  std::vector<std::string> errors;
  EXPECT_FALSE(parse_input_script("at 1 key Q\nat x key Q\n\nat 2 key %\n", "s.txt", errors));
  EXPECT_EQ(errors, (std::vector<std::string>{"s.txt:2: 'at' needs a time in seconds, got 'x'",
                                              "s.txt:4: unknown key '%'"}));
}

// A faulty JSON script and its message, without the file name that the test puts in front.
struct BadEvent {
  const char* json;
  const char* error;
};

class BadEvents : public ::testing::TestWithParam<BadEvent> {};

TEST_P(BadEvents, AreRefusedWithTheirPlace) {
  std::vector<std::string> errors;
  EXPECT_FALSE(parse_input_script(GetParam().json, "walk.json", errors).has_value());
  // One fault must give one message, even where a wrong member also leaves the event incomplete.
  EXPECT_EQ(errors, std::vector<std::string>{std::string("walk.json: ") + GetParam().error});
}

// The place is the path to the member at fault, or to the event itself when no action is there to
// point at. 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, a valid mouse button, so the
// range has to be checked before narrowing. The nested clock value is described as "a list" and
// not printed back.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadEvents,
    ::testing::Values(
        BadEvent{R"({"events": [{"press": "Next"}]})", "/events/0/at: expected a time of 0 or more seconds"},
        BadEvent{R"({"events": [{"at": 1, "clock": "wall", "press": "Next"}]})",
                 "/events/0/clock: expected \"game\" or \"real\", got \"wall\""},
        BadEvent{R"({"events": [{"at": 1}]})",
                 "/events/0: an event needs an action: press, key, hold, release, slide, tap, pointer, mouse, stick or scroll"},
        BadEvent{R"({"events": [{"at": 1, "key": "Q", "press": "Next"}]})",
                 "/events/0/press: an event has one action, this one has 'key' and 'press'"},
        BadEvent{R"({"events": [{"at": 1, "press": "Next", "when": 2}]})", "/events/0/when: unknown key 'when'"},
        BadEvent{R"({"events": [{"at": 1, "key": "Retrun"}]})", "/events/0/key: unknown key 'Retrun'"},
        BadEvent{R"({"events": [{"at": 1, "key": "Q", "for": 0}]})", "/events/0/for: expected seconds above 0"},
        BadEvent{R"({"events": [{"at": 1, "press": "Next", "for": 1}]})", "/events/0/for: 'press' takes no \"for\""},
        BadEvent{R"({"events": [{"at": 1, "hold": "Vertical"}]})", "/events/0/value: 'hold' needs a number \"value\""},
        BadEvent{R"({"events": [{"at": 1, "tap": [1]}]})", "/events/0/tap: expected a screen point [x, y]"},
        BadEvent{R"({"events": [{"at": 1, "tap": {"origin": [0, 1, 0], "direction": [0, 1]}}]})",
                 "/events/0/tap/direction: expected [x, y, z]"},
        BadEvent{R"({"events": [{"at": 1, "mouse": "back"}]})",
                 "/events/0/mouse: expected 0, 1, 2, \"left\", \"right\" or \"middle\""},
        BadEvent{R"({"events": [], "expect": [[]]})", "/expect/0: an expectation needs a kind"},
        BadEvent{R"({"events": [{"at": 1, "mouse": 4294967297}]})",
                 "/events/0/mouse: expected 0, 1, 2, \"left\", \"right\" or \"middle\""},
        BadEvent{R"({"events": [{"at": 1, "slide": "Speed", "value": 1e39}]})",
                 "/events/0/value: 'slide' needs a number \"value\""},
        BadEvent{R"({"events": [{"at": 1, "tap": [1e39, 5]}]})", "/events/0/tap: expected a screen point [x, y]"},
        BadEvent{R"({"events": [{"at": 1, "clock": [[[["real"]]]], "press": "Go"}]})",
                 "/events/0/clock: expected \"game\" or \"real\", got a list"},
        BadEvent{R"({"events": [], "speed": 2})",
                 "/speed: unknown key 'speed' (an input script has \"events\" and \"expect\")"}));

TEST(InputScript, BrokenJsonIsOneLineWithItsPlace) {
  std::vector<std::string> errors;
  // The comma before the closing brace is the error, and it stands on the second line of the text.
  EXPECT_FALSE(parse_input_script("{\"events\": [\n  {\"at\": 1,}\n]}", "walk.json", errors));
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
  // message is the JSON library's own wording and is left unchecked.
  EXPECT_EQ(errors[0].rfind("walk.json: parse error at line 2", 0), 0u) << errors[0];
}

TEST(InputScript, NumbersAndNestingBeyondBoundsAreOneLineNotACrash) {
  struct Case {
    // A std::string, because the nesting case is built at run time.
    std::string text;
    // Only the start of the message is compared.
    std::string error;
  } cases[] = {
      {R"({"events": [{"at": 1e400, "press": "Go"}]})", "walk.json: parse error at line 1, column"},
      {R"({"events": [], "expect": [)" + std::string(100000, '[') + "]}", "walk.json: nested deeper than 128 levels"},
      {R"({"events": [{"at": 1, "at": 2, "press": "Go"}]})", "walk.json: duplicate key 'at' at /events/0/at"},
  };
  // 1e400 is too large for a double, the 100000 open brackets would cost a recursive reader its
  // stack, and the repeated "at" would otherwise let one of the two times win silently.
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    // The text is cut to 60 characters so that a failure does not print 100000 brackets.
    EXPECT_FALSE(parse_input_script(c.text, "walk.json", errors)) << c.text.substr(0, 60);
    ASSERT_EQ(errors.size(), 1u) << c.text.substr(0, 60);
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
  }
  // A line of any length is quoted short.
  std::vector<std::string> errors;
  // The long word is an unexpected second word after the button name, a fault whose message quotes
  // the word itself.
  EXPECT_FALSE(parse_input_script("at 1 press Go " + std::string(100000, 'x') + "\n", "walk.txt", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_LT(errors[0].size(), 500u);
}

TEST(InputScript, AByteOrderMarkOrATopLevelListStillReadsAsJson) {
  std::vector<std::string> errors;
  // The three bytes before the brace are the UTF-8 byte order mark, which some editors put at the
  // start of a file.
  auto s = parse_input_script("\xEF\xBB\xBF{\"events\": [{\"at\": 1, \"press\": \"Go\"}]}", "walk.json", errors);
  ASSERT_TRUE(s) << errors.front();
  ASSERT_EQ(s->events.size(), 1u);
  EXPECT_EQ(s->events[0].action.name, "Go");
  // The literal is in two pieces because the "a" of "at" is a hex digit and would be read as part
  // of the escape before it.
  EXPECT_TRUE(parse_input_script("\xEF\xBB\xBF" "at 1 press Go\n", "walk.txt", errors)) << "the line form too";

  // Emptied so that the comparison below sees the messages of the next call alone.
  errors.clear();
  // A list at the top, even after spaces, is taken as JSON, so the message explains the expected
  // object and does not complain about an unknown statement.
  EXPECT_FALSE(parse_input_script(R"(  [{"at": 1, "press": "Go"}])", "walk.json", errors));
  EXPECT_EQ(errors, std::vector<std::string>{"walk.json: /: expected {\"events\": [...], \"expect\": [...]}"});
}

TEST(InputScript, AnEmptyScriptIsFine) {
  // parse_ok also returns an empty script on failure, so it is the check inside it that tells an
  // empty script from a refused one.
  InputScript s = parse_ok("# nothing\n\n");
  EXPECT_TRUE(s.events.empty());
  EXPECT_TRUE(s.expectations.empty());
}

// A session plays a level's own walkthrough inside its section, as that walkthrough times it.
class PlayedScripts : public ::testing::Test {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned. Writing the same name again replaces the file, which the loop
  // over faulty statements relies on.
  std::filesystem::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }
  // Must stay above dir_: members are initialised in the order they are declared, and dir_ refers
  // to the path inside this one.
  const bt::testing::ScratchFolder scratch_{"bt-input-play"};
  const std::filesystem::path& dir_ = scratch_.path();
};

TEST_F(PlayedScripts, TakeThePlayedEventsIntoTheSectionWithoutItsExpectations) {
  write("level01.txt", "at 6 press TutorialOK\nat 89 real press NextButton\nexpect scene 0\n");
  write("level01.json", R"({"events": [{"at": 2, "press": "Go"}], "expect": ["scene 0"]})");
  // One event stands before the first section, then each of two sections plays a script, one in
  // the line form and one in JSON. The event for Quit follows a play line inside the first
  // section.
  auto path = write("session.txt",
                    "at 20 real press Level1\nafter scene 1\nplay level01.txt\nat 95 real press Quit\n"
                    "after scene 2\nplay level01.json\nexpect store EarnedCoins 100\n");
  std::vector<std::string> errors;
  auto s = load_input_script(path, errors);
  ASSERT_TRUE(s) << errors.front();
  // Events stay in the order of the files, not of their times, and the played ones keep the times
  // they were written with: 6 stays 6 because it counts from the start of its section.
  EXPECT_EQ(lines_of(*s), (std::vector<std::string>{"20.0 real press Level1", "6.00 press TutorialOK",
                                                    "89.0 real press NextButton", "95.0 real press Quit",
                                                    "2.00 press Go"}));
  std::vector<int> sections;
  for (const auto& e : s->events) sections.push_back(e.section);
  // -1 marks an event before any section. Both events of level01.txt and the host's Quit belong to
  // section 0, and the event from level01.json to section 1.
  EXPECT_EQ(sections, (std::vector<int>{-1, 0, 0, 0, 1}));
  EXPECT_EQ(s->events[1].place, (dir_ / "level01.txt").string() + ":1") << "the timeline names where it came from";
  // All three files hold an expectation, but only the session's own one is kept.
  ASSERT_EQ(s->expectations.size(), 1u);
  EXPECT_EQ(s->expectations[0].kind, "store");
  // Each play statement has been replaced by its events, so nothing is left to be resolved later.
  EXPECT_TRUE(s->plays.empty());
}

// A played script's trace sections follow the section that plays it, in turn, and the host's
// later sections move up behind them.
TEST_F(PlayedScripts, KeepTheirTraceSectionsInTurnWithinTheSession) {
  // This script brings two trace sections of its own, which have to fit between the session's
  // first and second scene sections.
  write("level01.txt", "at 6 press TutorialOK\nafter trace zone SlowZone entered\nat 0 press BrakeButton\n"
                       "after trace ui LevelCompletePanel shown\nat 1 real press NextButton\n");
  write("level02.txt", "after trace zone Station entered\nat 0 press BrakeButton\n");
  auto path = write("session.txt",
                    "after scene 1\nplay level01.txt\nat 95 real press Quit\nafter scene 0\nat 1 real press Level2\n"
                    "after scene 2\nplay level02.txt\nafter scene 0\n");
  std::vector<std::string> errors;
  auto s = load_input_script(path, errors);
  ASSERT_TRUE(s) << errors.front();
  std::vector<std::string> sections;
  for (const auto& section : s->sections) sections.push_back(section.line());
  // The two trace sections of level01.txt take places 1 and 2, so the session's second section
  // moves from 1 to 3 and its third from 2 to 4. The one from level02.txt becomes 5, and the last
  // scene section ends at 6.
  EXPECT_EQ(sections, (std::vector<std::string>{"after scene 1", "after trace zone SlowZone entered",
                                                "after trace ui LevelCompletePanel shown", "after scene 0",
                                                "after scene 2", "after trace zone Station entered", "after scene 0"}));
  EXPECT_EQ(s->sections[1].place, (dir_ / "level01.txt").string() + ":2");
  std::vector<std::pair<std::string, int>> events;
  for (const auto& e : s->events) events.emplace_back(e.action.line(), e.section);
  // The numbers are the places in the list above. Quit is written after the play line but still
  // belongs to section 0, the section that plays the script, and not to the last trace section
  // brought in. Level2 was in the session's section 1 and is now in 3.
  EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{{"press TutorialOK", 0},
                                                              {"press BrakeButton", 1},
                                                              {"press NextButton", 2},
                                                              {"press Quit", 0},
                                                              {"press Level2", 3},
                                                              {"press BrakeButton", 5}}));
}

TEST_F(PlayedScripts, ThatCannotBePlayedAreOneLineEach) {
  write("sections.txt", "after scene 1\nat 1 press Go\n");
  // other.txt is never written: the play statement alone is reason enough to refuse this script.
  write("plays.txt", "play other.txt\n");
  write("broken.txt", "at 1 jump\n");
  struct Case {
    const char* statement;
    const char* fault;  // the line's message ends with this
  } cases[] = {
      {"play ../level01.txt", "'play' takes the name of a script beside this one, got '../level01.txt'"},
      {"play /etc/passwd", "'play' takes the name of a script beside this one, got '/etc/passwd'"},
      {"play ..", "'play' takes the name of a script beside this one, got '..'"},
      {"play sections.txt", "cannot play 'sections.txt': it has 'after scene' sections or plays scripts itself"},
      {"play plays.txt", "cannot play 'plays.txt': it has 'after scene' sections or plays scripts itself"},
      {"play a.txt b.txt", "expected 'play <script>' with one file name"},
  };
  for (const auto& c : cases) {
    auto path = write("session.txt", std::string("at 1 press Go\n") + c.statement + "\n");
    std::vector<std::string> errors;
    EXPECT_FALSE(load_input_script(path, errors)) << c.statement;
    ASSERT_EQ(errors.size(), 1u) << c.statement;
    // Loading from disk names the file by its full path in the message.
    EXPECT_EQ(errors[0], path.string() + ":2: " + c.fault);
  }
  std::vector<std::string> errors;
  // Unlike the cases above, these faults belong to the played files, so each message starts with
  // that file's path and not with the session's.
  EXPECT_FALSE(load_input_script(write("session.txt", "play broken.txt\nplay missing.txt\n"), errors));
  ASSERT_EQ(errors.size(), 2u) << "the played script's own fault and the missing one";
  // The missing file is reported first, although the session plays it second.
  EXPECT_EQ(errors[0].rfind((dir_ / "missing.txt").string(), 0), 0u) << errors[0];
  EXPECT_EQ(errors[1].rfind((dir_ / "broken.txt").string() + ":1: ", 0), 0u) << errors[1];
}

}  // namespace
}  // namespace bt
