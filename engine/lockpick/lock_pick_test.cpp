// The lock-picking mini-game played from input scripts.
#include "engine/lockpick/lock_pick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"

namespace bt {
namespace {

// One scripted attempt: the input text, the picks given to Begin() and the state expected at the
// end.
struct Attempt {
  const char* name;
  const char* script;
  int picks;
  bool opened, failed;
  int picks_left;
};

// The sweet spot is at 30 degrees; the pick moves 60 degrees a second.
TEST(LockPickTest, ScriptedAttemptsOpenBreakPicksOrFail) {
  // Holding "Horizontal" for 0.5 s reaches 30 degrees; 0.4 s reaches 24, which is 6 off and inside
  // the default tolerance of 8. Left at 0, the pick is 22 beyond tolerance, so the lock stops at 1
  // - 22 / 40 = 0.45 after about 0.3 s and the pick breaks a second later. That is why a 1.6 s
  // hold costs one pick but not two.
  const Attempt cases[] = {
      {"on the spot opens", "at 0.1 hold Horizontal 1 for 0.5\nat 0.7 hold Vertical 1 for 2", 1, true, false, 1},
      {"near enough still opens", "at 0.1 hold Horizontal 1 for 0.4\nat 0.7 hold Vertical 1 for 2", 1, true, false, 1},
      {"far off breaks the only pick", "at 0.7 hold Vertical 1 for 3", 1, false, true, 0},
      {"a broken pick, then the right spot", "at 0.1 hold Vertical 1 for 1.6\n"
                                             "at 2 hold Horizontal 1 for 0.5\nat 2.7 hold Vertical 1 for 2",
       2, true, false, 1},
      {"moving the pick under tension does nothing",
       "at 0.1 hold Vertical 1 for 3\nat 0.2 hold Horizontal 1 for 0.5", 1, false, true, 0},
      {"without picks it fails at once", "", 0, false, true, 0},
  };
  for (const Attempt& a : cases) {
    SCOPED_TRACE(a.name);
    World world;
    InputSystem& input = InputSystem::install(world);
    std::vector<std::string> errors;
    auto script = parse_input_script(a.script, "lock.txt", errors);
    ASSERT_TRUE(script.has_value());
    input.add_script(*script);
    LockPick& lock = world.create_object("Gate").add_component<LockPick>();
    // randomSweetSpot stays off, so Begin() keeps this value.
    lock.sweetSpot = 30;
    // Counters rather than flags, so a hook that fires twice is caught.
    int opened = 0, failed = 0, broken = 0;
    lock.on_unlocked = [&] { ++opened; };
    lock.on_failed = [&] { ++failed; };
    lock.on_pick_broken = [&](int) { ++broken; };
    lock.Begin(a.picks);
    // 300 frames of 0.02 s make 6 s, past the end of the longest script at 4.7 s.
    for (int i = 0; i < 300; ++i) world.run_frame(0.02f);
    EXPECT_EQ(opened, a.opened ? 1 : 0);
    EXPECT_EQ(failed, a.failed ? 1 : 0);
    EXPECT_EQ(lock.unlocked(), a.opened);
    EXPECT_FALSE(lock.active()) << "every attempt ends";
    EXPECT_EQ(lock.picks, a.picks_left);
    // Opening the lock costs no pick, so the picks used equal the picks broken.
    EXPECT_EQ(broken, a.picks - a.picks_left);
  }
}

TEST(LockPickTest, TheLockTurnsLessTheFurtherThePickIsOff) {
  World world;
  LockPick& lock = world.create_object("Gate").add_component<LockPick>();
  lock.sweetSpot = -20;
  lock.tolerance = 5;
  lock.falloff = 40;
  EXPECT_EQ(lock.max_turn(-20), 1);
  EXPECT_EQ(lock.max_turn(-25), 1) << "the tolerance's edge";
  // 20 degrees off less the tolerance of 5 leaves 15 of the 40 falloff degrees.
  EXPECT_FLOAT_EQ(lock.max_turn(0), 1 - 15.0f / 40);
  EXPECT_FLOAT_EQ(lock.max_turn(-65), 0) << "tolerance + falloff away";
  // 105 degrees beyond tolerance would give a negative turn without the clamp to 0.
  EXPECT_EQ(lock.max_turn(90), 0);
}

TEST(LockPickTest, GivingUpEndsWithoutAVerdict) {
  World world;
  InputSystem::install(world);
  LockPick& lock = world.create_object("Gate").add_component<LockPick>();
  int heard = 0;
  // Both hooks share one counter, so either verdict would show.
  lock.on_unlocked = lock.on_failed = [&] { ++heard; };
  lock.Begin(3);
  world.run_frame(0.02f);
  lock.GiveUp();
  EXPECT_FALSE(lock.active());
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(lock.picks, 3);
}

}  // namespace
}  // namespace bt
