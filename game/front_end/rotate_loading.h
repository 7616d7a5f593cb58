#pragma once
// The spinning loading icon: turns about its local z axis by speed / 75 degrees every frame,
// so the spin follows the frame rate.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class RotateLoading : public bt::Component {
  BT_COMPONENT(RotateLoading, bt::Component)
 public:
  float speed = 0;
  void update() override;
};

}  // namespace game
