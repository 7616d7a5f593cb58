// Shapes that stand off their object's origin (a character's capsule over its feet, a zone
// above the ground): Bullet holds them where the shape is, and contacts, triggers, queries and
// joints all find them there.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace bt {
namespace {

// Counts the trigger and collision hooks it hears.
class ZoneLog : public Component {
  BT_COMPONENT(ZoneLog, Component)
 public:
  int enters = 0, exits = 0;
  void on_trigger_enter(Collider&) override { ++enters; }
  void on_trigger_exit(Collider&) override { ++exits; }
  void on_collision_enter(const Collision& c) override {
    ++enters;
    contacts = static_cast<int>(c.contacts.size());
  }
  void on_collision_exit(const Collision&) override { ++exits; }
  int contacts = 0;
};
BT_REGISTER_COMPONENT(ZoneLog)
void ZoneLog::reflect(ClassBuilder<ZoneLog>&) {}

class OffsetShapesTest : public ::testing::Test {
 protected:
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(0.02f);
  }
  // A person as the town has them: a kinematic body on its feet, its capsule 1.8 tall above.
  SceneObject& walker(Vec3 at) {
    SceneObject& o = world.create_object("Walker");
    o.transform().set_position(at);
    auto& c = o.add_component<CapsuleCollider>();
    c.radius = 0.3f;
    c.height = 1.8f;
    c.center = {0, 0.9f, 0};
    o.add_component<Rigidbody>().set_kinematic(true);
    return o;
  }
  // Moves `mover` by code along x from 0 to 10 through `zone`, a step at a time, and checks it
  // entered once where x was `enter_x` and left once at the first step past `exit_x`.
  void cross(SceneObject& mover, SceneObject& zone, const ZoneLog& log, float enter_x, float exit_x) {
    float entered = NAN, left = NAN;
    for (float x = 0; x <= 10; x += 0.02f) {
      mover.transform().set_position({x, 0, 0});
      steps(1);
      if (log.enters == 1 && std::isnan(entered)) entered = x;
      if (log.exits == 1 && std::isnan(left)) left = x;
    }
    EXPECT_EQ(log.enters, 1) << zone.name();
    EXPECT_EQ(log.exits, 1) << zone.name();
    EXPECT_NEAR(entered, enter_x, 0.04f) << zone.name();
    EXPECT_NEAR(left, exit_x + 0.02f, 0.04f) << zone.name() << ": the first step apart";
  }
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
};

TEST_F(OffsetShapesTest, AKinematicCapsuleOverItsFeetIsFoundWhereItStands) {
  SceneObject& w = walker({4, 0, 0});
  steps(1);
  auto top = physics.raycast({4, 5, 0}, Vec3::down());
  ASSERT_TRUE(top);
  EXPECT_EQ(top->object, &w);
  EXPECT_NEAR(top->point.y, 1.8f, 0.02f) << "the capsule's top, not one at the feet";
  EXPECT_FALSE(physics.raycast({0, 1.95f, 0}, Vec3::right(), 10)) << "above the head";
  auto shin = physics.raycast({0, 0.4f, 0}, Vec3::right(), 10);
  ASSERT_TRUE(shin);
  EXPECT_NEAR(shin->point.x, 3.7f, 0.02f);

  // Moved and turned by code: found at once where it went.
  w.transform().set_position({4, 0, 6});
  w.transform().set_rotation(Quat::euler(90, 0, 0));  // lying down, turned about the feet
  const Vec3 middle = w.transform().transform_point({0, 0.9f, 0});
  ASSERT_NEAR(middle.y, 0, 1e-4f);
  auto lying = physics.raycast(middle + Vec3{0, 5, 0}, Vec3::down());
  ASSERT_TRUE(lying);
  EXPECT_NEAR(lying->point.y, 0.3f, 0.02f);
  const Vec3 behind = Vec3{4, 0, 6} * 2 - middle;
  EXPECT_FALSE(physics.raycast(behind + Vec3{0, 5, 0}, Vec3::down(), 10)) << "nothing behind the feet";
}

// A walker stepping through a zone or a solid that stands still enters where the shapes first
// touch and leaves where they part, as the shapes stand (no response pushes either).
TEST_F(OffsetShapesTest, ShapesMeetWalkersWhereTheyTouch) {
  struct Case {
    const char* zone;
    float enter_x, exit_x;  // the walker's x where the shapes first touch and last touch
  };
  const Case cases[] = {
      // A ball of radius 1 whose centre stands 1 above the zone object, at x = 5: the capsule
      // (radius 0.3, its axis from y 0.3 to 1.5) touches it 1.3 either side.
      {"ball", 5 - 1.3f, 5 + 1.3f},
      // A box 2 wide standing 1 above its object at x = 5.
      {"box", 5 - 1.3f, 5 + 1.3f},
      // A capsule 4 long lying along x, its axis from x 4 to 6 at height 1.
      {"capsule", 4 - 1.3f, 6 + 1.3f},
      // Solid: a wall 2 wide standing 1 above its object, and a person standing at x = 5.
      {"wall", 5 - 1.3f, 5 + 1.3f},
      {"person", 5 - 0.6f, 5 + 0.6f},
  };
  SceneObject& w = walker({0, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    SceneObject& zone = world.create_object(c.zone);
    zone.transform().set_position({5, 0, 0});
    if (std::string(c.zone) == "ball") {
      auto& s = zone.add_component<SphereCollider>();
      s.radius = 1;
      s.center = {0, 1, 0};
      s.is_trigger = true;
    } else if (std::string(c.zone) == "capsule") {
      auto& k = zone.add_component<CapsuleCollider>();
      k.radius = 1;
      k.height = 4;
      k.direction = 0;
      k.center = {0, 1, 0};
      k.is_trigger = true;
    } else if (std::string(c.zone) == "person") {
      auto& k = zone.add_component<CapsuleCollider>();
      k.radius = 0.3f;
      k.height = 1.8f;
      k.center = {0, 0.9f, 0};
    } else {
      auto& b = zone.add_component<BoxCollider>();
      b.size = {2, 2, 2};
      b.center = {0, 1, 0};
      b.is_trigger = std::string(c.zone) == "box";
    }
    ZoneLog& log = zone.add_component<ZoneLog>();
    cross(w, zone, log, c.enter_x, c.exit_x);
    if (!zone.get_component<Collider>()->is_trigger) {
      EXPECT_EQ(log.contacts, 1) << "where they met";
    }
    world.destroy(zone);
    steps(1);
  }
}

// A kinematic cart pushed through zones and walls of boxes, square to it or turned, meets them
// where the boxes touch.
TEST_F(OffsetShapesTest, BoxesMeetCartsWhereTheyTouchSquareOrTurned) {
  struct Case {
    const char* name;
    bool trigger;
    float turn;             // the zone's turn about the vertical, in degrees
    float enter_x, exit_x;  // the cart's x where the boxes first and last touch
  };
  // The cart is a unit cube; the zone 2 wide at x = 5, standing 1 above its object.
  const float corner = std::sqrt(2.0f);  // half the zone's width along a diagonal
  const Case cases[] = {
      {"square zone", true, 0, 5 - 1.5f, 5 + 1.5f},
      {"turned zone", true, 45, 5 - corner - 0.5f, 5 + corner + 0.5f},
      {"turned wall", false, 45, 5 - corner - 0.5f, 5 + corner + 0.5f},
  };
  SceneObject& cart = world.create_object("Cart");
  cart.add_component<BoxCollider>().center = {0, 0.5f, 0};
  cart.add_component<Rigidbody>().set_kinematic(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& zone = world.create_object(c.name);
    zone.transform().set_position({5, 0, 0});
    zone.transform().set_rotation(Quat::euler(0, c.turn, 0));
    auto& b = zone.add_component<BoxCollider>();
    b.size = {2, 2, 2};
    b.center = {0, 1, 0};
    b.is_trigger = c.trigger;
    ZoneLog& log = zone.add_component<ZoneLog>();
    cross(cart, zone, log, c.enter_x, c.exit_x);
    world.destroy(zone);
    steps(1);
  }
}

TEST_F(OffsetShapesTest, ASensorRidingOnAnOffsetBodyGoesWithIt) {
  SceneObject& car = world.create_object("Car");
  auto& body = car.add_component<BoxCollider>();
  body.size = {1.8f, 1.4f, 4};
  body.center = {0, 0.7f, 0};
  car.add_component<Rigidbody>().set_kinematic(true);
  SceneObject& sensor = world.create_object("Sensor", &car);
  sensor.transform().set_local_position({0, 0, 3});
  auto& zone = sensor.add_component<BoxCollider>();
  zone.size = {2.4f, 2, 3};
  zone.center = {0, 1, 0};
  zone.is_trigger = true;
  SceneObject& person = walker({0, 0, 3});
  ZoneLog& log = sensor.add_component<ZoneLog>();
  steps(2);
  EXPECT_EQ(log.enters, 1) << "a person in front of the car";
  // The car turns round on the spot: its sensor goes behind it, away from the person.
  car.transform().set_rotation(Quat::euler(0, 180, 0));
  steps(2);
  EXPECT_EQ(log.exits, 1);
  auto hit = physics.raycast({0, 5, -3}, Vec3::down(), 10, kAllLayers, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &sensor);
  EXPECT_NEAR(hit->point.y, 2, 0.02f);
  (void)person;
}

TEST_F(OffsetShapesTest, AKinematicCarrierWithItsShapeOffItsOriginHoldsItsLoadOnAHinge) {
  SceneObject& frame = world.create_object("Frame");
  frame.transform().set_position({30, 8, 45});
  auto& box = frame.add_component<BoxCollider>();
  box.size = {2, 0.5f, 2};
  box.center = {0, 1, 0};
  Rigidbody& carrier = frame.add_component<Rigidbody>();
  carrier.set_kinematic(true);
  steps(2);  // held at its shape before the hinge comes
  SceneObject& load = world.create_object("Load");
  load.transform().set_position({30, 6, 45});
  load.add_component<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  load.add_component<Rigidbody>();
  HingeJoint& h = load.add_component<HingeJoint>();
  h.connected_body = &carrier;
  h.anchor = {0, 2, 0};
  steps(20);
  EXPECT_LT(load.get_component<Rigidbody>()->velocity().magnitude(), 0.05f);
  EXPECT_NEAR(distance(load.transform().position(), {30, 6, 45}), 0, 0.05f);
  auto top = physics.raycast({30, 20, 45}, Vec3::down());
  ASSERT_TRUE(top);
  EXPECT_EQ(top->object, &frame);
  EXPECT_NEAR(top->point.y, 9.25f, 0.02f) << "the carrier's shape still above its origin";
}

}  // namespace
}  // namespace bt
