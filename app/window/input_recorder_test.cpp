// A session played with the mouse, written by the recorder, replays headless to the same run.
#include "app/window/input_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "app/window/level_one_fixture.h"
#include "app/window/pointer_router.h"
#include "app/window/ui_layout.h"

namespace bt::window {
namespace {

TEST(InputRecorder, ALineFallsDueInTheFrameAfterTheOneThatEnded) {
  // Frame ends at t; the action applies in the frame ending at t + frame and no earlier.
  const std::pair<double, double> cases[] = {{0, 1.0 / 60}, {6.5, 1.0 / 60}, {89.98333, 1.0 / 60}, {3, 0.001}, {1234.5, 1.0 / 3}};
  // Each line goes through the parser, so the rounding to four decimals is tested too: 3 with a
  // frame of 0.001 is stamped 3.0005.
  for (auto [t, frame] : cases) {
    std::vector<std::string> errors;
    auto script = parse_input_script(InputRecorder::line(InputAction::press("Next"), t, frame), "rec.txt", errors);
    ASSERT_TRUE(script) << errors.front();
    const InputEvent& e = script->events.at(0);
    EXPECT_EQ(e.clock, InputClock::Real);
    // Strictly later than t, or the action would already be due in the frame that has ended.
    EXPECT_GT(e.at, t) << t;
    EXPECT_LE(e.at, t + frame) << t;
  }
}

TEST(InputRecorder, ASessionPlayedWithTheMouseReplaysToTheSameTimeline) {
  // The process id keeps test runs going on at the same time out of each other's file.
  auto file = std::filesystem::temp_directory_path() / ("bt-recording-" + std::to_string(::getpid()) + ".txt");
  std::string played;
  {
    // The inner block ends the played level and closes the recorder's file before the replay reads
    // it.
    LevelOne level;
    InputRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(file, error)) << error;
    PointerRouter router;
    auto send = [&](const std::vector<InputAction>& actions) {
      for (const auto& a : actions) recorder.send(level.input(), a, level.world().time().real_time, LevelOne::kFrame);
    };
    auto at = [&](const std::string& target) {
      // Lays the screen out afresh for each lookup and returns the centre of the first element
      // with that target.
      for (const auto& e : layout_ui(level.world()))
        if (e.target == target) return Vec2{e.rect.x + e.rect.width / 2, e.rect.y + e.rect.height / 2};
      ADD_FAILURE() << target << " is not on screen";
      return Vec2{};
    };
    level.run_until(5.7);
    // Going down on a button sends nothing; the press is recorded by the release over the same
    // button.
    send(router.down(layout_ui(level.world()), at("TutorialOK")));
    level.run_until(5.8);  // held a moment, as a finger is
    send(router.up(layout_ui(level.world()), at("TutorialOK")));
    level.run_until(6.6);
    send(router.down(layout_ui(level.world()), at("EngineButton")));
    send(router.up(layout_ui(level.world()), at("EngineButton")));
    level.run_until(7.2);
    // Taken once before the drag, so the moves below are measured from a fixed point.
    Vec2 lever = at("SpeedLever");
    send(router.down(layout_ui(level.world()), lever));
    for (int i = 1; i <= 5; ++i) {
      level.run_until(7.2 + i * 0.1);
      send(router.move(layout_ui(level.world()), {lever.x + i * 30, lever.y}));
    }
    // Same x as the last move, 5 * 30 = 150, so the fraction is unchanged and the release sends no
    // slide.
    send(router.up(layout_ui(level.world()), {lever.x + 150, lever.y}));
    send({InputAction::key("Escape")});  // the back key: the game pauses
    level.run_until(12);
    played = level.timeline();
  }
  // Without these checks, two timelines in which nothing happened would also compare equal.
  EXPECT_NE(played.find("EngineButton pressed"), std::string::npos);
  EXPECT_NE(played.find("SpeedLever dragged to"), std::string::npos);

  LevelOne replay;
  std::vector<std::string> errors;
  auto script = load_input_script(file, errors);
  ASSERT_TRUE(script) << errors.front();
  EXPECT_EQ(script->events.size(), 9u) << "two presses, the drag's down and five moves (its release adds nothing), the key";
  replay.input().add_script(*script);
  // Runs to the same 12 seconds as the played session, so both timelines cover the same span.
  replay.run_until(12);
  EXPECT_EQ(replay.timeline(), played);
  std::filesystem::remove(file);
}

TEST(InputRecorder, AFolderThatCannotBeWrittenIsOneLine) {
  InputRecorder recorder;
  std::string error;
  // Opening a file does not create its missing parent folder, so this fails.
  EXPECT_FALSE(recorder.open("/nonexistent-folder/rec.txt", error));
  EXPECT_EQ(error, "/nonexistent-folder/rec.txt: cannot write the recording");
}

}  // namespace
}  // namespace bt::window
