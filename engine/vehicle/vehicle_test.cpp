// A car on its wheels in the Bullet world: it stands on its springs, accelerates, brakes to a
// stop, steers round a turn, and content without wheels is refused.
#include "engine/vehicle/vehicle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/load_context.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle_controls.h"
#include "engine/vehicle/vehicle_wheel.h"

namespace bt {
namespace {

// A 1200 kg car on wide flat ground, front wheels steered, rear wheels driven.
struct CarOnGround {
  explicit CarOnGround(bool settle = true) {
    PhysicsWorld::install(world);
    input = &InputSystem::install(world);
    auto& ground = world.create_object("Ground");
    // A box 1 high centred at -0.5 has its top at y = 0, so heights below read as heights above
    // the ground.
    ground.transform().set_position({0, -0.5f, 0});
    ground.add_component<BoxCollider>().size = {1000, 1, 1000};

    car = &world.create_object("Car");
    // The mounts start at 0.5 + 0.2 = 0.7 and a wheel reaches 0.3 + 0.35 = 0.65 down, so the car
    // first drops 5 cm before its springs touch.
    car->transform().set_position({0, 0.5f, 0});
    body = &car->add_component<Rigidbody>();
    body->mass = 1200;
    body->angular_drag = 0.5f;
    auto& shell = car->add_component<BoxCollider>();
    // Centre 0.4 with half height 0.4 puts the shell's underside level with the car's origin,
    // clear of the ground while the springs carry it.
    shell.center = {0, 0.4f, 0};
    shell.size = {1.8f, 0.8f, 4.2f};
    vehicle = &car->add_component<Vehicle>();
    // Order: front left, front right, rear left, rear right. The steering test reads wheels()[0]
    // as a front wheel and wheels()[2] as a rear one.
    for (int i = 0; i < 4; ++i) {
      const bool front = i < 2;
      auto& w = world.create_object(std::string(front ? "Front" : "Rear") + (i % 2 ? "Right" : "Left"), car);
      w.transform().set_local_position({i % 2 ? 0.8f : -0.8f, 0.2f, front ? 1.4f : -1.4f});
      auto& wheel = w.add_component<VehicleWheel>();
      wheel.steered = front;
      wheel.driven = !front;
    }
    if (settle) seconds(1);  // settles on its springs
  }
  void seconds(float s) {
    // Adding 0.5 before the cast rounds to the nearest frame count, so a product just under a
    // whole number does not lose a frame.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) world.run_frame(1.0f / 60);
  }
  float speed() const { return body->velocity().magnitude(); }
  Vec3 at() const { return car->transform().position(); }

  // The pointers below refer to objects inside this World and are good only as long as it lives.
  World world;
  InputSystem* input = nullptr;
  SceneObject* car = nullptr;
  Rigidbody* body = nullptr;
  Vehicle* vehicle = nullptr;
};

TEST(Vehicle, StandsOnItsSpringsAndDrivesAlongItsHeading) {
  CarOnGround c;
  EXPECT_LT(c.speed(), 0.05f) << "at rest on its wheels";
  for (const auto& w : c.vehicle->wheels()) {
    EXPECT_TRUE(w->grounded());
    // A quarter of the weight is 2943 N, which a 35000 N/m spring carries at about 8.4 cm of
    // compression.
    EXPECT_NEAR(w->load(), 1200 * 9.81f / 4, 150) << "each wheel carries a quarter";
  }
  const float rest_height = c.at().y;

  c.vehicle->Move(0, 1, 0);
  c.seconds(4);
  // 6000 N on 1200 kg is 5 m/s², so 20 m/s after 4 s before rolling resistance takes its part; the
  // upper bound of 21 catches force that comes from nowhere.
  EXPECT_GT(c.vehicle->forward_speed(), 12) << "6 kN on 1.2 t for 4 s";
  EXPECT_LT(c.vehicle->forward_speed(), 21);
  EXPECT_NEAR(c.at().x, 0, 0.3f) << "straight ahead";
  EXPECT_GT(c.at().z, 20);
  EXPECT_NEAR(c.at().y, rest_height, 0.1f);
  EXPECT_GT(c.car->transform().up().y, 0.99f) << "level";
}

TEST(Vehicle, BrakesToAStopAndStaysStopped) {
  CarOnGround c;
  c.vehicle->Move(0, 1, 0);
  c.seconds(3);
  const float z_braking = c.at().z;
  const float v = c.vehicle->forward_speed();
  ASSERT_GT(v, 10);
  c.vehicle->Move(0, 0, 1);
  // Three seconds of throttle give at most about 15 m/s, which 10 m/s² of braking takes out in 1.5
  // s, half the time allowed.
  c.seconds(3);
  EXPECT_LT(c.speed(), 0.05f);
  // 12 kN on 1.2 t: 10 m/s², so about v²/20 of road (the tyres' grip allows it).
  EXPECT_NEAR(c.at().z - z_braking, v * v / 20, 2.5f);
  // The brake stays fully on from here. Its force is capped at what stops the rolling within one
  // step, so it must not push the car backwards.
  const Vec3 stopped = c.at();
  c.seconds(2);
  EXPECT_LT(distance(c.at(), stopped), 0.02f) << "does not roll back or creep";
}

TEST(Vehicle, SteersRoundATurnInTheDirectionOfTheWheel) {
  for (float steer : {1.0f, -1.0f}) {
    SCOPED_TRACE(steer);
    CarOnGround c;
    c.vehicle->Move(0, 0.6f, 0);
    c.seconds(2);
    c.vehicle->Move(steer, 0.3f, 0);
    c.seconds(2);
    const Vec3 heading = c.car->transform().forward();
    // Zero along +z and positive towards +x, in degrees. Multiplying by steer mirrors the left
    // turn, so one set of bounds serves both directions.
    const float yaw = std::atan2(heading.x, heading.z) * 180 / 3.14159265f;
    EXPECT_GT(yaw * steer, 45) << "turned towards the steering";
    EXPECT_LT(yaw * steer, 180);
    EXPECT_GT(c.at().x * steer, 2) << "and went that way";
    EXPECT_GT(c.car->transform().up().y, 0.95f) << "on its wheels through the turn";
    // At 120 degrees per second the wheels need 0.25 s to reach the full 30, so they are there
    // well before the 2 s are over.
    EXPECT_NEAR(c.vehicle->wheels()[0]->steer_angle(), 30 * steer, 1e-3f);
    EXPECT_EQ(c.vehicle->wheels()[2]->steer_angle(), 0) << "rear wheels are not steered";
  }
}

TEST(Vehicle, ControlsDriveFromTheAxesAndBrakeAgainstTheRolling) {
  CarOnGround c;
  // The vehicle reference is left unset, so the controls fall back to the Vehicle on the same
  // object.
  auto& controls = c.car->add_component<VehicleControls>();
  c.input->queue(InputAction::hold("Vertical", 1));
  c.seconds(2);
  EXPECT_GT(c.vehicle->forward_speed(), 5);
  c.input->queue(InputAction::hold("Vertical", -1));
  // One frame is enough: update sees a push of -1 against a speed above kReverseBelow and turns it
  // into full brake.
  c.world.run_frame(1.0f / 60);
  EXPECT_EQ(c.vehicle->throttle, 0) << "pulling back while rolling forward brakes";
  EXPECT_EQ(c.vehicle->brake, 1);
  c.seconds(3);
  EXPECT_LT(c.vehicle->forward_speed(), -1) << "then reverses";
  // No frame runs before the check, so the zero has to come from on_disable itself.
  controls.set_enabled(false);
  EXPECT_EQ(c.vehicle->throttle, 0) << "a car left alone gets no throttle";
}

TEST(Vehicle, WithoutWheelsOrBodyContentIsRefusedAndRunTimeIsInert) {
  World world;
  auto& no_wheels = world.create_object("NoWheels");
  no_wheels.add_component<Rigidbody>();
  auto& no_body = world.create_object("NoBody");
  // Each object lacks just one of the two needs, so each check adds one error, in the order of the
  // calls.
  world.create_object("Wheel", &no_body).add_component<VehicleWheel>();
  LoadContext ctx("cars.json");
  no_wheels.add_component<Vehicle>().check_content(ctx);
  no_body.add_component<Vehicle>().check_content(ctx);
  ASSERT_EQ(ctx.errors().size(), 2u);
  EXPECT_NE(ctx.errors()[0].find("a vehicle needs wheels: no VehicleWheel on the objects below it"), std::string::npos);
  EXPECT_NE(ctx.errors()[1].find("a vehicle needs a Rigidbody on its own object"), std::string::npos);

  CarOnGround c;
  // Destroying a wheel's object does not alter the list being walked; fixed_update later drops the
  // dead references and, with none left, returns before applying force.
  for (const auto& w : c.vehicle->wheels()) c.world.destroy(w->object());
  c.vehicle->Move(0, 1, 0);
  c.seconds(1);  // a car that lost its wheels falls on its shell and goes nowhere
  EXPECT_LT(std::fabs(c.at().z), 0.05f);
}

}  // namespace
}  // namespace bt
