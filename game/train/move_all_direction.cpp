/*
 * Turns and shifts its object every frame according to a set of independent flags, and drives
 * preview trains in and out by changing those flags over time. The public calls set TranslateSpeed
 * or start a routine; the routines then switch MoveBackrward and lower the speed, and update picks
 * up both on the next frame. The selected train is read from the menu controller, whose Train_No
 * counts from 1.
 */
#include "game/train/move_all_direction.h"

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/front_end/main_menu_controller.h"

namespace game {

BT_REGISTER_COMPONENT(moveAllDirection)
void moveAllDirection::reflect(bt::ClassBuilder<moveAllDirection>& c) {
  using M = moveAllDirection;
  c.field("MoveSpeed", &M::MoveSpeed)
      .field("Forward", &M::Forward)
      .field("Backrward", &M::Backrward)
      .field("RotateLeft", &M::RotateLeft)
      .field("RotateRight", &M::RotateRight)
      .field("TranslateSpeed", &M::TranslateSpeed)
      .field("Moveforward", &M::Moveforward)
      .field("MoveBackrward", &M::MoveBackrward)
      .field("id", &M::id)
      .field("x", &M::x)
      .field("y", &M::y)
      .method("StartTrain", &M::StartTrain)
      .method("StopTrain", &M::StopTrain)
      .method("StartTrainsNEW", &M::StartTrainsNEW)
      .method("delay_to_Open_waypoint", &M::delay_to_Open_waypoint)
      .method("delay_to_stop_train", &M::delay_to_stop_train)
      .method("trainnew", &M::trainnew);
}

void moveAllDirection::update() {
  const float dt = world().time().delta_time;
  bt::Transform& t = transform();
  const bt::Vec3 up{0, 1, 0};
  const bt::Vec3 left{-1, 0, 0};
  if (RotateRight) t.rotate(up, MoveSpeed * dt, bt::Space::World);
  if (RotateLeft) t.rotate(up, -MoveSpeed * dt, bt::Space::World);
  // Forward and Backrward turn about the same world axis in opposite senses, so with both set they
  // cancel out, as RotateLeft and RotateRight do.
  if (Forward) t.rotate(left, -MoveSpeed * dt, bt::Space::World);
  if (Backrward) t.rotate(-left, -MoveSpeed * dt, bt::Space::World);
  const float step = TranslateSpeed * dt;
  // Runs after the rotations and along the object's own axes, so the step already follows this
  // frame's new heading.
  if (Moveforward) t.translate(bt::Vec3{0, 0, -step}, bt::Space::Self);
  if (x) t.translate(bt::Vec3{-step, 0, 0}, bt::Space::Self);
  if (y) t.translate(bt::Vec3{0, -step, 0}, bt::Space::Self);
  if (MoveBackrward) t.translate(bt::Vec3{0, 0, step}, bt::Space::Self);
}

void moveAllDirection::StartTrain() {
  TranslateSpeed = kDriveInSpeed;
  auto* menu = world().find_component<MainMenuController>();
  // Without a menu the first train's height is used; later trains stand higher, at 2.89.
  int shown = menu ? menu->Train_No : 1;
  transform().set_position(bt::Vec3{112.2f, shown > 1 ? 2.89f : 2.27f, -181.2697f});
  if (object().active_in_hierarchy()) start_routine("delay_to_Open_waypoint");
}

bt::Routine moveAllDirection::delay_to_Open_waypoint() {
  if (MoveBackrward) co_return;
  co_await bt::wait_seconds(kDriveInDelay);
  // A slowdown still running from StopTrain may have lowered the speed during the wait; the train
  // then stays put.
  if (TranslateSpeed >= kDriveInSpeed) MoveBackrward = true;
}

void moveAllDirection::StopTrain() {
  if (object().active_in_hierarchy()) start_routine("delay_to_stop_train");
}

// Slows by one unit per second every 0.278 s; a start value with a fraction ends at that
// fraction and keeps rolling.
bt::Routine moveAllDirection::delay_to_stop_train() {
  // From 20 the speed reaches 0 after 20 waits, about 5.6 s, and the flag clears one wait later.
  // From 2.5 it goes 2.5, 1.5, 0.5 and the flag stays set.
  for (float value = TranslateSpeed; value >= 0; value -= 1) {
    TranslateSpeed = value;
    co_await bt::wait_seconds(kSlowStepSeconds);
  }
  if (TranslateSpeed <= 0) MoveBackrward = false;
}

void moveAllDirection::StartTrainsNEW() {
  auto* menu = world().find_component<MainMenuController>();
  if (!menu || menu->Train_No < 1 || menu->Train_No > static_cast<int>(menu->trainObj.size())) return;
  bt::SceneObject* shown = menu->trainObj[menu->Train_No - 1].get();
  if (!shown || !shown->active_in_hierarchy()) return;
  MoveBackrward = true;
  TranslateSpeed = 30;
  start_routine("trainnew");
}

bt::Routine moveAllDirection::trainnew() {
  co_await bt::wait_seconds(3);
  auto* menu = world().find_component<MainMenuController>();
  // The choice may have changed during the 3 s, so it is read afresh and only the mover whose id
  // matches it goes on.
  if (!menu || id != menu->Train_No || menu->trainObj.empty() || !menu->trainObj[0]) co_return;
  bt::SceneObject* first = menu->trainObj[0].get();
  first->transform().set_position(bt::Vec3{97.61825f, 1.9f, -181.2697f});
  first->set_active(false);
}

}  // namespace game
