// Hinges between bodies and to the world: they turn about their axis only, and go away.
#include "engine/physics/hinge_joint.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace bt {
namespace {

class HingeJointTest : public ::testing::Test {
 protected:
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(0.02f);
  }
  // A 2-unit rod hanging along -x from a hinge at its top end, about the z axis.
  Rigidbody& rod(Vec3 pivot) {
    SceneObject& o = world.create_object("Rod");
    o.transform().set_position(pivot + Vec3{1, 0, 0});
    o.add_component<BoxCollider>().size = {2, 0.1f, 0.1f};
    Rigidbody& rb = o.add_component<Rigidbody>();
    HingeJoint& h = o.add_component<HingeJoint>();
    h.anchor = {-1, 0, 0};
    h.axis = {0, 0, 1};
    return rb;
  }
  World world;
  PhysicsWorld& physics = PhysicsWorld::install(world);
};

TEST_F(HingeJointTest, APendulumSwingsInItsPlaneAboutTheAnchor) {
  Rigidbody& rb = rod({0, 5, 0});
  steps(1);
  EXPECT_TRUE(rb.object().get_component<HingeJoint>()->is_connected());
  float lowest = 10;
  for (int i = 0; i < 100; ++i) {
    steps(1);
    Vec3 p = rb.transform().position();
    EXPECT_NEAR(distance(p, {0, 5, 0}), 1, 0.02f);
    EXPECT_NEAR(p.z, 0, 1e-3f);
    lowest = std::min(lowest, p.y);
  }
  EXPECT_LT(lowest, 4.05f) << "it swung down through the bottom";
}

TEST_F(HingeJointTest, AKinematicCarrierFromTheFirstStepHoldsItsLoadWhereItStands) {
  // A body made kinematic before it was ever stepped has not moved, wherever it stands: the
  // load on its hinge stays put instead of being flung by a made-up velocity.
  SceneObject& frame = world.create_object("Frame");
  frame.transform().set_position({30, 8, 45});
  frame.add_component<BoxCollider>().size = {2, 0.5f, 2};
  Rigidbody& carrier = frame.add_component<Rigidbody>();
  carrier.set_kinematic(true);
  SceneObject& load = world.create_object("Load", &frame);
  load.transform().set_local_position({0, -2, 0});
  load.add_component<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
  load.add_component<Rigidbody>();
  HingeJoint& h = load.add_component<HingeJoint>();
  h.connected_body = &carrier;
  h.anchor = {0, 2, 0};
  steps(20);
  EXPECT_LT(load.get_component<Rigidbody>()->velocity().magnitude(), 0.05f);
  EXPECT_NEAR(distance(load.transform().position(), {30, 6, 45}), 0, 0.05f);
  EXPECT_EQ(frame.transform().position(), Vec3(30, 8, 45));
}

TEST_F(HingeJointTest, DestroyingTheHingeLetsGo) {
  Rigidbody& rb = rod({0, 5, 0});
  steps(10);
  world.destroy(*rb.object().get_component<HingeJoint>());
  steps(50);
  EXPECT_LT(rb.transform().position().y, 0);
}

TEST_F(HingeJointTest, BodiesOnAHingeMoveTogetherAndDoNotCollide) {
  SceneObject& frame = world.create_object("Frame");
  frame.add_component<BoxCollider>().size = {2, 0.5f, 2};
  Rigidbody& carrier = frame.add_component<Rigidbody>();
  carrier.use_gravity = false;
  SceneObject& wheel = world.create_object("Wheel", &frame);
  wheel.transform().set_local_position({0.9f, 0, 0});  // overlaps the frame: joined, no push
  wheel.add_component<BoxCollider>().size = {0.5f, 1, 1};
  Rigidbody& spinner = wheel.add_component<Rigidbody>();
  spinner.use_gravity = false;
  spinner.angular_drag = 0;
  HingeJoint& h = wheel.add_component<HingeJoint>();
  h.connected_body = &carrier;
  h.axis = {1, 0, 0};
  carrier.set_velocity({0, 0, 2});
  spinner.set_velocity({0, 0, 2});
  spinner.set_angular_velocity({3, 0, 0});
  steps(50);
  EXPECT_NEAR(frame.transform().position().z, 2, 0.05f);
  EXPECT_NEAR(wheel.transform().position().z, 2, 0.05f);
  EXPECT_NEAR(distance(wheel.transform().position(), frame.transform().position()), 0.9f, 0.01f);
  EXPECT_GT(std::fabs(spinner.angular_velocity().x), 1) << "it keeps spinning about the hinge";
}

TEST_F(HingeJointTest, TakingABodyOutLetsGoOfItsOwnHingesOnlyAndBringingItBackJoinsThemAgain) {
  // A carrier with two loads hinged to it, and a rod on a hinge of its own beside them.
  SceneObject& frame = world.create_object("Frame");
  frame.transform().set_position({0, 10, 0});
  frame.add_component<BoxCollider>().size = {4, 0.5f, 1};
  Rigidbody& carrier = frame.add_component<Rigidbody>();
  carrier.set_kinematic(true);
  std::vector<HingeJoint*> loads;
  for (float x : {-1.5f, 1.5f}) {
    SceneObject& load = world.create_object("Load");
    load.transform().set_position({x, 8, 0});
    load.add_component<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    load.add_component<Rigidbody>();
    HingeJoint& h = load.add_component<HingeJoint>();
    h.connected_body = &carrier;
    h.anchor = {0, 2, 0};
    loads.push_back(&h);
  }
  Rigidbody& other = rod({10, 5, 0});
  HingeJoint& other_hinge = *other.object().get_component<HingeJoint>();
  steps(1);
  for (HingeJoint* h : loads) ASSERT_TRUE(h->is_connected());
  ASSERT_TRUE(other_hinge.is_connected());

  carrier.set_enabled(false);
  steps(1);
  for (HingeJoint* h : loads) EXPECT_FALSE(h->is_connected());
  EXPECT_TRUE(other_hinge.is_connected());

  // One load out and back while the carrier is away, then the carrier back.
  loads[0]->get_component<Rigidbody>()->set_enabled(false);
  steps(1);
  loads[0]->get_component<Rigidbody>()->set_enabled(true);
  carrier.set_enabled(true);
  steps(1);
  for (HingeJoint* h : loads) EXPECT_TRUE(h->is_connected());
  EXPECT_TRUE(other_hinge.is_connected());

  // The other rod's body going takes only its own hinge.
  other.set_enabled(false);
  steps(1);
  EXPECT_FALSE(other_hinge.is_connected());
  for (HingeJoint* h : loads) EXPECT_TRUE(h->is_connected());
  steps(30);
  for (HingeJoint* h : loads)
    EXPECT_NEAR(h->transform().position().y, 8, 0.1f) << "the loads still hang from the carrier";
}

TEST_F(HingeJointTest, AHingeBeyondItsBreakForceBreaksAndIsRemoved) {
  Rigidbody& rb = rod({0, 5, 0});
  rb.mass = 10;
  rb.object().get_component<HingeJoint>()->break_force = 1;  // far below the rod's weight
  steps(3);
  EXPECT_EQ(rb.object().get_component<HingeJoint>(), nullptr);
  steps(50);
  EXPECT_LT(rb.transform().position().y, 0);
}

}  // namespace
}  // namespace bt
