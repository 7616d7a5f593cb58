// Camera shake: its delay and length, the bounds of the wander, one vibration for crashes that
// come during a shake, the camera left where the shake ended; the noise behind it.
#include "game/world/camera_shaker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"

namespace game {
namespace {

// A world with one shaker at (5, 2, -7), a 0.5 s delay and a 2 s shake, so a shake started at 0
// runs from about 0.5 s to 2.5 s. The radii keep their defaults.
struct ShakeRig {
  ShakeRig() {
    auto& o = world.create_object("TrainCamera");
    o.transform().set_position({5, 2, -7});
    shaker = &o.add_component<CameraShaker>();
    shaker->waitTime = 0.5f;
    shaker->ShakeTime = 2;
    world.run_frame(1.0f / 60);
  }
  // Runs whole frames at 60 a second. Adding 0.5 rounds to the nearest count, so 0.2 s gives 12
  // frames and 1.0 / 60 gives one even if the product lands just under 1.
  void seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world.run_frame(1.0f / 60);
  }
  // Counts over the whole trace, so the result is a running total since the world was made.
  int vibrations() {
    int n = 0;
    for (const auto& e : world.trace().entries()) n += e.kind == "vibrate";
    return n;
  }
  bt::Vec3 at() const { return shaker->transform().position(); }
  bt::World world;
  CameraShaker* shaker = nullptr;
};

TEST(CameraShaker, WandersWithinItsRadiiInXAndYForItsTimeThenStaysWhereItEnded) {
  ShakeRig r;
  r.shaker->ShakeCam();
  r.seconds(0.4);
  EXPECT_FALSE(r.shaker->ToShake) << "still in its delay";
  EXPECT_EQ(r.at(), (bt::Vec3{5, 2, -7}));
  // Now at 0.6 s, just past the 0.5 s delay.
  r.seconds(0.2);
  ASSERT_TRUE(r.shaker->ToShake);
  // Both signals stay in [-1, 1], so the furthest an axis can go is the sum of the radii, 3 + 0.5
  // = 3.5.
  const float reach = r.shaker->bigRadius + r.shaker->smallRadius;
  bool moved = false;
  // 100 frames last about 1.67 s, from 0.6 s to 2.27 s, which keeps every sample inside the shake.
  for (int i = 0; i < 100; ++i) {
    r.seconds(1.0 / 60);
    const bt::Vec3 p = r.at();
    EXPECT_LE(std::fabs(p.x - 5), reach);
    EXPECT_LE(std::fabs(p.y - 2), reach);
    EXPECT_EQ(p.z, -7) << "z is never shaken";
    moved = moved || std::fabs(p.x - 5) > 0.05f;
  }
  EXPECT_TRUE(moved);
  // Reaches about 2.87 s, past the end at 2.5 s.
  r.seconds(0.6);
  EXPECT_FALSE(r.shaker->ToShake);
  const bt::Vec3 ended = r.at();
  r.seconds(1);
  EXPECT_EQ(r.at(), ended) << "the shake ends where it is, without easing back";
}

TEST(CameraShaker, ACrashDuringTheDelayOrTheShakeNeitherRestartsNorVibratesAgain) {
  ShakeRig r;
  r.shaker->ShakeCam();
  r.seconds(0.2);
  r.shaker->ShakeCam();  // in the delay
  r.seconds(1.0);
  // At 1.2 s. Had this call replaced the run, the shake would last until 1.2 + 0.5 + 2 = 3.7 s and
  // still be on at the check below.
  r.shaker->ShakeCam();  // in the shake
  r.seconds(1.4);        // 2.6 s after the first call: over
  EXPECT_FALSE(r.shaker->ToShake);
  EXPECT_EQ(r.vibrations(), 1);
  r.shaker->ShakeCam();
  EXPECT_EQ(r.vibrations(), 2) << "a later crash shakes again";
}

TEST(CameraShaker, TheEventListShakeStartsWithoutVibration) {
  ShakeRig r;
  auto& button = r.shaker->object().add_component<ShakeCamera>();
  button.Shake();
  r.seconds(0.6);
  EXPECT_TRUE(r.shaker->ToShake);
  EXPECT_EQ(r.vibrations(), 0);
}

TEST(Noise, StaysInRangeAndDriftsSmoothly) {
  // A fixed seed makes the sequence the same on every run.
  bt::Random random(7);
  Noise n(2, random);
  // Checked before the first advance, which can carry the seed past 1.
  EXPECT_GE(n.seed.x, 0);
  EXPECT_LT(n.seed.x, 1);
  float last = n.advance(1.0f / 60);
  float widest = 0;
  // 600 frames at speed 2 move each seed by about 20, far enough to sample many different
  // stretches of the noise.
  for (int i = 0; i < 600; ++i) {
    const float v = n.advance(1.0f / 60);
    EXPECT_GE(v, -1);
    EXPECT_LE(v, 1);
    widest = std::max(widest, std::fabs(v - last));
    last = v;
  }
  EXPECT_LT(widest, 0.2f) << "one frame's step at speed 2 is small";
  // The seeds start less than 1 apart, and equal steps keep that gap apart from rounding.
  EXPECT_NEAR(n.seed.x - n.seed.y, 0, 1) << "both seeds move by the same amount";
}

}  // namespace
}  // namespace game
