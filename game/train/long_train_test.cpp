// A train of an engine car and three coupled cars against one car, every wheel driven by the
// game's drive wheels on groove track: the coupled cars must neither hold the train back nor
// lengthen its braking.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/testing/train_fixture.h"

namespace game {
namespace {

struct Drive {
  float top_speed = 0;  // display speed after 30 s at full lever
  float braking = 0;    // units the front car rolls from the brake to a stand
};

Drive full_lever_then_brake(int cars) {
  testing::TrainFixture::Options o;
  o.real_train = true;
  o.cars = cars;
  o.track_length = 1400;
  o.front_at = 70;  // the whole train on the track
  testing::TrainFixture f(o);
  f.begin();
  f.release();
  f.lever->set_value(1);
  f.seconds(30);
  Drive d;
  d.top_speed = f.display_speed();
  const bt::Vec3 at = f.front_position();
  for (Drive_Wheel* w : f.wheels) w->EngineCurrentSpeed(0);  // the lever's brake on every wheel
  for (int i = 0; i < 60 * 60 && f.display_speed() > 1; ++i) f.frame();
  d.braking = bt::distance(at, f.front_position());
  return d;
}

TEST(LongTrain, FourCarsKeepOneCarsTopSpeedAndBrakingDistance) {
  const Drive one = full_lever_then_brake(1);
  const Drive four = full_lever_then_brake(4);
  std::printf("one car: %.0f display, brakes in %.1f; four cars: %.0f display, brakes in %.1f\n", one.top_speed,
              one.braking, four.top_speed, four.braking);
  ASSERT_GT(one.top_speed, 60) << "the single car got going";
  EXPECT_GT(four.top_speed, one.top_speed * 0.9f);
  EXPECT_NEAR(four.braking, one.braking, one.braking * 0.15f);
}

}  // namespace
}  // namespace game
