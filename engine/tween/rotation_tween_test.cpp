// The rotation a component starts when it is enabled.
#include "engine/tween/rotation_tween.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"

namespace bt {
namespace {

class RotationTweenTest : public ::testing::Test {
 protected:
  // Rounding matters: 1.5 / 0.1 may land a hair off 15 in floating point, and truncation could
  // then lose a frame.
  void run(double seconds) {
    for (long i = std::lround(seconds / 0.1); i > 0; --i) world.run_frame(0.1f);
  }
  World world;
  // Declared after world because members are initialized in order and install() needs a
  // constructed World.
  TweenSystem& tweens = TweenSystem::install(world);
};

TEST_F(RotationTweenTest, EnablingStartsTheRotationOfItsObject) {
  SceneObject& prop = world.create_object("Prop");
  auto& rt = prop.add_component<RotationTween>();
  rt.set_enabled(false);  // as a prop keeps it until destroyed
  rt.end_value = {90, 0, 0};
  rt.duration = 2;
  run(1);
  EXPECT_EQ(angle_between(prop.transform().rotation(), Quat::identity()), 0);

  rt.set_enabled(true);
  run(1);
  EXPECT_NEAR(angle_between(prop.transform().rotation(), Quat::euler(45, 0, 0)), 0, 0.05f);
  run(1);
  EXPECT_NEAR(angle_between(prop.transform().rotation(), Quat::euler(90, 0, 0)), 0, 0.05f);
  // Holds only because the component turns auto_kill off; a released tween's handle would report
  // false.
  EXPECT_TRUE(rt.completed());
}

TEST_F(RotationTweenTest, RelativeEulerTurnsBeyondAFullCircle) {
  SceneObject& spinner = world.create_object("Spinner");
  spinner.transform().set_euler_angles({0, 30, 0});
  auto& rt = spinner.add_component<RotationTween>();
  rt.set_enabled(false);
  // Start 30 plus 720 gives an end angle of 750, the same orientation as 30, so a shortest-way
  // turn would not move at all. Euler mode interpolates the angles: 30 + 720 × 1.5 / 4 = 300.
  rt.end_value = {0, 720, 0};
  rt.relative = true;
  rt.mode = RotationMode::Euler;
  rt.duration = 4;
  rt.set_enabled(true);
  run(1.5);  // 270 degrees on
  EXPECT_NEAR(angle_between(spinner.transform().rotation(), Quat::euler(0, 300, 0)), 0, 0.05f);
}

TEST_F(RotationTweenTest, DisablingStopsItWhereItStands) {
  RotationTween* made = nullptr;
  {
    World::LoadBatch batch(world);  // fields first, hooks after, as a scene file loads
    made = &world.create_object("Prop").add_component<RotationTween>();
    made->end_value = {0, 0, 90};
    made->duration = 1;  // enabled in the file: turning from the start
  }
  RotationTween& rt = *made;
  SceneObject& prop = rt.object();
  run(0.5);
  rt.set_enabled(false);
  Quat held = prop.transform().rotation();
  run(1);
  EXPECT_EQ(prop.transform().rotation(), held);
  // on_disable() kills the tween rather than pausing it, so its slot is released.
  EXPECT_EQ(tweens.alive_count(), 0);
  EXPECT_NEAR(angle_between(held, Quat::euler(0, 0, 45)), 0, 0.05f);
}

TEST_F(RotationTweenTest, WithoutATweenSystemNothingHappens) {
  World bare;
  SceneObject& prop = bare.create_object("Prop");
  auto& rt = prop.add_component<RotationTween>();
  rt.end_value = {90, 0, 0};
  bare.run_frame(0.5f);
  // restart() returned before making a tween, so the handle is still the empty one.
  EXPECT_FALSE(rt.tween().alive());
}

}  // namespace
}  // namespace bt
