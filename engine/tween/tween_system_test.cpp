// Tweens in a running World: eases, stretches of a path, loops, options, handles, targets,
// and routines that wait for completion.
#include "engine/tween/tween_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace bt {
namespace {

// Compares axis by axis, so `tol` bounds each component on its own, not the distance between the
// two points.
void expect_vec(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
  EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
  EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

class TweenTest : public ::testing::Test {
 protected:
  // The counter gives each object of a test its own name.
  SceneObject& make(Vec3 at = {}) {
    SceneObject& o = world.create_object("Mover" + std::to_string(++made_));
    o.transform().set_position(at);
    return o;
  }
  // Frames of 0.1 s: tenths of a second add up exactly enough to check positions by hand.
  void run(double seconds, float dt = 0.1f) {
    // Rounding matters because 0.1f is slightly more than 0.1: 0.5 / 0.1f comes to just under 5,
    // and plain truncation would run 4 frames instead of 5.
    long n = std::lround(seconds / dt);
    for (long i = 0; i < n; ++i) world.run_frame(dt);
  }
  // Must stay declared before `tweens`, whose initializer installs the system into this world;
  // members are initialized in declaration order.
  World world;
  TweenSystem& tweens = TweenSystem::install(world);
  int made_ = 0;
};

// ---- Eases -------------------------------------------------------------------------------

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// The expected values follow from the ease formulas. For example InExpo at 0.5 is 2^-5 = 1/32,
// InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2, and OutCirc at 0.4 is sqrt(1 - 0.36) = 0.8.
TEST(Ease, ExactValues) {
  const float s = std::sqrt(2.0f) / 2;
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InSine, 0.5f, 1 - s},          {Ease::OutSine, 0.5f, s},
      {Ease::InOutSine, 0.25f, (1 - s) / 2}, {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InQuad, 0.5f, 0.25f},          {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},     {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},   {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InQuart, 0.5f, 0.0625f},       {Ease::OutQuint, 0.5f, 1 - 1.0f / 32},
      {Ease::InExpo, 0.5f, 1.0f / 32},      {Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
      {Ease::InCirc, 0.6f, 0.2f},           {Ease::OutCirc, 0.4f, 0.8f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ease_value(c.ease, c.t), c.expected, 1e-6f) << ease_name(c.ease) << " at " << c.t;
  // Walks the enum by number, so it relies on the values running from 0 to InOutCirc without gaps.
  // An ease added after InOutCirc would not be checked here until this bound is moved.
  for (int e = 0; e <= static_cast<int>(Ease::InOutCirc); ++e) {
    EXPECT_NEAR(ease_value(static_cast<Ease>(e), 0), 0, 1e-6f) << ease_name(static_cast<Ease>(e));
    EXPECT_NEAR(ease_value(static_cast<Ease>(e), 1), 1, 1e-6f) << ease_name(static_cast<Ease>(e));
  }
}

// ---- Stretches of a path ---------------------------------------------------------------------

// A corner: 10 along x, then 10 along z; closed, the closing segment is sqrt(200) long.
const std::vector<Vec3> kCornerPath = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};

// `from` and `to` go to set_stretch() as waypoint indices. As `from`, -1 means the very start; as
// `to`, it means the end of the path, which on a closed path is the first point again. `seconds`
// is how long the test runs, not the tween's duration.
struct StretchCase {
  const char* name;
  bool closed;
  bool speed_based;  // speed 5; timed: 4 s for the open path
  int from, to;
  double seconds;
  Vec3 expected;
  bool completed;
};

// The open path is 20 units long, so at speed 5 it takes 4 s, and after 3 s the object has gone 15
// units: 10 along x and 5 along z. A timed stretch gets its share of the duration by length: 10 of
// 20 units out of 4 s is 2 s, so 1 s is halfway.
TEST_F(TweenTest, StretchesOfALinearPath) {
  // About 3.54 on each axis, which puts the object at (6.46, 0, 6.46) after 1 s. The whole
  // diagonal is about 14.14 units or 2.83 s, so the 3 s case is past its end.
  const float r = 5 / std::sqrt(2.0f);  // 5 units along the closing diagonal
  const StretchCase cases[] = {
      {"whole path, 1 s", false, true, -1, -1, 1, {5, 0, 0}, false},
      {"whole path, 3 s", false, true, -1, -1, 3, {10, 0, 5}, false},
      {"whole path, done", false, true, -1, -1, 4, {10, 0, 10}, true},
      {"0 to 1, done", false, true, 0, 1, 2, {10, 0, 0}, true},
      {"1 to 2, halfway", false, true, 1, 2, 1, {10, 0, 5}, false},
      {"backwards 2 to 0", false, true, 2, 0, 1, {10, 0, 5}, false},
      {"start to 1", false, true, -1, 1, 1, {5, 0, 0}, false},
      {"closing stretch", true, true, 2, -1, 1, {10 - r, 0, 10 - r}, false},
      {"closing stretch, done", true, true, 2, -1, 3, {0, 0, 0}, true},
      {"open: -1 end is the last point", false, true, 1, -1, 3, {10, 0, 10}, true},
      {"index past the end is clamped", false, true, 1, 7, 1, {10, 0, 5}, false},
      {"timed, share of 4 s", false, false, 1, 2, 1, {10, 0, 5}, false},
      {"timed, stretch done at 2 s", false, false, 1, 2, 2, {10, 0, 10}, true},
  };
  for (const auto& c : cases) {
    SceneObject& o = make();
    PathTweenOptions opt;
    opt.closed = c.closed;
    opt.speed_based = c.speed_based;
    // Keeps the handle usable after the end. With auto-kill the finished cases would read as dead
    // and not completed.
    opt.auto_kill = false;
    opt.relative = true;
    Tween t = tweens.path(o.transform(), kCornerPath, c.speed_based ? 5.0f : 4.0f, opt);
    t.set_stretch(c.from, c.to);
    run(c.seconds);
    SCOPED_TRACE(c.name);
    expect_vec(o.transform().position(), c.expected);
    EXPECT_EQ(t.completed(), c.completed);
    EXPECT_TRUE(t.alive());
    world.destroy_immediate(o);
  }
}

// Three seconds at speed 5 is 15 units, which is (10, 0, 5) on the path; the object's start (100,
// 2, 0) is added to it.
TEST_F(TweenTest, RelativePathStartsWhereTheObjectStands) {
  SceneObject& o = make({100, 2, 0});
  PathTweenOptions opt;
  opt.relative = true;
  opt.speed_based = true;
  tweens.path(o.transform(), kCornerPath, 5, opt);
  run(3);
  expect_vec(o.transform().position(), {110, 2, 5});
}

TEST_F(TweenTest, AbsolutePathApproachesFromWhereTheObjectStands) {
  // The very start (-1) is the object's own position; the points stay where they are.
  SceneObject& o = make({0, 0, -10});
  PathTweenOptions opt;
  opt.speed_based = true;
  opt.auto_kill = false;
  Tween t = tweens.path(o.transform(), kCornerPath, 5, opt);
  // The approach runs from (0, 0, -10) to waypoint 0, which is 10 units or 2 s at speed 5.
  // Halfway, at 1 s, z is -5.
  t.set_stretch(-1, 0);
  run(1);
  expect_vec(o.transform().position(), {0, 0, -5});
  run(1);
  EXPECT_TRUE(t.completed());
  // play() alone leaves a completed tween at its end. Choosing a new stretch first is what gives
  // it something to run.
  t.set_stretch(0, 1);
  t.play();
  run(1);
  expect_vec(o.transform().position(), {5, 0, 0});
}

TEST_F(TweenTest, SecondPlayOfAStretchStartsAtItsBeginning) {
  // A loop that is never rebuilt: the next pass starts at waypoint 0 again, so the object
  // reappears there.
  SceneObject& o = make();
  PathTweenOptions opt;
  opt.relative = true;
  opt.speed_based = true;
  opt.auto_kill = false;
  opt.start_paused = true;
  Tween t = tweens.path(o.transform(), kCornerPath, 5, opt);
  t.set_stretch(1, 2);
  t.play();
  run(2);
  expect_vec(o.transform().position(), {10, 0, 10});
  // The object stands at waypoint 2 here, yet the new stretch begins at waypoint 0: 0.2 s at speed
  // 5 is 1 unit, hence x = 1 with no travel back from (10, 0, 10).
  t.set_stretch(0, 1);
  t.play();
  run(0.2);
  expect_vec(o.transform().position(), {1, 0, 0});
}

TEST_F(TweenTest, CurvedPathStopsExactlyOnEachWaypoint) {
  SceneObject& o = make();
  PathTweenOptions opt;
  opt.type = PathType::Curved;
  opt.relative = true;
  opt.speed_based = true;
  opt.auto_kill = false;
  Tween t = tweens.path(o.transform(), kCornerPath, 5, opt);
  // The 3 is the number of points in kCornerPath, so the loop plays the two stretches 0 to 1 and 1
  // to 2.
  for (int i = 0; i + 1 < 3; ++i) {
    t.set_stretch(i, i + 1);
    t.play();
    // Three seconds at speed 5 covers up to 15 units, enough to finish either stretch.
    run(3);  // each stretch of the rounded corner is a little over 10 long
    EXPECT_TRUE(t.completed());
    // Tighter than the default tolerance, so that a stop merely close to the waypoint on the curve
    // does not pass.
    expect_vec(o.transform().position(), kCornerPath[i + 1], 1e-5f);
  }
}

struct EasedCase {
  Ease ease;
  double seconds;  // of a 2 s tween over 10 units
  float expected_x;
};

// The ease is applied to the share of the 2 s that has passed. InOutCubic at 1.5 s is t = 0.75,
// which eases to 0.9375 and so gives x = 9.375.
TEST_F(TweenTest, EasedPathPositions) {
  const float s = std::sqrt(2.0f) / 2;
  const EasedCase cases[] = {
      {Ease::Linear, 0.5, 2.5f},        {Ease::InOutSine, 0.5, 10 * (1 - s) / 2},
      {Ease::InOutSine, 1, 5},          {Ease::InQuad, 1, 2.5f},
      {Ease::OutQuad, 1, 7.5f},         {Ease::InOutQuad, 0.5, 1.25f},
      {Ease::InOutCubic, 1.5, 9.375f},  {Ease::InOutCubic, 2, 10},
  };
  for (const auto& c : cases) {
    SceneObject& o = make();
    PathTweenOptions opt;
    opt.ease = c.ease;
    opt.relative = true;
    tweens.path(o.transform(), {{0, 0, 0}, {10, 0, 0}}, 2, opt);
    run(c.seconds);
    EXPECT_NEAR(o.transform().position().x, c.expected_x, 1e-4f) << ease_name(c.ease) << " at " << c.seconds;
    world.destroy_immediate(o);
  }
}

// ---- Loops -------------------------------------------------------------------------------------

struct LoopCase {
  // The total number of passes, not of extra repeats: 3 completes at 3 s. -1 goes on without end.
  int loops;
  LoopMode mode;
  double seconds;  // of a 1 s tween from 0 to 10
  float expected;
  bool completed;
};

// A yoyo runs every second pass backwards. At 7.4 s the tween is 0.4 into its eighth pass: Restart
// gives 4, while Yoyo is on the way back and gives 10 - 4 = 6. For the same reason two yoyo passes
// end at 0 and three end at 10.
TEST_F(TweenTest, LoopsOfAValueTween) {
  const LoopCase cases[] = {
      {3, LoopMode::Restart, 1.2, 2, false},  {3, LoopMode::Restart, 2.5, 5, false},
      {3, LoopMode::Restart, 3, 10, true},    {2, LoopMode::Yoyo, 0.3, 3, false},
      {2, LoopMode::Yoyo, 1.3, 7, false},     {2, LoopMode::Yoyo, 2, 0, true},
      {3, LoopMode::Yoyo, 3, 10, true},       {-1, LoopMode::Restart, 7.4, 4, false},
      {-1, LoopMode::Yoyo, 7.4, 6, false},
  };
  for (const auto& c : cases) {
    // Outside the range 0 to 10, so a tween that never calls its update cannot pass by chance.
    float v = -1;
    TweenOptions opt;
    opt.loops = c.loops;
    opt.loop_mode = c.mode;
    opt.auto_kill = false;
    Tween t = tweens.value(0, 10, 1, [&](float x) { v = x; }, opt);
    run(c.seconds);
    EXPECT_NEAR(v, c.expected, 1e-3f) << c.loops << " loops, mode " << static_cast<int>(c.mode) << ", " << c.seconds << " s";
    EXPECT_EQ(t.completed(), c.completed);
    // Needed because the update writes to `v` by reference. An unfinished or endless tween would
    // otherwise keep running during the next case and write to a variable that no longer exists.
    t.kill();
  }
}

// The turn comes after 20 units at speed 5, which is 4 s. The last second covers 5 units back from
// (10, 0, 10), so the object is at z = 5 and faces along negative z.
TEST_F(TweenTest, YoyoPathLoopRunsBackAlongThePath) {
  SceneObject& o = make();
  PathTweenOptions opt;
  opt.relative = true;
  opt.speed_based = true;
  opt.loops = 2;
  opt.loop_mode = LoopMode::Yoyo;
  opt.orient_to_path = true;
  tweens.path(o.transform(), kCornerPath, 5, opt);
  run(5);  // 4 s out, 1 s back
  expect_vec(o.transform().position(), {10, 0, 5});
  expect_vec(o.transform().forward(), {0, 0, -1}, 1e-3f);  // facing the way back
}

// ---- Options ------------------------------------------------------------------------------------

TEST_F(TweenTest, OrientationLooksAlongThePathAndLockedAxesStay) {
  // A ramp: 10 along x while rising 10.
  SceneObject& free = make();
  SceneObject& flat = make();
  // A locked rotation axis is expected to keep its starting value, so the pitch is set to a known
  // 0 first.
  flat.transform().set_euler_angles({0, 0, 0});
  PathTweenOptions opt;
  opt.relative = true;
  opt.speed_based = true;
  opt.orient_to_path = true;
  tweens.path(free.transform(), {{0, 0, 0}, {10, 10, 0}}, 1, opt);
  // path() takes its options by value, so this lock reaches only the tween made next and not the
  // one already made for `free`.
  opt.lock_rotation = AxisFlags::X;
  tweens.path(flat.transform(), {{0, 0, 0}, {10, 10, 0}}, 1, opt);
  run(1);
  expect_vec(free.transform().forward(), Vec3(1, 1, 0).normalized(), 1e-3f);
  expect_vec(flat.transform().forward(), {1, 0, 0}, 1e-3f);  // no pitch
  expect_vec(flat.transform().position(), free.transform().position());
}

// At speed 100 the path is finished well within the 1 s run. So z has reached its end value 10,
// while y still has its starting 3 and not the path's 8.
TEST_F(TweenTest, LockedPositionAxesKeepTheirStartValues) {
  SceneObject& o = make({0, 3, 0});
  PathTweenOptions opt;
  opt.lock_position = AxisFlags::Y;
  opt.speed_based = true;
  opt.auto_kill = false;
  Tween t = tweens.path(o.transform(), {{0, 0, 0}, {0, 8, 10}}, 100, opt);
  run(1);
  expect_vec(o.transform().position(), {0, 3, 10});
}

// The path is read in the parent's space: after 1 s at speed 5 the local position is (0, 0, 5),
// and the parent's x of 50 shows only in the world position.
TEST_F(TweenTest, LocalPathMovesTheLocalPosition) {
  SceneObject& parent = make({50, 0, 0});
  SceneObject& child = world.create_object("Child", &parent);
  PathTweenOptions opt;
  opt.local = true;
  opt.speed_based = true;
  tweens.path(child.transform(), {{0, 0, 0}, {0, 0, 10}}, 5, opt);
  run(1);
  expect_vec(child.transform().local_position(), {0, 0, 5});
  expect_vec(child.transform().position(), {50, 0, 5});
}

// All four move at 1 unit per second. After 1 s the double-speed tween is at 2, the one delayed by
// 0.5 s has moved for only 0.5 s, and the real-time one is at 1.
TEST_F(TweenTest, PausedTimeScaledDelayedAndRealTime) {
  SceneObject& paused = make();
  SceneObject& fast = make();
  SceneObject& late = make();
  SceneObject& real = make();
  PathTweenOptions opt;
  opt.relative = true;
  opt.speed_based = true;
  opt.start_paused = true;
  Tween p = tweens.path(paused.transform(), {{0, 0, 0}, {100, 0, 0}}, 1, opt);
  opt.start_paused = false;
  Tween f = tweens.path(fast.transform(), {{0, 0, 0}, {100, 0, 0}}, 1, opt);
  f.set_time_scale(2);
  opt.delay = 0.5f;
  tweens.path(late.transform(), {{0, 0, 0}, {100, 0, 0}}, 1, opt);
  // The same options object serves all four tweens, so the delay has to be cleared before the
  // real-time one is made.
  opt.delay = 0;
  opt.real_time = true;
  tweens.path(real.transform(), {{0, 0, 0}, {100, 0, 0}}, 1, opt);

  run(1);
  EXPECT_EQ(paused.transform().position().x, 0);
  EXPECT_FALSE(p.is_playing());
  EXPECT_NEAR(fast.transform().position().x, 2, 1e-4);
  EXPECT_NEAR(late.transform().position().x, 0.5f, 1e-4);
  EXPECT_NEAR(real.transform().position().x, 1, 1e-4);

  // A zero time scale makes the game-time delta 0 but leaves the real one, so only the real-time
  // tween advances from 1 to 2.
  world.time().time_scale = 0;  // the game pauses; only real time runs
  run(1);
  EXPECT_NEAR(fast.transform().position().x, 2, 1e-4);
  EXPECT_NEAR(real.transform().position().x, 2, 1e-4);
}

// 0.02f is slightly less than 0.02, so 50 frames add up to about 0.02 µs less than 1 s. That is
// within the 1 µs tolerance at the end, so frame 50 completes the tween, and its value is then
// exactly 1. After 49 frames the clock is at 0.98 s, which must not count.
TEST_F(TweenTest, FrameLengthsThatDoNotAddUpExactlyStillFinishOnTime) {
  float v = 0;
  bool done = false;
  TweenOptions opt;
  opt.on_complete = [&] { done = true; };
  tweens.value(0, 1, 1, [&](float x) { v = x; }, opt);
  for (int i = 0; i < 49; ++i) world.run_frame(0.02f);
  EXPECT_FALSE(done);
  world.run_frame(0.02f);  // 50 × 0.02f is a hair under 1 s
  EXPECT_TRUE(done);
  EXPECT_EQ(v, 1);
}

// ---- Handles, completion and targets ------------------------------------------------------

TEST_F(TweenTest, CompletionCallbackAndAutoKill) {
  int completions = 0;
  TweenOptions opt;
  opt.on_complete = [&] { ++completions; };
  // The lambda turns off auto-kill on a copy, leaving `opt` as it was for the next tween. Both
  // copies of on_complete add to the same counter.
  Tween kept = tweens.value(0, 1, 0.5f, nullptr, [&] { auto o = opt; o.auto_kill = false; return o; }());
  Tween gone = tweens.value(0, 1, 0.5f, nullptr, opt);
  run(1);
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(kept.alive());
  EXPECT_TRUE(kept.completed());
  EXPECT_FALSE(gone.alive());
  // Completion cannot be read from a handle whose tween killed itself at the end; on_complete is
  // the way to learn of it.
  EXPECT_FALSE(gone.completed());
  kept.play();  // a completed tween stays at its end
  run(1);
  EXPECT_EQ(completions, 2);
  // Unlike play(), this sends a completed tween back to its start, so it runs the 0.5 s again and
  // reports a third completion.
  kept.restart();
  run(1);
  EXPECT_EQ(completions, 3);
}

// Both objects have moved 1 unit when they are killed. kill(true) moves the first to the path's
// end and calls on_complete; plain kill() leaves the second at x = 1 without the call, so the
// count is 1.
TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
  SceneObject& a = make();
  SceneObject& b = make();
  int completions = 0;
  PathTweenOptions opt;
  opt.relative = true;
  opt.speed_based = true;
  opt.on_complete = [&] { ++completions; };
  Tween ta = tweens.path(a.transform(), kCornerPath, 1, opt);
  Tween tb = tweens.path(b.transform(), kCornerPath, 1, opt);
  run(1);
  ta.kill(true);
  tb.kill();
  expect_vec(a.transform().position(), {10, 0, 10});
  expect_vec(b.transform().position(), {1, 0, 0});
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(ta.alive());
  EXPECT_FALSE(tb.alive());
}

// A handle names a slot and a generation. The second tween takes over the slot with a new
// generation, so kill() and pause() through the old handle must not touch it.
TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenInItsSlot) {
  Tween first = tweens.value(0, 1, 10, nullptr);
  TweenId old = first.id();
  first.kill();
  Tween second = tweens.value(0, 1, 10, nullptr);
  // If the slot were not reused, the checks below would pass without testing anything.
  ASSERT_EQ(second.id().index, old.index) << "the slot is reused";
  EXPECT_NE(second.id().generation, old.generation);
  first.kill();
  first.pause();
  EXPECT_FALSE(first.alive());
  EXPECT_TRUE(second.alive());
  EXPECT_TRUE(second.is_playing());
  EXPECT_FALSE(Tween().alive());
}

// The inner scope destroys the world while `t` is still held. The handle must then read as dead,
// and kill() on it must do nothing.
TEST_F(TweenTest, HandleOutlivingItsWorldReadsDead) {
  Tween t;
  {
    World other;
    t = TweenSystem::install(other).value(0, 1, 1, nullptr);
    EXPECT_TRUE(t.alive());
  }
  EXPECT_FALSE(t.alive());
  t.kill();
}

// Everything here moves at 1 unit per second. While a's tweens are paused for the second run, a
// stays at 1 and b goes on to 2. The calls alternate between the object and its transform, since
// both must reach the same two tweens, the path and the value tween.
TEST_F(TweenTest, ByTargetPausePlayAndKill) {
  SceneObject& a = make();
  SceneObject& b = make();
  PathTweenOptions opt;
  opt.relative = true;
  opt.speed_based = true;
  Tween pa = tweens.path(a.transform(), {{0, 0, 0}, {100, 0, 0}}, 1, opt);
  float av = 0, bv = 0;
  Tween va = tweens.value(0, 100, 100, [&](float x) { av = x; }, {}, &a);
  Tween vb = tweens.value(0, 100, 100, [&](float x) { bv = x; }, {}, &b);
  Tween pb = tweens.path(b.transform(), {{0, 0, 0}, {100, 0, 0}}, 1, opt);
  EXPECT_EQ(tweens.tweens_of(a).size(), 2u);

  run(1);
  EXPECT_EQ(tweens.pause_all(a.transform()), 2);
  run(1);
  EXPECT_NEAR(a.transform().position().x, 1, 1e-4);
  EXPECT_NEAR(av, 1, 1e-4);
  EXPECT_NEAR(b.transform().position().x, 2, 1e-4);
  EXPECT_NEAR(bv, 2, 1e-4);

  EXPECT_EQ(tweens.play_all(a), 2);
  run(1);
  EXPECT_NEAR(a.transform().position().x, 2, 1e-4);

  EXPECT_EQ(tweens.kill_all(a.transform()), 2);
  EXPECT_FALSE(pa.alive());
  EXPECT_FALSE(va.alive());
  EXPECT_TRUE(pb.alive());
  EXPECT_TRUE(vb.alive());
  // Killed tweens are no longer counted for their target.
  EXPECT_EQ(tweens.pause_all(a), 0);
}

// The tween lasts 5 s and is destroyed at about 0.5 s, so its death cannot come from auto-kill at
// completion.
TEST_F(TweenTest, DestroyingTheTargetKillsItsTweens) {
  SceneObject& o = make();
  PathTweenOptions opt;
  opt.relative = true;
  Tween t = tweens.path(o.transform(), kCornerPath, 5, opt);
  run(0.5);
  world.destroy(o);
  run(0.1);
  EXPECT_FALSE(t.alive());
  EXPECT_EQ(tweens.alive_count(), 0);
}

// A mover that plays one stretch after another, as a waypoint mover does.
class StretchWalker : public Component {
  BT_COMPONENT(StretchWalker, Component)
 public:
  std::vector<std::pair<int, std::int64_t>> arrivals;  // waypoint, frame
  Tween tween;
  // Needs a tween with auto-kill off, or the first arrival would leave nothing to play. The
  // stretch is set before play() because a completed tween does not move on play() alone. A
  // waypoint of -1 in `arrivals` marks the end of the wait on the killed tween.
  Routine Walk() {
    for (int i = 0; i < 2; ++i) {
      tween.set_stretch(i, i + 1);
      tween.play();
      co_await wait_for_completion(tween);
      arrivals.emplace_back(i + 1, world().time().frame_count);
    }
    tween.kill();
    co_await wait_for_completion(tween);  // a dead tween ends the wait at once
    arrivals.emplace_back(-1, world().time().frame_count);
  }
};
BT_REGISTER_COMPONENT(StretchWalker)
void StretchWalker::reflect(ClassBuilder<StretchWalker>& c) { c.method("Walk", &StretchWalker::Walk); }

// Each stretch is 10 units at speed 10, so 1 s or 10 frames. The routine resumes in frame 10 and
// plays the second stretch there; that counts from frame 11 and completes in frame 20. The wait on
// the killed tween then ends in frame 21, the last of the 11 further frames.
TEST_F(TweenTest, RoutineResumesInTheFrameItsStretchCompletes) {
  SceneObject& o = make();
  auto& walker = o.add_component<StretchWalker>();
  PathTweenOptions opt;
  opt.relative = true;
  opt.speed_based = true;
  opt.auto_kill = false;
  opt.start_paused = true;
  walker.tween = tweens.path(o.transform(), kCornerPath, 10, opt);
  walker.start_routine("Walk");
  run(1);  // 10 frames; the first stretch takes 1 s = frames 1 to 10
  ASSERT_EQ(walker.arrivals.size(), 1u);
  EXPECT_EQ(walker.arrivals[0], std::make_pair(1, std::int64_t{10}));
  run(1.1);
  ASSERT_EQ(walker.arrivals.size(), 3u);
  EXPECT_EQ(walker.arrivals[1], std::make_pair(2, std::int64_t{20}));
  EXPECT_EQ(walker.arrivals[2], std::make_pair(-1, std::int64_t{21})) << "even a wait on a dead tween lasts a frame";
}

// The outer tween completes in the first frame, and its callback makes the inner one. `v` must
// still be -1 after that frame; one frame later 0.1 s of the 1 s tween from 0 to 10 gives 1.
TEST_F(TweenTest, TweenMadeDuringAFrameCountsFromTheNextOne) {
  SceneObject& o = make();
  float v = -1;
  TweenOptions opt;
  opt.on_complete = [&] {
    // Made inside the advance: it must not move in this same advance.
    tweens.value(0, 10, 1, [&](float x) { v = x; });
  };
  tweens.value(0, 1, 0.1f, nullptr, opt, &o);
  run(0.1);
  EXPECT_EQ(v, -1);
  run(0.1);
  EXPECT_NEAR(v, 1, 1e-4);
}

}  // namespace
}  // namespace bt
