#pragma once
// The pose trigger: a character whose object name contains "Cousin" entering it is turned to
// the set local angles and held there (its rigid body made kinematic), when changeRotation is
// set.

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

class Rotate_Axis : public bt::Component {
  BT_COMPONENT(Rotate_Axis, bt::Component)
 public:
  static constexpr const char* kPosedName = "Cousin";

  float x = 0;
  float y = 0;
  float z = 0;
  bool isNPCAlone = false;
  bool changeRotation = false;

  void on_trigger_enter(bt::Collider& other) override;
};

}  // namespace game
