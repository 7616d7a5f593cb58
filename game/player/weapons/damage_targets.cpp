/*
 * Passes a weapon's damage to a target's CarCustomHealth, and tells the caller whether there was
 * one.
 */
#include "game/player/weapons/damage_targets.h"

#include "engine/core/scene_object.h"
#include "game/vehicles/car_custom_health.h"

namespace game {

bool hit_car_body(bt::SceneObject& target, int damage) {
  auto* car = target.get_component<CarCustomHealth>();
  if (!car) return false;
  car->GetHitOnCarBody(damage);
  return true;
}

}  // namespace game
