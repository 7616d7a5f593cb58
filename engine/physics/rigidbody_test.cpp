// Forces, drag, gravity, constraints and kinematic bodies, stepped in the real Bullet world.
#include "engine/physics/rigidbody.h"

#include <gtest/gtest.h>

#include "engine/core/class_info.h"
#include "engine/core/load_context.h"
#include "engine/core/world.h"
#include <nlohmann/json.hpp>
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"

namespace bt {
namespace {

// Each test gets a fresh world with its own physics, so bodies from one test cannot touch those of
// another.
class RigidbodyTest : public ::testing::Test {
 protected:
  // Every expected value here counts one physics step of 0.02 per frame: 5 steps at speed 3 cover
  // 5 * 0.02 * 3 = 0.3.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(0.02f);
  }
  // A floating ball of radius 0.5: its moments of inertia are 0.4 * mass * 0.25.
  Rigidbody& ball(float mass, Vec3 at = {}) {
    // Gravity and angular drag are switched off so that only what the test itself sets or applies
    // changes the motion.
    SceneObject& o = world.create_object("Ball");
    o.transform().set_position(at);
    o.add_component<SphereCollider>().radius = 0.5f;
    Rigidbody& rb = o.add_component<Rigidbody>();
    rb.mass = mass;
    rb.use_gravity = false;
    rb.angular_drag = 0;
    return rb;
  }
  // Has to stay above `physics`: members are initialised in the order they are declared, and
  // install() needs a built world.
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
};

// Shared by the force and torque tests: `drag` goes to the linear drag in the first and to the
// angular drag in the second, and `expected` is the velocity along x or about z.
struct ForceCase {
  const char* name;
  ForceMode mode;
  float mass, drag, force, expected;
};

TEST_F(RigidbodyTest, ForceModesAndDragChangeTheVelocityAtTheNextStep) {
  // Mass counts for Force (10 * 0.02 / 2 = 0.1) and Impulse (10 / 2 = 5), not for the other two
  // modes. Drag scales the new velocity by 1 - drag * 0.02, so 0.5 leaves 5 * 0.99 = 4.95. A drag
  // of 60 would give a factor of -0.2, which has to stop the ball, not reverse it.
  const ForceCase cases[] = {
      {"force", ForceMode::Force, 2, 0, 10, 10 * 0.02f / 2},
      {"acceleration", ForceMode::Acceleration, 2, 0, 10, 10 * 0.02f},
      {"impulse", ForceMode::Impulse, 2, 0, 10, 10.0f / 2},
      {"velocity change", ForceMode::VelocityChange, 2, 0, 10, 10},
      {"impulse with drag", ForceMode::Impulse, 2, 0.5f, 10, 5 * (1 - 0.5f * 0.02f)},
      {"drag beyond one step stops", ForceMode::VelocityChange, 1, 60, 10, 0},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody& rb = ball(c.mass);
    rb.drag = c.drag;
    steps(1);
    rb.add_force({c.force, 0, 0}, c.mode);
    EXPECT_EQ(rb.velocity().x, 0) << "nothing happens before the step";
    steps(1);
    EXPECT_NEAR(rb.velocity().x, c.expected, 1e-5f);
    // Each case makes its ball at the origin, so the last one has to be gone before the next is
    // made.
    world.destroy(rb.object());
    steps(1);
  }
}

TEST_F(RigidbodyTest, TorqueModesUseTheInverseInertia) {
  // Comes to 0.2, so an impulse of 1 turns the ball at 1 / 0.2 = 5, while a force of 1 held for
  // one step gives 0.02 / 0.2 = 0.1.
  const float inertia = 0.4f * 2 * 0.25f;  // ball of mass 2, radius 0.5
  const ForceCase cases[] = {
      {"force", ForceMode::Force, 2, 0, 1, 1 * 0.02f / inertia},
      {"acceleration", ForceMode::Acceleration, 2, 0, 1, 0.02f},
      {"impulse", ForceMode::Impulse, 2, 0, 1, 1 / inertia},
      {"velocity change", ForceMode::VelocityChange, 2, 0, 1, 1},
      {"angular drag", ForceMode::VelocityChange, 2, 5, 1, 1 - 5 * 0.02f},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody& rb = ball(c.mass);
    rb.angular_drag = c.drag;
    steps(1);
    rb.add_torque({0, 0, c.force}, c.mode);
    steps(1);
    EXPECT_NEAR(rb.angular_velocity().z, c.expected, 1e-4f);
    world.destroy(rb.object());
    steps(1);
  }
}

TEST_F(RigidbodyTest, RelativeTorqueTurnsAboutTheBodysOwnAxis) {
  Rigidbody& rb = ball(2);
  rb.transform().set_rotation(Quat::euler(0, 90, 0));
  rb.add_relative_torque({1, 0, 0}, ForceMode::VelocityChange);
  steps(1);
  // Read after the step, which is fine because a turn about the body's x axis leaves that axis
  // where it was.
  Vec3 own_x = rb.transform().rotation() * Vec3::right();
  Vec3 w = rb.angular_velocity();
  // The first check measures the spin along the body's axis, the second that no spin is left over
  // about another one.
  EXPECT_NEAR(dot(w, own_x), 1, 1e-4f);
  EXPECT_NEAR((w - own_x).magnitude(), 0, 1e-3f);
}

TEST_F(RigidbodyTest, ForceAtAPointAlsoTurns) {
  Rigidbody& rb = ball(2);
  // The impulse acts one unit from the centre, so it gives both a push of 1 / 2 = 0.5 and a turn
  // of 1 / 0.2 = 5.
  rb.add_force_at_position({0, 1, 0}, {1, 0, 0}, ForceMode::Impulse);
  steps(1);
  EXPECT_NEAR(rb.velocity().y, 0.5f, 1e-5f);
  EXPECT_NEAR(rb.angular_velocity().z, 1 / (0.4f * 2 * 0.25f), 1e-3f);  // (1,0,0) x (0,1,0) = +z
}

TEST_F(RigidbodyTest, GravityIntegratesAfterDrag) {
  Rigidbody& falling = ball(1, {0, 0, 0});
  falling.use_gravity = true;
  falling.drag = 2;
  Rigidbody& floating = ball(1, {5, 0, 0});
  steps(1);
  // One step of gravity is -0.1962. Undamped on the first step, it shows that drag comes first;
  // the second step gives -0.1962 * 0.96 - 0.1962 = -0.3846.
  const float g = -9.81f * 0.02f;
  EXPECT_NEAR(falling.velocity().y, g, 1e-5f);
  steps(1);
  EXPECT_NEAR(falling.velocity().y, g * (1 - 2 * 0.02f) + g, 1e-5f);
  EXPECT_EQ(floating.velocity().y, 0);
  EXPECT_EQ(floating.transform().position().y, 0);
}

TEST_F(RigidbodyTest, MaximumAngularVelocityHoldsAfterEveryStep) {
  // Both start at 100, above either limit: the first ball falls to the default of 7, the second to
  // the 50 set on it. With no angular drag, the limit alone accounts for the loss.
  Rigidbody& by_default = ball(1);
  Rigidbody& wheel = ball(1, {3, 0, 0});
  wheel.max_angular_velocity = 50;
  by_default.set_angular_velocity({0, 0, 100});
  wheel.set_angular_velocity({100, 0, 0});
  steps(1);
  EXPECT_NEAR(by_default.angular_velocity().magnitude(), 7, 1e-4f);
  EXPECT_NEAR(wheel.angular_velocity().magnitude(), 50, 1e-3f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeWorldAxes) {
  Rigidbody& rb = ball(1);
  rb.use_gravity = true;
  rb.constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
  rb.set_velocity({1, 3, 0});
  rb.set_angular_velocity({0, 2, 0});
  // Ten steps at speed 1 along x reach 0.2, while neither the upward speed of 3 nor gravity may
  // move y at all, hence the exact comparison.
  steps(10);
  EXPECT_NEAR(rb.transform().position().x, 0.2f, 1e-4f);
  EXPECT_EQ(rb.transform().position().y, 0);
  EXPECT_NEAR(angle_between(rb.transform().rotation(), Quat::identity()), 0, 1e-3f);

  Rigidbody& frozen = ball(1, {4, 0, 0});
  frozen.use_gravity = true;
  frozen.constraints = RigidbodyConstraints::FreezeAll;
  // On a free ball of mass 1 this would give a speed of 100 on both axes; frozen, it must not
  // shift by even a rounding error.
  frozen.add_force({100, 100, 0}, ForceMode::Impulse);
  steps(5);
  EXPECT_EQ(frozen.transform().position(), (Vec3{4, 0, 0}));
}

TEST_F(RigidbodyTest, KinematicBodyKeepsItsVelocityForWhenItMovesAgain) {
  Rigidbody& rb = ball(1);
  rb.set_velocity({3, 0, 0});
  steps(5);
  EXPECT_NEAR(rb.transform().position().x, 0.3f, 1e-4f);

  // Freeze as the train does: keep the velocity, zero it, turn kinematic.
  Vec3 saved = rb.velocity();
  // Zeroed before the switch because a kinematic body goes on reporting the velocity it had, as
  // the end of this test shows.
  rb.set_velocity({});
  rb.set_kinematic(true);
  rb.add_force({100, 0, 0}, ForceMode::Impulse);  // ignored while kinematic
  steps(10);
  EXPECT_NEAR(rb.transform().position().x, 0.3f, 1e-4f);
  EXPECT_EQ(rb.velocity(), Vec3{});

  // Release: dynamic again, with the saved velocity.
  rb.set_kinematic(false);
  rb.set_velocity(saved);
  steps(5);
  EXPECT_NEAR(rb.velocity().x, 3, 1e-4f);
  // The 0.3 from before the freeze plus 5 * 0.02 * 3 = 0.3 after it; the ten kinematic steps add
  // nothing.
  EXPECT_NEAR(rb.transform().position().x, 0.6f, 1e-3f);

  // Turned kinematic without zeroing, it comes back at the speed it had.
  rb.set_kinematic(true);
  steps(3);
  EXPECT_EQ(rb.velocity(), (Vec3{3, 0, 0}));
  rb.set_kinematic(false);
  steps(1);
  EXPECT_NEAR(rb.velocity().x, 3, 1e-4f);
}

TEST_F(RigidbodyTest, MovingAnObjectByCodeMovesItsBody) {
  Rigidbody& rb = ball(1);
  rb.set_velocity({1, 0, 0});
  steps(1);
  rb.transform().set_position({10, 5, 0});
  steps(1);
  // The step starts from where code put the object and then moves it on by 1 * 0.02.
  EXPECT_NEAR(rb.transform().position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(rb.transform().position().y, 5, 1e-4f);
  EXPECT_NEAR(rb.velocity().x, 1, 1e-5f) << "a teleport keeps the velocity";

  // A parent moved by code carries its child body with it.
  SceneObject& holder = world.create_object("Holder");
  rb.object().set_parent(&holder);
  steps(1);
  holder.transform().set_position({0, 0, 7});
  steps(1);
  // Only z is compared, since the ball still drifts along x at speed 1.
  EXPECT_NEAR(rb.transform().position().z, 7, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyCarriesDynamicOnesAndIsNotPushed) {
  SceneObject& platform = world.create_object("Platform");
  platform.add_component<BoxCollider>().size = {4, 0.5f, 4};
  Rigidbody& deck = platform.add_component<Rigidbody>();
  deck.is_kinematic = true;
  // The deck's top is at 0.25, so the ball rests with its centre at 0.75; it starts 0.01 above
  // that to settle gently.
  Rigidbody& crate = ball(1, {0, 0.76f, 0});
  crate.use_gravity = true;
  steps(20);
  float rest = crate.transform().position().y;
  EXPECT_NEAR(rest, 0.75f, 0.03f);
  // Fifty moves of 0.02 lift the deck by 1.0, one move before each step, so that the ball is
  // carried up gradually.
  for (int i = 0; i < 50; ++i) {
    platform.transform().translate({0, 0.02f, 0});  // lifted by code, 1 unit/s
    steps(1);
  }
  EXPECT_NEAR(platform.transform().position().y, 1.0f, 1e-4f) << "the kinematic body goes where code puts it";
  EXPECT_NEAR(crate.transform().position().y, rest + 1.0f, 0.05f) << "and lifts what rests on it";
}

TEST_F(RigidbodyTest, CollidersOfARemovedBodyStandStillAndCatchOthers) {
  Rigidbody& shelf = ball(1, {0, 0, 0});
  SceneObject& shelf_object = shelf.object();  // the body is freed below; its object stays
  shelf_object.add_component<BoxCollider>().size = {4, 0.2f, 4};
  steps(1);
  world.destroy(shelf);  // the component only: its colliders stay, static now
  steps(1);
  EXPECT_EQ(shelf_object.get_component<BoxCollider>()->attached_rigidbody(), nullptr);
  // At x = 1.5 the ball misses the shelf's own sphere, which reaches only 0.5, and meets the box,
  // which reaches 2. The box's top at 0.1 plus the radius of 0.5 gives the height of 0.6.
  Rigidbody& dropped = ball(1, {1.5f, 3, 0});
  dropped.use_gravity = true;
  steps(80);
  EXPECT_NEAR(dropped.transform().position().y, 0.6f, 0.05f) << "it lands on the former body's box";
}

TEST_F(RigidbodyTest, AColliderReparentedUnderABodyJoinsIt) {
  Rigidbody& cart = ball(1, {0, 0, 0});
  SceneObject& fender = world.create_object("Fender");
  fender.transform().set_position({0, 0, 2});
  auto& box = fender.add_component<BoxCollider>();
  steps(1);
  EXPECT_EQ(box.attached_rigidbody(), nullptr);
  fender.set_parent(&cart.object());
  cart.set_velocity({3, 0, 0});
  // Ten steps at speed 3 take the cart, and the fender with it, to x = 0.6.
  steps(10);
  EXPECT_EQ(box.attached_rigidbody(), &cart);
  EXPECT_NEAR(fender.transform().position().x, 0.6f, 1e-3f) << "it rides along";
  // Cast from z = 10 toward the cart, the ray meets the fender at z = 2 first. The hit names the
  // fender's collider but the cart's body.
  auto hit = physics.raycast({0.6f, 0, 10}, {0, 0, -1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &box);
  EXPECT_EQ(hit->rigidbody, &cart);

  fender.set_parent(nullptr);
  // The cart rolls on to x = 1.2 meanwhile, so a fender still attached would not be found at 0.6.
  steps(10);
  EXPECT_EQ(box.attached_rigidbody(), nullptr);
  EXPECT_NEAR(fender.transform().position().x, 0.6f, 1e-3f) << "left behind";
}

TEST(RigidbodyContentTest, ConstraintsReadAsNamesOrNumbers) {
  const FieldInfo* field = Rigidbody::static_class().find_field("constraints");
  ASSERT_NE(field, nullptr);
  struct Case {
    const char* json;
    int bits;
    const char* error;
  };
  // FreezeAll is 126 = 2 + 4 + 8 + 16 + 32 + 64. So 10 = 2 + 8 is accepted as a number, while 1
  // falls outside and is refused.
  const Case cases[] = {
      {R"(["FreezePositionY", "FreezeRotation"])", 4 | 112, nullptr},
      {R"("FreezeAll")", 126, nullptr},
      {"10", 10, nullptr},
      {R"(["FreezeRotationW"])", 0, "r.json: /constraints/0: 'FreezeRotationW' is not one of None, FreezePositionX"},
      {"1", 0, "r.json: /constraints: 1 holds bits that are no constraint"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Rigidbody rb;
    LoadContext ctx("r.json");
    auto at = ctx.at("constraints");
    field->read(&rb, nlohmann::json::parse(c.json), ctx);
    if (c.error) {
      ASSERT_FALSE(ctx.ok());
      // rfind from position 0 matches only at the start, so the case gives the beginning of the
      // message and the rest may vary.
      EXPECT_EQ(ctx.errors().front().rfind(c.error, 0), 0u) << ctx.errors().front();
    } else {
      EXPECT_TRUE(ctx.ok());
      EXPECT_EQ(static_cast<int>(rb.constraints), c.bits);
    }
  }
}

}  // namespace
}  // namespace bt
