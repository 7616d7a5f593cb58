// The follow cameras: where they settle, that they follow after all updates, and the vehicle
// camera's view of a reversing car.
#include <gtest/gtest.h>

#include "engine/core/testing/near.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/car_camera_follow.h"
#include "engine/render/smooth_follow.h"

namespace bt {
namespace {

// Moves its object by `velocity` every update (world units per second).
class Drive : public Component {
  BT_COMPONENT(Drive, Component)
 public:
  Vec3 velocity;
  void update() override { transform().translate(velocity * world().time().delta(), Space::World); }
};
BT_REGISTER_COMPONENT(Drive)
void Drive::reflect(ClassBuilder<Drive>&) {}

class FollowCameraTest : public ::testing::Test {
 protected:
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.run_frame(1.0f / 60);
  }
  World world;
  SceneObject& target = world.create_object("Train");
  SceneObject& cam = world.create_object("Main Camera");
};

TEST_F(FollowCameraTest, SmoothFollowSettlesBehindAndAboveItsTargetLookingAtIt) {
  target.transform().set_position({10, 2, 0});
  target.transform().set_euler_angles({0, 90, 0});  // facing +x
  cam.transform().set_position({0, 30, 0});
  auto& follow = cam.add_component<SmoothFollow>();
  follow.target = &target;
  follow.distance = 14;
  follow.height = 6;
  frames(600);
  EXPECT_TRUE(bt::testing::near(cam.transform().position(), {10 - 14, 8, 0}, 0.01f));
  Vec3 to_target = (target.transform().position() - cam.transform().position()).normalized();
  EXPECT_TRUE(bt::testing::near(cam.transform().forward(), to_target, 1e-3f));
}

TEST_F(FollowCameraTest, SmoothFollowEasesRatherThanJumps) {
  target.transform().set_euler_angles({0, 90, 0});
  auto& follow = cam.add_component<SmoothFollow>();
  follow.target = &target;
  frames(1);
  // One frame closes 3/60 of the 90 degree turn and 2/60 of the 5 unit climb.
  EXPECT_NEAR(cam.transform().euler_angles().y, 4.5f, 0.01f);
  EXPECT_NEAR(cam.transform().position().y, 5.0f / 30, 1e-3f);
}

TEST_F(FollowCameraTest, FollowsInTheSameFrameAfterTheTargetMoved) {
  auto& follow = cam.add_component<SmoothFollow>();
  follow.target = &target;
  follow.distance = 5;
  target.add_component<Drive>().velocity = {0, 0, 6};
  frames(120);
  // Facing +z all along, so the camera's yaw never eases: it is exactly `distance` behind.
  EXPECT_NEAR(cam.transform().position().z, target.transform().position().z - 5, 1e-4f);
  EXPECT_NEAR(target.transform().position().z, 12, 1e-3f);
}

TEST_F(FollowCameraTest, WithoutATargetStaysPut) {
  cam.transform().set_position({1, 2, 3});
  auto& follow = cam.add_component<CarCameraFollow>();
  frames(10);
  EXPECT_TRUE(bt::testing::near(cam.transform().position(), {1, 2, 3}, 0.01f));
  follow.target = &target;
  world.destroy_immediate(target);  // a reference to a destroyed object reads as none
  frames(10);
  EXPECT_TRUE(bt::testing::near(cam.transform().position(), {1, 2, 3}, 0.01f));
}

TEST_F(FollowCameraTest, TheVehicleCameraLooksAlongTheWayTheCarGoes) {
  auto& follow = cam.add_component<CarCameraFollow>();
  follow.target = &target;
  auto& drive = target.add_component<Drive>();
  drive.velocity = {0, 0, 5};  // forwards
  frames(600);
  Vec3 offset = cam.transform().position() - target.transform().position();
  EXPECT_TRUE(bt::testing::near(offset, {0, 1.4f, -6.4f}, 0.02f));
  drive.velocity = {0, 0, -5};  // reversing: seen from the front
  frames(600);
  offset = cam.transform().position() - target.transform().position();
  EXPECT_TRUE(bt::testing::near(offset, {0, 1.4f, 6.4f}, 0.02f));
}

TEST_F(FollowCameraTest, TheVehicleCameraWidensItsViewWithSpeedWhenAsked) {
  auto& camera = cam.add_component<Camera>();
  camera.field_of_view = 45;
  auto& follow = cam.add_component<CarCameraFollow>();
  follow.target = &target;
  target.add_component<Drive>().velocity = {0, 0, 20};
  frames(5);
  EXPECT_FLOAT_EQ(camera.field_of_view, 45);  // zoom_ratio 0: left alone
  follow.zoom_ratio = 0.5f;
  frames(5);
  EXPECT_NEAR(camera.field_of_view, 70, 0.01f);
}

}  // namespace
}  // namespace bt
