#pragma once
// A street light that is on only while the player stands in its trigger: the player entering
// switches on the light component of its object, the player leaving switches it off.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class streetLight : public bt::Component {
  BT_COMPONENT(streetLight, bt::Component)
 public:
  static constexpr const char* kPlayerTag = "Player";

  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;

 private:
  void switch_light(bool on);
};

}  // namespace game
