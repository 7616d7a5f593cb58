// Routines wait in separate lists by kind of wait (timed ones in queues by due time), yet
// resume as if they waited in one: those that fall due in the same frame go in start order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {
namespace {

class Waiter : public Component {
  BT_COMPONENT(Waiter, Component)
 public:
  std::vector<std::string> log;
  void note(const std::string& what) { log.push_back(what + "@" + std::to_string(world().time().frame_count)); }

  Routine Game(std::string label, double seconds) {
    co_await wait_seconds(seconds);
    note(label);
  }
  Routine Real(std::string label, double seconds) {
    co_await wait_real_seconds(seconds);
    note(label);
  }
  Routine Until(std::string label, double game_time) {
    co_await wait_until([this, game_time] { return world().time().time + 1e-9 >= game_time; });
    note(label);
  }
  Routine EveryFrame(std::string label) {
    for (;;) {
      co_await next_frame();
      note(label);
    }
  }
  Routine StepThenFrame() {
    for (int i = 0; i < 2; ++i) {
      co_await next_fixed_step();
      note("step");
      co_await next_frame();
      note("frame");
    }
  }
};
BT_REGISTER_COMPONENT(Waiter)
void Waiter::reflect(ClassBuilder<Waiter>&) {}

class WaitListsTest : public ::testing::Test {
 protected:
  void frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) world.run_frame(dt);
  }
  World world;
  Waiter& w = world.create_object("Waiter").add_component<Waiter>();
};

TEST_F(WaitListsTest, RoutinesDueInOneFrameResumeInStartOrderWhateverTheirWait) {
  // All four fall due in frame 3 (game and real time 0.3), the earliest-due started last.
  w.start_routine(w.Game("game 0.29", 0.29));
  w.start_routine(w.Until("condition 0.25", 0.25));
  w.start_routine(w.Real("real 0.27", 0.27));
  w.start_routine(w.Game("game 0.21", 0.21));
  w.start_routine(w.Game("game 0.1", 0.1));
  frames(3);
  EXPECT_EQ(w.log, (std::vector<std::string>{"game 0.1@1", "game 0.29@3", "condition 0.25@3", "real 0.27@3",
                                             "game 0.21@3"}));
}

TEST_F(WaitListsTest, StoppedLongWaitsNeitherResumeNorHoldBackTheOthers) {
  std::vector<RoutineHandle> stopped;
  for (int i = 0; i < 300; ++i) stopped.push_back(w.start_routine(w.Game("stopped", 0.2 + 0.001 * i)));
  RoutineHandle kept = w.start_routine(w.Game("kept", 0.25));
  w.start_routine(w.Game("never", std::numeric_limits<double>::quiet_NaN()));
  w.start_routine(w.Game("at once", -std::numeric_limits<double>::infinity()));
  for (auto& h : stopped) w.stop_routine(h);
  EXPECT_EQ(world.scheduler().running_count(), 3);
  frames(1);
  w.start_routine(w.Game("later", 0.1));
  frames(4);
  EXPECT_EQ(w.log, (std::vector<std::string>{"at once@1", "later@2", "kept@3"}));
  EXPECT_TRUE(kept.done());
  EXPECT_EQ(world.scheduler().running_count(), 1) << "the wait of no number goes on";
}

TEST_F(WaitListsTest, ARoutineMovesBetweenStepAndFrameWaits) {
  w.start_routine(w.StepThenFrame());
  frames(6, 0.02f);  // one physics step a frame
  EXPECT_EQ(w.log, (std::vector<std::string>{"step@1", "frame@2", "step@3", "frame@4"}));
}

TEST_F(WaitListsTest, ARoutineBackFromAStepWaitResumesInStartOrderAmongFrameWaits) {
  w.start_routine(w.StepThenFrame());  // joins the frame list after the one started later
  w.start_routine(w.EveryFrame("b"));
  frames(3, 0.02f);
  EXPECT_EQ(w.log, (std::vector<std::string>{"step@1", "b@1", "frame@2", "b@2", "step@3", "b@3"}));
}

}  // namespace
}  // namespace bt
