#pragma once
// Where the player's car stops: the car door button shows while the car is inside.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class CarStop : public bt::Component {
  BT_COMPONENT(CarStop, bt::Component)
 public:
  bt::Ref<bt::SceneObject> carDoorButton;
  void on_trigger_enter(bt::Collider& other) override;
  void on_trigger_exit(bt::Collider& other) override;
};

}  // namespace game
