#pragma once

#include "engine/core/class_info.h"
#include "engine/core/component.h"

namespace game {

// An enemy's fists: the pause between punches.
class HandToHandCombat : public bt::Component {
  BT_COMPONENT(HandToHandCombat, bt::Component)
 public:
  float Hand2Hand_AttackRange = 0;
  float Hand2Hand_Attack_Speed = 3;  // seconds between punches
};

}  // namespace game
