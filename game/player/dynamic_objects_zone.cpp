/*
 * Keeps the list of crates lying in a trigger zone and invokes the enter events when the list has
 * exactly the required size. Trigger callbacks filter for crates and pass them to AddCrates or
 * RemoveCrates. Adding first purges stale entries and ends with the requirement check; removing
 * only shortens the list. The cars list is compared as well but never changed here.
 */
#include "game/player/dynamic_objects_zone.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/player/player_special_attack_zone_script.h"

namespace game {

BT_REGISTER_COMPONENT(DynamicObjectsZone)
void DynamicObjectsZone::reflect(bt::ClassBuilder<DynamicObjectsZone>& c) {
  using T = DynamicObjectsZone;
  c.field("crates", &T::crates)
      .field("cars", &T::cars)
      .field("Requiredcrates", &T::Requiredcrates)
      .field("currentCrates", &T::currentCrates)
      .field("requiredCars", &T::requiredCars)
      .field("currentCars", &T::currentCars)
      .field("TriggerEnterEvents", &T::TriggerEnterEvents)
      .field("TriggerExitEvents", &T::TriggerExitEvents)
      .method("CheckZoneRequirements", &T::CheckZoneRequirements);
}

void DynamicObjectsZone::on_trigger_enter(bt::Collider& other) {
  // The same is_crate test guards enter and exit, so whatever is not a crate never touches the
  // list.
  if (SpecialAttackZoneScript::is_crate(other.object())) AddCrates(&other);
}

void DynamicObjectsZone::on_trigger_exit(bt::Collider& other) {
  if (SpecialAttackZoneScript::is_crate(other.object())) RemoveCrates(&other);
}

// A crate picked up inside the zone turns its collider off, which the physics reports as no
// exit; the list forgets such crates (and destroyed ones) so that only crates lying here count,
// and a crate dropped again counts once.
void DynamicObjectsZone::forget_carried() {
  std::erase_if(crates, [](const bt::Ref<bt::SceneObject>& c) {
    if (!c || !c->active_in_hierarchy()) return true;
    auto* col = c->get_component<bt::Collider>();
    // A crate with no collider at all is kept; only one that is present and disabled marks it as
    // carried.
    return col && !col->enabled();
  });
}

void DynamicObjectsZone::AddCrates(bt::Collider* col) {
  if (!col) return;
  // Purged before the search and the count, so a crate carried off earlier cannot help reach the
  // required number.
  forget_carried();
  // Compares objects, not colliders, so a crate entering again is not listed twice.
  if (std::find(crates.begin(), crates.end(), &col->object()) == crates.end()) crates.emplace_back(&col->object());
  world().trace().record("crates", col->object().name() + " in " + object().name() + ": " +
                                       std::to_string(crates.size()) + " / " + std::to_string(Requiredcrates));
  CheckZoneRequirements();
}

void DynamicObjectsZone::RemoveCrates(bt::Collider* col) {
  if (!col) return;
  auto it = std::find(crates.begin(), crates.end(), &col->object());
  // The crate may already have been forgotten, in which case its exit changes and records nothing.
  if (it == crates.end()) return;
  crates.erase(it);
  world().trace().record("crates", col->object().name() + " out of " + object().name() + ": " +
                                       std::to_string(crates.size()) + " / " + std::to_string(Requiredcrates));
}

void DynamicObjectsZone::CheckZoneRequirements() {
  // Equality, not a minimum: with two required, a third crate does not fire the events.
  if (static_cast<int>(crates.size()) == Requiredcrates && static_cast<int>(cars.size()) == requiredCars)
    TriggerEnterEvents.invoke();
}

}  // namespace game
