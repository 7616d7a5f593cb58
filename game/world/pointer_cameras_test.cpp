// The desktop camera controls: orbiting only while the right button is held, by the pointer's
// travel since the last frame; dollying three units a wheel notch either way.
#include "game/world/pointer_cameras.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace game {
namespace {

class PointerCameraTest : public ::testing::Test {
 protected:
  void frame() { world.run_frame(1.0f / 60); }
  void act(bt::InputAction a) {
    input.queue(std::move(a));
    frame();
  }
  bt::World world;
  bt::InputSystem& input = bt::InputSystem::install(world);
  bt::SceneObject& camera = world.create_object("Camera");
};

TEST_F(PointerCameraTest, OrbitFollowsThePointerOnlyWhileTheRightButtonIsHeld) {
  camera.transform().set_euler_angles({0, 30, 0});
  auto& orbit = camera.add_component<Camera_Rotation>();
  act(bt::InputAction::pointer({100, 100}));
  EXPECT_FLOAT_EQ(orbit.Angle_Y, 30) << "the yaw it stood at";
  // Moving without the button turns nothing.
  act(bt::InputAction::pointer({200, 150}));
  EXPECT_FLOAT_EQ(orbit.Angle_Y, 30);
  EXPECT_FLOAT_EQ(orbit.Angle_Z, 0);
  // Pressed at (200, 150), then dragged by (+20, +10) over two frames with the button held.
  act(bt::InputAction::mouse(Camera_Rotation::kRightButton, 1));
  act(bt::InputAction::pointer({210, 155}));
  act(bt::InputAction::pointer({220, 160}));
  EXPECT_NEAR(orbit.Angle_Y, 30 + 20 * 0.1f * 3, 1e-4f);
  EXPECT_NEAR(orbit.Angle_Z, -10 * 0.1f * 2, 1e-4f);
  EXPECT_NEAR(camera.transform().euler_angles().y, orbit.Angle_Y, 1e-3f);
  // Released: the angles stay, the temporaries drop to zero.
  for (int i = 0; i < 70; ++i) frame();
  act(bt::InputAction::pointer({400, 400}));
  EXPECT_NEAR(orbit.Angle_Y, 36, 1e-4f);
  EXPECT_EQ(orbit.Temp_Horizontal, 0);
  EXPECT_EQ(orbit.Temp_Vertical, 0);
}

TEST_F(PointerCameraTest, TheWheelDolliesThreeUnitsAlongTheViewEitherWay) {
  camera.transform().set_euler_angles({0, 90, 0});  // looking along +x
  camera.add_component<Camera_Distance>();
  act(bt::InputAction::scroll(0.1f));
  EXPECT_NEAR(camera.transform().position().x, 3, 1e-4f);
  act(bt::InputAction::scroll(-0.5f));
  act(bt::InputAction::scroll(-0.5f));
  EXPECT_NEAR(camera.transform().position().x, -3, 1e-4f);
  frame();
  EXPECT_NEAR(camera.transform().position().x, -3, 1e-4f) << "no wheel, no move";
}

}  // namespace
}  // namespace game
