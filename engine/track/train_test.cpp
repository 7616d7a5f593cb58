// The player's train on groove track, in the real Bullet world: it rolls only because its
// wheels get torque about their own x axis every physics step, and the grooves keep it on the
// rails along a straight, through a curve and through a switch that its enabled set chooses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <tuple>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/track/track_builder.h"

namespace bt {
namespace {

// Stands in for the game's drive wheel: torque about the wheel's own x axis every step.
class TestWheelDrive : public Component {
  BT_COMPONENT(TestWheelDrive, Component)
 public:
  float torque = 0;
  void fixed_update() override {
    if (auto* rb = get_component<Rigidbody>()) rb->add_relative_torque({torque, 0, 0}, ForceMode::Force);
  }
};
BT_REGISTER_COMPONENT(TestWheelDrive)
void TestWheelDrive::reflect(ClassBuilder<TestWheelDrive>& c) { c.field("torque", &TestWheelDrive::torque); }

struct RunResult {
  float worst_lateral = 0;   // furthest any wheel got from its groove's bottom line, sideways
  float worst_vertical = 0;  // and up or down from where a seated wheel sits
  float top_speed = 0;
  float end_distance = 0;    // of the front bogie from the route's last point
  int steps = 0;
};

class TrainRun {
 public:
  explicit TrainRun(track::TrainOptions train_options = {}, track::TrackOptions track_options = {})
      : builder(world, physics, track_options), options_(train_options) {
    physics.ignore_layer_collision(0, track::kWheelLayer, true);
  }

  void place_train(track::TrackPose at) {
    train = track::build_train(world, at, options_);
    for (Rigidbody* w : train.wheels) drives.push_back(&w->object().add_component<TestWheelDrive>());
  }

  float speed() const { return train.cars.front()->velocity().magnitude(); }

  // Drives toward `target` m/s (torque by a proportional rule, braking included) until the
  // front bogie is within `stop_short` of the route's end or `max_seconds` pass. Offsets are
  // measured against `route` for every wheel that is past the route's start.
  // BT_TRAIN_DEBUG=1 prints every wheel more than 3 cm from its groove, step by step.
  RunResult run(const std::vector<Vec3>& route, float target, float max_seconds, float stop_short = 15) {
    RunResult r;
    const float max_torque = 800;
    for (int i = 0; i < static_cast<int>(max_seconds * 50); ++i) {
      float v = speed();
      float t = std::clamp((target - v) * 1000, -max_torque, max_torque);
      for (TestWheelDrive* d : drives) d->torque = t;
      world.run_frame(0.02f);
      ++r.steps;
      r.top_speed = std::max(r.top_speed, speed());
      for (Rigidbody* w : train.wheels) {
        track::RailOffset off = track::rail_offset(w->transform().position(), route, builder.options());
        if (off.along < 1) continue;
        if (std::getenv("BT_TRAIN_DEBUG") && (std::fabs(off.lateral) > 0.03f || std::fabs(off.vertical) > 0.03f)) {
          Vec3 p = w->transform().position();
          std::printf("step %d wheel %s/%s at (%.2f %.2f %.2f) lat %.3f vert %.3f v %.1f\n", r.steps,
                      w->object().parent()->name().c_str(), w->object().name().c_str(), p.x, p.y, p.z, off.lateral,
                      off.vertical, speed());
        }
        r.worst_lateral = std::max(r.worst_lateral, std::fabs(off.lateral));
        r.worst_vertical = std::max(r.worst_vertical, std::fabs(off.vertical));
      }
      Vec3 front = train.bogies.front()->transform().position();
      r.end_distance = distance({front.x, route.back().y, front.z}, route.back());
      if (r.end_distance < stop_short) break;
      if (r.worst_lateral > 1 || r.worst_vertical > 1) break;  // off the rails: no use going on
    }
    return r;
  }

  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  track::TrackBuilder builder;
  track::Train train;
  std::vector<TestWheelDrive*> drives;

 private:
  track::TrainOptions options_;
};

std::vector<Vec3> join(std::initializer_list<const track::Section*> sections) {
  std::vector<Vec3> out;
  for (const auto* s : sections) out.insert(out.end(), s->centre_line.begin(), s->centre_line.end());
  return out;
}

// A wheel this close to its groove line is in its groove; a derailed one is a unit or more off.
constexpr float kOnRails = 0.05f;

TEST(TrainTest, RunsAStraightOf500Units) {
  TrainRun run;
  track::Section s = run.builder.straight(500);
  run.place_train({{0, 0, 20}, 0});
  RunResult r = run.run(s.centre_line, 24, 60);
  std::printf("straight: top %.1f m/s, lateral %.3f, vertical %.3f, %d steps\n", r.top_speed, r.worst_lateral,
              r.worst_vertical, r.steps);
  EXPECT_LT(r.end_distance, 15.5f) << "it reached the end";
  EXPECT_GT(r.top_speed, 23);
  EXPECT_LT(r.worst_lateral, kOnRails);
  EXPECT_LT(r.worst_vertical, kOnRails);
}

// One car, and an engine car with three coupled cars: the couplers must not push wheels out of
// their grooves in the curve or the switch.
track::TrainOptions with_cars(int cars) {
  track::TrainOptions o;
  o.cars = cars;
  return o;
}
// Where the front bogie stands so that the last car stands where a single car would, 20 along.
float front_for(int cars) {
  return 20 + (cars - 1) * with_cars(cars).car_pitch();
}
std::string cars_name(const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Cars"; }

class CurveTest : public ::testing::TestWithParam<int> {};

TEST_P(CurveTest, HoldsACurveOfRadius100At20UnitsPerSecond) {
  TrainRun run(with_cars(GetParam()));
  track::Section approach = run.builder.straight(200);
  track::Section bend = run.builder.curve(100, 90);
  track::Section after = run.builder.straight(60);
  run.place_train({{0, 0, front_for(GetParam())}, 0});
  RunResult r = run.run(join({&approach, &bend, &after}), 20, 60);
  std::printf("curve, %d cars: top %.1f m/s, lateral %.3f, vertical %.3f\n", GetParam(), r.top_speed, r.worst_lateral,
              r.worst_vertical);
  EXPECT_LT(r.end_distance, 15.5f) << "it came out of the curve";
  EXPECT_GT(r.top_speed, 19.5f);
  EXPECT_LT(r.worst_lateral, kOnRails);
  EXPECT_LT(r.worst_vertical, kOnRails);
  // Out of a right-hand quarter circle, heading along +x.
  EXPECT_GT(run.train.cars.front()->velocity().x, 19);
}

TEST(TrainTest, BrakesToAStandInTheCurveByWheelDrag) {
  TrainRun run;
  track::Section approach = run.builder.straight(200);
  track::Section bend = run.builder.curve(100, 90);
  run.place_train({{0, 0, 20}, 0});
  std::vector<Vec3> route = join({&approach, &bend});
  run.run(route, 20, 60, track::length_of(route) - 210);  // 10 units into the curve
  ASSERT_NEAR(run.speed(), 20, 0.5f);
  // The game's brake: no torque, angular drag 5 on every wheel.
  for (TestWheelDrive* d : run.drives) d->torque = 0;
  for (Rigidbody* w : run.train.wheels) w->angular_drag = 5;
  Vec3 from = run.train.cars.front()->transform().position();
  float worst = 0;
  int steps = 0;
  for (; steps < 1000 && run.speed() > 0.05f; ++steps) {
    run.world.run_frame(0.02f);
    for (Rigidbody* w : run.train.wheels) {
      track::RailOffset off = track::rail_offset(w->transform().position(), route, run.builder.options());
      worst = std::max({worst, std::fabs(off.lateral), std::fabs(off.vertical)});
    }
  }
  float travelled = distance(from, run.train.cars.front()->transform().position());
  std::printf("brake from 20 m/s in the curve: %.0f units in %.1f s, worst offset %.3f\n", travelled, steps * 0.02f,
              worst);
  EXPECT_LT(run.speed(), 0.05f);
  EXPECT_LT(worst, kOnRails);
}

TEST(TrainTest, FrozenTrainStandsAndGoesOnAtItsSpeedWhenReleased) {
  TrainRun run;
  track::Section line = run.builder.straight(300);
  run.place_train({{0, 0, 20}, 0});
  run.run(line.centre_line, 10, 10, 0);
  ASSERT_NEAR(run.speed(), 10, 0.3f);
  // Freeze as the game does: each wheel keeps its velocity, zeroes it and turns kinematic;
  // bogies and cars turn kinematic.
  Vec3 saved;
  for (Rigidbody* w : run.train.wheels) {
    saved = w->velocity();
    w->set_velocity({});
    w->set_kinematic(true);
  }
  for (Rigidbody* b : run.train.bogies) b->set_kinematic(true);
  for (Rigidbody* c : run.train.cars) c->set_kinematic(true);
  for (TestWheelDrive* d : run.drives) d->torque = 800;  // torque does not move a frozen train
  Vec3 at = run.train.cars.front()->transform().position();
  for (int i = 0; i < 50; ++i) run.world.run_frame(0.02f);
  EXPECT_NEAR(distance(run.train.cars.front()->transform().position(), at), 0, 1e-4f);
  // Release: dynamic again, wheels given the saved velocity.
  for (Rigidbody* w : run.train.wheels) {
    w->set_kinematic(false);
    w->set_velocity(saved);
  }
  for (Rigidbody* b : run.train.bogies) b->set_kinematic(false);
  for (Rigidbody* c : run.train.cars) c->set_kinematic(false);
  for (TestWheelDrive* d : run.drives) d->torque = 0;
  for (int i = 0; i < 10; ++i) run.world.run_frame(0.02f);
  EXPECT_NEAR(run.speed(), 10, 0.3f);
  for (Rigidbody* w : run.train.wheels) EXPECT_NEAR(w->velocity().magnitude(), 10, 0.3f);
}

// Throws the switch as the game's switch zone does: when the train enters the zone, the chosen
// set's collider is enabled and its visual shown, the other's disabled and hidden.
class TestSwitchZone : public Component {
  BT_COMPONENT(TestSwitchZone, Component)
 public:
  Ref<SceneObject> take, leave;
  void on_trigger_enter(Collider& other) override {
    if (other.tag() != "Train" || !take || !leave) return;
    set(*take, true);
    set(*leave, false);
  }
  static void set(SceneObject& piece, bool on) {
    if (auto* mesh = piece.get_component<MeshCollider>()) mesh->set_enabled(on);
    if (SceneObject* visual = piece.child(0)) visual->set_active(on);
  }
};
BT_REGISTER_COMPONENT(TestSwitchZone)
void TestSwitchZone::reflect(ClassBuilder<TestSwitchZone>&) {}

class SwitchTest : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(SwitchTest, TakesTheSetWhoseColliderIsEnabled) {
  const auto [branch, cars] = GetParam();
  TrainRun run(with_cars(cars));
  track::Section approach = run.builder.straight(200);
  track::Switch sw = run.builder.switch_sets(40, 150, +1);
  run.builder.set_cursor(sw.straight.end);
  track::Section straight_on = run.builder.straight(80);
  run.builder.set_cursor(sw.branch.end);
  track::Section branch_on = run.builder.straight(80);
  // The zone, 60 units before the switch, throws it from straight on to the chosen way.
  TestSwitchZone::set(*sw.branch.object, false);
  SceneObject& zone = run.world.create_object("SwitchZone");
  zone.transform().set_position({0, 2, 140});
  auto& box = zone.add_component<BoxCollider>();
  box.size = {6, 4, 2};
  box.is_trigger = true;
  auto& lever = zone.add_component<TestSwitchZone>();
  lever.take = branch ? sw.branch.object : sw.straight.object;
  lever.leave = branch ? sw.straight.object : sw.branch.object;

  run.place_train({{0, 0, front_for(cars)}, 0});
  const track::Section& way = branch ? sw.branch : sw.straight;
  const track::Section& on = branch ? branch_on : straight_on;
  RunResult r = run.run(join({&approach, &way, &on}), 20, 60);
  std::printf("switch (%s): top %.1f m/s, lateral %.3f, vertical %.3f\n", branch ? "branch" : "straight", r.top_speed,
              r.worst_lateral, r.worst_vertical);
  EXPECT_EQ(sw.branch.object->get_component<MeshCollider>()->enabled(), branch);
  EXPECT_EQ(sw.straight.object->get_component<MeshCollider>()->enabled(), !branch);
  EXPECT_EQ(sw.branch.object->child(0)->active_self(), branch);
  EXPECT_LT(r.end_distance, 15.5f) << "it reached the end of the way it was switched to";
  EXPECT_LT(r.worst_lateral, kOnRails);
  EXPECT_LT(r.worst_vertical, kOnRails);
  Vec3 heading = run.train.cars.front()->velocity().normalized();
  if (branch) {
    EXPECT_GT(heading.x, 0.15f) << "turned off to the right";
  } else {
    EXPECT_NEAR(heading.x, 0, 0.01f);
  }
}

// Measures how fast the train may go in each scenario and stay in its grooves (within 0.1):
// run with --gtest_also_run_disabled_tests. The spin limit is raised so it does not bind.
TEST(TrainTest, DISABLED_CurveTuning) {
  auto env = [](const char* n, float d) { return std::getenv(n) ? static_cast<float>(std::atof(std::getenv(n))) : d; };
  track::TrainOptions fast;
  fast.max_wheel_spin = 200;
  fast.wheel_friction = env("BT_WHEEL_FRICTION", 0.6f);
  fast.wheelbase = env("BT_WHEELBASE", 2.5f);
  fast.car_mass_height = env("BT_MASS_HEIGHT", 0.5f);
  track::TrackOptions t;
  t.friction = env("BT_TRACK_FRICTION", 1);
  float radius = env("BT_RADIUS", 100);
  std::printf("curve r%.0f:", radius);
  for (float target = 14; target <= 40; target += 1) {
    TrainRun run(fast, t);
    run.physics.set_solver_iterations(static_cast<int>(env("BT_ITER", 10)));
    auto a = run.builder.straight(250);
    auto b = run.builder.curve(radius, 90);
    auto c = run.builder.straight(60);
    run.place_train({{0, 0, 20}, 0});
    RunResult r = run.run(join({&a, &b, &c}), target, 90);
    bool on = r.end_distance < 15.5f && r.worst_lateral < 0.1f && r.worst_vertical < 0.1f;
    std::printf(" %.0f%s(%.2f)", r.top_speed, on ? "" : "x", r.worst_vertical);
    if (!on) break;
  }
  std::printf("\n");
}

TEST(TrainTest, DISABLED_SpeedSweep) {
  track::TrainOptions fast;
  fast.max_wheel_spin = 200;
  for (bool seamless : {true, false}) {
    track::TrackOptions track_options;
    track_options.seamless = seamless;
    for (int scenario = 0; scenario < 5; ++scenario) {
      const char* names[] = {"straight 500", "curve r100", "curve r150", "switch straight", "switch branch r150"};
      std::printf("%s%s:", names[scenario], seamless ? "" : " (no snapping)");
      for (float target = 12; target <= 45; target += 1) {
        TrainRun run(fast, track_options);
        std::vector<Vec3> route;
        auto a = run.builder.straight(scenario == 0 ? 500 : 600);
        if (scenario == 0) {
          route = a.centre_line;
        } else if (scenario <= 2) {
          auto b = run.builder.curve(scenario == 1 ? 100 : 150, 90);
          auto c = run.builder.straight(60);
          route = join({&a, &b, &c});
        } else {
          auto sw = run.builder.switch_sets(40, 150, +1);
          bool branch = scenario == 4;
          TestSwitchZone::set(*(branch ? sw.straight : sw.branch).object, false);
          run.builder.set_cursor((branch ? sw.branch : sw.straight).end);
          auto c = run.builder.straight(60);
          route = join({&a, branch ? &sw.branch : &sw.straight, &c});
        }
        run.place_train({{0, 0, 20}, 0});
        RunResult r = run.run(route, target, 120);
        bool on = r.end_distance < 15.5f && r.worst_lateral < 0.1f && r.worst_vertical < 0.1f;
        std::printf(" %.0f%s", r.top_speed, on ? "" : "x");
        if (!on || r.top_speed < target - 0.5f) break;
      }
      std::printf("\n");
      std::fflush(stdout);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OneAndFourCars, CurveTest, ::testing::Values(1, 4), cars_name);
INSTANTIATE_TEST_SUITE_P(BothWays, SwitchTest, ::testing::Combine(::testing::Bool(), ::testing::Values(1, 4)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) ? "Branch" : "Straight") +
                                  std::to_string(std::get<1>(info.param)) + "Cars";
                         });

}  // namespace
}  // namespace bt
