/*
 * Runs the change between walking and riding as one coroutine: fade out, swap objects and parents
 * at the halfway point, fade in. EnterExit_Car_Transition() holds the order and leaves the
 * vehicle's own part to DriveMode(), called once the player has been placed. On leaving, the
 * player is detached and put at the first of four spots with a clear way and ground, or else on
 * top of the vehicle. The helpers do nothing when a reference they need is missing.
 */
#include "game/vehicles/vehicle_entry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/panel_animation.h"
#include "game/level/game_manager.h"
#include "game/level/ui_controller.h"
#include "game/vehicles/car_door_button.h"
#include "game/world/minimap.h"

namespace game {

BT_REGISTER_COMPONENT(VehicleEntry)
void VehicleEntry::reflect(bt::ClassBuilder<VehicleEntry>& c) {
  c.field("uicontroller", &VehicleEntry::uicontroller)
      .field("gm", &VehicleEntry::gm)
      .field("enabledObjects_Enter", &VehicleEntry::enabledObjects_Enter)
      .field("disabledObjects_Enter", &VehicleEntry::disabledObjects_Enter)
      .field("enabledObjects_Exit", &VehicleEntry::enabledObjects_Exit)
      .field("disabledObjects_Exit", &VehicleEntry::disabledObjects_Exit)
      .method("EnterExit_Car_Transition", &VehicleEntry::EnterExit_Car_Transition);
}

bt::PanelAnimation* VehicleEntry::fade() const {
  return uicontroller && uicontroller->FadePanel ? uicontroller->FadePanel->get_component<bt::PanelAnimation>() : nullptr;
}

// A panel with an animation is toggled, not set, here and in switch_off(), so the object lists
// must name panels that are in the opposite state when the transition runs.
void VehicleEntry::switch_on(bt::SceneObject* o) {
  if (!o) return;
  if (auto* panel = o->get_component<bt::PanelAnimation>()) panel->toggle();
  else o->set_active(true);
}

void VehicleEntry::switch_off(bt::SceneObject* o) {
  if (!o) return;
  if (auto* panel = o->get_component<bt::PanelAnimation>()) panel->toggle();
  else o->set_active(false);
}

bt::Routine VehicleEntry::EnterExit_Car_Transition(bool enter) {
  bt::SceneObject* minimap = gm ? gm->minimapCam.get() : nullptr;
  if (minimap) minimap->set_active(false);
  if (bt::PanelAnimation* f = fade()) {
    f->set_duration(kFadeHalf);
    f->toggle();  // fade out
  }
  co_await bt::wait_seconds(kFadeHalf);

  // Looked up again after the wait instead of using the pointer from before it, since the object
  // may have gone in the meantime.
  if (gm && gm->minimapCam) gm->minimapCam->set_active(true);
  for (auto& o : enter ? enabledObjects_Enter : enabledObjects_Exit) switch_on(o.get());
  for (auto& o : enter ? disabledObjects_Enter : disabledObjects_Exit) switch_off(o.get());
  if (bt::PanelAnimation* f = fade()) f->toggle();  // fade in

  bt::SceneObject* player = gm ? gm->player.get() : nullptr;
  if (player) {
    if (enter) {
      player->set_parent(&object());
    } else {
      // Detached first: the search that follows works with world positions, and the vehicle must
      // no longer carry the player.
      player->set_parent(nullptr);
      set_down_where_it_can_stand(*player);
    }
  }
  const bt::Vec3 at = vehicle().transform().position();
  world().trace().record("vehicle", std::string(enter ? "got into " : "got out of ") + vehicle().name(),
                         {{"vehicle", vehicle().name()}, {"enter", enter}, {"at", {at.x, at.y, at.z}}});
  DriveMode(&vehicle(), enter);
  // Lets the fade-in finish before the panel's duration changes to kFadeAfter.
  co_await bt::wait_seconds(kFadeHalf);
  if (bt::PanelAnimation* f = fade()) f->set_duration(kFadeAfter);
}

void VehicleEntry::move_minimap(bt::SceneObject* parent, bt::Vec3 local_position, bt::Vec3 local_euler) {
  if (!gm || !gm->minimapCam || !parent) return;
  gm->minimapCam->set_parent(parent, false);
  gm->minimapCam->transform().set_local_position(local_position);
  gm->minimapCam->transform().set_local_euler_angles(local_euler);
}

void VehicleEntry::set_minimap_target(bt::SceneObject* target) {
  if (!gm || !gm->minimapCam) return;
  if (auto* mini = gm->minimapCam->get_component<miniCameraScript>()) mini->MiniMapTarget = target;
}

void VehicleEntry::point_button(bt::SceneObject* button, bt::SceneObject* car) {
  if (!button) return;
  if (auto* door = button->get_component<CarDoorButton>()) door->currentCar = car;
}

// ---- Setting the player down -------------------------------------------------------------

bool VehicleEntry::can_stand_at(bt::Vec3 spot, bt::Vec3* feet) {
  auto* physics = world().system<bt::PhysicsWorld>();
  // Without physics there is nothing to test against, so the spot is accepted as it is.
  if (!physics) {
    *feet = spot;
    return true;
  }
  // The vehicle's own shape is passed by: the player climbs out of it.
  const bt::Rigidbody* own = vehicle().get_component<bt::Rigidbody>();
  // Nothing solid between the vehicle's middle and the spot, at waist height, with room to spare.
  const bt::Vec3 middle = vehicle().transform().position();
  const float waist = 0.9f;
  // Starts over the vehicle's middle but at the spot's height plus 0.9, so the ray runs level and
  // meets a wall standing between the two.
  const bt::Vec3 from{middle.x, spot.y + waist, middle.z};
  const bt::Vec3 way = bt::Vec3{spot.x, spot.y + waist, spot.z} - from;
  // A spot right at the middle gives no direction to cast in, so the check is skipped there.
  if (way.magnitude() > 1e-4f &&
      physics->raycast(from, way, way.magnitude() + kStandClearance, bt::kAllLayers, false, own))
    return false;
  // Ground under the feet, not far below.
  auto ground = physics->raycast(spot + bt::Vec3{0, 1.5f, 0}, {0, -1, 0}, 4, bt::kAllLayers, false, own);
  // The ray began 1.5 above the spot and is 4 long, so ground counts down to 2.5 below it.
  if (!ground) return false;
  *feet = ground->point;
  return true;
}

// Tries the player's present spot, the opposite side, behind and ahead, in that order. For a
// player 1.3 to the left, side is 1.3, reach is raised to 1.5, and the second spot lies 1.5 to the
// right; behind and ahead are at least 3 from the middle.
void VehicleEntry::set_down_where_it_can_stand(bt::SceneObject& player) {
  const bt::Vec3 spot = player.transform().position();
  bt::Transform& car = vehicle().transform();
  const bt::Vec3 offset = spot - car.position();
  const bt::Vec3 right = car.right();
  const bt::Vec3 forward = car.forward();
  const float side = std::fabs(bt::dot(offset, right));
  const float reach = std::max(side, 1.5f);
  const float length = std::max(std::fabs(bt::dot(offset, forward)), 3.0f);
  const bt::Vec3 level{car.position().x, spot.y, car.position().z};
  const bt::Vec3 spots[] = {spot,
                            level - right * (bt::dot(offset, right) >= 0 ? reach : -reach),
                            level - forward * length,
                            level + forward * length};
  bt::Vec3 feet;
  // The first spot that passes wins, and the player is put on the ground found there, not at the
  // spot's own height.
  for (const bt::Vec3& s : spots)
    if (can_stand_at(s, &feet)) {
      player.transform().set_position(feet);
      return;
    }
  // Boxed in on every side: on top of the vehicle, which the player can always climb down from.
  if (auto* physics = world().system<bt::PhysicsWorld>())
    if (auto top = physics->raycast(car.position() + bt::Vec3{0, 6, 0}, {0, -1, 0}, 12, bt::kAllLayers, false))
      player.transform().set_position(top->point);
}

}  // namespace game
