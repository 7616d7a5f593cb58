#pragma once
// A wreck's slide and roll: moves and turns along its own axes every frame, only while game
// time runs at its normal pace.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class MoveMe : public bt::Component {
  BT_COMPONENT(MoveMe, bt::Component)
 public:
  bool translate = false;
  float direction = 1;
  bt::Vec3 translation;  // units per second
  bool rotate = false;
  bt::Vec3 rotation;     // degrees per second

  void update() override;
};

}  // namespace game
