#pragma once
// A generic trigger volume: a collider whose tag is listed entering fires the enter events,
// leaving fires the exit events, and either plays the object's audio source if it has one.

#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class NearFarDetector : public bt::Component {
  BT_COMPONENT(NearFarDetector, bt::Component)
 public:
  std::vector<std::string> activatorTags;
  bt::EventList TriggerEnter_Events;
  bt::EventList TriggerExit_Events;

  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;

 private:
  void fire(const bt::Collider& other, const bt::EventList& events);
};

// Plays the object's audio source, when it has one.
void play_own_sound(bt::Component& volume);

}  // namespace game
