// The train engine: the brake step's lever arithmetic, the speed read-out, and freezing and
// releasing a real train in the Bullet world.
#include <gtest/gtest.h>

#include "game/testing/train_fixture.h"

namespace game {
namespace {

// Drives the engine through the train fixture, whose options choose the lever's start value and
// whether a real physical train is built. The brake and read-out tests set the display speed
// directly, so their arithmetic does not depend on physics. The freeze test builds the real train,
// brings it up to speed, stops it, and compares its speed after the release with the one before.
TEST(TrainEngineBrakeStep, LowersTheLeverByWheelsTimesSpeedAndNotifiesOnlyOnAChange) {
  struct Case {
    const char* name;
    float display_speed;
    float lever_before;
    float lever_after;
    float throttle;     // every wheel's afterwards: -1 brakes
    bool brake_sound_stopped;  // the lever notified its listener
  } cases[] = {
      {"fast: 0.9 - 4 x 0.6 stops at the bottom", 60, 0.9f, 0, -1, true},
      {"slow: 0.9 - 4 x 0.1", 10, 0.9f, 0.5f, 0.5f, true},
      {"standing: the lever stays, the wheels keep their brake", 0, 0.7f, 0.7f, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TrainFixture::Options o;
    o.lever = c.lever_before;
    testing::TrainFixture f(o);
    f.begin();
    // The sound has to be playing first, or its stop could not show up in the trace.
    f.brake_sound->play();
    f.set_display_speed(c.display_speed);

    f.engine->TrainBreak();
    EXPECT_NEAR(f.lever->value(), c.lever_after, 1e-5f);
    EXPECT_TRUE(f.engine->trainslowspeed);
    // In the slow case the lever moves four times and each move asks for the sound to stop, yet a
    // single stop is expected.
    EXPECT_EQ(f.sound_count("brake stopped on BrakeSound"), c.brake_sound_stopped ? 1 : 0);
    f.frame();
    for (Drive_Wheel* w : f.wheels) {
      EXPECT_NEAR(w->ZabardastiKaVariable, c.throttle, 1e-5f) << w->name();
      EXPECT_EQ(w->Drive_Flag, c.throttle > 0) << w->name();
      // A lever left at 0.5 gives 800 x 0.5 = 400 on each wheel; a braking wheel must have no
      // driving torque.
      EXPECT_NEAR(w->Target_Torque, c.throttle > 0 ? 800 * c.throttle : 0, 1e-2f) << w->name();
    }
  }
}

TEST(TrainEngineReadout, ShowsTheRoundedSpeedAndSwitchesTheRollingSoundOnAboveTen) {
  // 10.4 and 10 both read "10", but only the first switches the sound on: the threshold looks at
  // the unrounded speed.
  struct Case {
    float display_speed;
    const char* shown;
    bool rolling;
  } cases[] = {{10.4f, "10", true}, {10, "10", false}, {10.6f, "11", true}, {19.6f, "20", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display_speed);
    testing::TrainFixture f;
    f.begin();
    f.set_display_speed(c.display_speed);
    f.frame();
    EXPECT_EQ(f.readout->text(), c.shown);
    EXPECT_FLOAT_EQ(f.engine->TrainSpeedForStoping, c.display_speed) << "the stop test reads it unrounded";
    EXPECT_EQ(f.rolling->active_self(), c.rolling);
    EXPECT_EQ(f.sound_count("rolling played on ChukChukSound"), c.rolling ? 1 : 0);
  }
}

TEST(TrainEngineFreeze, AFrozenTrainStandsWhateverTheTorqueAndGoesOnAtItsSpeed) {
  testing::TrainFixture::Options o;
  o.real_train = true;
  testing::TrainFixture f(o);
  f.begin();
  // The level starts with no wheel list in the editor: only the bogies and cars are frozen.
  for (bt::Rigidbody* b : f.train.bogies) EXPECT_TRUE(b->is_kinematic);
  for (bt::Rigidbody* c : f.train.cars) EXPECT_TRUE(c->is_kinematic);
  for (bt::Rigidbody* w : f.train.wheels) EXPECT_FALSE(w->is_kinematic);

  f.release();
  f.lever->set_value(1);
  ASSERT_TRUE(f.run_until_speed(40, 20));
  const float before = f.display_speed();

  f.gm->TrainStoping();
  // The saved velocity is in world units, so it is scaled to the read-out's units before being
  // compared.
  EXPECT_NEAR(Drive_Wheel::shared(f.world).TrainSpeedBeforeStoping.magnitude() * Drive_Wheel::kDisplaySpeedFactor, before, 0.5f);
  const bt::Vec3 at = f.front_position();
  f.seconds(1);
  // The lever is still at full, so the wheels go on getting torque. The train has to stand because
  // its bodies are frozen, not because the drive was cut.
  EXPECT_EQ(f.wheels.front()->Current_Torque, 800) << "torque on a frozen train";
  EXPECT_LT(bt::distance(at, f.front_position()), 1e-3f);
  EXPECT_EQ(f.display_speed(), 0);
  EXPECT_EQ(f.readout->text(), "0");

  f.engine->speedUpTheTrainInstance();
  for (bt::Rigidbody* b : f.train.bogies) EXPECT_FALSE(b->is_kinematic);
  f.frame(3);
  EXPECT_NEAR(f.display_speed(), before, 1.5f);
  // A car is checked as well as the displayed speed, since the cars get the saved velocity set on
  // their own bodies.
  EXPECT_NEAR(f.train.cars.front()->velocity().magnitude() * Drive_Wheel::kDisplaySpeedFactor, before, 1.5f);
}

}  // namespace
}  // namespace game
