/*
 * Offers the door buttons while something stands in a vehicle's trigger, and switches the game
 * between walking and driving. The trigger handlers point the buttons at the trigger object, and a
 * press comes back through EnterExitCar or EnterExitRaft, which start the transition routine
 * shared through VehicleEntry. DriveMode makes the actual switch, with the leaving half undoing
 * the entering half. The handlers need uicontroller and DriveMode needs gm; without them they
 * return and change nothing.
 */
#include "game/vehicles/enter_car.h"

#include "engine/audio/audio_source.h"
#include "engine/character/third_person_camera.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/car_camera_follow.h"
#include "engine/render/smooth_follow.h"
#include "engine/ui/button.h"
#include "game/common/null_safe.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"

namespace game {

namespace {

bool is_player_or_car(const bt::SceneObject& o) { return o.compare_tag("Player") || o.compare_tag("PlayerCar"); }

// Finds the button on an object and passes it on. The game:: prefix is needed because this
// overload hides the outer function of the same name.
void set_interactable(bt::SceneObject* o, bool on) {
  if (o) game::set_interactable(o->get_component<bt::Button>(), on);
}

template <class C>
void enable(bt::SceneObject* o, bool on) {
  if (!o) return;
  // A missing object or component is skipped, so DriveMode can run in a level that lacks some of
  // them.
  if (auto* c = o->get_component<C>()) c->set_enabled(on);
}

// The car's behaviours, switched with the driving; its body and colliders stay, so that the
// parked car still stands where it was left.
void enable_behaviours(bt::SceneObject& car, bool on) {
  // The body is switched through set_kinematic in DriveMode instead.
  for (const auto& c : car.components())
    if (c && !dynamic_cast<bt::Rigidbody*>(c.get()) && !dynamic_cast<bt::Collider*>(c.get())) c->set_enabled(on);
}

}  // namespace

BT_REGISTER_COMPONENT(EnterCar)
void EnterCar::reflect(bt::ClassBuilder<EnterCar>& c) {
  c.field("isLocked", &EnterCar::isLocked)
      .field("carControllers", &EnterCar::carControllers)
      .method("EnterExitCar", &EnterCar::EnterExitCar);
}

void EnterCar::start() {
  if (bt::SceneObject* o = world().find("UIController")) uicontroller = o->get_component<UIController>();
  gm = GameManager::find(world());
}

void EnterCar::on_trigger_enter(bt::Collider& other) {
  // A car may bring the buttons up, but on_trigger_exit listens to the player alone, so a car
  // driving out leaves them showing.
  if (!uicontroller || !is_player_or_car(other.object())) return;
  bt::SceneObject* enter = uicontroller->EnterCarDoor_UI.get();
  bt::SceneObject* pick = uicontroller->LockPick_UI.get();
  if (isLocked) {
    set_active(pick, true);
    set_active(enter, true);
    // The buttons get the trigger object, not the car, because CarDoorButton looks for EnterCar on
    // whatever it is given.
    point_button(enter, &object());
    point_button(pick, &object());
    // A locked car still shows the enter button, greyed out until the lock opens.
    set_interactable(enter, false);
    set_interactable(pick, true);
  } else {
    set_interactable(enter, true);
    set_interactable(pick, false);
    set_active(enter, true);
    set_active(pick, true);
    point_button(enter, &object());
    point_button(pick, &object());
  }
}

void EnterCar::on_trigger_exit(bt::Collider& other) {
  if (!uicontroller || !other.object().compare_tag("Player")) return;
  set_active(uicontroller->EnterCarDoor_UI.get(), false);
  set_active(uicontroller->LockPick_UI.get(), false);
  // With no target, a late press on either button does nothing.
  point_button(uicontroller->EnterCarDoor_UI.get(), nullptr);
  point_button(uicontroller->LockPick_UI.get(), nullptr);
}

// Only starts the routine: the switch to driving comes later, during the fade, not before this
// returns.
void EnterCar::EnterExitCar(bool enter) { start_routine(&VehicleEntry::EnterExit_Car_Transition, enter); }

void EnterCar::DriveMode(bt::SceneObject* car, bool enter) {
  if (!car || !gm) return;
  bt::SceneObject* player = gm->player.get();
  bt::SceneObject* player_cam = gm->player_Cam.get();
  auto* body = car->get_component<bt::Rigidbody>();
  if (enter) {
    // The player's camera and listener go off before the car's controllers come on, and leaving
    // runs the other way round, so the two sets are not on together.
    set_active(player, false);
    enable<bt::Camera>(player_cam, false);
    enable<bt::AudioListener>(player_cam, false);
    if (gm->car_Cam)
      if (auto* follow = gm->car_Cam->get_component<bt::CarCameraFollow>()) follow->target = &vehicle();
    set_minimap_target(car);
    move_minimap(car, {0, 0, 0}, {90, 0, 0});
    for (auto& o : carControllers) set_active(o.get(), true);
    // Physics moves the body only while it is not kinematic; leaving makes it kinematic again, so
    // forces cannot push the parked car.
    if (body) body->set_kinematic(false);
    enable_behaviours(*car, true);
  } else {
    set_active(player, true);
    // On foot the minimap camera hangs under the player's camera, tilted 34 degrees instead of the
    // 90 used on a vehicle.
    move_minimap(player_cam, {0, 0, 15}, {34, 0, 0});
    set_minimap_target(player);
    for (auto& o : carControllers) set_active(o.get(), false);
    if (body) body->set_kinematic(true);
    enable_behaviours(*car, false);
    enable<bt::Camera>(player_cam, true);
    enable<bt::AudioListener>(player_cam, true);
  }
}

// ---- Raft ----------------------------------------------------------------------------------

BT_REGISTER_COMPONENT(EnterRaft)
void EnterRaft::reflect(bt::ClassBuilder<EnterRaft>& c) {
  c.field("raftControllers", &EnterRaft::raftControllers).method("EnterExitRaft", &EnterRaft::EnterExitRaft);
}

void EnterRaft::on_trigger_enter(bt::Collider& other) {
  if (!uicontroller || !is_player_or_car(other.object())) return;
  // A raft has no lock, so the lock-pick button is left alone.
  set_active(uicontroller->EnterCarDoor_UI.get(), true);
  point_button(uicontroller->EnterCarDoor_UI.get(), &object());
  point_button(uicontroller->ExitCarDoor_UI.get(), &object());
}

void EnterRaft::on_trigger_exit(bt::Collider& other) {
  if (!uicontroller || !other.object().compare_tag("Player")) return;
  set_active(uicontroller->EnterCarDoor_UI.get(), false);
  point_button(uicontroller->EnterCarDoor_UI.get(), nullptr);
}

void EnterRaft::EnterExitRaft(bool enter) { start_routine(&VehicleEntry::EnterExit_Car_Transition, enter); }

bt::SceneObject* EnterRaft::follow_point() { return find_descendant(&vehicle(), "CameraFollowTransform"); }

void EnterRaft::DriveMode(bt::SceneObject* car, bool enter) {
  if (!car || !gm) return;
  bt::SceneObject* player = gm->player.get();
  bt::SceneObject* player_cam = gm->player_Cam.get();
  bt::SceneObject* follow = follow_point();
  auto* smooth = gm->car_Cam ? gm->car_Cam->get_component<bt::SmoothFollow>() : nullptr;
  if (enter) {
    set_active(player, false);
    // Only the third-person behaviour stops. Unlike with a car, the Camera and AudioListener on
    // this object are not touched.
    enable<bt::vThirdPersonCamera>(player_cam, false);
    if (smooth) {
      // The target is set first, so the follower comes on already aimed at this raft.
      smooth->target = follow;
      smooth->set_enabled(true);
    }
    // The minimap tracks the follow point but is attached to the raft itself.
    set_minimap_target(follow);
    move_minimap(car, {0, 0, 0}, {90, 0, 0});
    for (auto& o : raftControllers) set_active(o.get(), true);
  } else {
    set_active(player, true);
    move_minimap(player_cam, {0, 0, 15}, {34, 0, 0});
    set_minimap_target(player);
    for (auto& o : raftControllers) set_active(o.get(), false);
    // One camera follower goes off before the other comes back on.
    if (smooth) smooth->set_enabled(false);
    enable<bt::vThirdPersonCamera>(player_cam, true);
  }
}

}  // namespace game
