// Drive wheels on a real train in the Bullet world: the lever's throttle becomes torque at the
// wheels' rate, a lever at its bottom brakes by angular drag and stops the rolling sound.
#include <gtest/gtest.h>

#include "game/common/layers.h"
#include "game/testing/train_fixture.h"

namespace game {
namespace {

class DriveWheelTest : public ::testing::Test {
 protected:
  static testing::TrainFixture::Options real_train() {
    testing::TrainFixture::Options o;
    o.real_train = true;
    return o;
  }
  void SetUp() override {
    f.begin();
    f.release();  // at a standstill the brake step leaves every wheel braking
  }
  testing::TrainFixture f{real_train()};
};

TEST_F(DriveWheelTest, TorqueClimbsAtTheRateAndDropsToALowerTargetAtOnce) {
  ASSERT_EQ(f.wheels.size(), 8u);
  ASSERT_EQ(f.engine->_drivewheels.size(), 8u) << "the engine took every wheel in the scene";
  const int wheels = layers::number(f.world, layers::kWheels);
  ASSERT_GT(wheels, 0) << "the fixture's world has the shipped build settings";
  for (Drive_Wheel* w : f.wheels) EXPECT_EQ(w->object().layer(), wheels);
  EXPECT_TRUE(f.physics->get_ignore_layer_collision(0, wheels));
  EXPECT_FALSE(f.physics->get_ignore_layer_collision(wheels, wheels));

  f.lever->set_value(1);
  // 200 per second: checked after 1 s, 2 s and 4 s.
  struct Step {
    double wait;
    float torque;
  };
  for (Step s : {Step{1, 200}, Step{1, 400}, Step{2, 800}}) {
    f.seconds(s.wait);
    for (Drive_Wheel* w : f.wheels) EXPECT_NEAR(w->Current_Torque, s.torque, 1) << w->object().path();
  }
  EXPECT_GT(f.display_speed(), 20) << "the torque rolls the train";
  for (Drive_Wheel* w : f.wheels) EXPECT_FLOAT_EQ(w->This_RigidBody->angular_drag, 5) << "driving keeps the brake drag";

  f.lever->set_value(0.4f);
  f.frame();
  for (Drive_Wheel* w : f.wheels) {
    EXPECT_FLOAT_EQ(w->Target_Torque, 320);
    EXPECT_FLOAT_EQ(w->Current_Torque, 320) << "no ramp down";
  }
}

TEST_F(DriveWheelTest, LeverAtZeroBrakesEveryWheelAndStopsTheRollingSoundForGood) {
  f.lever->set_value(1);
  f.seconds(5);
  ASSERT_TRUE(f.rolling->active_self()) << "above display speed 10 the rolling sound comes on";
  ASSERT_EQ(f.sound_count("rolling played"), 1);
  const float driving = f.display_speed();

  f.lever->set_value(0);
  EXPECT_EQ(f.sound_count("rolling stopped on ChukChukSound"), 1);
  EXPECT_EQ(TrainEngine::shared(f.world).Speed_Dec, -1);
  f.seconds(1);
  for (Drive_Wheel* w : f.wheels) {
    EXPECT_FALSE(w->Drive_Flag);
    EXPECT_EQ(w->ZabardastiKaVariable, -1);
    EXPECT_EQ(w->Current_Torque, 0);
    EXPECT_FLOAT_EQ(w->This_RigidBody->angular_drag, 5);
  }
  EXPECT_LT(f.display_speed(), driving * 0.8f) << "the drag slows the train";

  // Driving above 10 again finds the sound's object already active: it stays silent.
  f.lever->set_value(1);
  f.seconds(3);
  EXPECT_GT(f.display_speed(), 10);
  EXPECT_EQ(f.sound_count("rolling played"), 1);
  EXPECT_FALSE(f.rolling->get_component<bt::AudioSource>()->is_playing());
}

}  // namespace
}  // namespace game
