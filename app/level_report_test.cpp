// The per-level report of a session, read off the timeline as it is recorded.
#include "app/level_report.h"

#include <gtest/gtest.h>

namespace bt::app {
namespace {

// Leaves the entry's text at its default, so a test that needs text, as the train test does,
// builds its entry by hand.
TraceEntry entry(double real, double game, std::string kind, nlohmann::json data) {
  TraceEntry e;
  e.real_time = real;
  e.game_time = game;
  e.kind = std::move(kind);
  e.data = std::move(data);
  return e;
}
// Index 0 is the menu in these tests and opens no level; a positive index opens one.
TraceEntry scene(double real, double game, int index, const char* name) {
  return entry(real, game, "scene", {{"index", index}, {"name", name}});
}
// The value is the new balance, not the change: 150 after a balance of 50 is reported as +100.
TraceEntry coins(double real, double game, int value) {
  return entry(real, game, "store", {{"key", "EarnedCoins"}, {"type", "int"}, {"value", value}});
}
// The outcome is the key and the level its value, as in parameters {"Completed": "Level1"}.
TraceEntry progression(double real, double game, const char* what, const char* level) {
  return entry(real, game, "analytics", {{"name", "LevelProgression"}, {"parameters", {{what, level}}}});
}

TEST(LevelReport, EachLevelFromItsLoadToItsOutcome) {
  LevelReport report(50);
  report.add(scene(0, 0, 0, "Menu"), 0);
  report.add(progression(20, 20, "Started", "Level1"), 0.1);  // chosen in the menu: not an outcome
  // Level 1 runs from game time 20 to 103.5, which is 83.5 s. Its real time of 83 s over 0.3 s of
  // wall time gives the 277×.
  report.add(scene(25, 20, 1, "Level 1"), 0.1);
  // The new balance comes before the outcome that closes the level, so the 100 coins count towards
  // Level 1.
  report.add(coins(108, 103.5, 150), 0.4);
  report.add(progression(108, 103.5, "Completed", "Level1"), 0.4);
  report.add(scene(115, 103.5, 0, "Menu"), 0.5);
  report.add(scene(140, 120, 2, "Level 2"), 0.6);
  // Load and outcome share the wall time 0.6, so there is nothing to divide by and the line says
  // so instead of giving a ratio.
  report.add(progression(150, 130, "Failed", "Level2"), 0.6);  // no wall time passed
  report.add(scene(160, 130, 3, "Level 3"), 0.7);
  report.add(coins(165, 135, 100), 0.75);  // a purchase, say: the balance falls
  // Loading the menu with no outcome recorded closes Level 3 as left.
  report.add(scene(170, 140, 0, "Menu"), 0.8);
  report.add(scene(180, 150, 4, "Level 4"), 0.9);
  // Level 4 is still open, so this closes it as unfinished: game time 150 to 170, and 20 s real
  // over 0.1 s of wall time is 200×.
  report.finish(200, 170, 1.0);
  EXPECT_EQ(report.lines(), (std::vector<std::string>{
                                "level  1 \"Level 1\" completed    83.5 s of game time   150 coins (+100) 277× real time",
                                "level  2 \"Level 2\" failed       10.0 s of game time   150 coins (+0)   too fast to time",
                                "level  3 \"Level 3\" left         10.0 s of game time   100 coins (-50)  100× real time",
                                "level  4 \"Level 4\" unfinished   20.0 s of game time   100 coins (+0)   200× real time",
                                "4 levels played: 1 completed, 1 failed; 100 coins earned, 50 spent, 100 left",
                            }));
}

TEST(LevelReport, ColumnsLineUpForLongerNamesAndTwoDigitLevels) {
  LevelReport report(0);
  report.add(scene(0, 0, 9, "Level 9"), 0);
  report.add(coins(50, 50, 100), 0.25);
  report.add(progression(50, 50, "Completed", "Level9"), 0.25);
  report.add(scene(60, 50, 10, "Level 10"), 0.3);
  // 1200 s of real time in 1.2 s of wall time gives a four-digit ratio, and the balance also
  // outgrows three digits.
  report.add(coins(1260, 1250, 2100), 1.5);
  report.add(progression(1260, 1250, "Completed", "Level10"), 1.5);
  // Level 10 already has its outcome, so finishing adds no line: two levels and the totals make
  // three.
  report.finish(1300, 1250, 1.6);
  const auto lines = report.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "level  9 \"Level 9\"  completed    50.0 s of game time   100 coins (+100) 200× real time");
  EXPECT_EQ(lines[1], "level 10 \"Level 10\" completed  1200.0 s of game time  2100 coins (+2000) 1000× real time");
  EXPECT_EQ(lines[2], "2 levels played: 2 completed, 0 failed; 2100 coins earned, 0 spent, 2100 left");
}

// The train column shows once a level has put a train on the track; a level without one
// (on foot, say) leaves it blank.
TEST(LevelReport, EachLevelsTrainOnceOneIsDriven) {
  LevelReport report(0);
  // The entry gets no data, so the train's number has to come from its text.
  TraceEntry train2;
  train2.kind = "train";
  train2.text = "train 2 on the track: Train2";
  report.add(scene(0, 0, 3, "Level 3"), 0);
  report.add(train2, 0);
  report.add(progression(50, 50, "Completed", "Level3"), 0.25);
  report.add(train2, 0.26);  // no level open: nobody's train
  report.add(scene(60, 50, 5, "Level 5"), 0.3);
  // The outcome alone closes the level; the lines are complete here without a call to finish.
  report.add(progression(110, 100, "Failed", "Level5"), 0.55);
  const auto lines = report.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "level  3 \"Level 3\" train 2 completed    50.0 s of game time     0 coins (+0)   200× real time");
  EXPECT_EQ(lines[1], "level  5 \"Level 5\"         failed       50.0 s of game time     0 coins (+0)   200× real time");
}

// Without a level even the line of totals is left out.
TEST(LevelReport, ASessionInTheMenuOnlyHasNoLines) {
  LevelReport report(0);
  report.add(scene(0, 0, 0, "Menu"), 0);
  report.finish(10, 10, 0.1);
  EXPECT_TRUE(report.lines().empty());
}

}  // namespace
}  // namespace bt::app
