/*
 * Turns and moves a camera from mouse input. Camera_Rotation keeps its own angles, taken from the
 * transform in start and written back on each update; Camera_Distance steps along the view and
 * keeps no state.
 */
#include "game/world/pointer_cameras.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"

namespace game {

BT_REGISTER_COMPONENT(Camera_Rotation)
void Camera_Rotation::reflect(bt::ClassBuilder<Camera_Rotation>& c) {
  c.field("Angle_Y", &Camera_Rotation::Angle_Y).field("Angle_Z", &Camera_Rotation::Angle_Z);
}

// Without this the first update would snap the camera to zero angles.
void Camera_Rotation::start() {
  const bt::Vec3 e = transform().euler_angles();
  Angle_Y = e.y;
  Angle_Z = e.z;
}

void Camera_Rotation::update() {
  auto* input = world().system<bt::InputSystem>();
  if (input) {
    const bt::Vec2 pointer = input->mouse_position();
    // The press frame resets the last position first, so its travel is zero and the view does not
    // jump by what the pointer moved before.
    if (input->get_mouse_button_down(kRightButton)) {
      Last_Mouse_Pos_x = pointer.x;
      Last_Mouse_Pos_y = pointer.y;
    }
    if (input->get_mouse_button(kRightButton)) {
      Temp_Horizontal = (pointer.x - Last_Mouse_Pos_x) * 0.1f;
      Temp_Vertical = (pointer.y - Last_Mouse_Pos_y) * 0.1f;
      Last_Mouse_Pos_x = pointer.x;
      Last_Mouse_Pos_y = pointer.y;
      // Dragging by (20, 10) adds 20 * 0.1 * 3 = 6 degrees to Angle_Y and takes 10 * 0.1 * 2 = 2
      // from Angle_Z.
      Angle_Y += Temp_Horizontal * 3;
      Angle_Z -= Temp_Vertical * 2;
    } else {
      Temp_Horizontal = 0;
      Temp_Vertical = 0;
    }
  }
  transform().set_euler_angles({0, Angle_Y, Angle_Z});
}

BT_REGISTER_COMPONENT(Camera_Distance)
void Camera_Distance::reflect(bt::ClassBuilder<Camera_Distance>&) {}

void Camera_Distance::update() {
  auto* input = world().system<bt::InputSystem>();
  if (!input) return;
  const float wheel = input->get_axis("Mouse ScrollWheel");
  // Only the sign of the wheel counts: 0.1 and 0.5 both move one kStep.
  if (wheel > 0) transform().translate(transform().forward() * kStep, bt::Space::World);
  else if (wheel < 0) transform().translate(transform().forward() * -kStep, bt::Space::World);
}

}  // namespace game
