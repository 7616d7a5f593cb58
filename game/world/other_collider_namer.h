#pragma once
// A trigger volume for named objects: an object whose name is exactly one of `activatorTags`
// (names, whatever the field is called) entering fires the enter events and plays the
// object's audio source if it has one. Leaving does nothing.

#include <string>
#include <vector>

#include "engine/core/class_info.h"
#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace game {

class OtherColliderNamer : public bt::Component {
  BT_COMPONENT(OtherColliderNamer, bt::Component)
 public:
  std::vector<std::string> activatorTags;
  bt::EventList TriggerEnter_Events;

  void on_trigger_enter(bt::Collider& other) override;
};

}  // namespace game
