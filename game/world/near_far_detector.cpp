/*
 * Turns trigger contacts into event lists. Both hooks pass their own list to fire, which checks
 * the collider's tag, invokes the list and then plays the sound.
 */
#include "game/world/near_far_detector.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"

namespace game {

BT_REGISTER_COMPONENT(NearFarDetector)
void NearFarDetector::reflect(bt::ClassBuilder<NearFarDetector>& c) {
  c.field("activatorTags", &NearFarDetector::activatorTags)
      .field("TriggerEnter_Events", &NearFarDetector::TriggerEnter_Events)
      .field("TriggerExit_Events", &NearFarDetector::TriggerExit_Events);
}

// A free function because OtherColliderNamer uses it as well.
void play_own_sound(bt::Component& volume) {
  if (auto* sound = volume.get_component<bt::AudioSource>()) sound->play();
}

void NearFarDetector::fire(const bt::Collider& other, const bt::EventList& events) {
  // Tags must match exactly, and an empty list lets nothing through.
  if (std::find(activatorTags.begin(), activatorTags.end(), other.tag()) == activatorTags.end()) return;
  events.invoke();
  play_own_sound(*this);
}

void NearFarDetector::on_trigger_enter(bt::Collider& other) { fire(other, TriggerEnter_Events); }
void NearFarDetector::on_trigger_exit(bt::Collider& other) { fire(other, TriggerExit_Events); }

}  // namespace game
