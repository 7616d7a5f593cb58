// A joint locking chosen linear axes: the locked distance holds under a pull, the free axes
// and every rotation give way.
#include "engine/physics/configurable_joint.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace bt {
namespace {

class ConfigurableJointTest : public ::testing::Test {
 protected:
  ConfigurableJointTest() { physics.set_gravity({}); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(0.02f);
  }
  Rigidbody& box(const char* name, Vec3 at) {
    SceneObject& o = world.create_object(name);
    o.transform().set_position(at);
    o.add_component<BoxCollider>().size = {1, 1, 1};
    return o.add_component<Rigidbody>();
  }
  // Two boxes 4 apart along z, the rear one coupled to the front one midway between them.
  ConfigurableJoint& couple() {
    ConfigurableJoint& j = rear.object().add_component<ConfigurableJoint>();
    j.connected_body = &front;
    j.anchor = {0, 0, 2};
    return j;
  }
  // From the rear body's anchor to the front body's point that stood there at first.
  Vec3 gap() const {
    return front.transform().transform_point({0, 0, -2}) - rear.transform().transform_point({0, 0, 2});
  }
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
  Rigidbody& front = box("Front", {0, 0, 4});
  Rigidbody& rear = box("Rear", {0, 0, 0});
};

TEST_F(ConfigurableJointTest, ALockedAxisHoldsItsDistanceAndTheFreeOnesGiveWay) {
  couple();
  // The front body pulled ahead and shoved sideways: the rear one follows along its z only.
  for (int i = 0; i < 50; ++i) {
    front.add_force({1, 0, 2}, ForceMode::Acceleration);
    steps(1);
  }
  EXPECT_GT(front.transform().position().z, 4.4f) << "the pull moved the pair";
  EXPECT_GT(rear.transform().position().z, 0.4f) << "and the rear body with it";
  EXPECT_GT(std::fabs(gap().x), 0.3f) << "sideways is free";
  EXPECT_NEAR(dot(gap(), rear.transform().forward()), 0, 0.02f) << "along the rear body's z it is held";
}

TEST_F(ConfigurableJointTest, LockingEveryAxisHoldsTheAnchorsTogetherAndDestroyingLetsGo) {
  ConfigurableJoint& j = couple();
  j.lock_x = j.lock_y = true;
  steps(1);
  EXPECT_TRUE(j.is_connected());
  const auto shove = [&] {
    for (int i = 0; i < 30; ++i) {
      front.add_force({1, 1, 0}, ForceMode::Acceleration);
      front.add_torque({0, 1, 0}, ForceMode::Acceleration);
      steps(1);
    }
  };
  shove();
  EXPECT_GT(front.transform().position().x, 0.1f);
  EXPECT_LT(gap().magnitude(), 0.02f);
  EXPECT_LT(dot(front.transform().forward(), rear.transform().forward()), 0.999f) << "turning is free";
  world.destroy(j);
  shove();
  EXPECT_GT(gap().magnitude(), 0.1f) << "let go";
}

}  // namespace
}  // namespace bt
