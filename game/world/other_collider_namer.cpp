/*
 * Fires an event list and then the object's sound when a collider with a listed name enters.
 */
#include "game/world/other_collider_namer.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "game/world/near_far_detector.h"

namespace game {

BT_REGISTER_COMPONENT(OtherColliderNamer)
void OtherColliderNamer::reflect(bt::ClassBuilder<OtherColliderNamer>& c) {
  c.field("activatorTags", &OtherColliderNamer::activatorTags)
      .field("TriggerEnter_Events", &OtherColliderNamer::TriggerEnter_Events);
}

void OtherColliderNamer::on_trigger_enter(bt::Collider& other) {
  // Compares the whole name, so "Car" does not match "Car1"; an empty list matches nothing.
  if (std::find(activatorTags.begin(), activatorTags.end(), other.name()) == activatorTags.end()) return;
  TriggerEnter_Events.invoke();
  play_own_sound(*this);
}

}  // namespace game
